#pragma once
// Knows the gameplay camera and can move it to frame a point: the camera keeps the direction in
// which it sat from the world origin when the manager was created, and stands on that line through
// the point at its creation distance plus an extra distance.
#include "core/GameState.h"
#include "core/SingletonBehaviour.h"
#include "host/render/Camera.h"

class CameraManager : public SingletonBehaviour<CameraManager> {
public:
    // Authored; no operation uses it.
    host::Ref<host::Camera> Camera;
    // The gameplay camera: its placement is read on creation and written by SetCameraSize.
    host::Ref<host::Camera> GameplayCamera;
    // Authored; nothing applies it.
    float MaxCameraZoomOut = 0;

    // Puts the gameplay camera at cameraPos + (creation distance + size) × creation direction. A
    // positive size moves it away from the point, a negative one nearer; nothing clamps it. The
    // camera's rotation is left alone.
    void SetCameraSize(float size, host::Vector3 cameraPos);
    // Listens to "PostGameStateChange"; does nothing.
    void OnGameStateChange(GameState gameState, GameState previousGameState);

    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const host::ReferenceMap& map) override {
        map(Camera);
        map(GameplayCamera);
    }

private:
    void TakeDefaults();

    host::Vector3 _defaultCameraPos{0};
    // _defaultCameraPos scaled to length 1; zero when the camera started at the origin.
    host::Vector3 _cameraDir{0};
    float _defaultCameraDistance = 0;
    bool _defaultsTaken = false;
};
