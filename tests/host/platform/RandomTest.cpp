// The shared random source draws the same numbers for a seed in every build: its ranges are mapped
// from the generator's words by the project's own code, so neither the standard library (the
// browser build's is another) nor the compiler (the order it evaluates arguments in) can change what
// a seed plays. The numbers below are those the desktop build has always drawn for seed 3.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "host/platform/Random.h"

namespace {

TEST(Random, SeedThreeDrawsTheseNumbersInEveryBuild) {
    host::Random::Seed(3);
    std::vector<int> digits;
    for (int i = 0; i < 12; ++i)
        digits.push_back(host::Random::Range(0, 10));
    EXPECT_EQ(digits, (std::vector<int>{5, 0, 7, 8, 2, 1, 5, 5, 8, 4, 8, 0}));
    // Wide and negative ranges, and the whole of int.
    EXPECT_EQ(host::Random::Range(-1000, 1000), -749);
    EXPECT_EQ(host::Random::Range(0, 1000000007), 40630737);
    EXPECT_EQ(host::Random::Range(INT_MIN, INT_MAX), -1257382263);
    EXPECT_EQ(host::Random::Range(-7, -3), -7);
    // The float draws, to the bit.
    EXPECT_EQ(host::Random::Range(0.0f, 1.0f), 0x1.a59e8ep-5f);
    EXPECT_EQ(host::Random::Range(-2.5f, 4.0f), -0x1.e4549p+0f);
    const host::Vector3 p = host::Random::InsideUnitSphere();
    EXPECT_EQ(p, host::Vector3(-0x1.7f9cdp-4f, -0x1.619f5p-4f, -0x1.6b2418p-1f));
    const host::Quaternion q = host::Random::Rotation();
    EXPECT_EQ(q.x, 0x1.68365cp-1f);
    EXPECT_EQ(q.y, -0x1.13761p-1f);
    EXPECT_EQ(q.z, 0x1.5fdb0ap-6f);
    EXPECT_EQ(q.w, -0x1.daefe8p-2f);
}

TEST(Random, AnEmptyRangeGivesItsStartAndEveryRangeStaysInsideItself) {
    host::Random::Seed(11);
    const std::uint64_t before = host::Random::DrawCount();
    EXPECT_EQ(host::Random::Range(5, 5), 5);
    EXPECT_EQ(host::Random::Range(9, 2), 9);
    EXPECT_EQ(host::Random::DrawCount(), before + 2) << "each call counts as a draw";
    struct Case {
        int min, max;
    };
    for (const Case c :
         {Case{0, 1}, Case{0, 2}, Case{-3, 4}, Case{INT_MAX - 2, INT_MAX}, Case{INT_MIN, INT_MIN + 3}}) {
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) {
            const int v = host::Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(c.max) - c.min)
            << "every value of [" << c.min << ", " << c.max << ") comes up";
    }
}

} // namespace
