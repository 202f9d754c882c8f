// The save watch: retries a failed save and keeps the player's notice (see the header).
#include "runtime/host/save_watch.h"

#include "engine/application.h"
#include "engine/context.h"
#include "runtime/store/sqlite_store.h"

namespace runtime {

// At each end of frame the store's save state decides whether a retry is due, and the
// application's notice is then matched to the result.
SaveWatch::SaveWatch(engine::Context& context, std::function<SqliteStore&()> store)
    : context_(context), store_(std::move(store)) {}

std::string SaveWatch::noticeFor(const SqliteStore& store) {
    if (store.saveProblem().empty() || !store.hasUnsaved()) return "";
    return "Your progress cannot be saved (" + store.saveProblem() + "). The game keeps trying; quitting now would lose it.";
}

void SaveWatch::endOfFrame() {
    // Fetched anew each frame because the host replaces its store on reopening; a kept reference
    // would dangle.
    SqliteStore& store = store_();
    const double now = context_.time.unscaledTime();
    if (!store.saveProblem().empty() && store.hasUnsaved() && now >= nextRetry_) {
        store.retrySave();
        nextRetry_ = now + kRetrySeconds;
    }
    // Built after the retry, so one that leaves nothing unsaved clears the notice in the same
    // frame.
    std::string notice = noticeFor(store);
    if (notice != context_.app.notice()) context_.app.setNotice(std::move(notice));
}

}  // namespace runtime
