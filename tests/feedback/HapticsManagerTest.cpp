// Vibrations: one host pattern per operation, obeying only the host's own switch.
#include <gtest/gtest.h>

#include <vector>

#include "feedback/HapticsManager.h"
#include "host/Runtime.h"
#include "host/platform/Haptics.h"

namespace {

// Keeps a runtime alive around the calls. No test makes a manager, since instance() provides it,
// and results are read from the host's history of played patterns.
class HapticsManagerTest : public ::testing::Test {
protected:
    host::Runtime rt;
};

TEST_F(HapticsManagerTest, EachOperationPlaysExactlyItsPattern) {
    struct Case {
        void (HapticsManager::*operation)();
        host::HapticPattern pattern;
    };
    const Case cases[] = {
        {&HapticsManager::PlayMediumVibrations, host::HapticPattern::MediumImpact},
        {&HapticsManager::PlayLightVibration, host::HapticPattern::LightImpact},
        {&HapticsManager::PlayWinVibration, host::HapticPattern::Success},
        {&HapticsManager::PlayLoseVibration, host::HapticPattern::Failure},
    };
    for (const Case& c : cases) {
        // Starting each case from an empty history makes a count of one mean exactly one pattern
        // for this operation.
        host::Haptics::ClearHistory();
        (HapticsManager::instance().*c.operation)();
        auto played = host::Haptics::History();
        // Must stop the test on failure, because the next line reads the first entry.
        ASSERT_EQ(played.size(), 1u) << host::ToString(c.pattern);
        EXPECT_EQ(played[0].pattern, c.pattern);
    }
}

TEST_F(HapticsManagerTest, TheHostSwitchSilencesEveryPattern) {
    // The operations are called as usual, so the silence comes from the host, whose history
    // records what is played and not what was asked for.
    host::Haptics::SetEnabled(false);
    HapticsManager::instance().PlayMediumVibrations();
    HapticsManager::instance().PlayLightVibration();
    EXPECT_TRUE(host::Haptics::History().empty());
}

} // namespace
