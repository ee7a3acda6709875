// Sound effects: the clip chosen per sound, the switch, the effects volume and the clip slots.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "feedback/AudioManager.h"
#include "flow/AudioConfiguration.h"
#include "host/Runtime.h"
#include "host/platform/Audio.h"
#include "host/platform/Random.h"

namespace {

// Plays sounds through a manager and reads the host's audio history to see which clips were chosen
// and how loud. The clip sets come from a shared configuration instance that the fixture installs
// before each test and removes afterwards, while the manager is copied from a template as a scene
// would do it. The tests rely on the manager keeping the last clip of each sound between calls, so
// the order of plays within a test matters.
class AudioManagerTest : public ::testing::Test {
protected:
    // The fixed seed makes the random clip choices the same on each run. The sets differ in size
    // on purpose: one clip, two clips and three clips each behave differently under the no-repeat
    // rule.
    void SetUp() override {
        host::Random::Seed(7);
        config->_clipsArray_1 = {"move_a", "move_b"};
        config->_clipsArray_2 = {"slot_a", "slot_b"};
        config->_clipsArray_3 = {"plant_a", "plant_b", "plant_c"};
        config->_clipsArray_4 = {"grow"};
        AudioConfiguration::SetInstance(config);
    }
    // The instance is global and would otherwise outlive the test with this fixture's clips in it.
    void TearDown() override { AudioConfiguration::SetInstance(nullptr); }

    // The manager as the scene authors it: its source and volume set before it is created.
    AudioManager& MakeManager(float sfxVolume = 1) {
        host::GameObject& authored = rt.scene().CreateTemplate("AudioManager");
        host::AudioSource& source = authored.AddComponent<host::AudioSource>();
        AudioManager& manager = authored.AddComponent<AudioManager>();
        // This names the template's own source; Instantiate redirects it to the copy's source,
        // which a later test checks.
        manager.sfxAS = source;
        manager.sfxVolume = sfxVolume;
        return *rt.scene().Instantiate(authored).GetComponent<AudioManager>();
    }
    // Clip names played since `from`.
    static std::vector<std::string> Played(std::size_t from = 0) {
        std::vector<std::string> names;
        // The history holds all plays so far, so `from` lets a test skip those it has already
        // looked at.
        auto history = host::Audio::History();
        for (std::size_t i = from; i < history.size(); ++i)
            names.push_back(history[i].clip);
        return names;
    }

    host::Runtime rt;
    std::shared_ptr<AudioConfiguration> config = std::make_shared<AudioConfiguration>();
};

TEST_F(AudioManagerTest, NeverPlaysTheClipItPlayedLastForThatSound) {
    AudioManager& manager = MakeManager();
    // 300 plays are enough for both checks: a repeat would show up between neighbours, and a clip
    // that is never chosen would be missing from the counts.
    for (int i = 0; i < 300; ++i)
        manager.PlaySfxOneShot(Sound::CollectPlant);
    auto played = Played();
    ASSERT_EQ(played.size(), 300u);
    std::map<std::string, int> counts;
    for (std::size_t i = 0; i < played.size(); ++i) {
        ++counts[played[i]];
        if (i > 0) {
            ASSERT_NE(played[i], played[i - 1]) << "at play " << i;
        }
    }
    EXPECT_EQ(counts.size(), 3u) << "every clip of the set gets its turn";
}

TEST_F(AudioManagerTest, TwoClipsAlternateAndASingleClipAlwaysPlays) {
    AudioManager& manager = MakeManager();
    for (int i = 0; i < 6; ++i)
        manager.PlaySfxOneShot(Sound::Move);
    auto moves = Played();
    // Leaving out the last clip of a pair leaves just one choice, so plays 0, 2, 4 match, and so
    // do 1, 3, 5.
    for (std::size_t i = 2; i < moves.size(); ++i)
        EXPECT_EQ(moves[i], moves[i - 2]);
    EXPECT_NE(moves[0], moves[1]);

    for (int i = 0; i < 3; ++i)
        manager.PlaySfxOneShot(Sound::PlantGrow);
    // Skips the six moves. With a single clip the no-repeat rule has to give way, or the sound
    // would fall silent after its first play.
    EXPECT_EQ(Played(6), (std::vector<std::string>{"grow", "grow", "grow"}));
}

TEST_F(AudioManagerTest, EachSoundRemembersItsOwnLastClip) {
    // Same-sized sets played in turn: a shared memory would make Move repeat itself.
    AudioManager& manager = MakeManager();
    std::vector<std::string> moves;
    for (int i = 0; i < 20; ++i) {
        manager.PlaySfxOneShot(Sound::Move);
        // Must be read before the next call, which adds the other sound's clip to the end of the
        // history.
        moves.push_back(Played().back());
        manager.PlaySfxOneShot(Sound::ConnectToSlot);
    }
    for (std::size_t i = 1; i < moves.size(); ++i)
        ASSERT_NE(moves[i], moves[i - 1]) << "at Move " << i;
}

TEST_F(AudioManagerTest, SwitchedOffItPlaysNothingAndKeepsTheLastClip) {
    AudioManager& manager = MakeManager();
    manager.PlaySfxOneShot(Sound::Move);
    const std::string first = Played().back();
    manager.sfxIsOn = false;
    // The odd count matters. If silent calls moved the memory on, then after hearing A they would
    // pass B, A, B, and the next clip would be A again, failing the last check. Two silent calls
    // would hide that.
    for (int i = 0; i < 3; ++i)
        manager.PlaySfxOneShot(Sound::Move);
    EXPECT_EQ(Played().size(), 1u);
    manager.sfxIsOn = true;
    manager.PlaySfxOneShot(Sound::Move);
    ASSERT_EQ(Played().size(), 2u);
    EXPECT_NE(Played().back(), first) << "the next clip still differs from the one heard last";
}

TEST_F(AudioManagerTest, EmptyOrMissingSetsAreSkipped) {
    AudioManager& manager = MakeManager();
    config->_clipsArray_5.clear();
    manager.PlaySfxOneShot(Sound::Watering);
    manager.PlaySfxOneShot(Sound::Null);
    AudioConfiguration::SetInstance(nullptr);
    EXPECT_TRUE(Played().empty());
}

TEST_F(AudioManagerTest, EffectsPlayThroughTheSourceAtTheAuthoredVolume) {
    AudioManager& manager = MakeManager(0.4f);
    // The manager's volume has reached its source by the time Instantiate returns.
    EXPECT_FLOAT_EQ(manager.sfxAS->volume, 0.4f);
    EXPECT_EQ(&manager.sfxAS->gameObject(), &manager.gameObject()) << "the copy uses its own source";
    manager.PlaySfxOneShot(Sound::PlantGrow);
    auto history = host::Audio::History();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_FLOAT_EQ(history[0].volume, 0.4f);
}

TEST_F(AudioManagerTest, TheTwentySlotsAndNothingBeyond) {
    config->_clipsArray_0 = {"zero"};
    config->_clipsArray_19 = {"last"};
    struct Case {
        int32_t index;
        const std::vector<std::string>* slot;
    };
    // Pointers are compared, so the lookup must hand out the configuration's own vector, not a
    // copy. Valid indexes run from 0 to 19; both neighbours, -1 and 20, give null.
    for (Case c : {Case{0, &config->_clipsArray_0}, Case{19, &config->_clipsArray_19}, Case{20, nullptr},
                   Case{-1, nullptr}})
        EXPECT_EQ(config->GetSoundArray(c.index), c.slot) << c.index;
}

} // namespace
