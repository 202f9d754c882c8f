// Bakes the room light of a scene's static level, with the soft shadows of its walls and
// furniture, into a light atlas the renderer draws static boxes with (runtime/render/
// light_atlas.h): loads the scene from the content folder as the game does, runs its first
// frame, and writes OUT/NAME.png and OUT/NAME.json; and the flashlight's cookie,
// OUT/flashlight.png. Build and run from the repository:
//   cmake --build build --target make_lighting
//   build/tools/make_lighting content content/lightmaps [SCENE...]   (GamePlay when none)
// Regenerate after changing the house (tools/make_house) and commit the result.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/host/game_host.h"
#include "runtime/host/scene_file.h"
#include "runtime/host/temp_folder.h"
#include "tools/light_baker.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_lighting <content folder> <output folder> [scene...]\n");
        return 2;
    }
    std::vector<std::string> scenes(argv + 3, argv + argc);
    if (scenes.empty()) scenes.push_back("GamePlay");
    runtime::TempFolder data("vormel-bake");
    if (!data.ok()) {
        std::fprintf(stderr, "make_lighting: no temporary folder\n");
        return 1;
    }
    std::string error;
    const int cookieSize = 128;
    if (!bake::writeGreyPng(std::string(argv[2]) + "/flashlight.png", cookieSize, bake::cookie(cookieSize), error)) {
        std::fprintf(stderr, "make_lighting: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& scene : scenes) {
        runtime::HostOptions options;
        options.contentDir = argv[1];
        options.dataDir = data.path();
        options.echoLog = false;
        options.records = false;
        runtime::GameHost host(options);
        if (!runtime::loadSceneOrFile(host.world(), scene, error)) {
            std::fprintf(stderr, "make_lighting: %s\n", error.c_str());
            return 1;
        }
        host.frame(1.0f / 60);
        bake::Level level = bake::gather(host.world());
        runtime::LightAtlas atlas = bake::layout(level);
        std::vector<uint8_t> texels = bake::bake(level, atlas);
        std::string base = std::string(argv[2]) + "/" + scene;
        if (!bake::writeRgbPng(base + ".png", atlas.width, atlas.height, texels, error)) {
            std::fprintf(stderr, "make_lighting: %s\n", error.c_str());
            return 1;
        }
        std::ofstream out(base + ".json", std::ios::binary);
        out << atlas.toJson();
        if (!out.good()) {
            std::fprintf(stderr, "make_lighting: %s.json cannot be written\n", base.c_str());
            return 1;
        }
        std::printf("%s: %zu boxes, %zu lights, %zu casters, atlas %d x %d\n", scene.c_str(), level.keys.size(), level.lights.size(),
                    level.casters.size(), atlas.width, atlas.height);
    }
    return 0;
}
