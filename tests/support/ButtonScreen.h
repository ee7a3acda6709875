#pragma once
// A canvas with an event system and one rectangular button in the middle of the screen: the
// pressed-button tests of the frame builder and of the window draw it.
#include "host/scene/Scene.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Graphic.h"

namespace hosttest {

struct ButtonScreen {
    host::Button* button = nullptr;
    host::Image* image = nullptr;
    host::RectTransform* rect = nullptr;

    explicit ButtonScreen(host::Scene& scene) {
        host::GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<host::Canvas>();
        canvas.AddComponent<host::RectTransform>();
        canvas.AddComponent<host::EventSystem>();
        host::GameObject& b = scene.CreateObject("Button", &canvas.transform());
        rect = &b.AddComponent<host::RectTransform>();
        rect->Place({0.5f, 0.5f}, {0, 0}, {600, 300});
        image = &b.AddComponent<host::Image>();
        image->color = host::Color(0.2f, 0.4f, 0.9f, 1);
        button = &b.AddComponent<host::Button>();
    }
};

} // namespace hosttest
