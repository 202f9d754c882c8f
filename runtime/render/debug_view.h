// The developer view (F3): the debug lines the game recorded this frame through the
// physics world (the enemies' sight rays in green, the door ray in red), the navigation
// mesh's polygons, the waypoints of every component with a "wayPoints" field, the trigger
// volumes, and a readout of frame time, draw calls and triangles and the world's time per
// stage and phase of the frame (means over the last half second; stb_easy_font quads).
// Lines are drawn over the 3D view without depth. Needs the GL context current.
// Depends on OpenGL (runtime/render/gl.h), GLM, stb_easy_font and the engine's world.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/world.h"
#include "runtime/core/world_core.h"
#include "runtime/render/shader.h"

namespace runtime {

struct FrameStats;

class DebugView {
public:
    explicit DebugView(GlFlavour flavour) : flavour_(flavour) {}
    ~DebugView();
    DebugView(const DebugView&) = delete;
    DebugView& operator=(const DebugView&) = delete;

    bool build(std::string& error);
    void draw(const engine::World& world, const glm::mat4& viewProj, bool hasCamera, int width, int height,
              const FrameStats& stats, double frameMs);

private:
    struct LineVertex {
        engine::Vec3 position;
        engine::Color color;
    };
    void line(const engine::Vec3& a, const engine::Vec3& b, const engine::Color& c);
    void gatherWorld(const engine::World& world);
    void text(float x, float y, const std::string& s, float scale, const engine::Color& c);
    void flush(unsigned mode, const glm::mat4& viewProj);
    // "frame steps   0.41   physics   1.20 ...", `perLine` entries a line: the mean
    // milliseconds a frame of each stage and phase, renewed every kProfileFrames frames.
    std::vector<std::string> profileLines(const FrameProfile& now, size_t perLine);
    static constexpr uint64_t kProfileFrames = 30;

    GlFlavour flavour_;
    ShaderProgram program_;
    unsigned vao_ = 0, vbo_ = 0;
    std::vector<LineVertex> vertices_;
    FrameProfile mark_;  // the profile when the shown means were taken
    std::array<double, FrameProfile::kRows> meansMs_{};
    bool measured_ = false;
};

}  // namespace runtime
