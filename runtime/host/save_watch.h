// The save watch: keeps a store that could not save trying again, and tells the player.
//
// After a save failed (a full disk, a read-only folder, a file another game holds) the
// changes stay in memory; nothing in the game saves again until its next change. The watch
// retries every kRetrySeconds of real play time (unscaled, so a paused game retries too)
// while changes are unsaved, and keeps a notice for the platform to show over the game
// (engine::Application::notice(), drawn by the canvas painter) for as long as the game's
// progress is not on the disk; the notice goes once a save goes through. It never saves a
// store that has nothing unsaved, and logs a failure only when it differs from the last.
// Depends on the store (runtime/store/sqlite_store.h) and the engine's context.
#pragma once

#include <functional>
#include <string>

#include "runtime/core/world_core.h"

namespace runtime {

class SqliteStore;

class SaveWatch : public FrameSystem {
public:
    static constexpr double kRetrySeconds = 2;

    // `store` gives the game's store of the moment (it is made anew when reopened).
    SaveWatch(engine::Context& context, std::function<SqliteStore&()> store);
    void endOfFrame() override;

    // The notice while progress is unsaved after a failed save ("" when none).
    static std::string noticeFor(const SqliteStore& store);

private:
    engine::Context& context_;
    std::function<SqliteStore&()> store_;
    double nextRetry_ = 0;  // in unscaled seconds of the run
};

}  // namespace runtime
