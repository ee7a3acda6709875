#pragma once
// Rounding and flattening of vectors. Rounding takes halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2).
#include <glm/vec3.hpp>

#include "host/scene/Transform.h"

class Vector3Extensions {
public:
    // A random float in [v.x, v.y], both ends included.
    static float Random(host::Vector2 v);
    static glm::ivec3 RoundVector3ToInt(host::Vector3 v);
    // Rounds into a grid cell with a dead band around the previous cell: on x and z, a coordinate more
    // than half a cell away from prevTilePos is pulled back by minOffset before rounding, so a point
    // must pass the cell border by minOffset to change cell. y is rounded plainly.
    static glm::ivec3 RoundVector3ToIntWithMinOffset(host::Vector3 v, glm::ivec3 prevTilePos,
                                                     float minOffset);
    // (x, 0, z).
    static host::Vector3 noY(host::Vector3 vector);
    // (x, 0, z) of length 1, or the zero vector when that is too short to have a direction.
    static host::Vector3 noYnormalized(host::Vector3 vector);
};
