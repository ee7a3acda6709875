#pragma once
// Random picks, shuffling and filling for any sized range (std::vector, std::array, std::list …).
// Every pick draws from the host's shared random source through its integer range [min, max).
#include <algorithm>
#include <iterator>
#include <ranges>
#include <stdexcept>
#include <utility>

#include "host/platform/Random.h"

class CollectionsExtensions {
public:
    // A uniformly chosen element (by position in iteration order for non-indexable collections).
    template <std::ranges::sized_range Table> static decltype(auto) RandomElement(Table& table) {
        RequireElements(table);
        return At(table, host::Random::Range(0, Count(table)));
    }

    // A uniformly chosen element that is not in excludedElements. The excluded list must leave at
    // least one element of the table out, or the draw never ends; a list at least as long as the
    // table is refused up front.
    template <std::ranges::sized_range Table, std::ranges::sized_range Excluded>
    static decltype(auto) RandomElementLimited(Table& table, const Excluded& excludedElements) {
        if (std::ranges::size(excludedElements) >= std::ranges::size(table))
            throw std::runtime_error("lista excludowanych elementów za duża, możliwa nieśkończona pętla");
        for (;;) {
            auto&& candidate = At(table, host::Random::Range(0, Count(table)));
            // Iterator forms of find and fill: the browser build's C++ library has no range algorithms.
            const auto excludedEnd = std::ranges::end(excludedElements);
            if (std::find(std::ranges::begin(excludedElements), excludedEnd, candidate) == excludedEnd)
                return candidate;
        }
    }

    // A uniformly chosen element among the first maxElement.
    template <std::ranges::sized_range Table>
    static decltype(auto) RandomElementLimited(Table& table, int maxElement) {
        RequireElements(table);
        return At(table, host::Random::Range(0, maxElement));
    }

    // An element at an index other than excludedIndex, which then holds the chosen index: passing the
    // same variable every time never picks one index twice in a row. A one-element table gives its
    // element and leaves excludedIndex alone; an index outside the table excludes nothing.
    template <std::ranges::sized_range Table>
    static decltype(auto) RandomOtherElement(Table& table, int& excludedIndex) {
        RequireElements(table);
        int count = Count(table);
        if (count == 1) return At(table, 0);
        int index;
        do {
            index = host::Random::Range(0, count);
        } while (index == excludedIndex);
        excludedIndex = index;
        return At(table, index);
    }

    // Shuffles in place (Fisher-Yates from the end; n - 1 draws for n elements) and returns `list`.
    template <std::ranges::random_access_range List>
    requires std::ranges::sized_range<List>
    static List& Shuffle(List& list) {
        int n = Count(list);
        auto first = std::ranges::begin(list);
        while (n > 1) {
            int k = host::Random::Range(0, n);
            --n;
            std::ranges::iter_swap(first + k, first + n);
        }
        return list;
    }

    // Sets every element to value.
    template <std::ranges::range Table, class T> static void FillWith(Table& table, const T& value) {
        std::fill(std::ranges::begin(table), std::ranges::end(table), value);
    }

private:
    template <class Table> static int Count(const Table& table) {
        return static_cast<int>(std::ranges::size(table));
    }
    template <class Table> static decltype(auto) At(Table& table, int index) {
        if (index < 0 || index >= Count(table)) throw std::out_of_range("random pick outside the collection");
        return *std::ranges::next(std::ranges::begin(table), index);
    }
    template <class Table> static void RequireElements(const Table& table) {
        if (std::ranges::empty(table)) throw std::out_of_range("random pick from an empty collection");
    }
};
