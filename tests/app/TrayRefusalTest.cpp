// No merge strands a level: with the real scene, the real physics and a finger, the misplays that
// used to lose levels 4 and 9 end on the tray's "X" and its reason, nothing is merged, and taking a
// coin out of the tray again wins the level. What the player sees is read from the state dump, the
// labels, the sounds and vibrations, the wallet and the save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/PlayerProgressHelper.h"
#include "host/platform/Audio.h"
#include "host/platform/Haptics.h"
#include "interface/GUIGameplayPanel.h"
#include "support/TableFixture.h"

namespace {

struct Drop {
    int32_t value;
    float x, z; // where in the tray, in halves of its width and depth
};

struct Misplay {
    const char* what;
    int32_t counter; // the level, as the save counts it
    const char* levelName;
    std::vector<Drop> misplay;
    const char* reason;
    // Taken out of the tray: the rest merges into a needed coin.
    int32_t takeOut;
    // Then dropped in to win.
    std::vector<Drop> toWin;
    int32_t reward;
};

void PrintTo(const Misplay& m, std::ostream* out) {
    *out << m.what;
}

class TrayRefusalTest : public TableFixture, public ::testing::WithParamInterface<Misplay> {
protected:
    int Heard(const std::string& clip) {
        int n = 0;
        for (const host::PlayedSound& s : host::Audio::History())
            n += s.clip == clip;
        return n;
    }
    int Felt(host::HapticPattern pattern) {
        int n = 0;
        for (const host::PlayedHaptic& h : host::Haptics::History())
            n += h.pattern == pattern;
        return n;
    }
    int InTheTray() {
        int n = 0;
        const Json dump = Dump();
        for (const auto& coin : dump["coins"])
            n += coin["where"] == "tray";
        return n;
    }
};

TEST_P(TrayRefusalTest, AMergeThatWouldStrandTheLevelIsRefusedAndTakingACoinOutWinsIt) {
    const Misplay& m = GetParam();
    StartOnLevel(m.counter, {540, 960});
    ASSERT_EQ(Dump()["levelName"], m.levelName);
    BreakBank();
    ASSERT_EQ(State(), GameState::Gameplay);
    const std::string objective = GUIGameplayPanel::instance().ObjectiveText->text;

    for (const Drop& d : m.misplay)
        DragIntoTray(d.value, d.x, d.z);
    Json dump = Dump();
    EXPECT_EQ(dump["trayLabel"], "X");
    EXPECT_EQ(Label("TrayReason").text, m.reason);
    EXPECT_EQ(InTheTray(), static_cast<int>(m.misplay.size())) << "nothing merged";
    EXPECT_TRUE(LevelManager::instance().CoinsStack().empty());
    EXPECT_EQ(Heard("tray_refuse"), 1) << "the refusal is heard once as it appears";
    EXPECT_EQ(Felt(host::HapticPattern::Failure), 1) << "and felt once";
    // The refusal stands while the coins stay: the level is not lost, the planner is not asked
    // again, nothing is paid.
    const long asked = CoinMerger::instance().LookAheads();
    // The objective pulses while it stands, as for a sum too high.
    bool flashed = false;
    for (int f = 0; f < 120; ++f) {
        Frames(1);
        flashed = flashed || GUIGameplayPanel::instance().ObjectiveBack->color == palette::RefusalFlash;
    }
    EXPECT_TRUE(flashed) << "the objective is highlighted";
    dump = Dump();
    EXPECT_EQ(dump["state"], "Gameplay");
    EXPECT_EQ(dump["trayLabel"], "X");
    EXPECT_EQ(dump["wallet"], 0);
    EXPECT_EQ(CoinMerger::instance().LookAheads(), asked) << "one look ahead per trayful, not per frame";
    EXPECT_EQ(Heard("tray_refuse"), 1);
    EXPECT_EQ(GUIGameplayPanel::instance().ObjectiveText->text, objective);
    EXPECT_FALSE(Logged("GameManager state change from Gameplay to GameOverLose"));

    TakeOutOfTray(m.takeOut);
    Until([] { return LevelManager::instance().CoinsStack().size() == 1; }, 3,
          "what is left in the tray merges into a needed coin");
    EXPECT_EQ(Label("TrayReason").text, "") << "the reason goes with the refusal";
    for (const Drop& d : m.toWin)
        DragIntoTray(d.value, d.x, d.z);
    Until([&] { return State() == GameState::GameOverWin; }, 5, "the level is won");
    Seconds(3);
    dump = Dump();
    EXPECT_EQ(dump["screens"], Json::array({"GameoverWin"}));
    EXPECT_EQ(dump["wallet"], m.reward);
    EXPECT_EQ(dump["level"], m.counter + 1);
    const PlayerProgress saved = PlayerProgressHelper::ReadPlayerProgress();
    EXPECT_EQ(saved.Level, m.counter + 1) << "the win is in the save";
    EXPECT_EQ(saved.coins, m.reward);
    EXPECT_FALSE(Logged("GameManager state change from Gameplay to GameOverLose"));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, TrayRefusalTest,
    ::testing::Values(
        // 10¢ and 20¢ from 5¢, 5¢, 10¢, 10¢: 5 + 10 + 5 would make the 20¢ and leave a lone 10¢.
        Misplay{"level 4",
                3,
                "Level04",
                {{5, -0.6f, 0}, {10, 0.6f, 0}, {5, 0, 0}},
                "Would leave no 10\u00a2",
                10,
                {{10, -0.5f, 0}, {10, 0.5f, 0}},
                30},
        // 5¢ and 25¢ from 2¢, 2¢, 1¢, 20¢, 5¢: 20 + 2 + 2 + 1 would make the 25¢ and leave the 5¢
        // alone.
        Misplay{"level 9",
                8,
                "Level09",
                {{20, -0.55f, -0.4f}, {2, 0.55f, -0.4f}, {2, -0.55f, 0.45f}, {1, 0.55f, 0.45f}},
                "Would leave no 5\u00a2",
                20,
                {{20, -0.5f, 0}, {5, 0.5f, 0}},
                30}));

} // namespace
