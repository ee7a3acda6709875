#pragma once
// Shared by the flow tests: a fresh data folder per test, file helpers, log checks.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "host/Runtime.h"
#include "host/platform/Log.h"
#include "host/platform/Storage.h"

namespace flowtest {

namespace fs = std::filesystem;

// A new empty folder, removed with everything in it at the end of its scope.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() /
                ("breakbank-flow-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path() const { return path_.string(); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The files in `folder`, but for the lock file that every data folder the game has read holds.
inline std::vector<std::string> FileNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != ".lock") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline bool LogHas(const std::string& part) {
    for (const auto& line : host::LogHistory())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// Every test gets a runtime of its own (so an empty log) and its own empty data folder.
class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::SetLogEcho(false);
        ASSERT_TRUE(host::Storage::SetDataDir(data_.path()));
    }
    std::string DataFile(const std::string& name) const { return data_ / name; }

    host::Runtime runtime_;
    TempDir data_;
};

} // namespace flowtest
