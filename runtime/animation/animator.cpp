// The animator component and its registration: parameters and the current state; the
// animation system steps it.
#include <cstdio>

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "runtime/animation/animation_backend.h"
#include "runtime/animation/controller_data.h"

namespace engine {

using runtime::AnimationBackend;

void Animator::awake() {
    Animation* a = animation();
    if (!a || controller.empty() || data_) return;
    data_ = AnimationBackend::of(*a).controller(controller);
    if (!data_) return;
    params_ = data_->parameters;
    state_ = data_->defaultState;
    stateTime_ = 0;
}

void Animator::onEnable() {
    if (Animation* a = animation()) AnimationBackend::of(*a).animatorEnabled(*this);
}

void Animator::onDisable() {
    if (Animation* a = animation()) AnimationBackend::of(*a).animatorDisabled(*this);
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

namespace {

// At scene load: the controller must load (its name inside the content folder, its file
// as strict as a scene) and each of its clip events must name an operation that a
// component of this object has, with arguments that operation takes.
std::string checkAnimator(const Animator& a, Resolver& r) {
    Animation* animation = a.animation();
    if (a.controller.empty() || !animation) return "";
    std::string error;
    auto data = AnimationBackend::of(*animation).load(a.controller, error);
    if (!data) return "field 'controller': controller '" + a.controller + "': " + error;
    const SceneObject& o = a.sceneObject();
    for (const AnimState& s : data->states)
        for (const AnimEvent& e : s.events) {
            const MethodInfo* m = nullptr;
            for (const auto& c : o.components())
                if (c->typeInfo() && (m = c->typeInfo()->method(e.method)) != nullptr) break;
            char time[32];
            std::snprintf(time, sizeof time, "%g", static_cast<double>(e.time));
            const std::string where =
                "controller '" + a.controller + "': state '" + s.name + "': the event at " + time + " s calls '" + e.method + "'";
            if (!m) return where + ", an operation no component of this object has";
            if (m->check)
                if (std::string why = m->check(e.args, r); !why.empty()) return where + ": " + why;
        }
    return "";
}

}  // namespace

}  // namespace engine

using engine::Animator;

VORMEL_REGISTER_AS(engine::Animator, Animator) {
    type.field("controller", &Animator::controller);
    type.method("SetBool", &Animator::SetBool);
    type.loadCheck(engine::checkAnimator);
}
