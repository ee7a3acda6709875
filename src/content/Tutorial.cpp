#include "content/Tutorial.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "core/Layers.h"
#include "flow/GameManager.h"
#include "gameplay/Coin.h"
#include "gameplay/CoinMerger.h"
#include "gameplay/LevelManager.h"
#include "host/Runtime.h"
#include "host/render/Animation.h"
#include "host/render/Camera.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Graphic.h"
#include "interface/TrayLabelEffects.h"
#include "interface/TutorialHandController.h"

using host::Vector3;

namespace content {
namespace {

const host::Color kGlove(1.0f, 0.95f, 0.86f, 1), kGloveLine(0.3f, 0.2f, 0.16f, 1),
    kCuff(0.95f, 0.45f, 0.5f, 1);

// One rounded piece of the hand: a dark outline with the fill over it (outlines are all drawn
// first, so the pieces merge into one shape with one outline). Positions are reference pixels from
// the fingertip.
struct HandPiece {
    host::Vector2 centre;
    host::Vector2 size;
    host::Image::Shape shape;
    host::Color fill;
};

host::Image& HandImage(host::Scene& scene, host::Transform& parent, const std::string& name, host::Vector2 at,
                       host::Vector2 size, host::Image::Shape shape, host::Color color) {
    host::GameObject& o = scene.CreateObject(name, &parent);
    o.AddComponent<host::RectTransform>().Place(host::Vector2(0.5f), at, size);
    auto& image = o.AddComponent<host::Image>();
    image.color = color;
    image.shape = shape;
    image.raycastTarget = false; // a press goes through the hand to what it shows
    return image;
}

// A friendly pointing hand, finger up: the index finger rises from the palm to the tip at the
// origin; the other fingers are folded over the palm, the thumb lies along its left, a cuff below.
host::RectTransform& BuildHandPicture(host::Scene& scene, host::Transform& canvas) {
    host::GameObject& root = scene.CreateObject("TutorialHandPicture", &canvas);
    auto& rect = root.AddComponent<host::RectTransform>();
    rect.Place(host::Vector2(0.5f), host::Vector2(0), host::Vector2(8));
    root.AddComponent<host::CanvasGroup>(); // the hand fades as one
    using S = host::Image::Shape;
    const HandPiece pieces[] = {
        {{0, -62}, {58, 136}, S::RoundedRectangle, kGlove},    // index finger
        {{-38, -178}, {58, 110}, S::RoundedRectangle, kGlove}, // thumb
        {{52, -178}, {160, 140}, S::RoundedRectangle, kGlove}, // palm
        {{44, -118}, {56, 56}, S::Circle, kGlove},             // folded fingers
        {{88, -122}, {56, 56}, S::Circle, kGlove},
        {{124, -136}, {50, 50}, S::Circle, kGlove},
        {{56, -262}, {150, 56}, S::RoundedRectangle, kCuff}, // cuff
    };
    constexpr float kLine = 12;
    for (const HandPiece& p : pieces)
        HandImage(scene, root.transform(), "Outline", p.centre, p.size + host::Vector2(kLine), p.shape,
                  kGloveLine);
    for (const HandPiece& p : pieces)
        HandImage(scene, root.transform(), "Fill", p.centre, p.size, p.shape, p.fill);
    root.SetActive(false);
    return rect;
}

std::shared_ptr<host::AnimationClip> PoseClip(std::string name, float fromY, float toY, float fromScale,
                                              float toScale) {
    auto clip = std::make_shared<host::AnimationClip>();
    clip->name = std::move(name);
    clip->length = 0.15f;
    clip->wrapMode = host::WrapMode::ClampForever;
    clip->localPosition.keys = {{0, Vector3(0, fromY, 0)}, {0.15f, Vector3(0, toY, 0)}};
    clip->localScale.keys = {{0, Vector3(fromScale)}, {0.15f, Vector3(toScale)}};
    return clip;
}

} // namespace

void ScreenHand::OnEnable() {
    Place();
}

void ScreenHand::OnDisable() {
    if (Picture) Picture->gameObject().SetActive(false);
}

void ScreenHand::OnUpdate() {
    Place();
}

void ScreenHand::Place() {
    host::Camera* camera = host::Camera::main();
    if (!Picture || !camera) return;
    // Only over the level in play: the hand is drawn over the interface, and must not show over a
    // popup (the pause) or a screen that covers the level.
    const bool playing = GameManager::instance().GameState() == GameState::Gameplay;
    if (Picture->gameObject().activeSelf() != playing) Picture->gameObject().SetActive(playing);
    if (auto* group = Picture->gameObject().GetComponent<host::CanvasGroup>()) group->alpha = Opacity;
    const Vector3 screen = camera->WorldToScreenPoint(transform().position());
    const host::Vector2 half = host::Runtime::Current().screenSize() * 0.5f;
    Picture->anchoredPosition = (host::Vector2(screen.x, screen.y) - half) / Picture->scaleFactor();
    Picture->transform().SetLocalScale(Vector3(transform().localScale().x));
}

void TutorialHandDirector::OnEnable() {
    _startPending = true;
}

void TutorialHandDirector::OnDisable() {
    _startPending = false;
    if (Controller) Controller->StopAnimation();
}

void TutorialHandDirector::OnUpdate() {
    if (!FollowLevel()) return;
    switch (_phase) {
    case Phase::Tap:
        break;
    case Phase::Wait:
        WaitToDrag();
        break;
    case Phase::Drag:
        FollowDrag();
        break;
    case Phase::Merge:
        FadeOut();
        break;
    }
}

bool TutorialHandDirector::FollowLevel() {
    const bool levelOver = LevelManager::instance().LevelEnded();
    if (levelOver != _levelOver) {
        _levelOver = levelOver;
        if (levelOver && Controller) Controller->StopAnimation();
        _startPending = !levelOver;
    }
    if (levelOver || !Controller) return false;
    const LevelManager& level = LevelManager::instance();
    if (!level.IsPiggyBankDestroyed) {
        // A restarted level shows the tap at once, not after the old level's drag.
        if (_phase != Phase::Tap) {
            _phase = Phase::Tap;
            if (!_startPending) StartTap();
        }
        _path.assign({BankTapPoint + Vector3(0, Hover, 0)});
    } else if (_phase == Phase::Tap) {
        // The bank flies apart: the hand goes at once, and shows the drag once the coins are down.
        Wait(LandSeconds);
    }
    if (_startPending) {
        _startPending = false;
        if (_phase == Phase::Tap)
            StartTap();
        else if (_phase != Phase::Wait)
            Wait(AfterMergeSeconds);
    }
    return true;
}

void TutorialHandDirector::WaitToDrag() {
    if (MergeFeedbackShowing()) {
        _waitLeft = AfterMergeSeconds;
        return;
    }
    _waitLeft -= host::Time().deltaTime();
    if (_waitLeft <= 0 && UpdateDragPath()) {
        _phase = Phase::Drag;
        SetOpacity(1);
        Controller->PressMoveSequenceAndReleaseAnim(_path);
    }
}

void TutorialHandDirector::FollowDrag() {
    if (MergeFeedbackShowing()) {
        _phase = Phase::Merge;
        return;
    }
    // No coin left on the table (the player holds the last one, or all lie in the tray): the hand
    // goes rather than press where a coin was.
    if (!UpdateDragPath()) Wait(AfterMergeSeconds);
}

void TutorialHandDirector::FadeOut() {
    // Fades out, then waits hidden until the merge's feedback is over.
    const float step = FadeSeconds > 0 ? host::Time().deltaTime() / FadeSeconds : 1;
    const float opacity = std::max(0.0f, CurrentOpacity() - step);
    SetOpacity(opacity);
    if (opacity <= 0) Wait(AfterMergeSeconds);
}

void TutorialHandDirector::StartTap() {
    _path.assign({BankTapPoint + Vector3(0, Hover, 0)});
    SetOpacity(1);
    StopHand();
    Controller->PressMoveSequenceAndReleaseAnim(_path);
}

void TutorialHandDirector::Wait(float seconds) {
    _phase = Phase::Wait;
    _waitLeft = seconds;
    StopHand();
    SetOpacity(1);
}

void TutorialHandDirector::StopHand() {
    Controller->StopAnimation();
    // The controller lets a move under way finish; here it would carry the next press away from
    // its point.
    host::Tweens().KillTweensOf(Controller->gameObject());
}

bool TutorialHandDirector::MergeFeedbackShowing() {
    const CoinMerger& tray = CoinMerger::instance();
    if (tray._isMerging) return true;
    // The made coin's value rising from the tray.
    const TrayLabelEffects* effects = tray.LabelEffects.get();
    return effects && effects->PopLabel && effects->PopLabel->gameObject().activeSelf();
}

ScreenHand* TutorialHandDirector::Screen() const {
    return Controller && Controller->Hand ? Controller->Hand->GetComponent<ScreenHand>() : nullptr;
}

float TutorialHandDirector::CurrentOpacity() const {
    const ScreenHand* hand = Screen();
    return hand ? hand->Opacity : 1;
}

void TutorialHandDirector::SetOpacity(float opacity) {
    if (ScreenHand* hand = Screen()) hand->Opacity = opacity;
}

bool TutorialHandDirector::UpdateDragPath() {
    LevelManager& level = LevelManager::instance();
    // The coins the tray counts, and the one under the player's finger, are no coins to show.
    const std::vector<Coin*> inTray = CoinMerger::instance().CoinsInTray();
    const Coin* held = level.SelectedCoin();
    const Coin* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const host::Ref<Coin>& coin : level.CoinsOnLevel()) {
        if (!coin || coin.get() == held || !coin->gameObject().activeInHierarchy() ||
            coin->gameObject().layer() != Layers::COIN_INT ||
            std::find(inTray.begin(), inTray.end(), coin.get()) != inTray.end())
            continue;
        const Vector3 p = coin->transform().position();
        const float d = glm::distance(Vector3(p.x, 0, p.z), Vector3(TrayPoint.x, 0, TrayPoint.z));
        if (d < bestDistance) {
            bestDistance = d;
            best = coin.get();
        }
    }
    if (!best) return false;
    // The fingertip on the coin's near right rim: the hand lies beside the coin, not over it.
    const float radius = best->Collider ? best->Collider->bounds().extents.x : 0.4f;
    const Vector3 from = best->transform().position() + Vector3(0.7f * radius, Hover, -0.7f * radius);
    _path.assign({from, TrayPoint + Vector3(0, 0.4f + Hover, 0)});
    return true;
}

host::GameObject& BuildTutorialHand(host::Scene& scene, Vector3 trayPoint) {
    host::Canvas* canvas = scene.FindObjectOfType<host::Canvas>(true);
    host::GameObject& root = scene.CreateObject("L0P0");
    host::GameObject& mover = scene.CreateObject("HandMover", &root.transform());
    auto& controller = mover.AddComponent<TutorialHandController>();
    host::GameObject& hand = scene.CreateObject("Hand", &mover.transform());
    if (canvas)
        hand.AddComponent<ScreenHand>().Picture =
            host::Ref<host::RectTransform>(BuildHandPicture(scene, canvas->transform()));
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
