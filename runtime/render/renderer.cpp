// The frame: gather, shadow map, opaque pass front to back, outlines, scaling to the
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
#include "runtime/render/debug_view.h"
#include "runtime/render/gl.h"
#include "runtime/render/gl_texture.h"
#include "runtime/render/render_shaders.h"
#include "runtime/render/scene_meshes.h"

namespace runtime {

using engine::Vec3;

namespace {

constexpr int kShadowSize = 512;  // pixels of the flashlight's shadow map (linear compare: soft edges)
// The shadow map is drawn again once the flashlight has moved this far or turned this much.
constexpr float kShadowKeepMetres = 0.02f;
const float kShadowKeepCosine = std::cos(glm::radians(0.75f));
constexpr int kMaxRoomLights = 4;  // nearest to the eye, each frame
const Vec3 kAmbient(0.07f, 0.07f, 0.085f);
const Vec3 kFogColor(0.012f, 0.012f, 0.016f);
constexpr float kFogDensity = 0.07f;  // per metre: a tenth of the light is left at 22 m

// The view of an object looking along its forward (+z) with its up (+y), right being its +x.
glm::mat4 viewOf(const Vec3& eye, const engine::Quat& rotation) {
    Vec3 r = rotation * Vec3(1, 0, 0), u = rotation * Vec3(0, 1, 0), f = rotation * Vec3(0, 0, 1);
    glm::mat4 v(1);
    v[0][0] = r.x; v[1][0] = r.y; v[2][0] = r.z;
    v[0][1] = u.x; v[1][1] = u.y; v[2][1] = u.z;
    v[0][2] = -f.x; v[1][2] = -f.y; v[2][2] = -f.z;
    v[3][0] = -glm::dot(r, eye);
    v[3][1] = -glm::dot(u, eye);
    v[3][2] = glm::dot(f, eye);
    return v;
}

struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
    }
    bool sees(const Vec3& lo, const Vec3& hi) const {
        for (const auto& p : planes) {
            Vec3 v(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
            if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
        }
        return true;
    }
};

float distanceToBox(const Vec3& p, const Vec3& lo, const Vec3& hi) {
    return glm::length(glm::max(glm::max(lo - p, p - hi), Vec3(0)));
}

struct Draw {
    float distance;
    const GpuMesh* mesh;
    const glm::mat4* model;
    const MaterialKey* material;
    bool dynamic;  // lit per vertex by the nearest room lights (static geometry has its light baked)
};

const glm::mat4 kIdentity(1);

}  // namespace

Renderer::Renderer(engine::World& world, const std::string& contentDir, GlFlavour flavour)
    : world_(world),
      textures_(std::make_unique<TextureCache>(contentDir + "/textures", world.context().log)),
      meshes_(std::make_unique<SceneMeshes>(contentDir + "/models", world.context().log)),
      view_(std::make_unique<SceneView>()),
      debug_(std::make_unique<DebugView>(flavour)),
      flavour_(flavour) {
    engine::Texture white;
    white.width = white.height = 1;
    white.pixels = {255, 255, 255, 255};
    white_ = uploadTexture(white, false);

    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);

    WorldCore::of(world_).addSystem(this);
}

// The 3D view's shaders, built for the first frame with a camera (a menu's first frame
// needs none of them, and a shader build is a good part of a software renderer's start).
bool Renderer::buildSceneShaders() {
    if (sceneShaders_) return true;
    sceneShaders_ = true;
    std::string e;
    const std::string flash = "#define FLASHLIGHT\n";
    if (!surface_.build(flavour_, (flash + shaders::kSurfaceVertex).c_str(), (flash + shaders::kSurfaceFragment).c_str(), e) ||
        !depth_.build(flavour_, shaders::kDepthVertex, shaders::kDepthFragment, e) ||
        !flat_.build(flavour_, shaders::kFlatVertex, shaders::kFlatFragment, e)) {
        error_ = "renderer shaders: " + e;
        return false;
    }
    surface_.use();
    glUniform1i(surface_.uniform("uTex"), 0);
    glUniform1i(surface_.uniform("uShadowMap"), 1);
    return true;
}

Renderer::~Renderer() {
    WorldCore::of(world_).removeSystem(this);
    meshes_.reset();
    textures_.reset();
    deleteTexture(white_);
    deleteTexture(shadowTex_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneColor_) glDeleteRenderbuffers(1, &sceneColor_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
}

void Renderer::addOverlay(OverlayPass* pass) {
    if (pass && std::find(overlays_.begin(), overlays_.end(), pass) == overlays_.end()) overlays_.push_back(pass);
}

void Renderer::removeOverlay(OverlayPass* pass) { overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), pass), overlays_.end()); }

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
    if (!governing_) governor_.reset();
    governing_ = true;
    double budget = 1000.0 / (settings.frameCap > 0 ? settings.frameCap : 60);
    governor_.update(busyMs < 0 ? ms : busyMs, ms / 1000, budget);
}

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

void Renderer::draw(int drawableWidth, int drawableHeight) {
    stats_ = FrameStats{};
    if (drawableWidth <= 0 || drawableHeight <= 0 || !ok()) return;
    const engine::Settings& settings = world_.context().settings;
    stats_.automatic = settings.autoRenderScale;
    float scale = settings.autoRenderScale ? (governing_ ? governor_.scale() : 1.0f) : std::clamp(settings.renderScale, 0.25f, 1.0f);
    stats_.scale = scale;
    int w = std::max(1, static_cast<int>(std::lround(drawableWidth * scale)));
    int h = std::max(1, static_cast<int>(std::lround(drawableHeight * scale)));
    bool scaled = w != drawableWidth || h != drawableHeight;
    stats_.width = w;
    stats_.height = h;

    meshes_->collect(world_, *view_);
    if (scaled) ensureTarget(w, h);
    boundTarget_ = scaled ? sceneFbo_ : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, boundTarget_);
    glViewport(0, 0, w, h);
    glDepthMask(GL_TRUE);
    glClearColor(kFogColor.x, kFogColor.y, kFogColor.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawScene(*view_, w, h);
    if (scaled) {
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
        glViewport(0, 0, drawableWidth, drawableHeight);
        p->drawOverlay(drawableWidth, drawableHeight);
    }
    glBindVertexArray(0);
}

void Renderer::drawScene(const SceneView& view, int w, int h) {
    engine::Camera* cam = engine::Camera::main(world_);
    hasCamera_ = cam != nullptr;
    if (!cam || !buildSceneShaders()) return;
    const engine::SceneObject& eyeObject = cam->sceneObject();
    Vec3 eye = eyeObject.position();
    float nearPlane = std::max(0.01f, cam->nearClipPlane);
    float farPlane = std::max(nearPlane + 0.1f, cam->farClipPlane);
    glm::mat4 proj = glm::perspective(glm::radians(std::clamp(cam->fieldOfView, 1.0f, 179.0f)), static_cast<float>(w) / h, nearPlane, farPlane);
    viewProj_ = proj * viewOf(eye, eyeObject.rotation());
    Frustum frustum(viewProj_);
    // The rooms the eye can see through open doorways: nothing of the others is drawn.
    const RoomMask seen = meshes_->rooms().visible(eye, viewProj_);
    stats_.rooms = meshes_->rooms().empty() ? 0 : std::popcount(seen & ~RoomCulling::kOutside);

    // The lights: the flashlight, and the room lights nearest to the eye.
    const LightItem* flash = nullptr;
    std::vector<std::pair<float, const LightItem*>> rooms;
    for (const LightItem& l : view.lights) {
        if (l.light->flashlight) {
            if (!flash) flash = &l;
            continue;
        }
        if (l.light->range <= 0 || l.light->intensity <= 0) continue;
        rooms.push_back({glm::length(l.position - eye) - l.light->range, &l});
    }
    std::sort(rooms.begin(), rooms.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (rooms.size() > kMaxRoomLights) rooms.resize(kMaxRoomLights);
    bool flashOn = flashlightOn_ && flash && flash->light->range > 0;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glm::mat4 shadowMat(0), coneMat(0);
    glm::vec2 coneEdge(0);
    if (flashOn) {
        const engine::Light& fl = *flash->light;
        float angle = std::clamp(fl.type == "spot" ? fl.spotAngle : 120.0f, 1.0f, 170.0f);
        Vec3 forward = flash->rotation * Vec3(0, 0, 1);
        // The map is kept while the light stays within a step of where it was drawn from and
        // what it holds is the same: the same static merge and rooms, the same moving casters
        // in the same places.
        bool lightKept = shadowValid_ && glm::length(flash->position - shadowEye_) < kShadowKeepMetres &&
                         glm::dot(forward, shadowForward_) > kShadowKeepCosine && fl.range == shadowRange_ && angle == shadowAngle_;
        float frustumHalf = glm::radians(angle + 4) * 0.5f;
        coneMat = glm::perspective(2 * frustumHalf, 1.0f, 0.05f, fl.range) * viewOf(flash->position, flash->rotation);
        glm::mat4 lightVP = lightKept ? shadowViewProj_ : coneMat;
        // The cone's edge as squared distances from its axis in the projection (the tangent
        // of the angle over the frustum's): full light inside 0.7 of the half angle, none
        // outside it, as a room spot light's.
        float half = glm::radians(fl.type == "spot" ? std::clamp(fl.spotAngle, 1.0f, 179.0f) * 0.5f : angle * 0.5f);
        float outer = std::pow(std::tan(half) / std::tan(frustumHalf), 2.0f);
        float inner = std::pow(std::tan(half * 0.7f) / std::tan(frustumHalf), 2.0f);
        coneEdge = glm::vec2(1 / (inner - outer), -outer / (inner - outer));
        Frustum lightFrustum(lightVP);
        std::vector<const DrawItem*> casters;
        std::vector<float> key{static_cast<float>(meshes_->version())};
        for (int part = 0; part < 4; ++part) key.push_back(static_cast<float>((seen >> (16 * part)) & 0xffffu));
        for (const DrawItem& d : view.dynamic) {
            if (!d.castShadows || !(d.rooms & seen) || !lightFrustum.sees(d.lo, d.hi)) continue;
            casters.push_back(&d);
            key.push_back(static_cast<float>(reinterpret_cast<uintptr_t>(d.mesh) & 0xffffff));
            key.insert(key.end(), glm::value_ptr(d.model), glm::value_ptr(d.model) + 16);
        }
        if (!lightKept || key != shadowKey_) {
            shadowKey_ = std::move(key);
            if (!lightKept) {
                shadowEye_ = flash->position;
                shadowForward_ = forward;
                shadowRange_ = fl.range;
                shadowAngle_ = angle;
            }
            shadowViewProj_ = lightVP;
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
            glPolygonOffset(2.0f, 4.0f);
            depth_.use();
            glUniformMatrix4fv(depth_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(lightVP));
            int uModel = depth_.uniform("uModel");
            glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(kIdentity));
            for (const Batch& b : meshes_->shadowBatches()) {
                if (!(b.rooms & seen) || !lightFrustum.sees(b.mesh->lo, b.mesh->hi)) continue;
                b.mesh->draw();
                ++stats_.drawCalls;
                stats_.triangles += b.mesh->indexCount() / 3;
            }
            for (const DrawItem* d : casters) {
                glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(d->model));
                d->mesh->draw();
                ++stats_.drawCalls;
                stats_.triangles += d->mesh->indexCount() / 3;
            }
            glDisable(GL_POLYGON_OFFSET_FILL);
            glBindFramebuffer(GL_FRAMEBUFFER, boundTarget_);
            glViewport(0, 0, w, h);
            ++stats_.shadowPasses;
        }
        const glm::mat4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);
        shadowMat = bias * lightVP;
    }

    // The opaque pass, front to back.
    std::vector<Draw> draws;
    draws.reserve(meshes_->batches().size() + view.dynamic.size());
    for (const Batch& b : meshes_->batches())
        if ((b.rooms & seen) && frustum.sees(b.mesh->lo, b.mesh->hi))
            draws.push_back({distanceToBox(eye, b.mesh->lo, b.mesh->hi), b.mesh.get(), &kIdentity, &b.material, false});
    for (const DrawItem& d : view.dynamic)
        if ((d.rooms & seen) && frustum.sees(d.lo, d.hi)) draws.push_back({distanceToBox(eye, d.lo, d.hi), d.mesh, &d.model, &d.material, true});
    std::sort(draws.begin(), draws.end(), [](const Draw& a, const Draw& b) { return a.distance < b.distance; });

    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the view mirrors x (the engine's right is +x, looking along +z)
    // The surface without the flashlight is built when first needed (a shader build is
    // a good part of a software renderer's start).
    if (!flashOn && !surfaceDark_.id()) {
        std::string e;
        if (!surfaceDark_.build(flavour_, shaders::kSurfaceVertex, shaders::kSurfaceFragment, e)) {
            error_ = "renderer shaders: " + e;
            return;
        }
        surfaceDark_.use();
        glUniform1i(surfaceDark_.uniform("uTex"), 0);
    }
    ShaderProgram& surface = flashOn ? surface_ : surfaceDark_;
    surface.use();
    glUniformMatrix4fv(surface.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj_));
    glUniformMatrix4fv(surface.uniform("uShadowMat"), 1, GL_FALSE, glm::value_ptr(shadowMat));
    glUniform3fv(surface.uniform("uAmbient"), 1, glm::value_ptr(kAmbient));
    glUniform3fv(surface.uniform("uEye"), 1, glm::value_ptr(eye));
    glUniform4f(surface.uniform("uFog"), kFogColor.x, kFogColor.y, kFogColor.z, kFogDensity);
    glUniform1f(surface.uniform("uBrightness"), std::clamp(world_.context().settings.brightness, 0.1f, 3.0f));
    glm::vec4 pos[kMaxRoomLights], color[kMaxRoomLights], spot[kMaxRoomLights];
    auto lightUniforms = [](const LightItem& l, glm::vec4& p, glm::vec4& c, glm::vec4& s) {
        const engine::Light& L = *l.light;
        p = glm::vec4(l.position, std::max(0.01f, L.range));
        bool isSpot = L.type == "spot";
        float half = glm::radians(std::clamp(L.spotAngle, 1.0f, 179.0f) * 0.5f);
        c = glm::vec4(Vec3(L.color) * L.intensity, isSpot ? std::cos(half * 0.7f) : 1.0f);
        s = glm::vec4(l.rotation * Vec3(0, 0, 1), isSpot ? std::cos(half) : -2.0f);
    };
    for (size_t i = 0; i < rooms.size(); ++i) lightUniforms(*rooms[i].second, pos[i], color[i], spot[i]);
    glUniform1i(surface.uniform("uLightCount"), static_cast<int>(rooms.size()));
    glUniform4fv(surface.uniform("uLightPos"), kMaxRoomLights, glm::value_ptr(pos[0]));
    glUniform4fv(surface.uniform("uLightColor"), kMaxRoomLights, glm::value_ptr(color[0]));
    glUniform4fv(surface.uniform("uLightSpot"), kMaxRoomLights, glm::value_ptr(spot[0]));
    if (flashOn) {
        glm::vec4 p, c, s;
        lightUniforms(*flash, p, c, s);
        glUniform4fv(surface.uniform("uFlashPos"), 1, glm::value_ptr(p));
        glUniform3fv(surface.uniform("uFlashColor"), 1, glm::value_ptr(glm::vec3(c)));
        glUniformMatrix4fv(surface.uniform("uConeMat"), 1, GL_FALSE, glm::value_ptr(coneMat));
        glUniform2fv(surface.uniform("uCone"), 1, glm::value_ptr(coneEdge));
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE0);
    int uModel = surface.uniform("uModel"), uColor = surface.uniform("uColor"), uEmission = surface.uniform("uEmission"),
        uTiling = surface.uniform("uTiling"), uDynamic = surface.uniform("uDynamic");
    const MaterialKey* current = nullptr;
    int dynamic = -1;
    for (const Draw& d : draws) {
        if (dynamic != static_cast<int>(d.dynamic)) {
            dynamic = d.dynamic;
            glUniform1f(uDynamic, d.dynamic ? 1.0f : 0.0f);
        }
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
        glCullFace(GL_FRONT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (const OutlineItem& o : view.outlines) {
            engine::Color c = o.outline->color;
            glUniform4f(flat_.uniform("uColor"), c.x, c.y, c.z, c.w * std::clamp(o.outline->strength, 0.0f, 1.0f));
            for (const DrawItem& d : o.parts) {
                if (!(d.rooms & seen) || !frustum.sees(d.lo, d.hi)) continue;
                Vec3 lo = d.mesh->lo, hi = d.mesh->hi, mid = (lo + hi) * 0.5f, half = glm::max((hi - lo) * 0.5f, Vec3(0.001f));
                float width = 0.004f * std::max(0.3f, distanceToBox(eye, d.lo, d.hi));  // about two pixels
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
    glFrontFace(GL_CCW);
}

}  // namespace runtime
