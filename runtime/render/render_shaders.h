// The renderer's shader sources, written once for GLSL 330 core and GLSL ES 300 (the
// version and precision lines come from shaderPrefix()). Short on purpose: a software
// renderer pays for every instruction of every pixel.
#pragma once

namespace runtime::shaders {

// The lit surface. Room lights are light per vertex: baked into static geometry (whose
// faces are cut fine for it), or summed in the vertex shader for moving objects (uDynamic)
// from the few nearest. The flashlight's falloff and its angle to the surface are reckoned
// per vertex too; per pixel only its cone (from the position in the light's projection,
// vCone) and its shadow map, the texture, emission, fog and the brightness setting. Built
// twice: with FLASHLIGHT defined for frames with the flashlight on, without for the others,
// so that no pixel pays for a light that is off. A software renderer pays for every
// instruction of every pixel.
inline constexpr const char* kSurfaceVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 aLight;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec2 uTiling;
uniform vec3 uAmbient;
uniform float uDynamic;
uniform int uLightCount;
uniform vec4 uLightPos[4];    // position, range
uniform vec4 uLightColor[4];  // colour times intensity, cosine of the inner cone
uniform vec4 uLightSpot[4];   // direction, cosine of the outer cone (-2: a point light)
out vec2 vUv;
out vec4 vLight;              // light, and how much of the colour the fog leaves
uniform vec3 uEye;
uniform vec4 uFog;            // colour, density
#ifdef FLASHLIGHT
uniform mat4 uShadowMat;      // world to the shadow map's texture space
uniform mat4 uConeMat;        // world to the flashlight's projection, this frame
uniform vec4 uFlashPos;       // position, range
uniform vec3 uFlashColor;     // colour times intensity
out vec4 vShadow;
out vec3 vCone;
out vec3 vFlash;              // the flashlight's light where its cone and shadow allow
#endif
invariant gl_Position;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(uModel) * aNormal);
    vUv = aUv * uTiling;
    vec3 light = uAmbient + aLight;
    if (uDynamic > 0.5) {
        for (int i = 0; i < 4; ++i) {
            if (i >= uLightCount) break;
            vec3 d = uLightPos[i].xyz - w.xyz;
            float dist = length(d);
            vec3 l = d / max(dist, 0.0001);
            float att = clamp(1.0 - dist / uLightPos[i].w, 0.0, 1.0);
            vec4 s = uLightSpot[i];
            float cone = s.w < -1.5 ? 1.0 : smoothstep(s.w, uLightColor[i].w, dot(-l, s.xyz));
            light += uLightColor[i].rgb * (att * att * cone * max(dot(n, l), 0.0));
        }
    }
#ifdef FLASHLIGHT
    vShadow = uShadowMat * w;
    vCone = (uConeMat * w).xyw;
    vec3 fd = uFlashPos.xyz - w.xyz;
    float fdist = length(fd);
    float fatt = clamp(1.0 - fdist / uFlashPos.w, 0.0, 1.0);
    vFlash = uFlashColor * (fatt * fatt * max(dot(n, fd / max(fdist, 0.0001)), 0.0));
#endif
    float dist = length(w.xyz - uEye);
    vLight = vec4(light, exp(-uFog.w * uFog.w * dist * dist));
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kSurfaceFragment = R"(
in vec2 vUv;
in vec4 vLight;
out vec4 fragColor;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec4 uFog;            // colour, density
uniform float uBrightness;
#ifdef FLASHLIGHT
in vec4 vShadow;
in vec3 vCone;
in vec3 vFlash;
uniform sampler2DShadow uShadowMap;
uniform vec2 uCone;           // the cone's edge: scale and offset of the squared distance from its axis
#endif
void main() {
    vec3 light = vLight.rgb;
#ifdef FLASHLIGHT
    vec2 q = vCone.xy / vCone.z;
    float t = vCone.z > 0.0 ? clamp(dot(q, q) * uCone.x + uCone.y, 0.0, 1.0) : 0.0;
    if (t > 0.0) light += vFlash * (textureProj(uShadowMap, vShadow) * t * t * (3.0 - 2.0 * t));
#endif
    vec3 c = uColor.rgb * texture(uTex, vUv).rgb * light;
    float fog = vLight.a;
    fragColor = vec4((mix(uFog.rgb, c, fog) + uEmission * (0.3 + 0.7 * fog)) * uBrightness, 1.0);
}
)";

// Depth only, for the flashlight's shadow map.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
invariant gl_Position;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// One flat colour: the outline's enlarged hull.
inline constexpr const char* kFlatVertex = kDepthVertex;

inline constexpr const char* kFlatFragment = R"(
out vec4 fragColor;
uniform vec4 uColor;
void main() { fragColor = uColor; }
)";

// Coloured lines and text quads of the developer view: world positions through uViewProj
// (pixels for the readout, through a pixel-to-clip matrix).
inline constexpr const char* kLineVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kLineFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace runtime::shaders
