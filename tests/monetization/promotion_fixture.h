// A running game for the promotion and rating tests: a real host with its web service
// (the loopback server for lists, the content folder's promotion icons), an inline
// canvas scene, and helpers to run frames until the downloads are in.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "engine/application.h"
#include "engine/store.h"
#include "runtime/web/curl_web.h"
#include "tests/runtime/ui/ui_fixture.h"
#include "tests/support/loopback_server.h"

class PromotionTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        runtime::WebOptions o = host().web().options();
        o.noProxy = true;
        o.totalTimeoutMs = 3000;
        host().web().setOptions(o);
    }

    engine::PersistentStore& store() { return *context().store; }
    // Runs frames until every download begun is handed back (at most 10 s of real time).
    void settle() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            host().web().waitForCompletion(10);
            frame();
        } while (host().web().pending() > 0 && std::chrono::steady_clock::now() < until);
        frame();
    }
    // The stored promotion entries, as a list download leaves them.
    void storeEntries(const std::string& show = "YES") {
        store().setString("CanshowCustomPopup", show);
        for (int i = 1; i <= 7; ++i) {
            std::string n = std::to_string(i);
            store().setString("Game" + n + "Url", "https://games.example/g" + n);
            store().setString("Image" + n + "Url", "content:promo/icon" + n + ".png");
        }
    }
    std::string ownLink() { return context().app.deploymentSetting("links.appDetails") + context().app.identifier(); }
    const std::vector<std::string>& opened() { return context().app.openedLinks(); }
    int count(const std::string& line) {
        int n = 0;
        for (const std::string& l : lines()) n += l == line ? 1 : 0;
        return n;
    }

    LoopbackServer server;
};
