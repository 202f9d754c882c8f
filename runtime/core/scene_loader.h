// The scene loader: builds scene files and copies of templates as detached objects (no
// world call, no lifecycle call), which the world then adopts and brings live in one go
// (runtime/core/world_core.h).
// Depends on the engine's objects and reflection; nlohmann-json reads the files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {
class Log;
class Resolver;
class World;
}  // namespace engine

namespace runtime {

// Objects and components made detached, for the world to adopt.
struct SceneBuild {
    std::vector<std::unique_ptr<engine::SceneObject>> objects;  // parents before children
    std::vector<engine::Component*> components;                 // in creation order
};

// Builds the scene in `text` (a scene file's JSON; `label` names it in errors) with every
// field set and checked. Objects kept from earlier scenes in `world` can be referred to.
// Returns false with `error` set, and nothing built, when the scene is broken.
bool buildScene(engine::World& world, const std::string& text, const std::string& label, SceneBuild& out, std::string& error);

// Copies `original` with its children and components (its fields' references into the
// original pointing at the copy, others resolved by `live`); the root of the copy is
// objects.front(), not yet parented or placed. A field that cannot be copied is logged.
SceneBuild copyHierarchy(engine::World& world, const engine::SceneObject& original, engine::Resolver& live, engine::Log& log);

}  // namespace runtime
