// The animator component and its registration: parameters and the current state; the
// animation system steps it.
#include "engine/animation.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "runtime/animation/controller_data.h"

namespace engine {

Animation* animationOf(const Component& c) { return c.context().animation; }

void Animator::awake() {
    Animation* a = animationOf(*this);
    if (!a || controller.empty() || data_) return;
    data_ = a->controller(controller);
    if (!data_) return;
    params_ = data_->parameters;
    state_ = data_->defaultState;
    stateTime_ = 0;
}

void Animator::onEnable() {
    if (Animation* a = animationOf(*this)) a->animatorEnabled(*this);
}

void Animator::onDisable() {
    if (Animation* a = animationOf(*this)) a->animatorDisabled(*this);
}

bool Animator::hasParameter(const std::string& name) const { return params_.count(name) != 0; }

void Animator::SetBool(const std::string& name, bool value) {
    auto it = params_.find(name);
    if (it == params_.end()) {
        log().warning("Parameter '" + name + "' does not exist.");
        return;
    }
    it->second = value;
}

bool Animator::GetBool(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second;
}

}  // namespace engine

using engine::Animator;

VORMEL_REGISTER_AS(engine::Animator, Animator) {
    type.field("controller", &Animator::controller);
    type.method("SetBool", &Animator::SetBool);
}
