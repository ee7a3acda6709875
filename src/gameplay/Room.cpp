#include "gameplay/Room.h"

#include <algorithm>

#include "gameplay/Coin.h"
#include "host/platform/Log.h"

using host::Vector3;

namespace {
// Half the coin's footprint on the table.
float CoinRadius(const Coin& coin) {
    if (!coin.Collider) return 0.5f;
    const Vector3 e = coin.Collider->bounds().extents;
    return std::max(e.x, e.z);
}
// Where a coin put back starts to fall from: low, so it settles where it is put.
constexpr float kDropHeight = 1.0f;
} // namespace

Vector3 Room::KeepInside(Vector3 point, float margin) const {
    const Vector3 low = Inside.min() + Vector3(margin), high = Inside.max() - Vector3(margin);
    // A margin wider than the room leaves the point at the middle of that axis.
    return glm::clamp(point, glm::min(low, Inside.center), glm::max(high, Inside.center));
}

bool Room::IsOutside(Vector3 point) const {
    return glm::any(glm::greaterThan(glm::abs(point - Inside.center), Inside.extents + Vector3(Tolerance)));
}

bool Room::BringBack(Coin& coin) const {
    const Vector3 at = coin.transform().position();
    if (!IsOutside(at)) return false;
    Vector3 back = KeepInside(at, CoinRadius(coin));
    back.y = Inside.min().y + kDropHeight;
    if (coin.Rigidbody) {
        coin.Rigidbody->SetPosition(back);
        coin.Rigidbody->SetRotation(host::IdentityRotation());
        coin.Rigidbody->SetVelocity(Vector3(0));
        coin.Rigidbody->SetAngularVelocity(Vector3(0));
    } else {
        coin.transform().SetPosition(back);
    }
    coin._isSwiped = coin._wasSwiped = false;
    host::Log("Room: a " + coin.DisplayName + " coin left the room and was put back on the table");
    return true;
}
