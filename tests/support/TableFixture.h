#pragma once
// A shipped level played as a player plays it: the game started on a level from the save, coins
// found on the field or in the tray by value, dragged by a finger into the tray and out again, and
// what a player reads (the state dump, the screens' own labels).
#include <stdexcept>
#include <string>

#include "app/StateDump.h"
#include "flow/PlayerProgressHelper.h"
#include "host/ui/Graphic.h"
#include "support/ScreenFixture.h"

class TableFixture : public ScreenFixture {
protected:
    using Kind = host::PointerEvent::Kind;
    using Json = nlohmann::ordered_json;
    using ScreenFixture::DragIntoTray;

    // Starts the game on the level with this counter, as a returning player's save has it.
    void StartOnLevel(int32_t counter, host::Vector2 screenSize = {720, 1280}) {
        PlayerProgress progress;
        progress.Level = counter;
        PlayerProgressHelper::SavePlayerProgress(progress);
        StartGame(screenSize);
        Seconds(0.5f);
    }
    Json Dump() { return breakbank::DumpState(*runtime); }

    bool InTray(const Coin& coin) {
        return CoinMerger::instance().TrayTrigger->bounds().Contains(coin.transform().position());
    }
    // A free coin of `value` on the field (out of the tray), or in the tray.
    Coin* Find(int32_t value, bool inTray) {
        for (Coin* coin : CoinsInPlay())
            if (coin->Value == value && coin->gameObject().layer() == Layers::COIN_INT &&
                InTray(*coin) == inTray)
                return coin;
        return nullptr;
    }
    Coin* OnTheField(int32_t value) { return Find(value, false); }
    // A finger presses at `coin`'s screen point, drags what it picks to `to` (world), waits for it
    // to arrive and lifts. Returns the coin it picked.
    Coin* Drag(Coin& coin, host::Vector3 to) {
        const host::Vector2 from = Screen(coin.transform().position()), at = Screen(to);
        Pointer(Kind::Down, from);
        Frames(1);
        Coin* picked = LevelManager::instance().SelectedCoin();
        for (int i = 1; i <= 30; ++i) {
            Pointer(Kind::Move, from + (at - from) * (static_cast<float>(i) / 30.0f));
            Frames(1);
        }
        Seconds(0.5f);
        Pointer(Kind::Up, at);
        Seconds(0.6f);
        return picked;
    }
    // Drags a coin of `value` into the tray, at a spot across it (in halves of the tray's width and
    // depth); a coin lying on top of it is first carried out of the way, as a player would.
    void DragIntoTray(int32_t value, float spotX, float spotZ = 0) {
        const host::Bounds tray = CoinMerger::instance().TrayTrigger->bounds();
        const host::Vector3 spot(tray.center.x + spotX * tray.extents.x, 0,
                                 tray.center.z + spotZ * tray.extents.z);
        for (int attempt = 0; attempt < 4; ++attempt) {
            Coin* coin = OnTheField(value);
            ASSERT_NE(coin, nullptr) << "no coin of " << value << " on the field";
            const host::Vector2 at = Screen(coin->transform().position());
            Coin* onTop = LevelManager::instance().GetCoinFromPos(host::Vector3(at, 0));
            ASSERT_NE(onTop, nullptr) << "a press at a coin picks a coin";
            if (onTop == coin) {
                Drag(*coin, spot);
                return;
            }
            Drag(*coin, host::Vector3(attempt % 2 ? 3.0f : -3.0f, 0, 3.0f));
        }
        FAIL() << "the coin of " << value << " stays covered";
    }
    // Takes a coin of `value` out of the tray onto the field in front of the bank, as a finger does.
    void TakeOutOfTray(int32_t value) {
        Coin* coin = Find(value, true);
        ASSERT_NE(coin, nullptr) << "no coin of " << value << " in the tray";
        const host::Vector2 at = Screen(coin->transform().position());
        ASSERT_EQ(LevelManager::instance().GetCoinFromPos(host::Vector3(at, 0)), coin)
            << "the coin of " << value << " lies under another";
        Drag(*coin, host::Vector3(2.5f, 0, -1.5f));
    }

    host::TextLabel& Label(const std::string& name) {
        for (host::TextLabel* label : runtime->scene().FindObjectsOfType<host::TextLabel>(true))
            if (label->gameObject().name == name) return *label;
        throw std::runtime_error("no label " + name);
    }
};
