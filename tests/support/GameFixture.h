#pragma once
// A whole game in the headless runtime: the shipped configuration, the authored scene, a fresh data
// folder per test.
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
        ASSERT_TRUE(host::Storage::SetDataDir(dataDir.string()));
        Configuration::LoadAll(Configuration::DefaultFolder());
    }
    void TearDown() override {
        if (runtime) runtime->Quit();
        runtime.reset();
        std::filesystem::remove_all(dataDir);
    }
    // Builds the scene on a headless screen of `screen` pixels; the game starts with the next frame.
    void StartGame(host::Vector2 screen = {720, 1280}) {
        runtime = std::make_unique<host::Runtime>(std::make_unique<host::HeadlessPlatform>(screen));
        content::BuildMainScene(runtime->scene());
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
};
