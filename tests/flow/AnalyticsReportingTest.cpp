// Level starts and ends reach the analytics outbox with the number of the level played.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "flow/GameManager.h"
#include "host/platform/Analytics.h"
#include "support/GameFixture.h"

namespace {

// Each test plays a short flow through GameManager, then reads the outbox file back as text, so
// the order of the lines is compared too.
class AnalyticsReportingTest : public GameFixture {
protected:
    // (event, level, complete) of every line of the outbox; complete is empty for a start.
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        // Before the first report the file may not exist; the stream then fails to open, the loop
        // body never runs and the result is empty, which the menu check accepts.
        std::ifstream in(host::Analytics::OutboxPath());
        for (std::string line; std::getline(in, line);) {
            auto e = nlohmann::json::parse(line);
            std::string text = e["event"].get<std::string>() + " " + e["level"].get<std::string>();
            if (e.contains("complete")) text += e["complete"].get<bool>() ? " won" : " lost";
            out.push_back(text);
        }
        return out;
    }
    void EnterGameplay(void (GameManager::*start)()) {
        (GameManager::instance().*start)();
        Frames(2);
        ASSERT_EQ(GameManager::instance().GameState(), GameState::Gameplay);
    }
};

TEST_F(AnalyticsReportingTest, StartsWinsRestartsAndLossesAreReportedWithTheLevelNumber) {
    StartGame();
    Seconds(0.3f);
    EXPECT_TRUE(Events().empty()) << "the menu reports nothing";
    EnterGameplay(&GameManager::StartFirstLevel);
    GameManager::instance().OnLevelWin();
    // The win has moved play on to level 2, so this start carries 2; the restart after it repeats
    // 2 and is reported as a start of its own.
    EnterGameplay(&GameManager::StartLevel);
    EnterGameplay(&GameManager::RestartLevel);
    GameManager::instance().OnLevelLose();
    // Adds no line: the expected list ends with the loss.
    GameManager::instance().OnPostGameplay();
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"level_started 1", "level_finished 1 won", "level_started 2",
                                        "level_started 2", "level_finished 2 lost"}));
}

TEST_F(AnalyticsReportingTest, ResumingFromThePauseScreenIsNoNewStart) {
    StartGame();
    Seconds(0.3f);
    EnterGameplay(&GameManager::StartFirstLevel);
    GameManager::instance().SetGameState(GameState::Pause);
    // The state is set directly, not through a start method, so a start reported on every entry to
    // Gameplay would show up as a second level_started 1.
    GameManager::instance().SetGameState(GameState::Gameplay);
    GameManager::instance().OnLevelWin();
    EXPECT_EQ(Events(), (std::vector<std::string>{"level_started 1", "level_finished 1 won"}));
}

} // namespace
