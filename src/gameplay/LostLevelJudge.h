#pragma once
// Calls a collect level lost when the coins in play can no longer make what it still needs: every
// frame of play, once the bank is broken and no merge is under way, it asks the merge planner about
// the level manager's coins in play and the values still needed; after kGrace seconds of "no" in a
// row it calls GameManager.OnLevelLose. A timed level is never lost, and an undecided answer (the
// planner's budget ran out) is never a loss.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/SingletonBehaviour.h"
#include "gameplay/MergePlanner.h"
#include "host/ui/Graphic.h"

class LostLevelJudge : public SingletonBehaviour<LostLevelJudge> {
public:
    // Seconds the table must stay unwinnable before the level is lost.
    static constexpr float kGrace = 0.5f;
    // Authored: the lose screen's line that says why; "{0}" is what can no longer be made.
    host::Ref<host::TextLabel> ReasonText;
    std::string ReasonFormat = "No way left to make {0}";

    void OnUpdate() override;
    // The planner's answer for the coins in play now. The planner is asked again only when the
    // values in play or the needed values changed since the last question.
    Reach CanStillWin();

private:
    float _unwinnableFor = 0;
    std::vector<int32_t> _judgedCoins;
    std::vector<int32_t> _judgedNeeded;
    Reach _judgedReach = Reach::Yes;
    // A "yes" holds in the frames of play that follow while no merge starts and the level root's
    // children stay as many: the values in play are not read again then. Cleared whenever play is
    // not judged; a "no" is always checked afresh, so a loss is never called on an old answer.
    bool _yesHolds = false;
    std::size_t _yesChildren = 0;

public:
    void RemapReferences(const host::ReferenceMap& map) override { map(ReasonText); }
};
