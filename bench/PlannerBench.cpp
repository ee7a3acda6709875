// The merge planner on the shipped levels: what the lost-level judge's question costs when the table
// changes (CanStillMake on a level's full set of coins, its hardest moment), and a whole plan as the
// bot and the level checker ask for it. One case per shipped level, named after it, and one table
// whose loss takes the search long to prove; the tray's look ahead at a level's first merge and at a
// refusal. Then the judge's cost in a frame of play on the real
// game's table of 25 to 400 coins: with the values in play read afresh, and where its last "yes" holds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "GameField.h"
#include "flow/AssetsConfiguration.h"
#include "flow/ColorThemeSO.h"
#include "flow/Configuration.h"
#include "flow/LevelsConfiguration.h"
#include "gameplay/LostLevelJudge.h"
#include "gameplay/MergePlanner.h"
#include "gameplay/TrayRule.h"
#include "host/platform/Random.h"

namespace {

std::vector<int32_t> Ladder() {
    std::vector<int32_t> ladder;
    for (const CoinDescription& coin : AssetsConfiguration::instance()->ColorThemes.front()->CoinDescriptions)
        ladder.push_back(coin.Value);
    return ladder;
}

void CanStillMakeAtTheStart(benchmark::State& state, const LevelSO* level) {
    const std::vector<int32_t> ladder = Ladder();
    for (auto _ : state)
        benchmark::DoNotOptimize(CanStillMake(level->CoinValuesToGet, level->CoinValuesOnLvl, ladder));
}

// A table that cannot win, and takes the search long to prove so: each 5 alone can be made from
// thirty-nine 2s and one 1, but only one odd sum exists.
void CanStillMakeProvesALoss(benchmark::State& state) {
    const std::vector<int32_t> ladder = Ladder();
    std::vector<int32_t> coins(39, 2);
    coins.push_back(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(CanStillMake({5, 5}, coins, ladder));
}

void PlanAtTheStart(benchmark::State& state, const LevelSO* level) {
    const std::vector<int32_t> ladder = Ladder();
    const MergePuzzle puzzle{level->Type, level->CoinValuesToGet, level->CoinValuesOnLvl};
    for (auto _ : state)
        benchmark::DoNotOptimize(PlanLevel(puzzle, ladder));
}

// The tray's look ahead for a trayful that would merge (asked once per trayful): the first merge of
// the level's plan, with every coin of the level in play.
void JudgeAheadFirstMerge(benchmark::State& state, const LevelSO* level) {
    const std::vector<int32_t> ladder = Ladder();
    const auto plan = PlanLevel({level->Type, level->CoinValuesToGet, level->CoinValuesOnLvl}, ladder);
    if (!plan || plan->merges.empty()) {
        state.SkipWithError("no plan");
        return;
    }
    const TrayRule rule{ladder, level->CoinValuesToGet, level->Type};
    const std::vector<int32_t>& tray = plan->merges.front().coins;
    for (auto _ : state)
        benchmark::DoNotOptimize(rule.JudgeAhead(tray, level->CoinValuesOnLvl));
}

// A trayful refused with its reason: level 4's 5¢, 10¢ and 5¢, which would leave a lone 10¢.
void JudgeAheadRefuses(benchmark::State& state) {
    const TrayRule rule{Ladder(), {10, 20}, LevelType::GetCoins};
    const std::vector<int32_t> tray{5, 10, 5}, inPlay{5, 5, 10, 10};
    std::vector<int32_t> unmade;
    for (auto _ : state)
        benchmark::DoNotOptimize(rule.JudgeAhead(tray, inPlay, &unmade));
}

// The highest coin of the ladder that the field of `coins` (seed 7) can still make: a goal the
// judge answers "yes" to on that field (a field of 25 coins cannot make 500).
int32_t ReachableGoal(int coins) {
    host::Random::Seed(7);
    host::Runtime runtime;
    bench::PrepareGameData(std::filesystem::temp_directory_path() / "breakbank-bench-planner");
    bench::FillGameField(runtime, coins, 7);
    const LevelManager& level = LevelManager::instance();
    const std::vector<int32_t> values = level.ValuesInPlay();
    std::vector<int32_t> ladder = level.CurrentTrayRule().ladder;
    std::sort(ladder.rbegin(), ladder.rend());
    for (int32_t goal : ladder)
        if (CanStillMake({goal}, values, ladder) == Reach::Yes) return goal;
    return 0;
}

// The judge's frames on a table of `coins` asking for the highest coin it can make: the planner's
// answer read afresh (the values in play read and compared with the last), and a frame of play
// where that answer still holds.
void JudgeOnAnUnchangedTable(benchmark::State& state, bool everyFrame) {
    const int coins = static_cast<int>(state.range(0));
    const int32_t goal = ReachableGoal(coins);
    host::Random::Seed(7);
    host::Runtime runtime;
    bench::PrepareGameData(std::filesystem::temp_directory_path() / "breakbank-bench-planner");
    bench::FillGameField(runtime, coins, 7, {goal});
    LostLevelJudge& judge = LostLevelJudge::instance();
    judge.SetEnabled(true);
    if (goal == 0 || judge.CanStillWin() != Reach::Yes)
        state.SkipWithError("the field cannot make any coin of the ladder");
    if (GameManager::instance().GameState() != GameState::Gameplay) state.SkipWithError("not in play");
    judge.OnUpdate();
    for (auto _ : state) {
        if (everyFrame)
            benchmark::DoNotOptimize(judge.CanStillWin());
        else
            judge.OnUpdate();
    }
    state.counters["goal"] = goal;
    runtime.Quit();
}

} // namespace

int main(int argc, char** argv) {
    Configuration::LoadAll(Configuration::DefaultFolder());
    for (const auto& level : LevelsConfiguration::instance()->AllLevels) {
        if (level->Type == LevelType::GetCoins)
            benchmark::RegisterBenchmark(("CanStillMake/" + level->name).c_str(), CanStillMakeAtTheStart,
                                         level.get());
        benchmark::RegisterBenchmark(("PlanLevel/" + level->name).c_str(), PlanAtTheStart, level.get());
        if (level->Type == LevelType::GetCoins)
            benchmark::RegisterBenchmark(("JudgeAhead/" + level->name).c_str(), JudgeAheadFirstMerge,
                                         level.get());
    }
    benchmark::RegisterBenchmark("JudgeAhead/RefusedWithItsReason", JudgeAheadRefuses);
    benchmark::RegisterBenchmark("CanStillMake/ThirtyNineTwosAndAOne", CanStillMakeProvesALoss);
    for (bool everyFrame : {true, false})
        benchmark::RegisterBenchmark(everyFrame ? "LostLevelJudge/ReadAfresh" : "LostLevelJudge/YesHolds",
                                     JudgeOnAnUnchangedTable, everyFrame)
            ->Arg(25)
            ->Arg(100)
            ->Arg(200)
            ->Arg(400);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
