// The house's surfaces, each a tileable picture: wood planks, stained wallpaper, tiles,
// concrete, ceiling plaster, fabric, metal, the enemies' skin.
#include <cmath>

#include "tools/textures.h"

namespace tex {

namespace {

constexpr float kPi = 3.14159265f;

// Fills every pixel with what `shade(u, v)` gives for its centre (u, v in 0..1).
template <class Shade>
void paint(Picture& p, Shade shade) {
    // Sampling at centres keeps u and v strictly between 0 and 1, so u * 4 cut to an integer is at
    // most 3. Every pixel is overwritten, so cracks and other strokes must come after this call.
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            p.at(x, y) = shade((static_cast<float>(x) + 0.5f) / static_cast<float>(p.width()),
                               (static_cast<float>(y) + 0.5f) / static_cast<float>(p.height()));
}

// Water stains: blotches darker at their rims (tide marks), where low noise rises past
// `threshold`.
Rgba stained(const Rgba& base, float u, float v, float threshold, int seed, const Rgba& stain) {
    // With a threshold of 0.2, noise below 0.18 leaves the base as it is, noise near 0.23 gives
    // the dark rim, and noise above 0.32 gives the paler inside with 35 percent stain. A lower
    // threshold stains more of the surface. Callers pass u and v unshifted, so the stains wrap
    // with the picture.
    float n = fbm(u, v, 2, 2, 4, seed);
    float inside = smooth(threshold, threshold + 0.12f, n);
    float rim = smooth(threshold - 0.02f, threshold + 0.03f, n) * (1 - smooth(threshold + 0.03f, threshold + 0.1f, n));
    Rgba c = mix(base, mix(base, stain, 0.35f), inside);
    return mix(c, stain, rim * 0.7f);
}

}  // namespace

Picture woodPlanks(uint32_t seed) {
    Picture p(256, 256);
    Random r(seed);
    const int planks = 4;
    // One brightness and one lengthwise shift for each plank, so that neighbours differ in tone
    // and their joints do not line up.
    float tone[planks], offset[planks];
    for (int i = 0; i < planks; ++i) {
        tone[i] = r.range(0.8f, 1.15f);
        offset[i] = r.range(0, 1);
    }
    int s = static_cast<int>(seed & 0xff);
    paint(p, [&](float u, float v) {
        // For u = 0.3 the product is 1.2: plank 1, a fifth of the way across it.
        int i = static_cast<int>(u * planks) % planks;
        float across = u * planks - static_cast<float>(i);
        float along = v + offset[i];
        float warp = fbm(u, along, 8, 2, 3, s);
        // Nine light and dark bands run along each plank. The warp is stretched lengthwise, 8
        // cells across against 2 down, so it bends them slowly.
        float grain = 0.5f + 0.5f * std::sin((across * 9 + warp * 5) * 2 * kPi);
        float fine = fbm(u, v, 64, 8, 2, s + 9);
        Rgba base = mix(rgb(0.30f, 0.19f, 0.11f), rgb(0.45f, 0.30f, 0.18f), grain * 0.6f + fine * 0.4f + 0.2f);
        base = scaled(base, tone[i]);
        // Seams between planks, and a butt joint half way down each plank.
        float seam = std::min(across, 1 - across) * 64;
        // The distance in pixels to the joint, which lies where along is 0.5 or 1.5. With an
        // offset of 0.3 that is v = 0.2, about row 51. The remainder lets the shift run past the
        // bottom edge and come back at the top.
        float joint = std::fabs(std::fmod(along + 1, 1.0f) - 0.5f) * 256;
        // The smaller value wins, so a crossing of seam and joint is no darker than either alone;
        // the darkest factor is 0.45.
        float dark = std::min(smooth(0, 2.0f, seam), smooth(0, 1.5f, joint));
        base = scaled(base, 0.45f + 0.55f * dark);
        // Stains go on last and run across the seams, as water on a finished floor would.
        return stained(base, u, v, 0.24f, s + 3, rgb(0.12f, 0.08f, 0.05f));
    });
    return p;
}

Picture stainedWallpaper(uint32_t seed) {
    Picture p(256, 256);
    int s = static_cast<int>(seed & 0xff);
    paint(p, [&](float u, float v) {
        // Faded stripes and a lattice of small diamonds with a dot, eight across.
        float stripe = 0.5f + 0.5f * std::cos(u * 16 * kPi);
        // Position within a cell of 32 pixels, with 0 at its centre. Eight whole cells fit each
        // way, which keeps the pattern unbroken over the picture's edges.
        float cu = std::fmod(u * 8, 1.0f) - 0.5f, cv = std::fmod(v * 8, 1.0f) - 0.5f;
        // The weight 0.7 makes the diamond taller than wide: it is solid to 0.16 sideways and
        // about 0.23 up and down. The ring below uses equal weights and is full between 0.28 and
        // 0.30.
        float diamond = 1 - smooth(0.16f, 0.2f, std::fabs(cu) + std::fabs(cv) * 0.7f);
        float ring =
            smooth(0.26f, 0.28f, std::fabs(cu) + std::fabs(cv)) * (1 - smooth(0.30f, 0.32f, std::fabs(cu) + std::fabs(cv)));
        Rgba base = mix(rgb(0.42f, 0.40f, 0.27f), rgb(0.50f, 0.47f, 0.32f), stripe * 0.5f);
        base = mix(base, rgb(0.28f, 0.26f, 0.17f), diamond * 0.6f + ring * 0.4f);
        float grime = fbm(u, v, 8, 8, 4, s);
        base = scaled(base, 0.85f + 0.25f * grime);
        // Drips running down from the stains.
        float drip = smooth(0.55f, 0.75f, noise(u, 0, 64, 1, s + 5)) * (0.5f + 0.5f * fbm(u, v, 64, 2, 2, s + 6));
        base = mix(base, rgb(0.20f, 0.15f, 0.08f), drip * 0.45f);
        return stained(base, u, v, 0.12f, s + 2, rgb(0.22f, 0.15f, 0.07f));
    });
    return p;
}

Picture dirtyTiles(uint32_t seed) {
    Picture p(128, 128);
    Random r(seed);
    // One tone for each tile of the 4 by 4 grid, stored row by row. They are drawn before the
    // cracks, so a change in their number moves every crack.
    float tone[16];
    for (float& t : tone) t = r.range(0.88f, 1.05f);
    int s = static_cast<int>(seed & 0xff);
    paint(p, [&](float u, float v) {
        int tx = static_cast<int>(u * 4) % 4, ty = static_cast<int>(v * 4) % 4;
        float fu = u * 4 - static_cast<float>(tx), fv = v * 4 - static_cast<float>(ty);
        // The distance to the tile's nearest side in pixels, as a tile is 32 wide. Grout fills the
        // first pixel and is gone by the second; the bevel brightens from 2 to 4.
        float edge = std::min(std::min(fu, 1 - fu), std::min(fv, 1 - fv)) * 32;
        float grout = 1 - smooth(1.0f, 2.0f, edge);
        float bevel = smooth(2.0f, 4.0f, edge);
        Rgba tile = scaled(rgb(0.70f, 0.74f, 0.68f), tone[ty * 4 + tx] * (0.9f + 0.1f * bevel));
        float grime = fbm(u, v, 8, 8, 4, s);
        tile = mix(tile, rgb(0.35f, 0.33f, 0.22f), clamp01(grime * 0.8f + 0.1f));
        Rgba c = mix(tile, rgb(0.22f, 0.20f, 0.15f), grout);
        return stained(c, u, v, 0.2f, s + 1, rgb(0.25f, 0.12f, 0.05f));
    });
    // Cracks across a few tiles.
    for (int i = 0; i < 5; ++i) {
        float x = r.range(0, 128), y = r.range(0, 128);
        for (int k = 0; k < 4; ++k) {
            // Each step starts where the last one ended, so four short strokes join into one
            // crooked crack.
            float nx = x + r.range(-10, 10), ny = y + r.range(-10, 10);
            p.line(x, y, nx, ny, 0.8f, rgb(0.15f, 0.14f, 0.1f, 0.8f));
            x = nx;
            y = ny;
        }
    }
    return p;
}

Picture concrete(uint32_t seed) {
    Picture p(128, 128);
    Random r(seed);
    int s = static_cast<int>(seed & 0xff);
    paint(p, [&](float u, float v) {
        float n = fbm(u, v, 4, 4, 5, s);
        // With 128 cells on 128 pixels each pixel has a cell of its own, which gives grain instead
        // of patches. Peaks above 0.35 become dark pits.
        float speck = noise(u, v, 128, 128, s + 7);
        Rgba c = scaled(rgb(0.42f, 0.41f, 0.39f), 0.85f + 0.35f * n + (speck > 0.35f ? -0.12f : 0));
        return stained(c, u, v, 0.15f, s + 4, rgb(0.18f, 0.17f, 0.14f));
    });
    for (int i = 0; i < 3; ++i) {
        float x = r.range(0, 128), y = r.range(0, 128);
        for (int k = 0; k < 7; ++k) {
            // These cracks always move down, by 2 to 12 pixels a step, and wander sideways, so
            // seven steps cover 14 to 84 pixels.
            float nx = x + r.range(-8, 8), ny = y + r.range(2, 12);
            p.line(x, y, nx, ny, 0.9f, rgb(0.12f, 0.12f, 0.11f, 0.7f));
            x = nx;
            y = ny;
        }
    }
    return p;
}

Picture plaster(uint32_t seed) {
    Picture p(128, 128);
    int s = static_cast<int>(seed & 0xff);
    paint(p, [&](float u, float v) {
        // No random stream is used here, so seeds with the same low byte give the same plaster.
        float n = fbm(u, v, 8, 8, 4, s);
        Rgba c = scaled(rgb(0.62f, 0.60f, 0.52f), 0.9f + 0.15f * n);
        return stained(c, u, v, 0.2f, s + 2, rgb(0.48f, 0.4f, 0.26f));
    });
    return p;
}

Picture fabric(uint32_t seed) {
    Picture p(64, 64);
    int s = static_cast<int>(seed & 0xff);
    paint(p, [&](float u, float v) {
        // At pixel centres the sine is exactly at its peaks: columns 0, 1, 2 give 1, 0, 1, and
        // rows do the same for weft. Another picture size would lose this alternation.
        float warp = 0.5f + 0.5f * std::sin(u * 64 * kPi), weft = 0.5f + 0.5f * std::sin(v * 64 * kPi);
        // Cells of 2 by 2 pixels take warp and weft in turn like a chessboard. Their number, 32
        // each way, is even, so the pattern still alternates across the edges.
        float weave = (static_cast<int>(u * 32) + static_cast<int>(v * 32)) % 2 ? warp : weft;
        Rgba c = scaled(rgb(0.62f, 0.60f, 0.56f), 0.8f + 0.2f * weave + 0.1f * fbm(u, v, 4, 4, 3, s));
        return stained(c, u, v, 0.1f, s + 1, rgb(0.30f, 0.22f, 0.12f));
    });
    return p;
}

Picture rustyMetal(uint32_t seed) {
    Picture p(64, 64);
    int s = static_cast<int>(seed & 0xff);
    paint(p, [&](float u, float v) {
        // Many cells across and only two down stretch the noise into upright streaks, like brush
        // marks.
        float brushed = fbm(u, v, 64, 2, 3, s);
        Rgba c = scaled(rgb(0.50f, 0.50f, 0.52f), 0.85f + 0.25f * brushed);
        // Bare metal shows where the noise is below 0.05, and rust is at its fullest from 0.3 up,
        // where it still lets 15 percent of the metal through.
        float rust = smooth(0.05f, 0.3f, fbm(u, v, 4, 4, 5, s + 3));
        return mix(c, mix(rgb(0.38f, 0.17f, 0.06f), rgb(0.55f, 0.28f, 0.10f), 0.5f + 0.5f * noise(u, v, 32, 32, s + 4)),
                   rust * 0.85f);
    });
    return p;
}

Picture skin(uint32_t seed) {
    Picture p(128, 128);
    int s = static_cast<int>(seed & 0xff);
    paint(p, [&](float u, float v) {
        float mottle = fbm(u, v, 4, 4, 4, s);
        Rgba c = mix(rgb(0.55f, 0.56f, 0.50f), rgb(0.40f, 0.42f, 0.38f), clamp01(0.5f + mottle));
        // Veins: thin dark lines where a noise crosses zero.
        float n = fbm(u, v, 4, 4, 3, s + 5);
        // Noise passes through zero along winding curves, so the test on its size draws lines
        // instead of spots. Raising 0.025 widens the veins.
        float vein = 1 - smooth(0.0f, 0.025f, std::fabs(n));
        c = mix(c, rgb(0.22f, 0.14f, 0.20f), vein * 0.6f);
        return stained(c, u, v, 0.25f, s + 2, rgb(0.30f, 0.08f, 0.06f));
    });
    return p;
}

}  // namespace tex
