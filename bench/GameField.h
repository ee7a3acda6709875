#pragma once
// The real game in Gameplay on a collect level that never ends, its bank gone and a field of coins
// dropped on the table as the coin field describes them (each coin the theme's coin nearest in
// size), none of them ever merged. Shared by the game and the window benchmarks.
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "CoinField.h"
#include "content/MainScene.h"
#include "core/Layers.h"
#include "flow/ColorThemeSO.h"
#include "flow/Configuration.h"
#include "flow/GameManager.h"
#include "flow/LevelSO.h"
#include "gameplay/Coin.h"
#include "gameplay/CoinMerger.h"
#include "gameplay/LevelManager.h"
#include "gameplay/LostLevelJudge.h"
#include "host/Runtime.h"
#include "host/physics/Collider.h"
#include "host/platform/Log.h"
#include "host/platform/Random.h"
#include "host/platform/Storage.h"

namespace bench {

// A data folder of the benchmark's own for the running runtime; a quiet log and the shipped
// configuration, once per process. (The game's layer names come with the scene it builds.)
inline void PrepareGameData(const std::filesystem::path& dataDir) {
    host::Storage::SetDataDir(dataDir.string());
    static bool done = false;
    if (done) return;
    done = true;
    host::SetLogEcho(false);
    Configuration::LoadAll(Configuration::DefaultFolder());
}

// Builds the scene in `runtime`, replaces its level by an endless one without a bank (asking for
// `goal`) and drops `count` coins; returns the coins made, with their real bodies' figures.
inline std::vector<CoinSpec> FillGameField(host::Runtime& runtime, int count, std::uint32_t seed,
                                           std::vector<int32_t> goal = {500}) {
    content::BuildMainScene(runtime.scene());
    for (int i = 0; i < 20; ++i)
        runtime.RunFrame();
    auto level = std::make_shared<LevelSO>();
    level->name = "Bench";
    level->CoinValuesToGet = std::move(goal);
    GameManager::instance().DestroyCurrentLevel();
    runtime.RunFrame();
    LevelManager& lm = LevelManager::instance();
    // Endless: a field that cannot make 500 is not called lost either.
    LostLevelJudge::instance().SetEnabled(false);
    lm.PrepareLevel(level);
    lm.IsPiggyBankDestroyed = true;
    // The field alone: the bank of the level goes.
    for (host::Transform* child : std::vector<host::Transform*>(lm.transform().children()))
        host::DestroyImmediate(child->gameObject());
    GameManager::instance().StartFirstLevel();
    // No merges: the tray still looks for coins every frame, in a volume far under the table where
    // none ever lies, so the game keeps every coin it was given, as the bare world does.
    if (CoinMerger::instance().TrayTrigger) {
        host::Transform& tray = CoinMerger::instance().TrayTrigger->transform();
        tray.SetPosition(tray.position() + host::Vector3(0, -50, 0));
    }
    runtime.RunFrame();
    runtime.RunFrame();
    Arena arena;
    arena.halfWidth = 4.5f;
    arena.halfDepth = 6.5f;
    std::vector<CoinSpec> made;
    for (const CoinSpec& c : MakeCoins(count, seed, arena)) {
        Coin* best = nullptr;
        for (const auto& t : lm.CurrentTheme->CoinsTemplates) {
            auto* cyl = t->gameObject().GetComponent<host::CylinderCollider>();
            auto* bestCyl = best ? best->gameObject().GetComponent<host::CylinderCollider>() : nullptr;
            if (!best || std::abs(cyl->radius() - c.radius) < std::abs(bestCyl->radius() - c.radius))
                best = t.get();
        }
        Coin& coin = runtime.scene().Instantiate(*best, c.position, c.rotation, &lm.transform());
        auto* cyl = coin.gameObject().GetComponent<host::CylinderCollider>();
        CoinSpec spawned = c;
        spawned.radius = cyl->radius();
        spawned.thickness = cyl->height();
        spawned.mass = coin.Rigidbody->mass();
        spawned.drag = coin.Rigidbody->drag();
        spawned.angularDrag = coin.Rigidbody->angularDrag();
        spawned.ccdThreshold = coin.Rigidbody->ccdMotionThreshold();
        spawned.ccdSweptRadius = coin.Rigidbody->ccdSweptSphereRadius();
        made.push_back(spawned);
    }
    return made;
}

// The solid static boxes of the scene in play (floor, walls, lid, plates): the game's arena, for a
// bare world that should meet the same walls as the game.
inline std::vector<BoxSpec> StaticBoxesOf(const host::Scene& scene) {
    std::vector<BoxSpec> boxes;
    scene.ForEachComponent([&](host::Component& c) {
        auto* box = dynamic_cast<host::BoxCollider*>(&c);
        if (!box || box->isTrigger() || !box->isInWorld() || box->attachedRigidbody()) return;
        const host::Transform& t = box->transform();
        const host::Vector3 scale = glm::abs(t.lossyScale());
        boxes.push_back(
            {t.position() + t.rotation() * (box->center() * scale), box->size() * scale, t.rotation()});
    });
    return boxes;
}

} // namespace bench
