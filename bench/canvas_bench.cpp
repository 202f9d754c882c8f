// The canvas painter alone at 1280 x 720 on llvmpipe (an SDL offscreen window, GL 3.3
// core): the main menu, and the house's play screen after the intro (HUD, touch overlay,
// crosshair). Each iteration lays the canvas out, builds Dear ImGui's draw lists and draws
// them, then glFinish (offscreen swaps do not wait).
//   build/vormel_bench --benchmark_filter=Canvas
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/ui.h"
#include "runtime/host/fresh_game.h"
#include "runtime/render/canvas_painter.h"
#include "runtime/render/gl.h"
#include "runtime/render/texture_cache.h"
#include "runtime/ui/ui_backend.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// One offscreen window and GL context for the run.
struct CanvasWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    CanvasWindow() {
        if (!std::getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("canvas", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) gl = SDL_GL_CreateContext(window);
    }
    static CanvasWindow& get() {
        static CanvasWindow w;
        return w;
    }
};

void paint(benchmark::State& state, const std::string& scene, bool afterIntro) {
    CanvasWindow& w = CanvasWindow::get();
    if (!w.gl) {
        state.SkipWithError("no GL 3.3 window");
        return;
    }
    SDL_GL_MakeCurrent(w.window, w.gl);
    runtime::FreshGame game("vormel-canvas-bench");
    if (!game.ok() || !game.host().start(scene)) {
        state.SkipWithError("the scene did not load");
        return;
    }
    engine::Context& context = game.host().context();
    game.host().ui().setScreenSize(engine::Vec2(kWidth, kHeight));
    runtime::TextureCache textures(game.host().options().contentDir + "/textures", context.log);
    runtime::CanvasPainter painter(context, textures, &game.host().captions());
    for (int i = 0; i < 3; ++i) game.host().frame(1.0f / 60);
    if (afterIntro) {
        engine::SceneObject* player = game.host().world().find("FPSPlayer/Player");
        for (int i = 0; i < 20 * 60 && player && !player->activeInHierarchy(); ++i) game.host().frame(1.0f / 60);
    }
    painter.drawOverlay(kWidth, kHeight);  // the atlas and the pictures, once
    for (auto _ : state) {
        painter.drawOverlay(kWidth, kHeight);
        glFinish();
    }
    state.counters["vertices"] = painter.stats().vertices;
    state.counters["labels"] = painter.stats().labels;
    state.counters["images"] = painter.stats().images;
}

void BM_CanvasMainMenu(benchmark::State& state) { paint(state, "MainMenu", false); }
void BM_CanvasHouseHud(benchmark::State& state) { paint(state, "GamePlay", true); }

}  // namespace

BENCHMARK(BM_CanvasMainMenu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasHouseHud)->Unit(benchmark::kMillisecond);
