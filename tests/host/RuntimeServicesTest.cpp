// What a runtime keeps of the host's state is its own: a new runtime starts clean, and the one
// it replaced gets its own back when it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Runtime.h"
#include "host/platform/Log.h"

namespace host {
namespace {

using Lines = std::vector<std::string>;

TEST(RuntimeServices, EachRuntimeKeepsTheLinesLoggedWhileItRuns) {
    SetLogEcho(false);
    Log("before any runtime");
    EXPECT_EQ(LogHistory(), Lines{}) << "printed only";
    {
        Runtime first;
        EXPECT_EQ(LogHistory(), Lines{}) << "a new runtime starts with an empty log";
        Log("first");
        {
            Runtime second;
            Log("second");
            EXPECT_EQ(LogHistory(), Lines{"second"});
        }
        EXPECT_EQ(LogHistory(), Lines{"first"}) << "the outer runtime's log comes back";
        ClearLogHistory();
        Log("after the clear");
        EXPECT_EQ(first.log().Lines(), Lines{"after the clear"});
    }
    Runtime next;
    EXPECT_EQ(LogHistory(), Lines{});
}

TEST(RuntimeServices, TheLogKeepsItsMostRecentLines) {
    LogBook book;
    for (std::size_t i = 0; i < LogBook::kKeptLines + 2; ++i)
        book.Add(std::to_string(i));
    const Lines lines = book.Lines();
    ASSERT_EQ(lines.size(), LogBook::kKeptLines);
    EXPECT_EQ(lines.front(), "2");
    EXPECT_EQ(lines.back(), std::to_string(LogBook::kKeptLines + 1));
}

} // namespace
} // namespace host
