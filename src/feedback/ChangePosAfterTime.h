#pragma once
// After a delay from its creation, moves its object to a set local position and rotation.
#include "host/scene/Component.h"
#include "host/scene/Transform.h"

class ChangePosAfterTime : public host::Component {
public:
    host::Vector3 NewLocalPos{0};
    // Degrees.
    host::Vector3 NewLocalEulerAngles{0};
    // Seconds of game time from creation.
    float Time = 0;

    // Takes NewLocalPos and NewLocalEulerAngles now.
    void ChangePos();

    void OnCreate() override;
    void OnEnable() override;

private:
    void Schedule();
    bool _scheduled = false;
};
