// A fresh game whose simulated ad networks serve nothing until a test gives a fill (and
// hold nothing back for a frequency cap until a test sets one), with
// helpers to run frames, read the log and start the networks' components in a small scene.
#pragma once

#include <string>

#include "engine/log.h"
#include "runtime/ads/simulated_ads.h"
#include "tests/support/host_fixture.h"

class AdsFixture : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        ads().serveNothing();
        ads().setFrequencyCap({});
    }
    runtime::SimulatedAds& ads() { return host().ads(); }
    void frames(int n = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) host().frame(dt);
    }
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
    void fill(engine::AdRole role, const std::string& unit, runtime::AdFill::Kind kind, double after = 0,
              const std::string& message = "") {
        ads().setFill(role, unit, runtime::AdFill{kind, after, message});
    }
    void ready(engine::AdRole role, const std::string& unit) { fill(role, unit, runtime::AdFill::Kind::Ready); }
    int logCount(const std::string& text) const {
        int n = 0;
        for (const auto& l : host_->context().log.lines())
            if (l.text == text) ++n;
        return n;
    }
    // The ad on screen's role name, or "none".
    std::string onScreen() {
        auto ad = ads().onScreen();
        return ad ? std::string(engine::adRoleName(ad->role)) + ":" + ad->placement : "none";
    }
    // The networks' components (as the splash scene holds them) plus `more` objects.
    bool loadNetworks(const std::string& more = "") {
        std::string json = R"({"objects": [
            {"name": "AdsIds", "components": [{"type": "AdsIds"}]},
            {"name": "BannerNetworkAds", "components": [{"type": "BannerNetworkAds"}]},
            {"name": "EventNetworkAds", "components": [{"type": "EventNetworkAds"}]},
            {"name": "VideoNetworkScript", "components": [{"type": "VideoNetworkScript"}]},
            {"name": "Data", "components": [{"type": "Data"}]},
            {"name": "Ads", "components": [{"type": "ShowAds"}, {"type": "LocationNetworkListeners"}]})" +
                           (more.empty() ? "" : ",\n" + more) + "]}";
        bool ok = world().loadSceneTextNow("Networks", json);
        if (ok) frames(1);
        return ok;
    }
};
