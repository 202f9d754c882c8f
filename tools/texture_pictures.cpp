// The interface's pictures: crosshairs, the blood screen, the code note, the coin, the day
// banners, the buttons' icons, the character portraits, the lock, the bars and the logo.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/textures.h"

namespace tex {

namespace {

// Text centred on (cx, cy) with a shadow offset by `shadow` pixels.
void caption(Picture& p, float cx, float cy, const std::string& s, float scale, const Rgba& c, const Rgba& shadow) {
    // The height is taken as 7 units of the scale, so scale 6 gives 42 pixels. Rounding the corner
    // starts the text on a whole pixel, wherever the centre falls.
    float w = Picture::textWidth(s, scale), h = 7 * scale;
    float x = std::round(cx - w / 2), y = std::round(cy - h / 2);
    // The shadow goes down and to the right by 0.6 of the scale (3.6 pixels at scale 6) and must
    // come first, so that the text covers it. A shadow colour with alpha 0 leaves the text without
    // one.
    p.text(x + scale * 0.6f, y + scale * 0.6f, s, scale, shadow);
    p.text(x, y, s, scale, c);
}

}  // namespace

Picture crosshair(const Rgba& colour) {
    Picture p(64, 64);
    float c = 32;
    const Rgba dark = rgb(0, 0, 0, 0.6f);
    // Each dark shape reaches one pixel beyond the coloured one laid over it, which leaves a thin
    // outline that keeps the crosshair visible on bright scenes.
    p.ring(c, c, 9, 14, dark, 1);
    p.ring(c, c, 10, 13, colour, 1);
    p.disc(c, c, 3, dark, 1);
    p.disc(c, c, 2, colour, 1);
    for (int i = 0; i < 4; ++i) {
        // The four passes give the directions right, left, down and up. For i = 0 the arm runs
        // from x = 49 to 58, clear of the ring, whose outer radius is 14.
        float dx = i == 0 ? 1.f : i == 1 ? -1.f : 0.f, dy = i == 2 ? 1.f : i == 3 ? -1.f : 0.f;
        p.line(c + dx * 17, c + dy * 17, c + dx * 26, c + dy * 26, 4, dark);
        p.line(c + dx * 17, c + dy * 17, c + dx * 26, c + dy * 26, 2, colour);
    }
    return p;
}

Picture bloodScreen(uint32_t seed) {
    Picture p(256, 256);
    // The splashes and drips draw from this stream in a fixed order, so one more or one fewer draw
    // changes all that follow it.
    Random r(seed);
    // The noise gets only the low byte of the seed: seeds 1 and 257 share their noise but not
    // their splashes.
    int s = static_cast<int>(seed & 0xff);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / 256 - 0.5f, v = (static_cast<float>(y) + 0.5f) / 256 - 0.5f;
            // Without noise, d is 0 in the middle, about 1 at the middle of a side and about 1.41
            // in a corner. The ramp from 0.7 to 1.15 therefore leaves the centre clear, and the
            // noise makes its border ragged. Adding 0.5 brings u and v back to the 0..1 that fbm
            // takes.
            float d = std::hypot(u, v) * 2 + 0.25f * fbm(u + 0.5f, v + 0.5f, 4, 4, 4, s);
            float a = smooth(0.7f, 1.15f, d);
            p.at(x, y) = rgb(0.45f + 0.2f * a, 0.02f, 0.02f, a * 0.9f);
        }
    // Splashes near the edges, and drips running down from the top.
    for (int i = 0; i < 40; ++i) {
        float angle = r.range(0, 6.2831853f), dist = r.range(0.7f, 1.0f) * 128;
        float x = 128 + std::cos(angle) * dist, y = 128 + std::sin(angle) * dist;
        p.disc(x, y, r.range(2, 9), rgb(0.5f, 0.02f, 0.02f, 0.85f), 1.5f);
    }
    for (int i = 0; i < 14; ++i) {
        float x = r.range(0, 256), len = r.range(20, 90), w = r.range(2, 5);
        p.line(x, 0, x, len, w, rgb(0.5f, 0.01f, 0.01f, 0.9f));
        p.disc(x, len, w * 0.8f, rgb(0.5f, 0.01f, 0.01f, 0.9f), 1);
    }
    return p;
}

Picture codeNote(uint32_t seed, bool wholePicture) {
    Picture p(128, 128);
    Random r(seed);
    int s = static_cast<int>(seed & 0xff);
    // The margin is a switch of 0 or 1: with 1 the paper covers x 14..113 and y 10..117 and the
    // rest stays transparent. The noise depends on the pixel's place alone, so both forms have the
    // same paper where they overlap.
    int margin = wholePicture ? 0 : 1;
    for (int y = 10 * margin; y < 128 - 10 * margin; ++y)
        for (int x = 14 * margin; x < 128 - 14 * margin; ++x) {
            float u = static_cast<float>(x) / 128, v = static_cast<float>(y) / 128;
            float n = fbm(u, v, 4, 4, 4, s);
            p.at(x, y) = mix(rgb(0.82f, 0.76f, 0.58f), rgb(0.55f, 0.42f, 0.25f), clamp01(n * 1.2f + 0.2f));
        }
    // The rules lie at y = 44, 58, 72, 86 and 100. They are drawn before the captions so that the
    // writing stays on top.
    for (int i = 0; i < 5; ++i)
        p.line(20, 44.f + 14.f * static_cast<float>(i), 108, 44.f + 14.f * static_cast<float>(i), 1,
               rgb(0.3f, 0.35f, 0.55f, 0.35f));
    caption(p, 64, 28, "CODE", 3, rgb(0.15f, 0.1f, 0.08f), rgb(0, 0, 0, 0));
    caption(p, 64, 72, "4179", 4, rgb(0.45f, 0.05f, 0.04f), rgb(0.2f, 0.02f, 0.02f, 0.4f));
    // Even at its furthest, centre (100, 105) with radius 9, the stain ends inside the smaller
    // paper.
    p.disc(r.range(80, 100), r.range(90, 105), 9, rgb(0.4f, 0.05f, 0.03f, 0.5f), 3);
    return p;
}

Picture coin() {
    Picture p(64, 64);
    // The layers go from back to front: the dark disc shows only as a rim 3 pixels wide around the
    // lighter one.
    p.disc(32, 32, 28, rgb(0.45f, 0.30f, 0.05f), 1.5f);
    p.disc(32, 32, 25, rgb(0.85f, 0.65f, 0.15f), 1.5f);
    p.ring(32, 32, 18, 20, rgb(0.65f, 0.45f, 0.08f), 1);
    p.disc(26, 24, 8, rgb(1, 0.9f, 0.55f, 0.35f), 6);
    // Dark letter, light shadow: the bright edge at the lower right makes the letter look pressed
    // into the metal.
    caption(p, 33, 33, "V", 4, rgb(0.55f, 0.36f, 0.06f), rgb(1, 0.9f, 0.5f, 0.6f));
    return p;
}

Picture dayBanner(int day, uint32_t seed) {
    Picture p(256, 80);
    Random r(seed);
    int s = static_cast<int>(seed & 0xff);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 256; ++x) {
            float u = static_cast<float>(x) / 256, v = static_cast<float>(y) / 80;
            // Both values grow inwards from the nearest border: edge reaches 1 a sixth of the way
            // in (about 43 pixels), vert a fifth of the way (16 pixels). The smaller one decides
            // the fade, and the noise added to it frays the border.
            float edge = std::min(u, 1 - u) * 6, vert = std::min(v, 1 - v) * 5;
            float a = smooth(0, 1, std::min(edge, vert) + 0.2f * fbm(u, v, 8, 4, 3, s));
            p.at(x, y) = rgb(0.08f + 0.05f * fbm(u, v, 16, 4, 2, s + 1), 0.01f, 0.01f, a * 0.85f);
        }
    for (int i = 0; i < 12; ++i) {
        float x = r.range(10, 246), y = r.range(8, 72);
        p.line(x, y, x + r.range(-30, 30), y + r.range(-6, 6), 1, rgb(0.35f, 0.05f, 0.05f, 0.5f));
    }
    caption(p, 128, 41, "DAY " + std::to_string(day), 6, rgb(0.88f, 0.84f, 0.74f), rgb(0.6f, 0.02f, 0.02f, 0.9f));
    return p;
}

Picture injectionButton() {
    Picture p(128, 128);
    p.disc(64, 64, 60, rgb(0.1f, 0.02f, 0.02f, 0.85f), 2);
    p.ring(64, 64, 52, 58, rgb(0.6f, 0.08f, 0.06f), 1.5f);
    // A syringe from the lower left to the upper right.
    p.line(38, 90, 82, 46, 18, rgb(0.15f, 0.15f, 0.15f));
    // The syringe's long parts all lie on the diagonal x + y = 128, so a moved end point must keep
    // that sum. This barrel is 5 pixels narrower than the dark line beneath, which leaves the
    // outline.
    p.line(40, 88, 80, 48, 13, rgb(0.78f, 0.85f, 0.82f));
    p.line(52, 76, 78, 50, 9, rgb(0.35f, 0.8f, 0.3f));
    p.line(82, 46, 100, 28, 2.5f, rgb(0.85f, 0.85f, 0.9f));
    // The finger grip crosses the diagonal at a right angle; its middle, (36, 92), is where the
    // plunger's rod starts.
    p.line(28, 84, 44, 100, 5, rgb(0.7f, 0.7f, 0.72f));
    p.line(36, 92, 24, 104, 4, rgb(0.7f, 0.7f, 0.72f));
    return p;
}

// Vormel's three variants: 0 tall and thin, 1 hunched and broad, 2 long-armed with a small
// head; each with its own glow of the eyes.
Picture portrait(int variant, uint32_t seed) {
    Picture p(128, 128);
    int s = static_cast<int>(seed & 0xff);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float u = static_cast<float>(x) / 128, v = static_cast<float>(y) / 128;
            float d = std::hypot(u - 0.5f, v - 0.45f);
            // The light falls from 1.2 near the centre to about 0.01 at the lower corners, so the
            // factor stays above zero. A steeper fall would turn the colours negative there.
            p.at(x, y) = scaled(rgb(0.16f, 0.13f, 0.12f), (1.2f - d * 1.6f) * (0.85f + 0.2f * fbm(u, v, 4, 4, 3, s)));
        }
    const Rgba body = rgb(0.03f, 0.03f, 0.03f);
    // The variant indexes this array directly, so it must be 0, 1 or 2.
    const Rgba eyes[3] = {rgb(1, 0.15f, 0.1f), rgb(0.55f, 1, 0.3f), rgb(1, 0.9f, 0.45f)};
    float headY = variant == 1 ? 46 : 30, headR = variant == 2 ? 9 : 13;
    float shoulder = variant == 1 ? 34 : variant == 0 ? 16 : 22;
    // The neck carries the pose: it comes out at 43, 59 and 39 for variants 0, 1 and 2, and torso,
    // shoulders and arms all start from it.
    float neckY = headY + headR;
    // Torso, legs, arms.
    p.line(64, neckY, 64, 92, variant == 1 ? 30 : 16, body);
    p.line(64 - shoulder, neckY + 8, 64 + shoulder, neckY + 8, 10, body);
    float armEnd = variant == 2 ? 124 : 96;
    p.line(64 - shoulder, neckY + 8, 64 - shoulder - 6, armEnd, 7, body);
    p.line(64 + shoulder, neckY + 8, 64 + shoulder + 6, armEnd, 7, body);
    p.line(58, 90, 52, 128, 9, body);
    p.line(70, 90, 76, 128, 9, body);
    // The hunched variant's head sits 4 pixels left of the spine. The eyes below repeat the same
    // 60 or 64 and must change with it.
    p.disc(variant == 1 ? 60 : 64, headY, headR, body, 1);
    const Rgba& e = eyes[variant];
    float ex = headR * 0.45f;
    for (float side : {-1.f, 1.f}) {
        float x = (variant == 1 ? 60 : 64) + side * ex;
        // The wide, faint glow goes first, so that the small bright pupil stays sharp on top.
        p.disc(x, headY - 1, 5, rgb(e.r, e.g, e.b, 0.35f), 4);
        p.disc(x, headY - 1, 1.8f, e, 0.8f);
    }
    return p;
}

Picture joystick() {
    Picture p(128, 128);
    p.disc(64, 64, 60, rgb(0.05f, 0.05f, 0.05f, 0.35f), 2);
    // Each ring ends at its disc's radius, 60 for the base and 26 for the knob, so the two are to
    // be resized together.
    p.ring(64, 64, 55, 60, rgb(0.8f, 0.8f, 0.8f, 0.6f), 1.5f);
    p.disc(64, 64, 26, rgb(0.6f, 0.6f, 0.6f, 0.55f), 2);
    p.ring(64, 64, 22, 26, rgb(0.9f, 0.9f, 0.9f, 0.7f), 1.5f);
    return p;
}

Picture padlockIcon() {
    Picture p(64, 64);
    p.ring(32, 26, 9, 15, rgb(0, 0, 0, 0.6f), 1);
    p.ring(32, 26, 10, 14, rgb(0.7f, 0.7f, 0.72f), 1);
    // The body is painted after the full ring and hides its lower part, which leaves the arch of
    // the shackle.
    p.rect(13, 27, 51, 57, rgb(0, 0, 0, 0.6f));
    p.rect(14, 28, 50, 56, rgb(0.72f, 0.55f, 0.18f));
    p.disc(32, 38, 4, rgb(0.12f, 0.08f, 0.04f), 1);
    p.line(32, 40, 32, 49, 3, rgb(0.12f, 0.08f, 0.04f));
    return p;
}

Picture keyIcon() {
    Picture p(64, 64);
    const Rgba shade = rgb(0, 0, 0, 0.6f), brass = rgb(0.80f, 0.62f, 0.22f);
    p.ring(18, 32, 6, 13, shade, 1);
    p.ring(18, 32, 7, 12, brass, 1);
    p.line(29, 32, 56, 32, 7, shade);
    p.line(30, 32, 55, 32, 5, brass);
    // The teeth start at y = 33, inside the shaft, which reaches to 34.5, so no gap shows between
    // them.
    p.rect(44, 33, 48, 42, brass);
    p.rect(51, 33, 55, 40, brass);
    return p;
}

// An eye, open (come out) or shut (hide), for the hiding places' buttons.
Picture eyeButton(bool open) {
    Picture p(128, 128);
    p.disc(64, 64, 60, rgb(0.05f, 0.05f, 0.06f, 0.75f), 2);
    p.ring(64, 64, 53, 58, rgb(0.55f, 0.55f, 0.6f, 0.9f), 1.5f);
    const Rgba ink = rgb(0.85f, 0.85f, 0.8f);
    for (int i = 0; i <= 20; ++i) {
        float t0 = static_cast<float>(i) / 20, t1 = static_cast<float>(i + 1) / 20;
        auto arc = [](float t, float sign) { return 64 + sign * 22 * std::sin(t * 3.14159265f); };
        // Twenty segments need 21 points, so the last pass draws nothing. With sign 1 the arc
        // bulges down to y = 86, the lower lid; with -1 it rises to 42, the upper lid, which only
        // an open eye has.
        if (i < 20) {
            p.line(28 + 72 * t0, arc(t0, 1), 28 + 72 * t1, arc(t1, 1), 4, ink);
            if (open) p.line(28 + 72 * t0, arc(t0, -1), 28 + 72 * t1, arc(t1, -1), 4, ink);
        }
    }
    if (open) {
        p.disc(64, 64, 13, ink, 1);
        p.disc(64, 64, 6, rgb(0.05f, 0.05f, 0.06f), 1);
    } else {
        for (int i = 0; i < 5; ++i) {
            float x = 36 + 14 * static_cast<float>(i);
            // The lashes fan out: the first leans 3 pixels left, the middle one is upright and the
            // last leans 3 pixels right.
            p.line(x, 80, x - 3 + 1.5f * static_cast<float>(i), 92, 3, ink);
        }
    }
    return p;
}

Picture bar(uint32_t seed, int width, int height, const Rgba& from, const Rgba& to) {
    Picture p(width, height);
    int s = static_cast<int>(seed & 0xff);
    float r = static_cast<float>(height) / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            // The nearest point on the bar's middle line, which gives the bar its round ends. The
            // width must be at least the height, or the clamp's lower bound would exceed its upper
            // one.
            float cx = std::clamp(fx, r, static_cast<float>(width) - r);
            float d = std::hypot(fx - cx, fy - r);
            // For a bar 100 by 20, r is 10: a top-row pixel in the middle has d = 9.5 and alpha
            // 0.5, the next row is opaque, and the corner pixel, with d about 13.4, is clear.
            float a = clamp01(r - d);
            float u = fx / static_cast<float>(width), v = fy / static_cast<float>(height);
            Rgba c = mix(from, to, u);
            // The gloss is brightest at 35 percent of the height, factor 1.10, and falls to about
            // 0.65 at the bottom.
            c = scaled(c, (0.75f + 0.35f * (1 - std::fabs(v - 0.35f) * 2)) * (0.9f + 0.2f * fbm(u, v, 16, 2, 3, s)));
            // The shape alone sets the alpha; that of the two given colours is dropped.
            c.a = a;
            p.at(x, y) = c;
        }
    return p;
}

Picture logo(uint32_t seed) {
    Picture p(256, 128);
    Random r(seed);
    const Rgba red = rgb(0.7f, 0.04f, 0.03f);
    caption(p, 128, 56, "VORMEL", 6, red, rgb(0, 0, 0, 0.8f));
    // Drips from the letters' lower edges.
    for (int i = 0; i < 16; ++i) {
        // All draws happen before the test, so a skipped drip does not shift those after it. The
        // longest ends near y = 110, inside the picture.
        float x = r.range(30, 226), top = 72, len = r.range(6, 36);
        // The picture starts out transparent, so alpha at y = 68 tells whether something has been
        // painted there. The caption must therefore come before this loop.
        bool onLetter = p.at(static_cast<int>(x), static_cast<int>(top) - 4).a > 0.5f;
        if (!onLetter) continue;
        p.line(x, top - 4, x, top + len, 2.5f, red);
        p.disc(x, top + len, 2.4f, red, 1);
    }
    return p;
}

}  // namespace tex
