#pragma once
// The burst where coins merge: a fountain of sparks, a flat ring of sparks and a short bright flash
// on the made coin, played once with the merge's sound and shake; the effect then removes itself.
#include "host/scene/Scene.h"

namespace content {

// How far below the made coin's centre the merge's flash glows.
inline constexpr float kFlashDrop = -1.2f;

host::GameObject& BuildMergeBurstTemplate(host::Scene& scene);

// The confetti over the table on a win: falls while its object is active.
host::GameObject& BuildConfetti(host::Scene& scene);

} // namespace content
