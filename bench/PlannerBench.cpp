// The merge planner on the shipped levels: what the level manager's lose test costs when the table
// changes (CanStillMake on a level's full set of coins, its hardest moment), and a whole plan as the
// bot and the level checker ask for it. One case per shipped level, named after it, and one table
// whose loss takes the search long to prove.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "flow/AssetsConfiguration.h"
#include "flow/ColorThemeSO.h"
#include "flow/Configuration.h"
#include "flow/LevelsConfiguration.h"
#include "gameplay/MergePlanner.h"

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

} // namespace

int main(int argc, char** argv) {
    Configuration::LoadAll(Configuration::DefaultFolder());
    for (const auto& level : LevelsConfiguration::instance()->AllLevels) {
        if (level->Type == LevelType::GetCoins)
            benchmark::RegisterBenchmark(("CanStillMake/" + level->name).c_str(), CanStillMakeAtTheStart,
                                         level.get());
        benchmark::RegisterBenchmark(("PlanLevel/" + level->name).c_str(), PlanAtTheStart, level.get());
    }
    benchmark::RegisterBenchmark("CanStillMake/ThirtyNineTwosAndAOne", CanStillMakeProvesALoss);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
