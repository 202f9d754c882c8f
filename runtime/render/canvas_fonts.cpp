// The canvas's typeface: finding DejaVu Sans, checking it, and baking the glyphs the canvas
// shows into Dear ImGui's atlas by size with FreeType.
#include "runtime/render/canvas_fonts.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <imgui_freetype.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/log.h"
#include "runtime/core/read_file.h"
#include "runtime/render/font_face.h"

namespace runtime {

namespace fs = std::filesystem;

namespace {

// Finds the regular and bold typefaces on disk, checks that their bytes can be parsed and bakes
// them into the current Dear ImGui context's atlas at rounded sizes. The constructor loads both
// faces into faces_, whose buffers must outlive the atlas fonts made from them. Before a frame
// begins, prepare() turns requests into (face, bucket) pairs and has rebuild() remake the atlas
// when one is missing; font() then picks from what was baked. ImFont pointers obtained before a
// rebuild are dead after it, so fetch them after prepare().
constexpr const char* kFontFiles[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
constexpr const char* kFontVariables[2] = {"VORMEL_FONT", "VORMEL_FONT_BOLD"};
constexpr size_t kMaxFontBytes = 64u << 20;  // a TrueType file larger than this is refused
constexpr size_t kMaxBuckets = 16;           // more sizes than this start a fresh atlas

// FreeType's light hinting snaps glyphs to the pixel grid vertically only, so that the
// letters keep their shapes and their spacing along the line.
constexpr unsigned kRasteriserFlags = ImGuiFreeTypeBuilderFlags_LightHinting;

static_assert(sizeof(ImWchar) == sizeof(kCanvasGlyphRanges[0]), "Dear ImGui's code points are 16-bit");

// Reads and checks one font file: empty when the canvas can draw with it (its em ratio in
// `ratio`), else why not.
std::string readFont(const fs::path& path, std::vector<unsigned char>& out, float* ratio = nullptr) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return "not a regular file";
    auto size = fs::file_size(path, ec);
    if (ec || size == 0) return "an empty file";
    if (size > kMaxFontBytes) return "larger than " + std::to_string(kMaxFontBytes >> 20) + " MB";
    if (!runtime::readFile(path.string(), out, runtime::fileKinds::kFont)) return "cannot be read";
    FontFaceInfo info;
    std::string why = checkFontFace(out, info);
    if (ratio && why.empty()) *ratio = info.emRatio;
    return why;
}

std::vector<fs::path> fontFolders() {
    std::vector<fs::path> dirs;
    const char* home = std::getenv("HOME");
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) dirs.push_back(fs::path(x) / "fonts");
    if (home && *home) {
        dirs.push_back(fs::path(home) / ".local/share/fonts");
        dirs.push_back(fs::path(home) / ".fonts");
    }
    // Order is priority, since the first readable match wins: the user's folders, then
    // $XDG_DATA_DIRS, then these two defaults, which stay in the list even when the variable is
    // set.
    std::string dataDirs = "/usr/local/share:/usr/share";
    if (const char* x = std::getenv("XDG_DATA_DIRS"); x && *x) dataDirs = std::string(x) + ":" + dataDirs;
    size_t start = 0;
    while (start <= dataDirs.size()) {
        size_t end = dataDirs.find(':', start);
        if (end == std::string::npos) end = dataDirs.size();
        if (end > start) dirs.push_back(fs::path(dataDirs.substr(start, end - start)) / "fonts");
        start = end + 1;
    }
    return dirs;
}

fs::path searchFolder(const fs::path& dir, const char* file) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return {};
    if (fs::exists(dir / "truetype/dejavu" / file, ec)) return dir / "truetype/dejavu" / file;
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->path().filename() == file && it->is_regular_file(ec)) return it->path();
    return {};
}

// The font file of face `f` (0 regular, 1 bold) read into `bytes` and checked, or "" when
// none is found; the bold face is looked for beside `regular` first.
std::string locateFont(int f, const std::string& regular, std::vector<unsigned char>& bytes, float* ratio, std::string* tried,
                       std::string* refused) {
    if (const char* env = std::getenv(kFontVariables[f]); env && *env) {
        std::string why = readFont(env, bytes, ratio);
        if (why.empty()) return env;
        std::string what = std::string("$") + kFontVariables[f] + " (" + env + ": " + why + ")";
        if (tried) *tried += what + " ";
        if (refused) *refused = what;
    }
    if (f == 1 && !regular.empty()) {  // beside the regular face first
        fs::path beside = fs::path(regular).parent_path() / kFontFiles[1];
        if (readFont(beside, bytes, ratio).empty()) return beside.string();
    }
    for (const fs::path& dir : fontFolders()) {
        if (tried) *tried += dir.string() + " ";
        fs::path p = searchFolder(dir, kFontFiles[f]);
        if (!p.empty() && readFont(p, bytes, ratio).empty()) return p.string();
    }
    bytes.clear();
    return "";
}

// The code points a size always has beside the texts asked for: the fallback glyph, and at
// text sizes every printable ASCII character, so that changing numbers and words of the
// same letters do not rebuild the atlas. Large sizes (titles) hold only what they show.
constexpr int kAsciiUpTo = 48;  // pixels

void addBase(std::set<uint16_t>& chars, int size) {
    chars.insert(' ');
    chars.insert('?');
    if (size <= kAsciiUpTo)
        for (uint16_t c = 0x20; c < 0x7F; ++c) chars.insert(c);
}

bool inCanvasRanges(unsigned c) {
    for (const unsigned short* r = kCanvasGlyphRanges; r[0]; r += 2)
        if (c >= r[0] && c <= r[1]) return true;
    return false;
}

// The code points of UTF-8 `text` that the canvas draws (others show as the fallback glyph).
void addText(std::set<uint16_t>& chars, const std::string& text) {
    const char* s = text.c_str();
    const char* end = s + text.size();
    while (s < end) {
        unsigned c = 0;
        int n = ImTextCharFromUtf8(&c, s, end);
        if (n <= 0) break;
        s += n;
        if (inCanvasRanges(c)) chars.insert(static_cast<uint16_t>(c));
    }
}

}  // namespace

std::string findCanvasFont(bool bold, std::string* tried, std::string* refused) {
    std::vector<unsigned char> bytes;
    std::string regular = bold ? locateFont(0, "", bytes, nullptr, nullptr, nullptr) : "";
    return locateFont(bold ? 1 : 0, regular, bytes, nullptr, tried, refused);
}

CanvasFonts::CanvasFonts(engine::Log& log) : log_(log) {
    std::string regular;
    for (int f = 0; f < 2; ++f) {
        std::string tried, refused;
        std::string file = locateFont(f, regular, faces_[f], &emRatio_[f], &tried, &refused);
        if (f == 0) regular = file;
        if (!file.empty()) {
            if (!refused.empty()) log_.error("canvas: " + refused + " is passed over; using " + file);
        } else {
            faces_[f].clear();
            log_.error(std::string("canvas: ") + kFontFiles[f] + " not found (looked in " + tried +
                       "); install fonts-dejavu-core or set " + kFontVariables[f] + " to a .ttf file. " +
                       (f == 0 ? "Using Dear ImGui's built-in font." : "Bold text uses the regular face."));
        }
    }
}

float CanvasFonts::bakeSize(float emPixels, bool bold) const { return emPixels * emRatio_[face(bold)]; }

int CanvasFonts::bucket(float pixels) {
    float p = std::clamp(std::isfinite(pixels) ? pixels : 0.0f, 6.0f, static_cast<float>(kMaxBakePixels));
    int step = p <= 20 ? 1 : p <= 48 ? 2 : p <= 96 ? 4 : 8;
    return static_cast<int>(std::lround(p / static_cast<float>(step))) * step;
}

bool CanvasFonts::prepare(const std::vector<Request>& requests) {
    std::map<std::pair<int, int>, std::set<uint16_t>> wanted;
    for (const Request& r : requests) {
        std::pair<int, int> key{face(r.bold), bucket(r.pixels)};
        auto [it, added] = wanted.try_emplace(key);
        if (added) addBase(it->second, key.second);
        addText(it->second, r.text);
    }
    if (wanted.empty()) addBase(wanted[{0, bucket(24)}], bucket(24));
    bool missing = fonts_.empty();
    size_t fresh = 0;
    for (const auto& [key, chars] : wanted) {
        auto it = baked_.find(key);
        if (it == baked_.end()) ++fresh;
        if (it == baked_.end() || !std::includes(it->second.begin(), it->second.end(), chars.begin(), chars.end()))
            missing = true;
    }
    if (!missing) return false;
    if (baked_.size() + fresh > kMaxBuckets) baked_.clear();
    for (const auto& [key, chars] : wanted) baked_[key].insert(chars.begin(), chars.end());
    rebuild();
    return true;
}

void CanvasFonts::rebuild() {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas.FontBuilderFlags = kRasteriserFlags;
    atlas.Clear();
    fonts_.clear();
    ranges_.clear();
    ranges_.reserve(baked_.size());
    for (const auto& [key, chars] : baked_) {
        auto [f, size] = key;
        // The atlas reads the ranges while it builds: they live until the next rebuild.
        std::vector<ImWchar>& ranges = ranges_.emplace_back();
        for (uint16_t c : chars) {
            if (!ranges.empty() && ranges.back() + 1 == c)
                ranges.back() = c;
            else
                ranges.insert(ranges.end(), {c, c});
        }
        ranges.push_back(0);
        ImFontConfig cfg;
        cfg.FontDataOwnedByAtlas = false;
        cfg.SizePixels = static_cast<float>(size);
        std::vector<unsigned char>& data = faces_[f];
        ImFont* font = data.empty() ? atlas.AddFontDefault(&cfg)
                                    : atlas.AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()),
                                                                 static_cast<float>(size), &cfg, ranges.data());
        if (font) fonts_.push_back(Baked{f, size, font});
    }
    if (!atlas.Build()) {  // the faces were checked when read: this is FreeType running out of memory or the like
        log_.error("canvas: the font atlas cannot be built; using Dear ImGui's built-in font");
        atlas.Clear();
        fonts_.clear();
        faces_[0].clear();
        faces_[1].clear();
        atlas.AddFontDefault();
        atlas.Build();
    }
    // Only the atlas texture is made again: remaking the backend's device objects would
    // leave 1.86's vertex buffers without storage (it keeps their old sizes).
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    // What the build read goes with the pixels: the atlas keeps a copy of the whole face for
    // every size (a rebuild adds them again from faces_).
    atlas.ClearTexData();
    atlas.ClearInputData();
}

ImFont* CanvasFonts::font(float pixels, bool bold) const {
    if (fonts_.empty()) return ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
    int f = face(bold), want = bucket(pixels);
    ImFont* best = nullptr;
    for (const Baked& b : fonts_) {
        if (b.face != f) continue;
        best = b.font;
        // Entries run by size within a face, so the first one large enough is the closest from
        // above and gets drawn scaled down; past the largest, the largest is stretched. With 20
        // and 34 baked, a wish for 24 gets 34.
        if (b.size >= want) return b.font;
    }
    return best ? best : fonts_.back().font;
}

}  // namespace runtime
