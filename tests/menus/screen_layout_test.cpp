// Every menu panel and the gameplay interface at five window sizes (a laptop, two phones
// in landscape with their notches, a tablet, a phone held upright), with the banner on
// screen: no two visible buttons, labels or icons overlap, nothing lies outside the safe
// area, no button's text is too wide for it, and the touch controls keep a size a thumb
// can find. Upright, the turn-your-phone screen covers a paused game instead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/time.h"
#include "engine/touch_controls.h"
#include "runtime/ads/simulated_ads.h"
#include "runtime/ui/ui_system.h"
#include "tests/menus/layout_faults.h"
#include "tests/runtime/ui/ui_fixture.h"

namespace {

struct Window {
    engine::Vec2 size;
    float left, right, bottom, top;  // unsafe margins
};
// Places in this list matter: the upright test takes entry 1 as a landscape phone and entry 4 as
// the upright one. The two panel tests pass over a window higher than it is wide, so they check
// the first four.
const Window kWindows[] = {
    {{1280, 720}, 0, 0, 0, 0}, {{844, 390}, 47, 47, 21, 0}, {{2340, 1080}, 90, 90, 0, 0},
    {{1024, 768}, 0, 0, 0, 0}, {{390, 844}, 0, 0, 34, 47},
};

std::string name(const Window& w) { return std::to_string(int(w.size.x)) + "x" + std::to_string(int(w.size.y)); }

class ScreenLayout : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        host().ads().serveNothing();  // the ads come when the test shows them
        host().ads().setFrequencyCap({});
    }
    runtime::UiSystem& system() { return dynamic_cast<runtime::UiSystem&>(ui()); }
    // Size and margins are both set before the frame runs, so that no frame is laid out with one
    // window's size and another's margins. The upright test reads the turn-your-phone state
    // straight after this call.
    void useWindow(const Window& w) {
        ui().setScreenSize(w.size);
        ui().setSafeInsets(w.left, w.right, w.bottom, w.top);
        frame();
    }
    void showBanner() {
        host().ads().showStrip("layout test", "Test banner", engine::BannerNetworkSize::Banner,
                               engine::BannerNetworkPosition::Bottom);
    }
    // Shows the panels named under `canvas` and hides its other children but `keep`.
    void showOnly(const std::string& canvas, const std::vector<std::string>& panels, const std::vector<std::string>& keep) {
        // Only the canvas's direct children are switched; a grandchild keeps its own flag. A name
        // that matches no child is passed over in silence, so the lists must spell the names as
        // the scene does.
        for (engine::SceneObject* p : object(canvas).children()) {
            bool on = std::find(panels.begin(), panels.end(), p->name()) != panels.end() ||
                      std::find(keep.begin(), keep.end(), p->name()) != keep.end();
            p->setActive(on);
        }
    }
    // Judges the layout as it stands, so callers run a frame after changing a panel or the window.
    // ADD_FAILURE does not end the test, so one run can list the faults of several panels and
    // sizes.
    void check(const Window& w, const std::string& what) {
        for (const std::string& f : layout_check::faults(system().layout(), ui().safeArea()))
            ADD_FAILURE() << name(w) << ", " << what << ": " << f;
    }
};

TEST_F(ScreenLayout, EveryMenuPanelFitsAtFiveSizes) {
    showBanner();
    struct Panel {
        std::vector<std::string> shown;
    } panels[] = {
        {{"MainMenu"}},
        {{"HelpScreen"}},
        {{"GameType"}},
        {{"Tips"}},
        {{"LevelSelection"}},
        {{"ItemSelection"}},
        {{"Store"}},
        {{"VideoStore"}},
        {{"MainMenu", "ExitPanel"}},
        {{"MainMenu", "RateUsPanel"}},
        {{"MainMenu", "IncentiveRating"}},
        {{"Settings"}},
        {{"Controls"}},
        {{"LoadingPanel"}},  // the last
    };
    for (const Window& w : kWindows) {
        if (w.size.y > w.size.x) continue;
        // The loading panel, shown, starts the game: the menu comes anew for each window.
        ASSERT_TRUE(world().loadSceneNow("MainMenu")) << world().lastLoadError();
        useWindow(w);
        // The interstitial is checked by itself and closed before the panels: faults() leaves out
        // whatever an opaque picture covers, so an ad left open could hide their faults.
        ASSERT_TRUE(host().ads().present(engine::AdOnScreen{engine::AdRole::Location, "MainMenuStart", false, 5, 0}, nullptr));
        frame();
        check(w, "an interstitial");
        host().ads().closeAd();
        for (const Panel& p : panels) {
            // Had the previous panel left the menu, Canvas would now be looked up in another
            // scene. This stops the test with the name of the panel about to be shown.
            ASSERT_EQ(world().activeSceneName(), "MainMenu") << "before " << p.shown.back();
            showOnly("Canvas", p.shown, {"Background"});
            frame();
            check(w, p.shown.back());
        }
    }
}

TEST_F(ScreenLayout, TheGameplayInterfaceFitsAtFiveSizesAndTheControlsKeepTheirSize) {
    ASSERT_TRUE(world().loadSceneNow("GamePlay")) << world().lastLoadError();
    showBanner();
    const std::vector<std::string> hud = {"GamePlayPanel", "TouchControls", "Timebar"};
    const std::vector<std::vector<std::string>> panels = {
        {"GamePlayPanel", "TouchControls", "Timebar", "ThrowInjection", "Code"},
        {"GamePlayPanel", "TouchControls", "Timebar", "Countdowner"},
        {"GamePlayPanel", "TouchControls", "Timebar", "GamePlayTip"},
        {"PausePanel"},
        {"Settings"},
        {"GameOver"},
        {"LevelComplete"},
        {"RateUsPanel"},
    };
    for (const Window& w : kWindows) {
        if (w.size.y > w.size.x) continue;
        useWindow(w);
        for (const auto& p : panels) {
            showOnly("Canvas", p, {});
            frame();
            check(w, p.back());
        }
        // The last panel of the loop, RateUsPanel, left the touch controls hidden, so they are
        // brought back before being measured. JoyStick is a grandchild of the canvas, which
        // showOnly does not switch, and is turned on by itself.
        showOnly("Canvas", hud, {});
        object("Canvas/TouchControls/JoyStick").setActive(true);
        frame();
        auto& controls = *object("Canvas/TouchControls").getComponent<engine::TouchControls>();
        // Sizes are judged against the window's shorter side: at 844 by 390 the stick must be at
        // least 97.5 pixels and each drawn zone at least 46.8, taking the smaller of width and
        // height.
        float shorter = std::min(w.size.x, w.size.y);
        engine::Vec2 stick = controls.stickScreenRect().size();
        EXPECT_GE(std::min(stick.x, stick.y), 0.25f * shorter) << name(w) << ": the stick";
        for (int z = 0; z < controls.zoneCount(); ++z) {
            if (!controls.zone(z).drawn) continue;
            engine::ScreenRect r = controls.zoneScreenRect(z);
            EXPECT_GE(std::min(r.size().x, r.size().y), 0.12f * shorter) << name(w) << ": " << controls.zone(z).name;
            EXPECT_TRUE(layout_check::inside(r, ui().safeArea())) << name(w) << ": " << controls.zone(z).name << " off screen";
        }
    }
}

TEST_F(ScreenLayout, UprightTheTurnYourPhoneScreenCoversAPausedGameUntilTheWindowTurnsBack) {
    ASSERT_TRUE(world().loadSceneNow("MainMenu")) << world().lastLoadError();
    showBanner();
    frame();
    // Time must be running beforehand, or the zero expected below would prove nothing about the
    // turn.
    ASSERT_EQ(context().time.timeScale(), 1);
    const Window& upright = kWindows[4];
    useWindow(upright);
    ASSERT_TRUE(system().askingToTurn());
    EXPECT_EQ(context().time.timeScale(), 0);
    EXPECT_TRUE(context().audio->paused());
    check(upright, "the turn-your-phone screen");
    // The point tested is the centre of a button in the menu underneath. The object hit must have
    // a path that begins with TurnYourPhone: rfind with position 0 can match at the start alone.
    engine::SceneObject* hit = ui().hitTest(centre("Canvas/MainMenu/BtnPlay"));
    EXPECT_TRUE(hit && hit->path().rfind("TurnYourPhone", 0) == 0) << "no press reaches the game";
    useWindow(kWindows[1]);
    EXPECT_FALSE(system().askingToTurn());
    EXPECT_EQ(world().find("TurnYourPhone"), nullptr);
    EXPECT_EQ(context().time.timeScale(), 1);
    EXPECT_FALSE(context().audio->paused());
}

}  // namespace
