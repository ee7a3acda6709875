#include "content/Tutorial.h"

#include <limits>

#include <glm/gtx/quaternion.hpp>
#include <memory>

#include "content/Meshes.h"
#include "core/Layers.h"
#include "gameplay/Coin.h"
#include "gameplay/LevelManager.h"
#include "host/render/Animation.h"
#include "host/render/MeshRenderer.h"
#include "interface/TutorialHandController.h"

using host::Vector3;

namespace content {
namespace {

// A cartoon glove pointing down: the fingertip of the index finger at the local origin.
std::shared_ptr<host::Mesh> MakeHandMesh() {
    const host::Color glove(0.98f, 0.97f, 0.95f, 1), cuff(0.95f, 0.45f, 0.55f, 1);
    auto hand = std::make_shared<host::Mesh>();
    auto add = [&](std::shared_ptr<host::Mesh> part, Vector3 at, Vector3 eulerDegrees = Vector3(0)) {
        const host::Matrix4 place =
            glm::translate(host::Matrix4(1), at) * glm::mat4_cast(host::EulerDegrees(eulerDegrees));
        hand->Append(*part, place);
    };
    // Index finger: a rounded rod standing up from the tip.
    add(MakeCoinMesh(0.11f, 0.75f, 16, glove, glove), {0, 0.4f, 0});
    add(MakeCoinMesh(0.11f, 0.02f, 16, glove, glove), {0, 0.03f, 0});
    // Palm with the other fingers folded under it, and the thumb along its side.
    add(MakeBoxMesh({0.5f, 0.42f, 0.3f}, glove), {0.17f, 0.95f, 0.02f});
    add(MakeBoxMesh({0.36f, 0.16f, 0.26f}, glove), {0.24f, 0.7f, -0.06f});
    add(MakeCoinMesh(0.08f, 0.36f, 12, glove, glove), {-0.12f, 0.82f, -0.08f}, {0, 0, -35});
    add(MakeBoxMesh({0.54f, 0.16f, 0.34f}, cuff), {0.17f, 1.22f, 0.02f});
    hand->RecalculateBounds();
    return hand;
}

// How big the hand is drawn: it must read at a glance from the camera's height.
constexpr float kHandSize = 2.2f;

std::shared_ptr<host::AnimationClip> PoseClip(std::string name, float fromY, float toY, float fromScale,
                                              float toScale) {
    fromScale *= kHandSize;
    toScale *= kHandSize;
    auto clip = std::make_shared<host::AnimationClip>();
    clip->name = std::move(name);
    clip->length = 0.15f;
    clip->wrapMode = host::WrapMode::ClampForever;
    clip->localPosition.keys = {{0, Vector3(0, fromY, 0)}, {0.15f, Vector3(0, toY, 0)}};
    clip->localScale.keys = {{0, Vector3(fromScale)}, {0.15f, Vector3(toScale)}};
    return clip;
}

} // namespace

void TutorialHandDirector::OnEnable() {
    _startPending = true;
}

void TutorialHandDirector::OnDisable() {
    _startPending = false;
    if (Controller) Controller->StopAnimation();
}

void TutorialHandDirector::OnUpdate() {
    UpdatePath();
    if (_startPending && Controller) {
        _startPending = false;
        Controller->PressMoveSequenceAndReleaseAnim(_path);
    }
}

void TutorialHandDirector::UpdatePath() {
    LevelManager& level = LevelManager::instance();
    if (!level.IsPiggyBankDestroyed) {
        // Tap the bank.
        _path.assign({Vector3(0, 1.6f + Hover, 0)});
        return;
    }
    // Drag the loose coin nearest the tray into it.
    const Coin* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const host::Ref<Coin>& coin : level._coinsOnLevel) {
        if (!coin || !coin->gameObject().activeInHierarchy() ||
            coin->gameObject().layer() != Layers::COIN_INT)
            continue;
        const Vector3 p = coin->transform().position();
        const float d = glm::distance(Vector3(p.x, 0, p.z), Vector3(TrayPoint.x, 0, TrayPoint.z));
        if (d < 1.6f) continue; // already in the tray
        if (d < bestDistance) {
            bestDistance = d;
            best = coin.get();
        }
    }
    if (!best) return; // keep the last path while the coins are all in the tray or in a merge
    const Vector3 from = best->transform().position() + Vector3(0, Hover, 0);
    _path.assign({from, TrayPoint + Vector3(0, 0.4f + Hover, 0)});
}

host::GameObject& BuildTutorialHand(host::Scene& scene, Vector3 trayPoint) {
    host::GameObject& root = scene.CreateObject("L0P0");
    host::GameObject& mover = scene.CreateObject("HandMover", &root.transform());
    auto& controller = mover.AddComponent<TutorialHandController>();
    host::GameObject& hand = scene.CreateObject("Hand", &mover.transform());
    // The finger rises from the tip toward the camera and the bottom right of the screen, so the
    // hand shows its back, finger up to the point, as a hand on a phone's glass would.
    hand.transform().SetLocalRotation(
        glm::rotation(Vector3(0, 1, 0), glm::normalize(Vector3(0.35f, 0.45f, -0.9f))));
    hand.transform().SetLocalScale(Vector3(kHandSize));
    hand.AddComponent<host::MeshRenderer>(MakeHandMesh(), std::make_shared<host::Material>(host::Material{
                                                              "Hand", host::Colors::White, 0, 0.5f}))
        .castShadows = true;
    // Raised and full size when released, down on the point and a little squashed when pressed.
    auto& animator = hand.AddComponent<host::Animator>();
    animator.AddBool(TutorialHandController::Press_b);
    animator.AddBool(TutorialHandController::Release_b);
    animator.states = {{"Released", PoseClip("Released", 0, 0.45f, 0.92f, 1), 1},
                       {"Pressed", PoseClip("Pressed", 0.45f, 0, 1, 0.92f), 1}};
    animator.transitions = {{"Released", "Pressed", {{TutorialHandController::Press_b, true}}},
                            {"Pressed", "Released", {{TutorialHandController::Release_b, true}}}};
    animator.defaultState = "Released";
    hand.SetActive(false);
    controller.Hand = host::Ref<host::GameObject>(hand);
    controller.Animator = host::Ref<host::Animator>(animator);
    controller.PressDelay = 0.35f;
    controller.ReleaseDelay = 0.3f;
    controller.BetweenAnimsDelay = 0.4f;

    auto& director = root.AddComponent<TutorialHandDirector>();
    director.Controller = host::Ref<TutorialHandController>(controller);
    director.TrayPoint = trayPoint;
    root.SetActive(false);
    return root;
}

} // namespace content
