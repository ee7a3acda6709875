#pragma once
// The tray: every frame of play it sums the coins lying in it, shows the sum on its label and merges
// them when they add up to exactly the value of a coin type of the theme. A merged coin flies to the
// target stack when its value is needed, or back onto the field.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/SingletonBehaviour.h"
#include "gameplay/TrayRule.h"
#include "host/physics/Collider.h"
#include "host/physics/Layers.h"
#include "host/ui/Graphic.h"
#include "interface/TrayLabelEffects.h"

class Coin;

class CoinMerger : public SingletonBehaviour<CoinMerger> {
public:
    host::Ref<host::BoxCollider> TrayTrigger;
    host::Ref<host::BoxCollider> MagnetismTrigger;
    host::Ref<host::TextLabel> TrayText;
    // The label's shake on a refused sum and the made coin's value floating up from it.
    host::Ref<TrayLabelEffects> LabelEffects;
    // How much a made coin swells for a moment as it appears.
    float MergePunch = 0.35f;
    std::array<host::Collider*, 100> _collidersBuffer{};
    host::LayerMask _coinLayerMask;
    bool _isMerging = false;

    // The value of a merge between the removal of its coins and the making of the merged coin (one
    // frame); 0 otherwise. With the coins in play and on the stack it is all the value of a level.
    int32_t ValueInMerge() const { return _valueInMerge; }
    // The tray's overlap query, with how often it ran the exact test.
    const host::OverlapCache& TrayOverlap() const { return _trayOverlap; }

    // The coins the tray counts now: those on the layer "Coin" that overlap its box.
    std::vector<Coin*> CoinsInTray();
    // The same, kept by the tray until its next count (no allocation once it has grown).
    const std::vector<Coin*>& CountCoinsInTray();

    // Ends every merge and flight under way, for a level being torn down: the tray is free again,
    // no merged coin is made and the label is empty.
    void AbandonMerges();
    // The payout takes this coin: a drop back onto the field under way ends here (its flight, and
    // the switch to dynamic at its end), so the coin flies on to the wallet as it was handed over.
    void HandOver(Coin& coin);

    void OnCreate() override;
    void OnUpdate() override;

    host::Sequence MergeSequence(std::vector<host::Ref<Coin>> coins, host::Ref<Coin> mergedCoinTemplate);
    host::Sequence GoToStackSequence(host::Ref<Coin> coin);
    host::Sequence GoToTargetStackSequence(host::Ref<Coin> coin);
    void ShowValueInTray(int64_t value);
    void ShowError();
    void ShowSuccess();
    // The point of the magnetism box nearest to a position, at height 1.
    host::Vector3 GetClosestPoint(host::Vector3 coinPos) const;

private:
    int32_t _valueInMerge = 0;
    // Made coins on their way back onto the field (GoToStackSequence).
    std::vector<host::Ref<Coin>> _droppingBack;
    bool DroppingBack(const host::Ref<Coin>& coin) const;
    // Kept from frame to frame so that a tray at rest costs no search, allocation or formatting:
    // the last overlap (given again while the coins under the tray sleep), the coins and values of
    // this frame, the rule, and what the label says.
    host::OverlapCache _trayOverlap;
    std::vector<Coin*> _coinsCounted; // CountCoinsInTray's answer
    std::vector<host::Ref<Coin>> _coinsInTray;
    std::vector<int32_t> _valuesInTray;
    TrayRule _rule;
    std::optional<int64_t> _valueInLabel;
    std::string _textInLabel;

public:
    void RemapReferences(const host::ReferenceMap& map) override {
        map(TrayTrigger);
        map(MagnetismTrigger);
        map(TrayText);
        map(LabelEffects);
    }
};
