// A real game host whose downloads go to the loopback server: requests are made as a
// component makes them and finished by running frames, as the game does.
#pragma once

#include <chrono>
#include <string>

#include "engine/web.h"
#include "runtime/web/curl_web.h"
#include "tests/support/host_fixture.h"
#include "tests/support/loopback_server.h"

class WebFixture : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        runtime::WebOptions o = host().web().options();
        o.noProxy = true;
        o.connectTimeoutMs = 2000;
        o.totalTimeoutMs = 3000;
        host().web().setOptions(o);
    }

    // Runs frames until the request is done or 20 s of real time have passed.
    bool finish(engine::WebRequest& request) {
        (void)request.send();
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!request.isDone() && std::chrono::steady_clock::now() < until) {
            host().web().waitForCompletion(20);
            host().frame(1.0f / 60);
        }
        return request.isDone();
    }
    engine::WebRequest fetch(const std::string& url) {
        engine::WebRequest r = context().web->get(url);
        EXPECT_TRUE(finish(r)) << url;
        return r;
    }
    engine::WebRequest fetchTexture(const std::string& url) {
        engine::WebRequest r = context().web->getTexture(url);
        EXPECT_TRUE(finish(r)) << url;
        return r;
    }

    LoopbackServer server;
};
