#include "app/App.h"

#include <csignal>
#include <fstream>
#include <iostream>
#include <optional>

#include <CLI/CLI.hpp>

#include "app/AutoplayBot.h"
#include "app/InputScript.h"
#include "app/LevelChecker.h"
#include "content/MainScene.h"
#include "core/Layers.h"
#include "flow/AssetsConfiguration.h"
#include "flow/Configuration.h"
#include "flow/LevelsConfiguration.h"
#include "host/Runtime.h"
#include "host/platform/Log.h"
#include "host/platform/Random.h"
#include "host/platform/Storage.h"
#include "host/platform/headless/HeadlessPlatform.h"

namespace breakbank {
namespace {

volatile std::sig_atomic_t g_quitSignal = 0;
void OnQuitSignal(int) {
    g_quitSignal = 1;
}

struct Options {
    bool headless = false;
    long frames = -1;
    std::optional<std::uint32_t> seed;
    std::string dataDir;
    std::string inputFile;
    bool autoplay = false;
    int autoplayLevels = -1;
    std::string screenshot;
    bool checkLevels = false;
    std::string resources;
};

int RunGame(const Options& options) {
    auto platform = std::make_unique<host::HeadlessPlatform>();
    host::HeadlessPlatform& headless = *platform;
    if (!options.inputFile.empty()) {
        std::ifstream in(options.inputFile);
        if (!in) {
            host::Log("Cannot read the input script " + options.inputFile);
            return 2;
        }
        try {
            headless.Schedule(ParseInputScript(in, options.inputFile));
        } catch (const InputScriptError& e) {
            host::Log(e.what());
            return 2;
        }
    }
    host::Runtime runtime(std::move(platform));
    content::BuildMainScene(runtime.scene());
    if (options.autoplay) AddAutoplayBot(runtime.scene(), options.autoplayLevels);

    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
    long frame = 0;
    while (!runtime.quitRequested()) {
        runtime.RunFrame();
        ++frame;
        if (g_quitSignal || (options.frames >= 0 && frame >= options.frames)) runtime.RequestQuit();
    }
    runtime.Quit();
    return 0;
}

} // namespace

int RunApp(int argc, char** argv) {
    Options options;
    CLI::App app{"Break the Bank: break the piggy bank, merge the coins, fill the wallet."};
    app.add_flag("--headless", options.headless,
                 "Run without a window, on a virtual 720x1280 screen, 1/60 s a frame");
    app.add_option("--frames", options.frames, "Quit after N frames (the quit saves progress)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--seed", options.seed, "Seed of the shared random source (default: from the clock)");
    app.add_option("--data-dir", options.dataDir,
                   "Private data folder (save file, preferences, analytics outbox)");
    app.add_option("--input", options.inputFile,
                   "Scripted pointer events for the headless build, one a line: <frame|seconds>s "
                   "<down|move|up> <x> <y>")
        ->check(CLI::ExistingFile);
    app.add_flag("--autoplay", options.autoplay, "A bot plays the levels through the real pointer path");
    app.add_option("--autoplay-levels", options.autoplayLevels,
                   "With --autoplay: quit after this many won levels");
    app.add_option("--screenshot", options.screenshot, "Write a PNG of the last frame (window build)");
    app.add_flag("--check-levels", options.checkLevels,
                 "Check every level and theme and prove each level winnable");
    app.add_option("--resources", options.resources,
                   "Folder of the data assets (default: the shipped _Configuration)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }

    if (options.seed) host::Random::Seed(*options.seed);
    if (!options.dataDir.empty()) {
        std::string error;
        if (!host::Storage::SetDataDir(options.dataDir, &error)) {
            host::Log("Cannot use the data folder " + options.dataDir + ": " + error);
            return 2;
        }
    }
    RegisterGameLayers();
    try {
        Configuration::LoadAll(options.resources.empty() ? Configuration::DefaultFolder()
                                                         : options.resources);
    } catch (const ConfigurationError& e) {
        host::Log(e.what());
        return 2;
    }
    if (!options.screenshot.empty()) {
        host::Log("--screenshot needs the window build, which this program does not have yet");
        return 2;
    }
    if (options.checkLevels)
        return CheckLevels(*LevelsConfiguration::instance(), *AssetsConfiguration::instance(), std::cout);
    if (!options.headless) host::Log("The window build is not there yet: running headless.");
    return RunGame(options);
}

} // namespace breakbank
