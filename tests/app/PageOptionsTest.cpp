// The browser build's options from the page's address, as web/pre.js hands them over: what the
// page takes, and a line naming the query's part for everything else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PageOptions.h"

namespace {

using breakbank::ReadPageOptions;
using breakbank::RunOptions;
using Args = std::vector<std::string>;

TEST(PageOptions, WhatTheTestsAndAPlayerAskIsRead) {
    RunOptions options;
    std::string error;
    // 4294967295 is the largest seed the page takes, the top of the range 0 to 4294967295. The
    // refusal cases below try 4294967296, one past it.
    ASSERT_TRUE(ReadPageOptions({"--seed", "4294967295", "--autoplay", "--autoplay-levels", "2", "--data-dir",
                                 "/preset", "--no-shadows", "--full-resolution"},
                                options, error))
        << error;
    EXPECT_EQ(options.seed, 4294967295u);
    EXPECT_TRUE(options.autoplay);
    EXPECT_EQ(options.autoplayLevels, 2);
    EXPECT_EQ(options.dataDir, "/preset");
    EXPECT_TRUE(options.noShadows);
    EXPECT_TRUE(options.fullResolution);
    EXPECT_FALSE(options.headless);

    // No query: the game as a player opens it.
    ASSERT_TRUE(ReadPageOptions({}, options, error));
    // The options still hold the first call's values here, so these checks show that a successful
    // read starts from the defaults and does not merge into what was there.
    EXPECT_FALSE(options.seed);
    EXPECT_FALSE(options.autoplay);
    // -1 stands for no level count given; a count from the page has to be 1 or more.
    EXPECT_EQ(options.autoplayLevels, -1);
    EXPECT_EQ(options.dataDir, "");
    EXPECT_FALSE(options.noShadows);
    EXPECT_FALSE(options.fullResolution);
}

TEST(PageOptions, AnythingElseIsRefusedWithTheQuerysPartAndLeavesTheOptionsAlone) {
    const std::string longName(60, 'a');
    // Each case pairs the arguments with a piece of the expected message. A value starting with
    // one dash, such as -1, is quoted back as the seed's value, while a following --autoplay
    // counts as the next option and leaves the seed without one. The case with 0 levels also
    // passes --autoplay, so that only the count can be the reason for refusal. The 60-letter name
    // comes back as its first 40 letters and "...".
    const struct {
        Args args;
        std::string error;
    } cases[] = {
        {{"--seed", "banana"}, "?seed=banana: expected a whole number from 0 to 4294967295"},
        {{"--seed", "4294967296"}, "?seed=4294967296: expected a whole number"},
        {{"--seed", "-1"}, "?seed=-1: expected a whole number"},
        {{"--seed", "0x10"}, "?seed=0x10: expected a whole number"},
        {{"--seed", "3 "}, "?seed=3 : expected a whole number"},
        {{"--seed"}, "?seed: needs a value"},
        {{"--seed", "--autoplay"}, "?seed: needs a value"},
        {{"--autoplay-levels", "0", "--autoplay"},
         "?autoplay-levels=0: expected a whole number of levels, 1 or more"},
        {{"--autoplay", "--autoplay-levels", "99999999999"}, "?autoplay-levels=99999999999: expected"},
        {{"--autoplay-levels", "2"}, "autoplay-levels needs autoplay"},
        {{"--autoplay", "1"}, "?autoplay=1: takes no value"},
        {{"--no-shadows", "yes"}, "?no-shadows=yes: takes no value"},
        {{"--data-dir"}, "?data-dir: needs a value"},
        {{"--headless"}, "?headless: not an option of the page (it takes seed, autoplay"},
        {{"--check-levels"}, "?check-levels: not an option"},
        {{"--screenshot", "shot.png"}, "?screenshot=shot.png: not an option"},
        {{"--" + longName}, "?" + std::string(40, 'a') + "...: not an option"},
        {{"3"}, "3 follows no option that takes a value"},
    };
    for (const auto& c : cases) {
        RunOptions options;
        // Differs from the default empty folder, so a refusal that reset the options would show as
        // well as one that wrote to them.
        options.dataDir = "untouched";
        std::string error;
        std::string shown;
        for (const auto& arg : c.args)
            shown += arg + " ";
        EXPECT_FALSE(ReadPageOptions(c.args, options, error)) << shown;
        EXPECT_NE(error.find(c.error), std::string::npos) << shown << "-> " << error;
        // rfind from position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(error.rfind("the page's address: ", 0), 0u) << error;
        EXPECT_EQ(options.dataDir, "untouched") << shown;
    }
}

} // namespace
