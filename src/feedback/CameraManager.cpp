/*
 * Splits the gameplay camera's starting position into a distance and a unit direction, once, on
 * creation or else on start. SetCameraSize later rebuilds a position from those two values around
 * the given point, so it depends on that measurement having been taken.
 */
#include "feedback/CameraManager.h"

#include <glm/geometric.hpp>

#include "core/Messenger.h"

void CameraManager::OnCreate() {
    TakeDefaults();
}

void CameraManager::OnStart() {
    // A camera assigned after creation is measured before the first frame instead.
    if (!_defaultsTaken) TakeDefaults();
}

void CameraManager::TakeDefaults() {
    if (!GameplayCamera) return;
    const host::Vector3 p = GameplayCamera->transform().position();
    _defaultCameraPos = p;
    _defaultCameraDistance = glm::length(p);
    _cameraDir = _defaultCameraDistance > 0.00001f ? p / _defaultCameraDistance : host::Vector3(0);
    _defaultsTaken = true;
}

void CameraManager::OnEnable() {
    Messenger::AddListener(Message::PostGameStateChange, this, &CameraManager::OnGameStateChange);
}

void CameraManager::OnDisable() {
    Messenger::RemoveListener(Message::PostGameStateChange, this, &CameraManager::OnGameStateChange);
}

void CameraManager::SetCameraSize(float size, host::Vector3 cameraPos) {
    // A start at (0, 3, 4) gives distance 5 and direction (0, 0.6, 0.8); size 5 around the origin
    // then places the camera at (0, 6, 8).
    GameplayCamera->transform().SetPosition(cameraPos + (_defaultCameraDistance + size) * _cameraDir);
}

void CameraManager::OnGameStateChange(GameState, GameState) {}
