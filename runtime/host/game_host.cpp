// Assembles a running game from its parts.
#include "runtime/host/game_host.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/input.h"
#include "engine/reflect.h"
#include "runtime/core/json_value.h"
#include "runtime/store/sqlite_store.h"
#include "runtime/ui/ui_system.h"
#include "runtime/animation/animation_system.h"
#include "runtime/audio/null_audio_output.h"
#include "runtime/navigation/detour_navigation.h"
#include "runtime/physics/bullet_world.h"

namespace runtime {

namespace {

// The input state and the UI: layout, hit tests and the routing of the pointers.
struct UiService : GameHost::Service {
    engine::Input input;
    UiSystem ui;
    UiService(engine::Context& context, engine::World& world) : ui(world, input) {
        world.addSystem(&ui);
        context.input = &input;
        context.ui = &ui;
    }
};

// A backend that takes part in the frame and is reached through one context pointer.
template <class Backend, class Interface>
struct FrameService : GameHost::Service {
    Backend backend;
    engine::Context& context;
    Interface* engine::Context::*slot;
    template <class... A>
    FrameService(engine::Context& c, engine::World& world, Interface* engine::Context::*s, A&&... args)
        : backend(c, std::forward<A>(args)...), context(c), slot(s) {
        world.addSystem(&backend);
        context.*slot = &backend;
    }
    ~FrameService() override { context.*slot = nullptr; }
};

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
    world_ = std::make_unique<engine::World>(*context_);
    installServices();
    std::vector<engine::SceneEntry> scenes;
    if (!readBuildList(options_.contentDir, scenes, setupError_)) context_->log.error(setupError_);
    world_->setBuildScenes(std::move(scenes), options_.contentDir + "/scenes");
}

GameHost::~GameHost() {
    world_.reset();
    services_.clear();
    store_.reset();  // a normal close commits
}

void GameHost::openStore() {
    if (options_.dataDir.empty()) options_.dataDir = SqliteStore::defaultDataDir();
    store_ = std::make_unique<SqliteStore>(options_.dataDir + "/" + SqliteStore::kFileName, context_->log);
    context_->store = store_.get();
}

// Every backend a game runs on (physics, navigation, audio, UI, ...) is made here, one
// line each, in the order they must step.
void GameHost::installServices() {
    services_.push_back(std::make_unique<UiService>(*context_, *world_));
    services_.push_back(std::make_unique<FrameService<BulletWorld, engine::Physics>>(*context_, *world_, &engine::Context::physics));
    services_.push_back(std::make_unique<FrameService<DetourNavigation, engine::Navigation>>(*context_, *world_, &engine::Context::navigation));
    services_.push_back(std::make_unique<FrameService<AnimationSystem, engine::Animation>>(*context_, *world_, &engine::Context::animation, options_.contentDir + "/animation"));
    services_.push_back(std::make_unique<FrameService<NullAudioOutput, engine::AudioDevice>>(*context_, *world_, &engine::Context::audioDevice, options_.contentDir + "/sounds"));
}

bool GameHost::start(const std::string& scene) { return world_->loadSceneNow(scene); }

void GameHost::reopenStore() {
    context_->store = nullptr;
    store_.reset();
    openStore();
}

void GameHost::reopenStoreAfterCrash() {
    context_->store = nullptr;
    store_->abandon();  // what was not committed is lost
    store_.reset();
    openStore();
}

bool readBuildList(const std::string& contentDir, std::vector<engine::SceneEntry>& out, std::string& error) {
    std::string path = contentDir + "/scenes/build.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the build's scene list";
        return false;
    }
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = path + ": syntax error at " + positionInText(text, e.byte > 0 ? e.byte - 1 : 0);
        return false;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        error = path + ": expected { \"scenes\": [names] }";
        return false;
    }
    out.clear();
    for (size_t i = 0; i < doc["scenes"].size(); ++i) {
        const auto& n = doc["scenes"][i];
        if (!n.is_string() || n.get<std::string>().empty()) {
            error = path + ": entry " + std::to_string(i) + " is not a scene name";
            out.clear();
            return false;
        }
        out.push_back(engine::SceneEntry{n.get<std::string>(), static_cast<int>(i)});
    }
    return true;
}

std::string findContentDir(const char* argv0) {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("VORMEL_CONTENT"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    if (!exe.empty()) {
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

void resetGameStatics() { engine::Registry::instance().resetStatics(); }

}  // namespace runtime
