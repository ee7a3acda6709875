#include "interface/TrayLabelEffects.h"

#include <cmath>
#include <numbers>

#include "host/Runtime.h"
#include "host/render/Camera.h"
#include "interface/WorldToUIPanel.h"

namespace {
constexpr const char* kShakeId = "TrayLabelShake";
constexpr const char* kPopId = "TrayLabelPop";
// Swings of the shake over its length.
constexpr float kShakeSwings = 4;
} // namespace

void TrayLabelEffects::OnCreate() {
    // A copy takes its own rest from its own label.
    _restTaken = false;
}

void TrayLabelEffects::Shake() {
    if (!Follower) return;
    // Put back to rest first, so shakes in a row never walk the label off the tray.
    host::Tweens().Kill(kShakeId, true);
    if (!_restTaken) {
        _restOffset = Follower->Offset;
        _restTaken = true;
    }
    host::Ref<WorldToUIPanel> follower = Follower;
    const host::Vector2 rest = _restOffset;
    const float amplitude = ShakeAmplitude;
    host::Tweens()
        .Float(
            *this, [] { return 0.0f; },
            [follower, rest, amplitude](float t) {
                if (!follower) return;
                const float swing = std::sin(t * kShakeSwings * 2 * std::numbers::pi_v<float>);
                follower->Offset = rest + host::Vector2(amplitude * (1 - t) * swing, 0);
            },
            1, ShakeSeconds)
        .SetEase(host::Ease::Linear)
        .SetUpdate(true)
        .SetId(kShakeId)
        .OnComplete([follower, rest] {
            if (follower) follower->Offset = rest;
        });
}

void TrayLabelEffects::PopValue(const std::string& text, host::Vector3 coinCenter, float coinRadius) {
    if (!PopLabel) return;
    host::Tweens().Kill(kPopId, true);
    host::RectTransform* rect = PopLabel->gameObject().GetComponent<host::RectTransform>();
    const host::Camera* camera = host::Camera::main();
    if (!rect || !camera) return;
    // The coin on screen: its centre and its radius in pixels (across the view, so it holds however
    // the coin is turned).
    const host::Vector3 c = camera->WorldToScreenPoint(coinCenter);
    const host::Vector3 rim =
        camera->WorldToScreenPoint(coinCenter + camera->transform().right() * coinRadius);
    const float r = glm::length(host::Vector2(rim) - host::Vector2(c));
    const host::Vector2 screen = host::Runtime::Current().screenSize();
    const float scale = rect->scaleFactor();
    const host::Vector2 half = rect->sizeDelta * scale * 0.5f;
    host::Vector2 at(c.x - r - PopGap - half.x, c.y);
    if (at.x - half.x < PopGap) {
        at.x = PopGap + half.x;
        at.y = c.y + r + PopGap + half.y;
    }
    // Anchored at the canvas's middle, in its reference pixels.
    _popStart = (at - screen * 0.5f) / scale;
    PopLabel->text = "+" + text;
    rect->anchoredPosition = _popStart;
    PopLabel->color.w = 1;
    PopLabel->gameObject().SetActive(true);
    host::Ref<host::TextLabel> label = PopLabel;
    host::Ref<host::RectTransform> moved(*rect);
    const host::Vector2 start = _popStart;
    const float rise = PopRise;
    host::Tweens()
        .Float(
            *this, [] { return 0.0f; },
            [label, moved, start, rise](float t) {
                if (!label || !moved) return;
                // Rises fast and slows; fades only in its second half, so the value is read first.
                const float eased = host::Evaluate(host::Ease::OutCubic, t);
                moved->anchoredPosition = start + host::Vector2(0, rise * eased);
                label->color.w = t < 0.5f ? 1 : 1 - (t - 0.5f) * 2;
            },
            1, PopSeconds)
        .SetEase(host::Ease::Linear)
        .SetId(kPopId)
        .OnComplete([label, moved, start] {
            if (!label || !moved) return;
            label->gameObject().SetActive(false);
            moved->anchoredPosition = start;
        });
}

void TrayLabelEffects::RemapReferences(const host::ReferenceMap& map) {
    map(Follower);
    map(PopLabel);
}
