#pragma once
// An interface element that follows a point of the 3D world: the point's screen position, relative
// to the screen centre, plus an offset becomes the element's anchored position.
#include <cstdint>
#include <optional>

#include "host/scene/Component.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"

namespace host {
class Camera;
}

class WorldToUIPanel : public host::Component {
public:
    // The element that is moved.
    host::Ref<host::RectTransform> UiPanel;
    // Pixels added to the computed position.
    host::Vector2 Offset{0};
    // Part of the authored element; no behaviour touches it.
    host::Ref<host::TextLabel> Content;

private:
    host::Ref<host::Transform> _worldObject;
    host::Ref<host::Camera> _cam;

public:
    // Whether the element follows _worldObject every frame.
    bool updatePos = false;
    // The last projected point: x, y in pixels, z the depth.
    host::Vector3 currentScreenPos{0};
    // Half the screen size in pixels, taken on start (0 before) and again at every placement after
    // it, so the element keeps to its point when the window is resized or the phone turned.
    float halfWidth = 0;
    float halfHeight = 0;

    // Shows (and follows) or hides the element for `target`.
    void Show(bool show, host::Ref<host::Transform> target);
    // Shows or hides the element and places it once at the world point `pos`.
    void ShowOnPos(bool show, host::Vector3 pos);
    void Hide();

    void OnCreate() override { // a copy of a started element starts anew
        _started = false;
        _placed.reset();
    }
    void OnStart() override;
    void OnUpdate() override;
    void RemapReferences(const host::ReferenceMap& map) override;

private:
    void TakeHalfScreen();
    void PlaceAt(host::Vector3 worldPosition);
    bool _started = false;

    // What a placement depends on: the point, the camera's pose and lens, the screen, the offset and
    // the element (its version changes when it or an ancestor is moved or given another parent).
    struct Placement {
        host::Vector3 world{0};
        const host::Camera* camera = nullptr;
        std::uint64_t cameraVersion = 0;
        float fieldOfView = 0;
        host::Vector2 screen{0};
        host::Vector2 offset{0};
        const host::RectTransform* panel = nullptr;
        std::uint64_t panelVersion = 0;
        bool started = false;
        bool operator==(const Placement&) const = default;
    };
    // The last placement and the position it gave, kept while nothing else moves the element.
    std::optional<Placement> _placed;
    host::Vector2 _placedAt{0};
};
