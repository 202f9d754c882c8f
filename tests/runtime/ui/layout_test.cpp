// Layout: the canvas scale for a window and the rectangles of anchored elements.
#include <gtest/gtest.h>

#include "runtime/ui/ui_layout.h"
#include "tests/runtime/ui/ui_fixture.h"

namespace {

using engine::Vec2;

// The scale blends the window's width and height ratios to the 1280x720 size at which it is 1, and
// it blends their logarithms, not the ratios. A 2560x720 window has ratios 2 and 1: halfway in log
// space is 2^0.5 = 1.41421, where a plain average would give 1.5. A match of 0 takes the width
// ratio alone, 1 the height ratio alone. The 0x0 window has no finite logarithm to blend and must
// still yield 1.
TEST(CanvasScale, MatchesWidthAndHeightInLogSpace) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    } cases[] = {
        {{1280, 720}, 0.5f, 1}, {{2560, 1440}, 0.5f, 2}, {{1920, 1080}, 0.5f, 1.5f}, {{2560, 720}, 0.5f, 1.41421f},
        {{2560, 720}, 0, 2},    {{2560, 720}, 1, 1},     {{0, 0}, 0.5f, 1},
    };
    for (const Case& c : cases) {
        engine::Canvas canvas;
        canvas.match = c.match;
        EXPECT_NEAR(runtime::UiLayout::canvasScale(canvas, c.screen), c.scale, 1e-4)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

// Coordinates start at the bottom left with y upwards. An element is as large as the span between
// its anchors plus its size, so a negative size on stretched anchors leaves margins: 1280 - 40 =
// 1240 wide about the middle is 20..1260. With both anchors on one point the pivot lands there,
// moved by position: the top-right case puts it at (1250, 690), and 260x64 back from that gives
// (990, 626).
TEST(Place, AnchorsPivotSizeAndPosition) {
    engine::ScreenRect parent{{0, 0}, {1280, 720}};
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, size, position;
        Vec2 min, max;
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {590, 335}, {690, 385}},
        {"moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, -20}, {600, 315}, {700, 365}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {200, 70}, {40, 40}, {40, 40}, {240, 110}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {260, 64}, {-30, -30}, {990, 626}, {1250, 690}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {1280, 720}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -20}, {0, 0}, {20, 10}, {1260, 710}},
        {"a top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 100}, {0, 0}, {0, 620}, {1280, 720}},
    };
    for (const Case& c : cases) {
        engine::RectTransform r;
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.size = c.size;
        r.position = c.position;
        engine::ScreenRect got = runtime::UiLayout::place(&r, parent);
        EXPECT_NEAR(got.min.x, c.min.x, 1e-3) << c.what;
        EXPECT_NEAR(got.min.y, c.min.y, 1e-3) << c.what;
        EXPECT_NEAR(got.max.x, c.max.x, 1e-3) << c.what;
        EXPECT_NEAR(got.max.y, c.max.y, 1e-3) << c.what;
    }
    EXPECT_EQ(runtime::UiLayout::place(nullptr, parent).max, parent.max) << "no rectangle fills the parent";
}

using Layout = UiTest;

TEST_F(Layout, NestedElementsScaleWithTheWindow) {
    ASSERT_TRUE(loadCanvas(R"(
        {"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                                          "pivot": [0, 0], "size": [400, 200], "position": [100, 100]}],
         "children": [{"name": "Button", "components": [{"type": "RectTransform", "anchorMin": [1, 1],
                                                          "anchorMax": [1, 1], "pivot": [1, 1], "size": [50, 50]}]}]},
        {"name": "Hidden", "active": false}
    )")) << world().lastLoadError();
    // Twice the 1280x720 size doubles sizes and positions alike: the panel covers (200, 200) to
    // (1000, 600), and the 50x50 button in its top-right corner takes 100x100 pixels there.
    ui().setScreenSize({2560, 1440});
    engine::ScreenRect b = ui().screenRect(object("Canvas/Panel/Button")).value();
    EXPECT_NEAR(b.min.x, 900, 1e-3);
    EXPECT_NEAR(b.min.y, 500, 1e-3);
    EXPECT_NEAR(b.max.x, 1000, 1e-3);
    EXPECT_NEAR(b.max.y, 600, 1e-3);
    EXPECT_FALSE(ui().screenRect(object("Canvas/Hidden")).has_value());
    // Hiding the parent must take the rectangle from the child too, though the child's own active
    // flag is untouched.
    object("Canvas/Panel").setActive(false);
    EXPECT_FALSE(ui().screenRect(object("Canvas/Panel/Button")).has_value());
}

TEST_F(Layout, PlaceAtPutsThePivotOnTheScreenPoint) {
    ASSERT_TRUE(loadCanvas(R"(
        {"name": "Icon", "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
                                         "pivot": [0.5, 0.5], "size": [80, 80]}, {"type": "Image"}]}
    )")) << world().lastLoadError();
    ui().setScreenSize({1920, 1080});
    // The point is in window pixels while position is in canvas units from the anchor. At scale
    // 1.5 with the anchor at (1920, 0), reaching (300, 450) takes a position of (-1080, 300). The
    // pivot is the middle, so the centre can stand for it below.
    ui().placeAt(object("Canvas/Icon"), {300, 450});
    EXPECT_NEAR(centre("Canvas/Icon").x, 300, 1e-2);
    EXPECT_NEAR(centre("Canvas/Icon").y, 450, 1e-2);
}

TEST_F(Layout, LabelAlignmentsAreNamed) {
    ASSERT_TRUE(loadCanvas(R"({"name": "L", "components": [{"type": "Label", "alignment": "upperRight"}]})"))
        << world().lastLoadError();
    EXPECT_EQ(object("Canvas/L").getComponent<engine::Label>()->alignment, engine::TextAlignment::UpperRight);
    // An unknown name must fail the whole load and name the field, not fall back to some default
    // alignment.
    EXPECT_FALSE(loadCanvas(R"({"name": "L", "components": [{"type": "Label", "alignment": "diagonal"}]})"));
    EXPECT_NE(world().lastLoadError().find("field 'alignment': expected alignment"), std::string::npos)
        << world().lastLoadError();
}

}  // namespace
