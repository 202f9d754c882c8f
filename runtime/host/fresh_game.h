// A fresh start of the game on a store of its own: every game static at its start value and
// a host whose store lives in a new temporary folder (removed with the object) unless the
// options name a data folder. Benchmarks and the autopilot start their games in one.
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
