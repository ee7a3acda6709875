#include "interface/WorldToUIPanel.h"

#include "host/Runtime.h"
#include "host/render/Camera.h"

void WorldToUIPanel::OnStart() {
    _cam = host::Camera::main();
    _started = true;
    TakeHalfScreen();
}

void WorldToUIPanel::TakeHalfScreen() {
    const host::Vector2 screen = host::Runtime::Current().screenSize();
    halfWidth = screen.x * 0.5f;
    halfHeight = screen.y * 0.5f;
}

void WorldToUIPanel::Show(bool show, host::Ref<host::Transform> target) {
    _worldObject = target;
    if (UiPanel) UiPanel->gameObject().SetActive(show);
    updatePos = show;
}

void WorldToUIPanel::ShowOnPos(bool show, host::Vector3 pos) {
    if (!_cam) _cam = host::Camera::main();
    if (UiPanel) UiPanel->gameObject().SetActive(show);
    PlaceAt(pos);
}

void WorldToUIPanel::Hide() {
    if (UiPanel) UiPanel->gameObject().SetActive(false);
}

void WorldToUIPanel::OnUpdate() {
    if (updatePos && _worldObject) PlaceAt(_worldObject->position());
}

void WorldToUIPanel::PlaceAt(host::Vector3 worldPosition) {
    if (!_cam || !UiPanel) return;
    const Placement now{worldPosition,
                        _cam.get(),
                        _cam->transform().version(),
                        _cam->fieldOfView,
                        host::Runtime::Current().screenSize(),
                        Offset,
                        UiPanel.get(),
                        UiPanel->transform().version(),
                        _started};
    // Placed so already, and nothing moved the element since: it would land where it is.
    if (_placed == now && UiPanel->anchoredPosition == _placedAt) return;
    if (_started) TakeHalfScreen();
    currentScreenPos = _cam->WorldToScreenPoint(worldPosition);
    // The anchored position is in the canvas's reference pixels: screen pixels are scaled into
    // them, so the element sits on its point on any screen, not only on one of the reference size.
    const float toCanvas = 1.0f / UiPanel->scaleFactor();
    UiPanel->anchoredPosition = {Offset.x + (currentScreenPos.x - halfWidth) * toCanvas,
                                 Offset.y + (currentScreenPos.y - halfHeight) * toCanvas};
    _placed = now;
    _placedAt = UiPanel->anchoredPosition;
}

void WorldToUIPanel::RemapReferences(const host::ReferenceMap& map) {
    map(UiPanel);
    map(Content);
    map(_worldObject);
    map(_cam);
}
