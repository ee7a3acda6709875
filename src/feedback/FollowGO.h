#pragma once
// Keeps its object at a fixed offset from a target, directly or smoothed by a critically damped
// spring.
#include "host/scene/Component.h"
#include "host/scene/Transform.h"

class FollowGO : public host::Component {
public:
    // The target to follow.
    host::Ref<host::Transform> followGO;
    // Smoothing time in seconds.
    float damp = 0.3f;
    // Offset from the target; replaced on start by the actual offset.
    host::Vector3 moveOffset{0};
    // The smoothing's running velocity.
    host::Vector3 velocity{0};
    bool follow = true;
    bool smooth = false;
    // The position aimed at in the current frame.
    host::Vector3 targetPosition{0};

    void SetMoveOffset(host::Vector3 mo) { moveOffset = mo; }
    // Toggles following.
    void Follow() { follow = !follow; }
    // Follows `target` from now on, at the offset already held.
    void SetNewTarget(host::Ref<host::Transform> target) { followGO = target; }

    // One step of the critically damped spring from `current` toward `target` with smooth time
    // `smoothTime` over `deltaTime`, without a speed limit. `velocity` carries over between steps.
    // The result never passes the target: a step that would overshoot lands on it and stops.
    static host::Vector3 SmoothDamp(host::Vector3 current, host::Vector3 target, host::Vector3& velocity,
                                    float smoothTime, float deltaTime);

    void OnStart() override;
    void OnUpdate() override;
    void RemapReferences(const host::ReferenceMap& map) override { map(followGO); }
};
