// Scenes by build-list name or by file, for the command line and the level checker.
#include "runtime/host/scene_file.h"

#include <filesystem>
#include <fstream>

#include "runtime/core/read_file.h"

namespace runtime {

// The length test keeps size() - 5 from wrapping below zero, and a bare ".json" of 5 characters
// counts as a build-list name; "a.json" is a file.
bool isSceneFile(const std::string& scene) {
    return scene.find('/') != std::string::npos || (scene.size() > 5 && scene.compare(scene.size() - 5, 5, ".json") == 0);
}

bool sceneExists(const WorldCore& world, const std::string& scene) {
    if (isSceneFile(scene)) {
        std::error_code ec;
        // A folder can open as a stream on some systems, so the file type is tested as well; the
        // error code keeps a failed lookup from throwing.
        return std::filesystem::is_regular_file(scene, ec) && std::ifstream(scene).good();
    }
    for (const SceneEntry& s : world.buildScenes())
        if (s.name == scene) return true;
    return false;
}

bool loadSceneOrFile(WorldCore& world, const std::string& scene, std::string& error) {
    auto loaded = [&](bool ok) {
        error = ok ? "" : world.lastLoadError();
        return ok;
    };
    if (!isSceneFile(scene)) return loaded(world.loadSceneNow(scene));
    // Without a "/" find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is kept.
    // "levels/cave.json" becomes "cave".
    std::string name = scene.substr(scene.find_last_of('/') + 1);
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) name.resize(name.size() - 5);
    std::string text;
    if (FileError why; !readFile(scene, text, fileKinds::kScene, &why)) {
        error = scene + ": the file cannot be read (" + why.why + ")";
        return false;
    }
    // Stays -1 for a file whose name is not in the build list.
    int buildIndex = -1;
    for (const SceneEntry& s : world.buildScenes())
        if (s.name == name) buildIndex = s.buildIndex;
    return loaded(world.loadSceneTextNow(name, text, buildIndex));
}

}  // namespace runtime
