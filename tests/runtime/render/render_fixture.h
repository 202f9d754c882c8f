// A running game drawn by the window host on SDL's offscreen driver (GL 3.3 core on
// llvmpipe, no display needed), with probes of the frame's pixels. Each shot is also
// written to build/tests/runtime/render/screens/<name>.png for a person to look at.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/context.h"
#include "engine/texture.h"
#include "runtime/host/scene_file.h"
#include "runtime/host/window_host.h"
#include "runtime/images/image_codec.h"
#include "tests/support/host_fixture.h"

struct Rgb {
    int r, g, b;
    float luminance() const { return (0.2126f * r + 0.7152f * g + 0.0722f * b) / 255.0f; }
};

// A region of a frame in fractions of its size, (0, 0) top-left.
struct Region {
    float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
};

// How many pixels of a region pass a test, and their mean luminance.
inline int countPixels(const engine::Texture& t, const std::function<bool(const Rgb&)>& test, Region r = {}) {
    int n = 0;
    for (int y = static_cast<int>(r.y0 * t.height); y < static_cast<int>(r.y1 * t.height); ++y)
        for (int x = static_cast<int>(r.x0 * t.width); x < static_cast<int>(r.x1 * t.width); ++x) {
            const uint8_t* p = t.at(x, y);
            if (test(Rgb{p[0], p[1], p[2]})) ++n;
        }
    return n;
}

inline float meanLuminance(const engine::Texture& t, Region r = {}) {
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(r.y0 * t.height); y < static_cast<int>(r.y1 * t.height); ++y)
        for (int x = static_cast<int>(r.x0 * t.width); x < static_cast<int>(r.x1 * t.width); ++x) {
            const uint8_t* p = t.at(x, y);
            sum += Rgb{p[0], p[1], p[2]}.luminance();
            ++n;
        }
    return n ? static_cast<float>(sum / n) : 0;
}

class RenderFixture : public HostFixture {
protected:
    static constexpr int kWidth = 640, kHeight = 360;
    static constexpr float kDt = 1.0f / 30;

    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        HostFixture::SetUp();
    }
    void TearDown() override {
        window_.reset();
        HostFixture::TearDown();
    }

    // Opens the window on the host; `scene` is a build scene or a file of tests/runtime/render/fixtures.
    void open(const std::string& scene, runtime::WindowOptions options = {}) {
        options.width = kWidth;
        options.height = kHeight;
        options.capture = true;
        options.pace = false;
        options.input = false;
        options.vsync = false;
        window_ = std::make_unique<runtime::WindowHost>(host(), options);
        ASSERT_TRUE(window_->ok()) << window_->error();
        bool file = scene.size() > 5 && scene.compare(scene.size() - 5, 5, ".json") == 0;
        std::string name = file ? std::string(VORMEL_RENDER_FIXTURES) + "/" + scene : scene;
        std::string error;
        ASSERT_TRUE(runtime::loadSceneOrFile(world(), name, error)) << error;
    }
    // Game frames without drawing, then one drawn frame.
    engine::Texture shot(const std::string& name, float seconds = 0) {
        for (float t = 0; t < seconds; t += kDt) host().frame(kDt);
        host().frame(kDt);
        window_->present(kDt);
        engine::Texture t = window_->lastFrame();
        std::filesystem::create_directories(VORMEL_SCREENS_DIR);
        std::string error;
        EXPECT_TRUE(runtime::writePngFile(std::string(VORMEL_SCREENS_DIR) + "/" + name + ".png", t, error)) << error;
        return t;
    }
    runtime::Renderer& renderer() { return window_->renderer(); }

    std::unique_ptr<runtime::WindowHost> window_;
};
