/*
 * Writes the speed once, skipping a missing player or clip state.
 */
#include "feedback/AnimationSpeed.h"

void AnimationSpeed::OnCreate() {
    if (!Animation) return;
    if (host::AnimationState* state = (*Animation)[Animation->clip]) state->speed = Speed;
}
