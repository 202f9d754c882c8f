// The window: SDL2 + OpenGL context, the renderer, events, screenshots and pacing.
#include "runtime/host/window_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/context.h"
#include "engine/texture.h"
#include "runtime/host/sdl_input_backend.h"
#include "runtime/images/image_codec.h"
#include "runtime/render/canvas_painter.h"
#include "runtime/render/gl.h"
#include "runtime/ui/ui_backend.h"

namespace runtime {

WindowHost::WindowHost(GameHost& game, WindowOptions options) : game_(game), options_(std::move(options)) {
    if (!open()) return;
    renderer_ = std::make_unique<Renderer>(game_.world(), game_.options().contentDir, flavour_);
    if (!renderer_->ok()) {
        error_ = renderer_->error();
        return;
    }
    canvas_ = std::make_unique<CanvasPainter>(game_.context(), renderer_->textures(), &game_.captions(),
                                              flavour_ == GlFlavour::Es ? "#version 300 es" : "#version 330 core");
    renderer_->addOverlay(canvas_.get());
    engine::Context& ctx = game_.context();
    if (options_.input && ctx.input && ctx.ui)
        input_ = std::make_unique<SdlInputBackend>(game_.world(), game_.input(), game_.ui());
    updateSizes();
    frameStart_ = std::chrono::steady_clock::now();
}

WindowHost::~WindowHost() {
    // Goes against the order of construction: the canvas was built on the renderer's texture
    // cache, and both the fence and the renderer must go before the context they belong to. The
    // tests on the raw handles cover a setup that stopped partway.
    input_.reset();
    canvas_.reset();
    if (frameFence_) glDeleteSync(static_cast<GLsync>(frameFence_));
    renderer_.reset();  // its GL objects go while the context is current
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

bool WindowHost::open() {
#ifndef __EMSCRIPTEN__
    // No display at all: draw offscreen (Mesa's llvmpipe) rather than probe for one.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        std::printf("vormel: no display; drawing offscreen\n");
        std::fflush(stdout);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        error_ = std::string("no display could be opened (") + SDL_GetError() + ")";
        return false;
    }
    sdlStarted_ = true;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Desktop GL 3.3 core first, then GLES 3.0 (phones, some drivers); in the browser GLES
    // 3.0 alone, which is WebGL 2 there.
    struct Attempt {
        int profile, major, minor;
        GlFlavour flavour;
    };
#ifdef __EMSCRIPTEN__
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, GlFlavour::Es}};
#else
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, GlFlavour::Desktop},
                                {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, GlFlavour::Es}};
#endif
    std::string why;
    for (const Attempt& a : attempts) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                                   options_.height, flags);
        if (!window_) {
            why = SDL_GetError();
            continue;
        }
        gl_ = SDL_GL_CreateContext(window_);
        if (gl_) {
            flavour_ = a.flavour;
            break;
        }
        why = SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!gl_) {
        error_ = "no OpenGL 3.3 or GLES 3.0 window could be made (" + why + ")";
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    if (options_.vsync)
        SDL_GL_SetSwapInterval(1);
    else
        SDL_GL_SetSwapInterval(0);
    return true;
}

// Keeps two sizes apart: on a high-DPI screen a 1280 x 720 window may have a 2560 x 1440 drawable.
// The renderer draws at the second, while the UI is told the first.
void WindowHost::updateSizes() {
    SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (engine::UI* ui = game_.context().ui) UiBackend::of(*ui).setScreenSize({static_cast<float>(w), static_cast<float>(h)});
}

// The window's own keys; true when the event was one of them.
bool WindowHost::handleWindowKey(const SDL_Event& e) {
    // The gamepad's flashlight: a press of the right stick.
    if ((e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONUP) &&
        e.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSTICK) {
        if (e.type == SDL_CONTROLLERBUTTONDOWN) renderer_->setFlashlight(!renderer_->flashlight());
        return true;
    }
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
    SDL_Keycode key = e.key.keysym.sym;
    bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    bool fullscreenKey = key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER));
    if (!fullscreenKey && key != SDLK_F3 && key != SDLK_f) return false;
    if (e.type == SDL_KEYUP || e.key.repeat) return true;
    if (fullscreenKey) {
        bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        updateSizes();
    } else if (key == SDLK_F3) {
        renderer_->setDeveloperView(!renderer_->developerView());
    } else {
        renderer_->setFlashlight(!renderer_->flashlight());
    }
    return true;
}

void WindowHost::loseFocus() {
    if (!input_) {  // the same event and commit as the input backend's focus loss
        game_.world().applicationFocus(false);
        if (engine::PersistentStore* store = game_.context().store) store->save();
        return;
    }
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input_->handle(e);
}

// Everything that is not the window's own goes to the input.
void WindowHost::forwardToInput(const SDL_Event& e) {
    if (input_) input_->handle(e);
}

void WindowHost::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            closed_ = true;
            continue;
        }
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
            updateSizes();
        if (handleWindowKey(e)) continue;
        if (options_.input) forwardToInput(e);
    }
}

void WindowHost::drawFrame() {
    // Read again before each draw, so that the drawing and the read-back in present() use the same
    // size.
    SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
    renderer_->draw(drawW_, drawH_);
}

engine::Texture WindowHost::lastFrame() const {
    engine::Texture picture;
    if (lastPixels_.empty()) return picture;
    // The size saved with the pixels, since the drawable may have been resized after they were
    // read.
    picture.width = shotW_;
    picture.height = shotH_;
    picture.pixels = lastPixels_;
    return picture;
}

bool WindowHost::writeScreenshot(const std::string& path, std::string& error) {
    if (lastPixels_.empty()) {
        error = path + ": no frame was drawn";
        return false;
    }
    return writePngFile(path, lastFrame(), error);
}

namespace {
void readBackBuffer(int w, int h, std::vector<uint8_t>& out) {
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    out.resize(raw.size());
    size_t row = static_cast<size_t>(w) * 4;
    // glReadPixels returns the bottom row first, so the rows are copied in reverse: with h = 720,
    // row 0 of the picture comes from row 719.
    for (int y = 0; y < h; ++y) std::memcpy(&out[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(h - 1 - y) * row], row);
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;  // the picture is opaque
}
}  // namespace

bool WindowHost::present(float frameSeconds) {
    if (!ok()) return false;
    pollEvents();
    const auto drawStart = std::chrono::steady_clock::now();
    drawFrame();
    game_.world().addPhaseTime(FramePhase::Drawing,
                               std::chrono::duration<double>(std::chrono::steady_clock::now() - drawStart).count());
    ++framesDrawn_;
    gameSeconds_ += frameSeconds;
    bool last = options_.frames >= 0 && framesDrawn_ >= options_.frames;
    bool shot = !options_.recordDir.empty() && gameSeconds_ + 1e-6 >= nextShot_;
    if (options_.capture || shot || (!options_.screenshot.empty() && (last || options_.frames < 0))) {
        readBackBuffer(drawW_, drawH_, lastPixels_);
        shotW_ = drawW_;
        shotH_ = drawH_;
    }
    if (shot) {
        char name[64];
        std::snprintf(name, sizeof name, "/shot-%04d.png", ++shotsWritten_);
        std::string error;
        if (!writeScreenshot(options_.recordDir + name, error)) std::fprintf(stderr, "vormel: %s\n", error.c_str());
        nextShot_ += std::max(0.01f, options_.recordEvery);
    }
    auto swapStart = std::chrono::steady_clock::now();
    SDL_GL_SwapWindow(window_);
    if (framesDrawn_ == 1 && options_.announceFirstFrame) {
        std::printf("vormel: first frame shown\n");
        std::fflush(stdout);
    }
    // With vsync the swap waits for the display: time the automatic render scale leaves out.
    if (options_.vsync)
        waitedMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - swapStart).count();
#ifndef __EMSCRIPTEN__
    // At most one frame in flight: a swap that does not wait (SDL's offscreen driver, some
    // drivers with vsync off) would let a software renderer queue frames without end. (In
    // the browser the page's animation frame paces the drawing, and nothing may block.)
    if (frameFence_) {
        glClientWaitSync(static_cast<GLsync>(frameFence_), GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(static_cast<GLsync>(frameFence_));
    }
    frameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
#else
    // Never waited on here: the next frame asks it whether the GPU had finished this one.
    if (frameFence_) glDeleteSync(static_cast<GLsync>(frameFence_));
    frameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();  // on its way to the GPU now, not at the end of the page's task
#endif
    pace();
    return !closed_;
}

void WindowHost::pace() {
    auto now = std::chrono::steady_clock::now();
    double ms = std::chrono::duration<double, std::milli>(now - frameStart_).count();
    double sleptMs = 0;
#ifndef __EMSCRIPTEN__  // the browser calls each frame when it wants one: no waiting there
    if (options_.pace) {
        int cap = game_.context().settings.frameCap;
        if (cap > 0) {
            auto target = frameStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                            std::chrono::duration<double>(1.0 / cap));
            if (target > now) std::this_thread::sleep_until(target);
            now = std::chrono::steady_clock::now();
            double paced = std::chrono::duration<double, std::milli>(now - frameStart_).count();
            sleptMs = paced - ms;
            ms = paced;
        }
    }
#endif
    frameMs_ = ms;
    busyMs_ = std::max(0.0, ms - waitedMs_ - sleptMs - idleMs_);
    renderer_->setFrameTime(frameMs_, busyMs_);
    idleMs_ = 0;
    frameStart_ = now;
}

void WindowHost::frameBegins() {
    idleMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart_).count();
#ifdef __EMSCRIPTEN__
    // The GPU still drawing the last frame: the browser held this one back for it, and the
    // wait was the last frame's drawing, not idle.
    if (frameFence_) {
        GLint status = GL_SIGNALED;
        glGetSynciv(static_cast<GLsync>(frameFence_), GL_SYNC_STATUS, 1, nullptr, &status);
        if (status != GL_SIGNALED) idleMs_ = 0;
    }
#endif
}

bool WindowHost::step() {
    if (!ok() || closed_ || game_.context().app.quitRequested() || (options_.frames >= 0 && framesDrawn_ >= options_.frames))
        return false;
    frameBegins();
    float dt = options_.fixedDt;
    auto now = std::chrono::steady_clock::now();
    // The real time between frames: engine::Time caps what the game plays of it.
    if (dt <= 0) dt = framesDrawn_ == 0 ? 1.0f / 60 : std::chrono::duration<float>(now - lastStep_).count();
    lastStep_ = now;
    game_.frame(dt);
    present(dt);
    return true;
}

int WindowHost::run() {
    if (!ok()) return 1;
    while (step()) {
    }
    return finish();
}

int WindowHost::finish() {
    if (!ok()) return 1;
    if (!options_.screenshot.empty()) {
        std::string error;
        if (!writeScreenshot(options_.screenshot, error)) {
            std::fprintf(stderr, "vormel: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace runtime
