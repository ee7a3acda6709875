// The first level's hand, in the authored scene: it taps the bank while the bank is whole, then
// shows the drag of a loose coin into the tray, and goes away with the win.
#include <gtest/gtest.h>

#include "content/Tutorial.h"
#include "interface/TutorialManager.h"
#include "support/LevelFixture.h"

namespace {

class TutorialHandTest : public LevelFixture {
protected:
    content::TutorialHandDirector& Director() {
        return *TutorialManager::instance().L0P0->GetComponent<content::TutorialHandDirector>();
    }
    host::GameObject& Hand() { return *Director().Controller->Hand; }
    // Whether the hand shows within `seconds`, and where its fingertip was then.
    bool ShowsWithin(float seconds, host::Vector3* at = nullptr) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Frames(1);
            if (Hand().activeInHierarchy()) {
                if (at) *at = Director().Controller->transform().position();
                return true;
            }
        }
        return false;
    }
};

TEST_F(TutorialHandTest, TheHandTapsTheWholeBankThenDragsALooseCoinToTheTray) {
    Play(LevelType::GetCoins, {5, 5}, {10});
    host::Vector3 at(0);
    ASSERT_TRUE(ShowsWithin(1, &at)) << "the first level shows the hand at once";
    EXPECT_NEAR(at.x, 0, 0.01f);
    EXPECT_NEAR(at.z, 0, 0.01f) << "on the bank";

    BreakBank();
    ASSERT_FALSE(Director().path().empty());
    const host::Vector3 from = Director().path().front();
    EXPECT_GT(glm::distance(host::Vector3(from.x, 0, from.z), host::Vector3(0)), 0.01f) << "off the bank now";
    ASSERT_EQ(Director().path().size(), 2u);
    const host::Vector3 to = Director().path().back();
    EXPECT_NEAR(to.x, TrayCenter().x, 0.01f);
    EXPECT_NEAR(to.z, TrayCenter().z, 0.01f);
    bool nearCoin = false;
    for (Coin* coin : CoinsInPlay()) {
        const host::Vector3 p = coin->transform().position();
        nearCoin =
            nearCoin || glm::distance(host::Vector3(p.x, 0, p.z), host::Vector3(from.x, 0, from.z)) < 0.01f;
    }
    EXPECT_TRUE(nearCoin) << "the drag starts on a coin";

    GameManager::instance().OnLevelWin();
    Frames(1);
    EXPECT_FALSE(Hand().activeInHierarchy());
    EXPECT_FALSE(ShowsWithin(3)) << "the won level's hand is gone for good";
}

} // namespace
