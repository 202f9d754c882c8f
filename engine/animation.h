// Animation controllers as components see them. A controller is data
// (content/animation/NAME.json): true-or-false parameters, states with keyframed clips of
// local position and rotation, transitions on parameter conditions and clip events that
// call an operation of a component on the same object by name. The runtime
// (runtime/animation/) steps every animator once per frame, after the frame's sequences;
// the animator's state is the runtime's side (runtime/animation/animation_backend.h).
//
// Times are seconds of scaled game time.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/component.h"

namespace runtime {
struct AnimationAccess;
}

namespace engine {

struct AnimatorControllerData;  // parsed controller, owned by the runtime

class Animator : public Component {
public:
    std::string controller;  // the controller's name: content/animation/NAME.json, checked as the scene loads

    // Setting an unknown parameter logs "Parameter 'NAME' does not exist." and changes
    // nothing. Changes take effect at the controller's next update.
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    bool hasParameter(const std::string& name) const;
    // The current state's own name on layer 0 ("" without a controller).
    const std::string& currentStateName() const { return state_; }
    bool IsName(const std::string& state) const { return state_ == state; }
    float stateTime() const { return stateTime_; }  // seconds in the current state

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    // The controller, its parameters' values and the current state, which the animation
    // system steps (runtime/animation/animation_backend.h).
    friend struct runtime::AnimationAccess;
    std::shared_ptr<const AnimatorControllerData> data_;
    std::map<std::string, bool> params_;
    std::string state_;
    float stateTime_ = 0;
};

// The animation system: loads controllers by name and steps the animators. The game only
// asks whether a world has one; what the animator calls on it (loading its controller,
// joining and leaving the animators that are stepped) is the runtime's side
// (runtime/animation/animation_backend.h).
class Animation {
public:
    virtual ~Animation() = default;
};

}  // namespace engine
