// The save file's costs: a save (temporary file, fsync, rename, folder fsync), now made at every
// win as well as at a pause and a quit; and the read at start-up, on a clean folder and on one where
// kills left temporary files of saves cut short.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "flow/Encryptor.h"
#include "flow/PlayerProgressHelper.h"
#include "host/Runtime.h"
#include "host/platform/Log.h"
#include "host/platform/Storage.h"

namespace {

namespace fs = std::filesystem;

// A runtime and a data folder of its own for one benchmark, removed at the end.
struct BenchFolder {
    host::Runtime runtime;
    fs::path path = fs::temp_directory_path() / ("breakbank-bench-save-" + std::to_string(::getpid()));
    BenchFolder() {
        fs::remove_all(path);
        host::SetLogEcho(false);
        host::Storage::SetDataDir(path.string());
    }
    ~BenchFolder() { fs::remove_all(path); }
};

PlayerProgress Midgame() {
    PlayerProgress progress;
    progress.Level = 57;
    progress.coins = 123456;
    progress.prizeProgress = 0.37f;
    progress.appQuitTime = 1065139277.25;
    return progress;
}

void SaveAtAWin(benchmark::State& state) {
    BenchFolder folder;
    PlayerProgress progress = Midgame();
    for (auto _ : state) {
        progress.AddToWallet(35);
        PlayerProgressHelper::SavePlayerProgress(progress);
    }
    if (PlayerProgressHelper::LastSaveFailed()) state.SkipWithError("the save failed");
}
BENCHMARK(SaveAtAWin)->Unit(benchmark::kMicrosecond);

// Start-up's read; with leftovers, each iteration first plants that many temporary files (one of
// them a whole newer record) the way kills during saves leave them.
void ReadAtStartUp(benchmark::State& state) {
    BenchFolder folder;
    const std::string save = PlayerProgressHelper::SaveFilePath();
    const std::string whole = Encryptor::EncryptBase64(PlayerProgressHelper::ToJson(Midgame()));
    PlayerProgressHelper::SavePlayerProgress(Midgame());
    const int leftovers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < leftovers; ++i)
            std::ofstream(folder.path / (".zqpp.tmp-bench" + std::to_string(10 + i)))
                << whole.substr(0, i ? 20 : whole.size());
        state.ResumeTiming();
        benchmark::DoNotOptimize(PlayerProgressHelper::ReadPlayerProgress());
    }
}
BENCHMARK(ReadAtStartUp)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
