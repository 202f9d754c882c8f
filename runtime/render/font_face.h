// Whether a font file can draw the canvas's text, checked with FreeType (which checks what
// it reads) before the atlas sees a byte of it: it must open as a scalable face, and every
// glyph the canvas bakes that the face maps (Latin text, dashes and quotes, arrows, the
// minus sign, the play triangles) must load and be at most 4 ems across and, at the largest
// size the canvas bakes, a picture of at most 2 lines squared (the line being the face's
// ascent to descent): the atlas builder renders each glyph into a buffer of 256 KB, which a
// larger picture would overrun. A damaged file (a table pointing past its end,
// the glyph index read in the wrong format) fails here with the reason, so the caller can
// fall back to another face. No GL, no Dear ImGui here.
// Depends on FreeType only.
#pragma once

#include <string>
#include <vector>

namespace runtime {

// The code point ranges the canvas bakes, as Dear ImGui takes them: pairs of first and
// last, ended by 0.
extern const unsigned short kCanvasGlyphRanges[];

// The largest size the canvas bakes a face at: its ascent-to-descent height in pixels.
constexpr int kMaxBakePixels = 160;

struct FontFaceInfo {
    float emRatio = 0;  // the height from ascent to descent, in ems
};

// Empty when `bytes` is a font the canvas can draw with (its metrics in `info`), else why not.
std::string checkFontFace(const std::vector<unsigned char>& bytes, FontFaceInfo& info);

}  // namespace runtime
