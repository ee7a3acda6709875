#pragma once
// For the tests that need a real window: whether one can be had here, and whether its absence is a
// failure (under Xvfb in CTest, BREAKBANK_REQUIRE_WINDOW=1) or a skip (a bare test run).
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace windowtest {

inline bool WindowRequired() {
    const char* v = std::getenv("BREAKBANK_REQUIRE_WINDOW");
    return v && std::string(v) == "1";
}

inline bool DisplayAvailable() {
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return display && *display && !(driver && std::string(driver) == "dummy");
}

} // namespace windowtest

// Ends the test: a failure when a window is required, a skip otherwise.
#define REQUIRE_DISPLAY_OR_SKIP(why)                                                                         \
    do {                                                                                                     \
        if (::windowtest::WindowRequired()) FAIL() << "no window: " << (why);                                \
        GTEST_SKIP() << "no window: " << (why);                                                              \
    } while (0)
