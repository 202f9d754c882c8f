// The canvas as a player sees it, drawn by the real painter on an offscreen GL window over
// the real scenes: the main menu's buttons where the layout puts them, their text and
// pressed look, no trace of Dear ImGui's own windows; pictures the right way up, filled and
// overridden; the draw order of the hit test; the crosshair over the house; the touch
// overlay where it places itself, at the player's opacity; the captions; the panels the
// game shows; every label of every screen inside its rectangle.
#include "tests/runtime/render/canvas_fixture.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/application.h"
#include "engine/touch_controls.h"
#include "game/control/GameManager.h"
#include "game/enemy/VormelDetection.h"
#include "game/player/Detection.h"
#include "runtime/audio/captions.h"
#include "runtime/host/temp_folder.h"
#include "runtime/input/first_person_controller.h"
#include "runtime/render/canvas_fonts.h"

using engine::PointerPhase;
using engine::ScreenRect;
using engine::Vec2;
using Pixel = Shot::Pixel;

namespace {

// The menus' buttons are dark red faces.
bool buttonRed(const Pixel& p) { return p.r >= 60 && p.r > 3 * p.g && p.r > 3 * p.b; }
// Light text.
bool light(const Pixel& p) { return p.r > 190 && p.g > 190 && p.b > 190; }
// Dear ImGui's own windows are blue-grey (title bars, frames, headers, check marks); the
// game's menus have no blue anywhere.
bool imguiBlue(const Pixel& p) { return p.b > p.r + 40 && p.b > p.g + 15; }

ScreenRect inset(ScreenRect r, float by) { return ScreenRect{r.min + Vec2(by), r.max - Vec2(by)}; }

// The background the shots are drawn on (the fixture's clear colour).
bool background(const Pixel& p) { return std::abs(p.r - 20) <= 3 && std::abs(p.g - 20) <= 3 && std::abs(p.b - 20) <= 3; }

// The mean luminance of 24 points on the ring of a zone's circle (its largest inscribed
// circle, just inside the edge, where the overlay draws its ring).
float ringLuminance(const Shot& s, ScreenRect zone) {
    Vec2 c = zone.centre();
    float radius = std::min(zone.size().x, zone.size().y) * 0.5f - 1.5f;
    float sum = 0;
    for (int i = 0; i < 24; ++i) {
        float a = static_cast<float>(i) * 6.2831853f / 24;
        sum += s.at(c.x + radius * std::cos(a), c.y + radius * std::sin(a)).luminance();
    }
    return sum / 24;
}

}  // namespace

class CanvasTest : public CanvasFixture {
protected:
    // A new game on a new host (and a painter of its own).
    void restart() {
        painter_.reset();
        startHost();
        host().ui().setScreenSize(Vec2(kWidth, kHeight));
        painter_ = std::make_unique<runtime::CanvasPainter>(context(), *textures_, &host().captions());
    }
    // The house after the intro, skipped by a tap, with the player in play.
    void intoTheHouse() {
        ASSERT_TRUE(host().start("GamePlay"));
        skipIntro();
    }
    // A test ad that a panel asked for lies over it until closed: closes it by a tap.
    void closeAd() {
        engine::SceneObject* close = world().find("TestAd/Close");
        if (!close || !close->activeInHierarchy()) return;
        Vec2 at = rect("TestAd/Close").centre();
        pointer(PointerPhase::Down, at);
        frames(1);
        pointer(PointerPhase::Up, at);
        frames(2);
        EXPECT_EQ(world().find("TestAd"), nullptr) << "the test ad did not close";
    }
    void skipIntro() {
        seconds(2.1f);
        ASSERT_TRUE(shown("IntroCamera/IntroUI/BtnSkip"));
        Vec2 skip = rect("IntroCamera/IntroUI/BtnSkip").centre();
        pointer(PointerPhase::Down, skip);
        frames(1);
        pointer(PointerPhase::Up, skip);
        frames(2);
        ASSERT_TRUE(shown("FPSPlayer/Player"));
    }
};

TEST_F(CanvasTest, MainMenu) {
    ASSERT_TRUE(host().start("MainMenu"));
    frames(2);
    Shot s = shot("main_menu");
    EXPECT_TRUE(painter_->haveTypeface()) << "DejaVu Sans was not found";
    for (const char* name : {"BtnPlay", "BtnCharacters", "BtnHelp", "BtnExit", "BtnStore"}) {
        SCOPED_TRACE(name);
        ScreenRect r = rect(std::string("Canvas/MainMenu/") + name);
        ASSERT_GT(r.size().x, 40);
        // The face fills the button's rectangle, and stops at its edges.
        Vec2 c = r.centre();
        EXPECT_TRUE(buttonRed(s.at(r.min.x + 12, c.y)));
        EXPECT_TRUE(buttonRed(s.at(r.max.x - 12, c.y)));
        EXPECT_FALSE(buttonRed(s.at(r.min.x - 6, c.y)));
        EXPECT_FALSE(buttonRed(s.at(r.max.x + 6, c.y)));
        // Its label is drawn in light text inside it, centred.
        int text = s.count(light, inset(r, 4));
        EXPECT_GT(text, 60);
        int left = s.count(light, ScreenRect{r.min, Vec2(c.x, r.max.y)});
        EXPECT_NEAR(left, text - left, text * 0.35f);
    }
    // The title in red, large.
    ScreenRect title = rect("Canvas/MainMenu/Title");
    EXPECT_GT(s.count([](const Pixel& p) { return p.r > 150 && p.g < 60; }, title), 3000);
    EXPECT_EQ(s.count(imguiBlue), 0);
}

// A window whose drawable has twice its pixels (high DPI): the UI lays out in window
// units, the painter draws at the drawable's pixels.
TEST_F(CanvasTest, HighDpiDrawsAtTheDrawablesPixels) {
    ASSERT_TRUE(host().start("MainMenu"));
    host().ui().setScreenSize(Vec2(kWidth / 2, kHeight / 2));
    frames(2);
    Shot s = shot("main_menu_high_dpi");
    ScreenRect r = rect("Canvas/MainMenu/BtnPlay");
    ScreenRect drawn{r.min * 2.0f, r.max * 2.0f};
    EXPECT_TRUE(buttonRed(s.at(drawn.min.x + 12, drawn.centre().y)));
    EXPECT_TRUE(buttonRed(s.at(drawn.max.x - 12, drawn.centre().y)));
    EXPECT_FALSE(buttonRed(s.at(drawn.max.x + 8, drawn.centre().y)));
    EXPECT_GT(s.count(light, inset(drawn, 6)), 200);
}

// A label at a size not drawn before is baked into the atlas between frames, and the
// frames after it still draw everything.
TEST_F(CanvasTest, NewTextSizesMidRun) {
    ASSERT_TRUE(host().start("MainMenu"));
    frames(2);
    shot("main_menu_first");
    auto* label = find("Canvas/MainMenu/Subtitle")->getComponent<engine::Label>();
    label->fontSize = 77;
    label->text = "A NEW SIZE";
    label->color = engine::Color(1, 1, 1, 1);
    Shot s = shot("main_menu_new_size");
    EXPECT_GT(s.count(light, rect("Canvas/MainMenu/Subtitle")), 500);
    ScreenRect play = rect("Canvas/MainMenu/BtnPlay");
    EXPECT_TRUE(buttonRed(s.at(play.min.x + 12, play.centre().y)));
    EXPECT_GT(s.count(light, inset(play, 4)), 60);
}

// The atlas holds only the characters shown so far: characters first shown late (new
// letters at a title's size, letters beyond ASCII at a text size) are baked before the
// frame that shows them, which looks as a painter that showed them from its first frame.
TEST_F(CanvasTest, CharactersFirstShownLateDrawAsFromTheStart) {
    ASSERT_TRUE(host().start("MainMenu"));
    auto* label = find("Canvas/MainMenu/Subtitle")->getComponent<engine::Label>();
    label->color = engine::Color(1, 1, 1, 1);
    auto differing = [](const Shot& a, const Shot& b) {
        int n = 0;
        for (size_t i = 0; i < a.rgba.size(); i += 4)
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > 40) {
                    ++n;
                    break;
                }
        return n;
    };
    struct Case {
        int fontSize;
        std::string text;
    };
    for (const Case& c : {Case{80, "QUIZ JAW"}, Case{20, "Caf\u00e9 \u2014 na\u00efve \u00b1 \u2190"}}) {
        SCOPED_TRACE(c.text);
        label->fontSize = c.fontSize;
        label->text = "VORMEL";
        shot("late_glyphs_before");
        label->text = c.text;
        Shot late = shot("late_glyphs_late");
        painter_ = std::make_unique<runtime::CanvasPainter>(context(), *textures_, &host().captions());
        Shot fresh = shot("late_glyphs_fresh");
        int lit = late.count(light, rect("Canvas/MainMenu/Subtitle"));
        EXPECT_GT(lit, 150);
        EXPECT_LE(differing(late, fresh), lit / 50);
        // Not the fallback glyph: as many question marks look otherwise.
        label->text = std::string(c.text.size(), '?');
        EXPECT_GT(differing(late, shot("late_glyphs_fallback")), lit / 3);
    }
}

// A picture of the test's own (top half red, bottom half blue) on a canvas of its own:
// drawn the right way up, tinted by the image's colour, filled from the left, overridden.
TEST_F(CanvasTest, PictureUprightTintedFilledAndOverridden) {
    std::string folder = dataDir() + "/textures";
    std::filesystem::create_directories(folder);
    std::vector<uint8_t> rgba(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * 64 + x) * 4];
            p[0] = y < 32 ? 255 : 0;  // rows from the top
            p[2] = y < 32 ? 0 : 255;
            p[1] = 0;
            p[3] = 255;
        }
    writePng(folder + "/probe.png", 64, 64, rgba);
    for (size_t i = 0; i < rgba.size(); i += 4) {  // the override: all green
        rgba[i] = rgba[i + 2] = 0;
        rgba[i + 1] = 255;
    }
    writePng(folder + "/probe_green.png", 64, 64, rgba);
    useTextures(folder);
    const char* scene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Picture", "components": [{"type": "RectTransform", "size": [400, 200]},
                                           {"type": "Image", "picture": "probe"}]}]}]})";
    ASSERT_TRUE(world().loadSceneTextNow("Pictures", scene)) << world().lastLoadError();
    auto* image = find("Canvas/Picture")->getComponent<engine::Image>();
    ScreenRect r = rect("Canvas/Picture");
    auto isRed = [](const Pixel& p) { return p.r > 200 && p.b < 40; };
    auto isBlue = [](const Pixel& p) { return p.b > 200 && p.r < 40; };
    struct Case {
        float fill;
        engine::Color color;
        int red;  // the red half's red channel
    };
    for (const Case& c : {Case{1, {1, 1, 1, 1}, 255}, Case{0.5f, {1, 1, 1, 1}, 255}, Case{0.25f, {0.5f, 1, 1, 1}, 128}}) {
        SCOPED_TRACE(c.fill);
        image->fillAmount = c.fill;
        image->color = c.color;
        Shot s = shot("picture");
        float edge = r.min.x + r.size().x * c.fill;
        Pixel top = s.at(edge - 10, r.max.y - 20);
        EXPECT_NEAR(top.r, c.red, 4);
        EXPECT_LT(top.b, 40);
        EXPECT_TRUE(isBlue(s.at(edge - 10, r.min.y + 20)));
        if (c.fill < 1) {
            EXPECT_TRUE(background(s.at(edge + 10, r.max.y - 20)));
            EXPECT_TRUE(background(s.at(edge + 10, r.min.y + 20)));
        }
        EXPECT_EQ(s.count(isRed, ScreenRect{Vec2(0, 0), Vec2(kWidth, r.centre().y - 2)}), 0);
    }
    // An override picture is shown instead of the picture.
    image->fillAmount = 1;
    image->color = engine::Color(1, 1, 1, 1);
    image->overridePicture = "probe_green";
    Shot over = shot("picture_override");
    auto isGreen = [](const Pixel& p) { return p.g > 200 && p.r < 40 && p.b < 40; };
    EXPECT_TRUE(isGreen(over.at(r.min.x + 20, r.max.y - 20)));
    EXPECT_TRUE(isGreen(over.at(r.max.x - 20, r.min.y + 20)));
}

// A picture drawn much smaller than it is samples its smaller levels, made when it was
// uploaded: columns of red and blue one pixel wide, drawn at an eighth of their size, are
// purple all over (not black, as a texture with levels missing would be; not stripes).
TEST_F(CanvasTest, PicturesDrawnSmallAreTheirAverage) {
    std::string folder = dataDir() + "/textures";
    std::filesystem::create_directories(folder);
    struct Case {
        int width, height;
    };
    for (const Case& c : {Case{128, 128}, Case{120, 72}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::vector<uint8_t> rgba(static_cast<size_t>(c.width) * c.height * 4);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * c.width + x) * 4];
                p[0] = x % 2 ? 0 : 255;
                p[2] = x % 2 ? 255 : 0;
                p[1] = 0;
                p[3] = 255;
            }
        std::string name = "stripes_" + std::to_string(c.width);
        writePng(folder + "/" + name + ".png", c.width, c.height, rgba);
        useTextures(folder);
        std::string scene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Picture", "components": [{"type": "RectTransform", "size": [)" +
                            std::to_string(c.width / 8) + ", " + std::to_string(c.height / 8) +
                            R"(]}, {"type": "Image", "picture": ")" + name + R"("}]}]}]})";
        ASSERT_TRUE(world().loadSceneTextNow("Small", scene)) << world().lastLoadError();
        Shot s = shot("picture_small");
        ScreenRect r = inset(rect("Canvas/Picture"), 2);
        auto purple = [](const Pixel& p) { return p.r > 90 && p.r < 165 && p.b > 90 && p.b < 165 && p.g < 30; };
        int inside = static_cast<int>(r.size().x) * static_cast<int>(r.size().y);
        ASSERT_GT(inside, 20);
        EXPECT_EQ(s.count(purple, r), inside);
    }
}

// What is drawn on top at a point is what the hit test finds there: canvases by sortOrder
// (not by their order in the scene), children above their parent, later siblings above
// earlier ones.
TEST_F(CanvasTest, DrawOrderIsTheHitTestsOrder) {
    const char* scene = R"({"objects": [
      {"name": "Top", "components": [{"type": "Canvas", "sortOrder": 2}], "children": [
        {"name": "Red", "components": [{"type": "RectTransform", "size": [300, 300], "position": [-200, 0]},
                                       {"type": "Image", "color": [1, 0, 0, 1]}]}]},
      {"name": "Bottom", "components": [{"type": "Canvas", "sortOrder": 1}], "children": [
        {"name": "Blue", "components": [{"type": "RectTransform", "size": [500, 300]},
                                        {"type": "Image", "color": [0, 0, 1, 1]}],
         "children": [
           {"name": "Green", "components": [{"type": "RectTransform", "size": [200, 200], "position": [150, 0]},
                                            {"type": "Image", "color": [0, 1, 0, 1]}]}]},
        {"name": "White", "components": [{"type": "RectTransform", "size": [100, 100], "position": [200, 0]},
                                         {"type": "Image", "color": [1, 1, 1, 1]}]}]}]})";
    ASSERT_TRUE(world().loadSceneTextNow("Order", scene)) << world().lastLoadError();
    Shot s = shot("draw_order");
    std::map<std::string, Pixel> colours{
        {"Red", {255, 0, 0}}, {"Blue", {0, 0, 255}}, {"Green", {0, 255, 0}}, {"White", {255, 255, 255}}};
    Vec2 c(kWidth / 2.0f, kHeight / 2.0f);
    int checked = 0;
    for (float x = c.x - 335; x <= c.x + 245; x += 20)  // off the rectangles' edges
        for (float y = c.y - 135; y <= c.y + 145; y += 40) {
            engine::SceneObject* top = context().ui->hitTest(Vec2(x, y));
            if (!top) continue;
            Pixel want = colours.at(top->name()), got = s.at(x, y);
            EXPECT_TRUE(std::abs(got.r - want.r) < 8 && std::abs(got.g - want.g) < 8 && std::abs(got.b - want.b) < 8)
                << top->name() << " at " << x << ", " << y;
            ++checked;
        }
    EXPECT_GT(checked, 100);
    EXPECT_EQ(context().ui->hitTest(c + Vec2(-100, 0))->name(), "Red");   // above the other canvas
    EXPECT_EQ(context().ui->hitTest(c + Vec2(200, 0))->name(), "White");  // the later sibling over the child
}

TEST_F(CanvasTest, ButtonPressedWhileHeldOverIt) {
    ASSERT_TRUE(host().start("MainMenu"));
    frames(2);
    ScreenRect r = rect("Canvas/MainMenu/BtnHelp");
    Vec2 probe(r.min.x + 20, r.centre().y);
    float normal = shot("button_normal").at(probe.x, probe.y).luminance();
    pointer(PointerPhase::Down, r.centre());
    frames(1);
    Shot held = shot("button_pressed");
    EXPECT_LT(held.at(probe.x, probe.y).luminance(), normal * 0.8f);
    EXPECT_EQ(painter_->stats().buttonsPressed, 1);
    // Moved off the button, it rises again (a release there would not click it).
    pointer(PointerPhase::Move, r.max + Vec2(200, 100));
    frames(1);
    Shot off = shot("button_left");
    EXPECT_NEAR(off.at(probe.x, probe.y).luminance(), normal, 0.02f);
    EXPECT_EQ(painter_->stats().buttonsPressed, 0);
    pointer(PointerPhase::Up, r.max + Vec2(200, 100));
    frames(1);
    EXPECT_TRUE(shown("Canvas/MainMenu"));  // no click
}

TEST_F(CanvasTest, GameOverPanel) {
    intoTheHouse();
    EXPECT_FALSE(shown("Canvas/GameOver"));
    GameManager::isGameOver = true;  // the last day's death
    seconds(5.5f);
    ASSERT_TRUE(shown("Canvas/GameOver"));
    closeAd();
    Shot s = shot("game_over");
    // The panel darkens the whole screen with its red-black veil.
    ScreenRect panel = rect("Canvas/GameOver");
    EXPECT_GT(panel.size().x, kWidth * 0.9f);
    // "Game Over" in red, and each button with its light label.
    EXPECT_GT(s.count([](const Pixel& p) { return p.r > 150 && p.g < 60; }, rect("Canvas/GameOver/Title")), 1500);
    for (const char* name : {"BtnReplay", "BtnMainMenu"}) {
        SCOPED_TRACE(name);
        ScreenRect r = rect(std::string("Canvas/GameOver/") + name);
        EXPECT_TRUE(buttonRed(s.at(r.min.x + 12, r.centre().y)));
        EXPECT_GT(s.count(light, inset(r, 4)), 60);
    }
    EXPECT_EQ(s.count(imguiBlue), 0);
}

// Drawn by the window host over the 3D view of the house.
TEST_F(CanvasTest, CrosshairRedOnAWallGreenOnAKey) {
    openWindow();
    intoTheHouse();
    const std::string aim = "FPSPlayer/Player/Crosshair(Clone)/Aim";
    ASSERT_TRUE(shown(aim));
    ScreenRect centre{Vec2(kWidth, kHeight) * 0.5f - Vec2(30), Vec2(kWidth, kHeight) * 0.5f + Vec2(30)};
    EXPECT_TRUE(rect(aim).contains(Vec2(kWidth, kHeight) * 0.5f));
    auto red = [](const Pixel& p) { return p.r > 150 && p.g < 80 && p.b < 80; };
    auto green = [](const Pixel& p) { return p.g > 150 && p.r < 110 && p.b < 110; };
    // Turned to the hall's side wall: something in reach, nothing to act on.
    engine::SceneObject* player = find("FPSPlayer/Player");
    ASSERT_TRUE(player);
    auto* walk = player->getComponent<engine::FirstPersonController>();
    auto* detection = player->getComponent<Detection>();
    ASSERT_TRUE(walk && detection);
    auto onWall = [&] { return detection->hit.object && detection->hit.object->tag() == "Untagged"; };
    for (int yaw = 0; yaw < 360 && !onWall(); yaw += 15) {
        walk->yaw = static_cast<float>(yaw);
        frames(2);
    }
    ASSERT_TRUE(onWall()) << "no wall in reach from the start";
    Shot wall = windowShot("crosshair_wall");
    EXPECT_GT(wall.count(red, centre), 40);
    EXPECT_EQ(wall.count(green, centre), 0);

    // In front of the first key, from whichever side is free, looking at it from 0.75 m.
    engine::SceneObject* key = find("Keys/0");
    ASSERT_TRUE(key && key->activeInHierarchy());
    float eyes = walk->eyes->position().y - player->position().y;
    engine::Vec3 k = key->position();
    auto* image = find(aim)->getComponent<engine::Image>();
    for (int yaw = 0; yaw < 360 && image->picture != "crosshair_green"; yaw += 30) {
        float a = glm::radians(static_cast<float>(yaw));
        engine::Vec3 at = k - engine::Vec3(std::sin(a), 0, std::cos(a)) * 0.75f;
        at.y = player->position().y;
        player->setPosition(at);
        walk->yaw = static_cast<float>(yaw);
        walk->pitch = glm::degrees(std::atan2(at.y + eyes - k.y, 0.75f));
        frames(2);
    }
    ASSERT_EQ(image->picture, "crosshair_green") << "no side of the key could be aimed at";
    EXPECT_EQ(detection->hit.object, key);
    Shot onKey = windowShot("crosshair_key");
    EXPECT_GT(onKey.count(green, centre), 40);
    EXPECT_LT(onKey.count(red, centre), wall.count(red, centre) / 3);
}

TEST_F(CanvasTest, TouchOverlayWhereTheOverlayPlacesItAtThePlayersOpacity) {
    intoTheHouse();
    auto* controls = find("Canvas/TouchControls")->getComponent<engine::TouchControls>();
    ASSERT_NE(controls, nullptr);
    const int jump = 1;
    ASSERT_EQ(controls->zone(jump).name, "Jump");
    // The house switches its jump, crouch and throw zones off; drawn again here, for the painter.
    for (int zone : {1, 2, 4}) controls->setZoneDrawn(zone, true);
    context().settings.touchOpacity = 1;
    ScreenRect right = controls->zoneScreenRect(jump);
    Shot full = shot("overlay_opaque");
    context().settings.touchOpacity = 0.2f;
    Shot faint = shot("overlay_faint");
    float bg = 20.0f / 255;
    EXPECT_GT(ringLuminance(full, right), bg + 0.4f);
    EXPECT_GT(ringLuminance(faint, right), bg + 0.03f);
    EXPECT_LT(ringLuminance(faint, right) - bg, (ringLuminance(full, right) - bg) * 0.4f);
    EXPECT_GT(painter_->stats().zones, 3);

    // Left-handed, the overlay mirrors itself and the painter follows it.
    context().settings.touchOpacity = 1;
    context().settings.leftHanded = true;
    ScreenRect left = controls->zoneScreenRect(jump);
    ASSERT_LT(left.centre().x, kWidth * 0.5f);
    Shot mirrored = shot("overlay_left_handed");
    EXPECT_GT(ringLuminance(mirrored, left), bg + 0.4f);
    EXPECT_LT(ringLuminance(mirrored, right), bg + 0.05f);

    // The stick's knob follows a finger dragged on the stick.
    context().settings.leftHanded = false;
    frames(1);
    ScreenRect stick = controls->stickScreenRect();
    ASSERT_GT(stick.size().x, 0);
    Vec2 c = stick.centre(), to = c + Vec2(stick.size().x * 0.4f, 0);
    Shot resting = shot("overlay_stick_resting");
    pointer(PointerPhase::Down, c, 3);
    frames(1);
    pointer(PointerPhase::Move, to, 3);
    frames(1);
    ASSERT_GT(controls->stickValue().x, 0.5f);
    Shot dragged = shot("overlay_stick");
    float knob = stick.size().x * 0.5f * (1 - 0.42f) * controls->stickValue().x;
    EXPECT_GT(dragged.at(c.x + knob, c.y).luminance(), resting.at(c.x + knob, c.y).luminance() + 0.1f);
    pointer(PointerPhase::Up, to, 3);
    frames(1);
}

TEST_F(CanvasTest, CaptionsAtTheBottomCentreWhenOn) {
    intoTheHouse();
    host().captions().clear();  // a door Vormel opened on its way may have been captioned
    host().captions().clipStarted("vormel_laugh", 3, false, {}, false, {}, {});
    ASSERT_EQ(host().captions().visible().size(), 1u);
    ScreenRect band{Vec2(kWidth * 0.5f - 200, 20), Vec2(kWidth * 0.5f + 200, 110)};
    auto dark = [](const Pixel& p) { return p.r < 12 && p.g < 12 && p.b < 12; };
    Shot on = shot("captions_on");
    EXPECT_EQ(painter_->stats().captions, 1);
    EXPECT_GT(on.count(light, band), 150);
    EXPECT_GT(on.count(dark, band), 2000);
    int left = on.count(light, ScreenRect{band.min, Vec2(kWidth * 0.5f, band.max.y)});
    EXPECT_NEAR(left, on.count(light, band) - left, on.count(light, band) * 0.3f);
    context().settings.captions = false;
    Shot off = shot("captions_off");
    EXPECT_EQ(off.count(light, band), 0);
    EXPECT_EQ(off.count(dark, band), 0);
}

// The platform's notice (progress that cannot be saved): a red band at the top centre with
// its text, whatever the captions setting, gone once the notice is cleared.
TEST_F(CanvasTest, NoticeAtTheTopCentreWhileThereIsOne) {
    intoTheHouse();
    context().settings.captions = false;
    context().app.setNotice(
        "Your progress cannot be saved (database or disk is full). The game keeps trying; "
        "quitting now would lose it.");
    ScreenRect band{Vec2(kWidth * 0.5f - 300, kHeight - 134), Vec2(kWidth * 0.5f + 300, kHeight - 10)};
    auto red = [](const Pixel& p) { return p.r > 90 && p.g < 30 && p.b < 30; };
    Shot on = shot("notice_on");
    EXPECT_TRUE(painter_->stats().notice);
    EXPECT_GT(on.count(light, band), 500);
    context().app.setNotice("");
    Shot off = shot("notice_off");
    EXPECT_FALSE(painter_->stats().notice);
    EXPECT_GT(on.count(red, band), off.count(red, band) + 20000);  // the health bar is red too
    EXPECT_EQ(off.count(light, band), 0);
}

// Each panel the game shows, drawn over what lies below it when it shows it.
TEST_F(CanvasTest, PanelsShowWhenTheGameShowsThem) {
    auto covered = [&](const Shot& s, const std::string& path) {
        ScreenRect r = rect(path);
        float area = std::max(1.0f, r.size().x * r.size().y);
        return static_cast<float>(s.count([](const Pixel& p) { return !background(p); }, r)) / area;
    };
    ASSERT_TRUE(host().start("GamePlay"));
    frames(2);
    ASSERT_TRUE(shown("Canvas/DaysPanel/Day1"));
    EXPECT_GT(covered(shot("day_panel"), "Canvas/DaysPanel/Day1"), 0.3f);

    skipIntro();
    Vec2 pause = rect("Canvas/GamePlayPanel/BtnPause").centre();
    pointer(PointerPhase::Down, pause);
    frames(1);
    pointer(PointerPhase::Up, pause);
    frames(1);
    ASSERT_TRUE(shown("Canvas/PausePanel"));
    Shot paused = shot("pause_panel");
    EXPECT_GT(paused.count(light, rect("Canvas/PausePanel/Title")), 200);
    EXPECT_TRUE(
        buttonRed(paused.at(rect("Canvas/PausePanel/BtnResume").min.x + 12, rect("Canvas/PausePanel/BtnResume").centre().y)));
    Vec2 resume = rect("Canvas/PausePanel/BtnResume").centre();
    pointer(PointerPhase::Down, resume);
    frames(1);
    pointer(PointerPhase::Up, resume);
    frames(1);
    ASSERT_FALSE(shown("Canvas/PausePanel"));

    find("AllVormels/Vormel0")->getComponent<VormelDetection>()->PlayerDeath();
    frames(2);
    ASSERT_TRUE(shown("Canvas/BloodFactor"));
    Shot blood = shot("blood_screen");
    ScreenRect whole{Vec2(0), Vec2(kWidth, kHeight)};
    EXPECT_GT(blood.count([](const Pixel& p) { return p.r > 2 * p.g + 30; }, whole), kWidth * kHeight / 10);

    restart();
    intoTheHouse();
    GameManager::isLevelComplete = true;
    seconds(2.5f);
    std::string panel = shown("Canvas/LevelComplete") ? "Canvas/LevelComplete" : "Canvas/RateUsPanel";
    ASSERT_TRUE(shown(panel));
    closeAd();
    Shot done = shot("level_complete");
    EXPECT_GT(done.count(light, rect(panel + "/Title")), 200);
}

// Every label of every screen fits its rectangle at its size. Each hidden panel of the
// canvas is shown alone in turn and drawn (no frame runs in between, so that no panel's
// own script moves on to another screen or scene).
TEST_F(CanvasTest, EveryLabelFits) {
    auto check = [&](const std::string& screen) {
        draw();
        for (const std::string& path : painter_->stats().overflowing) ADD_FAILURE() << path << " does not fit (" << screen << ")";
    };
    // The check itself: a word wider than its label, and lines more than its height holds.
    const char* tight = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Wide", "components": [{"type": "RectTransform", "size": [100, 80]},
                                        {"type": "Label", "text": "WWWWWWWW", "fontSize": 30}]},
        {"name": "Tall", "components": [{"type": "RectTransform", "size": [300, 40], "position": [0, 200]},
                                        {"type": "Label", "text": "one two three four five six seven", "fontSize": 30}]},
        {"name": "Fits", "components": [{"type": "RectTransform", "size": [300, 40], "position": [0, -200]},
                                        {"type": "Label", "text": "Fits", "fontSize": 30}]}]}]})";
    ASSERT_TRUE(world().loadSceneTextNow("Tight", tight)) << world().lastLoadError();
    draw();
    EXPECT_EQ(painter_->stats().overflowing, (std::vector<std::string>{"Canvas/Wide", "Canvas/Tall"}));

    auto eachPanel = [&](const std::string& hide) {
        std::vector<std::string> names;
        for (engine::SceneObject* panel : find("Canvas")->children())
            if (!panel->activeSelf()) names.push_back(panel->name());
        if (!hide.empty()) find(hide)->setActive(false);
        for (const std::string& name : names) {
            engine::SceneObject* panel = world().find("Canvas/" + name);
            if (!panel || panel->activeSelf()) continue;
            panel->setActive(true);
            check(name);
            if ((panel = world().find("Canvas/" + name))) panel->setActive(false);
        }
    };
    ASSERT_TRUE(host().start("Splash"));
    frames(2);
    check("Splash");
    ASSERT_TRUE(host().start("MainMenu"));
    frames(2);
    check("MainMenu");
    eachPanel("Canvas/MainMenu");
    ASSERT_TRUE(host().start("GamePlay"));
    frames(2);
    check("GamePlay");
    eachPanel("");
}

// Where the table `tag` of a font file starts ("" when it has none).
size_t tableAt(const std::string& font, const char* tag) {
    auto be = [&font](size_t at, int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<unsigned char>(font[at + static_cast<size_t>(i)]);
        return static_cast<size_t>(v);
    };
    for (size_t i = 0, tables = be(4, 2); i < tables; ++i)
        if (font.compare(12 + i * 16, 4, tag) == 0) return be(12 + i * 16 + 8, 4);
    return std::string::npos;
}

// DejaVu Sans with the glyph index format in its `head` table flipped (long offsets read as
// short ones): the tables are all inside the file, the glyphs they point at are not glyphs.
std::string flippedIndexFormat(std::string font) {
    font[tableAt(font, "head") + 51] ^= 1;
    return font;
}

// DejaVu Sans whose line (`hhea`'s ascent 1, descent 0) is one unit of its 2048 to the em: the
// atlas, baking a size as the line's height, would draw every glyph thousands of pixels wide.
std::string squashedLine(std::string font) {
    size_t hhea = tableAt(font, "hhea");
    const char line[4] = {0, 1, 0, 0};
    font.replace(hhea + 4, 4, line, 4);
    return font;
}

// $VORMEL_FONT names the typeface; a file FreeType cannot read whole is passed over (the
// standard folders' DejaVu Sans is used) with one log line naming it and the face used.
TEST(CanvasFonts, BadFontFilesArePassedOver) {
    std::string system = runtime::findCanvasFont();
    ASSERT_FALSE(system.empty()) << "DejaVu Sans is not installed";
    runtime::TempFolder folder("vormel-fonts");
    std::ifstream in(system, std::ios::binary);
    std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;  // nullptr: the file is used
    };
    for (const Case& c :
         {Case{"garbage.ttf", std::string(4000, '\x5a'), "not a font file"}, Case{"empty.ttf", "", "an empty file"},
          Case{"truncated.ttf", font.substr(0, 4000), "not a font file"},
          Case{"flipped.ttf", flippedIndexFormat(font), "is damaged"},
          Case{"squashed.ttf", squashedLine(font), "larger than its lines allow"}, Case{"whole.ttf", font, nullptr}}) {
        SCOPED_TRACE(c.name);
        std::string path = folder.path() + "/" + c.name;
        std::ofstream(path, std::ios::binary) << c.bytes;
        setenv("VORMEL_FONT", path.c_str(), 1);
        std::string found = runtime::findCanvasFont();
        EXPECT_EQ(found, c.why ? system : path);
        engine::Log log;
        runtime::CanvasFonts fonts(log);
        EXPECT_TRUE(fonts.haveTypeface());
        EXPECT_NEAR(fonts.bakeSize(2048), 2384, 1);  // DejaVu Sans: 1901 up and 483 down of 2048 to the em
        if (c.why) {
            ASSERT_EQ(log.lines().size(), 1u);
            const std::string& line = log.lines()[0].text;
            EXPECT_NE(line.find("$VORMEL_FONT (" + path + ": "), std::string::npos) << line;
            EXPECT_NE(line.find(c.why), std::string::npos) << line;
            EXPECT_NE(line.find("using " + system), std::string::npos) << line;
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
    }
    unsetenv("VORMEL_FONT");
}

// On a GLES 3.0 context (phones, and desktops without core GL) the painter draws the same
// menu with the backend's ES shaders.
class CanvasGlesTest : public HostFixture {};

TEST_F(CanvasGlesTest, MainMenuOnGles3) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    const int w = 640, h = 360;
    SDL_Window* window = SDL_CreateWindow("es", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    ASSERT_NE(gl, nullptr) << SDL_GetError();
    ASSERT_NE(std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))).find("OpenGL ES 3"), std::string::npos);
    ASSERT_TRUE(host().start("MainMenu"));
    host().ui().setScreenSize(Vec2(w, h));
    host().frame(1.0f / 60);
    {
        runtime::TextureCache textures(host().options().contentDir + "/textures", context().log);
        runtime::CanvasPainter painter(context(), textures, nullptr, "#version 300 es");
        glViewport(0, 0, w, h);
        glClearColor(0.08f, 0.08f, 0.08f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        painter.drawOverlay(w, h);
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        auto at = [&](Vec2 p) {  // GL rows from the bottom, as UI points count
            const uint8_t* q = &px[(static_cast<size_t>(p.y) * w + static_cast<size_t>(p.x)) * 4];
            return Pixel{q[0], q[1], q[2]};
        };
        ScreenRect r = context().ui->screenRect(*world().find("Canvas/MainMenu/BtnPlay")).value();
        EXPECT_TRUE(buttonRed(at(Vec2(r.min.x + 6, r.centre().y))));
        int text = 0;
        for (float x = r.min.x + 4; x < r.max.x - 4; x += 1) text += light(at(Vec2(x, r.centre().y))) ? 1 : 0;
        EXPECT_GT(text, 5);
        EXPECT_GT(painter.stats().labels, 5);
    }
    // The window and its context stay until the process ends, as the fixture's do: Mesa's
    // driver, unloaded with them, would leave allocations the leak checker cannot name.
}
