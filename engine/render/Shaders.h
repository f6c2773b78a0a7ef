/*
 * GLSL text for four passes: lit meshes, shadow depth, dynamic triangles and the sky. None of the
 * strings has a version line, so each needs the GLSL prefix before it will compile. The lit and
 * shadow vertex shaders read the instance matrix from the same locations, 4 to 7, so one instance
 * layout can feed both. Both also take uLightViewProj, which must hold the same matrix in the two
 * passes, or the lit pass looks up the wrong shadow texels.
 */
#pragma once
// Built-in GLSL sources, written once for desktop GL 3.3 core and OpenGL ES 3.0: the renderer
// prepends "#version 330 core" or "#version 300 es" plus default precisions.
namespace engine::shaders {

// Normals use their own matrix because the model matrix would tilt them under uneven scale. The
// result isn't unit length, so the fragment shader normalises it. uUvST is scale in xy and offset
// in zw: a UV of 0.5 with scale 2 and offset 0.25 becomes 1.25.
inline const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iParams;
layout(location = 10) in vec4 iN0;  // normal matrix columns, worked out once per object
layout(location = 11) in vec4 iN1;
layout(location = 12) in vec4 iN2;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uUvST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
out vec2 vParams;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = mat3(iN0.xyz, iN1.xyz, iN2.xyz) * aNormal;
  vUv = aUv * uUvST.xy + uUvST.zw;
  vColor = aColor * iColor;
  vShadow = uLightViewProj * w;
  vParams = iParams.xy;
  gl_Position = uViewProj * w;
}
)";

// ShadowFactor treats points outside the map as lit. Its depth bias grows from 0.0015 facing the
// light to 0.0045 edge-on, which keeps a surface from shadowing itself. Four taps are averaged:
// with two lit and strength 0.8 the factor is mix(1, 0.5, 0.8) = 0.6. vParams.x is smoothness, and
// vParams.y under 0.5 turns received shadows off. Emission is added before fog, so glowing objects
// fade with distance too. With fog from 80 to 400, a point 240 away is half fogged.
inline const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
in vec2 vParams;
out vec4 fragColor;
uniform sampler2D uBaseMap;
uniform sampler2DShadow uShadowMap;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec4 uFog;        // start, end, on
uniform vec3 uFogColor;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform int uShadows;
uniform int uAlpha;
uniform int uLit;
uniform vec3 uEmission;

float ShadowFactor(vec3 n) {
  if (uShadows == 0 || vParams.y < 0.5) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = 0.0015 + 0.003 * (1.0 - max(dot(n, uToLight), 0.0));
  float s = 0.0;
  for (int i = -1; i <= 1; i += 2)
    for (int j = -1; j <= 1; j += 2)
      s += texture(uShadowMap, vec3(p.xy + vec2(float(i), float(j)) * 0.75 * uShadowTexel, p.z - bias));
  return mix(1.0, s * 0.25, uShadowStrength);
}

void main() {
  vec4 base = texture(uBaseMap, vUv) * vColor;
  vec3 c = base.rgb;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, uToLight), 0.0);
    vec3 amb = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 v = normalize(uCameraPos - vWorld);
    vec3 h = normalize(uToLight + v);
    float sm = vParams.x;
    float specular = pow(max(dot(n, h), 0.0), mix(6.0, 200.0, sm)) * sm * ndl;
    float sh = ndl > 0.0 ? ShadowFactor(n) : 1.0;  // a face turned from the light ignores it
    c = base.rgb * (amb + uLightColor * ndl * sh) + uLightColor * specular * sh * 0.4;
  }
  c += uEmission;
  if (uFog.z > 0.5) {
    float f = clamp((length(vWorld - uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    c = mix(c, uFogColor, f);
  }
  fragColor = vec4(c, uAlpha == 1 ? base.a : 1.0);
}
)";

// Reads only position and the instance matrix; normals, UVs and colours play no part in depth.
inline const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0); }
)";

// The lit pass compares against depth, which comes from gl_Position, so this colour carries no
// information. No texture is sampled, so a see-through texel in a drawn mesh still casts a solid
// shadow.
inline const char* kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Sprites, lines, particles and the overlay: pre-transformed, coloured, textured triangles.
inline const char* kDynamicVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vColor = aColor;
  vWorld = aPos;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Additive colour fades to black in fog instead of to the fog colour, because adding fog colour to
// a background that is already fogged would brighten it. At half fog an additive sprite gives half
// its light.
inline const char* kDynamicFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
out vec4 fragColor;
uniform sampler2D uTex;
uniform vec3 uCameraPos;
uniform vec4 uFog;
uniform vec3 uFogColor;
uniform int uAdditive;
void main() {
  vec4 c = texture(uTex, vUv) * vColor;
  if (uFog.z > 0.5) {
    float f = clamp((length(vWorld - uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    c.rgb = uAdditive == 1 ? c.rgb * (1.0 - f) : mix(c.rgb, uFogColor, f);
  }
  fragColor = c;
}
)";

// One oversized triangle, (-1,-1), (3,-1), (-1,3), covers the screen without a vertex buffer. Its
// depth is exactly 1, so against a buffer cleared to 1 the depth test must accept equal values.
inline const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn last, it fills only what nothing covered
}
)";

inline const char* kSkyFragment = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uToLight;
uniform vec3 uLightColor;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
  vec3 c;
  if (d.y >= 0.0) c = mix(uHorizon, uTop, pow(d.y, 0.55));
  else c = uHorizon * (1.0 - 0.25 * min(-d.y * 3.0, 1.0));
  c += uLightColor * pow(max(dot(d, uToLight), 0.0), 48.0) * 0.35;
  fragColor = vec4(c, 1.0);
}
)";

}  // namespace engine::shaders
