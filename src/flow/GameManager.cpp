/*
 * Drives the game from menu to level and back, and keeps the player's progress. Starting,
 * restarting and leaving a level run as sequences over several frames: the old level is destroyed,
 * a wait passes, and LoadLevel prepares the one that Progress.Level points to. State changes go
 * out as broadcasts that the rest of the game listens to. Changes to Progress stay in memory until
 * UpdateProgress writes them, which happens on a win, a pause and a quit.
 */
#include "flow/GameManager.h"

#include <cmath>
#include <string>

#include "core/Messenger.h"
#include "core/Saturating.h"
#include "flow/GameplayConfiguration.h"
#include "flow/LevelsConfiguration.h"
#include "flow/PlayerProgressHelper.h"
#include "flow/ZqAnalyticsManager.h"
#include "gameplay/LevelManager.h"
#include "host/platform/Log.h"
#include "interface/GUIGameplayPanel.h"

using host::Sequence;
using host::WaitEndOfFrame;
using host::WaitNextFrame;

void GameManager::SetGameState(::GameState value) {
    BroadcastGameState(value);
    LogGameStateChange();
}

// The previous state is overwritten before the first broadcast, so during PreGameStateChange both
// getters give the old state; the new one is known only from the message. The assignment has to
// stay between the two broadcasts.
void GameManager::BroadcastGameState(::GameState value) {
    _previousGameState = _gameState;
    Messenger::Broadcast<::GameState, ::GameState>(Message::PreGameStateChange, value, _previousGameState);
    _gameState = value;
    Messenger::Broadcast<::GameState, ::GameState>(Message::PostGameStateChange, value, _previousGameState);
}

// Kept apart from the broadcasts so that OnLevelWin can save between them and the log line.
void GameManager::LogGameStateChange() {
    host::Log("GameManager state change from " + ToString(_previousGameState) + " to " +
              ToString(_gameState));
}

void GameManager::OnCreate() {
    if (&instance() != this) {
        // Another game manager is already the root; this one takes no part.
        _duplicate = true;
        // The flag makes the later callbacks return early, so this object's Progress, which was
        // never read, cannot be written over the save.
        host::Destroy(gameObject());
        return;
    }
    Progress = PlayerProgressHelper::ReadPlayerProgress();
    Progress.appQuitDateTime = DateTime{Minutes{Progress.appQuitTime}};
    host::Runtime::Current().SetTargetFrameRate(60);
    host::CurrentScene().DontDestroyOnLoad(gameObject());
}

void GameManager::OnStart() {
    if (_duplicate) return;
    // Set beforehand so that the first change is announced as Menu to Menu and not as coming from
    // SplashScreen.
    _gameState = ::GameState::Menu;
    SetGameState(::GameState::Menu);
    // Prepares the level behind the menu. StartFirstLevel depends on it, because it starts without
    // loading one.
    InvokeAfter(0.1f, [this] { LoadLevel(); });
}

void GameManager::StartFirstLevel() {
    if (_levelLoading) return;
    StartSequence(StartLevelSequence(false));
}

void GameManager::StartLevel() {
    if (_levelLoading) return;
    StartSequence(StartLevelSequence(true));
}

// The flag is held until Gameplay has been announced, and meanwhile StartFirstLevel and StartLevel
// do nothing. The first wait separates destroying the old level from preparing the new one.
Sequence GameManager::StartLevelSequence(bool needToLoadLevel) {
    _levelLoading = true;
    if (needToLoadLevel) DestroyCurrentLevel();
    co_await WaitEndOfFrame();
    if (needToLoadLevel) LoadLevel();
    SetGameState(::GameState::PreGameplay);
    // Listeners of PreGameplay can still read the last level's coins; those of Gameplay find 0.
    _coinsThisLvl = 0;
    co_await WaitEndOfFrame();
    SetGameState(::GameState::Gameplay);
    // Counts starts made through this sequence, whether or not the level is won; a restart does
    // not add to it.
    Progress.globalLevelDoneCount = SaturatingAdd(Progress.globalLevelDoneCount, 1, 0);
    _levelLoading = false;
}

void GameManager::RestartLevel() {
    StartSequence(RestartLevelSequence());
}

Sequence GameManager::RestartLevelSequence() {
    _levelLoading = true;
    DestroyCurrentLevel();
    co_await WaitEndOfFrame();
    LoadLevel();
    SetGameState(::GameState::PreGameplay);
    co_await WaitEndOfFrame();
    SetGameState(::GameState::Gameplay);
    _levelLoading = false;
}

void GameManager::GoToMenu() {
    // A level that has ended under the pause popup is won all the same ("Menu" on the popup).
    LevelManager::instance().SettleEndedLevel();
    // Must follow the settling, which needs the ended level, and come before the sequence loads
    // the next one.
    DestroyCurrentLevel();
    StartSequence(GoToMenuSequence());
}

// The menu is announced a frame before its level is loaded, so listeners of Menu run while none is
// prepared yet.
Sequence GameManager::GoToMenuSequence() {
    co_await WaitNextFrame();
    SetGameState(::GameState::Menu);
    co_await WaitNextFrame();
    LoadLevel();
}

void GameManager::OnLevelWin() {
    // A second call finds GameOverWin and returns, so one win advances the level once.
    if (_gameState != ::GameState::Gameplay) return;
    BroadcastGameState(::GameState::GameOverWin);
    // Only after the broadcast: listeners of the win still see the level just won.
    Progress.AdvanceLevel();
    // The reward is in the wallet by now: the win is on the disk before anything else can happen,
    // and before the line that tells of it (a kill after that line never replays the level).
    UpdateProgress();
    LogGameStateChange();
}

// Changes no state, so no listener hears of this win; that is why analytics is told directly.
void GameManager::CountWin() {
    ZqAnalyticsManager::instance().ReportLevelWon();
    Progress.AdvanceLevel();
    UpdateProgress();
}

void GameManager::OnPostGameplay() {
    SetGameState(::GameState::PostGameplay);
}
void GameManager::OnLevelLose() {
    SetGameState(::GameState::GameOverLose);
}

void GameManager::DestroyCurrentLevel() {
    LevelManager::instance().DestroyCurrentLevel();
}

// With 10 levels and a repeat start of 4, counters 0 to 9 give themselves, 10 gives 4 + 6 % 6 = 4,
// 15 gives 4 + 11 % 6 = 9, and 16 is back at 4. A bad repeat start matters only once the counter
// is past the list.
int32_t GameManager::GetReapitingLevelIndex(int32_t index) const {
    const auto levels = LevelsConfiguration::instance();
    if (!levels) return -1;
    const int32_t count = static_cast<int32_t>(levels->AllLevels.size());
    const int32_t start = levels->LevelRepeatStartIndex;
    if (count <= 0 || index < 0) return -1;
    if (index < count) return index % count;
    if (start < 0 || start >= count) return -1;
    return start + (index - start) % (count - start);
}

void GameManager::LoadLevel() {
    const auto levels = LevelsConfiguration::instance();
    const auto gameplay = GameplayConfiguration::instance();
    if (!levels) {
        host::Log("LoadLevel: no LevelsConfiguration asset; no level prepared");
        return;
    }
    const int32_t count = static_cast<int32_t>(levels->AllLevels.size());
    int32_t index = GetReapitingLevelIndex(Progress.Level);
    // The debug number replaces the counter's index even when that is -1. It is taken as it
    // stands, without cycling, so a number past the list prepares nothing.
    if (gameplay && gameplay->DEBUG_LEVEL) {
        index = gameplay->DEBUG_LevelNumber;
        if (index < 0 || index >= count) {
            host::Log("LoadLevel: DEBUG_LevelNumber " + std::to_string(index) + " lies outside the " +
                      std::to_string(count) + " levels; no level prepared");
            return;
        }
    } else if (index < 0 || index >= count) {
        host::Log("LoadLevel: level counter " + std::to_string(Progress.Level) +
                  " has no level (LevelRepeatStartIndex " + std::to_string(levels->LevelRepeatStartIndex) +
                  ", " + std::to_string(count) + " levels); no level prepared");
        return;
    }
    LevelManager::instance().PrepareLevel(levels->AllLevels[static_cast<std::size_t>(index)]);
}

// Only updates Progress in memory; UpdateProgress has to follow for the time to reach the save.
void GameManager::OnQuitTimeSave() {
    Progress.appQuitTime = ZeroDateClock::now().time_since_epoch().count();
}

void GameManager::UpdateProgress() {
    PlayerProgressHelper::SavePlayerProgress(Progress);
}

// Saves on pause as well, because a paused app may be ended without a quit call. Resuming does
// nothing here.
void GameManager::OnPause(bool paused) {
    if (_duplicate || !paused) return;
    OnQuitTimeSave();
    UpdateProgress();
}

void GameManager::OnQuit() {
    if (_duplicate) return;
    // A level that has ended under the pause popup is won, even if the game ends before its win.
    if (LevelManager::HasInstance()) LevelManager::instance().SettleEndedLevel();
    // Comes after the settling so that whatever it changed in Progress is in the last save.
    OnQuitTimeSave();
    UpdateProgress();
}

void GameManager::AddCoins(int32_t coins) {
    // The wallet is filled before the panel is told, so the panel reads the new amount.
    Progress.AddToWallet(coins);
    GUIGameplayPanel::instance().OnCoinsUpdated();
    _coinsThisLvl = SaturatingAdd(_coinsThisLvl, coins);
}

// Pays on top of what AddCoins already put in the wallet: 25 coins at 1.5 add 37.5, rounded up to
// 38. Clearing the level's count means a second call has nothing left to multiply.
void GameManager::AddBonusCoins(float multiplier) {
    Progress.AddToWallet(SaturatingInt(std::ceil(static_cast<float>(_coinsThisLvl) * multiplier)));
    GUIGameplayPanel::instance().OnCoinsUpdated();
    _coinsThisLvl = 0;
}

// On false the wallet is unchanged. On true the caller still has to refresh the panel and save, as
// neither happens here.
bool GameManager::SpendCoins(int32_t coins) {
    // A negative price would pay into the wallet past its top; a price is never below 0.
    if (coins < 0 || Progress.coins < coins) return false;
    Progress.AddToWallet(-static_cast<int64_t>(coins));
    return true;
}
