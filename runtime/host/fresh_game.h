// A fresh start of the game on a store of its own: every game static at its start value and
// a host whose store lives in a new temporary folder (removed with the object) unless the
// options name a data folder. Benchmarks and the autopilot start their games in one.
// Depends on the game host and a temporary folder.
#pragma once

#include <memory>
#include <string>

#include "runtime/host/game_host.h"
#include "runtime/host/temp_folder.h"

namespace runtime {

class FreshGame {
public:
    // `prefix` names the temporary folder; an empty content folder is found as the game
    // binary finds it. The game's log is not echoed unless the options say so.
    explicit FreshGame(const std::string& prefix, HostOptions options = quiet());
    ~FreshGame();
    FreshGame(const FreshGame&) = delete;
    FreshGame& operator=(const FreshGame&) = delete;

    // Why the game could not start ("" when it did).
    const std::string& error() const { return error_; }
    bool ok() const { return error_.empty(); }
    GameHost& host() { return *host_; }
    // The store's line when its file could not be used ("" when it could), which a run
    // repeats where the player sees it, and whether the store is the player's own folder
    // (named in the options) rather than a temporary one nobody asked to keep.
    const std::string& storeProblem() const;
    bool keepsProgress() const { return folder_ == nullptr; }
    // Commits what is pending; false when the store could not save it. Only a store that
    // keeps progress makes that a failure of the run.
    bool saveProgress();

    static HostOptions quiet() {
        HostOptions o;
        o.echoLog = false;
        return o;
    }

private:
    std::unique_ptr<TempFolder> folder_;
    std::unique_ptr<GameHost> host_;
    std::string error_;
};

}  // namespace runtime
