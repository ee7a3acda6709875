#pragma once
// The scene's environment as level preparation recolours it per colour theme: the floor's renderer
// and the piggy bank's shared material. The bank's material goes back to white when the manager is
// destroyed, so a shared material never keeps the last theme's tint.
#include "core/SingletonBehaviour.h"
#include "host/physics/Rigidbody.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"

class EnviroManager : public SingletonBehaviour<EnviroManager> {
public:
    // Authored; nothing uses it.
    host::Ref<host::Rigidbody> FingerCollider;
    // Its shared material is replaced per colour theme.
    host::Ref<host::MeshRenderer> Floor;
    // Its colour is set per colour theme.
    host::MaterialRef PigMaterial;

    void OnDestroy() override;
    void RemapReferences(const host::ReferenceMap& map) override {
        map(FingerCollider);
        map(Floor);
    }
};
