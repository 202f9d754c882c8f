// A frame of the menu scene with every panel of it shown at once (the worst case for the
// UI): the frame alone as headless runs it, the frame with the layout of every element as
// the window draws it, and a frame with a tap on a button.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/input.h"
#include "engine/ui.h"
#include "runtime/host/fresh_game.h"
#include "runtime/input/input_queue.h"
#include "runtime/ui/ui_system.h"

namespace {

class MenuWithEveryPanel {
public:
    MenuWithEveryPanel() {
        if (!game_.ok()) {
            error_ = game_.error();
            return;
        }
        runtime::GameHost& host = game_.host();
        host.log().setCapture(false);
        if (!host.world().loadSceneNow("MainMenu")) {
            error_ = host.world().lastLoadError();
            return;
        }
        host.frame(kFrame);
        // Every panel shown, every panel's components started; the loading panel stays
        // hidden (showing it leaves the menu).
        for (const char* panel :
             {"HelpScreen", "GameType", "Tips", "LevelSelection", "ItemSelection", "Store", "VideoStore", "ExitPanel",
              "RateUsPanel", "NoInternet", "LevelSelection/MessagePanel", "ItemSelection/NoMoney"})
            if (engine::SceneObject* o = host.world().find(std::string("Canvas/") + panel)) o->setActive(true);
        host.frame(kFrame);
        ui_ = dynamic_cast<runtime::UiSystem*>(host.context().ui);
        if (!ui_) error_ = "no UI service";
    }
    const std::string& error() const { return error_; }
    runtime::GameHost& host() { return game_.host(); }
    runtime::UiSystem& ui() { return *ui_; }

    static constexpr float kFrame = 1.0f / 60.0f;

private:
    runtime::FreshGame game_{"vormel-ui-bench"};
    std::string error_;
    runtime::UiSystem* ui_ = nullptr;
};

void MenuFrame(benchmark::State& state) {
    MenuWithEveryPanel menu;
    if (!menu.error().empty()) return state.SkipWithError(menu.error().c_str());
    for (auto _ : state) menu.host().frame(MenuWithEveryPanel::kFrame);
}
BENCHMARK(MenuFrame);

void MenuFrameWithLayout(benchmark::State& state) {
    MenuWithEveryPanel menu;
    if (!menu.error().empty()) return state.SkipWithError(menu.error().c_str());
    size_t elements = 0;
    for (auto _ : state) {
        menu.host().frame(MenuWithEveryPanel::kFrame);
        elements = menu.ui().layout().elements().size();
    }
    state.counters["elements"] = static_cast<double>(elements);
}
BENCHMARK(MenuFrameWithLayout);

void MenuFrameWithTap(benchmark::State& state) {
    MenuWithEveryPanel menu;
    if (!menu.error().empty()) return state.SkipWithError(menu.error().c_str());
    // The previous-item button at the first item: its handler runs, nothing is saved.
    engine::SceneObject* button = menu.host().world().find("Canvas/ItemSelection/BtnPrev");
    auto rect = button ? menu.ui().screenRect(*button) : std::nullopt;
    if (!rect) return state.SkipWithError("no previous-item button on screen");
    runtime::InputQueue& input = menu.host().input();
    for (auto _ : state) {
        input.postPointer({0, engine::PointerPhase::Down, rect->centre()});
        input.postPointer({0, engine::PointerPhase::Up, rect->centre()});
        menu.host().frame(MenuWithEveryPanel::kFrame);
    }
}
BENCHMARK(MenuFrameWithTap);

}  // namespace
