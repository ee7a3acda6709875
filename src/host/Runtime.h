#pragma once
// The engine host at run time: one scene, the clock, step sequences, tweens, physics and input,
// driven frame by frame by a platform back end (the SDL window or the headless one). The Runtime
// is declared in host/RuntimeAccess.h; this header brings every service it holds with it.
#include "host/RuntimeAccess.h"
#include "host/physics/Layers.h"
#include "host/physics/PhysicsWorld.h"
#include "host/platform/Audio.h"
#include "host/platform/Haptics.h"
#include "host/platform/Input.h"
#include "host/platform/Log.h"
#include "host/platform/Preferences.h"
#include "host/platform/Storage.h"
#include "host/scene/Scene.h"
#include "host/time/Clock.h"
#include "host/time/SequenceScheduler.h"
#include "host/tween/Tween.h"

namespace host {

// Short forms for game code (with those in host/RuntimeAccess.h).
inline void Destroy(GameObject& object) {
    object.scene().Destroy(object);
}
inline void DestroyImmediate(GameObject& object) {
    object.scene().DestroyImmediate(object);
}

} // namespace host
