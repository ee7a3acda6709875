#include "interface/TrayLabelEffects.h"

#include <cmath>
#include <numbers>

#include "host/Runtime.h"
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
    _popStartTaken = false;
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

void TrayLabelEffects::PopValue(const std::string& text) {
    if (!PopLabel) return;
    host::Tweens().Kill(kPopId, true);
    host::RectTransform* rect = PopLabel->gameObject().GetComponent<host::RectTransform>();
    if (!rect) return;
    // The pop starts where the label was authored: taken once, as a pop moves it (a pop cut short
    // above puts it back first).
    if (!_popStartTaken) {
        _popStart = rect->anchoredPosition;
        _popStartTaken = true;
    }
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
