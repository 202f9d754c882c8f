// The canvas's typeface: DejaVu Sans and its bold face, found at run time, baked into Dear
// ImGui's font atlas at the pixel sizes the canvas asks for, so that labels are sharp at
// any window size.
//
// The file is $VORMEL_FONT when that names a font FreeType reads whole (every glyph the
// canvas bakes loads), else DejaVuSans.ttf
// in the standard font folders ($XDG_DATA_HOME/fonts, ~/.local/share/fonts, ~/.fonts, the
// fonts folders of $XDG_DATA_DIRS, /usr/local/share/fonts, /usr/share/fonts, searched
// recursively). The bold face is $VORMEL_FONT_BOLD, else DejaVuSans-Bold.ttf beside the
// regular file or in the same folders; without it bold text is drawn in the regular face.
// A $VORMEL_FONT that is passed over (missing, damaged, not a font) is named in one log line
// with the face used instead; without any face (one log line) Dear ImGui's built-in font
// stands in. FreeType (through Dear ImGui's FreeType builder) rasterises every face.
//
// Sizes are rounded to a few steps ("buckets"), and each bucket holds only the glyphs asked
// of it (the characters of the texts shown at that size; at text sizes, up to 48 pixels,
// every printable ASCII character as well): a size or a character not baked yet rebuilds
// the atlas before the frame that needs it, so that a start bakes only what the first
// screen shows. Each face file is read and checked once. Depends on Dear ImGui (the current context's atlas) and
// its OpenGL3 backend for the atlas texture; call only with the GL context current. Does
// not draw.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct ImFont;

namespace engine {
class Log;
}

namespace runtime {

// The TrueType file of the canvas's font (its bold face with `bold`), or "" when none is
// found. `tried` (optional) gathers what was looked at, for the log line; `refused`
// (optional) says why $VORMEL_FONT (or $VORMEL_FONT_BOLD) was passed over, when it was.
std::string findCanvasFont(bool bold = false, std::string* tried = nullptr, std::string* refused = nullptr);

class CanvasFonts {
public:
    explicit CanvasFonts(engine::Log& log);

    struct Request {
        float pixels;  // Dear ImGui's size (bakeSize)
        bool bold;
        std::string text;  // UTF-8, the text drawn at that size (may be empty)
    };
    // The size Dear ImGui draws a text of `emPixels` (the font's em, as font sizes count)
    // at: from the font's ascent to its descent.
    float bakeSize(float emPixels, bool bold = false) const;
    // The size that a text of `pixels` (Dear ImGui's size) is baked at.
    static int bucket(float pixels);
    // Bakes every bucket and every character of the requests' texts asked for that is not
    // baked yet (rebuilding the atlas and its texture); call before the frame's NewFrame.
    // Returns whether the atlas was rebuilt. Characters outside the canvas's ranges
    // (font_face.h) are drawn as the fallback glyph.
    bool prepare(const std::vector<Request>& requests);
    // The font to draw a text of `pixels` with (the nearest bucket baked).
    ImFont* font(float pixels, bool bold = false) const;
    // Whether DejaVu Sans was found (else the built-in font stands in).
    bool haveTypeface() const { return !faces_[0].empty(); }
    bool haveBold() const { return !faces_[1].empty(); }

private:
    void rebuild();
    // The face used for `bold` (the regular one when there is no bold face).
    int face(bool bold) const { return bold && haveBold() ? 1 : 0; }

    engine::Log& log_;
    std::vector<unsigned char> faces_[2];  // regular and bold TTFs, kept for the atlas (which does not own them)
    float emRatio_[2] = {1, 1};            // em over ascent-to-descent of each face
    std::map<std::pair<int, int>, std::set<uint16_t>> baked_;  // (face, size): the code points baked
    std::vector<std::vector<unsigned short>> ranges_;          // the atlas's glyph ranges, by baked_
    struct Baked {
        int face, size;
        ImFont* font;
    };
    std::vector<Baked> fonts_;  // by face, then size, ascending
};

}  // namespace runtime
