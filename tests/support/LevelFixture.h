#pragma once
// A level made in the test, played with the real physics and the real pointer path.
#include <memory>
#include <vector>

#include "flow/GameManager.h"
#include "flow/LevelSO.h"
#include "gameplay/Coin.h"
#include "gameplay/CoinMerger.h"
#include "gameplay/LevelManager.h"
#include "gameplay/LostLevelJudge.h"
#include "host/platform/headless/HeadlessPlatform.h"
#include "host/render/Camera.h"
#include "support/GameFixture.h"

class LevelFixture : public GameFixture {
protected:
    // Starts the game and replaces the first level with one of these coins; the game is in
    // Gameplay when this returns, the bank still whole. The level is a sandbox that only a win
    // ends: the lost-level judge is off (`judgeLoss` turns it on), so coins spawned into a level
    // that could never be won otherwise can be played with.
    void Play(LevelType type, std::vector<int32_t> hidden, std::vector<int32_t> needed = {},
              float seconds = 30, bool judgeLoss = false) {
        StartGame();
        LostLevelJudge::instance().SetEnabled(judgeLoss);
        Seconds(0.3f);
        ReplaceLevel(MakeLevel(type, std::move(hidden), std::move(needed), seconds));
        GameManager::instance().StartFirstLevel();
        Frames(2);
    }
    static std::shared_ptr<LevelSO> MakeLevel(LevelType type, std::vector<int32_t> hidden,
                                              std::vector<int32_t> needed, float seconds = 30) {
        auto level = std::make_shared<LevelSO>();
        level->name = "TestLevel";
        level->Type = type;
        level->CoinValuesOnLvl = std::move(hidden);
        level->CoinValuesToGet = std::move(needed);
        level->TimeInSeconds = seconds;
        return level;
    }
    // Tears the current level down and prepares `level` in its place.
    void ReplaceLevel(const std::shared_ptr<LevelSO>& level) {
        GameManager::instance().DestroyCurrentLevel();
        Frames(1);
        LevelManager::instance().PrepareLevel(level);
    }
    host::HeadlessPlatform& platform() { return dynamic_cast<host::HeadlessPlatform&>(runtime->platform()); }
    host::Vector2 Screen(host::Vector3 world) {
        host::Vector3 s = host::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    void Pointer(host::PointerEvent::Kind kind, host::Vector2 at) { platform().Feed({kind, at}); }
    // Taps the bank and lets the coins settle.
    void BreakBank(float settle = 1.5f) {
        host::Vector2 p = Screen(host::Vector3(0, 1.2f, 0));
        Pointer(host::PointerEvent::Kind::Down, p);
        Frames(1);
        Pointer(host::PointerEvent::Kind::Up, p);
        Frames(1);
        Seconds(settle);
    }
    // A free coin of the template of `value` placed at `at` (a child of the level root).
    Coin& Spawn(int32_t value, host::Vector3 at) {
        LevelManager& level = LevelManager::instance();
        Coin* tpl = level.FindTemplate(value);
        EXPECT_NE(tpl, nullptr);
        return runtime->scene().Instantiate(*tpl, at, host::IdentityRotation(), &level.transform());
    }
    std::vector<Coin*> CoinsInPlay() { return runtime->scene().FindObjectsOfType<Coin>(); }
    host::Vector3 TrayCenter() { return CoinMerger::instance().TrayTrigger->bounds().center; }
};
