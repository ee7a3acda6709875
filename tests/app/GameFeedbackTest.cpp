// What a player hears and feels while playing the first level with the real scene: the bank's
// crack, a clink for each coin picked, the merge, the coin reaching the stack, the win — each from
// the shipped sound set, each a real synthesised clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "app/AutoplayBot.h"
#include "feedback/SoundBank.h"
#include "flow/AudioConfiguration.h"
#include "flow/GameManager.h"
#include "host/platform/Audio.h"
#include "host/platform/Haptics.h"
#include "support/GameFixture.h"

namespace {

// Checks game feedback in two ways: the clips configured for each sound slot are examined sample
// by sample, then a bot plays one level and the recorded sounds and vibrations are counted. The
// second check reads the audio and haptic histories only after the win state is confirmed, so a
// run that stalls fails there first.
class GameFeedbackTest : public GameFixture {};

TEST_F(GameFeedbackTest, EveryShippedSoundIsABuiltInClipWithSound) {
    const auto builtIn = SoundBank::BuiltInNames();
    const std::set<std::string> known(builtIn.begin(), builtIn.end());
    auto config = AudioConfiguration::instance();
    for (int slot = 1; slot <= 6; ++slot) {
        const auto* clips = config->GetSoundArray(slot);
        ASSERT_TRUE(clips && !clips->empty()) << "slot " << slot;
        for (const std::string& name : *clips) {
            EXPECT_TRUE(known.count(name)) << name << " is synthesised, not the stand-in blip";
            host::AudioClipRef clip = SoundBank::Get(name);
            ASSERT_TRUE(clip) << name;
            EXPECT_GT(clip->length(), 0.05f) << name;
            EXPECT_LT(clip->length(), 1.5f) << name;
            // Samples are widened to int before abs, so -32768 gives 32768 instead of overflowing
            // 16 bits. The bound 32767 / 20 is integer division, 1638, so the loudest sample must
            // reach at least 1639, about 5% of full scale.
            int peak = 0;
            for (std::int16_t s : clip->samples())
                peak = std::max(peak, std::abs(static_cast<int>(s)));
            EXPECT_GT(peak, 32767 / 20) << name << " is audible";
        }
    }
}

TEST_F(GameFeedbackTest, PlayingTheFirstLevelSoundsEachMomentAndVibratesOnPickAndBreak) {
    StartGame();
    auto& bot = runtime->scene().CreateObject("bot").AddComponent<breakbank::AutoplayBot>();
    bot.levelsToPlay = 1;
    // The cap of 3600 frames keeps a stuck bot from looping for ever; the state assertion below
    // then fails.
    for (int i = 0; i < 60 * 60 && !runtime->quitRequested(); ++i)
        Frames(1);
    ASSERT_EQ(GameManager::instance().GameState(), GameState::GameOverWin);
    Seconds(0.5f);

    // Variants of one sound are counted together by cutting the name at its last underscore:
    // "merge_2" counts as "merge", while "win" has no underscore and stays whole. An unnumbered
    // "coin_clink" would be cut to "coin".
    std::multiset<std::string> heard;
    for (const host::PlayedSound& s : host::Audio::History())
        heard.insert(
            s.clip.substr(0, s.clip.rfind('_') == std::string::npos ? s.clip.size() : s.clip.rfind('_')));
    for (const char* sound : {"ceramic", "coin_clink", "merge", "stack_clack", "win"})
        EXPECT_GE(heard.count(sound), 1u) << sound;
    EXPECT_EQ(heard.count("ceramic"), 1u) << "one bank, one crack";
    EXPECT_GE(heard.count("coin_clink"), 2u) << "a clink per coin picked";
    std::multiset<host::HapticPattern> felt;
    for (const host::PlayedHaptic& h : host::Haptics::History())
        felt.insert(h.pattern);
    EXPECT_EQ(felt.count(host::HapticPattern::MediumImpact), 1u) << "the break";
    EXPECT_GE(felt.count(host::HapticPattern::LightImpact), 2u) << "each pick";
    EXPECT_EQ(felt.count(host::HapticPattern::Success), 1u) << "the win";
}

} // namespace
