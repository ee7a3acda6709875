#pragma once
// The burst of sparks where coins merge: a particle effect that plays once and removes itself, with
// the merge's sound and shake.
#include "host/scene/Scene.h"

namespace content {

host::GameObject& BuildMergeBurstTemplate(host::Scene& scene);

// The confetti over the table on a win: falls while its object is active.
host::GameObject& BuildConfetti(host::Scene& scene);

} // namespace content
