/*
 * Pairs Lock with a delayed Unlock, both switching the event system and `locked` together.
 */
#include "interface/GUIEventSystemLock.h"

#include "host/Runtime.h"

void GUIEventSystemLock::OnCreate() {
    if (!instance) {
        instance = this;
    } else {
        host::Destroy(gameObject());
    }
    es = gameObject().GetComponent<host::EventSystem>();
}

void GUIEventSystemLock::LockForTime() {
    // A lock held through Lock also returns here, so no timer is scheduled to end it.
    if (locked) return;
    Lock();
    InvokeAfter(lockTimer, [self = host::Ref<GUIEventSystemLock>(this)] {
        if (self) self->Unlock();
    });
}

void GUIEventSystemLock::Lock() {
    locked = true;
    if (es) es->SetEnabled(false);
}

void GUIEventSystemLock::Unlock() {
    locked = false;
    if (es) es->SetEnabled(true);
}
