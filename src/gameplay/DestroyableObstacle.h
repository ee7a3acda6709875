#pragma once
// The piggy bank: an intact mesh over a set of pre-cut pieces. Breaking it hides the mesh, frees
// the pieces and blows them apart from the tap point; a moment later they shrink away.
#include <vector>

#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/render/MeshRenderer.h"
#include "host/ui/ActionList.h"

class DestroyableObstacle : public host::Component {
public:
    host::Ref<host::MeshRenderer> WholeMesh;
    std::vector<host::Ref<host::Rigidbody>> Rigidbodies;
    std::vector<host::Ref<host::Collider>> Colliders;
    bool _destroyed = false;
    // Authored cues of the break (sound, shake), run once when the bank breaks.
    host::ActionList OnBreakEvent;

    void DestroyBlock(float force, host::Vector3 explosionPos, float radius);
    host::Sequence DestroyAllSequence();
    // Fills the two arrays from this object and its descendants, depth first.
    void GetRigidbodies();

    void RemapReferences(const host::ReferenceMap& map) override {
        map(WholeMesh);
        map(Rigidbodies);
        map(Colliders);
        OnBreakEvent.Remap(map);
    }
};
