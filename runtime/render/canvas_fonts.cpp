// The canvas's typeface: finding DejaVu Sans and baking it into Dear ImGui's atlas by size.
#include "runtime/render/canvas_fonts.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "engine/log.h"
#include "runtime/core/read_file.h"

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

// Latin text, dashes and quotes, arrows, the minus sign and the play triangles.
const ImWchar kGlyphs[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x2190, 0x2195, 0x2212, 0x2212, 0x25B2, 0x25C0, 0};

uint32_t be32(const std::vector<unsigned char>& d, size_t at) {
    return static_cast<uint32_t>(d[at]) << 24 | static_cast<uint32_t>(d[at + 1]) << 16 |
           static_cast<uint32_t>(d[at + 2]) << 8 | d[at + 3];
}

// Whether the font's table directory at `offset` lies inside the file and so do its tables:
// stb_truetype (here and inside Dear ImGui) reads a font without checking its bounds.
bool tablesInside(const std::vector<unsigned char>& d, size_t offset) {
    // A directory is a 12-byte header, whose bytes 4 and 5 count the tables, then 16 bytes per
    // table: three tables need 12 + 48 = 60 bytes from the offset on.
    if (offset + 12 > d.size()) return false;
    uint32_t tag = be32(d, offset);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */) return false;
    size_t tables = static_cast<size_t>(d[offset + 4]) << 8 | d[offset + 5];
    if (tables == 0 || offset + 12 + tables * 16 > d.size()) return false;
    for (size_t i = 0; i < tables; ++i) {
        size_t entry = offset + 12 + i * 16;
        // The sum is taken in 64 bits: two large 32-bit values could wrap in 32 and pass the test.
        uint64_t start = be32(d, entry + 8), length = be32(d, entry + 12);
        if (start + length > d.size()) return false;
    }
    return true;
}

// The em size over the size Dear ImGui bakes at (ascent to descent) of a font stb_truetype
// can read, or 0 when it cannot.
float emRatio(const std::vector<unsigned char>& d) {
    if (d.size() < 16) return 0;
    int offset = stbtt_GetFontOffsetForIndex(d.data(), 0);
    stbtt_fontinfo info;
    // The order matters: stbtt_InitFont follows the table offsets, so it runs after the directory
    // has been checked.
    if (offset < 0 || !tablesInside(d, static_cast<size_t>(offset)) || !stbtt_InitFont(&info, d.data(), offset)) return 0;
    float height = stbtt_ScaleForPixelHeight(&info, 1);
    // The two scales divide to (ascent - descent) / units per em: 2400 units of height over a
    // 2000-unit em give 1.2, so bakeSize() turns 20 em pixels into 24.
    return height > 0 ? stbtt_ScaleForMappingEmToPixels(&info, 1) / height : 0;
}

bool readFont(const fs::path& path, std::vector<unsigned char>& out) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec || size == 0 || size > kMaxFontBytes) return false;
    if (!runtime::readFile(path.string(), out)) return false;
    // A file that fails here leaves its bytes in `out`, which is why the constructor clears the
    // face on failure.
    return emRatio(out) > 0;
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

}  // namespace

std::string findCanvasFont(bool bold, std::string* tried) {
    std::vector<unsigned char> bytes;
    int f = bold ? 1 : 0;
    if (const char* env = std::getenv(kFontVariables[f]); env && *env) {
        if (readFont(env, bytes)) return env;
        if (tried) *tried += std::string("$") + kFontVariables[f] + " (" + env + ": not a readable TrueType file) ";
    }
    if (bold) {  // beside the regular face first
        std::string regular = findCanvasFont(false);
        fs::path beside = fs::path(regular).parent_path() / kFontFiles[1];
        if (!regular.empty() && readFont(beside, bytes)) return beside.string();
    }
    for (const fs::path& dir : fontFolders()) {
        if (tried) *tried += dir.string() + " ";
        fs::path p = searchFolder(dir, kFontFiles[f]);
        if (!p.empty() && readFont(p, bytes)) return p.string();
    }
    return "";
}

CanvasFonts::CanvasFonts(engine::Log& log) : log_(log) {
    for (int f = 0; f < 2; ++f) {
        std::string tried;
        std::string file = findCanvasFont(f == 1, &tried);
        if (!file.empty() && readFont(file, faces_[f])) {
            emRatio_[f] = emRatio(faces_[f]);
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
    // NaN and infinities become 0 and so end at the floor of 6. Steps widen with size: 19.4 gives
    // 19, 33 gives 34 (16.5 rounds up to 17 steps of 2) and 100 gives 104 (12.5 rounds up to 13
    // steps of 8).
    float p = std::clamp(std::isfinite(pixels) ? pixels : 0.0f, 6.0f, 256.0f);
    int step = p <= 20 ? 1 : p <= 48 ? 2 : p <= 96 ? 4 : 8;
    return static_cast<int>(std::lround(p / static_cast<float>(step))) * step;
}

bool CanvasFonts::prepare(const std::vector<Request>& requests) {
    std::set<std::pair<int, int>> needed;
    for (const Request& r : requests) needed.insert({face(r.bold), bucket(r.pixels)});
    if (needed.empty()) needed.insert({0, bucket(24)});
    if (!fonts_.empty() && std::includes(baked_.begin(), baked_.end(), needed.begin(), needed.end())) return false;
    // Sizes in both sets count twice here: 12 baked and 5 needed make 17 and drop the old ones
    // even when some overlap. The needed ones go in afterwards, whatever their number.
    if (baked_.size() + needed.size() > kMaxBuckets) baked_.clear();
    baked_.insert(needed.begin(), needed.end());
    rebuild();
    return true;
}

void CanvasFonts::rebuild() {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    // Clear() destroys the ImFont objects, so the list pointing at them is emptied with it.
    atlas.Clear();
    fonts_.clear();
    for (auto [f, size] : baked_) {
        ImFontConfig cfg;
        // One buffer serves several sizes and belongs to faces_; an owning atlas would free it.
        cfg.FontDataOwnedByAtlas = false;
        cfg.OversampleH = size < 32 ? 2 : 1;
        cfg.OversampleV = 1;
        cfg.SizePixels = static_cast<float>(size);
        std::vector<unsigned char>& data = faces_[f];
        ImFont* font = data.empty() ? atlas.AddFontDefault(&cfg)
                                    : atlas.AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()),
                                                                 static_cast<float>(size), &cfg, kGlyphs);
        if (font) fonts_.push_back(Baked{f, size, font});
    }
    atlas.Build();
    // Only the atlas texture is made again: remaking the backend's device objects would
    // leave 1.86's vertex buffers without storage (it keeps their old sizes).
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    atlas.ClearTexData();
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
