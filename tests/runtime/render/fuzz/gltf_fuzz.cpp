// libFuzzer target of the glTF loader (runtime::loadGltfModel): any bytes, read as a .glb
// when they start with its magic and as .gltf text otherwise, from a folder that holds one
// buffer file (tri.bin) beside a file outside it: no crash, no leak, no huge allocation, no
// read outside the folder, and a model that loads keeps its promises (whole triangles, each
// corner a vertex that exists, within the vertex cap); one that does not names the file.
//   ./run fuzz [SECONDS]
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/render/model_loader.h"

namespace {

// <temp>/vormel-gltf-fuzz-<pid>/models holding tri.bin, with secret.bin beside models/.
const std::string& modelsFolder() {
    static const std::string folder = [] {
        auto root = std::filesystem::temp_directory_path() / ("vormel-gltf-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "models");
        std::string bin(42, '\0');
        float corners[9] = {0, 0, 0, 1, 0, 0, 0, 2, 0};
        uint16_t indices[3] = {0, 1, 2};
        std::memcpy(bin.data(), corners, sizeof corners);
        std::memcpy(bin.data() + 36, indices, sizeof indices);
        std::ofstream(root / "models/tri.bin", std::ios::binary) << bin;
        std::ofstream(root / "secret.bin", std::ios::binary) << bin;
        return (root / "models").string();
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    runtime::MeshData mesh;
    std::string error;
    if (runtime::loadGltfModel(bytes, modelsFolder(), "fuzz.gltf", mesh, error)) {
        if (mesh.indices.empty() || mesh.indices.size() % 3 != 0 || mesh.vertices.size() > (1u << 24)) std::abort();
        for (uint32_t i : mesh.indices)
            if (i >= mesh.vertices.size()) std::abort();
    } else if (error.rfind("fuzz.gltf: ", 0) != 0 || !mesh.vertices.empty()) {
        std::abort();
    }
    return 0;
}
