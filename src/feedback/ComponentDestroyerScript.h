#pragma once
// On request, removes every collider under an object at once.
#include <vector>

#include "host/physics/Collider.h"
#include "host/scene/Component.h"

class ComponentDestroyerScript : public host::Component {
public:
    // The root whose colliders go.
    host::Ref<host::Transform> myObject;
    // The colliders found at the last removal.
    std::vector<host::Ref<host::Collider>> childColliders;

    // Every collider on myObject and its active descendants (depth-first, own first) is destroyed
    // now, in that order; childColliders keeps them (reading empty from then on).
    void DestroyColliders();

    void RemapReferences(const host::ReferenceMap& map) override {
        map(myObject);
        map(childColliders);
    }
};
