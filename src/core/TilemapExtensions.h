#pragma once
// Tile enumeration over a tile map's bounds: the cells (x, y, 0), row by row from the lowest y, each
// row from the lowest x.
#include <memory>
#include <vector>

#include "host/scene/Tilemap.h"

class TilemapExtensions {
public:
    // The tiles of type T in visiting order; tiles of other types count as empty.
    template <class T> static std::vector<std::shared_ptr<T>> GetTiles(const host::Tilemap& tilemap) {
        std::vector<std::shared_ptr<T>> tiles;
        ForEachCell(tilemap, [&](glm::ivec3 cell) {
            if (auto tile = tilemap.GetTile<T>(cell)) tiles.push_back(std::move(tile));
        });
        return tiles;
    }

    // Cells that hold any tile.
    static int GetNumberOfTiles(const host::Tilemap& tilemap) {
        int count = 0;
        ForEachCell(tilemap, [&](glm::ivec3 cell) { count += tilemap.HasTile(cell) ? 1 : 0; });
        return count;
    }

private:
    template <class F> static void ForEachCell(const host::Tilemap& tilemap, F&& visit) {
        glm::ivec3 origin = tilemap.origin();
        glm::ivec3 size = tilemap.size();
        for (int y = origin.y; y < origin.y + size.y; ++y)
            for (int x = origin.x; x < origin.x + size.x; ++x)
                visit(glm::ivec3(x, y, 0));
    }
};
