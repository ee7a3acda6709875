/*
 * Answers a win with confetti and offers freeze frames and camera shakes on request. A freeze
 * stores the current time scale, sets it to 0 and waits; EndFreeze puts the stored scale back,
 * whether it is reached from the sequence, from deactivation or from destruction.
 */
#include "feedback/EffectsManager.h"

#include "core/BehaviourExtensions.h"
#include "core/Messenger.h"

void EffectsManager::OnEnable() {
    Messenger::AddListener(Message::PostGameStateChange, this, &EffectsManager::OnGameStateChange);
    _listening = true;
}

void EffectsManager::OnDisable() {
    if (_listening) {
        Messenger::RemoveListener(Message::PostGameStateChange, this, &EffectsManager::OnGameStateChange);
        _listening = false;
    }
    // Deactivating the manager's object ends its freeze sequence: the time scale must not stay at 0
    // for good. (Disabling the component alone leaves the sequence running.)
    if (!gameObject().activeInHierarchy()) EndFreeze();
}

void EffectsManager::OnDestroy() {
    EndFreeze();
}

void EffectsManager::OnStart() {
    host::Time().SetTimeScale(1);
    _defualtFixedDeltaTime = host::Time().fixedDeltaTime();
}

void EffectsManager::FreezeFrame() {
    if (!_freezeFrameTime.Check()) return;
    if (Shake) Shake->GenerateImpulse();
    StartSequence(FreezeFrameSequence());
}

void EffectsManager::CameraShake() {
    if (_freezeFrameTime.Check()) StartSequence(FreezeFrameSequence());
    if (Shake) Shake->GenerateImpulse();
}

void EffectsManager::BigCameraShake() {
    if (BigShake) BigShake->GenerateImpulse();
}

void EffectsManager::DEBUG_Shake() {
    if (Shake) Shake->GenerateImpulse();
}

void EffectsManager::DEBUG_BigShake() {
    BigCameraShake();
}

host::Sequence EffectsManager::FreezeFrameSequence() {
    // Must be read before the scale drops to 0, or EndFreeze would restore a standstill.
    _scaleBeforeFreeze = host::Time().timeScale();
    _freezing = true;
    host::Time().SetTimeScale(0);
    // Waits in real time because game time does not advance at scale 0.
    co_await host::WaitRealSeconds(FreezeSeconds);
    EndFreeze();
}

void EffectsManager::EndFreeze() {
    // Without this check, destroying the manager outside a freeze would overwrite the current time
    // scale with an old one.
    if (!_freezing) return;
    _freezing = false;
    host::Time().SetTimeScale(_scaleBeforeFreeze);
}

void EffectsManager::OnGameStateChange(GameState state, GameState) {
    if (state != GameState::GameOverWin || !ConfettiParticle) return;
    ConfettiParticle->SetActive(true);
    BehaviourExtensions::Invoke(
        *this,
        [confetti = ConfettiParticle] {
            // The captured copy hides the object that was shown even if ConfettiParticle is
            // reassigned meanwhile.
            if (confetti) confetti->SetActive(false);
        },
        ConfettiSeconds);
}
