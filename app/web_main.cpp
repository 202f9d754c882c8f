// The game in a browser page (the browser build's entry point; docs/web.md).
//
// The page's address gives the flags as the desktop's command line does
// ("?autopilot=1&seed=3" is "--autopilot --seed 3"; the page turns them into arguments).
// The player's store lives in /data, a folder kept in the browser's IndexedDB: it is read
// back before the store opens, and copied out after every commit; a copy that fails
// (quota, private mode) is the full-disk case: one log line, play on, try again at the
// next commit. The content and the fonts come packed in the page's data (/content,
// /fonts). Frames run from the page's animation frame (emscripten_set_main_loop): each
// call is one WindowHost::step(), or a few of the autopilot's frames and one drawing.
// Going to the background (pagehide, visibilitychange) pauses and commits through the
// window's focus-loss path at once, since a hidden page gets no more frames.
#include <emscripten.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/options.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/touch_controls.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "runtime/host/game_host.h"
#include "runtime/host/scene_file.h"
#include "runtime/host/window_host.h"
#include "runtime/store/sqlite_store.h"
#include "runtime/ui/ui_backend.h"

namespace {

constexpr const char* kContentDir = "/content";
constexpr const char* kDataDir = "/data";
constexpr int kAutopilotFramesPerDraw = 8;  // the page's autopilot plays faster than it draws

struct Page {
    app::Options options;
    std::unique_ptr<runtime::GameHost> game;
    std::unique_ptr<runtime::WindowHost> window;
    std::unique_ptr<app::AutopilotRun> autopilot;
    runtime::WindowOptions windowOptions;
    int autopilotFrame = 0;
    bool failed = false;
    bool firstFrameTold = false;
    std::string probe;              // the last answer of vormel_probe()
    std::array<float, 4> insets{};  // the page's safe-area insets: left, right, bottom, top (CSS pixels)
};

Page* page = nullptr;

// The data folder to IndexedDB; the page's script logs a failure once per run of failures.
void syncStore() {
    EM_ASM({
        if (Module.vormelSync) Module.vormelSync();
    });
}

void stopWith(const std::string& why) {
    std::fprintf(stderr, "vormel: %s\n", why.c_str());
    page->failed = true;
    emscripten_cancel_main_loop();
}

// The running game: the page's own, or the autopilot's (once it has begun).
runtime::GameHost* runningGame() { return page->game ? page->game.get() : (page->autopilot ? page->autopilot->game() : nullptr); }

void frame() {
    if (runtime::GameHost* game = runningGame(); game && game->context().ui) {
        const auto& i = page->insets;
        runtime::UiBackend::of(*game->context().ui).setSafeInsets(i[0], i[1], i[2], i[3]);
    }
    if (page->autopilot) {
        // The wait for this animation frame is no part of the drawn frame's cost.
        if (page->window) page->window->frameBegins();
        for (int i = 0; i < kAutopilotFramesPerDraw; ++i) {
            if (!page->autopilot->step()) {
                std::fflush(stdout);
                emscripten_cancel_main_loop();
                return;
            }
        }
        return;
    }
    if (!page->window->step()) {
        emscripten_cancel_main_loop();
        return;
    }
    if (!page->firstFrameTold) {
        page->firstFrameTold = true;
        // From the navigation's start: the page's start-up time, as a player waits for it.
        EM_ASM({ console.log('vormel: first frame drawn at ' + performance.now().toFixed(0) + ' ms'); });
    }
}

void startAutopilot() {
    app::AutopilotOptions pilot;
    pilot.seed = page->options.seed;
    pilot.difficulty = page->options.difficulty;
    pilot.policy = page->options.policy == "reckless" ? app::Policy::Reckless : app::Policy::Escape;
    pilot.contentDir = kContentDir;
    pilot.dt = page->options.dt;
    pilot.maxGameSeconds = page->options.maxGameSeconds;
    pilot.soundDevice = true;
    page->windowOptions.input = false;  // the autopilot holds the controls
    pilot.onFrame = [](runtime::GameHost& game, float dt) {
        if (!page->window) {
            page->window = std::make_unique<runtime::WindowHost>(game, page->windowOptions);
            if (!page->window->ok()) {
                std::fprintf(stderr, "vormel: %s\n", page->window->error().c_str());
                return false;
            }
        }
        // Drawn once for every few frames played.
        if (++page->autopilotFrame % kAutopilotFramesPerDraw == 0) return page->window->present(dt * kAutopilotFramesPerDraw);
        return true;
    };
    pilot.onEnd = [](runtime::GameHost&) { page->window.reset(); };
    page->autopilot = std::make_unique<app::AutopilotRun>(pilot, stdout);
}

void startGame() {
    runtime::HostOptions host;
    host.contentDir = kContentDir;
    host.dataDir = kDataDir;
    host.seed = page->options.seed;
    host.soundDevice = true;
    page->game = std::make_unique<runtime::GameHost>(host);
    runtime::GameHost& game = *page->game;
    if (!game.store().problem().empty()) std::fprintf(stderr, "vormel: %s\n", game.store().problem().c_str());
    if (!game.setupError().empty()) return stopWith(game.setupError());
    game.store().onCommitted(syncStore);
    if (page->options.offline) game.context().app.setReachability(engine::Reachability::NotReachable);
    game.context().app.setHandOff(true);  // links open in a new tab of the browser
    page->window = std::make_unique<runtime::WindowHost>(game, page->windowOptions);
    if (!page->window->ok()) return stopWith(page->window->error());
    std::string first = page->options.scene;
    if (first.empty() && !game.world().buildScenes().empty()) first = game.world().buildScenes().front().name;
    std::string error;
    if (!runtime::loadSceneOrFile(game.world(), first, error)) return stopWith("the scene " + first + " does not load: " + error);
}

}  // namespace

// Called by the page's script once the data folder has been read back from IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE void vormel_start() {
    if (page->options.autopilot)
        startAutopilot();
    else
        startGame();
    if (!page->failed) emscripten_set_main_loop(frame, 0, 0);
}

// The page goes away or to the background (pagehide, visibilitychange to hidden): pause
// and commit now.
extern "C" EMSCRIPTEN_KEEPALIVE void vormel_background() {
    if (page && page->window && !page->autopilot) page->window->loseFocus();
}

// The page's safe area changed (a notch, rounded corners, the phone turned): its insets from
// each edge in CSS pixels, the window's units. The 3D view fills the whole page; the
// canvases that fit, the touch controls and the pause button keep inside the rest.
// They hold from the next frame on, for whichever game runs then.
extern "C" EMSCRIPTEN_KEEPALIVE void vormel_safe_insets(float left, float right, float bottom, float top) {
    if (page) page->insets = {left, right, bottom, top};
}

// For the page's tests: where an object of the running game stands and which way it faces
// ("tag:Player" for the active object with that tag, else a path of names from a root),
// with whether it is active and the game's time scale (and, for a touch-controls overlay,
// its zones: name, drawn, producing its key, centre and rectangle), or
// a value of the store ("store:coins"), or the drawn frame ("render": the 3D view's scale
// and size, the frame's length and busy time), as JSON; "{}" when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vormel_probe(const char* what) {
    page->probe = "{}";
    runtime::GameHost* game = runningGame();
    if (!game || !what) return page->probe.c_str();
    std::string name = what;
    char buf[256];
    if (name == "render") {  // the drawn frame: its 3D view's scale and size, its length and busy part
        if (!page->window) return page->probe.c_str();
        const runtime::FrameStats& stats = page->window->renderer().stats();
        std::snprintf(buf, sizeof buf,
                      "{\"scale\":%.3f,\"automatic\":%s,\"viewWidth\":%d,\"viewHeight\":%d,\"drawableWidth\":%d,"
                      "\"drawableHeight\":%d,\"frameMs\":%.2f,\"busyMs\":%.2f}",
                      stats.scale, stats.automatic ? "true" : "false", stats.width, stats.height, page->window->drawableWidth(),
                      page->window->drawableHeight(), page->window->frameMs(), page->window->busyMs());
        page->probe = buf;
        return page->probe.c_str();
    }
    if (name.rfind("store:", 0) == 0) {
        const engine::PersistentStore& store = game->store();
        std::string key = name.substr(6);
        if (store.hasKey(key)) {
            bool integer = store.getString(key, "\x01") == "\x01";  // an integer key reads as absent text
            if (integer)
                std::snprintf(buf, sizeof buf, "{\"int\":%d}", store.getInt(key));
            else
                std::snprintf(buf, sizeof buf, "{\"text\":\"%.200s\"}", store.getString(key).c_str());
            page->probe = buf;
        }
        return page->probe.c_str();
    }
    engine::SceneObject* o = name.rfind("tag:", 0) == 0 ? game->world().findWithTag(name.substr(4)) : game->world().find(name);
    if (!o) return page->probe.c_str();
    // A shown element of a canvas: its centre and rectangle (left, bottom, right, top) in the
    // canvas's units (CSS pixels, up from the bottom of the page) and whether a finger there
    // would reach it.
    std::string onScreen;
    if (engine::UI* ui = game->context().ui) {
        if (auto rect = ui->screenRect(*o)) {
            engine::Vec2 c = rect->centre();
            engine::SceneObject* hit = ui->hitTest(c);
            bool reached = hit && (hit == o || hit->isDescendantOf(*o) || o->isDescendantOf(*hit));
            std::snprintf(buf, sizeof buf, "\"cx\":%.1f,\"cy\":%.1f,\"rect\":[%.1f,%.1f,%.1f,%.1f],\"reached\":%s,", c.x, c.y,
                          rect->min.x, rect->min.y, rect->max.x, rect->max.y, reached ? "true" : "false");
            onScreen = buf;
        }
    }
    // A touch-controls overlay: its zones where the game draws them and takes their presses.
    if (auto* controls = o->getComponent<engine::TouchControls>()) {
        onScreen += "\"zones\":[";
        for (int i = 0; i < controls->zoneCount(); ++i) {
            const engine::TouchZone& z = controls->zone(i);
            engine::ScreenRect r = controls->zoneScreenRect(i);
            bool drawn = z.drawn && controls->visible() && r.size().x > 0;
            std::snprintf(buf, sizeof buf,
                          "%s{\"name\":\"%.40s\",\"drawn\":%s,\"producesKey\":%s,\"cx\":%.1f,\"cy\":%.1f,"
                          "\"rect\":[%.1f,%.1f,%.1f,%.1f]}",
                          i ? "," : "", z.name.c_str(), drawn ? "true" : "false", z.producesKey ? "true" : "false", r.centre().x,
                          r.centre().y, r.min.x, r.min.y, r.max.x, r.max.y);
            onScreen += buf;
        }
        onScreen += "],";
    }
    engine::Vec3 p = o->position(), e = o->eulerAngles();
    std::snprintf(buf, sizeof buf,
                  "\"x\":%.4f,\"y\":%.4f,\"z\":%.4f,\"pitch\":%.3f,\"yaw\":%.3f,\"roll\":%.3f,\"active\":%s,"
                  "\"timeScale\":%.3f,\"scene\":\"%.60s\"}",
                  p.x, p.y, p.z, e.x, e.y, e.z, o->activeInHierarchy() ? "true" : "false", game->context().time.timeScale(),
                  game->world().activeSceneName().c_str());
    page->probe = "{" + onScreen + buf;
    return page->probe.c_str();
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::parseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "vormel: %s\n", error.c_str());
        return 2;
    }
    page = new Page;  // lives as long as the page
    page->options = *options;
    page->windowOptions.title = "Vormel";
    // The canvas's size is the page's (its style fills the whole page). Asked for a window of
    // another size, SDL takes the canvas's size from the style, and follows it through every
    // resize and turn of the phone, at the device's pixel ratio.
    page->windowOptions.width = 64;
    page->windowOptions.height = 64;
    setenv("VORMEL_FONT", "/fonts/DejaVuSans.ttf", 1);
    setenv("VORMEL_FONT_BOLD", "/fonts/DejaVuSans-Bold.ttf", 1);
    // The data folder from IndexedDB first; the page's script calls vormel_start() then.
    EM_ASM({
        FS.mkdir('/data');
        FS.mount(IDBFS, {}, '/data');
        Module.vormelLoadStore();
    });
    return 0;
}
