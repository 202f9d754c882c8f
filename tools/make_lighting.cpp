// Bakes the room light of a scene's static level, with the soft shadows of its walls,
// furniture and shut doors, into a light atlas the renderer draws static boxes and planes
// with (runtime/render/light_atlas.h): loads the scene from the content folder as the game
// does, runs its first frame, and writes OUT/NAME.png and OUT/NAME.json; and the
// flashlight's cookie, OUT/flashlight.png. Build and run from the repository:
//   cmake --build build --target make_lighting
//   build/tools/make_lighting content content/lightmaps [SCENE...]   (GamePlay when none)
//   build/tools/make_lighting --check content content/lightmaps     exit 1, naming each file,
//                                                                    unless every one is its output
// Regenerate after changing the house (tools/make_house) and commit the result.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/host/game_host.h"
#include "runtime/host/scene_file.h"
#include "runtime/host/temp_folder.h"
#include "tools/light_baker.h"

namespace {

bool writeAll(const std::string& content, const std::string& out, const std::vector<std::string>& scenes,
              std::vector<std::string>& files) {
    std::string error;
    const int cookieSize = 128;
    files.push_back("flashlight.png");
    if (!bake::writeGreyPng(out + "/flashlight.png", cookieSize, bake::cookie(cookieSize), error)) {
        std::fprintf(stderr, "make_lighting: %s\n", error.c_str());
        return false;
    }
    runtime::TempFolder data("vormel-bake");
    if (!data.ok()) {
        std::fprintf(stderr, "make_lighting: no temporary folder\n");
        return false;
    }
    for (const std::string& scene : scenes) {
        runtime::HostOptions options;
        options.contentDir = content;
        options.dataDir = data.path();
        options.echoLog = false;
        options.records = false;
        runtime::GameHost host(options);
        if (!runtime::loadSceneOrFile(host.world(), scene, error)) {
            std::fprintf(stderr, "make_lighting: %s\n", error.c_str());
            return false;
        }
        host.frame(1.0f / 60);
        bake::Level level = bake::gather(host.world());
        runtime::LightAtlas atlas = bake::layout(level);
        std::vector<uint8_t> texels = bake::bake(level, atlas);
        std::string base = out + "/" + scene;
        files.push_back(scene + ".png");
        files.push_back(scene + ".json");
        if (!bake::writeRgbPng(base + ".png", atlas.width, atlas.height, texels, error)) {
            std::fprintf(stderr, "make_lighting: %s\n", error.c_str());
            return false;
        }
        std::ofstream json(base + ".json", std::ios::binary);
        json << atlas.toJson();
        if (!json.good()) {
            std::fprintf(stderr, "make_lighting: %s.json cannot be written\n", base.c_str());
            return false;
        }
        std::printf("%s: %zu boxes, %zu lights, %zu casters, atlas %d x %d\n", scene.c_str(), level.keys.size(),
                    level.lights.size(), level.casters.size(), atlas.width, atlas.height);
    }
    return true;
}

std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
    bool check = argc >= 2 && std::strcmp(argv[1], "--check") == 0;
    int first = check ? 2 : 1;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: make_lighting [--check] <content folder> <lightmaps folder> [scene...]\n");
        return 2;
    }
    std::vector<std::string> scenes(argv + first + 2, argv + argc);
    if (scenes.empty()) scenes.push_back("GamePlay");
    std::vector<std::string> files;
    if (!check) return writeAll(argv[first], argv[first + 1], scenes, files) ? 0 : 1;
    runtime::TempFolder fresh("vormel-lightmaps");
    if (!fresh.ok() || !writeAll(argv[first], fresh.path(), scenes, files)) return 1;
    int bad = 0;
    for (const std::string& f : files) {
        std::string committed = std::string(argv[first + 1]) + "/" + f;
        if (!std::filesystem::exists(committed) || bytes(committed) != bytes(fresh.path() + "/" + f)) {
            std::printf(
                "%s is not what tools/make_lighting writes: regenerate with build/tools/make_lighting content "
                "content/lightmaps and commit the result\n",
                committed.c_str());
            ++bad;
        }
    }
    if (bad == 0) std::printf("lightmaps ok\n");
    return bad ? 1 : 0;
}
