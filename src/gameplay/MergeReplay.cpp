/*
 * Plays a merge plan on bare values and answers with the first thing that goes wrong, or an empty
 * string when the plan holds. ReplayPlan keeps the field and the values still needed as multisets,
 * feeds each step's coins one at a time to the tray's rule, then moves the made coin to the stack
 * or back onto the field for later steps. What the whole replay pays is compared with the plan's
 * reward last.
 */
#include "gameplay/MergeReplay.h"

#include <set>

#include "gameplay/TrayRule.h"

std::string JoinValues(const std::vector<int32_t>& values) {
    std::string text;
    for (int32_t v : values)
        text += (text.empty() ? "" : ", ") + std::to_string(v);
    return text;
}

std::string ReplayPlan(const MergePuzzle& puzzle, const std::vector<int32_t>& ladderValues,
                       const MergePlan& plan) {
    const bool collect = puzzle.kind == LevelType::GetCoins;
    std::multiset<int32_t> field(puzzle.coins.begin(), puzzle.coins.end());
    std::multiset<int32_t> needed;
    if (collect) needed.insert(puzzle.needed.begin(), puzzle.needed.end());
    int64_t paid = 0;
    for (std::size_t s = 0; s < plan.merges.size(); ++s) {
        const MergeStep& step = plan.merges[s];
        const std::string where = "merge " + std::to_string(s + 1) + ": ";
        if (collect && needed.empty()) return where + "the level has already been won";
        // Built anew for each merge, since a coin sent to the stack shortens the needed values the
        // rule judges by.
        const TrayRule rule{ladderValues, {needed.begin(), needed.end()}, puzzle.kind};
        std::vector<int32_t> tray;
        TrayAnswer answer;
        std::vector<int32_t> unmade;
        for (std::size_t c = 0; c < step.coins.size(); ++c) {
            auto it = field.find(step.coins[c]);
            if (it == field.end())
                return where + "no coin of " + std::to_string(step.coins[c]) + " on the field";
            // Erasing by iterator takes one coin; erasing by value would take every equal one.
            field.erase(it);
            tray.push_back(step.coins[c]);
            // Every coin in play: those on the field and those in the tray.
            std::vector<int32_t> inPlay(field.begin(), field.end());
            inPlay.insert(inPlay.end(), tray.begin(), tray.end());
            answer = rule.JudgeAhead(tray, inPlay, &unmade);
            const bool last = c + 1 == step.coins.size();
            const bool merges = answer.outcome == TrayOutcome::Merge;
            if (merges && !last)
                return where + "the first " + std::to_string(tray.size()) + " coins already merge into " +
                       std::to_string(answer.value);
            if (last && !merges) {
                // Tested before the outcome, so a lone coin that does not merge gets this message
                // whatever the rule answered.
                if (tray.size() < 2) return where + "a merge takes two or more coins";
                if (answer.outcome == TrayOutcome::Nothing)
                    return where + "the coins add up to " + std::to_string(answer.sum) + ", no coin value";
                if (answer.outcome == TrayOutcome::Strands)
                    return where + "the tray refuses " + std::to_string(answer.sum) +
                           ": what is left could no longer make " + JoinValues(unmade);
                return where + "the tray refuses " + std::to_string(answer.sum) +
                       ": higher than every value still needed";
            }
        }
        if (answer.value != step.result)
            return where + "the coins make " + std::to_string(answer.value) + ", not " +
                   std::to_string(step.result);
        if (answer.toStack != step.toStack)
            return where + std::to_string(step.result) +
                   (step.toStack ? " is not needed" : " is needed: it would fly to the stack");
        if (answer.toStack) {
            needed.erase(needed.find(answer.value));
            paid += answer.value;
        } else {
            // Two 5s made into an unneeded 10 leave one 10 here, which a later step may put into
            // the tray.
            field.insert(answer.value);
        }
    }
    if (collect && !needed.empty())
        return "still needed at the end: " + JoinValues(std::vector<int32_t>(needed.begin(), needed.end()));
    // A timed level pays its largest coin, merged or not: with 5, 5 and 20, making a 10 leaves 10
    // and 20, and the reward is 20.
    const int64_t reward = collect ? paid : (field.empty() ? 0 : *field.rbegin());
    if (reward != plan.reward)
        return "the plan pays " + std::to_string(reward) + ", not " + std::to_string(plan.reward);
    return {};
}
