#pragma once
// Shared by the interface tests: a runtime with a fresh data folder, an interface canvas, frames of
// chosen lengths.
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "host/Runtime.h"
#include "host/platform/Log.h"
#include "host/platform/Storage.h"
#include "host/platform/headless/HeadlessPlatform.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"

namespace uitest {

// A headless screen whose frames take the real durations the test asks for.
class SteppedPlatform : public host::HeadlessPlatform {
public:
    double NextFrameSeconds(host::Runtime&) override { return frameSeconds; }
    double frameSeconds = kFrameSeconds;
};

// A data folder of its own, removed with everything in it at the end of its scope.
class TempDataDir {
public:
    TempDataDir() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("breakbank-ui-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempDataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

class InterfaceTest : public ::testing::Test {
protected:
    InterfaceTest() {
        host::SetLogEcho(false);
        host::Storage::SetDataDir(dataDir_.path());
        canvas.AddComponent<host::Canvas>();
        canvas.AddComponent<host::RectTransform>();
    }

    host::TextLabel& Label(const std::string& name) {
        host::GameObject& o = rt.scene().CreateObject(name, &canvas.transform());
        o.AddComponent<host::RectTransform>();
        return o.AddComponent<host::TextLabel>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.RunFrame();
    }
    SteppedPlatform& platform() { return *platform_; }

    // Declared first: the folder outlives the runtime and whatever its objects write there.
    TempDataDir dataDir_;
    SteppedPlatform* platform_ = new SteppedPlatform;
    host::Runtime rt{std::unique_ptr<host::Platform>(platform_)};
    host::GameObject& canvas = rt.scene().CreateObject("Canvas");
};

} // namespace uitest
