#pragma once
// An empty component: authored objects carry it; it has no fields and no behaviour.
#include "host/scene/Component.h"

class AnimatorProxy : public host::Component {};
