#pragma once
// A timed level pays its most valuable coin: while the clock runs, a mark rides on that coin
// (LevelManager.BestCoinOnTable), so the player sees what would be paid now. Hidden in every other
// moment: before the bank breaks, under the pause, once the level ends, in a collect level.
#include "host/scene/Component.h"
#include "host/scene/Object.h"

class Coin;
class WorldToUIPanel;

class BestCoinMarker : public host::Component {
public:
    // Authored: what moves the mark over the coin (and shows or hides it).
    host::Ref<WorldToUIPanel> Follower;

    // The coin marked now, or null.
    Coin* Marked() const { return _marked.get(); }

    void OnUpdate() override;
    void RemapReferences(const host::ReferenceMap& map) override;

private:
    host::Ref<Coin> _marked;
    bool _shown = true;
};
