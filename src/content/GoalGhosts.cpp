#include "content/GoalGhosts.h"

#include <algorithm>

#include "flow/LevelSO.h"
#include "gameplay/Coin.h"
#include "gameplay/LevelManager.h"
#include "host/Runtime.h"
#include "host/render/MeshRenderer.h"
#include "host/ui/Graphic.h"

namespace content {

std::vector<int32_t> GoalGhosts::Values() const {
    std::vector<int32_t> values;
    for (const Ghost& g : _ghosts)
        if (g.object) values.push_back(g.value);
    return values;
}

void GoalGhosts::OnUpdate() {
    std::erase_if(_ghosts, [](const Ghost& g) { return !g.object; });
    std::erase_if(_vanishing, [](const host::Ref<host::GameObject>& o) { return !o; });
    if (!LevelManager::HasInstance()) return;
    const LevelManager& level = LevelManager::instance();
    _scratch.clear();
    // A timed level needs nothing: its pad shows no ghost.
    if (level.CurrentLevel() && level.CurrentLevel()->Type == LevelType::GetCoins)
        for (const host::Ref<Coin>& needed : level.CoinsNeeded())
            if (needed) _scratch.push_back(needed->Value);
    const LevelSO* shown = level.CurrentLevel().get();
    if (_scratch == _needed && shown == _level) return;

    // A value gone from the list has landed on the stack: its ghost (the first of that value)
    // vanishes. Anything else new means a new level (or a new try): it is laid out afresh.
    std::vector<int32_t> left = Values();
    bool onlyRemoved = _scratch.size() < _needed.size() && shown == _level;
    for (int32_t v : _scratch) {
        auto at = std::find(left.begin(), left.end(), v);
        if (at == left.end()) {
            onlyRemoved = false;
            break;
        }
        left.erase(at);
    }
    if (onlyRemoved) {
        for (int32_t v : left) {
            auto ghost = std::find_if(_ghosts.begin(), _ghosts.end(),
                                      [&](const Ghost& g) { return g.object && g.value == v; });
            if (ghost != _ghosts.end()) Vanish(*ghost);
        }
    } else {
        LayOut(_scratch);
    }
    _needed = _scratch;
    _level = shown;
}

void GoalGhosts::LayOut(const std::vector<int32_t>& values) {
    Clear();
    const LevelManager& level = LevelManager::instance();
    const int perRow = std::max(1, GhostsPerRow);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Coin* tpl = level.FindTemplate(values[i]);
        // A template has not run its creation: its parts are looked up on its object.
        const auto* body = tpl ? tpl->gameObject().GetComponent<host::MeshRenderer>() : nullptr;
        if (!body || !body->mesh) continue;
        // Along each row the values read up from left to right, the last one next to the stack.
        const int slot = static_cast<int>(i), row = slot / perRow;
        const int inRow = std::min(perRow, static_cast<int>(values.size()) - row * perRow);
        const int column = inRow - 1 - slot % perRow;
        const float halfThickness = body->mesh->bounds.extents.y * GhostScale;
        const host::Vector3 at = FirstGhost + GhostStep * static_cast<float>(column) +
                                 RowStep * static_cast<float>(row) + host::Vector3(0, halfThickness, 0);
        _ghosts.push_back({values[i], host::Ref<host::GameObject>(MakeGhost(*tpl, *body, at))});
    }
}

host::GameObject& GoalGhosts::MakeGhost(const Coin& coin, const host::MeshRenderer& body, host::Vector3 at) {
    host::Scene& scene = gameObject().scene();
    host::GameObject& ghost = scene.CreateObject("Ghost " + coin.DisplayName, &transform());
    ghost.transform().SetPosition(at);
    ghost.transform().SetLocalScale(host::Vector3(GhostScale));
    ghost.AddComponent<host::MeshRenderer>(body.mesh, GhostMaterial);
    // Its value on the top face, in the coin's own ink, faded with it.
    for (const host::TextLabel* text : coin.gameObject().GetComponentsInChildren<host::TextLabel>(true)) {
        if (text->transform().localPosition().y <= 0) continue;
        host::GameObject& face = scene.CreateObject("Face", &ghost.transform());
        face.transform().SetLocalPosition(text->transform().localPosition());
        auto& label = face.AddComponent<host::TextLabel>();
        label.text = text->text;
        label.color = text->color;
        label.color.w *= InkAlpha;
        break;
    }
    return ghost;
}

void GoalGhosts::Vanish(Ghost& ghost) {
    host::Ref<host::GameObject> object = ghost.object;
    ghost.object = nullptr;
    if (!object) return;
    _vanishing.push_back(object);
    host::Tweens()
        .ScaleLocal(object->transform(), host::Vector3(0), VanishSeconds)
        .SetEase(host::Ease::InCubic)
        .OnComplete([object] {
            if (object) host::Destroy(*object);
        });
}

void GoalGhosts::Flash() {
    if (!GhostMaterial) return;
    if (!_restTaken) {
        _restColor = GhostMaterial->color;
        _restTaken = true;
    }
    host::Tweens().KillTweensOf(gameObject());
    GhostMaterial->color = FlashColor;
    // 1 → 0: from the flash colour back to the ghosts' own.
    host::Tweens().Float(
        gameObject(), [] { return 1.0f; },
        [this](float flash) {
            if (GhostMaterial) GhostMaterial->color = glm::mix(_restColor, FlashColor, flash);
        },
        0.0f, FlashSeconds);
    for (Ghost& g : _ghosts) {
        if (!g.object) continue;
        host::Transform& t = g.object->transform();
        host::Tweens().KillTweensOf(t.gameObject(), true);
        host::Tweens().PunchScale(t, host::Vector3(0.25f * GhostScale), 0.4f, 4, 0.5f);
    }
}

void GoalGhosts::Clear() {
    for (Ghost& g : _ghosts)
        if (g.object) host::Destroy(*g.object);
    _ghosts.clear();
    // A new level does not wait for the last one's ghosts to shrink away.
    for (host::Ref<host::GameObject>& object : _vanishing)
        if (object) host::Destroy(*object);
    _vanishing.clear();
}

void GoalGhosts::OnDestroy() {
    _ghosts.clear();
    _vanishing.clear();
}

void GoalGhosts::RemapReferences(const host::ReferenceMap& map) {
    for (Ghost& g : _ghosts)
        map(g.object);
    for (host::Ref<host::GameObject>& object : _vanishing)
        map(object);
}

} // namespace content
