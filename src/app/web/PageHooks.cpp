// What the page can ask the game in the browser build (web/pre.js: window.breakbank.state()).
#include <emscripten.h>
#include <string>

#include "app/StateDump.h"
#include "flow/GameManager.h"
#include "gameplay/CoinMerger.h"
#include "gameplay/DestroyableObstacle.h"
#include "gameplay/LevelManager.h"
#include "host/platform/web/WebPlatform.h"
#include "host/render/Camera.h"
#include "interface/GUISystem.h"

namespace {

nlohmann::ordered_json ScreenPoint(host::Vector3 world) {
    const host::Camera* camera = host::Camera::main();
    const host::Vector3 screen = camera ? camera->WorldToScreenPoint(world) : host::Vector3(0);
    return nlohmann::ordered_json::array({screen.x, screen.y});
}

} // namespace

// The state dump of the moment, with the screen's size, the frames run so far and where the bank
// and the tray are on it (pixels from the bottom left) and a timed level's countdown: enough for a
// test to play with touches. "{}" before the game runs.
extern "C" EMSCRIPTEN_KEEPALIVE const char* breakbank_web_state() {
    static std::string text;
    host::Runtime* runtime = host::WebPlatform::Running();
    if (!runtime) return "{}";
    nlohmann::ordered_json state = breakbank::DumpState(*runtime);
    const host::Vector2 size = runtime->screenSize();
    state["screenSize"] = nlohmann::ordered_json::array({size.x, size.y});
    state["frame"] = runtime->clock().frameCount();
    const auto banks = runtime->scene().FindObjectsOfType<DestroyableObstacle>();
    if (!banks.empty()) state["bankScreen"] = ScreenPoint(banks.front()->transform().position());
    const auto trays = runtime->scene().FindObjectsOfType<CoinMerger>();
    if (!trays.empty() && trays.front()->TrayTrigger)
        state["trayScreen"] = ScreenPoint(trays.front()->TrayTrigger->bounds().center);
    // The countdown of a timed level, in seconds.
    const auto* level = runtime->scene().FindObjectOfType<LevelManager>();
    if (level && level->CurrentLevel() && level->CurrentLevel()->Type == LevelType::Timed)
        state["timeLeft"] = level->TimeLeft();
    text = state.dump();
    return text.c_str();
}

// Whether the browser's back is to leave the page: the menu is on screen with no popup over it,
// where the game's back would do nothing (a phone's back on an app's first screen leaves the app).
extern "C" EMSCRIPTEN_KEEPALIVE int breakbank_web_back_leaves() {
    host::Runtime* runtime = host::WebPlatform::Running();
    if (!runtime || !GUISystem::instance) return 0;
    const auto* game = runtime->scene().FindObjectOfType<GameManager>();
    if (!game || game->GameState() != GameState::Menu) return 0;
    for (const auto& panel : GUISystem::instance->allGuiPanels)
        if (panel && panel->panelType == PanelType::Popup && panel->viewGO &&
            panel->viewGO->activeInHierarchy())
            return 0;
    return 1;
}
