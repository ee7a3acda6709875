// The game-state machine and level flow, on the whole game.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <vector>

#include "core/Messenger.h"
#include "flow/Encryptor.h"
#include "flow/GameManager.h"
#include "flow/GameplayConfiguration.h"
#include "flow/LevelsConfiguration.h"
#include "flow/PlayerProgressHelper.h"
#include "gameplay/LevelManager.h"
#include "host/platform/headless/HeadlessPlatform.h"
#include "support/GameFixture.h"

namespace {

// Records every state change it hears, and the level counter at that moment.
struct StateRecorder {
    // Each pair holds the new state first and the state it replaced second, in the order in which
    // the listener gets them.
    std::vector<std::pair<GameState, GameState>> changes;
    std::vector<int> levelAtChange;
    void OnChange(GameState now, GameState before) {
        changes.emplace_back(now, before);
        levelAtChange.push_back(GameManager::instance().Progress.Level);
    }
    // The registration holds this object's address, so a recorder has to stay where it was built.
    // The destructor passes the same message, object and method to take it back.
    StateRecorder() {
        Messenger::AddListener<GameState, GameState>(Message::PostGameStateChange, this,
                                                     &StateRecorder::OnChange);
    }
    ~StateRecorder() {
        Messenger::RemoveListener<GameState, GameState>(Message::PostGameStateChange, this,
                                                        &StateRecorder::OnChange);
    }
    // Counts the entries into a state and ignores the state they came from.
    int Count(GameState s) const {
        int n = 0;
        for (auto& c : changes)
            n += c.first == s;
        return n;
    }
};

using GameManagerTest = GameFixture;

TEST_F(GameManagerTest, FirstStartEntersMenuSavesTheDefaultRecordAndPreparesTheFirstLevel) {
    StartGame();
    Frames(1);
    GameManager& game = GameManager::instance();
    EXPECT_EQ(game.GameState(), GameState::Menu);
    // The first change is from Menu to Menu, so a change is announced and logged even when both
    // states are equal.
    EXPECT_EQ(game.PreviousGameState(), GameState::Menu);
    EXPECT_TRUE(Logged("GameManager state change from Menu to Menu"));
    EXPECT_TRUE(std::filesystem::exists(dataDir / "zqpp"));
    EXPECT_EQ(LevelManager::instance().CurrentLevel(), nullptr) << "the level comes 0.1 s after start";
    Seconds(0.2f);
    EXPECT_EQ(LevelManager::instance().CurrentLevel(), LevelsConfiguration::instance()->AllLevels[0]);
}

TEST_F(GameManagerTest, StartPassesPreGameplayIntoGameplayAtTheEndsOfTwoFramesAndIgnoresASecondStart) {
    StartGame();
    Seconds(0.3f);
    StateRecorder recorder;
    GameManager& game = GameManager::instance();
    game.StartFirstLevel();
    // The second call comes before a frame has run. The single PreGameplay entry counted below
    // shows that it starts nothing more.
    game.StartFirstLevel();
    EXPECT_TRUE(game.levelLoading());
    Frames(1);
    EXPECT_EQ(game.GameState(), GameState::PreGameplay);
    Frames(1);
    EXPECT_EQ(game.GameState(), GameState::Gameplay);
    EXPECT_EQ(game.PreviousGameState(), GameState::PreGameplay);
    EXPECT_FALSE(game.levelLoading());
    EXPECT_EQ(recorder.Count(GameState::PreGameplay), 1);
    // The count is 1 although no level has been won here, so it moves with the start of a level
    // and not with a win. The ignored second start does not add to it.
    EXPECT_EQ(game.Progress.globalLevelDoneCount, 1);
    EXPECT_TRUE(Logged("GameManager state change from Menu to PreGameplay"));
}

TEST_F(GameManagerTest, WinIsBroadcastBeforeTheCounterMovesAndCountsOnce) {
    StartGame();
    Seconds(0.3f);
    GameManager& game = GameManager::instance();
    game.OnLevelWin();
    EXPECT_EQ(game.GameState(), GameState::Menu) << "no win outside Gameplay";
    EXPECT_EQ(game.Progress.Level, 0);
    game.StartFirstLevel();
    Frames(2);
    // Built only after Gameplay is reached, so the one change expected below can come from nothing
    // but the win.
    StateRecorder recorder;
    game.OnLevelWin();
    // By now the state is GameOverWin, so the rule that a win needs Gameplay also stops the same
    // win from counting twice.
    game.OnLevelWin();
    EXPECT_EQ(game.GameState(), GameState::GameOverWin);
    EXPECT_EQ(game.Progress.Level, 1);
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.levelAtChange[0], 0) << "listeners see the level just won";
}

// Notes, at every write into the data folder, the last state-change line logged before it.
class WritesWatched : public host::HeadlessPlatform {
public:
    std::vector<std::string> lastChangeAtWrite;
    void DataFolderChanged() override {
        std::string last;
        // Searching backwards from position 0 can match only at the start of a line, so this is a
        // prefix test. The last match overwrites earlier ones, and the string stays empty when no
        // state change has been logged yet.
        for (const std::string& line : host::LogHistory())
            if (line.rfind("GameManager state change from ", 0) == 0) last = line;
        lastChangeAtWrite.push_back(last);
    }
};

// A kill right after the line that tells of a win must find the win on the disk.
TEST_F(GameManagerTest, AWinIsSavedBeforeItsStateChangeIsLogged) {
    // Destroys the fixture's runtime before the next one is constructed. Assigning over it would
    // build the new one while the old one still lived.
    runtime.reset();
    auto platform = std::make_unique<WritesWatched>();
    // Taken before the move below, which leaves the pointer null. The runtime owns the platform
    // from then on, so the reference is good only as long as that runtime lives.
    WritesWatched& watched = *platform;
    runtime = std::make_unique<host::Runtime>(std::move(platform));
    ASSERT_TRUE(host::Storage::SetDataDir(dataDir.string()));
    content::BuildMainScene(runtime->scene());
    gameBuilt = true;
    Seconds(0.3f);
    GameManager& game = GameManager::instance();
    game.StartFirstLevel();
    Frames(2);
    ASSERT_EQ(game.GameState(), GameState::Gameplay);
    // Drops the writes made during start-up, so that entry 0 is the write of the win.
    watched.lastChangeAtWrite.clear();

    game.OnLevelWin();
    ASSERT_EQ(watched.lastChangeAtWrite.size(), 1u) << "the win is saved at once";
    // If the change were logged before the save, the entry would read "from Gameplay to
    // GameOverWin" instead.
    EXPECT_EQ(watched.lastChangeAtWrite[0], "GameManager state change from PreGameplay to Gameplay")
        << "the win's own line comes after its save";
    EXPECT_EQ(host::LogHistory().back(), "GameManager state change from Gameplay to GameOverWin");
}

TEST_F(GameManagerTest, RepeatedLevelIndexCyclesFromTheRepeatStart) {
    StartGame();
    // Works on a copy, so the configuration in use is not altered. The ten entries can all be the
    // same level because only their number matters to the index.
    auto levels = std::make_shared<LevelsConfiguration>(*LevelsConfiguration::instance());
    levels->AllLevels.resize(10, levels->AllLevels[0]);
    levels->LevelRepeatStartIndex = 3;
    LevelsConfiguration::SetInstance(levels);
    GameManager& game = GameManager::instance();
    // With ten levels and a repeat start of 3, counters 0 to 9 map to themselves and later ones
    // run through the seven indexes 3 to 9. For 16 that is 3 + (16 - 10) % 7 = 9, for 17 it is 3 +
    // 7 % 7 = 3, and for 30 it is 3 + 20 % 7 = 9.
    const std::pair<int, int> cases[] = {{0, 0},  {9, 9},  {10, 3}, {11, 4},
                                         {16, 9}, {17, 3}, {24, 3}, {30, 9}};
    for (auto [counter, index] : cases)
        EXPECT_EQ(game.GetReapitingLevelIndex(counter), index) << counter;
    // The installed configuration is this same object, so the change takes effect at once. All ten
    // levels now repeat, and 23 gives (23 - 10) % 10 = 3.
    levels->LevelRepeatStartIndex = 0;
    EXPECT_EQ(game.GetReapitingLevelIndex(10), 0);
    EXPECT_EQ(game.GetReapitingLevelIndex(23), 3);
    LevelsConfiguration::SetInstance(nullptr);
}

TEST_F(GameManagerTest, DebugLevelOverridesTheProgressAndAnOutOfRangeOnePreparesNothing) {
    auto gameplay = std::make_shared<GameplayConfiguration>(*GameplayConfiguration::instance());
    gameplay->DEBUG_LEVEL = true;
    gameplay->DEBUG_LevelNumber = 2;
    // Has to be in place before the level is prepared, shortly after the start.
    GameplayConfiguration::SetInstance(gameplay);
    StartGame();
    Seconds(0.3f);
    EXPECT_EQ(LevelManager::instance().CurrentLevel(), LevelsConfiguration::instance()->AllLevels[2]);

    gameplay->DEBUG_LevelNumber = 999;
    auto before = LevelManager::instance().CurrentLevel();
    host::ClearLogHistory();
    GameManager::instance().LoadLevel();
    EXPECT_EQ(LevelManager::instance().CurrentLevel(), before);
    // An out-of-range number leaves the prepared level alone and gives exactly one log line, which
    // names the number.
    ASSERT_EQ(host::LogHistory().size(), 1u);
    EXPECT_NE(host::LogHistory()[0].find("999"), std::string::npos);
    GameplayConfiguration::SetInstance(nullptr);
}

TEST_F(GameManagerTest, WalletOperations) {
    StartGame();
    Frames(1);
    GameManager& game = GameManager::instance();
    game.Progress.coins = 100;
    EXPECT_TRUE(game.SpendCoins(100));
    EXPECT_EQ(game.Progress.coins, 0);
    game.Progress.coins = 100;
    EXPECT_FALSE(game.SpendCoins(101));
    EXPECT_EQ(game.Progress.coins, 100);
    game.AddCoins(7);
    EXPECT_EQ(game.Progress.coins, 107);
    // The factor applies to the 7 coins earned in this level, not to the wallet of 107. The 11
    // bonus coins come on top of the 7 already paid in, which makes 118.
    game.AddBonusCoins(1.5f);
    EXPECT_EQ(game.Progress.coins, 118) << "ceil(7 * 1.5) = 11";
    // Paying the bonus clears the level's count, so a second bonus would have nothing to multiply.
    EXPECT_EQ(game.coinsThisLevel(), 0);
}

TEST_F(GameManagerTest, SpendingANegativeAmountIsRefusedAndTheWalletStaysInRange) {
    StartGame();
    Frames(1);
    GameManager& game = GameManager::instance();
    constexpr int32_t kTop = PlayerProgress::kMaxCoins;
    constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t wallet, price;
        bool spent;
        int32_t after;
    };
    // Subtracting a negative price would add coins: 0 - (-5) would leave 5. The lowest int32 has
    // no positive counterpart, so taking it from 100 would overflow. The last two rows are the
    // limits still allowed, a price equal to the wallet and a price of zero.
    for (const Case& c : std::vector<Case>{{kTop, -1, false, kTop},
                                           {kTop, kLowest, false, kTop},
                                           {0, -5, false, 0},
                                           {100, kLowest, false, 100},
                                           {kTop, kTop, true, 0},
                                           {0, 0, true, 0}}) {
        game.Progress.coins = c.wallet;
        EXPECT_EQ(game.SpendCoins(c.price), c.spent) << c.wallet << " - " << c.price;
        EXPECT_EQ(game.Progress.coins, c.after) << c.wallet << " - " << c.price;
    }
    // What reaches the file is the wallet the player had.
    game.Progress.coins = kTop;
    game.SpendCoins(-1);
    game.UpdateProgress();
    EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress().coins, kTop);
}

TEST_F(GameManagerTest, PausingSavesTheRecordAndResumingWritesNothing) {
    StartGame();
    Frames(1);
    GameManager& game = GameManager::instance();
    game.Progress.coins = 4321;
    runtime->SetPaused(true);
    PlayerProgress saved = PlayerProgressHelper::ReadPlayerProgress();
    EXPECT_EQ(saved.coins, 4321);
    EXPECT_GT(saved.appQuitTime, 1e6) << "minutes since year 1";
    // Makes memory differ from the file, so a write on resuming would show up as 5 instead of
    // 4321.
    game.Progress.coins = 5;
    runtime->SetPaused(false);
    EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress().coins, 4321);
}

TEST_F(GameManagerTest, CreationRebuildsTheQuitDateFromTheSavedMinutes) {
    PlayerProgress p;
    p.Level = 5;
    p.appQuitTime = 1234567.5;
    // Written before the game starts, so that its creation finds this record. The quit time ends
    // in .5, which a double holds exactly.
    PlayerProgressHelper::SavePlayerProgress(p);
    StartGame();
    GameManager& game = GameManager::instance();
    EXPECT_EQ(game.Progress.GUILevel(), 6);
    EXPECT_DOUBLE_EQ(game.Progress.appQuitDateTime.time_since_epoch().count(), 1234567.5);
}

} // namespace
