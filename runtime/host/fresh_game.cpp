#include "runtime/host/fresh_game.h"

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
    resetGameStatics();
    host_ = std::make_unique<GameHost>(options);
    error_ = host_->setupError();
}

FreshGame::~FreshGame() {
    host_.reset();  // the store closes before its folder goes
    folder_.reset();
}

}  // namespace runtime
