// libFuzzer target of the canvas's font check (runtime::checkFontFace) and, for a face it
// accepts, of the atlas the canvas bakes from it with Dear ImGui's FreeType builder: any
// bytes, no crash, no leak, no huge allocation; an accepted face has its metrics and bakes.
//   ./run fuzz [SECONDS]
#include <imgui.h>
#include <imgui_freetype.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/render/font_face.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    runtime::FontFaceInfo info;
    if (!runtime::checkFontFace(bytes, info).empty()) return 0;
    if (!std::isfinite(info.emRatio) || info.emRatio <= 0) std::abort();
    ImFontAtlas atlas;
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    // At the largest size the canvas bakes, where a glyph is the largest picture.
    atlas.AddFontFromMemoryTTF(bytes.data(), static_cast<int>(bytes.size()), static_cast<float>(runtime::kMaxBakePixels), &config,
                               runtime::kCanvasGlyphRanges);
    if (!atlas.Build() || atlas.TexWidth <= 0 || atlas.TexHeight > 8192) std::abort();
    return 0;
}
