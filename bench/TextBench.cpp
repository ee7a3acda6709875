// What fitting a label costs: an objective laid out anew (up to two lines), the same fit remembered
// in other colours (a fade), and the plain layout a label had before fitting.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/render/TextFit.h"

namespace {

const std::vector<std::string> kTexts = {"10¢", "Merge coins into 1x10¢ 1x20¢ 1x50¢ 1x$1",
                                         "Merge as much as you can in 30 seconds"};

void BM_FitAnew(benchmark::State& state) {
    host::TextAtlas atlas;
    const std::vector<host::TextRun> runs = {
        {kTexts[static_cast<std::size_t>(state.range(0))], host::Color(1)}};
    for (auto _ : state)
        benchmark::DoNotOptimize(host::FitText(atlas, runs, {450, 90}, 32, 2));
}

void BM_FitRemembered(benchmark::State& state) {
    host::TextAtlas atlas;
    host::TextFitter fitter(atlas);
    std::vector<host::TextRun> runs = {{kTexts[static_cast<std::size_t>(state.range(0))], host::Color(1)}};
    float alpha = 0;
    for (auto _ : state) {
        runs[0].color.w = alpha = alpha > 1 ? 0 : alpha + 0.01f;
        benchmark::DoNotOptimize(fitter.Fit(runs, {450, 90}, 32, 2));
    }
}

void BM_LayOutOnly(benchmark::State& state) {
    host::TextAtlas atlas;
    const std::vector<host::TextRun> runs = {
        {kTexts[static_cast<std::size_t>(state.range(0))], host::Color(1)}};
    for (auto _ : state)
        benchmark::DoNotOptimize(atlas.LayOut(runs, 32, 0.5f));
}

} // namespace

BENCHMARK(BM_FitAnew)->DenseRange(0, 2);
BENCHMARK(BM_FitRemembered)->DenseRange(0, 2);
BENCHMARK(BM_LayOutOnly)->DenseRange(0, 2);
BENCHMARK_MAIN();
