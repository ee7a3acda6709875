/*
 * Supplies the GLSL source for drawing the scene and the interface. Attribute locations and
 * uniform names are a contract with the passes: the mesh and shadow vertex stages read the same
 * instance data at the same locations. A lit fragment goes through LightSurface, which asks Lit
 * for the shadow, and ends in ToScreen; the metal main mixes in a mirrored room between the two.
 * The backdrop, shape, text and particle stages write their colours without that conversion.
 * SHADOWED and MATTE select variants at compile time and have to be defined after the #version
 * line, which GLSL requires first.
 */
#include "host/render/gl/Shaders.h"

#include <string>

namespace host::shaders {

// One triangle that covers the screen, from gl_VertexID; vUv runs 0..1 across the screen.
const char* const kBackdropVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    const vec2 corners[3] = vec2[3](vec2(-1, -1), vec2(3, -1), vec2(-1, 3));
    vec2 c = corners[gl_VertexID];
    vUv = c * 0.5 + 0.5;
    gl_Position = vec4(c, 1.0, 1.0);
}
)";

// Distances to the lights are in screen heights, so the discs stay round at any aspect: at 16:9
// the light at -0.8 sits 0.71 heights left of the middle, where the edge is at 0.89. Each disc is
// full to half its radius and gone at the radius; overlapping glows add up but are clamped to 1.
// The vignette divides by the longer side, so a 16:9 corner lies at length 1.15 and loses about
// 0.81 of uVignette.
const char* const kBackdropFragment = R"(#version 330 core
in vec2 vUv;
uniform vec4 uTop;
uniform vec4 uBottom;
uniform float uVignette;
uniform float uAspect; // width / height
uniform vec4 uShapes;  // colour of the soft round lights; alpha their strength
out vec4 fragColor;
// Soft round lights: centre x as a share of the half width, centre y from the middle (screen
// heights), radius (screen heights). Most sit high up, where the sky shows above the room.
const vec3 kLights[7] = vec3[7](vec3(-0.8, 0.42, 0.1), vec3(-0.35, 0.47, 0.06), vec3(0.1, 0.4, 0.08),
                                vec3(0.55, 0.46, 0.11), vec3(0.9, 0.36, 0.07), vec3(-0.95, -0.1, 0.09),
                                vec3(0.95, 0.05, 0.08));
void main() {
    vec3 color = mix(uBottom.rgb, uTop.rgb, smoothstep(0.0, 1.0, vUv.y));
    vec2 q = (vUv - 0.5) * vec2(uAspect, 1.0);
    float glow = 0.0;
    for (int i = 0; i < 7; ++i) {
        vec2 centre = vec2(kLights[i].x * 0.5 * uAspect, kLights[i].y);
        float r = kLights[i].z;
        glow += 1.0 - smoothstep(0.5 * r, r, length(q - centre));
    }
    color = mix(color, uShapes.rgb, clamp(glow, 0.0, 1.0) * uShapes.a);
    // Distance from the centre with the screen's shape, so the darkening is round on any window.
    vec2 p = (vUv - 0.5) * vec2(uAspect, 1.0) / max(uAspect, 1.0) * 2.0;
    float edge = smoothstep(0.35, 1.45, length(p));
    color *= 1.0 - uVignette * edge;
    fragColor = vec4(color, 1.0);
}
)";

// A mat4 takes four attribute locations and a mat3 three, so the instance data fills 3 to 6 and 7
// to 9, as BindBatch points them. vShadow needs no divide by w because the light's projection is
// orthographic. DrawScene sets the two shadow uniforms only in shadowed frames; otherwise vShadow
// holds nothing useful, and the variants without SHADOWED do not read it. vOrigin is the
// instance's translation, which the metal shader bows its surface around.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
// Per instance: the renderer's placement and the matrix that turns its normals.
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
uniform mat4 uViewProjection;
// The light's view and projection, then its clip cube turned to the shadow map's 0..1.
uniform mat4 uLightViewProjection;
// How far along its normal a point is moved before it is looked up in the shadow map (about one
// shadow texel), so that a lit surface never shadows itself.
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vShadow;
out vec3 vOrigin;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vOrigin = aModel[3].xyz;
    vNormal = aNormalMatrix * aNormal;
    vColor = aColor;
    vec3 n = normalize(vNormal);
    vShadow = (uLightViewProjection * vec4(world.xyz + n * uShadowNormalOffset, 1.0)).xyz;
    gl_Position = uViewProjection * world;
}
)";

// The lit mesh programs share their inputs, the shadow lookup and the colour conversion; metals
// (a program of their own, so that the far larger plain surfaces do not pay for them) add the
// mirrored room.
namespace {

// Lit counts points outside the map as fully lit, and is asked only where the surface faces the
// light. With MATTE defined, s.v and s.h are never written, so a main that reads them must be
// built without it. DrawBatch makes that choice for plain surfaces: smoothness 0.2 gives shininess
// 8, highlight 0.64 and a peak share of 0.005, which is matte; smoothness 0.5 gives 64, 2.88 and
// 0.058, which is not. In Surroundings, ambient 0.3 and light 1 give 0.135 below, 0.42 for the
// walls and 1.36 for the ceiling, which ToScreen clamps after tinting.
const std::string kMeshFragmentCommon = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vShadow; // the shadow map's coordinates, 0..1 (the light's view is orthographic)
in vec3 vOrigin;
uniform vec4 uColor;
uniform vec3 uToLight;     // unit vector towards the light
uniform vec3 uLightColor;  // linear light
uniform vec3 uAmbient;     // linear light
uniform vec3 uCameraPosition;
uniform float uMetallic;
uniform float uSmoothness;
uniform float uShininess; // the highlight's power, exp2(10 * smoothness + 1)
uniform float uHighlight; // its normalisation, (shininess + 8) / 25
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel; // one texel of the shadow map, in its 0..1 coordinates
out vec4 fragColor;

// Colours arrive in linear light (the renderer converts material colours per batch and vertex
// colours at upload), where light adds up; the lit result is turned to the screen's once. The
// power 1 / 2.2 is matched by square and fourth roots (a fit exact at 0 and 1, within 0.53 of 255
// everywhere, so at most one step of a byte off): a software renderer pays a logarithm and an
// exponential per channel for pow, a root is one instruction.
vec3 ToScreen(vec3 c) {
    vec3 x = clamp(c, 0.0, 1.0);
    vec3 root = sqrt(x);
    return 0.9997693 * root + 0.0724101 * sqrt(root) - 0.0721794 * x;
}

// The share of the light that reaches this point: two comparisons a texel apart on either side of
// it, each filtered by the hardware over the four texels around it, so the edge of a shadow is a
// soft ramp of about three texels. Built with SHADOWED defined for frames with a shadow map (a
// software renderer pays for the lookups even where a branch would skip them).
float Lit() {
#ifdef SHADOWED
    vec3 p = vShadow;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    vec2 d = vec2(0.9, 0.55) * uShadowTexel;
    float lit = texture(uShadowMap, vec3(p.xy - d, p.z));
    lit += texture(uShadowMap, vec3(p.xy + d, p.z));
    return lit * 0.5;
#else
    return 1.0;
#endif
}

// What a polished surface mirrors in direction r: a room lit from above, a darker band of walls
// at the horizon, the table below, and a soft bright window toward the light. The room is grey (as
// bright as the scene's light), so a metal shows its own colour whatever the light's tint.
vec3 Surroundings(vec3 r) {
    float up = clamp(r.y, -1.0, 1.0);
    const vec3 share = vec3(0.2126, 0.7152, 0.0722);
    float ambient = dot(uAmbient, share), light = dot(uLightColor, share);
    float below = ambient * 0.45;
    float walls = ambient * 0.9 + light * 0.15;
    float ceiling = ambient * 2.2 + light * 0.7;
    float room = up < 0.0 ? mix(walls, below, smoothstep(0.0, 0.4, -up))
                          : mix(walls, ceiling, smoothstep(0.05, 0.75, up));
    // The window's power 16 as four squarings: exact, and cheaper than pow's logarithm and
    // exponential on a software renderer.
    float window = max(dot(r, uToLight), 0.0);
    window *= window;
    window *= window;
    window *= window;
    window *= window;
    return vec3(room + light * 2.5 * window);
}

// What both mesh programs see of a fragment, lit as plastic and paint.
struct Surface {
    vec3 albedo;
    float alpha;
    vec3 n;
    vec3 v;
    vec3 h;
    float lit;
    float shininess;
    float strength;
    vec3 color;
};

Surface LightSurface() {
    Surface s;
    s.albedo = vColor.rgb * uColor.rgb;
    s.alpha = vColor.a * uColor.a;
    s.n = normalize(vNormal);
    // The side of the surface the camera sees (only which side matters on a matte surface).
    vec3 toCamera = uCameraPosition - vWorld;
    if (dot(s.n, toCamera) < 0.0) s.n = -s.n;
    float nDotL = max(dot(s.n, uToLight), 0.0);
    s.lit = nDotL > 0.0 ? Lit() : 0.0;
    s.shininess = uShininess;
    // Blinn-Phong, normalised so a sharper highlight is a brighter one.
    s.strength = uHighlight * nDotL * s.lit;

    // Plastic and paint: diffuse light in the surface's colour, a faint white highlight. Built with
    // MATTE defined for surfaces whose highlight is too faint to show, which skip it.
    s.color = s.albedo * (uAmbient + uLightColor * nDotL * s.lit);
#ifndef MATTE
    s.v = normalize(toCamera);
    s.h = normalize(uToLight + s.v);
    float lobe = s.strength * pow(max(dot(s.n, s.h), 0.0), s.shininess);
    s.color += uLightColor * (0.04 * uSmoothness * lobe);
#endif
    return s;
}

)";

// Alpha skips ToScreen because it is a blend weight, not light.
const std::string kMeshFragmentText = kMeshFragmentCommon + R"(void main() {
    Surface s = LightSurface();
    fragColor = vec4(ToScreen(s.color), s.alpha);
}
)";

const std::string kMetalFragmentText = kMeshFragmentCommon + R"(void main() {
    Surface s = LightSurface();
    vec3 n = s.n, v = s.v, albedo = s.albedo;

    // Metal: no diffuse colour of its own; it mirrors its surroundings and the light, tinted by
    // its colour, more and whiter at grazing angles (Schlick's Fresnel).
    // Struck metal is never quite flat: its surface bows a little around the object's middle,
    // so a coin's face catches a gradient of its surroundings rather than one flat colour.
    vec3 across = vWorld - vOrigin;
    across -= n * dot(across, n);
    vec3 tilt = across * (0.45 * uMetallic);
    float tiltLength = length(tilt);
    if (tiltLength > 0.4) tilt *= 0.4 / tiltLength;
    vec3 bowed = normalize(n + tilt);
    float facing = 1.0 - max(dot(n, v), 0.0);
    float facing2 = facing * facing;
    float grazing = facing2 * facing2 * facing;
    vec3 tint = albedo + (vec3(1.0) - albedo) * grazing;
    vec3 mirrored = Surroundings(reflect(-v, bowed)) * mix(0.55, 1.0, s.lit);
    float metalLobe = s.strength * pow(max(dot(bowed, s.h), 0.0), s.shininess);
    vec3 metal = tint * (mirrored * (0.45 + 0.55 * uSmoothness) + uLightColor * metalLobe);
    fragColor = vec4(ToScreen(mix(s.color, metal, uMetallic)), s.alpha);
}
)";

} // namespace

// Points into the string built above, so that string must stay unchanged and be defined first.
// Both are filled in at program start-up, so a static initialiser in another source file must not
// rely on them.
const char* const kMeshFragment = kMeshFragmentText.c_str();
const char* const kMetalFragment = kMetalFragmentText.c_str();

// Here the matrix has to lead to the clip cube of -1..1, unlike the uniform of the same name in
// kMeshVertex, which leads to 0..1. Normals and colours are not read.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

// As gl_FragDepth is not written, the rasterised depth is what gets stored.
const char* const kShadowFragment = R"(#version 330 core
// Depth only: the shadow map keeps the nearest depth to the light.
void main() {}
)";

// Two triangles (0,1,2) and (3,4,5) covering the unit square, from gl_VertexID.
const char* const kShapeVertex = R"(#version 330 core
uniform vec2 uScreen;
uniform vec2 uRectMin;
uniform vec2 uRectSize;
out vec2 vPixel;
void main() {
    const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
    vec2 c = corners[gl_VertexID];
    // One pixel of margin so that the antialiased edge is not cut off.
    vec2 pixel = uRectMin - vec2(1.0) + c * (uRectSize + vec2(2.0));
    vPixel = pixel - uRectMin;
    gl_Position = vec4(pixel / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// d is the signed distance to the outline in pixels, negative inside. Coverage is 0.5 on the
// outline, full half a pixel inside and zero half a pixel outside. The corner radius is capped at
// half the shorter side: 30 on a 100 by 40 rectangle becomes 20, a pill shape. The 0.001 avoids a
// division by zero for an empty rectangle. On a 200 by 100 ellipse the long axis is squeezed by
// two, so its ends fade over two pixels, which the vertex stage's margin still holds.
const char* const kShapeFragment = R"(#version 330 core
in vec2 vPixel;
uniform vec2 uRectSize;
uniform vec4 uColor;
uniform int uShape;        // 0 rectangle, 1 rounded rectangle, 2 circle
uniform float uCornerRadius;
out vec4 fragColor;
void main() {
    vec2 half_ = uRectSize * 0.5;
    vec2 p = vPixel - half_;
    float d;
    if (uShape == 2) {
        // An ellipse inscribed in the rectangle, measured in pixels along its smaller axis.
        float r = min(half_.x, half_.y);
        vec2 q = p / max(half_, vec2(0.001)) * r;
        d = length(q) - r;
    } else {
        float r = uShape == 1 ? min(uCornerRadius, min(half_.x, half_.y)) : 0.0;
        vec2 q = abs(p) - half_ + vec2(r);
        d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    }
    float coverage = clamp(0.5 - d, 0.0, 1.0);
    fragColor = vec4(uColor.rgb, uColor.a * coverage);
}
)";

// Serves both kinds of text: uTransform is the camera's view and projection for world glyphs, and
// a pixel projection with y upwards for the interface.
const char* const kTextVertex = R"(#version 330 core
// Screen text gives x and y only (z reads as 0); coin faces give world positions.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

// The atlas's red channel scales alpha alone, so the colour stays unmultiplied, as the
// source-alpha blending expects. Empty parts of a glyph's quad are blended at zero rather than
// discarded, so world text has to be drawn with depth writes off.
const char* const kTextFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float coverage = texture(uAtlas, vUv).r;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

// Corners are already placed in the world, so nothing is turned to the camera here. aLook should
// be equal on a triangle's three vertices, or the interpolated value could cross 0.5 inside it.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aLook;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
out float vLook;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    vLook = aLook;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// A spark fades to nothing at radius 1, which hides the corners of its quad. The white core ends
// at 0.5: at radius 0.25 the colour is 15 % white and alpha is scaled by about 0.71, at 0.5 there
// is no white and 0.25 is left. Confetti ignores vCorner and fills its whole shape.
const char* const kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
in float vLook;
out vec4 fragColor;
void main() {
    if (vLook < 0.5) {
        // Spark: a soft disc with a whiter core.
        float r = length(vCorner);
        float glow = 1.0 - smoothstep(0.0, 1.0, r);
        float core = pow(max(1.0 - 2.0 * r, 0.0), 2.0);
        fragColor = vec4(mix(vColor.rgb, vec3(1.0), 0.6 * core), vColor.a * glow * glow);
    } else {
        // Confetti: a flat card.
        fragColor = vColor;
    }
}
)";

} // namespace host::shaders
