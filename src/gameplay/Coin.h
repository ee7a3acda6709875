#pragma once
// A coin in a level: a physical body with a face value. A coin flicked toward the tray is steered
// into the tray's magnetism area; everything else is done to it by its managers.
#include <cstdint>
#include <string>
#include <vector>

#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/render/MeshRenderer.h"
#include "host/ui/Graphic.h"

class Coin final : public host::Component {
public:
    host::Ref<host::Rigidbody> Rigidbody;
    host::Ref<host::Collider> Collider;
    host::Ref<host::MeshRenderer> Visual;
    std::vector<host::Ref<host::TextLabel>> Texts;
    std::string DisplayName;
    int32_t Index = 0;
    int32_t Value = 0;
    bool _isSwiped = false;
    bool _wasSwiped = false;

    // The coin of a collider: the Coin of the collider's object or of its nearest ancestor that has
    // one, or null. A coin's own collider leads to it through its body.
    static Coin* Of(const host::Collider& collider);

    void OnCreate() override;
    // Decides whether a released coin was flicked toward the tray; a flicked coin is handed to the
    // level manager, which steers it every physics step until it has arrived and slowed down.
    void CheckSwiped();
    // One physics step of a flicked coin's way into the tray's magnetism area (nothing for a coin
    // that is not on its way).
    void SteerFlick();
};
