// A running game with the canvas painter on an SDL offscreen window (GL 3.3 core on
// llvmpipe, no display needed), and helpers to take a frame's pixels and probe them in
// UI coordinates (screen pixels, origin bottom-left). Each shot is also written to
// build/tests/runtime/render/screens/<name>.png for a person to look at.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/context.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/texture.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "runtime/host/window_host.h"
#include "runtime/input/input_queue.h"
#include "runtime/render/canvas_painter.h"
#include "runtime/render/gl.h"
#include "runtime/render/texture_cache.h"
#include "runtime/ui/ui_backend.h"
#include "tests/support/host_fixture.h"

// One frame's pixels, rows from the top as the screen shows them.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    struct Pixel {
        int r, g, b;
        float luminance() const { return (0.2126f * r + 0.7152f * g + 0.0722f * b) / 255.0f; }
    };
    // The pixel at a UI point (origin bottom-left, y up).
    Pixel at(float x, float y) const {
        int px = std::clamp(static_cast<int>(x), 0, width - 1);
        int py = std::clamp(height - 1 - static_cast<int>(y), 0, height - 1);
        const uint8_t* p = &rgba[(static_cast<size_t>(py) * width + px) * 4];
        return Pixel{p[0], p[1], p[2]};
    }
    // How many pixels of a UI rectangle (the whole picture by default) pass a test.
    int count(const std::function<bool(const Pixel&)>& test, engine::ScreenRect r = {{0, 0}, {1e9f, 1e9f}}) const {
        int n = 0;
        int x0 = std::max(0, static_cast<int>(r.min.x)), x1 = std::min(width, static_cast<int>(r.max.x));
        int y0 = std::max(0, static_cast<int>(r.min.y)), y1 = std::min(height, static_cast<int>(r.max.y));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (test(at(static_cast<float>(x), static_cast<float>(y)))) ++n;
        return n;
    }
};

class CanvasFixture : public HostFixture {
protected:
    static constexpr int kWidth = 1280, kHeight = 720;

    static void SetUpTestSuite() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window_ = SDL_CreateWindow("canvas", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        gl_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(gl_, nullptr) << SDL_GetError();
    }
    // The window and its context stay until the process ends: Mesa's driver, unloaded by
    // SDL_Quit, would leave allocations behind that the leak checker cannot name.
    static void TearDownTestSuite() {}

    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_NE(gl_, nullptr);
        SDL_GL_MakeCurrent(window_, gl_);
        host().ui().setScreenSize(engine::Vec2(kWidth, kHeight));
        textures_ = std::make_unique<runtime::TextureCache>(host().options().contentDir + "/textures", context().log);
        painter_ = std::make_unique<runtime::CanvasPainter>(context(), *textures_, &host().captions());
    }
    void TearDown() override {
        if (host_window_) closeWindow();
        painter_.reset();
        textures_.reset();
        HostFixture::TearDown();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) host().frame(1.0f / 60.0f);
    }
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
    engine::SceneObject* find(const std::string& path) {
        engine::SceneObject* o = world().find(path);
        if (!o) ADD_FAILURE() << "no object " << path;
        return o;
    }
    bool shown(const std::string& path) {
        engine::SceneObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    engine::ScreenRect rect(const std::string& path) {
        engine::SceneObject* o = find(path);
        auto r = o ? context().ui->screenRect(*o) : std::nullopt;
        if (!r) ADD_FAILURE() << path << " is not shown on a canvas";
        return r.value_or(engine::ScreenRect{});
    }
    void pointer(engine::PointerPhase phase, engine::Vec2 at, int id = 0) {
        host().input().postPointer(engine::PointerEvent{id, phase, at});
    }

    // Draws the canvas over a plain dark background.
    void draw() {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.08f, 0.08f, 0.08f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        painter_->drawOverlay(kWidth, kHeight);
        glFinish();
    }
    // Draws, reads the picture back and saves it as `name`.
    Shot shot(const std::string& name) {
        draw();
        Shot s;
        s.width = kWidth;
        s.height = kHeight;
        std::vector<uint8_t> up(static_cast<size_t>(kWidth) * kHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, up.data());
        s.rgba.resize(up.size());
        size_t row = static_cast<size_t>(kWidth) * 4;
        for (int y = 0; y < kHeight; ++y)  // GL reads from the bottom row
            std::copy_n(&up[static_cast<size_t>(kHeight - 1 - y) * row], row, &s.rgba[static_cast<size_t>(y) * row]);
        save(s, name);
        return s;
    }

    static void save(const Shot& s, const std::string& name) {
        std::filesystem::create_directories(VORMEL_SCREENS_DIR);
        writePng(std::string(VORMEL_SCREENS_DIR) + "/" + name + ".png", s.width, s.height, s.rgba);
    }
    static void writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
        std::ofstream out(path, std::ios::binary);
        stbi_write_png_to_func([](void* ctx, void* data,
                                  int size) { static_cast<std::ofstream*>(ctx)->write(static_cast<const char*>(data), size); },
                               &out, width, height, 4, rgba.data(), width * 4);
    }
    // The painter drawing pictures from `folder` instead of the game's textures.
    void useTextures(const std::string& folder) {
        painter_.reset();
        textures_ = std::make_unique<runtime::TextureCache>(folder, context().log);
        painter_ = std::make_unique<runtime::CanvasPainter>(context(), *textures_, &host().captions());
    }

    // The game in the window host instead: the 3D view with the canvas over it, as the
    // player sees it (the fixture's own painter and context rest meanwhile).
    void openWindow() {
        painter_.reset();
        runtime::WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.capture = true;
        o.pace = false;
        o.input = false;
        o.vsync = false;
        host_window_ = std::make_unique<runtime::WindowHost>(host(), o);
        ASSERT_TRUE(host_window_->ok()) << host_window_->error();
    }
    Shot windowShot(const std::string& name) {
        host_window_->present(1.0f / 60.0f);
        engine::Texture t = host_window_->lastFrame();
        Shot s;
        s.width = t.width;
        s.height = t.height;
        s.rgba = t.pixels;
        save(s, name);
        return s;
    }
    void closeWindow() {
        host_window_.reset();
        SDL_GL_MakeCurrent(window_, gl_);
    }
    std::unique_ptr<runtime::WindowHost> host_window_;

    static inline SDL_Window* window_ = nullptr;
    static inline SDL_GLContext gl_ = nullptr;
    std::unique_ptr<runtime::TextureCache> textures_;
    std::unique_ptr<runtime::CanvasPainter> painter_;
};
