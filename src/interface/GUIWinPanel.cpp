/*
 * The pre-show step only reads the stored prize progress, while the post-show sequence overwrites
 * it before animating, so the new value is kept even if the bar is absent or destroyed midway.
 */
#include "interface/GUIWinPanel.h"

#include <algorithm>
#include <cmath>

#include "flow/GameManager.h"
#include "flow/GameplayConfiguration.h"
#include "host/Runtime.h"

void GUIWinPanel::PreShowEvent() {
    if (ProgressBar) ProgressBar->SetFillAmount(GameManager::instance().Progress.prizeProgress);
}

void GUIWinPanel::PostShowEvent() {
    StartSequence(UpdatePrizeProgress());
}

host::Sequence GUIWinPanel::UpdatePrizeProgress() {
    co_await host::WaitSeconds(0.3f);
    PlayerProgress& progress = GameManager::instance().Progress;
    const auto configuration = GameplayConfiguration::instance();
    // 5000 coins give a curve input of 0.25; without a configuration the stored progress stays the
    // target.
    const float target =
        configuration
            ? configuration->FakeProgressCurve.Evaluate(static_cast<float>(progress.coins) / 20000.0f)
            : progress.prizeProgress;
    progress.prizeProgress = target;
    if (!ProgressBar) co_return;
    const float start = ProgressBar->fillAmount();
    float elapsed = 0;
    for (;;) {
        // std::lerp is exact at both ends, so the last fill is the target itself.
        ProgressBar->SetFillAmount(std::lerp(start, target, std::clamp(2 * elapsed, 0.0f, 1.0f)));
        // At 0.5 s the factor 2 * elapsed is 1, so the target has just been set.
        if (elapsed >= 0.5f) break;
        co_await host::WaitNextFrame();
        if (!ProgressBar) co_return;
        elapsed += host::Time().deltaTime();
    }
}
