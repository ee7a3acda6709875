#pragma once
// Fitting a directional light's view to the shadow casters: the part of the casters' bounds that
// the camera sees (what can receive a shadow on screen) is covered, and the view reaches back to
// every caster between it and the light.
#include "host/scene/Transform.h"

namespace host {

struct ShadowView {
    // False when no part of the casters' bounds is in the camera's view.
    bool fitted = false;
    Matrix4 lightViewProjection{1};
    // One texel of the map in world units.
    float texelWorld = 0;
};

// The light's view (towards the light `toLight`, a unit vector) for a square map of `mapSize` texels
// over the casters' world bounds lo..hi as seen through `viewProjection`. The square is a whole
// number of half units placed on whole texels, so a small move of the camera (a shake) moves no
// shadow edge by a fraction of a texel.
ShadowView FitShadowView(Vector3 lo, Vector3 hi, const Matrix4& viewProjection, Vector3 toLight, int mapSize);

} // namespace host
