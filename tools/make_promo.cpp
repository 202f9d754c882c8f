// The bundled promotion: content/promo/promotion.plist and rating.plist (lists in the
// publisher's property-list form) and the seven icons icon1.png .. icon7.png, 256 x 256,
// drawn here: a rounded tile with a colour gradient and a simple emblem per game.
//
//   make_promo OUT_FOLDER        (the repository's content/promo)
//
// The lists address the icons as "content:promo/iconN.png", which the game's downloads
// read from its content folder wherever it lies. Deterministic: same output every run.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Draws seven square icons pixel by pixel and writes them as PNG files, together with two property
// lists, one of which pairs each game's store address with its icon's path. main walks the games 1
// to 7; for each it adds two entries to the promotion list and has icon fill an RGBA buffer from
// the tile's distance, a vertical gradient and the emblem's coverage. The lists are written after
// the last icon, so a run that fails on an icon leaves them untouched.
constexpr int kSide = 256;

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Signed distance of the rounded tile (negative inside).
float tileDistance(float x, float y) {
    // half is 122 and radius 44, so the corner circles' centres lie 78 from the middle on both
    // axes. At x = 250 and mid-height qx is 44 and the result is 44 - 44 = 0: the edge runs 6
    // pixels inside the picture.
    float half = kSide * 0.5f - 6, radius = 44;
    float qx = std::fabs(x - kSide * 0.5f) - (half - radius), qy = std::fabs(y - kSide * 0.5f) - (half - radius);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Coverage of each emblem at (u, v) in -1..1 (v up): 1 inside, 0 outside, soft edge.
float emblem(int game, float u, float v) {
    const float edge = 0.02f;
    // Full up to d = -0.01 and nothing from 0.01 on. After icon's scaling one pixel is about 0.01
    // units, so an edge blurs over roughly two pixels.
    auto soft = [&](float d) { return clamp01(0.5f - d / edge); };
    float r = std::sqrt(u * u + v * v);
    switch (game) {
        case 1:  // a moon
            // The second disc cuts away the upper right of the first and leaves a crescent.
            return soft(r - 0.55f) * (1 - soft(std::sqrt((u - 0.25f) * (u - 0.25f) + (v - 0.15f) * (v - 0.15f)) - 0.45f));
        case 2: {  // a key: ring and shaft
            float ring = soft(std::fabs(std::sqrt((u + 0.35f) * (u + 0.35f) + v * v) - 0.22f) - 0.07f);
            float shaft = soft(std::max(std::fabs(v) - 0.06f, std::fabs(u - 0.25f) - 0.38f));
            float tooth = soft(std::max(std::fabs(v + 0.14f) - 0.1f, std::fabs(u - 0.5f) - 0.05f));
            return std::max({ring, shaft, tooth});
        }
        case 3: {  // an eye
            // The lid's half-height is 0.42 in the middle and falls as a parabola to about 0.03 at
            // u = 0.75, where the second term cuts it off.
            float lid = soft(std::max(std::fabs(v) - (0.42f - 0.42f * u * u / 0.6f), std::fabs(u) - 0.75f));
            float iris = soft(r - 0.2f);
            return lid * (1 - 0.85f * iris);
        }
        case 4: {  // a door with a knob
            float door = soft(std::max(std::fabs(u) - 0.35f, std::fabs(v) - 0.6f));
            float knob = soft(std::sqrt((u - 0.2f) * (u - 0.2f) + v * v) - 0.06f);
            return door * (1 - knob);
        }
        case 5: {  // a star
            // The radius swings five times a turn: after the factor 0.85 the tips reach 0.68 and
            // the notches 0.255, with one tip pointing right.
            float a = std::atan2(v, u), k = 0.55f + 0.25f * std::cos(5 * a);
            return soft(r - k * 0.85f);
        }
        case 6: {  // three drops
            float best = 0;
            for (int i = -1; i <= 1; ++i) {
                float cx = i * 0.42f, cy = -0.1f;
                float d = std::sqrt((u - cx) * (u - cx) + (v - cy) * (v - cy)) - 0.17f;
                float top = std::max(std::fabs(u - cx) - 0.17f * clamp01((0.45f - (v - cy)) / 0.45f), (v - cy) - 0.45f);
                // The tapering top counts only above the centre. Below it clamp01 holds the
                // half-width at 0.17, and the strip would run on down past the round drop.
                best = std::max(best, std::max(soft(d), (v > cy ? soft(top) : 0.0f)));
            }
            return best;
        }
        default: {  // a house
            float body = soft(std::max(std::fabs(u) - 0.45f, std::fabs(v + 0.2f) - 0.35f));
            // The roof starts at v = 0.15, where the body ends, reaches 0.6 to either side there
            // and closes at about v = 0.7.
            float roof = soft(std::max(std::fabs(u) + (v - 0.15f) * 1.1f - 0.6f, -(v - 0.15f)));
            float doorway = soft(std::max(std::fabs(u) - 0.1f, std::fabs(v + 0.35f) - 0.2f));
            return std::max(body, roof) * (1 - doorway);
        }
    }
}

std::vector<unsigned char> icon(int game) {
    // game must be 1 to 7, as both tables are read at game - 1. A further game needs a row in
    // each, and a case in emblem, or it gets the house.
    const Rgb tops[] = {{0.20f, 0.25f, 0.55f}, {0.55f, 0.35f, 0.10f}, {0.10f, 0.45f, 0.35f}, {0.45f, 0.12f, 0.15f},
                        {0.35f, 0.15f, 0.50f}, {0.10f, 0.35f, 0.55f}, {0.30f, 0.30f, 0.30f}};
    const Rgb bottoms[] = {{0.05f, 0.05f, 0.15f}, {0.20f, 0.08f, 0.02f}, {0.02f, 0.12f, 0.10f}, {0.12f, 0.02f, 0.03f},
                           {0.08f, 0.03f, 0.12f}, {0.02f, 0.08f, 0.15f}, {0.06f, 0.06f, 0.06f}};
    const Rgb ink = {0.96f, 0.93f, 0.82f};
    std::vector<unsigned char> px(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            // The distance is in pixels, so alpha falls from 1 to 0 over one pixel across the
            // tile's edge.
            float alpha = clamp01(0.5f - tileDistance(fx, fy));
            Rgb c = mix(tops[game - 1], bottoms[game - 1], fy / kSide);
            // Rows run downwards while v runs upwards, hence the flipped sign.
            float u = (fx / kSide) * 2 - 1, v = 1 - (fy / kSide) * 2;
            // The factor 1.25 shrinks the emblem to four fifths of its size, which leaves a margin
            // around it.
            c = mix(c, ink, emblem(game, u * 1.25f, v * 1.25f));
            unsigned char* p = &px[(static_cast<size_t>(y) * kSide + x) * 4];
            p[0] = static_cast<unsigned char>(std::lround(clamp01(c.r) * 255));
            p[1] = static_cast<unsigned char>(std::lround(clamp01(c.g) * 255));
            p[2] = static_cast<unsigned char>(std::lround(clamp01(c.b) * 255));
            p[3] = static_cast<unsigned char>(std::lround(alpha * 255));
        }
    return px;
}

// Keys and values go in unescaped, so they must hold no & or <.
std::string plist(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : entries) s += "\t<key>" + key + "</key>\n\t<string>" + value + "</string>\n";
    return s + "</dict>\n</plist>\n";
}

bool writeText(const std::string& path, const std::string& text) {
    // Binary mode keeps the line ends the same on every platform.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    return static_cast<bool>(f << text);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_promo OUT_FOLDER\n");
        return 2;
    }
    const std::string out = argv[1];
    const char* names[] = {"Moonlit Attic", "Key Keeper", "The Watcher", "Door Seven", "Star Cellar", "Rain House", "Old Manor"};
    std::vector<std::pair<std::string, std::string>> promotion{{"CanshowCustomPopup", "YES"}};
    for (int i = 1; i <= 7; ++i) {
        std::string n = std::to_string(i);
        std::string id = names[i - 1];
        std::replace(id.begin(), id.end(), ' ', '.');
        // "Moonlit Attic" ends as "moonlit.attic". The parameter is unsigned because tolower is
        // undefined for negative characters.
        std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
        promotion.push_back({"Game" + n + "Url", "https://store.vormel.example/apps/details?id=com.vormel." + id});
        promotion.push_back({"Image" + n + "Url", "content:promo/icon" + n + ".png"});
        std::vector<unsigned char> px = icon(i);
        std::string path = out + "/icon" + n + ".png";
        // Nothing here creates the folder, so it must exist before the run.
        if (!stbi_write_png(path.c_str(), kSide, kSide, 4, px.data(), kSide * 4)) {
            std::fprintf(stderr, "make_promo: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    if (!writeText(out + "/promotion.plist", plist(promotion)) ||
        !writeText(out + "/rating.plist", plist({{"CanRate", "YES"}}))) {
        std::fprintf(stderr, "make_promo: cannot write the lists in %s\n", out.c_str());
        return 1;
    }
    return 0;
}
