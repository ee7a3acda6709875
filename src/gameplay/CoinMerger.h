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
#include "host/ui/ActionList.h"
#include "host/ui/Graphic.h"
#include "interface/TrayLabelEffects.h"

class Coin;

class CoinMerger : public SingletonBehaviour<CoinMerger> {
public:
    host::Ref<host::BoxCollider> TrayTrigger;
    host::Ref<host::BoxCollider> MagnetismTrigger;
    host::Ref<host::TextLabel> TrayText;
    // Authored: one line under the label that says why the tray refuses while it does, empty
    // otherwise.
    host::Ref<host::TextLabel> ReasonText;
    std::string TooHighReason = "Higher than needed";
    // "{0}" is what the merge would leave with no way to be made: "Would leave no 10¢".
    std::string StrandsReason = "Would leave no {0}";
    // The refusal's "X" is drawn this many times the label's own size: one letter as weighty as the
    // two of "OK".
    float RefusalScale = 1.4f;
    // Authored cues (a sound, a vibration): the tray refuses, once as its "X" appears.
    host::ActionList OnRefusedEvent;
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
    // How often the tray has asked the merge planner whether a merge would strand the level: once
    // for each trayful that would merge, not once a frame.
    long LookAheads() const { return _lookAheads; }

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
    // "X", with the reason under it.
    void ShowError(const std::string& reason);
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
    // The planner's answer for the trayful that would merge, kept while the tray holds the same
    // values (in whatever order its query lists them), the same values are needed and the level
    // root keeps as many children: the answer is one of values alone.
    TrayAnswer LookAhead(const TrayAnswer& merge);
    std::string Reason(TrayOutcome refusal) const;
    std::vector<int32_t> _sortedInTray;
    std::vector<int32_t> _aheadTray;
    std::vector<int32_t> _aheadNeeded;
    std::size_t _aheadChildren = 0;
    TrayAnswer _aheadAnswer;
    std::vector<int32_t> _aheadUnmade;
    long _lookAheads = 0;
    std::optional<int64_t> _valueInLabel;
    // The label's authored font size, taken before the first "X" enlarges it.
    float _labelFontSize = 0;
    void SetLabelSize(float scale);
    std::string _textInLabel;

public:
    void RemapReferences(const host::ReferenceMap& map) override {
        map(TrayTrigger);
        map(MagnetismTrigger);
        map(TrayText);
        map(ReasonText);
        OnRefusedEvent.Remap(map);
        map(LabelEffects);
    }
};
