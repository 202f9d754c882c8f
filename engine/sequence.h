// Timed sequences: C++20 coroutines that the engine resumes between frames.
//
//   engine::Sequence GameManager::waitGameOver(float time) {
//       co_await engine::seconds(time);
//       ...
//   }
//   startSequence(waitGameOver(5));
//
// Starting a sequence runs its body up to the first wait before the call returns.
// Waits count scaled game time: they begin at the end of the frame that started them
// and end in the first frame after their time has passed; they never end while the
// time scale is 0. A sequence stops for good when its component's object is hidden or
// destroyed. A sequence may await another sequence, which then runs as its step.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include "engine/coroutine.h"

namespace engine {

class World;

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, Until, Child };

class Sequence {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double waitFor = 0;      // seconds to wait (Seconds, RealSeconds)
        double waitFrom = 0;     // clock reading when the wait began (set by the runner)
        uint64_t waitFrame = 0;  // first frame in which the wait may end
        bool waitArmed = false;  // the runner has stamped waitFrom/waitFrame
        std::function<bool()> until;
        std::coroutine_handle<promise_type> child;  // a sequence awaited as a step
        std::coroutine_handle<promise_type> parent;
        std::exception_ptr failure;

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a sequence runs it as a step of the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    bool await_suspend(Handle awaiting);
    void await_resume() const noexcept {}

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) {
        auto& p = h.promise();
        p.wait = kind;
        p.waitFor = seconds;
        p.waitArmed = false;
        p.until = std::move(until);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `t` seconds of scaled game time.
inline detail::WaitAwaiter seconds(float t) { return {WaitKind::Seconds, static_cast<double>(t), {}}; }
// Waits `t` seconds of real time, whatever the time scale.
inline detail::WaitAwaiter realSeconds(float t) { return {WaitKind::RealSeconds, static_cast<double>(t), {}}; }
// Resumes in the next frame's sequence phase.
inline detail::WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0, {}}; }
// Resumes in the first sequence phase (from the next frame on) in which `condition` holds.
inline detail::WaitAwaiter waitUntil(std::function<bool()> condition) { return {WaitKind::Until, 0, std::move(condition)}; }

// Identifies a started sequence, for stopping it.
struct SequenceId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

}  // namespace engine
