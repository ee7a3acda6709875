#include "app/StateDump.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "content/Tutorial.h"
#include "core/Layers.h"
#include "flow/GameManager.h"
#include "flow/LevelSO.h"
#include "flow/PlayerProgressHelper.h"
#include "gameplay/Coin.h"
#include "gameplay/CoinMerger.h"
#include "gameplay/LevelManager.h"
#include "host/render/Camera.h"
#include "host/ui/CanvasGroup.h"
#include "interface/GUISystem.h"

namespace breakbank {
namespace {

using Json = nlohmann::ordered_json;

// The scene's manager of a type, without making one where the scene has none.
template <class T> const T* Find(host::Runtime& runtime) {
    return runtime.scene().FindObjectOfType<T>();
}

bool Contains(std::span<const host::Ref<Coin>> list, const Coin& coin) {
    return std::any_of(list.begin(), list.end(), [&](const host::Ref<Coin>& c) { return c.get() == &coin; });
}

// The coins the tray counts now.
std::vector<const Coin*> CoinsInTray(host::Runtime& runtime) {
    CoinMerger* tray = runtime.scene().FindObjectOfType<CoinMerger>();
    if (!tray) return {};
    const std::vector<Coin*> coins = tray->CoinsInTray();
    return {coins.begin(), coins.end()};
}

std::string Where(host::Runtime& runtime, const Coin& coin, const std::vector<const Coin*>& inTray) {
    const LevelManager* level = Find<LevelManager>(runtime);
    const bool tweening = runtime.tweens().IsTweening(coin.gameObject());
    if (level && Contains(level->CoinsStack(), coin)) return tweening ? "flying" : "stack";
    if (level && level->InputHeld() && level->SelectedCoin() == &coin) return "held";
    // Merging, on its way to the stack or back onto the field: out of the player's hands.
    const bool kinematic = coin.Rigidbody && coin.Rigidbody->isKinematic();
    if (tweening || kinematic || coin.gameObject().layer() != Layers::COIN_INT) return "flying";
    if (std::find(inTray.begin(), inTray.end(), &coin) != inTray.end()) return "tray";
    return "field";
}

Json Array(host::Vector3 v) {
    return Json::array({v.x, v.y, v.z});
}

// The screens and the popups on screen: a panel is while its view is up and not fully faded out.
void DumpPanels(Json& dump) {
    Json screens = Json::array(), popups = Json::array();
    if (GUISystem::instance)
        for (const host::Ref<GUIPanel>& panel : GUISystem::instance->allGuiPanels) {
            if (!panel || !panel->viewGO || !panel->viewGO->activeInHierarchy()) continue;
            if (panel->viewCG && panel->viewCG->alpha <= 0) continue;
            (panel->panelType == PanelType::Popup ? popups : screens).push_back(ToString(panel->nameID));
        }
    dump["screens"] = std::move(screens);
    dump["popups"] = std::move(popups);
}

// Every coin: its value, where it is, its world and screen points.
Json DumpCoins(host::Runtime& runtime, const host::Camera* camera) {
    const std::vector<const Coin*> inTray = CoinsInTray(runtime);
    Json coins = Json::array();
    for (const Coin* coin : runtime.scene().FindObjectsOfType<Coin>()) {
        const host::Vector3 world = coin->transform().position();
        Json entry;
        entry["value"] = coin->Value;
        entry["where"] = Where(runtime, *coin, inTray);
        entry["world"] = Array(world);
        const host::Vector3 screen = camera ? camera->WorldToScreenPoint(world) : host::Vector3(0);
        entry["screen"] = Json::array({screen.x, screen.y});
        coins.push_back(std::move(entry));
    }
    return coins;
}

// The tutorial's hand, while it is drawn: its fingertip's screen point, how much of it shows, and
// whether it is pressing (not yet let go) or released; null otherwise.
Json DumpHand(host::Runtime& runtime, const host::Camera* camera) {
    const auto* director = Find<content::TutorialHandDirector>(runtime);
    if (!director || !director->Controller || !director->Controller->Hand || !camera) return nullptr;
    const host::GameObject& handObject = *director->Controller->Hand;
    const content::ScreenHand* screenHand = handObject.GetComponent<content::ScreenHand>();
    const host::GameObject* picture =
        screenHand && screenHand->Picture ? &screenHand->Picture->gameObject() : nullptr;
    if (!picture || !picture->activeInHierarchy()) return nullptr;
    const host::Vector3 tip = camera->WorldToScreenPoint(director->Controller->transform().position());
    const host::Animator* animator = director->Controller->Animator.get();
    Json hand = Json::object();
    hand["screen"] = Json::array({tip.x, tip.y});
    hand["opacity"] = host::CanvasGroup::AlphaAt(*picture);
    hand["pressing"] = animator && animator->GetBool(TutorialHandController::Press_b);
    return hand;
}

// The current level's hidden coins where its preparation placed them: the random draws of a seed,
// before any physics step, for comparing builds.
Json DumpHiddenCoins(const LevelManager* level) {
    Json hidden = Json::array();
    if (level)
        for (const LevelManager::HiddenCoinStart& start : level->HiddenCoinStarts)
            hidden.push_back({{"value", start.value}, {"world", Array(start.position)}});
    return hidden;
}

} // namespace

Json DumpState(host::Runtime& runtime) {
    Json dump;
    const GameManager* game = Find<GameManager>(runtime);
    const LevelManager* level = Find<LevelManager>(runtime);
    const CoinMerger* tray = Find<CoinMerger>(runtime);
    dump["state"] = ToString(game ? game->GameState() : GameState::SplashScreen);
    dump["level"] = game ? game->Progress.Level : 0;
    dump["levelName"] = level && level->CurrentLevel() ? level->CurrentLevel()->name : "";
    dump["wallet"] = game ? game->Progress.coins : 0;
    dump["bankWhole"] = level ? !level->IsPiggyBankDestroyed : false;
    dump["trayLabel"] = tray && tray->TrayText ? tray->TrayText->text : "";
    // What the menu says of the saves ("" while they are kept).
    dump["saveWarning"] = game ? PlayerProgressHelper::SaveWarning() : "";
    DumpPanels(dump);
    const host::Camera* camera = host::Camera::main();
    dump["coins"] = DumpCoins(runtime, camera);
    dump["hand"] = DumpHand(runtime, camera);
    dump["hiddenCoins"] = DumpHiddenCoins(level);
    return dump;
}

std::string WhereIs(host::Runtime& runtime, const Coin& coin) {
    return Where(runtime, coin, CoinsInTray(runtime));
}

bool WriteStateDump(host::Runtime& runtime, const std::string& path, std::string& error) {
    const std::string text = DumpState(runtime).dump(2) + '\n';
    std::FILE* out = std::fopen(path.c_str(), "wb");
    bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out && std::fclose(out) != 0) written = false;
    if (!written) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace breakbank
