#pragma once
// A half-line: where a screen point looks into the world, what a ray query follows.
#include "host/math/Vector.h"

namespace host {

struct Ray {
    Vector3 origin{0};
    Vector3 direction{0, 0, 1}; // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace host
