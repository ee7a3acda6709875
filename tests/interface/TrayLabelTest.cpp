// The tray's label on the screen as drawn: over the tray on every screen size and shape, also
// after the window changes size.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>

#include "gameplay/CoinMerger.h"
#include "host/render/Camera.h"
#include "host/ui/Canvas.h"
#include "support/GameFixture.h"

namespace {

using host::Vector2;
using host::Vector3;

struct ScreenCase {
    const char* name;
    Vector2 screen;
    std::optional<Vector2> resizedTo; // the window takes this size once the game runs
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

class TrayLabelOnEveryScreen : public GameFixture, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // The tray's floor as the camera shows it: the box of its four corners on screen.
    host::ScreenRect TrayOnScreen() {
        const Vector3 c = CoinMerger::instance().transform().position();
        const host::Camera& camera = *host::Camera::main();
        Vector2 low(1e9f), high(-1e9f);
        for (float dx : {-1.7f, 1.7f})
            for (float dz : {-1.1f, 1.1f}) {
                const Vector3 s = camera.WorldToScreenPoint(c + Vector3(dx, 0, dz));
                low = glm::min(low, Vector2(s));
                high = glm::max(high, Vector2(s));
            }
        return {low, high - low};
    }
};

TEST_P(TrayLabelOnEveryScreen, TheLabelIsDrawnJustUnderTheTray) {
    const ScreenCase& c = GetParam();
    StartGame(c.screen);
    Frames(30);
    if (c.resizedTo) {
        dynamic_cast<host::HeadlessPlatform&>(runtime->platform()).Resize(*c.resizedTo);
        Frames(2);
    }
    const host::ScreenRect tray = TrayOnScreen();
    const host::ScreenRect label =
        CoinMerger::instance().TrayText->gameObject().GetComponent<host::RectTransform>()->GetDrawnRect();
    const Vector2 screen = runtime->screenSize();
    EXPECT_NEAR(label.center().x, tray.center().x, 2.0f) << "centred on the tray";
    // Under the tray's near rim, beside the coins lying in the tray, not over their faces; close
    // enough to read as the tray's.
    EXPECT_LE(label.max().y, tray.min.y);
    EXPECT_GT(label.max().y, tray.min.y - label.size.y * 0.5f) << "next to the tray";
    EXPECT_GE(label.min.y, 0) << "on the screen";
    EXPECT_GE(label.min.x, 0);
    EXPECT_LE(label.max().x, screen.x);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, TrayLabelOnEveryScreen,
    ::testing::Values(ScreenCase{"Phone540x960", {540, 960}, std::nullopt},
                      ScreenCase{"Tablet768x1024", {768, 1024}, std::nullopt},
                      ScreenCase{"Phone1080x1920", {1080, 1920}, std::nullopt},
                      ScreenCase{"Resized540x960To768x1024", {540, 960}, Vector2(768, 1024)},
                      ScreenCase{"Resized768x1024To1080x1920", {768, 1024}, Vector2(1080, 1920)}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

} // namespace
