// The developer view's lines and readout.
#include "runtime/render/debug_view.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/context.h"
#include "engine/navigation.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "runtime/render/gl.h"
#include "runtime/render/render_shaders.h"
#include "runtime/render/renderer.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace runtime {

using engine::Color;
using engine::Vec3;

namespace {
// Collects coloured vertices in `vertices_` and sends them to GL in two batches: lines in the
// world, then triangles in screen pixels. build() must have succeeded before draw() is called.
// draw() has gatherWorld() fill the list and flushes it as GL_LINES, then adds the readout's band
// and text and flushes those as GL_TRIANGLES. Both kinds share the one list, so it has to be
// emptied by flush() before the other kind goes in. The stage times come from profileLines(),
// which keeps its state from frame to frame.
const Color kNavColor(0.2f, 0.5f, 1.0f, 0.6f);
const Color kWaypointColor(1.0f, 0.9f, 0.1f, 1.0f);
const Color kTriggerColor(1.0f, 0.5f, 0.0f, 0.8f);
}  // namespace

// The handles stay zero until build() gets past the shader, so a view that was never built makes
// no GL calls here.
DebugView::~DebugView() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool DebugView::build(std::string& error) {
    if (!program_.build(flavour_, shaders::kLineVertex, shaders::kLineFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // The buffer must be bound before the glVertexAttribPointer calls: each records the buffer
    // bound at that moment in the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(offsetof(LineVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(offsetof(LineVertex, color)));
    glBindVertexArray(0);
    return true;
}

void DebugView::line(const Vec3& a, const Vec3& b, const Color& c) {
    vertices_.push_back({a, c});
    vertices_.push_back({b, c});
}

void DebugView::gatherWorld(const engine::World& world) {
    engine::Context& ctx = world.context();
    // Each polygon's outline is closed by the modulo, which joins the last vertex to the first.
    // The lines are raised by 0.03 so they do not lie exactly in the mesh's plane.
    if (ctx.navigation && ctx.navigation->hasMesh())
        for (const engine::NavPolygon& p : ctx.navigation->polygons())
            for (size_t i = 0; i < p.vertices.size(); ++i)
                line(p.vertices[i] + Vec3(0, 0.03f, 0), p.vertices[(i + 1) % p.vertices.size()] + Vec3(0, 0.03f, 0), kNavColor);

    std::vector<const engine::SceneObject*> stack;
    for (const auto* r : world.roots()) stack.push_back(r);
    std::vector<Vec3> tv;
    std::vector<int> ti;
    while (!stack.empty()) {
        const engine::SceneObject* o = stack.back();
        stack.pop_back();
        // Skipping here also skips the children, which are pushed only at the end of the pass.
        if (!o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (auto* col = dynamic_cast<const engine::Collider*>(c.get()); col && col->isTrigger) {
                tv.clear();
                ti.clear();
                col->worldTriangles(tv, ti);
                // Three indices make a triangle, and each of its edges becomes a line: 0-1, 1-2
                // and 2-0. An edge shared by two triangles is drawn twice.
                for (size_t i = 0; i + 2 < ti.size(); i += 3)
                    for (int k = 0; k < 3; ++k)
                        line(tv[static_cast<size_t>(ti[i + k])], tv[static_cast<size_t>(ti[i + (k + 1) % 3])], kTriggerColor);
                continue;
            }
            const engine::Component& component = *c;
            // typeid on a reference gives the object's real class, so the field is found by
            // reflection without knowing any component type here.
            const engine::TypeInfo* info = engine::findTypeInfo(typeid(component));
            const engine::FieldInfo* field = info ? info->field("wayPoints") : nullptr;
            if (!field) continue;
            engine::Value v = field->get(*c);
            if (!v.isList()) continue;
            // `previous` serves only as a flag that `last` holds a point. Empty entries are
            // skipped without clearing it, so the link joins the waypoints on either side of the
            // gap.
            const Vec3* previous = nullptr;
            Vec3 last;
            for (const engine::Value& e : v.asList()) {
                if (!e.isRef() || !e.asRef().object) continue;
                Vec3 p = e.asRef().object->position();
                line(p - Vec3(0.25f, 0, 0), p + Vec3(0.25f, 0, 0), kWaypointColor);
                line(p - Vec3(0, 0, 0.25f), p + Vec3(0, 0, 0.25f), kWaypointColor);
                line(p, p + Vec3(0, 1, 0), kWaypointColor);
                if (previous) line(last, p, Color(kWaypointColor.x, kWaypointColor.y, kWaypointColor.z, 0.4f));
                last = p;
                previous = &last;
            }
        }
        for (const auto* ch : o->children()) stack.push_back(ch);
    }
    if (ctx.physics)
        for (const engine::DebugLine& l : ctx.physics->debugLines()) line(l.start, l.end, l.color);
}

void DebugView::text(float x, float y, const std::string& s, float scale, const Color& c) {
    // A quad takes 64 bytes (four vertices of 16), so 937 fit, and stb_easy_font stops there on
    // longer text. The buffer is reused by each call, so its quads are copied out before
    // returning.
    static char buffer[60000];
    unsigned char rgba[4] = {255, 255, 255, 255};
    std::string copy = s;
    int quads = stb_easy_font_print(0, 0, copy.data(), rgba, buffer, sizeof buffer);
    // Must match the vertex layout stb_easy_font writes: three floats and four colour bytes. Those
    // bytes are ignored in favour of `c`.
    struct EasyVertex {
        float x, y, z;
        unsigned char c[4];
    };
    const auto* v = reinterpret_cast<const EasyVertex*>(buffer);
    for (int q = 0; q < quads; ++q) {
        Vec3 p[4];
        for (int k = 0; k < 4; ++k) p[k] = Vec3(x + v[q * 4 + k].x * scale, y + v[q * 4 + k].y * scale, 0);
        // Each quad is split into two triangles along its 0-2 diagonal, since the batch is drawn
        // as GL_TRIANGLES.
        for (int k : {0, 1, 2, 0, 2, 3}) vertices_.push_back({p[k], c});
    }
}

// `mode` must suit what was gathered: pairs of vertices for GL_LINES, triples for GL_TRIANGLES.
void DebugView::flush(unsigned mode, const glm::mat4& viewProj) {
    if (vertices_.empty()) return;
    program_.use();
    glUniformMatrix4fv(program_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(LineVertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    vertices_.clear();
}

std::vector<std::string> DebugView::profileLines(const FrameProfile& now, size_t perLine) {
    // The counters are running totals. If they fall below the mark, the mark goes back to zero,
    // which also keeps the unsigned subtraction below from wrapping round.
    if (now.frames < mark_.frames) mark_ = FrameProfile{};  // profiling began again
    const uint64_t frames = now.frames - mark_.frames;
    // The means cover only the frames since the mark: 0.06 seconds more over 30 frames shows as 2
    // ms. Between renewals the old means stay on screen.
    if (frames >= kProfileFrames) {
        for (size_t row = 0; row < FrameProfile::kRows; ++row)
            meansMs_[row] = (now.seconds[row] - mark_.seconds[row]) * 1000 / static_cast<double>(frames);
        mark_ = now;
        measured_ = true;
    }
    std::vector<std::string> lines;
    // Nothing is listed until the first full span of frames has been measured.
    if (!measured_) return lines;
    std::string line;
    for (size_t row = 0; row < FrameProfile::kRows; ++row) {
        char entry[48];
        std::snprintf(entry, sizeof entry, "%-11s %6.2f   ", FrameProfile::rowName(row), meansMs_[row]);
        line += entry;
        // A line ends after `perLine` entries or at the last row, so a short last line is kept.
        // `perLine` must not be zero because of the modulo; draw() passes at least 1.
        if ((row + 1) % perLine == 0 || row + 1 == FrameProfile::kRows) {
            lines.push_back(line);
            line.clear();
        }
    }
    return lines;
}

void DebugView::draw(const engine::World& world, const glm::mat4& viewProj, bool hasCamera, int width, int height,
                     const FrameStats& stats, double frameMs) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Without a camera only the readout is drawn, and the world is not walked at all.
    if (hasCamera) {
        gatherWorld(world);
        flush(GL_LINES, viewProj);
    }
    // The readout, top left, in pixels (y down).
    glm::mat4 pixels = glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, -1.0f, 1.0f);
    float scale = height >= 1000 ? 3.0f : 2.0f;
    char line1[160];
    std::snprintf(line1, sizeof line1, "%.2f ms  %d draws  %ld tris  3D %dx%d %d%%%s", frameMs, stats.drawCalls, stats.triangles,
                  stats.width, stats.height, static_cast<int>(std::lround(stats.scale * 100)), stats.automatic ? " auto" : "");
    // The times per stage and phase, smaller, as many entries a line as the width holds
    // (an entry is 23 characters of about 5.5 pixels at scale 1).
    const float small = scale * 0.75f;
    // At 1280 by 720 `small` is 1.5, so an entry takes 189.75 pixels and 1268 / 189.75 gives 6 a
    // line. A very narrow window still gets one.
    const size_t perLine = std::max<size_t>(1, static_cast<size_t>((static_cast<float>(width) - 12) / (23 * 5.5f * small)));
    std::vector<std::string> profile = profileLines(WorldCore::of(world).profile(), perLine);
    const float bandHeight = 14 * scale + 12 * small * static_cast<float>(profile.size());
    Vec3 band[4] = {Vec3(0, 0, 0), Vec3(width, 0, 0), Vec3(width, bandHeight, 0), Vec3(0, bandHeight, 0)};
    // The band goes into the list before the text, because the triangles blend in list order and
    // it would otherwise dim the letters.
    for (int k : {0, 1, 2, 0, 2, 3}) vertices_.push_back({band[k], Color(0, 0, 0, 0.55f)});
    text(6, 3 * scale, line1, scale, Color(1, 1, 1, 1));
    for (size_t i = 0; i < profile.size(); ++i)
        text(6, 14 * scale + 12 * small * static_cast<float>(i), profile[i], small, Color(0.8f, 0.9f, 1, 1));
    flush(GL_TRIANGLES, pixels);
    glDisable(GL_BLEND);
}

}  // namespace runtime
