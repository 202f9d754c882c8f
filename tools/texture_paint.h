// What the texture generator paints with: an RGBA picture of floats, tileable noise (stb
// Perlin noise that wraps at the picture's edges), a seeded random generator, soft shapes,
// block text (stb_easy_font's segments, scaled), and PNG encoding (stb_image_write).
// Everything is deterministic: the same seed paints the same bytes.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tex {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

Rgba rgb(float r, float g, float b, float a = 1);
Rgba mix(const Rgba& x, const Rgba& y, float t);
Rgba scaled(const Rgba& c, float k);  // colour times k, alpha kept
float clamp01(float v);
float smooth(float edge0, float edge1, float v);

// A seeded generator whose numbers are the same on every machine (the raw Mersenne
// twister words, scaled here rather than through the library's distributions).
class Random {
public:
    explicit Random(uint32_t seed) : engine_(seed) {}
    float unit();  // 0 <= v < 1
    float range(float lo, float hi);
    int below(int n);  // 0 <= v < n
private:
    std::mt19937 engine_;
};

class Picture {
public:
    Picture(int width, int height, Rgba fill = rgb(0, 0, 0, 0));
    int width() const { return w_; }
    int height() const { return h_; }
    // Pixels wrap around the edges, so shapes drawn across an edge tile.
    Rgba& at(int x, int y);
    const Rgba& at(int x, int y) const;
    // Lays `c` over the pixel with coverage `t` (0..1) times the colour's alpha.
    void over(int x, int y, const Rgba& c, float t = 1);
    // A filled disc with a soft edge `soft` pixels wide.
    void disc(float cx, float cy, float radius, const Rgba& c, float soft = 1);
    // A ring between the two radii.
    void ring(float cx, float cy, float inner, float outer, const Rgba& c, float soft = 1);
    // A filled axis-aligned rectangle (pixel units, x0 <= x < x1).
    void rect(float x0, float y0, float x1, float y1, const Rgba& c);
    // A line of width `width` with round ends.
    void line(float x0, float y0, float x1, float y1, float width, const Rgba& c);
    // Block text: stb_easy_font's glyphs, each segment scaled by `scale` pixels; (x, y) is
    // the top left. Returns the width drawn, in pixels.
    float text(float x, float y, const std::string& s, float scale, const Rgba& c);
    static float textWidth(const std::string& s, float scale);

    // 8-bit RGBA rows, top row first.
    std::vector<unsigned char> bytes() const;
    // The picture as a PNG file's bytes.
    std::vector<unsigned char> png() const;

private:
    int w_, h_;
    std::vector<Rgba> px_;
};

// Perlin noise in -1..1 at (u, v) of a picture (0..1 each), with `cellsU` and `cellsV`
// noise cells across and down (powers of two, at most 256), wrapping at the picture's edges.
float noise(float u, float v, int cellsU, int cellsV, int seed);
// Fractal sum of `octaves` such layers, each twice as fine and half as strong; about -1..1.
float fbm(float u, float v, int cellsU, int cellsV, int octaves, int seed);

}  // namespace tex
