/*
 * Hands each request to one fixed host haptic pattern and keeps no state here; a refused merge and
 * a lost level share the Failure pattern, so they feel alike.
 */
#include "feedback/HapticsManager.h"

#include "host/platform/Haptics.h"

void HapticsManager::PlayMediumVibrations() {
    host::Haptics::Play(host::HapticPattern::MediumImpact);
}

void HapticsManager::PlayLightVibration() {
    host::Haptics::Play(host::HapticPattern::LightImpact);
}

void HapticsManager::PlayWinVibration() {
    host::Haptics::Play(host::HapticPattern::Success);
}

void HapticsManager::PlayRefusalVibration() {
    host::Haptics::Play(host::HapticPattern::Failure);
}

void HapticsManager::PlayLoseVibration() {
    host::Haptics::Play(host::HapticPattern::Failure);
}
