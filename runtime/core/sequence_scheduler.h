// The world's timed sequences and delayed calls: starting, stopping and resuming the
// coroutines of engine/sequence.h, and the calls of registered operations by name after
// a delay (invoke). Owned by the world (runtime/core/world_core.h), which runs its two
// phases in the frame; components reach it through their own startSequence, invoke, ...
// Depends on the engine's sequences (C++20 coroutines) only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/sequence.h"

namespace engine {
class Component;
class Context;
class Resolver;
}  // namespace engine

namespace runtime {

// Times add up float frame times in double precision; due times within this much count
// as reached, so that three frames of 0.1 s end a 0.3 s wait.
constexpr double kTimeTolerance = 1e-6;

class SequenceScheduler {
public:
    // `resolver` resolves the references of delayed calls' arguments (the live world's).
    SequenceScheduler(engine::Context& context, engine::Resolver& resolver);
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    // Between the world's frame start and end: a wait begins at the end of the current
    // frame; between frames, at the end of the frame just run.
    void setInFrame(bool inFrame) { inFrame_ = inFrame; }

    // ---- sequences
    // Runs the body up to its first wait; an object that is not active gets an error logged.
    engine::SequenceId start(engine::Component& owner, engine::Sequence sequence);
    void stop(engine::Component& owner, engine::SequenceId id);
    void stopAll(engine::Component& owner);
    // The frame's sequence phase: resumes every sequence whose wait is over.
    void resume();
    size_t liveSequenceCount() const;

    // ---- delayed calls
    void invoke(engine::Component& owner, const std::string& method, float delay);
    // Cancels the pending calls of `method`, or all of the owner's when null.
    void cancelInvoke(engine::Component& owner, const std::string* method);
    bool isInvoking(const engine::Component& owner, const std::string& method) const;
    // The frame's delayed-call phase: makes the calls that are due.
    void runDelayedCalls();

    // Drops the sequences and delayed calls of components that are gone.
    void forget(const std::unordered_set<const engine::Component*>& gone);
    // Destroys every sequence (the world going).
    void clear();

private:
    struct SequenceRecord {
        engine::Component* owner = nullptr;
        engine::Sequence::Handle top;
        uint64_t id = 0;
        bool dead = false;
        bool running = false;
    };
    struct DelayedCall {
        engine::Component* owner = nullptr;
        std::string method;
        double due = 0;
        double scheduledAt = 0;
        bool dead = false;
    };

    bool armAndReady(engine::Sequence::promise_type& p);
    void logFailure(const engine::Component& owner, std::exception_ptr failure);

    engine::Context& context_;
    engine::Resolver& resolver_;
    std::vector<std::unique_ptr<SequenceRecord>> sequences_;
    std::vector<DelayedCall> delayed_;
    uint64_t nextSequenceId_ = 1;
    bool inFrame_ = false;
};

}  // namespace runtime
