#pragma once
// The game's moments of emphasis: confetti when a level is won, a short freeze frame and two
// strengths of camera shake. Only the confetti follows the game's own flow; the rest are operations
// for authored scene controls and animation events.
#include "core/GameState.h"
#include "core/OnceInSeconds.h"
#include "core/SingletonBehaviour.h"
#include "host/render/CameraShake.h"

class EffectsManager : public SingletonBehaviour<EffectsManager> {
public:
    // The small shake.
    host::Ref<host::ImpulseSource> Shake;
    // The big shake.
    host::Ref<host::ImpulseSource> BigShake;
    // Holds the confetti effect: shown when a level is won, hidden 3 s of game time later.
    host::Ref<host::GameObject> ConfettiParticle;

    // Seconds of real time the game stands still in a freeze frame.
    static constexpr float FreezeSeconds = 0.04f;
    // Seconds of game time the confetti stays on.
    static constexpr float ConfettiSeconds = 3;

    // Small shake and freeze frame, at most once per 0.2 s of real time; otherwise nothing.
    void FreezeFrame();
    // Small shake always; the freeze frame as well when the same rate limit allows.
    void CameraShake();
    // Big shake only: no freeze, no rate limit.
    void BigCameraShake();
    void DEBUG_Shake();
    void DEBUG_BigShake();
    // "PostGameStateChange": winning shows the confetti.
    void OnGameStateChange(GameState state, GameState previousState);

    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnDestroy() override;
    void RemapReferences(const host::ReferenceMap& map) override {
        map(Shake);
        map(BigShake);
        map(ConfettiParticle);
    }

private:
    // Time scale 0 for FreezeSeconds of real time, then back to the scale it had.
    host::Sequence FreezeFrameSequence();
    void EndFreeze();

    OnceInSeconds _freezeFrameTime{0.2f, false};
    // The physics step at start; nothing uses it.
    float _defualtFixedDeltaTime = 0;

    // A freeze frame is under way and will set this scale back.
    bool _freezing = false;
    float _scaleBeforeFreeze = 1;
    bool _listening = false;
};
