// The house view drawn at 1280 x 720 and render scale 1, as the window draws it after the
// intro (3D view, UI canvas), against the software renderer's floor at the same size: one
// full-screen textured quad. Each iteration ends with glFinish (offscreen swaps do not wait).
// Counters: draw calls and triangles of the house frame. BM_RenderHouseView/NAME draws the
// house from fixed views (the eye set on the main camera); with VORMEL_RENDER_SHOTS=DIR
// each view's last frame is also written to DIR/NAME.png, to compare pictures between builds.
//
// llvmpipe reads LP_NUM_THREADS when its screen is made, so thread counts are separate runs:
//   LP_NUM_THREADS=2 build/vormel_bench --benchmark_filter=Render
//   build/vormel_bench --benchmark_filter=Render          (all cores)
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <sys/resource.h>

#include <cstdlib>
#include <memory>

#include "engine/camera.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/texture.h"
#include "runtime/host/fresh_game.h"
#include "runtime/host/window_host.h"
#include "runtime/images/image_codec.h"
#include "runtime/render/gl.h"
#include "runtime/render/gl_texture.h"
#include "runtime/render/shader.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// Seconds of processor time of the whole process (every llvmpipe thread included).
double processSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// One window for every render benchmark of the run: the house after its intro.
struct HouseView {
    runtime::FreshGame game{"vormel-render-bench"};
    std::unique_ptr<runtime::WindowHost> window;
    bool ok = false;

    HouseView() {
        if (!std::getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (!game.ok() || !game.host().start("GamePlay")) return;
        runtime::WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.vsync = false;
        o.pace = false;
        o.input = false;
        window = std::make_unique<runtime::WindowHost>(game.host(), o);
        if (!window->ok()) return;
        game.host().context().settings.renderScale = 1;
        engine::SceneObject* player = game.host().world().find("FPSPlayer/Player");
        for (int i = 0; i < 20 * 60 && player && !player->activeInHierarchy(); ++i) game.host().frame(1.0f / 60);
        window->present(1.0f / 60);
        ok = player && player->activeInHierarchy();
    }
    static HouseView& get() {
        static HouseView view;
        return view;
    }
};

void BM_RenderHouseFrame(benchmark::State& state) {
    HouseView& v = HouseView::get();
    if (!v.ok) {
        state.SkipWithError("the house or the window could not be set up");
        return;
    }
    runtime::Renderer& r = v.window->renderer();
    double cpu0 = processSeconds();
    for (auto _ : state) {
        r.draw(v.window->drawableWidth(), v.window->drawableHeight());
        glFinish();
    }
    state.counters["process_cpu_ms"] = (processSeconds() - cpu0) * 1000 / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = r.stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(r.stats().triangles);
}
BENCHMARK(BM_RenderHouseFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Fixed views of the house: eye (metres), pitch and yaw (degrees).
struct FixedView {
    const char* name;
    engine::Vec3 eye;
    float pitch, yaw;
    int width, height;
    bool walking = false;  // the eye steps 3 cm sideways each frame, as a walking player's does
    float scale = 1;       // the render scale
    bool torch = true;     // the flashlight on
};
const FixedView kViews[] = {
    {"start", {8, 1.6f, -7.5f}, 0, -90, kWidth, kHeight},         // where the player starts, towards the hall
    {"hall", {0, 1.6f, -9.2f}, 5, 0, kWidth, kHeight},            // down the hall from its south end
    {"library", {4.2f, 1.6f, 5.6f}, 12, 63, kWidth, kHeight},     // a lit room with furniture
    {"kitchen", {-4.0f, 1.6f, -7.0f}, 8, -100, kWidth, kHeight},  // another lit room
    {"porch", {0, 1.6f, 14.5f}, 0, 180, kWidth, kHeight},         // the main door from outside
    {"hall_phone", {0, 1.6f, -9.2f}, 5, 0, 844, 390},             // the hall on a phone in landscape
    {"hall_walking", {0, 1.6f, -9.2f}, 5, 0, kWidth, kHeight, true},
    {"hall_half_scale", {0, 1.6f, -9.2f}, 5, 0, kWidth, kHeight, false, 0.5f},
    {"hall_torch_off", {0, 1.6f, -9.2f}, 5, 0, kWidth, kHeight, false, 1, false},
};

void writeShot(const std::string& name, int w, int h) {
    const char* dir = std::getenv("VORMEL_RENDER_SHOTS");
    if (!dir) return;
    engine::Texture t;
    t.width = w;
    t.height = h;
    t.pixels.resize(static_cast<size_t>(w) * h * 4);
    std::vector<uint8_t> rows(t.pixels.size());
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    for (int y = 0; y < h; ++y)
        std::copy_n(&rows[static_cast<size_t>(h - 1 - y) * w * 4], static_cast<size_t>(w) * 4,
                    &t.pixels[static_cast<size_t>(y) * w * 4]);
    std::string error;
    runtime::writePngFile(std::string(dir) + "/" + name + ".png", t, error);
}

void BM_RenderHouseView(benchmark::State& state, const FixedView& view) {
    HouseView& v = HouseView::get();
    engine::Camera* cam = v.ok ? engine::Camera::main(v.game.host().world()) : nullptr;
    if (!cam) {
        state.SkipWithError("the house or the window could not be set up");
        return;
    }
    engine::SceneObject& eye = cam->sceneObject();
    engine::Vec3 oldEye = eye.position();
    engine::Quat oldLook = eye.rotation();
    eye.setPosition(view.eye);
    eye.setEulerAngles(engine::Vec3(view.pitch, view.yaw, 0));
    runtime::Renderer& r = v.window->renderer();
    engine::Settings& settings = v.game.host().context().settings;
    settings.renderScale = view.scale;
    r.setFlashlight(view.torch);
    double cpu0 = processSeconds();
    int frame = 0;
    for (auto _ : state) {
        if (view.walking) eye.setPosition(view.eye + engine::Vec3(++frame % 2 ? 0.03f : 0.0f, 0, 0));
        r.draw(view.width, view.height);
        glFinish();
    }
    state.counters["process_cpu_ms"] = (processSeconds() - cpu0) * 1000 / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = r.stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(r.stats().triangles);
    writeShot(view.name, view.width, view.height);
    settings.renderScale = 1;
    r.setFlashlight(true);
    eye.setPosition(oldEye);
    eye.setRotation(oldLook);
}

[[maybe_unused]] const bool kViewsRegistered = [] {
    for (const FixedView& view : kViews)
        benchmark::RegisterBenchmark((std::string("BM_RenderHouseView/") + view.name).c_str(), BM_RenderHouseView, view)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(1.0);
    return true;
}();

constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec2 aPos;
out vec2 vUv;
void main() { vUv = aPos * 0.5 + 0.5; gl_Position = vec4(aPos, 0.0, 1.0); }
)";
constexpr const char* kQuadFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uTex;
void main() { fragColor = texture(uTex, vUv); }
)";

// The floor: what any frame of this size costs on this renderer, a bare textured quad.
void BM_RenderFloorTexturedQuad(benchmark::State& state) {
    HouseView& v = HouseView::get();
    if (!v.ok) {
        state.SkipWithError("the window could not be set up");
        return;
    }
    runtime::ShaderProgram program;
    std::string error;
    if (!program.build(runtime::GlFlavour::Desktop, kQuadVertex, kQuadFragment, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    unsigned tex = runtime::uploadTexture(runtime::checkerPicture());
    float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, v.window->drawableWidth(), v.window->drawableHeight());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    program.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    double cpu0 = processSeconds();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glFinish();
    }
    state.counters["process_cpu_ms"] = (processSeconds() - cpu0) * 1000 / static_cast<double>(state.iterations());
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    runtime::deleteTexture(tex);
}
BENCHMARK(BM_RenderFloorTexturedQuad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
