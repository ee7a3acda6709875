#pragma once
// A level made in the test, played with the real physics and the real pointer path.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "flow/GameManager.h"
#include "flow/LevelSO.h"
#include "gameplay/Coin.h"
#include "gameplay/CoinMerger.h"
#include "gameplay/DestroyableObstacle.h"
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
        StartGame(screen);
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
    // Taps the bank and waits until its pieces have shrunk away, so that what the test does next
    // meets the coins and the room only, wherever the blast threw the pieces.
    void BreakBankAndWaitForThePieces() {
        DestroyableObstacle* bank = runtime->scene().FindObjectOfType<DestroyableObstacle>();
        ASSERT_NE(bank, nullptr);
        BreakBank(0);
        auto piecesLeft = [&] {
            return std::any_of(bank->Rigidbodies.begin(), bank->Rigidbodies.end(),
                               [](const host::Ref<host::Rigidbody>& piece) { return bool(piece); });
        };
        for (int frame = 0; frame < 600 && piecesLeft(); ++frame)
            Frames(1);
        ASSERT_FALSE(piecesLeft()) << "the bank's pieces are still there 10 s after the tap";
    }
    // A free coin of the template of `value` placed at `at` (a child of the level root).
    Coin& Spawn(int32_t value, host::Vector3 at) {
        LevelManager& level = LevelManager::instance();
        Coin* tpl = level.FindTemplate(value);
        EXPECT_NE(tpl, nullptr);
        return runtime->scene().Instantiate(*tpl, at, host::IdentityRotation(), &level.transform());
    }
    // Free coins of these values dropped into the tray side by side.
    std::vector<Coin*> DropIntoTray(const std::vector<int32_t>& values) {
        std::vector<Coin*> coins;
        const host::Vector3 c = TrayCenter();
        float x = c.x - 0.6f * static_cast<float>(values.size() - 1) / 2;
        for (int32_t v : values) {
            coins.push_back(&Spawn(v, host::Vector3(x, 0.3f, c.z)));
            x += 0.6f;
        }
        return coins;
    }
    std::vector<Coin*> CoinsInPlay() { return runtime->scene().FindObjectsOfType<Coin>(); }
    host::Vector3 TrayCenter() { return CoinMerger::instance().TrayTrigger->bounds().center; }

    // Frames with a check after each (afterEachFrame, when set).
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (afterEachFrame) afterEachFrame();
        }
    }
    // Presses on the coin and moves the finger to `to` over ten frames, as a finger moves.
    void PressAndMove(const Coin& coin, host::Vector2 to) {
        const host::Vector2 from = Screen(coin.transform().position());
        Pointer(host::PointerEvent::Kind::Down, from);
        Step();
        for (int i = 1; i <= 10; ++i) {
            Pointer(host::PointerEvent::Kind::Move, from + (to - from) * (static_cast<float>(i) / 10));
            Step();
        }
    }
    // Drags the coin into the middle of the tray, lets go once it is over it, and waits a second.
    void DragIntoTray(Coin& coin) {
        host::Ref<Coin> ref(coin);
        const host::Vector3 tray = TrayCenter();
        const host::Vector2 over = Screen({tray.x, 0, tray.z});
        PressAndMove(coin, over);
        auto away = [&] {
            const host::Vector3 p = ref->transform().position();
            return glm::distance(host::Vector2(p.x, p.z), host::Vector2(tray.x, tray.z)) > 0.3f;
        };
        for (int i = 0; i < 120 && ref && away(); ++i)
            Step();
        Pointer(host::PointerEvent::Kind::Up, over);
        Step(60);
    }
    // Drags every loose coin outside the tray into it, one by one, until the level is no longer
    // played (twice over, for a coin a merge pushed out); then waits for the win screen.
    void DragCoinsIntoTrayUntilWon() {
        for (int round = 0; round < 2 && GameManager::instance().GameState() == GameState::Gameplay; ++round)
            for (Coin* coin : CoinsInPlay())
                if (GameManager::instance().GameState() == GameState::Gameplay &&
                    coin->gameObject().layer() == Layers::COIN_INT &&
                    !CoinMerger::instance().TrayTrigger->bounds().Contains(coin->transform().position()))
                    DragIntoTray(*coin);
        for (int i = 0; i < 240 && GameManager::instance().GameState() != GameState::GameOverWin; ++i)
            Step();
    }

    // The headless screen Play starts the game on.
    host::Vector2 screen{720, 1280};
    std::function<void()> afterEachFrame;
};
