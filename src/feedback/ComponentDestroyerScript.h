#pragma once
// On request, takes every collider under an object out of the physics world at once.
#include <vector>

#include "host/physics/Collider.h"
#include "host/scene/Component.h"

class ComponentDestroyerScript : public host::Component {
public:
    // The root whose colliders go.
    host::Ref<host::Transform> myObject;
    // The colliders found at the last removal.
    std::vector<host::Ref<host::Collider>> childColliders;

    // Every collider on myObject and its active descendants (depth-first, own first) leaves the
    // physics world now, in that order.
    void DestroyColliders();

    void RemapReferences(const host::ReferenceMap& map) override {
        map(myObject);
        map(childColliders);
    }
};
