// Timed sequences and delayed calls: the coroutine records, their waits, resuming them in
// the frame's sequence phase, and delayed calls by name.
#include "runtime/core/sequence_scheduler.h"

#include <algorithm>
#include <utility>

#include "engine/component.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/reflect.h"

namespace runtime {

using engine::Component;
using engine::Sequence;
using engine::SequenceId;
using engine::Time;
using engine::WaitKind;

namespace {

// Destroys a sequence and the steps it awaits, innermost first: a step may hold
// references into the frames of the sequences that await it.
void destroyChain(Sequence::Handle top) {
    std::vector<Sequence::Handle> chain;
    // The child links live in the promises, which are destroyed with their frames, so the whole
    // chain is gathered before the first frame goes.
    for (Sequence::Handle h = top; h; h = h.promise().child) chain.push_back(h);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) it->destroy();
}

// Stamps a new wait: it begins at the end of the current frame, or, between frames, at
// the end of the frame just run, so that it may end from the next frame on.
void armWait(Sequence::promise_type& p, const Time& t, bool inFrame) {
    // A wait already stamped keeps its start, so arming the same chain again does not prolong it.
    if (p.waitArmed) return;
    p.waitArmed = true;
    p.waitFrom = p.wait == WaitKind::RealSeconds ? t.unscaledTime() : t.time();
    // Stamped during frame 10, the wait can end from frame 11 on. Stamped after frame 10 has run,
    // it holds 10, which the next frame already passes.
    p.waitFrame = t.frameCount() + (inFrame ? 1 : 0);
}

// Arms the waits from the innermost step up to `top`.
void armChain(Sequence::Handle leaf, Sequence::Handle top, const Time& t, bool inFrame) {
    for (Sequence::Handle h = leaf; h; h = h.promise().parent) {
        armWait(h.promise(), t, inFrame);
        if (h == top) break;
    }
}

// Follows the awaited steps down to the innermost one, the only one that can be resumed directly;
// the others wait for it to finish.
Sequence::Handle leafOf(Sequence::Handle h) {
    while (h.promise().wait == WaitKind::Child && h.promise().child) h = h.promise().child;
    return h;
}

}  // namespace

SequenceScheduler::SequenceScheduler(engine::Context& context, engine::Resolver& resolver)
    : context_(context), resolver_(resolver) {}

SequenceScheduler::~SequenceScheduler() { clear(); }

void SequenceScheduler::clear() {
    for (auto& r : sequences_)
        if (r->top) destroyChain(r->top);
    sequences_.clear();
}

// Rethrown here because an exception_ptr reveals its type only through a catch. Both branches
// swallow the exception, so one failing sequence does not end the frame's pass.
void SequenceScheduler::logFailure(const Component& owner, std::exception_ptr failure) {
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const std::exception& e) {
        context_.log.error(owner.typeName() + ": sequence failed: " + e.what());
    } catch (...) {
        context_.log.error(owner.typeName() + ": sequence failed");
    }
}

// ---------------------------------------------------------------- sequences

SequenceId SequenceScheduler::start(Component& owner, Sequence sequence) {
    if (!sequence.valid()) return {};
    if (!owner.sceneObject().activeInHierarchy() || owner.destroyed()) {
        context_.log.error("Coroutine couldn't be started because the the game object '" + owner.name() + "' is inactive!");
        return {};
    }
    auto record = std::make_unique<SequenceRecord>();
    record->owner = &owner;
    record->top = sequence.release();
    record->id = nextSequenceId_++;
    // The record is on the heap, so this reference survives the vector growing when the sequence
    // starts others during its first step.
    SequenceRecord& r = *record;
    sequences_.push_back(std::move(record));
    r.running = true;
    // The first step runs at once, inside start(), up to its first wait.
    r.top.resume();
    r.running = false;
    if (r.top.promise().failure) {
        logFailure(owner, r.top.promise().failure);
        // Only marked: the record and its frames stay until the sweep in resume(), and the caller
        // still gets an id.
        r.dead = true;
    } else if (r.top.done()) {
        r.dead = true;
    } else {
        armChain(leafOf(r.top), r.top, context_.time, inFrame_);
    }
    return SequenceId{r.id};
}

void SequenceScheduler::stop(Component& owner, SequenceId id) {
    // Marks without destroying, since a sequence may stop itself and its frame cannot be destroyed
    // while it runs. The sweep in resume() frees it.
    for (auto& r : sequences_)
        if (r->owner == &owner && r->id == id.value) r->dead = true;
}

void SequenceScheduler::stopAll(Component& owner) {
    for (auto& r : sequences_)
        if (r->owner == &owner) r->dead = true;
}

size_t SequenceScheduler::liveSequenceCount() const {
    size_t n = 0;
    for (auto& r : sequences_) n += r->dead ? 0 : 1;
    return n;
}

bool SequenceScheduler::armAndReady(Sequence::promise_type& p) {
    const Time& t = context_.time;
    if (!p.waitArmed) {
        armWait(p, t, inFrame_);
        return false;
    }
    if (t.frameCount() < p.waitFrame) return false;
    switch (p.wait) {
        // Scaled time must have moved past the start, so even a wait of 0 seconds holds while time
        // stands still. From a start of 2.0, a wait of 0.5 ends at 2.5, less the tolerance.
        case WaitKind::Seconds: return t.time() > p.waitFrom && t.time() + kTimeTolerance >= p.waitFrom + p.waitFor;
        case WaitKind::RealSeconds: return t.unscaledTime() + kTimeTolerance >= p.waitFrom + p.waitFor;
        // The condition is asked once per pass, and only from the frame stamped on the wait. An
        // empty condition counts as met.
        case WaitKind::Until: return !p.until || p.until();
        default: return true;
    }
}

void SequenceScheduler::resume() {
    // The count is fixed on entry, so sequences started during the pass, whose first step has
    // already run, wait for the next one. Indexing stays valid when the vector grows.
    for (size_t i = 0, n = sequences_.size(); i < n; ++i) {
        SequenceRecord* r = sequences_[i].get();
        if (r->dead) continue;
        Sequence::Handle leaf = leafOf(r->top);
        if (!armAndReady(leaf.promise())) continue;
        Sequence::Handle h = leaf;
        while (true) {
            auto& p = h.promise();
            // The finished wait is cleared before resuming, so that whatever the step awaits next
            // is stamped afresh.
            p.wait = WaitKind::None;
            p.waitArmed = false;
            p.until = nullptr;
            r->running = true;
            h.resume();
            r->running = false;
            if (p.failure) {
                logFailure(*r->owner, p.failure);
                // A failure in an awaited step ends the whole sequence, not just that step.
                r->dead = true;
                break;
            }
            if (!h.done()) {
                // Stamp the new wait (and any child sequence's) with this frame.
                armChain(leafOf(h), h, context_.time, inFrame_);
                break;
            }
            if (h == r->top) {
                r->dead = true;
                break;
            }
            // Stopped during its last step: the parent must not go on. The finished step stays
            // linked, and the sweep destroys it with the chain.
            if (r->dead) break;
            // A finished step: its parent goes on at once.
            Sequence::Handle parent = p.parent;
            // Unlinked before it is destroyed, or destroyChain would later reach the same frame
            // again through the parent.
            parent.promise().child = {};
            h.destroy();
            h = parent;
        }
    }
    // Sweep finished and stopped sequences.
    auto it = std::remove_if(sequences_.begin(), sequences_.end(), [](const std::unique_ptr<SequenceRecord>& r) {
        // A record still running is kept for a later sweep, because its frame is in use.
        if (!r->dead || r->running) return false;
        destroyChain(r->top);
        return true;
    });
    sequences_.erase(it, sequences_.end());
}

// ---------------------------------------------------------------- delayed calls

void SequenceScheduler::invoke(Component& owner, const std::string& method, float delay) {
    if (owner.destroyed()) return;
    double now = context_.time.time();
    // A negative delay counts as 0. Recording the time of the request lets runDelayedCalls hold
    // the call until time has moved on, even with no delay.
    delayed_.push_back(DelayedCall{&owner, method, now + std::max(0.0f, delay), now, false});
}

void SequenceScheduler::cancelInvoke(Component& owner, const std::string* method) {
    // A null method cancels all of the owner's calls. They are only marked, as this may be called
    // from a delayed call while the list is being walked.
    for (auto& d : delayed_)
        if (d.owner == &owner && (!method || d.method == *method)) d.dead = true;
}

bool SequenceScheduler::isInvoking(const Component& owner, const std::string& method) const {
    for (auto& d : delayed_)
        if (!d.dead && d.owner == &owner && d.method == method) return true;
    return false;
}

void SequenceScheduler::runDelayedCalls() {
    double now = context_.time.time();
    // The size is read again on each turn because calls may add entries. Those carry the current
    // time as scheduledAt, so the strict comparison below leaves them for a later pass.
    for (size_t i = 0; i < delayed_.size(); ++i) {
        if (delayed_[i].dead) continue;
        if (!(now > delayed_[i].scheduledAt && now + kTimeTolerance >= delayed_[i].due)) continue;
        // Marked before the call, so the method can schedule itself again as a new entry, and
        // isInvoking no longer counts the one being run.
        delayed_[i].dead = true;
        Component* owner = delayed_[i].owner;
        std::string method = delayed_[i].method;  // the list may grow during the call
        std::string error = engine::callMethod(*owner, method, {}, resolver_);
        if (!error.empty())
            context_.log.error("Trying to Invoke method: " + owner->typeName() + "." + method + " couldn't be called.");
    }
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const DelayedCall& d) { return d.dead; }), delayed_.end());
}

// Removes entries at once instead of marking them, so it belongs outside resume() and
// runDelayedCalls(), which walk these lists by index. Owners are compared by pointer only.
void SequenceScheduler::forget(const std::unordered_set<const Component*>& gone) {
    std::erase_if(delayed_, [&](const DelayedCall& d) { return gone.count(d.owner) > 0; });
    std::erase_if(sequences_, [&](const std::unique_ptr<SequenceRecord>& r) {
        if (!gone.count(r->owner)) return false;
        destroyChain(r->top);
        return true;
    });
}

}  // namespace runtime

namespace engine {

bool Sequence::await_suspend(Handle awaiting) {
    // Ownership passes from this Sequence to the chain: from here the awaiting promise's child
    // link is what leads to the frame.
    Handle child = release();
    auto& p = awaiting.promise();
    p.wait = WaitKind::Child;
    p.child = child;
    child.promise().parent = awaiting;
    // The awaited step starts at once. If it reaches a wait, true is returned below, the awaiting
    // sequence stays suspended, and the scheduler resumes it when the step finishes.
    child.resume();
    if (child.done()) {
        // Copied out before the frame that holds it is destroyed.
        std::exception_ptr failure = child.promise().failure;
        p.child = {};
        p.wait = WaitKind::None;
        child.destroy();
        // An exception leaving await_suspend is thrown in the awaiting coroutine at its co_await,
        // so that sequence can catch it.
        if (failure) std::rethrow_exception(failure);
        // False resumes the awaiting coroutine immediately, so a step that never waits costs no
        // frame.
        return false;
    }
    return true;
}

}  // namespace engine
