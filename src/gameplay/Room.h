#pragma once
// The inside of the room the table stands in: the floor, the four walls and the lid. A held coin is
// steered only to points inside it, and a coin found outside it (pressed into a wall, through the
// floor) is put back onto the table, so no coin of a level is ever lost.
#include "host/math/Bounds.h"
#include "host/scene/Component.h"

class Coin;

class Room : public host::Component {
public:
    // Authored: the free space between the floor's top, the walls' inner faces and the lid.
    host::Bounds Inside;
    // How far a coin may lie beyond the inside (resting in a wall's face, sinking into the floor a
    // little) before it counts as gone.
    float Tolerance = 0.25f;

    // `point` moved inside, `margin` away from every wall, the floor and the lid.
    host::Vector3 KeepInside(host::Vector3 point, float margin) const;
    bool IsOutside(host::Vector3 point) const;
    // Puts a coin that is outside back onto the table, at rest, above where it left; true when it
    // was outside.
    bool BringBack(Coin& coin) const;
};
