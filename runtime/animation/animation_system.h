// The animation system: loads controllers from content/animation/NAME.json (once each;
// a name that would leave that folder is refused)
// and steps every live animator once per frame, after the frame's sequences: first the
// transitions (the first whose conditions hold, at most one per update), then the state's
// clip (keys applied to the local pose of the targets) and its events, which call an
// operation by name on the components of the animated object.
// Depends on: the engine API, nlohmann-json.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/animation/animation_backend.h"
#include "runtime/core/world_core.h"

namespace runtime {

class AnimationSystem : public AnimationBackend, public FrameSystem {
public:
    AnimationSystem(engine::Context& context, std::string folder);

    std::shared_ptr<const engine::AnimatorControllerData> controller(const std::string& name) override;
    std::shared_ptr<const engine::AnimatorControllerData> load(const std::string& name, std::string& error) override;
    void animatorEnabled(engine::Animator& a) override;
    void animatorDisabled(engine::Animator& a) override;
    void frameStep() override;

    // Steps every animator by `dt` seconds.
    void step(float dt);

private:
    engine::Context& context_;
    std::string folder_;
    struct Loaded {
        std::shared_ptr<const engine::AnimatorControllerData> data;
        std::string error;  // why `data` is null
    };
    std::map<std::string, Loaded> loaded_;
    std::vector<engine::Animator*> animators_;
};

}  // namespace runtime
