#pragma once
// Sets the playback speed of its animation player's default clip, once, on creation.
#include "host/render/Animation.h"
#include "host/scene/Component.h"

class AnimationSpeed : public host::Component {
public:
    host::Ref<host::AnimationPlayer> Animation;
    // 1 = normal speed.
    float Speed = 1;

    void OnCreate() override;
    void RemapReferences(const host::ReferenceMap& map) override { map(Animation); }
};
