// The game host: puts a running game together (engine context, world, store, the
// build's scene list) for the game binary, the scenario runner and the tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/context.h"
#include "engine/world.h"

namespace runtime {

class SqliteStore;

struct HostOptions {
    std::string contentDir;  // holds scenes/ (with build.json)
    std::string dataDir;     // where the store file lives
    uint32_t seed = 1;
    bool echoLog = true;     // print every log line to standard output
};

class GameHost {
public:
    explicit GameHost(HostOptions options);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    engine::Context& context() { return *context_; }
    engine::World& world() { return *world_; }
    engine::Log& log() { return context_->log; }
    const HostOptions& options() const { return options_; }
    // The build list could not be read ("" when it could).
    const std::string& setupError() const { return setupError_; }

    // Loads the first scene at once; false (and logged) if it fails.
    bool start(const std::string& scene);
    void frame(float realDeltaSeconds) { world_->frame(realDeltaSeconds); }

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
    std::unique_ptr<engine::World> world_;
    std::string setupError_;
};

// The build's scene list from scenes/build.json: { "scenes": ["Splash", "MainMenu", ...] },
// build index = position. Returns false with `error` set when the file is bad.
bool readBuildList(const std::string& contentDir, std::vector<engine::SceneEntry>& out, std::string& error);

// The content folder: $VORMEL_CONTENT, else "content" beside the executable's folder,
// else the source tree's content folder the build was made from.
std::string findContentDir(const char* argv0);

// Puts every static of the game back to its value at application start.
void resetGameStatics();

}  // namespace runtime
