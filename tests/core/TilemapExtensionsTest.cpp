// Tile enumeration over a tile map's bounds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/TilemapExtensions.h"

namespace {

// Checks how tiles are listed and counted over a map's bounds, and how the map treats cells
// outside them. The small tile types form a hierarchy, so one map can be queried by base type, by
// derived type and by an unrelated type. Tiles carry names, which Names collects in order, so a
// test can compare the visiting order as plain strings.
struct NamedTile : host::Tile {
    explicit NamedTile(std::string n)
        : name(std::move(n)) {}
    std::string name;
};
struct WallTile : NamedTile {
    using NamedTile::NamedTile;
};
struct OtherTile : host::Tile {};

std::vector<std::string> Names(const std::vector<std::shared_ptr<NamedTile>>& tiles) {
    std::vector<std::string> names;
    for (const auto& t : tiles)
        names.push_back(t->name);
    return names;
}

TEST(TilemapExtensionsTest, TilesComeRowByRowFromTheLowestCorner) {
    // Origin, then size: x runs from -2 to 0, y from -1 to 0, z is 0. The tiles are set out of
    // order so that the result shows the map's order, not the order of insertion.
    host::Tilemap map({-2, -1, 0}, {3, 2, 1});
    map.SetTile({0, 0, 0}, std::make_shared<NamedTile>("top right"));
    map.SetTile({-2, 0, 0}, std::make_shared<WallTile>("top left"));
    map.SetTile({-1, -1, 0}, std::make_shared<NamedTile>("bottom middle"));
    // Has no name and is no NamedTile, so it is missing from the named list but is the fourth
    // host::Tile.
    map.SetTile({0, -1, 0}, std::make_shared<OtherTile>());

    EXPECT_EQ(Names(TilemapExtensions::GetTiles<NamedTile>(map)),
              (std::vector<std::string>{"bottom middle", "top left", "top right"}));
    // Names takes pointers to NamedTile and a vector of WallTile pointers does not convert, so the
    // single tile is wrapped in a new vector.
    EXPECT_EQ(
        Names(std::vector<std::shared_ptr<NamedTile>>{TilemapExtensions::GetTiles<WallTile>(map).front()}),
        (std::vector<std::string>{"top left"}));
    EXPECT_EQ(TilemapExtensions::GetTiles<WallTile>(map).size(), 1u);
    EXPECT_EQ(TilemapExtensions::GetTiles<host::Tile>(map).size(), 4u);
    EXPECT_EQ(TilemapExtensions::GetNumberOfTiles(map), 4);

    // A null tile empties the cell, and the count drops from 4 to 3.
    map.SetTile({0, -1, 0}, nullptr);
    EXPECT_EQ(TilemapExtensions::GetNumberOfTiles(map), 3);
}

TEST(TilemapExtensionsTest, OneTileMayFillManyCells) {
    host::Tilemap map({0, 0, 0}, {4, 4, 1});
    auto grass = std::make_shared<NamedTile>("grass");
    for (int x = 0; x < 4; ++x)
        map.SetTile({x, 2, 0}, grass);
    // Filled cells are counted, not distinct tiles: one shared tile in four cells gives 4.
    EXPECT_EQ(TilemapExtensions::GetNumberOfTiles(map), 4);
    EXPECT_EQ(TilemapExtensions::GetTiles<NamedTile>(map),
              (std::vector<std::shared_ptr<NamedTile>>(4, grass)));
}

TEST(TilemapExtensionsTest, OnlyTheCellsOfLayerZeroAreVisited) {
    host::Tilemap map({0, 0, 0}, {2, 2, 2});
    map.SetTile({1, 1, 1}, std::make_shared<NamedTile>("upper layer"));
    map.SetTile({1, 1, 0}, std::make_shared<NamedTile>("ground"));
    EXPECT_EQ(Names(TilemapExtensions::GetTiles<NamedTile>(map)), (std::vector<std::string>{"ground"}));
    EXPECT_EQ(TilemapExtensions::GetNumberOfTiles(map), 1);
}

TEST(TilemapTest, CellsOutsideTheBoundsHoldNothingAndCannotBeSet) {
    host::Tilemap map({1, 1, 0}, {2, 3, 1});
    EXPECT_EQ(map.cellBounds(), (host::BoundsInt{{1, 1, 0}, {2, 3, 1}}));
    EXPECT_EQ(map.GetTile({0, 1, 0}), nullptr);
    // Size 2 from x = 1 covers 1 and 2, so 3 is the first cell outside.
    EXPECT_EQ(map.GetTile({3, 1, 0}), nullptr);
    EXPECT_THROW(map.SetTile({1, 4, 0}, std::make_shared<OtherTile>()), std::out_of_range);
    EXPECT_THROW(map.SetTile({1, 1, 1}, std::make_shared<OtherTile>()), std::out_of_range);
    map.SetTile({2, 3, 0}, std::make_shared<WallTile>("corner"));
    EXPECT_EQ(map.GetTile<WallTile>({2, 3, 0})->name, "corner");
    // The cell is filled, but the typed lookup gives null when the tile is of another type.
    EXPECT_EQ(map.GetTile<OtherTile>({2, 3, 0}), nullptr);
    EXPECT_TRUE(map.HasTile({2, 3, 0}));
    EXPECT_FALSE(map.HasTile({2, 2, 0}));
}

} // namespace
