// libFuzzer target of the game's JSON reader (runtime/core/json_read.h): any bytes, no
// crash, no stack overflow, no leak, and the reader keeps its promises: what it accepts
// nests no deeper than the limit, turns into engine values and back, and what it refuses
// leaves the output untouched.
//   ./run fuzz [SECONDS]
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/value.h"
#include "runtime/core/json_read.h"
#include "runtime/core/json_value.h"

namespace {

// The nesting of a parsed value, walked without recursion.
int depthOf(const nlohmann::json& root) {
    int deepest = 0;
    std::vector<std::pair<const nlohmann::json*, int>> stack{{&root, root.is_structured() ? 1 : 0}};
    while (!stack.empty()) {
        auto [j, depth] = stack.back();
        stack.pop_back();
        if (depth > deepest) deepest = depth;
        if (j->is_structured())
            for (const auto& child : *j) stack.push_back({&child, child.is_structured() ? depth + 1 : depth});
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json doc = "untouched";
    std::string why;
    if (!runtime::parseJson(text, doc, why)) {
        if (why.empty() || doc != "untouched") std::abort();
        return 0;
    }
    if (depthOf(doc) > runtime::kJsonMaxDepth) std::abort();
    if (runtime::jsonTooDeepAt(text)) std::abort();
    // What the scene loader and the scenario runner do with it next: all of them recurse.
    engine::Value value;
    std::string error;
    if (runtime::valueFromJson(doc, value, error)) (void)runtime::valueToJson(value).dump();
    (void)doc.dump();
    return 0;
}
