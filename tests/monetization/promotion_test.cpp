// The promotion list's download and storing, and the promotion icons of the main menu and
// the end panels, through the real host: web service, UI, store.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/ui.h"
#include "monetization/GetSplashLink.h"
#include "monetization/MoreGamesForEnd.h"
#include "monetization/MoreGamesForMenu.h"
#include "tests/monetization/promotion_fixture.h"

namespace {

// Builds a list in the order the entries are stored: the popup flag, then each game's address
// followed by its picture. The "new" addresses differ from those the fixture stores, so a test can
// tell a downloaded entry from an earlier one. Each entry ends its own line, which the route that
// removes a picture relies on.
std::string promotionList(const std::string& show, int upTo = 7, bool withImageOfLast = true) {
    std::string s = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n";
    s += "<key>CanshowCustomPopup</key><string>" + show + "</string>\n";
    for (int i = 1; i <= upTo; ++i) {
        std::string n = std::to_string(i);
        s += "<key>Game" + n + "Url</key><string>https://games.example/new" + n + "</string>\n";
        if (i < upTo || withImageOfLast)
            s += "<key>Image" + n + "Url</key><string>https://games.example/new" + n + ".png</string>\n";
    }
    return s + "</dict>\n</plist>\n";
}

// Runs the list component against the loopback server, with one route for each kind of list. A
// path without a route gives a failed download.
class SplashLink : public PromotionTest {
protected:
    void SetUp() override {
        PromotionTest::SetUp();
        server.http.Get(
            "/full", [](const httplib::Request&, httplib::Response& res) { res.set_content(promotionList("YES"), "text/xml"); });
        // Removes the third picture's key together with its string, up to the end of the line. The
        // list stays properly paired and still parses; it just lacks one entry.
        server.http.Get("/no-image3", [](const httplib::Request&, httplib::Response& res) {
            std::string s = promotionList("YES");
            size_t at = s.find("<key>Image3Url</key>");
            s.erase(at, s.find('\n', at) - at);
            res.set_content(s, "text/xml");
        });
        // The last key has no string. One unpaired key spoils the whole list, so the popup flag in
        // front of it is not taken either.
        server.http.Get("/unpaired", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<dict><key>CanshowCustomPopup</key><string>YES</string><key>Game1Url</key></dict>", "text/xml");
        });
        server.http.Get("/local-pictures", [](const httplib::Request&, httplib::Response& res) {
            std::string s = promotionList("YES");
            // Replaces the first match only. The searched text must be in the list, because a
            // failed find would make replace throw.
            auto replace = [&s](const std::string& from, const std::string& to) { s.replace(s.find(from), from.size(), to); };
            replace("https://games.example/new1.png", "file:///dev/stdin");
            replace("https://games.example/new2.png", "content:promo/icon5.png");
            // The capital letters check that the scheme is recognised whatever its case.
            replace("https://games.example/new3.png", "FILE:///etc/hostname");
            res.set_content(s, "text/xml");
        });
        // Started after the routes are in place, and before a test asks the server for an address.
        server.start();
    }
    void runSplash(const std::string& path) {
        // The address is static and has to be set before the scene loads, since the component
        // begins its download from there. Settling afterwards runs frames until the answer has
        // been handled. A failed load ends only this helper, not the test that called it.
        GetSplashLink::mainServerUrl = server.url(path);
        ASSERT_TRUE(loadCanvas("", R"({"name": "Splash", "components": [{"type": "GetSplashLink"}]})"))
            << world().lastLoadError();
        settle();
    }
};

TEST_F(SplashLink, StoresEveryEntry) {
    runSplash("/full");
    EXPECT_EQ(store().getString("CanshowCustomPopup"), "YES");
    EXPECT_EQ(store().getString("Game7Url"), "https://games.example/new7");
    EXPECT_EQ(store().getString("Image7Url"), "https://games.example/new7.png");
    // Not committed by the download: a crash loses them, a normal close keeps them.
    host().reopenStoreAfterCrash();
    EXPECT_FALSE(store().hasKey("Game1Url"));
}

// A failed download and a list that does not parse both leave the store as it was: the old "g1"
// address is still there and not "new1".
TEST_F(SplashLink, FailuresKeepTheEarlierEntries) {
    for (const char* path : {"/missing", "/unpaired"}) {
        storeEntries("YES");
        runSplash(path);
        EXPECT_EQ(store().getString("Game1Url"), "https://games.example/g1") << path;
        EXPECT_EQ(store().getString("CanshowCustomPopup"), "YES") << path;
    }
}

// Entries are stored one by one in a fixed order, and the first missing key ends the storing
// without undoing it. With the third picture gone, the flag and the third game are new, while the
// third picture and everything from the fourth game on are still the old ones. The store can thus
// hold a mix of two lists.
TEST_F(SplashLink, MissingKeyStopsTheStoringThere) {
    storeEntries("no");
    runSplash("/no-image3");
    EXPECT_EQ(store().getString("CanshowCustomPopup"), "YES");
    EXPECT_EQ(store().getString("Game3Url"), "https://games.example/new3");
    EXPECT_EQ(store().getString("Image3Url"), "content:promo/icon3.png");
    EXPECT_EQ(store().getString("Game4Url"), "https://games.example/g4");
}

// A list from the web names web pictures only: a file: or content: picture it names is
// refused with one warning, and the entry keeps the address stored before; the rest of the
// list is stored as always.
TEST_F(SplashLink, WebListNamesWebPicturesOnly) {
    storeEntries();
    // Log lines from before the download are left out of the count below.
    size_t before = lines().size();
    runSplash("/local-pictures");
    EXPECT_EQ(store().getString("Image1Url"), "content:promo/icon1.png");
    // The list named icon5.png here, a picture the game could load, so finding icon2.png proves
    // that the address was refused and not merely unusable.
    EXPECT_EQ(store().getString("Image2Url"), "content:promo/icon2.png");
    EXPECT_EQ(store().getString("Image3Url"), "content:promo/icon3.png");
    EXPECT_EQ(store().getString("Image4Url"), "https://games.example/new4.png");
    EXPECT_EQ(store().getString("Game1Url"), "https://games.example/new1");
    std::vector<std::string> refused;
    for (size_t i = before; i < lines().size(); ++i)
        if (lines()[i].find("refused") != std::string::npos) refused.push_back(lines()[i]);
    // One warning for each refused picture, in list order. The fourth picture and the games around
    // the refused ones are stored, so a refusal does not stop the storing as a missing key does.
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(refused[0], "promotion list " + server.url("/local-pictures") +
                              ": Image1Url file:///dev/stdin refused (a downloaded list names only http and https "
                              "pictures); the icon keeps its picture");
}

// Which picture addresses a list may name, by where the list came from.
TEST(IconAddresses, WebListsNameWebPicturesOnly) {
    // A list from the web may name http and https pictures only. A list from the content folder,
    // named as content: or as a file, may also name content: pictures. A file: picture is refused
    // even when the list itself came from a file. The scheme's case does not matter, as the
    // "HTTP:" row shows.
    struct Case {
        const char* list;
        const char* icon;
        bool allowed;
    };
    const Case cases[] = {
        {"https://lists.example/p.plist", "https://icons.example/1.png", true},
        {"https://lists.example/p.plist", "HTTP://icons.example/1.png", true},
        {"https://lists.example/p.plist", "content:promo/icon1.png", false},
        {"https://lists.example/p.plist", "file:///dev/stdin", false},
        {"http://lists.example/p.plist", "ftp://icons.example/1.png", false},
        {"content:promo/promotion.plist", "content:promo/icon1.png", true},
        {"file:///game/content/promo/promotion.plist", "content:promo/icon1.png", true},
        {"file:///game/content/promo/promotion.plist", "file:///dev/zero", false},
        {"content:promo/promotion.plist", "https://icons.example/1.png", true},
        {"content:promo/promotion.plist", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utility::iconAddressRefusal(c.list, c.icon).empty(), c.allowed) << c.list << " names " << c.icon;
    // Control characters are written out as hex, so an address from a list cannot break a log line
    // or send escape codes to a terminal: the line feed becomes \x0a and the escape \x1b.
    EXPECT_EQ(Utility::shownAddress("file:///a\nb\x1b"), "file:///a\\x0ab\\x1b");
    // Long addresses are cut after 120 characters and followed by their full length, here 200.
    EXPECT_EQ(Utility::shownAddress(std::string(200, 'a')), std::string(120, 'a') + "... (200 characters)");
}

TEST_F(SplashLink, SettingsGiveTheBundledList) {
    GetSplashLink::mainServerUrl = "";
    ASSERT_TRUE(loadCanvas("", R"({"name": "Splash", "components": [{"type": "GetSplashLink"}]})"));
    settle();
    EXPECT_EQ(store().getString("CanshowCustomPopup"), "YES");
    // A content: picture could not have come through from a web list, so this also shows that the
    // list was a local one.
    EXPECT_EQ(store().getString("Image1Url"), "content:promo/icon1.png");
}

// The main menu's icon: an image with a button and drag events.
const char* kMenuIcon = R"({"name": "Icon", "components": [
    {"type": "RectTransform", "size": [120, 120], "position": [300, 0]}, {"type": "Image", "picture": "coin"},
    {"type": "Button", "onClick": [{"target": "@Canvas/Icon#MoreGamesForMenu", "method": "ImageClicked"}]},
    {"type": "DragEvents", "onBeginDrag": [{"target": "@Canvas/Icon#MoreGamesForMenu", "method": "BeginDrag"}],
                           "onDrag": [{"target": "@Canvas/Icon#MoreGamesForMenu", "method": "Drag"}],
                           "onEndDrag": [{"target": "@Canvas/Icon#MoreGamesForMenu", "method": "EndDrag"}]},
    {"type": "MoreGamesForMenu", "changeIconTimer": 0.5}]})";

// The icon and its component are looked up on each call, so the helpers stay right after a test
// loads the scene again. References kept from before a reload do not.
class MenuIcon : public PromotionTest {
protected:
    bool loadIcon() { return loadCanvas(kMenuIcon); }
    engine::SceneObject& icon() { return object("Canvas/Icon"); }
    MoreGamesForMenu& menu() { return *icon().getComponent<MoreGamesForMenu>(); }
    // Runs frames until the icon has changed once more.
    void nextTurn() {
        // The icon changes every half second of game time, and 120 frames are the limit, so an
        // icon that never turns ends the loop and fails the caller's check instead of hanging.
        // Settling then waits for the new entry's picture, which is downloaded after the number
        // has changed.
        int was = MoreGamesForMenu::currentIcon;
        for (int i = 0; i < 120 && MoreGamesForMenu::currentIcon == was; ++i) frame();
        settle();
    }
};

TEST_F(MenuIcon, ShownOnlyForExactYes) {
    // "YES" has to come last. The entry number is static and outlives each scene, so once the
    // shown icon has moved it to 1, a later hidden row could no longer expect 0.
    for (const char* show : {"yes", "", "NO", "YES"}) {
        storeEntries(show);
        ASSERT_TRUE(loadIcon()) << world().lastLoadError();
        frame();
        EXPECT_EQ(icon().activeSelf(), std::string(show) == "YES") << show;
        EXPECT_EQ(MoreGamesForMenu::currentIcon, std::string(show) == "YES" ? 1 : 0) << "a hidden icon never changes";
    }
    // A store without the flag, as before the first successful download, hides the icon as well.
    store().deleteKey("CanshowCustomPopup");
    ASSERT_TRUE(loadIcon());
    EXPECT_FALSE(icon().activeSelf());
}

TEST_F(MenuIcon, RotatesThroughSixAndShowsTheDownloadedIcon) {
    storeEntries();
    ASSERT_TRUE(loadIcon());
    settle();
    EXPECT_EQ(MoreGamesForMenu::currentIcon, 1);
    engine::Image* image = icon().getComponent<engine::Image>();
    ASSERT_TRUE(image->overrideTexture);
    EXPECT_EQ(image->overrideTexture->width, 256);
    // Starting from entry 1, six turns give 2 to 6 and then 1 again. Entry 7 is not part of the
    // round; it is kept as the substitute for the game's own entry.
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        nextTurn();
        seen.push_back(MoreGamesForMenu::currentIcon);
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 6, 1}));
    // The rotation lasts the run: a new showing continues where it was.
    ASSERT_TRUE(loadIcon());
    settle();
    // The number stood at 1 before the reload, so the new icon starts with 2 and not with 1.
    EXPECT_EQ(MoreGamesForMenu::currentIcon, 2);
}

TEST_F(MenuIcon, OwnGameIsReplacedByEntrySeven) {
    storeEntries();
    // Entry 2 now links to this very game, which is recognised by comparing the stored address
    // with the game's own link.
    store().setString("Game2Url", ownLink());
    store().setString("Image7Url", "content:promo/icon7.png");
    ASSERT_TRUE(loadIcon());
    settle();
    nextTurn();  // entry 2: this game itself
    // The number stays 2 while entry 7 stands in for it, so the round is not disturbed. Only the
    // picture and the link opened by a tap are taken from entry 7.
    EXPECT_EQ(MoreGamesForMenu::currentIcon, 2);
    EXPECT_TRUE(menu().same);
    EXPECT_EQ(count("Caught Same"), 1);
    EXPECT_EQ(count("Get Image 7"), 1);
    // Press and release get frames of their own, so that the interface sees a complete tap.
    frame();
    pointer(engine::PointerPhase::Down, centre("Canvas/Icon"));
    frame();
    pointer(engine::PointerPhase::Up, centre("Canvas/Icon"));
    frame();
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0], "https://games.example/g7");
    nextTurn();
    EXPECT_EQ(MoreGamesForMenu::currentIcon, 3);
    // The mark belongs to one turn only. If it lasted, a tap on entry 3 would still open entry 7.
    EXPECT_FALSE(menu().same);
}

TEST_F(MenuIcon, BadIconKeepsThePictureBefore) {
    storeEntries();
    store().setString("Image2Url", "content:promo/rating.plist");  // not a picture
    ASSERT_TRUE(loadIcon());
    settle();
    auto first = icon().getComponent<engine::Image>()->overrideTexture;
    // Without this, a picture that never loaded would make the comparison below pass with two null
    // textures.
    ASSERT_TRUE(first);
    nextTurn();
    // The same texture object is expected, not just an equal picture: a failed download must not
    // clear or replace what is shown.
    EXPECT_EQ(icon().getComponent<engine::Image>()->overrideTexture, first);
}

// Hostile pictures from a web server, and addresses that would read the machine's own
// devices: each refused with one warning naming the address; the icon keeps its picture.
TEST_F(MenuIcon, HostilePicturesKeepThePictureBefore) {
    // Serves any file of the image corpus by name and declares it a PNG whatever it holds, so a
    // refusal has to come from the bytes and not from the declared type.
    server.http.Get(R"(/hostile/(.+))", [](const httplib::Request& req, httplib::Response& res) {
        std::ifstream f(std::string(VORMEL_IMAGE_CORPUS) + "/" + req.matches[1].str(), std::ios::binary);
        res.set_content(std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()), "image/png");
    });
    server.start();
    // The reason is the middle part of the warning, between the address and the closing words, and
    // is compared exactly. The rows cover formats that are not accepted, sides beyond 4096 pixels,
    // files cut short, a damaged table and an address that is never fetched.
    struct Case {
        std::string address;
        std::string why;
    };
    const Case cases[] = {
        {server.url("/hostile/pnm16_82_bytes.pnm"), "not an image: not a PNG or JPEG picture"},
        {server.url("/hostile/radiance_49_bytes.hdr"), "not an image: not a PNG or JPEG picture"},
        {server.url("/hostile/png_sides_100000.png"), "100000 x 100000 pixels is larger than 4096 x 4096"},
        {server.url("/hostile/png_cut_in_pixels.png"), "damaged PNG image: the file ends early"},
        {server.url("/hostile/jpeg_cut_in_pixels.jpg"), "damaged JPEG image: Premature end of JPEG file"},
        {server.url("/hostile/jpeg_bad_huffman.jpg"), "damaged JPEG image: Bogus Huffman table definition"},
        {"file:///dev/stdin", "refused (only http, https and content: pictures are downloaded)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        storeEntries();
        store().setString("Image2Url", c.address);
        // The number would carry over from the row before. Back at 0, the icon first shows the
        // good entry 1 and its next turn reaches the bad entry 2.
        MoreGamesForMenu::currentIcon = 0;
        ASSERT_TRUE(loadIcon());
        settle();
        auto first = icon().getComponent<engine::Image>()->overrideTexture;
        ASSERT_TRUE(first);
        size_t before = lines().size();
        nextTurn();
        // The turn itself goes ahead although its picture is refused; only the texture stays
        // behind.
        EXPECT_EQ(MoreGamesForMenu::currentIcon, 2);
        EXPECT_EQ(icon().getComponent<engine::Image>()->overrideTexture, first);
        std::vector<std::string> named;
        for (size_t i = before; i < lines().size(); ++i)
            if (lines()[i].find(c.address) != std::string::npos) named.push_back(lines()[i]);
        // Any new line that names the address counts, so a second report of the same failure from
        // another layer would fail the test too.
        ASSERT_EQ(named.size(), 1u);
        EXPECT_EQ(named[0], "promotion icon " + c.address + ": " + c.why + "; the icon keeps its picture");
    }
}

TEST_F(MenuIcon, DragMovesWithoutOpeningTapOpens) {
    storeEntries();
    ASSERT_TRUE(loadIcon());
    settle();
    engine::Vec2 from = centre("Canvas/Icon");
    // A drag begins and ends with the pointer on the button, which would otherwise count as a
    // click. Nothing may be opened, and the begin and end handlers must each run once.
    swipe(from, from + engine::Vec2(-200, -100), 6);
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(count("Drag Down"), 1);
    EXPECT_EQ(count("Drag Up"), 1);
    // The button has to be usable again after the drag, or the tap further down would do nothing.
    EXPECT_TRUE(icon().getComponent<engine::Button>()->enabled());
    engine::Vec2 now = centre("Canvas/Icon");
    // The icon follows the pointer by the full distance, with two units of tolerance for each
    // axis.
    EXPECT_NEAR(now.x, from.x - 200, 2);
    EXPECT_NEAR(now.y, from.y - 100, 2);
    // A drag that ends where it began opens nothing either.
    swipe(now, now + engine::Vec2(60, 0), 3);
    swipe(centre("Canvas/Icon"), centre("Canvas/Icon") - engine::Vec2(60, 0), 3);
    EXPECT_TRUE(opened().empty());
    pointer(engine::PointerPhase::Down, centre("Canvas/Icon"));
    frame();
    pointer(engine::PointerPhase::Up, centre("Canvas/Icon"));
    frame();
    EXPECT_EQ(count("Image Clicked"), 1);
    ASSERT_EQ(opened().size(), 1u);
    // The icon may have turned during the swipes, so the expected link is taken from the current
    // entry and not from a fixed one.
    EXPECT_EQ(opened()[0], "https://games.example/g" + std::to_string(MoreGamesForMenu::currentIcon));
}

TEST_F(MenuIcon, CrossHidesTheIcon) {
    storeEntries();
    ASSERT_TRUE(loadIcon());
    settle();
    // Called directly, since the test scene has no button for it. It hides the whole object, not
    // just the picture.
    menu().Cross();
    EXPECT_FALSE(icon().activeSelf());
}

// An end panel with three icons, entries 1, 2 and 3.
std::string endPanel(bool shown) {
    // Builds the scene text for three icons in a row. Their positions are i * 120 - 240, so -120,
    // 0 and 120, which leaves 20 units between icons 100 wide. Each button calls the component on
    // its own icon, and itemNumber starts as the icon's place, 1 to 3.
    std::string icons;
    for (int i = 1; i <= 3; ++i) {
        std::string n = std::to_string(i);
        icons += std::string(i > 1 ? "," : "") + R"({"name": "Icon)" + n + R"(", "components": [
            {"type": "RectTransform", "size": [100, 100], "position": [)" +
                 std::to_string(i * 120 - 240) + R"(, 0]},
            {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "@Canvas/Panel/Icon)" +
                 n + R"(#MoreGamesForEnd", "method": "ImageClicked"}]},
            {"type": "MoreGamesForEnd", "itemNumber": )" +
                 n + "}]}";
    }
    return R"({"name": "Panel", "active": )" + std::string(shown ? "true" : "false") +
           R"(, "components": [{"type": "RectTransform"}], "children": [)" + icons + "]}";
}

// The end panel's icons do not rotate; each picks its entry once, when it is created.
class EndIcons : public PromotionTest {
protected:
    // Reads the numbers back from the components, which may have changed them from the 1 to 3
    // given in the scene.
    std::vector<int> shownEntries() {
        std::vector<int> out;
        for (int i = 1; i <= 3; ++i)
            out.push_back(object("Canvas/Panel/Icon" + std::to_string(i)).getComponent<MoreGamesForEnd>()->itemNumber);
        return out;
    }
};

// A static count of the icons created decides the set, and each showing adds 3 to it. The first
// showing starts at 0 and gives entries 1 to 3, the second starts at 3 and gives 4 to 6, and the
// third starts at 6 and is back at 1 to 3.
TEST_F(EndIcons, ShowingsAlternateBetweenTheTwoSets) {
    storeEntries();
    for (int showing = 1; showing <= 3; ++showing) {
        ASSERT_TRUE(loadCanvas(endPanel(false))) << world().lastLoadError();
        frame();
        // Loading a hidden panel and running a frame must not move the count; otherwise panels
        // that are never opened would upset the alternation.
        EXPECT_EQ(MoreGamesForEnd::number, (showing - 1) * 3) << "created when the panel is first shown";
        object("Canvas/Panel").setActive(true);
        settle();
        EXPECT_EQ(shownEntries(), showing % 2 ? (std::vector<int>{1, 2, 3}) : (std::vector<int>{4, 5, 6}));
    }
    EXPECT_TRUE(object("Canvas/Panel/Icon1").getComponent<engine::Image>()->overrideTexture);
}

// The count goes to 3 even though the popup is switched off and the icons hide themselves, so the
// next showing takes the second set.
TEST_F(EndIcons, HiddenIconsCountToo) {
    storeEntries("no");
    ASSERT_TRUE(loadCanvas(endPanel(true)));
    frame();
    EXPECT_EQ(MoreGamesForEnd::number, 3);
    EXPECT_FALSE(object("Canvas/Panel/Icon1").activeSelf());
}

TEST_F(EndIcons, OwnGameOpensEntrySeven) {
    storeEntries();
    // Only the second icon meets the game's own link. It opens entry 7, while the third icon,
    // untouched by this, opens its own entry 3.
    store().setString("Game2Url", ownLink());
    ASSERT_TRUE(loadCanvas(endPanel(true)));
    settle();
    auto* second = object("Canvas/Panel/Icon2").getComponent<MoreGamesForEnd>();
    EXPECT_TRUE(second->same);
    // The click handlers are called directly, so the order of the opened links is simply the order
    // of these two calls.
    second->ImageClicked();
    object("Canvas/Panel/Icon3").getComponent<MoreGamesForEnd>()->ImageClicked();
    EXPECT_EQ(opened(), (std::vector<std::string>{"https://games.example/g7", "https://games.example/g3"}));
}

}  // namespace
