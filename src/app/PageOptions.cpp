/*
 * Turns the page's arguments into run options, then prepares and runs the game with them. One pass
 * over the arguments pairs each option with the value after it, if there is one, and stops at the
 * first fault with a message quoting that part of the address. Results gather in a local
 * RunOptions that is copied out only at the end, so a refused address leaves the caller's options
 * as they were.
 */
#include "app/PageOptions.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace breakbank {
namespace {

// A whole number in decimal digits from `least` to `most`; false for anything else.
template <typename Number> bool ReadWhole(std::string_view text, Number least, Number most, Number& out) {
    Number value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The number must use up the whole text, so "3x" is refused. from_chars reports overflow
    // through `ec`, and `out` is written only on success.
    if (text.empty() || ptr != end || ec != std::errc() || value < least || value > most) return false;
    out = value;
    return true;
}

// A value as the address shows it, cut after 40 bytes.
std::string Shown(std::string_view value) {
    constexpr std::size_t kMax = 40;
    return value.size() <= kMax ? std::string(value) : std::string(value.substr(0, kMax)) + "...";
}

// Shown to the player for an unknown option, so it must be kept in step with the names
// ReadPageOptions tests.
constexpr const char* kTaken = "seed, autoplay, autoplay-levels, data-dir, no-shadows, full-resolution";

} // namespace

bool ReadPageOptions(const std::vector<std::string>& args, RunOptions& options, std::string& error) {
    RunOptions read;
    bool levelsGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg.substr(0, 2) != "--") {
            error = "the page's address: " + Shown(arg) + " follows no option that takes a value";
            return false;
        }
        const std::string_view name = arg.substr(2);
        // An argument starting with "--" is the next option, never a value: in "--seed --autoplay"
        // the seed has none and is refused below.
        const bool hasValue = i + 1 < args.size() && std::string_view(args[i + 1]).substr(0, 2) != "--";
        const std::string value = hasValue ? args[i + 1] : std::string();
        const std::string part = "?" + Shown(name) + (hasValue ? "=" + Shown(value) : "");
        const auto fail = [&](const std::string& why) {
            error = "the page's address: " + part + ": " + why;
            return false;
        };
        if (name == "autoplay" || name == "no-shadows" || name == "full-resolution") {
            if (hasValue) return fail("takes no value");
            (name == "autoplay"     ? read.autoplay
             : name == "no-shadows" ? read.noShadows
                                    : read.fullResolution) = true;
            continue;
        }
        if (name != "seed" && name != "autoplay-levels" && name != "data-dir")
            return fail(std::string("not an option of the page (it takes ") + kTaken + ")");
        if (!hasValue) return fail("needs a value");
        // Steps over the value, which the next round would otherwise refuse as following no
        // option.
        ++i;
        if (name == "seed") {
            std::uint32_t seed = 0;
            // The type is spelled out because 0 and UINT32_MAX have different types and deduction
            // would fail.
            if (!ReadWhole<std::uint32_t>(value, 0, UINT32_MAX, seed))
                return fail("expected a whole number from 0 to 4294967295");
            read.seed = seed;
        } else if (name == "autoplay-levels") {
            if (!ReadWhole(value, 1, INT32_MAX, read.autoplayLevels))
                return fail("expected a whole number of levels, 1 or more");
            levelsGiven = true;
        } else {
            read.dataDir = value;
        }
    }
    // Checked after the loop so that the two options may come in either order.
    if (levelsGiven && !read.autoplay) {
        error = "the page's address: autoplay-levels needs autoplay";
        return false;
    }
    options = read;
    return true;
}

int RunPage(int argc, char** argv, const host::WindowOpener& openWindow) {
    CatchQuitSignals();
    RunOptions options;
    std::string error;
    // Skips the program's name. With argc 0 both ends of the range are argv, giving an empty list.
    if (!ReadPageOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kExitUsage;
    }
    if (int status = PrepareRun(options); status != kExitOk) return status;
    return RunGame(options, {}, openWindow);
}

} // namespace breakbank
