// The frame: gather, shadow map, opaque pass (static, then moving, front to back), outlines, scaling to the
// window, developer view, overlays.
#include "runtime/render/renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/camera.h"
#include "engine/context.h"
#include "engine/object.h"
#include "runtime/images/image_codec.h"
#include "runtime/render/debug_view.h"
#include "runtime/render/gl.h"
#include "runtime/render/gl_texture.h"
#include "runtime/render/light_atlas.h"
#include "runtime/render/render_shaders.h"
#include "runtime/render/scene_meshes.h"

namespace runtime {

using engine::Vec3;

namespace {

constexpr int kShadowSize = 512;   // pixels of the flashlight's shadow map (linear compare: soft edges)
constexpr float kShadowReach = 8;  // metres from the flashlight that what may move casts its shadow
constexpr int kMaxRoomLights = 4;  // nearest to the eye, each frame
const Vec3 kAmbient(0.07f, 0.07f, 0.085f);
const Vec3 kFogColor(0.012f, 0.012f, 0.016f);
constexpr float kFogDensity = 0.07f;  // per metre: a tenth of the light is left at 22 m

// The view of an object looking along its forward (+z) with its up (+y), right being its +x.
glm::mat4 viewOf(const Vec3& eye, const engine::Quat& rotation) {
    // The rows of the matrix are right, up and minus forward: GLM indexes by column first, so
    // v[1][0] is row 0, column 1. Forward is negated because OpenGL's eye looks along -z.
    Vec3 r = rotation * Vec3(1, 0, 0), u = rotation * Vec3(0, 1, 0), f = rotation * Vec3(0, 0, 1);
    glm::mat4 v(1);
    v[0][0] = r.x;
    v[1][0] = r.y;
    v[2][0] = r.z;
    v[0][1] = u.x;
    v[1][1] = u.y;
    v[2][1] = u.z;
    v[0][2] = -f.x;
    v[1][2] = -f.y;
    v[2][2] = -f.z;
    // The last column moves the eye to the origin. With no rotation and the eye at (0, 0, 5), a
    // point at (0, 0, 7) gets z = -7 + 5 = -2: two metres ahead.
    v[3][0] = -glm::dot(r, eye);
    v[3][1] = -glm::dot(u, eye);
    v[3][2] = glm::dot(f, eye);
    return v;
}

// The six clip planes of a view-projection matrix, in the space its input points are in. They are
// not normalised, so only the sign of a plane's result has a meaning, not its size as a distance.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        // Transposed, t[i] is row i of the matrix. A point is inside when -w <= x, y, z <= w in
        // clip space, and each plane is one of those six inequalities: row 3 plus row 0 says x >=
        // -w.
        glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
    }
    // Errs towards true: a box is refused only when it lies wholly behind a single plane, so one
    // near a corner of the frustum may pass although nothing of it shows. Touching a plane counts
    // as seen.
    bool sees(const Vec3& lo, const Vec3& hi) const {
        for (const auto& p : planes) {
            // The corner of the box farthest along the plane's normal: if even that one is behind
            // the plane, the whole box is.
            Vec3 v(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
            if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
        }
        return true;
    }
};

// Zero for a point inside the box. On each axis at most one of the two differences is positive:
// for x = 5 and a box from 0 to 2 they are -5 and 3, so x adds 3.
float distanceToBox(const Vec3& p, const Vec3& lo, const Vec3& hi) {
    return glm::length(glm::max(glm::max(lo - p, p - hi), Vec3(0)));
}

// One entry of the opaque pass. It owns nothing: its pointers lead into the mesh batches, the
// frame's SceneView or kIdentity, so it must not outlive the drawScene call that made it.
struct Draw {
    float distance;
    const GpuMesh* mesh;
    const glm::mat4* model;
    const MaterialKey* material;
    bool dynamic;  // lit per vertex by the nearest room lights (static geometry has its light baked)
};

// The model matrix of static batches. Draw keeps its address, so it has to be an object that
// outlives the frame, not a temporary.
const glm::mat4 kIdentity(1);

}  // namespace

Renderer::Renderer(engine::World& world, const std::string& contentDir, GlFlavour flavour)
    : world_(world),
      textures_(std::make_unique<TextureCache>(contentDir + "/textures", world.context().log)),
      meshes_(std::make_unique<SceneMeshes>(contentDir + "/models", contentDir + "/lightmaps", world.context().log)),
      view_(std::make_unique<SceneView>()),
      debug_(std::make_unique<DebugView>(flavour)),
      flavour_(flavour),
      contentDir_(contentDir) {
    // Two single-texel textures: white is bound for materials that name no texture, black serves
    // as the light atlas until a scene brings its own.
    engine::Texture white;
    white.width = white.height = 1;
    white.pixels = {255, 255, 255, 255};
    white_ = uploadTexture(white, false);
    engine::Texture black = white;
    black.pixels = {0, 0, 0, 255};
    lightAtlas_ = uploadTexture(black, false);

    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With the compare mode on, a lookup gives the result of a depth test instead of the depth,
    // and linear filtering blends the results of neighbouring texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // The framebuffer has depth only. Without a colour attachment, drawing and reading of colour
    // must be switched off for it to count as complete in OpenGL 3.3.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);

    WorldCore::of(world_).addSystem(this, FramePhase::Drawing);
}

void Renderer::setDeveloperView(bool on) {
    developerView_ = on;
    WorldCore::of(world_).setProfiling(on);
}

// The 3D view's shaders, built for the first frame with a camera (a menu's first frame
// needs none of them, and a shader build is a good part of a software renderer's start):
// the depth and flat programs, and the surface a scene's first frame draws most with (the
// other surfaces are built when first drawn with).
bool Renderer::buildSceneShaders() {
    // The flag is set before the build, so a failure is not tried again. Later calls would return
    // true, but by then error_ is set and draw() stops at ok() before coming here.
    if (sceneShaders_) return true;
    sceneShaders_ = true;
    std::string e;
    if (!depth_.build(flavour_, shaders::kDepthVertex, shaders::kDepthFragment, e) ||
        !flat_.build(flavour_, shaders::kFlatVertex, shaders::kFlatFragment, e)) {
        error_ = "renderer shaders: " + e;
        return false;
    }
    return surface(false, true, true) != nullptr;
}

// Gives a texture in any case: when the picture can't be loaded, the error goes to the log and one
// white texel takes its place, and error_ stays empty, so rendering goes on.
unsigned Renderer::loadCookie() {
    engine::Texture picture;
    std::string error;
    if (!loadImageFile(contentDir_ + "/lightmaps/flashlight.png", picture, error)) {
        world_.context().log.error("flashlight cookie: " + error + "; the flashlight lights its whole square");
        picture = engine::Texture{};
        picture.width = picture.height = 1;
        picture.pixels = {255, 255, 255, 255};
    }
    unsigned id = uploadTexture(picture, false);
    glBindTexture(GL_TEXTURE_2D, id);
    // Clamped, since with repeat the linear filter would mix the opposite edge of the picture into
    // its rim.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

// Finds the program by three bits: 1 for the flashlight, 2 for its shadow map, 4 for moving
// objects. A moving object under the flashlight without a shadow map is 4 + 1 = 5. Returns null,
// with error_ set, when the build fails.
ShaderProgram* Renderer::surface(bool dynamic, bool flashlight, bool shadow) {
    // A shadow map without the flashlight has no meaning, so that request falls back to the plain
    // variant.
    shadow = shadow && flashlight;
    ShaderProgram& p = surfaces_[(dynamic ? 4 : 0) + (flashlight ? 1 : 0) + (shadow ? 2 : 0)];
    // An id of zero means not built yet. The defines go in front of both sources, so vertex and
    // fragment stage agree on the variant.
    if (!p.id()) {
        std::string defines = std::string(dynamic ? "#define DYNAMIC\n" : "") + (flashlight ? "#define FLASHLIGHT\n" : "") +
                              (shadow ? "#define SHADOW\n" : "");
        std::string e;
        if (!p.build(flavour_, (defines + shaders::kSurfaceVertex).c_str(), (defines + shaders::kSurfaceFragment).c_str(), e)) {
            error_ = "renderer shaders: " + e;
            return nullptr;
        }
        // Uniform values stay with their program, so these are set once after the build. The
        // program must be in use while they are set, and the texture units must match those bound
        // in drawScene.
        p.use();
        glUniform1i(p.uniform("uTex"), 0);
        glUniform1i(p.uniform("uShadowMap"), 1);
        glUniform1i(p.uniform("uLightMap"), 2);
        glUniform1f(p.uniform("uLightScale"), kLightScale);
    }
    return &p;
}

// Leaves the world's list of systems first, so that no scene change reaches a half-destroyed
// renderer. The GL context must still be current for the deletions.
Renderer::~Renderer() {
    WorldCore::of(world_).removeSystem(this);
    meshes_.reset();
    textures_.reset();
    deleteTexture(white_);
    deleteTexture(lightAtlas_);
    deleteTexture(cookie_);
    deleteTexture(shadowTex_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneColor_) glDeleteRenderbuffers(1, &sceneColor_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
}

// Null and a pass already in the list are ignored. The list does not own its passes: each must be
// removed before it is destroyed, as draw() calls through the pointer.
void Renderer::addOverlay(OverlayPass* pass) {
    if (pass && std::find(overlays_.begin(), overlays_.end(), pass) == overlays_.end()) overlays_.push_back(pass);
}

// Keeps the order of the others; a pass that isn't in the list changes nothing. Not to be called
// from within drawOverlay, because draw() is then walking this same vector.
void Renderer::removeOverlay(OverlayPass* pass) {
    overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), pass), overlays_.end());
}

// The shadow key holds parts of mesh addresses, and a mesh of the next scene may get the address
// of a freed one. Dropping the map here keeps such a key from matching by chance.
void Renderer::sceneUnloading() {
    meshes_->clear();
    shadowValid_ = false;
}

void Renderer::setFrameTime(double ms, double busyMs) {
    frameMs_ = ms;
    const engine::Settings& settings = world_.context().settings;
    if (!settings.autoRenderScale) {
        governing_ = false;
        return;
    }
    // Starts afresh when the setting has just been turned on, so that nothing measured in an
    // earlier spell steers the scale.
    if (!governing_) governor_.reset();
    governing_ = true;
    // The time one frame may take, in milliseconds: a cap of 120 gives 8.33, and no cap counts as
    // 60, giving 16.67.
    double budget = 1000.0 / (settings.frameCap > 0 ? settings.frameCap : 60);
    governor_.update(busyMs < 0 ? ms : busyMs, ms / 1000, budget);
}

// Makes the off-screen target on first need and gives it new storage only when the size changes.
// It leaves the default framebuffer bound, so the caller has to bind the target itself.
void Renderer::ensureTarget(int w, int h) {
    if (sceneFbo_ && w == targetW_ && h == targetH_) return;
    if (!sceneFbo_) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenRenderbuffers(1, &sceneColor_);
        glGenRenderbuffers(1, &sceneDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    targetW_ = w;
    targetH_ = h;
}

// The statistics are cleared before the early return, so a frame that isn't drawn reports zero
// draw calls rather than those of the last one.
void Renderer::draw(int drawableWidth, int drawableHeight) {
    stats_ = FrameStats{};
    if (drawableWidth <= 0 || drawableHeight <= 0 || !ok()) return;
    const engine::Settings& settings = world_.context().settings;
    stats_.automatic = settings.autoRenderScale;
    // The automatic scale counts only once setFrameTime has started the governor; until then the
    // view is drawn at full size. The manual setting is held between a quarter and one.
    float scale =
        settings.autoRenderScale ? (governing_ ? governor_.scale() : 1.0f) : std::clamp(settings.renderScale, 0.25f, 1.0f);
    stats_.scale = scale;
    // At a scale of 0.5, 1920 x 1080 becomes 960 x 540. The lower limit of one pixel keeps a tiny
    // window from asking for an empty target.
    int w = std::max(1, static_cast<int>(std::lround(drawableWidth * scale)));
    int h = std::max(1, static_cast<int>(std::lround(drawableHeight * scale)));
    bool scaled = w != drawableWidth || h != drawableHeight;
    stats_.width = w;
    stats_.height = h;

    // Has to come first: it fills the view that drawScene reads, and the atlas taken next belongs
    // to the meshes gathered here.
    meshes_->collect(world_, *view_);
    if (engine::Texture atlas; meshes_->takeAtlasPicture(atlas)) {
        deleteTexture(lightAtlas_);
        // An atlas without a size goes back to the black texel, so the old scene's light isn't
        // left bound.
        if (atlas.width <= 0) {
            atlas.width = atlas.height = 1;
            atlas.pixels = {0, 0, 0, 255};
        }
        lightAtlas_ = uploadTexture(atlas, false);
        glBindTexture(GL_TEXTURE_2D, lightAtlas_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    if (scaled) ensureTarget(w, h);
    boundTarget_ = scaled ? sceneFbo_ : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, boundTarget_);
    glViewport(0, 0, w, h);
    // glClear obeys the depth mask: with depth writes left off, by an overlay for instance, the
    // depth buffer would keep the last frame's values.
    glDepthMask(GL_TRUE);
    glClearColor(kFogColor.x, kFogColor.y, kFogColor.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawScene(*view_, w, h);
    if (scaled) {
        // Stretches colour only, as a linear filter is not allowed for depth. At a reduced scale
        // the window's own depth buffer therefore holds nothing of the scene, and what follows is
        // drawn with the depth test off.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, drawableWidth, drawableHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (developerView_ && !debugBuilt_) {  // its shader too is built when first shown
        debugBuilt_ = true;
        if (std::string e; !debug_->build(e)) error_ = "renderer shaders: " + e;
    }
    if (developerView_ && ok()) debug_->draw(world_, viewProj_, hasCamera_, drawableWidth, drawableHeight, stats_, frameMs_);
    for (OverlayPass* p : overlays_) {
        // Set again for each pass, so a viewport changed by one overlay doesn't carry over to the
        // next.
        glViewport(0, 0, drawableWidth, drawableHeight);
        p->drawOverlay(drawableWidth, drawableHeight);
    }
    glBindVertexArray(0);
}

void Renderer::drawScene(const SceneView& view, int w, int h) {
    engine::Camera* cam = engine::Camera::main(world_);
    // Noted before the early return, because the developer view needs to know whether viewProj_ is
    // this frame's. Without a camera the view stays at the cleared fog colour.
    hasCamera_ = cam != nullptr;
    if (!cam || !buildSceneShaders()) return;
    const engine::SceneObject& eyeObject = cam->sceneObject();
    Vec3 eye = eyeObject.position();
    // The near plane is kept above zero and the far plane beyond it; the projection divides by
    // their difference and would otherwise break down.
    float nearPlane = std::max(0.01f, cam->nearClipPlane);
    float farPlane = std::max(nearPlane + 0.1f, cam->farClipPlane);
    glm::mat4 proj = glm::perspective(glm::radians(std::clamp(cam->fieldOfView, 1.0f, 179.0f)), static_cast<float>(w) / h,
                                      nearPlane, farPlane);
    viewProj_ = proj * viewOf(eye, eyeObject.rotation());
    Frustum frustum(viewProj_);
    // The rooms the eye can see through open doorways: nothing of the others is drawn.
    const RoomMask seen = meshes_->rooms().visible(eye, viewProj_);
    stats_.rooms = meshes_->rooms().empty() ? 0 : std::popcount(seen & ~RoomCulling::kOutside);

    // The lights: the flashlight, and the room lights nearest to the eye.
    const LightItem* flash = nullptr;
    // The key is the distance from the eye to the edge of the light's range, negative inside it. A
    // light 6 m away with range 8 gives -2 and goes before one 3 m away with range 2, which gives
    // 1.
    std::vector<std::pair<float, const LightItem*>> rooms;
    for (const LightItem& l : view.lights) {
        if (l.light->flashlight) {
            // The first light marked as flashlight is used; further ones are skipped and don't
            // count as room lights either.
            if (!flash) flash = &l;
            continue;
        }
        if (l.light->range <= 0 || l.light->intensity <= 0) continue;
        rooms.push_back({glm::length(l.position - eye) - l.light->range, &l});
    }
    std::sort(rooms.begin(), rooms.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The uniform arrays below have room for this many, so the cut must come before they are
    // filled.
    if (rooms.size() > kMaxRoomLights) rooms.resize(kMaxRoomLights);
    bool flashOn = flashlightOn_ && flash && flash->light->range > 0;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glm::mat4 shadowMat(0), coneMat(0);
    bool shadowed = false;  // something that may move casts into the flashlight's map
    if (flashOn) {
        const engine::Light& fl = *flash->light;
        float angle = std::clamp(fl.type == "spot" ? fl.spotAngle : 120.0f, 1.0f, 170.0f);
        // The map covers four degrees more than the cone: a 50 degree spot gets a 54 degree map,
        // so the cone's edge falls inside the map and not on its border.
        float frustumHalf = glm::radians(angle + 4) * 0.5f;
        glm::mat4 lightView = viewOf(flash->position, flash->rotation);
        glm::mat4 lightVP = glm::perspective(2 * frustumHalf, 1.0f, 0.05f, fl.range) * lightView;
        // The cookie (a lens ring and faint dust, its rim at the cone's edge) is laid over the
        // cone's projection: texture coordinates before the divide.
        float half = glm::radians(fl.type == "spot" ? std::clamp(fl.spotAngle, 1.0f, 179.0f) * 0.5f : angle * 0.5f);
        // Takes clip coordinates from -w..w to 0..w, so that after the divide -1 becomes 0 and 1
        // becomes 1, as texture lookups expect.
        const glm::mat4 toTexture(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);
        coneMat = toTexture * glm::perspective(2 * half, 1.0f, 0.05f, fl.range) * lightView;
        Frustum lightFrustum(lightVP);
        // The map holds what moves near the light, drawn on its own (the enemy, a door that
        // has swung, the player's hands): the static level's shadows are baked into its light,
        // and what keeps still is merged with it. With nothing there, no map and no lookup.
        // Drawn in the light's own space, the map stays right for as long as what it holds
        // keeps its place to the light, to the millimetre: the hands that move with it never
        // draw it again.
        std::vector<const DrawItem*> casters;
        // The key lists all that the map's contents are judged by: range and angle, which shape
        // the projection, then a mesh and a placement for each caster. Lengths and matrix entries
        // are rounded to thousandths.
        std::vector<long> key{std::lround(fl.range * 1000), std::lround(angle * 1000)};
        for (const DrawItem& d : view.dynamic) {
            // A caster must be in a room the eye sees, in the light's frustum and within reach,
            // measured to the nearest point of its box and not to its centre.
            if (!d.castShadows || !(d.rooms & seen) || !lightFrustum.sees(d.lo, d.hi) ||
                distanceToBox(flash->position, d.lo, d.hi) >= kShadowReach)
                continue;
            casters.push_back(&d);
            key.push_back(static_cast<long>(reinterpret_cast<uintptr_t>(d.mesh) & 0xffffff));
            // The caster's place as seen from the light. When the light and the hands both move
            // one metre the same way, this product stays the same and so does the key.
            glm::mat4 toLight = lightView * d.model;
            for (int i = 0; i < 16; ++i) key.push_back(std::lround(glm::value_ptr(toLight)[i] * 1000));
        }
        // Stays true when the map is reused: it says that there is a map to look up, not that one
        // was drawn this frame.
        shadowed = !casters.empty();
        if (shadowed && (!shadowValid_ || key != shadowKey_)) {
            shadowKey_ = std::move(key);
            shadowValid_ = true;
            // The map must not stay bound for sampling while it is drawn: a software renderer
            // then flushes its whole frame at every draw call.
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, 0);
            glActiveTexture(GL_TEXTURE0);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
            glViewport(0, 0, kShadowSize, kShadowSize);
            glClear(GL_DEPTH_BUFFER_BIT);
            glDisable(GL_CULL_FACE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pushes the stored depths slightly away from the light; otherwise lit surfaces would
            // shadow themselves in stripes through rounding.
            glPolygonOffset(2.0f, 4.0f);
            depth_.use();
            glUniformMatrix4fv(depth_.uniform("uViewProj"), 1, GL_FALSE,
                               glm::value_ptr(lightVP));  // this frame's: the map is the light's own
            int uModel = depth_.uniform("uModel");
            glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(kIdentity));
            for (const DrawItem* d : casters) {
                glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(d->model));
                d->mesh->draw();
                ++stats_.drawCalls;
                stats_.triangles += d->mesh->indexCount() / 3;
            }
            glDisable(GL_POLYGON_OFFSET_FILL);
            // Back to the 3D view's own target, which is the off-screen one when the view is
            // scaled. Binding 0 here would send the rest of the scene to the window.
            glBindFramebuffer(GL_FRAMEBUFFER, boundTarget_);
            glViewport(0, 0, w, h);
            ++stats_.shadowPasses;
        }
        const glm::mat4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);
        // Built from this frame's light even when the map is an older one. That fits, because the
        // map is reused only while its casters keep their place relative to the light.
        shadowMat = bias * lightVP;
    }

    // The opaque pass, front to back.
    std::vector<Draw> draws;
    draws.reserve(meshes_->batches().size() + view.dynamic.size());
    for (const Batch& b : meshes_->batches())
        if ((b.rooms & seen) && frustum.sees(b.mesh->lo, b.mesh->hi))
            draws.push_back({distanceToBox(eye, b.mesh->lo, b.mesh->hi), b.mesh.get(), &kIdentity, &b.material, false});
    for (const DrawItem& d : view.dynamic)
        if ((d.rooms & seen) && frustum.sees(d.lo, d.hi))
            draws.push_back({distanceToBox(eye, d.lo, d.hi), d.mesh, &d.model, &d.material, true});
    // Static geometry first, then moving objects, each front to back: one program each.
    std::sort(draws.begin(), draws.end(),
              [](const Draw& a, const Draw& b) { return a.dynamic != b.dynamic ? b.dynamic : a.distance < b.distance; });

    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the view mirrors x (the engine's right is +x, looking along +z)
    glm::vec4 pos[kMaxRoomLights], color[kMaxRoomLights], spot[kMaxRoomLights];
    // Packs a light into three vectors: position with range, colour times intensity with the
    // cosine of the inner cone, direction with the cosine of the outer. A 60 degree spot gives cos
    // 21 = 0.93 and cos 30 = 0.87. Other types get -2 as the outer cosine, below any real one, so
    // no direction falls outside.
    auto lightUniforms = [](const LightItem& l, glm::vec4& p, glm::vec4& c, glm::vec4& s) {
        const engine::Light& L = *l.light;
        p = glm::vec4(l.position, std::max(0.01f, L.range));
        bool isSpot = L.type == "spot";
        float half = glm::radians(std::clamp(L.spotAngle, 1.0f, 179.0f) * 0.5f);
        c = glm::vec4(Vec3(L.color) * L.intensity, isSpot ? std::cos(half * 0.7f) : 1.0f);
        s = glm::vec4(l.rotation * Vec3(0, 0, 1), isSpot ? std::cos(half) : -2.0f);
    };
    for (size_t i = 0; i < rooms.size(); ++i) lightUniforms(*rooms[i].second, pos[i], color[i], spot[i]);
    // What every draw of a program shares this frame, set when the pass turns to it.
    auto begin = [&](ShaderProgram& p, bool dynamic) {
        p.use();
        glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj_));
        glUniform3fv(p.uniform("uAmbient"), 1, glm::value_ptr(kAmbient));
        glUniform3fv(p.uniform("uEye"), 1, glm::value_ptr(eye));
        glUniform4f(p.uniform("uFog"), kFogColor.x, kFogColor.y, kFogColor.z, kFogDensity);
        glUniform1f(p.uniform("uBrightness"), std::clamp(world_.context().settings.brightness, 0.1f, 3.0f));
        // Static geometry has its room light baked, so its programs get no light list. The count
        // tells how many entries of the arrays are filled.
        if (dynamic) {
            glUniform1i(p.uniform("uLightCount"), static_cast<int>(rooms.size()));
            glUniform4fv(p.uniform("uLightPos"), kMaxRoomLights, glm::value_ptr(pos[0]));
            glUniform4fv(p.uniform("uLightColor"), kMaxRoomLights, glm::value_ptr(color[0]));
            glUniform4fv(p.uniform("uLightSpot"), kMaxRoomLights, glm::value_ptr(spot[0]));
        }
        // The same condition picks the flashlight variant in surface(). The spot vector is not
        // passed on: the cone's shape comes from the cookie, laid on through uConeMat.
        if (flashOn) {
            glm::vec4 fp, fc, fs;
            lightUniforms(*flash, fp, fc, fs);
            glUniformMatrix4fv(p.uniform("uShadowMat"), 1, GL_FALSE, glm::value_ptr(shadowMat));
            glUniform4fv(p.uniform("uFlashPos"), 1, glm::value_ptr(fp));
            glUniform3fv(p.uniform("uFlashColor"), 1, glm::value_ptr(glm::vec3(fc) * kCookieScale));
            glUniformMatrix4fv(p.uniform("uConeMat"), 1, GL_FALSE, glm::value_ptr(coneMat));
            glUniform1i(p.uniform("uCookie"), 3);
        }
    };
    // Loaded before the textures are bound, since loadCookie binds and unbinds on the unit that is
    // active and would undo a binding made earlier.
    if (flashOn && !cookie_) cookie_ = loadCookie();
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, cookie_);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, lightAtlas_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // Unit 0 must be the active one from here on, as the material textures in the loop are bound
    // to whichever unit is active.
    glActiveTexture(GL_TEXTURE0);
    const MaterialKey* current = nullptr;
    // Neither 0 nor 1, so the first draw sets up its program whichever kind it is.
    int dynamic = -1;
    int uModel = -1, uColor = -1, uEmission = -1, uTiling = -1;
    for (const Draw& d : draws) {
        if (dynamic != static_cast<int>(d.dynamic)) {
            dynamic = d.dynamic;
            ShaderProgram* p = surface(d.dynamic, flashOn, shadowed);
            if (!p) return;
            begin(*p, d.dynamic);
            uModel = p->uniform("uModel");
            uColor = p->uniform("uColor");
            uEmission = p->uniform("uEmission");
            uTiling = p->uniform("uTiling");
            // Material uniforms belong to the program, so after a switch they must be set again
            // even if the material is the same.
            current = nullptr;
        }
        // MaterialKey is compared by order alone: two keys are equal when neither is less than the
        // other. Neighbouring draws of equal material then share one set-up.
        if (!current || *current < *d.material || *d.material < *current) {
            const MaterialKey& m = *d.material;
            glUniform4fv(uColor, 1, glm::value_ptr(m.color));
            glUniform3f(uEmission, m.emission.x, m.emission.y, m.emission.z);
            glUniform2f(uTiling, m.tiling.x, m.tiling.y);
            glBindTexture(GL_TEXTURE_2D, m.texture.empty() ? white_ : textures_->texture(m.texture));
            current = d.material;
        }
        glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(*d.model));
        d.mesh->draw();
        ++stats_.drawCalls;
        stats_.triangles += d.mesh->indexCount() / 3;
    }

    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    // Outlines: each outlined mesh's hull, a little larger, seen from inside.
    if (!view.outlines.empty()) {
        flat_.use();
        glUniformMatrix4fv(flat_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj_));
        // Only the far sides of the enlarged hull are drawn. The object's own depth hides them
        // where it stands in front, which leaves a rim around its silhouette.
        glCullFace(GL_FRONT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (const OutlineItem& o : view.outlines) {
            engine::Color c = o.outline->color;
            glUniform4f(flat_.uniform("uColor"), c.x, c.y, c.z, c.w * std::clamp(o.outline->strength, 0.0f, 1.0f));
            for (const DrawItem& d : o.parts) {
                if (!(d.rooms & seen) || !frustum.sees(d.lo, d.hi)) continue;
                // Half the size is kept to at least a millimetre, because a flat mesh would
                // otherwise divide by zero in the scale below.
                Vec3 lo = d.mesh->lo, hi = d.mesh->hi, mid = (lo + hi) * 0.5f, half = glm::max((hi - lo) * 0.5f, Vec3(0.001f));
                // Grows with distance so that the rim looks equally wide: 8 mm at 2 m. Nearer than
                // 0.3 m it stays at 1.2 mm and doesn't vanish.
                float width = 0.004f * std::max(0.3f, distanceToBox(eye, d.lo, d.hi));  // about two pixels
                // Read from the right: the box's centre goes to the origin, is scaled there and
                // goes back, so the hull grows evenly on both sides. A half size of 0.5 with a
                // width of 0.01 gives a factor of 1.02.
                glm::mat4 m = d.model * glm::translate(glm::mat4(1), mid) * glm::scale(glm::mat4(1), (half + width) / half) *
                              glm::translate(glm::mat4(1), -mid);
                glUniformMatrix4fv(flat_.uniform("uModel"), 1, GL_FALSE, glm::value_ptr(m));
                d.mesh->draw();
                ++stats_.drawCalls;
                stats_.triangles += d.mesh->indexCount() / 3;
            }
        }
        glDisable(GL_BLEND);
        glCullFace(GL_BACK);
    }
    // Back to OpenGL's default winding, so that what is drawn after the 3D view doesn't inherit
    // the mirrored one.
    glFrontFace(GL_CCW);
}

}  // namespace runtime
