/*
 * Stores the grid as one flat array, where reads and writes test the cell against the bounds
 * before an index is computed.
 */
#include "host/scene/Tilemap.h"

#include <stdexcept>

namespace host {

Tilemap::Tilemap(glm::ivec3 origin, glm::ivec3 size)
    : bounds_{origin, size} {
    if (glm::any(glm::lessThan(size, glm::ivec3(0))))
        throw std::invalid_argument("tile map size must not be negative");
    cells_.resize(static_cast<std::size_t>(size.x) * size.y * size.z);
}

std::shared_ptr<Tile> Tilemap::GetTile(glm::ivec3 cell) const {
    if (!bounds_.Contains(cell)) return nullptr;
    return cells_[IndexOf(cell)];
}

void Tilemap::SetTile(glm::ivec3 cell, std::shared_ptr<Tile> tile) {
    if (!bounds_.Contains(cell)) throw std::out_of_range("cell outside the tile map");
    cells_[IndexOf(cell)] = std::move(tile);
}

std::size_t Tilemap::IndexOf(glm::ivec3 cell) const {
    glm::ivec3 local = cell - bounds_.position;
    // x runs fastest, then y, then z: with size (4, 3, 1), local (1, 2, 0) gives (0 * 3 + 2) * 4 +
    // 1 = 9.
    return (static_cast<std::size_t>(local.z) * bounds_.size.y + local.y) * bounds_.size.x + local.x;
}

} // namespace host
