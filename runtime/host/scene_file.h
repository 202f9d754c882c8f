// A scene named on the command line: a name of the build's scene list, or a scene file
// (a path with a "/" or ending in ".json"). A file whose name (without ".json") is in the
// build list loads under that name's build index, so that the game's reloads by index
// find it again.
// Depends on the world core only.
#pragma once

#include <string>

#include "runtime/core/world_core.h"

namespace runtime {

bool isSceneFile(const std::string& scene);
// The scene is there to load: a build-list name, or a readable file.
bool sceneExists(const WorldCore& world, const std::string& scene);
// Loads at once; false with `error` set (the loader's message, logged by the world, or
// the file that cannot be read).
bool loadSceneOrFile(WorldCore& world, const std::string& scene, std::string& error);

}  // namespace runtime
