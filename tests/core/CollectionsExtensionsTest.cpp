// Random picks, shuffling and filling over vectors, arrays and other sized collections.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "core/CollectionsExtensions.h"
#include "host/platform/Random.h"

namespace {

// Seeds the shared generator before each test, so the picks are the same on every run and a check
// that needs enough random tries cannot pass one time and fail the next.
class CollectionsExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override { host::Random::Seed(20240601); }
    // Random draws made since the last call.
    std::uint64_t DrawsSince() {
        std::uint64_t now = host::Random::DrawCount();
        std::uint64_t made = now - drawMark;
        // Moving the mark makes each call start a new count. Tests therefore call this once and
        // ignore the result just before the code they measure.
        drawMark = now;
        return made;
    }
    // Set when the fixture is constructed, which is before SetUp seeds the generator.
    std::uint64_t drawMark = host::Random::DrawCount();
};

TEST_F(CollectionsExtensionsTest, RandomElementReachesEveryElementOfAnySizedCollection) {
    const std::vector<int> vector = {1, 2, 3};
    const std::list<std::string> list = {"a", "b", "c"};
    std::set<int> fromVector;
    std::set<std::string> fromList;
    DrawsSince();
    // With three elements, the chance that 200 picks miss one of them is about 3 * (2/3)^200,
    // practically zero.
    for (int i = 0; i < 200; ++i) {
        fromVector.insert(CollectionsExtensions::RandomElement(vector));
        fromList.insert(CollectionsExtensions::RandomElement(list));
    }
    EXPECT_EQ(fromVector, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(fromList, (std::set<std::string>{"a", "b", "c"}));
    // Each of the 200 passes picks twice, once from the vector and once from the list, so a pick
    // that walks a list costs no extra draws.
    EXPECT_EQ(DrawsSince(), 400u) << "one draw per pick";
    std::vector<int> empty;
    EXPECT_THROW(CollectionsExtensions::RandomElement(empty), std::out_of_range);
    int index = 0;
    EXPECT_THROW(CollectionsExtensions::RandomOtherElement(empty, index), std::out_of_range);
}

TEST_F(CollectionsExtensionsTest, RandomElementGivesTheElementItself) {
    std::array<int, 1> table = {5};
    // The result is a reference into the table. Had it been a copy, the assignment would be lost
    // and table[0] would still be 5.
    CollectionsExtensions::RandomElement(table) = 9;
    EXPECT_EQ(table[0], 9);
}

TEST_F(CollectionsExtensionsTest, RandomElementLimitedSkipsTheExcludedElements) {
    const std::array<int, 4> table = {10, 20, 30, 40};
    // The excluded entries are values, not indices, and need not follow the order of the table.
    const std::vector<int> excluded = {40, 10};
    std::set<int> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(CollectionsExtensions::RandomElementLimited(table, excluded));
    EXPECT_EQ(seen, (std::set<int>{20, 30}));

    // Three exclusions for four elements is the longest list that is still accepted here, and it
    // leaves 30 as the sole possible answer.
    const std::vector<int> allButOne = {10, 20, 40};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(CollectionsExtensions::RandomElementLimited(table, allButOne), 30);
}

TEST_F(CollectionsExtensionsTest, RandomElementLimitedRefusesAnExcludedListAsLongAsTheTable) {
    const std::vector<int> table = {1, 2, 3};
    // Only the lengths count: repeated entries that leave 2 and 3 free are refused all the same.
    for (const std::vector<int>& excluded :
         {std::vector<int>{1, 2, 3}, std::vector<int>{1, 1, 1}, std::vector<int>{1, 2, 3, 4}}) {
        // Restarts the count, so the zero expected below shows that the length check comes before
        // the first draw.
        DrawsSince();
        try {
            CollectionsExtensions::RandomElementLimited(table, excluded);
            // Reached only if the call returned. ADD_FAILURE records the failure without throwing,
            // so the draw count is still checked afterwards.
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "lista excludowanych elementów za duża, możliwa nieśkończona pętla");
        }
        EXPECT_EQ(DrawsSince(), 0u);
    }
}

TEST_F(CollectionsExtensionsTest, RandomElementLimitedToTheFirstEntries) {
    const std::vector<char> table = {'a', 'b', 'c', 'd', 'e'};
    std::set<char> seen;
    // An integer as second argument is a count of leading entries, not an exclusion: 2 limits the
    // picks to indices 0 and 1.
    for (int i = 0; i < 200; ++i)
        seen.insert(CollectionsExtensions::RandomElementLimited(table, 2));
    EXPECT_EQ(seen, (std::set<char>{'a', 'b'}));
}

TEST_F(CollectionsExtensionsTest, RandomOtherElementOfASingleElement) {
    const std::array<std::string, 1> table = {"only"};
    // Index 0 is excluded, yet it is the only one there is, so the element is returned anyway
    // instead of searching for another.
    int excluded = 0;
    EXPECT_EQ(CollectionsExtensions::RandomOtherElement(table, excluded), "only");
    EXPECT_EQ(excluded, 0);
    // An index outside the table comes back as 7, which shows that the single-element case leaves
    // the variable alone.
    excluded = 7;
    EXPECT_EQ(CollectionsExtensions::RandomOtherElement(table, excluded), "only");
    EXPECT_EQ(excluded, 7);
}

TEST_F(CollectionsExtensionsTest, RandomOtherElementNeverRepeatsTheLastIndex) {
    const std::vector<int> pair = {100, 200};
    // No element has index -1, so the first pick is free to take either one.
    int last = -1;
    int previous = CollectionsExtensions::RandomOtherElement(pair, last);
    EXPECT_EQ(pair[last], previous) << "the chosen index is written back";
    for (int i = 0; i < 50; ++i) {
        // With one index excluded out of two, a single choice is left: after 100 comes 200, then
        // 100 again.
        int next = CollectionsExtensions::RandomOtherElement(pair, last);
        EXPECT_NE(next, previous) << "two elements alternate strictly";
        EXPECT_EQ(pair[last], next);
        previous = next;
    }

    // Each value equals its own index, so a picked value can be compared directly with the index
    // written back.
    const std::array<int, 3> three = {0, 1, 2};
    std::set<int> seen;
    int index = -1;
    int before = -1;
    for (int i = 0; i < 200; ++i) {
        int picked = CollectionsExtensions::RandomOtherElement(three, index);
        EXPECT_NE(picked, before);
        EXPECT_EQ(picked, index);
        seen.insert(picked);
        before = picked;
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(CollectionsExtensionsTest, ShuffleOfZeroOrOneElementDrawsNothing) {
    std::vector<int> empty;
    std::vector<int> one = {4};
    DrawsSince();
    // Comparing addresses shows that Shuffle returns the very collection it was given, not a copy.
    EXPECT_EQ(&CollectionsExtensions::Shuffle(empty), &empty);
    EXPECT_EQ(&CollectionsExtensions::Shuffle(one), &one);
    EXPECT_EQ(one, std::vector<int>{4});
    EXPECT_EQ(DrawsSince(), 0u);
}

TEST_F(CollectionsExtensionsTest, ShufflePermutesInPlaceWithOneDrawFewerThanElements) {
    for (int n : {2, 3, 10, 33}) {
        std::vector<int> list(n);
        for (int i = 0; i < n; ++i)
            list[i] = i;
        DrawsSince();
        EXPECT_EQ(&CollectionsExtensions::Shuffle(list), &list);
        // Once all other places are settled the last element has nowhere else to go, so 33
        // elements take 32 draws.
        EXPECT_EQ(DrawsSince(), static_cast<std::uint64_t>(n - 1)) << n << " elements";
        // Sorting a copy must give 0 to n-1 again, which proves that no element was lost or
        // doubled. The shuffled order itself is not checked here.
        std::vector<int> sorted = list;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(sorted[i], i);
    }
}

TEST_F(CollectionsExtensionsTest, ShuffleReachesEveryOrder) {
    // An element may stay where it is: all six orders of three occur, not only the rotations.
    std::set<std::array<int, 3>> orders;
    for (int i = 0; i < 300; ++i) {
        // The list is rebuilt on every pass, so each order has to be reached from 1, 2, 3 by one
        // shuffle and not by several in a row.
        std::array<int, 3> list = {1, 2, 3};
        orders.insert(CollectionsExtensions::Shuffle(list));
    }
    EXPECT_EQ(orders.size(), 6u);
}

TEST_F(CollectionsExtensionsTest, FillWithSetsEveryElement) {
    // Starts with five threes, so an element that was skipped would still show 3, and a change of
    // size would fail the comparison too.
    std::vector<int> lastClip(5, 3);
    CollectionsExtensions::FillWith(lastClip, -1);
    EXPECT_EQ(lastClip, std::vector<int>(5, -1));
    std::array<std::string, 2> names;
    CollectionsExtensions::FillWith(names, std::string("x"));
    EXPECT_EQ(names, (std::array<std::string, 2>{"x", "x"}));
}

} // namespace
