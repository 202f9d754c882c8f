// The window's renderer: draws a world from its main camera (engine::Camera::main) on
// OpenGL 3.3 core, then the developer view's lines and readout when it is on, then the
// overlays in the order they were added. Per frame: gather the visible meshes and lights
// (runtime/render/scene_meshes.h), the rooms seen through open doorways
// (runtime/render/room_culling.h), the flashlight's shadow map of what moves near it (drawn
// again only when one of them has moved to the light), the opaque pass front to back (static
// geometry merged per material and room, its room light from the scene's light atlas or baked
// into its vertices; then moving objects lit per vertex by the nearest room lights), the
// outline pass for outlined objects, and, below 100 % render scale, the 3D view drawn small and stretched
// to the window. Reads brightness and render scale from the engine's settings; with the
// automatic render scale on, the scale follows the frame time (runtime/render/render_scale.h).
//
// It is a frame system of the world only to hear of scene changes; the window host calls
// draw() after each frame. Headless runs make none (no GL at all). Needs the GL context
// current for its whole life.
// Depends on OpenGL, GLM, the world core and the render folder's shaders, meshes and textures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "runtime/core/world_core.h"
#include "runtime/render/overlay.h"
#include "runtime/render/render_scale.h"
#include "runtime/render/shader.h"
#include "runtime/render/texture_cache.h"

namespace runtime {

class SceneMeshes;
struct SceneView;
class DebugView;

struct FrameStats {
    int drawCalls = 0;
    long triangles = 0;
    int width = 0, height = 0;  // pixels of the 3D view (after the render scale)
    int rooms = 0;              // rooms drawn (0 in a scene without rooms)
    float scale = 1;            // the render scale drawn at
    bool automatic = false;     // chosen by the automatic render scale
    int shadowPasses = 0;       // 1 when the flashlight's shadow map was drawn again this frame
};

class Renderer : public FrameSystem {
public:
    // `contentDir` holds textures/ and models/.
    Renderer(engine::World& world, const std::string& contentDir, GlFlavour flavour = GlFlavour::Desktop);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False once a shader failed to build (each is built when first needed: the 3D view's for
    // the first frame with a camera, the developer view's when first shown); error() says why.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Draws a frame into the default framebuffer of `drawableWidth` x `drawableHeight` pixels.
    void draw(int drawableWidth, int drawableHeight);

    // Passes drawn after the 3D view and the developer view, in the order added.
    void addOverlay(OverlayPass* pass);
    void removeOverlay(OverlayPass* pass);

    TextureCache& textures() { return *textures_; }

    // The developer view (F3): sight and door rays, the navigation mesh, waypoints,
    // trigger volumes, and the frame-time readout.
    // The developer view; while it is on the world keeps its frame times (shown in it).
    void setDeveloperView(bool on);
    bool developerView() const { return developerView_; }
    // The player's flashlight (F): the Light marked `flashlight` shines and casts shadows.
    void setFlashlight(bool on) { flashlightOn_ = on; }
    bool flashlight() const { return flashlightOn_; }
    // The last frame's time in milliseconds, for the readout, and the part of it the machine
    // was busy (not waiting for the display; the whole of it when below zero), which steers
    // the automatic render scale.
    void setFrameTime(double ms, double busyMs = -1);
    // The scale the automatic render scale has come to (followed while the setting is on).
    float automaticScale() const { return governor_.scale(); }

    const FrameStats& stats() const { return stats_; }

    void sceneUnloading() override;

private:
    void ensureTarget(int w, int h);
    void drawScene(const SceneView& view, int w, int h);
    bool buildSceneShaders();

    engine::World& world_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SceneMeshes> meshes_;
    std::unique_ptr<SceneView> view_;
    std::unique_ptr<DebugView> debug_;
    GlFlavour flavour_;
    std::string contentDir_;
    // The surface of static geometry or of moving objects, with the flashlight or without,
    // the flashlight with its shadow map or without (built when first needed; see
    // render_shaders.h).
    ShaderProgram* surface(bool dynamic, bool flashlight, bool shadow);
    // The flashlight's cookie (content/lightmaps/flashlight.png), loaded on its first frame.
    unsigned loadCookie();
    ShaderProgram surfaces_[8], depth_, flat_;
    bool sceneShaders_ = false, debugBuilt_ = false;  // built yet (on first need)
    std::vector<OverlayPass*> overlays_;
    std::string error_;
    unsigned white_ = 0;
    unsigned lightAtlas_ = 0;  // the scene's light atlas (a black texel without one)
    unsigned cookie_ = 0;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    int targetW_ = 0, targetH_ = 0;
    unsigned boundTarget_ = 0;  // the 3D view's framebuffer this frame
    glm::mat4 viewProj_{1};     // the main camera's, this frame
    // What the shadow map holds: the casters' places to the light (see drawScene).
    bool shadowValid_ = false;
    std::vector<long> shadowKey_;
    bool hasCamera_ = false;
    bool developerView_ = false;
    bool flashlightOn_ = true;
    double frameMs_ = 0;
    RenderScaleGovernor governor_;
    bool governing_ = false;  // the setting was on at the last frame
    FrameStats stats_;
};

}  // namespace runtime
