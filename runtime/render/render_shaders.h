// The renderer's shader sources, written once for GLSL 330 core and GLSL ES 300 (the
// version and precision lines come from shaderPrefix()). Short on purpose: a software
// renderer pays for every instruction of every pixel.
// Depends on nothing (GLSL text).
#pragma once

namespace runtime::shaders {

// The lit surface, built in six variants: static geometry or moving objects (DYNAMIC),
// with the flashlight or without (FLASHLIGHT), the flashlight with its shadow map or, while
// nothing that may cast into it is near, without (SHADOW), so that no pixel pays for what it
// does not use. Static geometry takes its room light from the light atlas (uLightMap at aLightUv,
// texels holding the light over kLightScale) plus what is baked into its vertices (what the
// atlas does not cover; black in the atlas there); a moving object sums the few nearest room
// lights per vertex. The flashlight's cone is a cookie (a texture laid over it: a lens ring
// and faint dust), looked up per pixel inside the cone only, with its shadow map (only what may move casts into
// it: the static level's shadows are in its light); its falloff and its angle to the surface
// are reckoned per vertex on moving objects, per pixel inside the cone on static faces
// (which are large). Per pixel besides: the texture, emission, fog (reckoned per vertex) and
// the brightness setting. A software renderer pays for every instruction of every pixel.
inline constexpr const char* kSurfaceVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 aLight;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec2 uTiling;
uniform vec3 uAmbient;
out vec2 vUv;
out vec4 vLight;              // light, and how much of the colour the fog leaves
uniform vec3 uEye;
uniform vec4 uFog;            // colour, density
#ifdef DYNAMIC
uniform int uLightCount;
uniform vec4 uLightPos[4];    // position, range
uniform vec4 uLightColor[4];  // colour times intensity, cosine of the inner cone
uniform vec4 uLightSpot[4];   // direction, cosine of the outer cone (-2: a point light)
#else
layout(location = 4) in vec2 aLightUv;
out vec2 vLightUv;
#endif
#ifdef FLASHLIGHT
#ifdef SHADOW
uniform mat4 uShadowMat;      // world to the shadow map's texture space
out vec4 vShadow;
#endif
uniform mat4 uConeMat;        // world to the flashlight's cookie (texture coordinates before the divide)
uniform vec4 uFlashPos;       // position, range
uniform vec3 uFlashColor;     // colour times intensity
out vec3 vCone;              // the cookie's coordinates and divisor
#ifdef DYNAMIC
out vec3 vFlash;              // the flashlight's light where its cone and shadow allow
#else
out vec3 vFlashTo;            // from the surface to the flashlight (its light reckoned per pixel:
out vec3 vNormal;             // static faces are large)
#endif
#endif
invariant gl_Position;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(uModel) * aNormal);
    vUv = aUv * uTiling;
    vec3 light = uAmbient + aLight;
#ifdef DYNAMIC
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
#else
    vLightUv = aLightUv;
#endif
#ifdef FLASHLIGHT
#ifdef SHADOW
    vShadow = uShadowMat * w;
#endif
    vCone = (uConeMat * w).xyw;
    vec3 fd = uFlashPos.xyz - w.xyz;
#ifdef DYNAMIC
    float fdist = length(fd);
    float fatt = clamp(1.0 - fdist / uFlashPos.w, 0.0, 1.0);
    vFlash = uFlashColor * (fatt * fatt * max(dot(n, fd / max(fdist, 0.0001)), 0.0));
#else
    vFlashTo = fd;
    vNormal = n;
#endif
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
#ifndef DYNAMIC
in vec2 vLightUv;
uniform sampler2D uLightMap;
uniform float uLightScale;
#endif
#ifdef FLASHLIGHT
#ifdef SHADOW
in vec4 vShadow;
uniform sampler2DShadow uShadowMap;
#endif
in vec3 vCone;
#ifdef DYNAMIC
in vec3 vFlash;
#else
in vec3 vFlashTo;
in vec3 vNormal;
uniform vec4 uFlashPos;       // position, range
uniform vec3 uFlashColor;     // colour times intensity
#endif
uniform sampler2D uCookie;    // the cone's light: black at and past its rim
#endif
void main() {
    vec3 light = vLight.rgb;
#ifndef DYNAMIC
    light += texture(uLightMap, vLightUv).rgb * uLightScale;
#endif
#ifdef FLASHLIGHT
    vec2 q = vCone.xy / vCone.z - 0.5;  // from the cone's axis: 0.5 at its rim
    if (vCone.z > 0.0 && dot(q, q) < 0.25) {
        float t = texture(uCookie, q + 0.5).r;
#ifdef DYNAMIC
        vec3 flash = vFlash;
#else
        float inv = inversesqrt(max(dot(vFlashTo, vFlashTo), 1e-8));
        float fatt = clamp(1.0 - 1.0 / (inv * uFlashPos.w), 0.0, 1.0);
        vec3 flash = uFlashColor * (fatt * fatt * max(dot(vNormal, vFlashTo) * inv, 0.0));
#endif
#ifdef SHADOW
        t *= textureProj(uShadowMap, vShadow);
#endif
        light += flash * t;
    }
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
