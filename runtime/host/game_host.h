// The game host: puts a running game together (engine context, world, store, the
// build's scene list) for the game binary, the scenario runner and the tests.
// Depends on the engine's context, the world core, every headless backend and the web service.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/context.h"
#include "runtime/core/world_core.h"
#include "runtime/web/web_service.h"

namespace runtime {

class SqliteStore;
class AudioOutput;
class Captions;
class DeploymentSettings;
class SimulatedAds;
class UiBackend;
class InputQueue;

struct HostOptions {
    std::string contentDir;  // holds scenes/ (with build.json)
    std::string dataDir;     // where the store file lives
    uint32_t seed = 1;
    bool echoLog = true;       // print every log line to standard output
    bool soundDevice = false;  // mix to the sound card through SDL2 (a window run); else heard by no one
    // Keep every log line and every sound played for tests and scenarios to read. A player's
    // session keeps neither (both would grow for as long as it lasts), only the lines the
    // start itself wrote.
    bool records = true;
};

class GameHost {
public:
    explicit GameHost(HostOptions options);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    engine::Context& context() { return *context_; }
    WorldCore& world() { return *world_; }
    engine::Log& log() { return context_->log; }
    const HostOptions& options() const { return options_; }
    // The captions of the sounds that matter, fed by the audio output (headless too).
    Captions& captions();
    // The build list could not be read ("" when it could).
    const std::string& setupError() const { return setupError_; }
    // The game's store: its problem() is the line a run repeats on standard error.
    SqliteStore& store() { return *store_; }
    // The downloads (runtime/web/web_service.h) and the deployment settings read at start
    // (content/settings.json, runtime/web/deployment_settings.h).
    WebService& web() { return *web_; }
    const DeploymentSettings& deployment() const { return *deployment_; }
    // The simulated ad networks (runtime/ads/simulated_ads.h).
    SimulatedAds& ads() { return *ads_; }
    // The UI's runtime side, installed as the context's UI: the window's size.
    UiBackend& ui() { return *ui_; }
    // The input's runtime side, installed as the context's input: devices and scripts post
    // their events here.
    InputQueue& input() { return *input_; }

    // Loads the first scene at once; false (and logged) if it fails.
    bool start(const std::string& scene);
    void frame(float realDeltaSeconds) { world_->frame(realDeltaSeconds); }

    // The quit's last save: "" when the progress is on the disk, else the line a run
    // prints on standard error before it exits with status 1 ("this run's progress could
    // not be saved in 'DIR'").
    std::string unsavedAtQuit();

    // Closes the store as the application would on quit (committing what is pending)
    // and opens it again, as the next run of the game would find it.
    void reopenStore();
    // The same without the commit: what a crash leaves behind.
    void reopenStoreAfterCrash();

    // A backend the host owns for the life of the game.
    struct Service {
        virtual ~Service() = default;
    };

private:
    void openStore();
    void installServices();

    HostOptions options_;
    std::unique_ptr<engine::Context> context_;
    std::unique_ptr<SqliteStore> store_;
    std::vector<std::unique_ptr<Service>> services_;  // destroyed after the world
    std::unique_ptr<WorldCore> world_;
    AudioOutput* audio_ = nullptr;  // owned by services_
    WebService* web_ = nullptr;     // owned by services_
    SimulatedAds* ads_ = nullptr;   // owned by services_
    UiBackend* ui_ = nullptr;       // owned by services_
    InputQueue* input_ = nullptr;   // owned by services_
    std::unique_ptr<DeploymentSettings> deployment_;
    std::string setupError_;
};

// The build's scene list from scenes/build.json: { "scenes": ["Splash", "MainMenu", ...] },
// build index = position. Returns false with `error` set when the file is bad.
bool readBuildList(const std::string& contentDir, std::vector<SceneEntry>& out, std::string& error);

// The content folder: $VORMEL_CONTENT, else "content" beside the executable's folder,
// else the source tree's content folder the build was made from.
std::string findContentDir(const char* argv0);

// Puts every static of the game back to its value at application start.
void resetGameStatics();

}  // namespace runtime
