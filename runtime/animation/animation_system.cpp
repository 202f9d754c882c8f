// Animation controllers stepped per frame. See animation_system.h.
#include "runtime/animation/animation_system.h"

#include <algorithm>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "runtime/animation/controller_data.h"
#include "runtime/core/content_path.h"
#include "runtime/core/read_file.h"

namespace runtime {

// Controllers are loaded by name into a cache, and the enabled animators are moved forward once a
// frame. Animators join and leave the list through animatorEnabled() and animatorDisabled(), and
// frameStep() passes the frame's time to step(). For each animator, step() picks the state first,
// then advances its time, poses the targets and last calls the events. Those events run game code
// that may change the list, so step() works on a copy and checks membership again.
AnimationSystem::AnimationSystem(engine::Context& context, std::string folder) : context_(context), folder_(std::move(folder)) {}

std::shared_ptr<const engine::AnimatorControllerData> AnimationSystem::controller(const std::string& name) {
    std::string error;
    auto data = load(name, error);
    // load() keeps failures too, so this line is logged again for each request for a broken
    // controller.
    if (!data) context_.log.error("Animation controller '" + name + "': " + error);
    return data;
}

std::shared_ptr<const engine::AnimatorControllerData> AnimationSystem::load(const std::string& name, std::string& error) {
    auto it = loaded_.find(name);
    // A name is tried once, whether it succeeds or fails. A failed entry keeps its message, and a
    // file corrected later is not read again by this system.
    if (it == loaded_.end()) {
        Loaded entry;
        std::string path;
        FileError readError;
        if (!contentPath(folder_, name, ".json", path, entry.error)) {
            entry.error = "the name " + entry.error;
        } else if (std::string text; !readFile(path, text, fileKinds::kAnimationController, &readError)) {
            entry.error = "cannot read " + path + " (" + readError.why + ")";
        } else {
            // Parsed into a separate object that reaches the entry only on success, so a half-read
            // controller is never handed out. Animators that use the same name share the one
            // result, which is why it is const.
            auto parsed = std::make_shared<engine::AnimatorControllerData>();
            std::string why;
            if (parseController(name, text, *parsed, why))
                entry.data = parsed;
            else
                entry.error = path + ": " + why;
        }
        it = loaded_.emplace(name, std::move(entry)).first;
    }
    // Overwrites the caller's text on success as well, leaving it empty then.
    error = it->second.error;
    return it->second.data;
}

void AnimationSystem::animatorEnabled(engine::Animator& a) {
    // Enabling twice must not add a second entry, or the animator would run at double speed.
    if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.push_back(&a);
}

void AnimationSystem::animatorDisabled(engine::Animator& a) { std::erase(animators_, &a); }

void AnimationSystem::frameStep() { step(context_.time.deltaTime()); }

namespace {

// Poses one target at `time`, relying on keys sorted by time. With keys at 0, 1 and 2 and a time
// of 1.5, a is the key at 1, b the key at 2 and f is 0.5. Before the first key or after the last,
// a and b are the same key, so its pose is held.
void applyTrack(engine::SceneObject& root, const engine::AnimTrack& t, float time) {
    if (t.keys.empty()) return;
    engine::SceneObject* target = t.target.empty() ? &root : root.find(t.target);
    if (!target) return;
    const engine::AnimKey* a = &t.keys.front();
    const engine::AnimKey* b = a;
    for (size_t i = 0; i < t.keys.size(); ++i) {
        if (t.keys[i].time <= time)
            a = b = &t.keys[i];
        else {
            b = &t.keys[i];
            break;
        }
    }
    // Two equal times would divide by zero, so f stays 0 and key a is used as it is.
    float f = b->time > a->time ? (time - a->time) / (b->time - a->time) : 0;
    // Position and rotation are handled apart: one that either key lacks is left as it was.
    if (a->hasPosition && b->hasPosition) target->setLocalPosition(engine::lerp(a->position, b->position, f));
    if (a->hasRotation && b->hasRotation) target->setLocalRotation(engine::lerp(a->rotation, b->rotation, f));
}

// A transition without conditions passes. A parameter the animator lacks fails the condition, even
// one that asks for false.
bool conditionsHold(const engine::Animator& a, const engine::AnimTransition& t) {
    for (const auto& c : t.conditions) {
        const auto& params = AnimationAccess::parameters(a);
        auto it = params.find(c.parameter);
        if (it == params.end() || it->second != c.is) return false;
    }
    return true;
}

}  // namespace

void AnimationSystem::step(float dt) {
    std::vector<engine::Animator*> list = animators_;
    for (engine::Animator* a : list) {
        // An event of an earlier animator may have disabled this one, and its object may be gone.
        // Only the address is compared before it is used. Animators enabled during the step wait
        // for the next one.
        if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) continue;
        const engine::AnimatorControllerData* data = AnimationAccess::controller(*a);
        if (!data) continue;
        const engine::AnimatorControllerData& d = *data;
        for (const auto& t : d.transitions) {
            if (t.from != "any" && t.from != AnimationAccess::state(*a)) continue;
            // Without this, an "any" transition whose conditions still hold would restart its own
            // target state on each step.
            if (t.from == "any" && t.to == AnimationAccess::state(*a)) continue;
            // The state's time is not wrapped for loops, so an exitTime of 2.5 in a looping state
            // of length 1 waits for two and a half rounds.
            if (AnimationAccess::stateTime(*a) < t.exitTime || !conditionsHold(*a, t)) continue;
            AnimationAccess::state(*a) = t.to;
            AnimationAccess::stateTime(*a) = 0;
            break;
        }
        const engine::AnimState* s = d.state(AnimationAccess::state(*a));
        if (!s) continue;
        float before = AnimationAccess::stateTime(*a);
        float after = before + dt;
        AnimationAccess::stateTime(*a) = after;
        // For a looping length of 2, going from 1.9 to 2.1 gives a clip time of 1.9 before and 0.1
        // after. A clip that does not loop stays at its end, so its events are not crossed again.
        float clipBefore = s->loop ? std::fmod(before, s->length) : std::min(before, s->length);
        float clipAfter = s->loop ? std::fmod(after, s->length) : std::min(after, s->length);
        for (const auto& t : s->tracks) applyTrack(a->sceneObject(), t, clipAfter);
        // Events whose time the clip passed in this step (wrapping round for loops).
        for (const auto& e : s->events) {
            // The start is exclusive and the end inclusive, so an event on the border of two steps
            // fires once. An event at 0 needs the extra test on the state's first step. After a
            // wrap from 1.9 to 0.1, events at 1.95 and at 0.05 both count.
            bool crossed = clipAfter >= clipBefore ? (e.time > clipBefore || (before == 0 && e.time == 0)) && e.time <= clipAfter
                                                   : e.time > clipBefore || e.time <= clipAfter;
            if (!crossed || dt <= 0) continue;
            engine::SceneObject& o = a->sceneObject();
            bool called = false;
            // Goes by index and reads the size anew on each pass, because the called operation may
            // add components. Each component that has the operation gets the call, not just the
            // first.
            for (size_t i = 0; i < o.components().size(); ++i) {
                engine::Component* c = o.components()[i].get();
                if (!c->typeInfo() || !c->typeInfo()->method(e.method)) continue;
                std::string error = engine::callMethod(*c, e.method, e.args, WorldCore::of(*context_.world).liveResolver());
                if (!error.empty()) context_.log.error("Animation event '" + e.method + "': " + error);
                called = true;
            }
            if (!called) context_.log.warning("Animation event '" + e.method + "' has no receiver on '" + o.path() + "'");
            // The event may have disabled or destroyed this animator, so its remaining events are
            // dropped.
            if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) break;
        }
    }
}

}  // namespace runtime
