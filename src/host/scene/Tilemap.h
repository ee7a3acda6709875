#pragma once
// A 2D grid of tiles: cells addressed by integer vectors inside fixed cell bounds (an integer origin
// and size), each holding a tile or nothing. Tiles are shared: one tile may fill many cells.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace host {

// Base of every kind of tile; game code derives its own.
class Tile {
public:
    virtual ~Tile() = default;
};

// A box of cells: position is the lowest corner, size the extent on each axis.
struct BoundsInt {
    glm::ivec3 position{0};
    glm::ivec3 size{0};

    bool Contains(glm::ivec3 cell) const {
        return glm::all(glm::greaterThanEqual(cell, position)) &&
               glm::all(glm::lessThan(cell, position + size));
    }
    bool operator==(const BoundsInt&) const = default;
};

class Tilemap {
public:
    Tilemap() = default;
    // An empty map of the given cells; a 2D map has size.z = 1.
    Tilemap(glm::ivec3 origin, glm::ivec3 size);

    glm::ivec3 origin() const { return bounds_.position; }
    glm::ivec3 size() const { return bounds_.size; }
    BoundsInt cellBounds() const { return bounds_; }

    // The tile in `cell`; nullptr for an empty cell or one outside the bounds.
    std::shared_ptr<Tile> GetTile(glm::ivec3 cell) const;
    // The tile in `cell` if it is a T; nullptr otherwise.
    template <class T> std::shared_ptr<T> GetTile(glm::ivec3 cell) const {
        return std::dynamic_pointer_cast<T>(GetTile(cell));
    }
    bool HasTile(glm::ivec3 cell) const { return GetTile(cell) != nullptr; }
    // Puts `tile` into `cell` (nullptr empties it); throws std::out_of_range outside the bounds.
    void SetTile(glm::ivec3 cell, std::shared_ptr<Tile> tile);

private:
    std::size_t IndexOf(glm::ivec3 cell) const;

    BoundsInt bounds_;
    std::vector<std::shared_ptr<Tile>> cells_;
};

} // namespace host
