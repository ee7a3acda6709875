#pragma once
// Switches the interface's event system off for a moment after a click, so a second tap cannot reach
// a control while the first one's panel change is under way. The game's own pointer polling goes on.
#include "host/scene/Component.h"
#include "host/ui/EventSystem.h"

class GUIEventSystemLock : public host::Component {
public:
    // The one live lock; a second one removes its own object.
    static inline host::Ref<GUIEventSystemLock> instance;

    // How long LockForTime keeps the input locked, in game seconds.
    float lockTimer = 0.2f;
    bool locked = false;
    // The event system on this object.
    host::Ref<host::EventSystem> es;

    // Locks for lockTimer unless already locked (a running lock is neither extended nor restarted).
    void LockForTime();
    // Locks until Unlock.
    void Lock();
    void Unlock();

    void OnCreate() override;
    void RemapReferences(const host::ReferenceMap& map) override { map(es); }
};
