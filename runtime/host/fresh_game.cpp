/*
 * Makes a game host on a data folder and freshly reset statics, and passes on its setup error. If
 * the temporary folder cannot be made, there is no host at all, so host() needs ok() checked
 * first.
 */
#include "runtime/host/fresh_game.h"

#include "runtime/store/sqlite_store.h"

namespace runtime {

FreshGame::FreshGame(const std::string& prefix, HostOptions options) {
    if (options.dataDir.empty()) {
        folder_ = std::make_unique<TempFolder>(prefix);
        if (!folder_->ok()) {
            error_ = "cannot create a temporary folder for the game's store";
            return;
        }
        options.dataDir = folder_->path();
    }
    if (options.contentDir.empty()) options.contentDir = findContentDir(nullptr);
    // Reset before the host is made, so its setup runs on start values.
    resetGameStatics();
    host_ = std::make_unique<GameHost>(options);
    error_ = host_->setupError();
}

const std::string& FreshGame::storeProblem() const {
    static const std::string none;
    return host_ ? host_->store().problem() : none;
}

bool FreshGame::saveProgress() { return host_ && host_->store().save(); }

FreshGame::~FreshGame() {
    host_.reset();  // the store closes before its folder goes
    folder_.reset();
}

}  // namespace runtime
