// The browser game's app icons: web/icon-192.png and web/icon-512.png, drawn here: the
// house's dark wall colour, a door of warm light standing open, and one pale eye watching
// from above it. Full-bleed squares (the launcher masks them; the motif keeps to the middle
// 60 %, the safe zone of a maskable icon). Deterministic: same output every run.
//
//   make_icons OUT_FOLDER        (the repository's web/)
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// 1 inside, 0 outside, with a soft edge `w` wide, for a signed distance d (negative inside).
float cover(float d, float w) { return clamp01(0.5f - d / w); }

float boxDistance(float x, float y, float cx, float cy, float hx, float hy) {
    float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f);
}

bool drawIcon(int side, const std::string& path) {
    std::vector<unsigned char> px(static_cast<size_t>(side) * side * 3);
    const Rgb wall{0.07f, 0.05f, 0.045f}, wallLit{0.20f, 0.11f, 0.07f}, light{1.0f, 0.78f, 0.45f}, eye{0.92f, 0.90f, 0.82f};
    const float w = 1.5f / side;  // edge softness in icon units
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            float u = (i + 0.5f) / side, v = (j + 0.5f) / side;  // 0..1, v down
            // The wall, lit from the doorway.
            float glow = std::exp(-((u - 0.5f) * (u - 0.5f) * 6 + (v - 0.62f) * (v - 0.62f) * 5));
            Rgb c = mix(wall, wallLit, clamp01(glow));
            // The doorway: a tall opening of light with a darker leaf swung inwards.
            float door = cover(boxDistance(u, v, 0.5f, 0.62f, 0.13f, 0.2f), w);
            float depth = clamp01((v - 0.42f) / 0.4f);
            c = mix(c, mix(light, Rgb{1.0f, 0.62f, 0.3f}, depth), door);
            float leaf = cover(boxDistance(u + (v - 0.62f) * 0.08f, v, 0.415f, 0.62f, 0.045f, 0.19f), w);
            c = mix(c, Rgb{0.16f, 0.08f, 0.05f}, leaf * door);
            // The eye above the door: an almond with a slit pupil.
            float ex = (u - 0.5f) / 0.16f, ey = (v - 0.3f) / 0.055f;
            float almond = ex * ex + ey * ey * (1 + 0.6f * ex * ex) - 1;
            float eyeCover = cover(almond * 0.05f, w);
            c = mix(c, eye, eyeCover);
            float pupil = cover(boxDistance(u, v, 0.5f, 0.3f, 0.012f, 0.045f), w);
            c = mix(c, Rgb{0.35f, 0.02f, 0.02f}, pupil * eyeCover);
            unsigned char* p = &px[(static_cast<size_t>(j) * side + i) * 3];
            p[0] = static_cast<unsigned char>(std::lround(clamp01(c.r) * 255));
            p[1] = static_cast<unsigned char>(std::lround(clamp01(c.g) * 255));
            p[2] = static_cast<unsigned char>(std::lround(clamp01(c.b) * 255));
        }
    }
    return stbi_write_png(path.c_str(), side, side, 3, px.data(), side * 3) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons OUT_FOLDER\n");
        return 2;
    }
    for (int side : {192, 512}) {
        std::string path = std::string(argv[1]) + "/icon-" + std::to_string(side) + ".png";
        if (!drawIcon(side, path)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
