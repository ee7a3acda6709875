#pragma once
// Component extensions: a handler called after a delay, on a sequence owned by the component (so
// destroying the component or deactivating its object drops the call), and searches of the loaded
// scene that can include inactive objects.
#include <functional>
#include <vector>

#include "host/Runtime.h"

namespace BehaviourExtensions {

// Calls `theDelegate` once after `delay` s of game time; never inside this call, even for 0.
host::Sequence ExecuteAfterTime(std::function<void()> theDelegate, float delay);

inline void Invoke(host::Component& me, std::function<void()> theDelegate, float time) {
    me.StartSequence(ExecuteAfterTime(std::move(theDelegate), time));
}

// Every component of type T under the scene's root objects, in root order, depth first.
template <class T> std::vector<T*> FindObjectsOfTypeAll(const host::Component& me, bool includeInactive) {
    std::vector<T*> all;
    for (host::GameObject* root : me.gameObject().scene().roots())
        for (T* c : root->GetComponentsInChildren<T>(includeInactive))
            all.push_back(c);
    return all;
}

template <class T> T* FindObjectOfTypeAll(const host::Component& me, bool includeInactive) {
    std::vector<T*> all = FindObjectsOfTypeAll<T>(me, includeInactive);
    return all.empty() ? nullptr : all.front();
}

} // namespace BehaviourExtensions
