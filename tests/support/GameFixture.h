#pragma once
// A whole game in the headless runtime: the shipped configuration, the authored scene, a fresh data
// folder per test. The runtime is there from the start (the data folder is its own); the game is
// built in it by StartGame.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "content/MainScene.h"
#include "core/Layers.h"
#include "flow/Configuration.h"
#include "host/Runtime.h"
#include "host/platform/Log.h"
#include "host/platform/Random.h"
#include "host/platform/Storage.h"
#include "host/platform/headless/HeadlessPlatform.h"

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        host::SetLogEcho(false);
        host::Random::Seed(1234);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps two test runs on one machine out of each other's folders.
        dataDir =
            std::filesystem::temp_directory_path() / ("breakbank-" + std::string(info->test_suite_name()) +
                                                      "-" + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        NewRuntime();
        Configuration::LoadAll(Configuration::DefaultFolder());
    }
    void TearDown() override {
        if (runtime) runtime->Quit();
        runtime.reset();
        std::filesystem::remove_all(dataDir);
    }
    // A new runtime on a headless screen of `screen` pixels and the test's data folder: the app
    // started again, when one ran before.
    void NewRuntime(host::Vector2 screen = {720, 1280}) {
        runtime.reset();
        runtime = std::make_unique<host::Runtime>(std::make_unique<host::HeadlessPlatform>(screen));
        ASSERT_TRUE(host::Storage::SetDataDir(dataDir.string()));
        gameBuilt = false;
    }
    // Builds the scene on a headless screen of `screen` pixels, in a new runtime when a game was
    // built before; the game starts with the next frame.
    void StartGame(host::Vector2 screen = {720, 1280}) {
        if (!runtime || gameBuilt)
            NewRuntime(screen);
        else
            dynamic_cast<host::HeadlessPlatform&>(runtime->platform()).Resize(screen);
        content::BuildMainScene(runtime->scene());
        gameBuilt = true;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            runtime->RunFrame();
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    bool Logged(const std::string& line) const {
        for (const std::string& l : host::LogHistory())
            if (l == line) return true;
        return false;
    }

    std::filesystem::path dataDir;
    std::unique_ptr<host::Runtime> runtime;
    bool gameBuilt = false;
};
