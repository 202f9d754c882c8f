// Assembles a running game from its parts.
#include "runtime/host/game_host.h"

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/reflect.h"
#include "runtime/ads/simulated_ads.h"
#include "runtime/animation/animation_system.h"
#include "runtime/audio/null_audio_output.h"
#include "runtime/audio/sdl_audio_output.h"
#include "runtime/core/content_path.h"
#include "runtime/core/json_read.h"
#include "runtime/core/read_file.h"
#include "runtime/host/save_watch.h"
#include "runtime/host/settings_system.h"
#include "runtime/host/web_service_impl.h"
#include "runtime/input/input_queue.h"
#include "runtime/navigation/detour_navigation.h"
#include "runtime/physics/bullet_world.h"
#include "runtime/store/sqlite_store.h"
#include "runtime/ui/ui_system.h"
#include "runtime/web/deployment_settings.h"

namespace runtime {

namespace {

// The input state and the UI: layout, hit tests and the routing of the pointers.
struct UiService : GameHost::Service {
    InputQueue input;
    UiSystem ui;
    UiService(engine::Context& context, WorldCore& world) : ui(world, input) {
        world.addSystem(&ui, FramePhase::Input);
        context.input = &input;
        context.ui = &ui;
    }
};

// The settings that live on scene objects (the main cameras' field of view).
struct SettingsService : GameHost::Service {
    SettingsSystem system;
    explicit SettingsService(WorldCore& world) : system(world) { world.addSystem(&system, FramePhase::Settings); }
};

// The audio output: mixed to the sound card, or heard by no one.
struct AudioService : GameHost::Service {
    std::unique_ptr<AudioOutput> output;
    engine::Context& context;
    AudioService(engine::Context& c, WorldCore& world, bool soundDevice, const std::string& folder) : context(c) {
        if (soundDevice)
            output = std::make_unique<SdlAudioOutput>(c, folder);
        else
            output = std::make_unique<NullAudioOutput>(c, folder);
        world.addSystem(output.get(), FramePhase::Audio);
        context.audioDevice = output.get();
    }
    ~AudioService() override { context.audioDevice = nullptr; }
};

// A backend that takes part in the frame and is reached through one context pointer.
template <class Backend, class Interface>
struct FrameService : GameHost::Service {
    Backend backend;
    engine::Context& context;
    Interface* engine::Context::*slot;
    template <class... A>
    FrameService(engine::Context& c, WorldCore& world, FramePhase phase, Interface* engine::Context::*s, A&&... args)
        : backend(c, std::forward<A>(args)...), context(c), slot(s) {
        world.addSystem(&backend, phase);
        context.*slot = &backend;
    }
    ~FrameService() override { context.*slot = nullptr; }
};

// The downloads (libcurl on a worker, or the browser's fetch), handed back in the frame step.
struct WebDownloads : GameHost::Service {
    WebService web;
    engine::Context& context;
    WebDownloads(engine::Context& c, WorldCore& world, const std::string& contentDir) : context(c) {
        WebOptions options;
        options.contentDir = contentDir;
        web.setOptions(options);
        world.addSystem(&web, FramePhase::Downloads);
        context.web = &web;
    }
    ~WebDownloads() override { context.web = nullptr; }  // after the world is gone
};

// Retries a failed save and keeps the player's notice of it.
struct SaveWatchService : GameHost::Service {
    SaveWatch watch;
    SaveWatchService(engine::Context& c, WorldCore& world, std::function<SqliteStore&()> store) : watch(c, std::move(store)) {
        world.addSystem(&watch, FramePhase::Saves);
    }
};

// The simulated ad networks, with their identifiers and fills from the deployment settings.
struct AdsService : GameHost::Service {
    SimulatedAds ads;
    engine::Context& context;
    AdsService(engine::Context& c, WorldCore& world, const DeploymentSettings& settings)
        : ads(c, world, AdSettings::read(settings.area("networks"), c.log)), context(c) {
        world.addSystem(&ads, FramePhase::Ads);
        context.ads = &ads;
    }
    ~AdsService() override { context.ads = nullptr; }
};

// The deployment settings' network answer ("local", "carrier" or "none"), if any.
void applyReachability(const DeploymentSettings& settings, engine::Application& app, engine::Log& log) {
    const std::string r = settings.text("network", "reachability");
    if (r.empty() || r == "local") return;  // a desktop reports its local network
    if (r == "carrier")
        app.setReachability(engine::Reachability::ViaCarrierData);
    else if (r == "none")
        app.setReachability(engine::Reachability::NotReachable);
    else
        log.warning("deployment settings: network.reachability '" + r +
                    "' is not \"local\", \"carrier\" or \"none\"; using \"local\"");
}

}  // namespace

GameHost::GameHost(HostOptions options) : options_(std::move(options)) {
    context_ = std::make_unique<engine::Context>();
    context_->makeCurrent();
    context_->random.seed(options_.seed);
    if (options_.echoLog)
        context_->log.setEcho([](const engine::LogLine& line) {
            std::fputs(line.text.c_str(), stdout);
            std::fputc('\n', stdout);
        });
    openStore();
    deployment_ = std::make_unique<DeploymentSettings>(DeploymentSettings::read(options_.contentDir, context_->log));
    deployment_->publish(context_->app);
    applyReachability(*deployment_, context_->app, context_->log);
    world_ = std::make_unique<WorldCore>(*context_);
    installServices();
    std::vector<SceneEntry> scenes;
    if (!readBuildList(options_.contentDir, scenes, setupError_)) context_->log.error(setupError_);
    world_->setBuildScenes(std::move(scenes), options_.contentDir + "/scenes");
    // The start's own lines stay readable; a session without records keeps none after them.
    if (!options_.records) context_->log.setCapture(false);
}

// The world holds bare pointers to the services' systems, so it goes before them. The services'
// destructors still write to the context, which must therefore be alive during clear(). The store
// outlives both.
GameHost::~GameHost() {
    world_.reset();
    services_.clear();
    store_.reset();  // a normal close commits
}

// Shared by the constructor and both reopen calls. A default folder is written back into options_,
// so a later reopen uses the same one. The settings start again from their defaults before
// loading, so values from the earlier store do not linger where the load sets nothing.
void GameHost::openStore() {
    if (options_.dataDir.empty()) options_.dataDir = SqliteStore::defaultDataDir();
    store_ = std::make_unique<SqliteStore>(options_.dataDir + "/" + SqliteStore::kFileName, context_->log);
    context_->store = store_.get();
    // The player's settings as this store holds them (a reopened store is the next run's).
    context_->settings = engine::Settings{};
    engine::loadSettings(context_->settings, *store_, context_->log);
}

// Every backend a game runs on (physics, navigation, audio, UI, ...) is made here, one
// line each; each steps in its phase of the frame (runtime/core/world_core.h).
void GameHost::installServices() {
    auto ui = std::make_unique<UiService>(*context_, *world_);
    ui_ = &ui->ui;
    input_ = &ui->input;
    services_.push_back(std::move(ui));
    services_.push_back(std::make_unique<FrameService<BulletWorld, engine::Physics>>(*context_, *world_, FramePhase::Physics,
                                                                                     &engine::Context::physics));
    services_.push_back(std::make_unique<FrameService<DetourNavigation, engine::Navigation>>(
        *context_, *world_, FramePhase::Navigation, &engine::Context::navigation));
    services_.push_back(std::make_unique<FrameService<AnimationSystem, engine::Animation>>(
        *context_, *world_, FramePhase::Animation, &engine::Context::animation, options_.contentDir + "/animation"));
    auto audio = std::make_unique<AudioService>(*context_, *world_, options_.soundDevice, options_.contentDir + "/sounds");
    audio_ = audio->output.get();
    audio_->setRecordPlayed(options_.records);
    services_.push_back(std::move(audio));
    services_.push_back(std::make_unique<SettingsService>(*world_));
    auto web = std::make_unique<WebDownloads>(*context_, *world_, options_.contentDir);
    web_ = &web->web;
    services_.push_back(std::move(web));
    auto ads = std::make_unique<AdsService>(*context_, *world_, *deployment_);
    ads_ = &ads->ads;
    services_.push_back(std::move(ads));
    services_.push_back(std::make_unique<SaveWatchService>(*context_, *world_, [this]() -> SqliteStore& { return *store_; }));
}

std::string GameHost::unsavedAtQuit() {
    if (store_->save()) return "";
    return "this run's progress could not be saved in '" + options_.dataDir + "'";
}

Captions& GameHost::captions() { return audio_->captions(); }

bool GameHost::start(const std::string& scene) { return world_->loadSceneNow(scene); }

// Closes the store normally, then opens the same file again; world and services stay as they are.
// The context pointer is cleared first so that it does not dangle while the old store closes, and
// the old store is gone before the new one opens.
void GameHost::reopenStore() {
    context_->store = nullptr;
    store_.reset();
    openStore();
}

void GameHost::reopenStoreAfterCrash() {
    context_->store = nullptr;
    // Must come before reset(), since a normal close would commit the pending work.
    store_->abandon();  // what was not committed is lost
    store_.reset();
    openStore();
}

bool readBuildList(const std::string& contentDir, std::vector<SceneEntry>& out, std::string& error) {
    out.clear();
    std::string path = contentDir + "/scenes/build.json";
    std::string text;
    if (FileError why; !readFile(path, text, fileKinds::kBuildList, &why)) {
        error = path + ": cannot read the build's scene list (" + why.why + ")";
        return false;
    }
    nlohmann::json doc;
    if (std::string why; !parseJson(text, doc, why)) {
        error = path + ": " + why;
        return false;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        error = path + ": expected { \"scenes\": [names] }";
        return false;
    }
    for (const auto& [key, value] : doc.items())
        if (key != "scenes") {
            error = path + ": unknown field '" + key + "'";
            return false;
        }
    // Each entry names a file of the scenes folder: a plain name, listed once.
    std::vector<SceneEntry> scenes;
    for (size_t i = 0; i < doc["scenes"].size(); ++i) {
        const auto& n = doc["scenes"][i];
        const std::string entry = "entry " + std::to_string(i);
        if (!n.is_string() || n.get<std::string>().empty()) {
            error = path + ": " + entry + " is not a scene name";
            return false;
        }
        const std::string name = n.get<std::string>();
        std::string file, why;
        if (!contentPath(contentDir + "/scenes", name, ".json", file, why)) {
            error = path + ": " + entry + ": " + why;
            return false;
        }
        for (const SceneEntry& earlier : scenes)
            if (earlier.name == name) {
                error = path + ": " + entry + ": scene '" + name + "' is listed already as entry " +
                        std::to_string(earlier.buildIndex);
                return false;
            }
        scenes.push_back(SceneEntry{name, static_cast<int>(i)});
    }
    out = std::move(scenes);
    return true;
}

// Tries the environment variable, then the folders near the executable, then a fixed fallback.
// Only the folders near the executable are tested for scenes/build.json; the other answers are
// returned unchecked, so a wrong one shows up when the build list is read.
std::string findContentDir(const char* argv0) {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("VORMEL_CONTENT"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Used only when the /proc link cannot be read. If argv0 is null as well, `exe` stays empty
    // and both folder tests are skipped.
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    if (!exe.empty()) {
        // For /opt/game/bin/app this tries /opt/game/content first, then /opt/game/bin/content.
        fs::path beside = exe.parent_path().parent_path() / "content";
        if (fs::exists(beside / "scenes" / "build.json", ec)) return beside.string();
        fs::path installed = exe.parent_path() / "content";
        if (fs::exists(installed / "scenes" / "build.json", ec)) return installed.string();
    }
#ifdef VORMEL_SOURCE_CONTENT_DIR
    return VORMEL_SOURCE_CONTENT_DIR;
#else
    return "content";
#endif
}

// Works on the one shared registry, so it affects the whole process and not a single host.
void resetGameStatics() { engine::Registry::instance().resetStatics(); }

}  // namespace runtime
