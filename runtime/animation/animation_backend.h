// The animation system's runtime side: what the animator component (animator.cpp) calls to
// load its controller and to join and leave the animators that are stepped. The game sees
// engine/animation.h; the one implementation, AnimationSystem, derives from this, and the
// animator reaches it with `AnimationBackend::of(*animation())`. The system steps the
// animator's state through AnimationAccess.
// Depends on: the engine's animation API.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/animation.h"

namespace runtime {

// The animation system's one way into an animator's private state: its controller (null
// without one), its parameters' values, its current state and the time spent in it.
struct AnimationAccess {
    static const engine::AnimatorControllerData* controller(const engine::Animator& a) { return a.data_.get(); }
    static const std::map<std::string, bool>& parameters(const engine::Animator& a) { return a.params_; }
    static std::string& state(engine::Animator& a) { return a.state_; }
    static float& stateTime(engine::Animator& a) { return a.stateTime_; }
};

class AnimationBackend : public engine::Animation {
public:
    // The animation of a running game is always an AnimationBackend: for the runtime's
    // code that is handed the game's side of it.
    static AnimationBackend& of(engine::Animation& animation) { return static_cast<AnimationBackend&>(animation); }

    // The controller of that name, or nullptr (logged) when it is missing or broken.
    virtual std::shared_ptr<const engine::AnimatorControllerData> controller(const std::string& name) = 0;
    // The same without the log line: nullptr with `error` saying why.
    virtual std::shared_ptr<const engine::AnimatorControllerData> load(const std::string& name, std::string& error) = 0;
    virtual void animatorEnabled(engine::Animator& a) = 0;
    virtual void animatorDisabled(engine::Animator& a) = 0;
};

}  // namespace runtime
