// The tray's feedback reads at a glance on every screen shape: placed by the camera and the canvas,
// the tray's label ("OK", the sum, "X"), the value a coin made for the stack adds ("+10¢") and the
// coins themselves never lie over each other on screen, and the merge's flash glows behind the made
// coin. Screen rectangles come from the interface's own layout and the camera's projection.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/MergeBurst.h"
#include "host/render/Camera.h"
#include "host/render/ParticleSystem.h"
#include "host/render/TextFit.h"
#include "interface/TrayLabelEffects.h"
#include "support/ScreenFixture.h"

namespace {

using host::ScreenRect;
using host::Vector2;
using host::Vector3;

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}
std::string Text(const ScreenRect& r) {
    return "[" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + " .. " +
           std::to_string(r.max().x) + ", " + std::to_string(r.max().y) + "]";
}

class TrayFeedbackPlacement : public ScreenFixture, public ::testing::WithParamInterface<Vector2> {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        screen = GetParam();
    }
    ScreenRect Drawn(host::Component& c) {
        return c.gameObject().GetComponent<host::RectTransform>()->GetDrawnRect();
    }
    host::TextLabel& TrayLabel() { return *CoinMerger::instance().TrayText; }
    host::TextLabel& PopLabel() { return *CoinMerger::instance().LabelEffects->PopLabel; }
    // The square a coin covers on screen: its middle and its radius across the view, at its drawn
    // size.
    ScreenRect OnScreen(const Coin& coin) {
        const host::Camera& camera = *host::Camera::main();
        const Vector3 at = coin.transform().position();
        const auto* cylinder = dynamic_cast<const host::CylinderCollider*>(coin.Collider.get());
        const float radius = cylinder->radius() * coin.transform().lossyScale().x;
        const Vector3 c = camera.WorldToScreenPoint(at);
        float r = 0;
        for (Vector3 axis :
             {camera.transform().right(), camera.transform().up(), Vector3(0, 0, 1), Vector3(1, 0, 0)})
            r = std::max(r, glm::length(Vector2(camera.WorldToScreenPoint(at + axis * radius)) - Vector2(c)));
        return {Vector2(c) - Vector2(r), Vector2(2 * r)};
    }
    bool Shows(host::TextLabel& label) {
        return label.gameObject().activeInHierarchy() && !label.text.empty() && label.color.w > 0;
    }
};

TEST_P(TrayFeedbackPlacement, OkThePopAndTheRisingCoinNeverOverlap) {
    Play(LevelType::GetCoins, {}, {10, 50});
    BreakBank(0.1f);
    DropIntoTray({5, 5});
    int framesWithBoth = 0, framesWithCoin = 0;
    for (int f = 0; f < 120; ++f) {
        Frames(1);
        Coin* made = nullptr;
        for (Coin* c : CoinsInPlay())
            if (c->Value == 10) made = c;
        const bool ok = Shows(TrayLabel()), pop = Shows(PopLabel());
        if (ok && pop) {
            ++framesWithBoth;
            EXPECT_FALSE(Overlap(Drawn(TrayLabel()), Drawn(PopLabel())))
                << "frame " << f << ": \"" << TrayLabel().text << "\" " << Text(Drawn(TrayLabel()))
                << " and \"" << PopLabel().text << "\" " << Text(Drawn(PopLabel()));
        }
        if (!made) continue;
        ++framesWithCoin;
        if (pop) {
            EXPECT_FALSE(Overlap(Drawn(PopLabel()), OnScreen(*made)))
                << "frame " << f << ": the pop " << Text(Drawn(PopLabel())) << " over the coin "
                << Text(OnScreen(*made));
        }
        if (ok) {
            EXPECT_FALSE(Overlap(Drawn(TrayLabel()), OnScreen(*made)))
                << "frame " << f << ": \"" << TrayLabel().text << "\" over the coin "
                << Text(OnScreen(*made));
        }
    }
    EXPECT_GT(framesWithBoth, 10) << "\"OK\" and the pop show together for a while";
    EXPECT_GT(framesWithCoin, 10);
    EXPECT_EQ(LevelManager::instance().CoinsStack().size(), 1u);
}

TEST_P(TrayFeedbackPlacement, TheSumLiesBesideTheCoinsInTheTray) {
    // 5¢, 10¢ and 2¢ make no coin: they lie in the tray with their sum shown.
    Play(LevelType::GetCoins, {}, {50});
    BreakBank(0.1f);
    const std::vector<Coin*> coins = DropIntoTray({5, 10, 2});
    Seconds(1);
    ASSERT_EQ(TrayLabel().text, "17");
    for (Coin* coin : coins)
        EXPECT_FALSE(Overlap(Drawn(TrayLabel()), OnScreen(*coin)))
            << "the sum " << Text(Drawn(TrayLabel())) << " over the " << coin->DisplayName << " "
            << Text(OnScreen(*coin));
    // And on the screen, with its reason under it when the tray refuses.
    const ScreenRect label = Drawn(TrayLabel());
    EXPECT_GE(label.min.x, 0);
    EXPECT_GE(label.min.y, 0);
    EXPECT_LE(label.max().x, screen.x);
    EXPECT_LE(label.max().y, screen.y);
}

TEST_P(TrayFeedbackPlacement, TheReasonReadsUnderTheXOnTheScreen) {
    // Nothing more is needed than 10¢: 10¢ and 10¢ are too high.
    Play(LevelType::GetCoins, {}, {10});
    BreakBank(0.1f);
    const std::vector<Coin*> coins = DropIntoTray({10, 10});
    Seconds(1);
    ASSERT_EQ(TrayLabel().text, "X");
    host::TextLabel& reason = *CoinMerger::instance().ReasonText;
    EXPECT_EQ(reason.text, "Higher than needed");
    const ScreenRect x = Drawn(TrayLabel()), why = Drawn(reason);
    EXPECT_LE(why.max().y, x.min.y + 1) << "the reason lies under the X";
    EXPECT_GE(why.min.y, 0) << "on the screen";
    for (Coin* coin : coins) {
        EXPECT_FALSE(Overlap(x, OnScreen(*coin)));
        EXPECT_FALSE(Overlap(why, OnScreen(*coin)));
    }
}

TEST_P(TrayFeedbackPlacement, TheXIsAsWeightyAsTheOk) {
    // 10¢ and 10¢ make the 20¢ needed ("OK"); 50¢ and 50¢ are more than the 50¢ still needed ("X").
    Play(LevelType::GetCoins, {}, {20, 50});
    BreakBank(0.1f);
    host::TextAtlas atlas;
    auto fitted = [&] { return host::FitLabel(atlas, TrayLabel(), TrayLabel().Runs()).size; };
    DropIntoTray({10, 10});
    Until([&] { return TrayLabel().text == "OK"; }, 2, "the 20¢ is made");
    const Vector2 ok = fitted();
    Until([&] { return LevelManager::instance().CoinsStack().size() == 1; }, 3, "the 20¢ is on the stack");
    DropIntoTray({50, 50});
    Until([&] { return TrayLabel().text == "X"; }, 2, "the 100¢ is refused");
    const Vector2 x = fitted();
    EXPECT_GT(x.y, ok.y * 1.2f) << "a taller letter";
    EXPECT_GE(x.x * x.y, ok.x * ok.y * 0.85f) << "about as much ink as the two letters of OK";
    EXPECT_LE(x.y, Drawn(TrayLabel()).size.y) << "drawn whole, at its size";
}

TEST_P(TrayFeedbackPlacement, OnlyACoinMadeForTheStackShowsItsValue) {
    // 5¢ and 5¢ make a 10¢ that is not needed: it drops back onto the field without a "+10¢".
    Play(LevelType::GetCoins, {}, {20, 50});
    BreakBank(0.1f);
    DropIntoTray({5, 5});
    bool popped = false;
    for (int f = 0; f < 120; ++f) {
        Frames(1);
        popped = popped || PopLabel().gameObject().activeInHierarchy();
    }
    EXPECT_FALSE(popped);
    EXPECT_TRUE(LevelManager::instance().CoinsStack().empty());
}

TEST_P(TrayFeedbackPlacement, TheFlashGlowsBehindTheMadeCoin) {
    Play(LevelType::GetCoins, {}, {10, 50});
    BreakBank(0.1f);
    DropIntoTray({5, 5});
    const host::Camera& camera = *host::Camera::main();
    bool seen = false;
    for (int f = 0; f < 60 && !seen; ++f) {
        Frames(1);
        Coin* made = nullptr;
        for (Coin* c : CoinsInPlay())
            if (c->Value == 10) made = c;
        if (!made) continue;
        for (host::ParticleSystem* p : runtime->scene().FindObjectsOfType<host::ParticleSystem>()) {
            if (p->gameObject().name != "Flash") continue;
            seen = true;
            const Vector3 eye = camera.transform().position();
            const auto* cylinder = dynamic_cast<const host::CylinderCollider*>(made->Collider.get());
            const float radius = cylinder->radius() * made->transform().lossyScale().x;
            // Every point of the coin is nearer the eye than the flash's middle, however it is turned.
            EXPECT_GT(glm::distance(eye, p->transform().position()),
                      glm::distance(eye, made->transform().position()) + radius);
        }
    }
    EXPECT_TRUE(seen) << "the flash plays as the coin is made";
}

INSTANTIATE_TEST_SUITE_P(Screens, TrayFeedbackPlacement,
                         ::testing::Values(Vector2(540, 960), Vector2(768, 1024), Vector2(1080, 1920),
                                           Vector2(390, 844)),
                         [](const auto& info) {
                             return std::to_string(int(info.param.x)) + "x" +
                                    std::to_string(int(info.param.y));
                         });

} // namespace
