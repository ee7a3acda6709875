#include "feedback/ChangePosAfterTime.h"

#include "core/BehaviourExtensions.h"
#include "host/scene/GameObject.h"

void ChangePosAfterTime::OnCreate() {
    if (gameObject().activeInHierarchy()) Schedule();
}

void ChangePosAfterTime::OnEnable() {
    // An object made inactive cannot run the delayed call yet: the delay counts from its first
    // activation instead.
    if (!_scheduled) Schedule();
}

void ChangePosAfterTime::Schedule() {
    _scheduled = true;
    BehaviourExtensions::Invoke(
        *this, [this] { ChangePos(); }, Time);
}

void ChangePosAfterTime::ChangePos() {
    transform().SetLocalPosition(NewLocalPos);
    transform().SetLocalRotation(host::EulerDegrees(NewLocalEulerAngles));
}
