#pragma once
// The scene's environment as level preparation recolours it per colour theme: the floor's renderer
// and the piggy bank's shared material, and the theme's set around them (the table's surface, the
// walls, the light and the sky behind the room). The bank's material goes back to white when the
// manager is destroyed, so a shared material never keeps the last theme's tint.
#include "core/SingletonBehaviour.h"
#include "host/physics/Rigidbody.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"

class ColorThemeSO;

class EnviroManager : public SingletonBehaviour<EnviroManager> {
public:
    // Authored; nothing uses it.
    host::Ref<host::Rigidbody> FingerCollider;
    // Its shared material is replaced per colour theme.
    host::Ref<host::MeshRenderer> Floor;
    // Its colour is set per colour theme.
    host::MaterialRef PigMaterial;
    // The light that each theme gives its mood, and the camera whose background is its sky.
    host::Ref<host::Light> SceneLight;
    host::Ref<host::Camera> BackdropCamera;

    // Shows the set of `theme` and hides those of the other themes: the floor takes the theme's
    // table surface, its set object is switched on, and the light and the sky take its mood.
    void ShowThemeSet(const ColorThemeSO& theme);

    void OnDestroy() override;
    void RemapReferences(const host::ReferenceMap& map) override {
        map(FingerCollider);
        map(Floor);
        map(SceneLight);
        map(BackdropCamera);
    }
};
