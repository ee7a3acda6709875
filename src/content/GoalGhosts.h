#pragma once
// The stack pad marked as the goal: a see-through coin lies on the pad for every value a collect
// level still needs, each with its value on its face, in a row beside the stack. As a needed coin
// lands on the stack its ghost shrinks away; the next level lays out its own.
#include <cstdint>
#include <vector>

#include "core/Palette.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"
#include "host/scene/Component.h"
#include "host/scene/GameObject.h"

class Coin;
class LevelSO;

namespace content {

class GoalGhosts : public host::Component {
public:
    // Authored: the centre (on the pad's top) of the ghost next to the stack, the step from there
    // along the row away from the stack, and the step to the next row after GhostsPerRow. The values
    // lie in ascending order toward the stack.
    host::Vector3 FirstGhost{0};
    host::Vector3 GhostStep{-1.4f, 0, 0};
    host::Vector3 RowStep{0, 0, -1.4f};
    int GhostsPerRow = 5;
    // Ghosts are a little smaller than the coins they stand for, so a row of large ones fits.
    float GhostScale = 0.8f;
    // The ghosts' shared see-through material, and the alpha of the ink of their values.
    host::MaterialRef GhostMaterial;
    float InkAlpha = 0.8f;
    // How long a ghost takes to shrink away once its value is on the stack.
    float VanishSeconds = 0.25f;
    // A refused sum flashes the goal: the ghosts take FlashColor and a punch, fading back to their
    // material's own colour over FlashSeconds.
    host::Color FlashColor = palette::RefusalFlash;
    float FlashSeconds = 0.6f;
    void Flash();

    // The values the ghosts on the pad stand for now, ascending (vanishing ones left out).
    std::vector<int32_t> Values() const;

    void OnUpdate() override;
    void OnDestroy() override;
    void RemapReferences(const host::ReferenceMap& map) override;

private:
    struct Ghost {
        int32_t value = 0;
        host::Ref<host::GameObject> object;
    };
    // Lays out a ghost for each of these values, after removing the ones shown.
    void LayOut(const std::vector<int32_t>& values);
    host::GameObject& MakeGhost(const Coin& coin, const host::MeshRenderer& body, host::Vector3 at);
    void Vanish(Ghost& ghost);
    void Clear();
    std::vector<Ghost> _ghosts;
    // Shrinking away; gone when their tween ends, or at once with a new level.
    std::vector<host::Ref<host::GameObject>> _vanishing;
    // The needed values and the level seen in the last frame, to find what changed.
    std::vector<int32_t> _needed;
    const LevelSO* _level = nullptr;
    std::vector<int32_t> _scratch;
    host::Color _restColor{0};
    bool _restTaken = false;
};

} // namespace content
