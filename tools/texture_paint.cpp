// The texture generator's paint box: pictures, noise, shapes, block text, PNG encoding.
#include "tools/texture_paint.h"

#include <algorithm>
#include <cmath>

#include <stb_image_write.h>
#include <stb_perlin.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace tex {

// Paints into float RGBA pictures and turns them into bytes or a PNG. The shapes work out a
// coverage per pixel and hand it to over, which blends through at; at wraps its coordinates, so a
// shape that crosses one edge continues at the opposite one and the picture still tiles. Text is
// drawn as small rectangles. Colours may leave 0 to 1 while painting, and bytes clamps them at the
// end. The noise functions repeat over the picture in the same way.
Rgba rgb(float r, float g, float b, float a) { return Rgba{r, g, b, a}; }

Rgba mix(const Rgba& x, const Rgba& y, float t) {
    return Rgba{x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Alpha stays as it is, so this darkens or brightens without changing the opacity.
Rgba scaled(const Rgba& c, float k) { return Rgba{c.r * k, c.g * k, c.b * k, c.a}; }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The edges must differ, as their difference is the divisor; with edge0 above edge1 the curve
// falls instead of rising. From 0 to 1, v = 0.25 gives 0.0625 * 2.5 = 0.156.
float smooth(float edge0, float edge1, float v) {
    float t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// Each call draws once from the engine, so adding or reordering calls changes all that is drawn
// after them.
float Random::unit() { return static_cast<float>(engine_() >> 8) / 16777216.0f; }
float Random::range(float lo, float hi) { return lo + (hi - lo) * unit(); }
// Truncation gives 0 to n - 1 for a positive n: a unit of 0.75 with n = 3 gives 2.25, so 2.
int Random::below(int n) { return static_cast<int>(unit() * static_cast<float>(n)); }

Picture::Picture(int width, int height, Rgba fill) : w_(width), h_(height), px_(static_cast<size_t>(width * height), fill) {}

Rgba& Picture::at(int x, int y) {
    // The remainder of a negative number is negative in C++, so the width is added and the
    // remainder taken again: -1 in a width of 256 becomes 255.
    x = ((x % w_) + w_) % w_;
    y = ((y % h_) + h_) % h_;
    return px_[static_cast<size_t>(y * w_ + x)];
}

const Rgba& Picture::at(int x, int y) const { return const_cast<Picture*>(this)->at(x, y); }

void Picture::over(int x, int y, const Rgba& c, float t) {
    float a = clamp01(t) * c.a;
    if (a <= 0) return;
    Rgba& d = at(x, y);
    // Alpha is not premultiplied, so the blended colour is divided by the resulting alpha. Over a
    // fully transparent pixel the colour is therefore c's own, with no trace of what lay there.
    float outA = a + d.a * (1 - a);
    if (outA <= 0) return;
    auto ch = [&](float s, float dd) { return (s * a + dd * d.a * (1 - a)) / outA; };
    d = Rgba{ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), outA};
}

// A negative inner radius makes ring skip its inner edge, which fills the middle.
void Picture::disc(float cx, float cy, float radius, const Rgba& c, float soft) { ring(cx, cy, -1, radius, c, soft); }

void Picture::ring(float cx, float cy, float inner, float outer, const Rgba& c, float soft) {
    int x0 = static_cast<int>(std::floor(cx - outer - soft)), x1 = static_cast<int>(std::ceil(cx + outer + soft));
    int y0 = static_cast<int>(std::floor(cy - outer - soft)), y1 = static_cast<int>(std::ceil(cy + outer + soft));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            // The ramp is soft pixels wide and centred on the radius: with outer 10 and soft 2 it
            // is full at 9 and gone at 11. soft must be above 0, as it divides.
            float t = std::min(clamp01((outer - d) / soft + 0.5f), inner < 0 ? 1.0f : clamp01((d - inner) / soft + 0.5f));
            over(x, y, c, t);
        }
}

void Picture::rect(float x0, float y0, float x1, float y1, const Rgba& c) {
    for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y)
        for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1)); ++x) {
            // The part of the pixel's width inside the rectangle: from x0 = 1.25, pixel 1 counts
            // 0.75. Reversed corners come out negative and draw nothing.
            float fx = std::min(static_cast<float>(x) + 1, x1) - std::max(static_cast<float>(x), x0);
            float fy = std::min(static_cast<float>(y) + 1, y1) - std::max(static_cast<float>(y), y0);
            over(x, y, c, clamp01(fx) * clamp01(fy));
        }
}

void Picture::line(float x0, float y0, float x1, float y1, float width, const Rgba& c) {
    float r = width / 2;
    int minX = static_cast<int>(std::floor(std::min(x0, x1) - r - 1)),
        maxX = static_cast<int>(std::ceil(std::max(x0, x1) + r + 1));
    int minY = static_cast<int>(std::floor(std::min(y0, y1) - r - 1)),
        maxY = static_cast<int>(std::ceil(std::max(y0, y1) + r + 1));
    float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // Clamping t to the segment gives round ends; a line of no length becomes a dot.
            float t = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0f, 1.0f) : 0;
            float d = std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
            over(x, y, c, clamp01(r - d + 0.5f));
        }
}

namespace {

// Matches the 16-byte vertex that stb_easy_font writes, so the order and sizes of the fields must
// stay.
struct FontVertex {
    float x, y, z;
    unsigned char color[4];
};

}  // namespace

float Picture::text(float x, float y, const std::string& s, float scale, const Rgba& c) {
    // Room for 64 quads a character; the minimum of 1 keeps the buffer from being empty for an
    // empty string.
    std::vector<FontVertex> quads(4 * 64 * std::max<size_t>(s.size(), 1));
    std::string copy = s;
    int n = stb_easy_font_print(0, 0, copy.data(), nullptr, quads.data(), static_cast<int>(quads.size() * sizeof(FontVertex)));
    for (int q = 0; q < n; ++q) {
        const FontVertex* v = &quads[static_cast<size_t>(q * 4)];
        // Vertices 0 and 2 are opposite corners of the quad. The text was laid out at the origin,
        // so scaling leaves its start at x, y.
        rect(x + v[0].x * scale, y + v[0].y * scale, x + v[2].x * scale, y + v[2].y * scale, c);
    }
    return textWidth(s, scale);
}

float Picture::textWidth(const std::string& s, float scale) {
    std::string copy = s;
    return static_cast<float>(stb_easy_font_width(copy.data())) * scale;
}

std::vector<unsigned char> Picture::bytes() const {
    std::vector<unsigned char> out;
    out.reserve(px_.size() * 4);
    auto byte = [](float v) { return static_cast<unsigned char>(std::lround(clamp01(v) * 255.0f)); };
    for (const Rgba& p : px_) {
        out.push_back(byte(p.r));
        out.push_back(byte(p.g));
        out.push_back(byte(p.b));
        out.push_back(byte(p.a));
    }
    return out;
}

std::vector<unsigned char> Picture::png() const {
    std::vector<unsigned char> rgba = bytes();
    std::vector<unsigned char> file;
    auto append = [](void* context, void* data, int size) {
        auto* f = static_cast<std::vector<unsigned char>*>(context);
        auto* d = static_cast<unsigned char*>(data);
        f->insert(f->end(), d, d + size);
    };
    // The writer hands its output to append, which reaches the vector through the context pointer.
    // A failure returns an empty vector.
    if (!stbi_write_png_to_func(append, &file, w_, h_, 4, rgba.data(), w_ * 4)) file.clear();
    return file;
}

float noise(float u, float v, int cellsU, int cellsV, int seed) {
    // Wrapping at the cell counts makes the noise repeat when u or v goes from 0 to 1; stb_perlin
    // needs these counts to be powers of two. The seed also picks the slice in depth.
    return stb_perlin_noise3_seed(u * static_cast<float>(cellsU), v * static_cast<float>(cellsV),
                                  static_cast<float>(seed % 7) * 0.37f, cellsU, cellsV, 0, seed);
}

float fbm(float u, float v, int cellsU, int cellsV, int octaves, int seed) {
    float sum = 0, amp = 0.5f, total = 0;
    for (int o = 0; o < octaves; ++o) {
        // Cells double with each octave up to 256, the largest wrap stb_perlin takes. The shifted
        // seed keeps octaves at that limit from being copies.
        sum += amp * noise(u, v, std::min(cellsU << o, 256), std::min(cellsV << o, 256), seed + o);
        total += amp;
        amp *= 0.5f;
    }
    // Dividing by the summed weights, 0.875 for three octaves, keeps the range of a single noise;
    // octaves must be at least 1.
    return sum / total;
}

}  // namespace tex
