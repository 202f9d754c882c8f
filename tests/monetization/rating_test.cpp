// The rating switch's download and the incentive rating panel, through the real host.
#include <gtest/gtest.h>

#include "monetization/Rating.h"
#include "tests/monetization/promotion_fixture.h"

namespace {

class RatingList : public PromotionTest {
protected:
    // The three lists differ in how they carry the value: as a string, as an integer between
    // Windows line ends, and not at all. The last is a valid list, so it tests the missing key and
    // not the parser.
    void SetUp() override {
        PromotionTest::SetUp();
        server.http.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<dict><key>CanRate</key><string>YES</string></dict>", "text/xml");
        });
        server.http.Get("/integer", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<dict>\r\n<key>CanRate</key>\r\n<integer>1</integer>\r\n</dict>", "text/xml");
        });
        server.http.Get("/without", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<dict><key>Other</key><string>x</string></dict>", "text/xml");
        });
        server.start();
    }
    // Loads a fresh scene for each address, so one test can run several downloads in turn. The
    // address goes into the JSON as it is and must hold no quotes or backslashes.
    void run(const std::string& url) {
        std::string scene = R"({"name": "Rating", "components": [{"type": "Rating", "serverUrl": ")" + url + R"("}]})";
        ASSERT_TRUE(loadCanvas("", scene)) << world().lastLoadError();
        settle();
    }
};

TEST_F(RatingList, StoresCanRateAsText) {
    run(server.url("/text"));
    EXPECT_EQ(store().getString("CanRate"), "YES");
    // The second download replaces "YES", so the "1" can only be the integer's text. It is stored
    // as a string, not as a number.
    run(server.url("/integer"));
    EXPECT_EQ(store().getString("CanRate"), "1");
}

TEST_F(RatingList, FailuresKeepTheEarlierValue) {
    store().setString("CanRate", "earlier");
    // The three fail at different steps: the server has no such path, the list lacks the key, and
    // the address is not a web one.
    for (const std::string& url : {server.url("/missing"), server.url("/without"), std::string("ftp://x/list")}) {
        run(url);
        EXPECT_EQ(store().getString("CanRate"), "earlier") << url;
    }
}

TEST_F(RatingList, EmptyAddressTakesTheBundledList) {
    // Nothing is stored beforehand, so the value has to come from the bundled list.
    run("");
    EXPECT_EQ(store().getString("CanRate"), "YES");
}

// The incentive panel, hidden in the scene, with its button; the switch shows it.
const char* kIncentive = R"(
    {"name": "Incentive", "active": false,
     "components": [{"type": "RectTransform", "size": [400, 300]}, {"type": "Image"}, {"type": "IncentiveRate"}],
     "children": [{"name": "Rate", "components": [{"type": "RectTransform", "size": [200, 80]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "@Canvas/Incentive#IncentiveRate", "method": "Clicked"}]}]}]},
    {"name": "Check", "components": [{"type": "CheckRating", "incentiveRating": "@Canvas/Incentive"}]})";

class IncentivePanel : public PromotionTest {
protected:
    bool load() { return loadCanvas(kIncentive); }
    // Press and release each get a frame of their own, and the path has to name an object that is
    // on screen.
    void tap(const std::string& path) {
        pointer(engine::PointerPhase::Down, centre(path));
        frame();
        pointer(engine::PointerPhase::Up, centre(path));
        frame();
    }
};

TEST_F(IncentivePanel, StaysAsTheSceneSetsItWithoutTheSwitch) {
    ASSERT_TRUE(load()) << world().lastLoadError();
    frame();
    EXPECT_FALSE(object("Canvas/Incentive").activeSelf());
    // An absent switch reads as empty text, so the logged line ends after the colon and its space.
    // It shows that the check did run and left the panel hidden.
    EXPECT_EQ(count("Value : "), 1);
}

TEST_F(IncentivePanel, TwoShowingsTwoTaps) {
    store().setString("CanshowCustomPopup", "YES");
    // Having rated once does not keep the panel away: the second load shows it again, and its tap
    // pays and opens the page again. The 2000 coins below are the sum of both taps.
    for (int showing = 1; showing <= 2; ++showing) {
        ASSERT_TRUE(load()) << world().lastLoadError();
        frame();
        ASSERT_TRUE(object("Canvas/Incentive").activeSelf());
        tap("Canvas/Incentive/Rate");
        EXPECT_FALSE(object("Canvas/Incentive").activeSelf());
    }
    EXPECT_EQ(count("Value : YES"), 2);
    // Committed: a crash right after keeps them.
    host().reopenStoreAfterCrash();
    // With -1 as the default, a key lost in the crash cannot be taken for a stored 0.
    EXPECT_EQ(store().getInt("coincollected", -1), 2000);
    EXPECT_EQ(store().getInt("AlreadyRated", -1), 1);
    std::string page = context().app.deploymentSetting("links.incentiveStorePage");
    // Without this check, a missing setting would compare empty with empty and the test would pass
    // without any real page.
    EXPECT_NE(page, "");
    EXPECT_EQ(opened(), (std::vector<std::string>{page, page}));
}

}  // namespace
