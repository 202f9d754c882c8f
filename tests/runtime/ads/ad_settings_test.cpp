// The networks' settings: fills as the settings file and the scenarios write them, and a
// "networks" object with bad values (one line each, defaults kept).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "runtime/ads/ad_settings.h"
#include "runtime/web/deployment_settings.h"

using nlohmann::json;
using runtime::AdFill;

// Each row is parsed as JSON and handed to readAdFill, which returns an error text that is empty
// when the fill is accepted. The refused rows mark the limits: names are case-sensitive, a wait
// must be a number and not negative, a failure message must be a string, and "after" cannot be
// combined with "fail".
TEST(AdFills, ReadAsWritten) {
    struct Case {
        const char* text;
        bool ok;
        // Left empty in the refused rows, where it is not compared.
        AdFill::Kind kind;
        double seconds;
        const char* message;
    } cases[] = {
        {R"("ready")", true, AdFill::Kind::Ready, 0, ""},
        {R"("none")", true, AdFill::Kind::None, 0, ""},
        {R"({"after": 2.5})", true, AdFill::Kind::After, 2.5, ""},
        {R"({"fail": "No fill"})", true, AdFill::Kind::Fail, 0, "No fill"},
        {R"("Ready")", false, {}, 0, ""},
        {R"({"after": -1})", false, {}, 0, ""},
        {R"({"after": "2"})", false, {}, 0, ""},
        {R"({"fail": 3})", false, {}, 0, ""},
        {R"({"after": 1, "fail": "x"})", false, {}, 0, ""},
        {R"(true)", false, {}, 0, ""},
    };
    for (const Case& c : cases) {
        AdFill f;
        std::string e = runtime::readAdFill(json::parse(c.text), f);
        EXPECT_EQ(e.empty(), c.ok) << c.text << ": " << e;
        // A refused fill has no defined content to compare, and a row that was wrongly refused has
        // already been reported above.
        if (!c.ok || !e.empty()) continue;
        EXPECT_EQ(f.kind, c.kind) << c.text;
        EXPECT_DOUBLE_EQ(f.seconds, c.seconds) << c.text;
        EXPECT_EQ(f.message, c.message) << c.text;
    }
}

// Good and bad values sit side by side in one object, so the test shows that a bad value costs its
// own setting and not its neighbours.
TEST(AdSettings, BadValuesAreLoggedOnceAndKeepTheirDefaults) {
    engine::Log log;
    json networks = json::parse(R"({
        "banner": {"bannerUnitId": "", "fills": {"banner": "sometimes", "interstitial": {"after": 3}}},
        "video": {"appKey": "my-key", "length": 0},
        "event": {"rewardAmount": "ten", "currency": "gems"},
        "radio": {},
        "engine": 5
    })");
    runtime::AdSettings s = runtime::AdSettings::read(networks, log);
    // An empty identifier counts as a bad value and falls back to the test one.
    EXPECT_EQ(s.identifier("banner.bannerUnitId"), "test-banner-unit");
    EXPECT_EQ(s.identifier("video.appKey"), "my-key");
    // "engine" is a number instead of an object, so its settings keep their defaults.
    EXPECT_EQ(s.identifier("engine.gameId"), "1000001");
    EXPECT_EQ(s.identifier("nothing.here"), "");
    // "sometimes" is no known fill; the interstitial fill beside it is still taken.
    EXPECT_EQ(s.of(engine::AdRole::Banner).fill("banner").kind, AdFill::Kind::Ready);
    EXPECT_EQ(s.of(engine::AdRole::Banner).fill("interstitial").kind, AdFill::Kind::After);
    // A length of 0 is refused, which leaves the default of 5 seconds.
    EXPECT_DOUBLE_EQ(s.of(engine::AdRole::Video).length, 5);
    EXPECT_EQ(s.rewardAmount, 10);
    EXPECT_EQ(s.currency, "gems");
    // bannerUnitId, the banner fill, length, rewardAmount, radio, engine: one line each.
    EXPECT_EQ(log.lines().size(), 6u);
    for (const auto& l : log.lines()) EXPECT_NE(l.text.find("networks."), std::string::npos) << l.text;
}

// A reward amount the coin count cannot hold is refused like one of the wrong kind.
TEST(AdSettings, RewardAmountsOutOfRangeKeepTheDefault) {
    // 4294967306 is 2^32 + 10, so cutting it to 32 bits would give 10, the same as the default.
    // The next one would become -10 and the third, 2^64 - 1, would become -1. 1e3 is a whole
    // number in value, but JSON reads it as floating point, so it is refused too.
    for (const char* amount : {"4294967306", "-4294967306", "18446744073709551615", "1e3", "true"}) {
        engine::Log log;
        json networks = json::parse(std::string(R"({"event": {"rewardAmount": )") + amount + "}}");
        runtime::AdSettings s = runtime::AdSettings::read(networks, log);
        EXPECT_EQ(s.rewardAmount, 10) << amount;
        // For the first amount the value check cannot tell a refusal from a wrapped number; this
        // line count can.
        ASSERT_EQ(log.lines().size(), 1u) << amount;
        EXPECT_NE(log.lines()[0].text.find("networks.event.rewardAmount must be a whole number"), std::string::npos);
    }
    // Zero, a negative amount and the largest 32-bit signed value are accepted without a log line.
    for (int amount : {0, 25, 2147483647, -3}) {
        engine::Log log;
        runtime::AdSettings s =
            runtime::AdSettings::read(json::parse(R"({"event": {"rewardAmount": )" + std::to_string(amount) + "}}"), log);
        EXPECT_EQ(s.rewardAmount, amount);
        EXPECT_TRUE(log.lines().empty());
    }
}

// A settings file that cannot be read leaves the networks on their test settings.
TEST(AdSettings, BrokenFileGivesTestSettings) {
    engine::Log log;
    auto file = runtime::DeploymentSettings::parse("{ \"networks\": [", "settings.json", ".", log);
    // Counted after the broken text was parsed, so that lines logged by the parser are not blamed
    // on AdSettings::read.
    size_t before = log.lines().size();
    runtime::AdSettings s = runtime::AdSettings::read(file.area("networks"), log);
    EXPECT_EQ(log.lines().size(), before) << "the reader's own line is the only one";
    EXPECT_EQ(s.identifier("event.sdkKey"), "test-event-sdk-key");
    EXPECT_EQ(s.of(engine::AdRole::Location).fill("MainMenuStart").kind, AdFill::Kind::Ready);
}

TEST(AdSettings, TheFrequencyCapIsReadAndBadValuesAreNoCap) {
    engine::Log log;
    runtime::AdSettings s = runtime::AdSettings::read(
        json::parse(R"({"frequencyCap": {"interstitialSeconds": 90, "firstSessionQuietSeconds": -1, "daily": 3}})"), log);
    EXPECT_DOUBLE_EQ(s.cap.interstitialSeconds, 90);
    // The refused -1 becomes 0, which means no quiet time, while the valid 90 beside it is kept.
    EXPECT_DOUBLE_EQ(s.cap.firstSessionQuietSeconds, 0);
    EXPECT_EQ(log.lines().size(), 2u) << "the negative value and the unknown key";
    runtime::AdSettings none = runtime::AdSettings::read(json::object(), log);
    EXPECT_DOUBLE_EQ(none.cap.interstitialSeconds, 0) << "no cap unless the settings name one";
}
