// Who owns a press: the UI system alone decides, on one layout per frame. A press on a
// button or drag events is theirs, a press on a panel that stops the pointer is the
// panel's, and any other press goes to the touch-controls overlay. Keys click the shown,
// interactable button that carries them as its shortcut.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/touch_controls.h"
#include "runtime/ui/ui_system.h"
#include "tests/runtime/core/probe.h"
#include "tests/runtime/ui/ui_fixture.h"

namespace {

using engine::PointerPhase;
using engine::Vec2;

const char* kProbe = R"({"name": "Target", "components": [{"type": "Probe", "label": "T"}]})";

// The overlay over the whole canvas (its look zone is the right half, the action zone at
// (1000..1160, 330..490)); a button over the action zone; a panel at the top right.
const char* kOverlayButtonAndPanel = R"(
    {"name": "Overlay", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                                       {"type": "TouchControls", "stick": "@Canvas/Overlay/Knob"}],
     "children": [{"name": "Knob", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                                                   "pivot": [0, 0], "size": [240, 240], "position": [60, 60]}, {"type": "Image"}]}]},
    {"name": "Hide", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "size": [100, 100],
                                     "position": [1080, 410]}, {"type": "Image"},
                                    {"type": "Button", "onClick": [{"target": "@Target", "method": "Ping"}]}]},
    {"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                      "size": [200, 100], "position": [1000, 600]}, {"type": "Image"}]}
)";

// Each test starts from the canvas above, loaded together with the probe that records clicks,
// after one frame has run. A test may load another canvas over it.
class Ownership : public UiTest {
protected:
    // The base set-up goes first because loadCanvas and frame work on the world it prepares.
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(loadCanvas(kOverlayButtonAndPanel, kProbe)) << world().lastLoadError();
        frame();
    }
    engine::TouchControls& overlay() { return *object("Canvas/Overlay").getComponent<engine::TouchControls>(); }
    // layoutCount is read from the concrete system, so the interface is cast down; with a
    // reference a wrong type throws std::bad_cast instead of giving null.
    runtime::UiSystem& system() { return dynamic_cast<runtime::UiSystem&>(ui()); }
    // Counts over the whole log, which keeps growing through a test, so a caller that presses
    // repeatedly must compare with an earlier count.
    int pings() {
        int n = 0;
        for (auto& l : lines()) n += l == "T.Ping";
        return n;
    }
};

// Each point is picked to separate two possible owners. (1150, 340) is inside the action zone but
// off the button; (1100, 650) is in the right half, so the look zone would have it if the panel,
// 1000..1200 by 600..700, did not stop it. The stick's picture does not block its own overlay, yet
// a press there belongs to no zone, hence -1.
TEST_F(Ownership, AButtonsPressIsTheButtonsAnEmptyScreensTheOverlays) {
    struct Case {
        const char* where;
        Vec2 at;
        bool click;
        int zone;  // the overlay's zone pressed, -1 none
    } cases[] = {
        {"the button over the action zone", {1080, 410}, true, -1},
        {"the action zone beside the button", {1150, 340}, false, engine::TouchControls::kActionZone},
        {"empty screen in the look zone", {800, 200}, false, 0},
        {"the panel over the look zone", {1100, 650}, false, -1},
        {"the overlay's own picture (the stick)", {180, 180}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        int before = pings();
        pointer(PointerPhase::Down, c.at);
        frame();
        // Going through all the zones also proves that no second zone reacts; with c.zone at -1
        // each of them must be unpressed.
        for (int z = 0; z < overlay().zoneCount(); ++z) EXPECT_EQ(overlay().zonePressed(z), z == c.zone) << z;
        // The release is at the point of the press, so a button there clicks, and it ends the
        // press before the next case begins.
        pointer(PointerPhase::Up, c.at);
        frame();
        EXPECT_EQ(pings() - before, c.click ? 1 : 0);
    }
    // The knob covers 60..300 both ways, so its middle is (180, 180). Moving 120 up reaches its
    // top edge, which is full deflection upwards: (0, 1).
    pointer(PointerPhase::Down, {180, 180});
    pointer(PointerPhase::Move, {180, 300});
    frame();
    EXPECT_EQ(overlay().stickValue(), Vec2(0, 1)) << "the stick's picture is the overlay's: the press works it";
}

// Layout cost must follow frames, not events. Six pointer events with three pointer ids go to a
// button, the stick and the look zone, and the count may still rise by just one for each of the
// two frames.
TEST_F(Ownership, TheCanvasIsLaidOutOncePerFrame) {
    size_t before = system().layoutCount();
    pointer(PointerPhase::Down, {1080, 410}, 0);
    pointer(PointerPhase::Down, {180, 180}, 1);
    pointer(PointerPhase::Down, {800, 200}, 2);
    frame();
    pointer(PointerPhase::Up, {1080, 410}, 0);
    pointer(PointerPhase::Move, {180, 300}, 1);
    pointer(PointerPhase::Move, {900, 200}, 2);
    frame();
    EXPECT_EQ(pings(), 1);
    EXPECT_EQ(system().layoutCount() - before, 2u) << "three presses, a release over a button, two moves, two frames";
}

// Neither element has a RectTransform, so both fill the canvas, and the later sibling, High, lies
// on top. The shortcut is written "Space" on one and "space" on the other and posted as "SPACE",
// so matching has to ignore case.
TEST_F(Ownership, AKeyClicksTheTopMostShownInteractableButtonThatCarriesIt) {
    ASSERT_TRUE(loadCanvas(R"(
        {"name": "Low", "components": [{"type": "Image"}, {"type": "Button", "shortcut": "Space",
                                        "onClick": [{"target": "@Target", "method": "Pong", "args": [1, 0, "low"]}]}]},
        {"name": "High", "components": [{"type": "Image"}, {"type": "Button", "shortcut": "space",
                                         "onClick": [{"target": "@Target", "method": "Pong", "args": [1, 0, "high"]}]}]})",
                           kProbe))
        << world().lastLoadError();
    frame();
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* key;
        const char* clicked;  // the label of the Pong, or nullptr
    } cases[] = {
        {"the top-most of two, in any case", [] {}, "SPACE", "high"},
        {"a key no button carries", [] {}, "C", nullptr},
        {"the top one hidden", [&] { object("Canvas/High").setActive(false); }, "Space", "low"},
        {"the other not interactable", [&] { object("Canvas/Low").getComponent<engine::Button>()->interactable = false; },
         "Space", nullptr},
    };
    // The changes add up and are not undone: High is still hidden when Low stops being
    // interactable, which is why the last case expects no click at all. Reordering the cases would
    // change their results.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        size_t before = lines().size();
        input().postShortcut(c.key);
        frame();
        std::vector<std::string> now = lines();
        // Keeps what this case added to the log. Both iterators come from the local copy, since
        // iterators of two different vectors must not be mixed.
        std::vector<std::string> fresh(now.begin() + static_cast<std::ptrdiff_t>(before), now.end());
        if (c.clicked) {
            // An ASSERT and not an EXPECT, because the next line reads fresh[0], which does not
            // exist when nothing was clicked.
            ASSERT_EQ(fresh.size(), 1u);
            EXPECT_EQ(fresh[0], std::string("T.Pong 1 0.000000 ") + c.clicked);
        } else {
            EXPECT_TRUE(fresh.empty());
        }
    }
}

}  // namespace

TEST_F(Ownership, AKeyHasOneOwnerAndNoButtonUnderAPanelTakesIt) {
    // "Close" carries Escape above a panel that covers "Under" (Escape and Space); "Side"
    // (Space) lies beside the panel.
    ASSERT_TRUE(loadCanvas(R"(
        {"name": "Under", "components": [{"type": "RectTransform", "size": [100, 100], "position": [0, 0]}, {"type": "Image"},
                                         {"type": "Button", "shortcut": "Escape",
                                          "onClick": [{"target": "@Target", "method": "Pong", "args": [1, 0, "under"]}]}]},
        {"name": "UnderSpace", "components": [{"type": "RectTransform", "size": [100, 100], "position": [150, 0]}, {"type": "Image"},
                                              {"type": "Button", "shortcut": "Space",
                                               "onClick": [{"target": "@Target", "method": "Pong", "args": [1, 0, "under"]}]}]},
        {"name": "Side", "components": [{"type": "RectTransform", "size": [100, 100], "position": [500, 0]}, {"type": "Image"},
                                        {"type": "Button", "shortcut": "Space",
                                         "onClick": [{"target": "@Target", "method": "Pong", "args": [1, 0, "side"]}]}]},
        {"name": "Panel", "components": [{"type": "RectTransform", "size": [600, 400], "position": [0, 0]}, {"type": "Image"}],
         "children": [{"name": "Close", "components": [{"type": "RectTransform", "size": [100, 60], "position": [0, 150]},
                                                       {"type": "Image"}, {"type": "Button", "shortcut": "Escape",
                      "onClick": [{"target": "@Target", "method": "Pong", "args": [1, 0, "close"]}]}]}]})",
                           kProbe))
        << world().lastLoadError();
    frame();
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* key;
        const char* clicked;  // the label of the Pong, or nullptr
        // True is expected just where Escape finds no button to click: a key that a button takes
        // must not reach the scripts as well, or one press would act twice.
        bool backKey;         // the game's scripts see the back key go down
    } cases[] = {
        {"Escape: the panel's Close, and no back key besides", [] {}, "Escape", "close", false},
        {"Space: the button under the panel is out of reach, the one beside it is not", [] {}, "Space", "side", false},
        {"Close hidden: the panel still covers the button under it; the back key is the game's",
         [&] { object("Canvas/Panel/Close").setActive(false); }, "Escape", nullptr, true},
        {"the panel hidden: the button under it takes Escape", [&] { object("Canvas/Panel").setActive(false); }, "Escape",
         "under", false},
    };
    // As above, the changes pile up: Close stays hidden when the panel is hidden in the last case,
    // and that leaves Under as the owner of Escape.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        size_t before = lines().size();
        bool back = std::string(c.key) == "Escape";
        // One press of Escape arrives in two forms, as the back key and as a shortcut. Both are
        // posted before the same frame so that the UI can withhold the first when a button takes
        // the second.
        if (back) input().postKey(engine::Key::Back, true);
        input().postShortcut(c.key);
        frame();
        EXPECT_EQ(context().input->backKeyDown(), c.backKey);
        // This release waits for the next case's frame. It is posted ahead of that case's own
        // press, so a following Escape case starts with the key let go.
        if (back) input().postKey(engine::Key::Back, false);
        std::vector<std::string> now = lines();
        std::vector<std::string> fresh(now.begin() + static_cast<std::ptrdiff_t>(before), now.end());
        if (c.clicked) {
            ASSERT_EQ(fresh.size(), 1u);
            EXPECT_EQ(fresh[0], std::string("T.Pong 1 0.000000 ") + c.clicked);
        } else {
            EXPECT_TRUE(fresh.empty());
        }
    }
}
