// Loading a glTF model of N nodes, each drawing the same one-triangle mesh, from a file in a
// temporary folder: the cost is linear in the nodes (the complexity line reports it).
//   build/vormel_bench --benchmark_filter=ModelLoad
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/render/model_loader.h"

namespace {

// A glTF whose scene holds `nodes` nodes side by side, each drawing the same mesh of 12
// triangles (a box's worth) from `bin`, moved along x.
std::string manyNodes(int nodes, const std::string& bin) {
    std::string gltf = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[)";
    for (int i = 0; i < nodes; ++i) gltf.append(i ? "," : "").append(std::to_string(i));
    gltf += R"(]}],"nodes":[)";
    for (int i = 0; i < nodes; ++i)
        gltf.append(i ? "," : "").append(R"({"mesh":0,"translation":[)").append(std::to_string(i)).append(",0,0]}");
    gltf += R"(],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"buffers":[{"byteLength":432,"uri":")" + bin +
            R"("}],"bufferViews":[{"buffer":0,"byteLength":432}],
  "accessors":[{"bufferView":0,"componentType":5126,"count":36,"type":"VEC3","min":[0,0,0],"max":[12,1,0]}]})";
    return gltf;
}

void ModelLoadNodes(benchmark::State& state) {
    auto folder = std::filesystem::temp_directory_path() / ("vormel-model-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string path = (folder / "nodes.gltf").string();
    std::ofstream(path) << manyNodes(static_cast<int>(state.range(0)), "nodes.bin");
    std::ofstream bin(folder / "nodes.bin", std::ios::binary);
    for (int t = 0; t < 12; ++t) {
        float corners[9] = {float(t), 0, 0, float(t + 1), 0, 0, float(t), 1, 0};
        bin.write(reinterpret_cast<const char*>(corners), sizeof corners);
    }
    bin.close();
    size_t triangles = 0;
    for (auto _ : state) {
        runtime::MeshData mesh;
        std::string error;
        if (!runtime::loadGltfModel(path, mesh, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        triangles = mesh.triangles();
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.SetComplexityN(state.range(0));
    std::filesystem::remove_all(folder);
}
BENCHMARK(ModelLoadNodes)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
