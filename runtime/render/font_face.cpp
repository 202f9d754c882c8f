// Font files checked through FreeType. See font_face.h.
#include "runtime/render/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace runtime {

// Latin text, dashes and quotes, arrows, the minus sign and the play triangles.
const unsigned short kCanvasGlyphRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x2190, 0x2195, 0x2212, 0x2212, 0x25B2, 0x25C0, 0};

namespace {

constexpr int kMaxGlyphEms = 4;  // the widest and tallest a glyph may be, in ems
// The largest picture of a glyph, in lines squared: at kMaxBakePixels a line is 160 pixels, so
// 2 lines squared is 51,200 pixels, 200 KB in the atlas builder's 256 KB buffer (its RGBA
// copy), with room for the pixels that rounding and hinting add.
constexpr double kMaxGlyphLinesSquared = 2;

}  // namespace

std::string checkFontFace(const std::vector<unsigned char>& bytes, FontFaceInfo& info) {
    if (bytes.empty()) return "an empty file";
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) return "FreeType cannot start";
    std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> libraryOwner(library, FT_Done_FreeType);
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face))
        return "not a font file FreeType can open";
    std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceOwner(face, FT_Done_Face);
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 || face->ascender - face->descender <= 0)
        return "not a scalable font with an ascent and a descent";
    if (FT_Get_Char_Index(face, 'a') == 0) return "no Latin letters";
    for (const unsigned short* r = kCanvasGlyphRanges; r[0]; r += 2)
        for (FT_ULong c = r[0]; c <= r[1]; ++c) {
            FT_UInt glyph = FT_Get_Char_Index(face, c);
            if (!glyph) continue;
            char code[16];
            std::snprintf(code, sizeof code, "U+%04lX", c);
            if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
                return "the glyph of " + std::string(code) + " is damaged";
            // In font units: a glyph many ems across would be a picture of that many
            // pixels at every size, and the atlas would hold it.
            const FT_Glyph_Metrics& g = face->glyph->metrics;
            FT_Pos limit = static_cast<FT_Pos>(kMaxGlyphEms) * face->units_per_EM;
            FT_BBox box{};  // the points themselves, which the rasteriser draws, whatever the metrics say
            if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_Get_CBox(&face->glyph->outline, &box);
            if (g.width > limit || g.height > limit || std::abs(g.horiBearingX) > limit || std::abs(g.horiBearingY) > limit ||
                std::abs(g.horiAdvance) > limit || box.xMax - box.xMin > limit || box.yMax - box.yMin > limit)
                return "the glyph of " + std::string(code) + " is more than " + std::to_string(kMaxGlyphEms) + " ems across";
            double line = static_cast<double>(face->ascender - face->descender);
            double w = static_cast<double>(std::max<FT_Pos>(g.width, box.xMax - box.xMin)) / line;
            double h = static_cast<double>(std::max<FT_Pos>(g.height, box.yMax - box.yMin)) / line;
            if (w * h > kMaxGlyphLinesSquared)
                return "the glyph of " + std::string(code) + " is larger than its lines allow (" + std::to_string(w) + " by " +
                       std::to_string(h) + " lines)";
        }
    info.emRatio = static_cast<float>(face->ascender - face->descender) / static_cast<float>(face->units_per_EM);
    return "";
}

}  // namespace runtime
