#include "host/render/gl/Shaders.h"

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

const char* const kBackdropFragment = R"(#version 330 core
in vec2 vUv;
uniform vec4 uTop;
uniform vec4 uBottom;
uniform float uVignette;
uniform float uAspect; // width / height
out vec4 fragColor;
void main() {
    vec3 color = mix(uBottom.rgb, uTop.rgb, smoothstep(0.0, 1.0, vUv.y));
    // Distance from the centre with the screen's shape, so the darkening is round on any window.
    vec2 p = (vUv - 0.5) * vec2(uAspect, 1.0) / max(uAspect, 1.0) * 2.0;
    float edge = smoothstep(0.35, 1.45, length(p));
    color *= 1.0 - uVignette * edge;
    fragColor = vec4(color, 1.0);
}
)";

const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
// Per instance: the renderer's placement and the matrix that turns its normals.
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

const char* const kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uToLight;     // unit vector towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform float uMetallic;
uniform float uSmoothness;
out vec4 fragColor;
void main() {
    vec4 albedo = vColor * uColor;
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPosition - vWorld);
    if (dot(n, v) < 0.0) n = -n;
    float diffuse = max(dot(n, uToLight), 0.0);
    // Metals have little diffuse light of their own; they show what they reflect.
    vec3 base = albedo.rgb * (1.0 - 0.55 * uMetallic);
    vec3 color = base * (uAmbient + uLightColor * diffuse);
    vec3 r = reflect(-v, n);
    float skyMix = clamp(r.y * 0.5 + 0.5, 0.0, 1.0);
    vec3 sky = mix(vec3(0.35, 0.33, 0.30), vec3(1.05, 1.02, 0.95), skyMix);
    color += albedo.rgb * sky * (0.6 * uMetallic);
    vec3 h = normalize(uToLight + v);
    float shininess = exp2(10.0 * uSmoothness + 1.0);
    float strength = mix(0.04, 0.9, uMetallic) * (0.25 + 0.75 * uSmoothness);
    vec3 specColor = mix(vec3(1.0), albedo.rgb, uMetallic);
    color += specColor * uLightColor * strength * pow(max(dot(n, h), 0.0), shininess) * (diffuse > 0.0 ? 1.0 : 0.0);
    fragColor = vec4(color, albedo.a);
}
)";

const char* const kBlobVertex = R"(#version 330 core
// Per instance: where the blob lies, how wide and how dark it is.
layout(location = 0) in vec3 aCenter;
layout(location = 1) in float aRadius;
layout(location = 2) in float aStrength;
uniform mat4 uViewProjection;
out vec2 vLocal;
flat out float vStrength;
void main() {
    const vec2 corners[6] = vec2[6](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));
    vec2 corner = corners[gl_VertexID];
    vLocal = corner;
    vStrength = aStrength;
    gl_Position = uViewProjection * vec4(aCenter + vec3(corner.x, 0.0, corner.y) * aRadius, 1.0);
}
)";

const char* const kBlobFragment = R"(#version 330 core
in vec2 vLocal;
flat in float vStrength;
out vec4 fragColor;
void main() {
    float d = length(vLocal);
    float a = vStrength * (1.0 - smoothstep(0.35, 1.0, d));
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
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
