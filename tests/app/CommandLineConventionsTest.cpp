// The command line's conventions: --help and --version on standard output; usage errors, bad data
// and failed runs on standard error, each kind with its own exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "ProgramRun.h"

namespace fs = std::filesystem;
using apptest::RunProgramSplit;

namespace {

// Checks what a calling script relies on: which stream the program writes to and which exit status
// it returns. Each test runs the program with its standard output and standard error kept apart.
// Help and version must leave the error stream empty, usage errors must leave standard output
// empty, and bad data or a failed run must give a single line of error.
TEST(CommandLineConventions, HelpAndVersionPrintOnStandardOutputAndSucceed) {
    const auto version = RunProgramSplit("--version");
    EXPECT_EQ(version.status, 0);
    // regex_match must cover the whole output, so an extra line or a missing line break fails.
    EXPECT_TRUE(std::regex_match(version.out, std::regex("breakbank [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.out;
    EXPECT_EQ(version.err, "");

    const auto help = RunProgramSplit("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    for (const char* part :
         {"--version", "Exit status: 0 success", "1 the run failed", "2 bad data", "64 a usage error"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part << " in\n" << help.out;
}

TEST(CommandLineConventions, EveryUsageErrorIsStatus64WithItsReasonOnStandardError) {
    struct Case {
        // Quotes are written as in a shell: '' passes an empty argument, and '768x1024 ' keeps its
        // trailing space.
        const char* arguments;
        // A part of the message that must appear somewhere in it. Where the value is quoted, as in
        // "not -5", it shows that the program names what the user typed, not a converted number.
        const char* reason;
    } cases[] = {
        {"--no-such-option", "--no-such-option"},
        {"--headless --frames -3", "--frames: expected a whole number of frames, 1 or more, not -3"},
        {"--headless --frames 2.5", "--frames: expected a whole number of frames, 1 or more, not 2.5"},
        {"--headless --frames 99999999999999999999999", "1 or more"},
        {"--headless --frames 0", "--frames: expected a whole number of frames, 1 or more, not 0"},
        {"--headless --autoplay --autoplay-levels 0",
         "--autoplay-levels: expected a whole number of levels, 1 or more, not 0"},
        {"--headless --autoplay --autoplay-levels -5", "1 or more, not -5"},
        {"--headless --autoplay --autoplay-levels 99999999999", "--autoplay-levels"},
        {"--headless --frames", "--frames"},
        {"--headless --autoplay-levels 2", "--autoplay-levels requires --autoplay"},
        {"--headless --screenshot shot.png", "--screenshot needs the window build"},
        {"--headless --input /no/such/script", "/no/such/script"},
        {"--headless --seed banana", "--seed"},
        // Empty values would read as no option: --data-dir "" would play on the player's own save.
        {"--headless --frames 5 --data-dir ''", "--data-dir: expected a value, not an empty one"},
        {"--headless --frames 5 --seed ''", "--seed: expected a value, not an empty one"},
        {"--headless --frames 5 --input ''", "--input: expected a value, not an empty one"},
        {"--headless --frames 5 --resources ''", "--resources: expected a value, not an empty one"},
        {"--headless --frames 5 --dump-state ''", "--dump-state: expected a value, not an empty one"},
        {"--frames 5 --screenshot ''", "--screenshot: expected a value, not an empty one"},
        {"--headless --seed 4294967296", "--seed"},
        {"--headless --seed -1", "--seed"},
        {"--headless --screen 768",
         "--screen: expected WIDTHxHEIGHT in pixels, each from 64 to 8192, not 768"},
        {"--headless --screen 768x1024x3", "not 768x1024x3"},
        {"--headless --screen 10x1024", "not 10x1024"},
        {"--headless --screen 768x99999", "not 768x99999"},
        {"--headless --screen -768x1024", "not -768x1024"},
        // 2^32 + 64 on each side once read 64x64.
        {"--headless --screen 4294967360x4294967360", "not 4294967360x4294967360"},
        {"--headless --screen '768x1024 '", "not 768x1024 "},
        {"--headless --screen ''", "not \n"},
    };
    for (const Case& c : cases) {
        const auto run = RunProgramSplit(c.arguments);
        EXPECT_EQ(run.status, 64) << c.arguments << "\n" << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.arguments << "\n" << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos) << c.arguments << ": points to --help";
        // This is how the largest double prints. A reason that gave it as the upper limit would
        // tell the user nothing about the values allowed.
        EXPECT_EQ(run.err.find("1.79769e+308"), std::string::npos) << c.arguments << ": " << run.err;
        // A script that captures standard output must not take an error message for a result.
        EXPECT_EQ(run.out, "") << c.arguments;
    }
}

TEST(CommandLineConventions, BadDataIsStatus2AndAFailedRunStatus1EachWithOneLineOnStandardError) {
    const fs::path dir = fs::temp_directory_path() / ("breakbank-conventions-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // The save's name is taken here by a named pipe. The folder itself can be used, so the run
    // starts and fails only when it has to save its progress.
    fs::create_directories(dir / "fifo-save");
    ::mkfifo((dir / "fifo-save" / "zqpp").c_str(), 0600);
    // These streams are temporaries too, so both files are complete before the first run.
    std::ofstream(dir / "bad.script") << "10 wiggle 1 2\n";
    // A plain file where a folder is needed: a-file/data can't be created below it, whatever
    // rights the test runs with.
    std::ofstream(dir / "a-file") << "not a folder\n";
    // Starts with a space because it is appended to other arguments. The case that tests the save
    // passes a data folder of its own instead.
    const std::string data = " --data-dir " + (dir / "data").string();
    struct Case {
        std::string arguments;
        int status;
        // The beginning of the expected line; what follows may depend on the system's wording.
        std::string line;
    } cases[] = {
        {"--headless --frames 1 --input " + (dir / "bad.script").string() + data, 2,
         (dir / "bad.script").string() + ":1:"},
        {"--headless --frames 1 --data-dir " + (dir / "a-file" / "data").string(), 1,
         "Cannot use the data folder"},
        // Once these said nothing on standard error.
        {"--headless --frames 1 --dump-state " + (dir / "no-folder" / "state.json").string() + data, 1,
         "Cannot write the state dump: "},
        {"--headless --frames 1 --data-dir " + (dir / "fifo-save").string(), 1,
         "The progress was not saved: "},
    };
    for (const Case& c : cases) {
        const auto run = RunProgramSplit(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.err;
        // rfind from position 0 matches only at the very start, so nothing may be printed before
        // the message.
        EXPECT_EQ(run.err.rfind(c.line, 0), 0u) << c.arguments << "\n" << run.err;
        // One line break together with the matching start means the message stands alone.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // Reached even when a check above fails, since EXPECT, unlike ASSERT, doesn't leave the test.
    fs::remove_all(dir);
}

} // namespace
