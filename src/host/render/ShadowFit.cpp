// The shadow fit: the camera's view cut down to the casters' box, seen from the light.
#include "host/render/ShadowFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace host {

namespace {

using Planes = std::array<glm::vec4, 6>;

// The six half-spaces dot(plane.xyz, p) + plane.w >= 0 of what a view-projection shows (GL's clip
// cube).
Planes FrustumPlanes(const Matrix4& m) {
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    return {row(3) + row(0), row(3) - row(0), row(3) + row(1),
            row(3) - row(1), row(3) + row(2), row(3) - row(2)};
}

Planes BoxPlanes(Vector3 lo, Vector3 hi) {
    return {glm::vec4(1, 0, 0, -lo.x), glm::vec4(-1, 0, 0, hi.x), glm::vec4(0, 1, 0, -lo.y),
            glm::vec4(0, -1, 0, hi.y), glm::vec4(0, 0, 1, -lo.z), glm::vec4(0, 0, -1, hi.z)};
}

// Cuts the segment a-b down to its part inside all `planes`; false when no part is inside.
bool ClipSegment(Vector3& a, Vector3& b, const Planes& planes) {
    const Vector3 d = b - a;
    float from = 0, to = 1;
    for (const glm::vec4& p : planes) {
        const float at = glm::dot(Vector3(p), a) + p.w;
        const float along = glm::dot(Vector3(p), d);
        if (std::abs(along) < 1e-12f) {
            if (at < 0) return false;
            continue;
        }
        const float t = -at / along;
        if (along > 0)
            from = std::max(from, t);
        else
            to = std::min(to, t);
        if (from > to) return false;
    }
    const Vector3 start = a;
    a = start + d * from;
    b = start + d * to;
    return true;
}

// The 12 edges of a box whose corners are numbered by bits (x = 1, y = 2, z = 4).
constexpr std::array<std::pair<int, int>, 12> kBoxEdges = {
    {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}};

// The corners of the convex solid where the box lo..hi and the view of `viewProjection` overlap: the
// parts of each one's edges inside the other (a corner of one inside the other is such a part's
// end).
std::vector<Vector3> VisiblePartOfBox(Vector3 lo, Vector3 hi, const Matrix4& viewProjection) {
    std::array<Vector3, 8> box, frustum;
    const Matrix4 toWorld = glm::inverse(viewProjection);
    for (int c = 0; c < 8; ++c) {
        box[c] = Vector3((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z);
        const glm::vec4 w =
            toWorld * glm::vec4((c & 1) ? 1.0f : -1.0f, (c & 2) ? 1.0f : -1.0f, (c & 4) ? 1.0f : -1.0f, 1);
        frustum[c] = Vector3(w) / w.w;
    }
    std::vector<Vector3> points;
    auto clipEdges = [&](const std::array<Vector3, 8>& corners, const Planes& planes) {
        for (auto [i, j] : kBoxEdges) {
            Vector3 a = corners[i], b = corners[j];
            if (ClipSegment(a, b, planes)) points.insert(points.end(), {a, b});
        }
    };
    clipEdges(box, FrustumPlanes(viewProjection));
    clipEdges(frustum, BoxPlanes(lo, hi));
    return points;
}

} // namespace

ShadowView FitShadowView(Vector3 lo, Vector3 hi, const Matrix4& viewProjection, Vector3 toLight,
                         int mapSize) {
    ShadowView out;
    const std::vector<Vector3> seen = VisiblePartOfBox(lo, hi, viewProjection);
    if (seen.empty()) return out;

    const Vector3 up = std::abs(toLight.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    const Vector3 middle = (lo + hi) * 0.5f;
    const Matrix4 lightView = glm::lookAt(middle + toLight, middle, up);
    Vector2 min(std::numeric_limits<float>::max()), max(-std::numeric_limits<float>::max());
    for (const Vector3& p : seen) {
        const Vector3 v = Vector3(lightView * glm::vec4(p, 1));
        min = glm::min(min, Vector2(v));
        max = glm::max(max, Vector2(v));
    }
    float nearest = std::numeric_limits<float>::max(), farthest = -nearest;
    for (int c = 0; c < 8; ++c) {
        const Vector3 corner((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z);
        const float depth = -(lightView * glm::vec4(corner, 1)).z;
        nearest = std::min(nearest, depth);
        farthest = std::max(farthest, depth);
    }
    // A square of a whole number of half units, placed on whole texels: a small move of the camera
    // (a shake) then moves no shadow edge by a fraction of a texel, so edges do not shimmer.
    const float side = std::ceil(std::max(max.x - min.x, max.y - min.y) * 2.0f + 0.01f) * 0.5f;
    const float texel = side / static_cast<float>(mapSize);
    const Vector2 centre = (min + max) * 0.5f;
    const Vector2 origin = glm::floor((centre - Vector2(side * 0.5f)) / texel) * texel;
    const Matrix4 projection =
        glm::ortho(origin.x, origin.x + side, origin.y, origin.y + side, nearest - 0.5f, farthest + 0.5f);
    out.fitted = true;
    out.lightViewProjection = projection * lightView;
    out.texelWorld = texel;
    return out;
}

} // namespace host
