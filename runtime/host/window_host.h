// The window run of a game: an SDL2 window with an OpenGL 3.3 core context (GLES 3.0
// where core GL is not to be had), the renderer, and the event loop around a GameHost.
// Resizable and high-DPI aware (the 3D view and the overlays draw at the drawable's
// pixels; the UI lays out in window units), F11 or Alt+Enter toggle fullscreen, F3 the
// developer view, F (or a gamepad's right-stick press) the flashlight; vsync on, and the settings' frame cap kept by
// waiting when vsync does not hold it. Every other event goes to the input adapters.
// Screenshots are read from the back buffer before the swap and written as PNG.
//
// Without a display, SDL's offscreen driver (DISPLAY unset) or Xvfb still give a GL
// context on Mesa's llvmpipe, so the same code renders for tests and recordings.
// Depends on SDL2, OpenGL, runtime/render and the host; headless runs never make one.
#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/texture.h"
#include "runtime/host/game_host.h"
#include "runtime/render/renderer.h"

namespace runtime {

class SdlInputBackend;

struct WindowOptions {
    int width = 1280;  // window units
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool input = true;       // hand events to the input adapters (off while the autopilot plays)
    bool pace = true;        // keep real time and the frame cap (off: as fast as it draws)
    float fixedDt = 0;       // seconds a frame when above 0; real time otherwise
    long frames = -1;        // frames to run, -1 until the game quits or the window closes
    std::string screenshot;  // a PNG of the last frame, written when the run ends
    std::string recordDir;   // a PNG every `recordEvery` seconds of game time into this folder
    float recordEvery = 5;
    bool capture = false;             // keep every drawn frame's pixels (lastFrame()), for tests
    bool announceFirstFrame = false;  // print "vormel: first frame shown" once its swap returns
    std::string title = "Vormel";
};

class WindowHost {
public:
    WindowHost(GameHost& game, WindowOptions options);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // False when no window or context could be made (error() says why, in one line).
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Frames until the game quits, the window closes or `frames` have run (step() after
    // step()), then finish(). Returns the process exit code (0, or 1 when a PNG failed).
    int run();
    // One frame: the game stepped by the real time since the last step (the fixed frame
    // time when one is set, 1/60 s the first time; the game's clock caps what it plays of
    // a long one, engine::Time::kMaximumDeltaTime), then presented. False,
    // doing nothing, once the run is over. The browser calls it from the page's animation
    // frame; it never blocks there.
    bool step();
    // The end of a run: writes the screenshot. The exit code, as run()'s.
    int finish();
    // The window lost the player's attention outside SDL's events (a page going to the
    // background): the same focus event and commit as a focus loss, at once.
    void loseFocus();
    // Events, drawing, recording, swap and pacing for a frame the caller has stepped
    // (the autopilot steps its own game). False once the window was closed.
    bool present(float frameSeconds);
    // The caller's frame begins now (step() says so itself): the time since the last
    // present() was spent waiting outside the game (the browser's wait for its next
    // animation frame), and the automatic render scale leaves it out of the frame's cost,
    // unless the GPU had not finished the last frame by now (in the browser, where the
    // frame's fence tells without waiting): then the wait was that frame's drawing and
    // counts. A caller that does not say so has its own work in between counted.
    void frameBegins();
    // The last presented frame: its whole length and the part of it the game kept the
    // machine busy (without the waits for the display, the frame cap and the caller), in ms.
    double frameMs() const { return frameMs_; }
    double busyMs() const { return busyMs_; }
    // The PNG of the frame drawn last (read before its swap).
    bool writeScreenshot(const std::string& path, std::string& error);
    // The pixels of the frame drawn last, when they were read (capture, screenshots).
    engine::Texture lastFrame() const;

    Renderer& renderer() { return *renderer_; }
    TextureCache& textures() { return renderer_->textures(); }
    GameHost& game() { return game_; }
    SDL_Window* window() const { return window_; }
    // The drawable's size in pixels.
    int drawableWidth() const { return drawW_; }
    int drawableHeight() const { return drawH_; }

private:
    bool open();
    void pollEvents();
    bool handleWindowKey(const SDL_Event& e);
    void forwardToInput(const SDL_Event& e);
    void updateSizes();
    void drawFrame();
    void pace();

    GameHost& game_;
    WindowOptions options_;
    std::string error_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    bool sdlStarted_ = false;
    GlFlavour flavour_ = GlFlavour::Desktop;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<OverlayPass> canvas_;     // the UI painter, drawn over the 3D view
    std::unique_ptr<SdlInputBackend> input_;  // keyboard, mouse, touch, gamepad, focus
    int drawW_ = 0, drawH_ = 0;
    bool closed_ = false;
    long framesDrawn_ = 0;
    double gameSeconds_ = 0, nextShot_ = 0;
    int shotsWritten_ = 0;
    std::vector<uint8_t> lastPixels_;  // RGBA of the frame read last, rows from the top
    int shotW_ = 0, shotH_ = 0;
    void* frameFence_ = nullptr;  // GLsync of the frame drawn last
    double waitedMs_ = 0;         // the last swap's wait for the display (with vsync)
    double idleMs_ = 0;           // from the last present to the caller's next frame
    double frameMs_ = 0, busyMs_ = 0;
    std::chrono::steady_clock::time_point frameStart_;
    std::chrono::steady_clock::time_point lastStep_;
};

}  // namespace runtime
