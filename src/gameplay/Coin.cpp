/*
 * Binds a coin to its physics parts and steers a flicked coin to the tray. CheckSwiped judges the
 * release and sets _isSwiped, then SteerFlick homes in step by step, swaps that flag for
 * _wasSwiped on arrival and brakes until the coin is slow.
 */
#include "gameplay/Coin.h"

#include "core/MathHelper.h"
#include "core/Vector3Extensions.h"
#include "gameplay/CoinMerger.h"
#include "gameplay/LevelManager.h"
#include "gameplay/Motion.h"

using host::Vector3;

void Coin::OnCreate() {
    host::GameObject& self = gameObject();
    Rigidbody = host::Ref<host::Rigidbody>(self.GetComponentInChildren<host::Rigidbody>(true));
    Visual = host::Ref<host::MeshRenderer>(self.GetComponentInChildren<host::MeshRenderer>(true));
    Texts.clear();
    for (host::TextLabel* label : self.GetComponentsInChildren<host::TextLabel>(true))
        Texts.emplace_back(label);
    Collider = host::Ref<host::Collider>(self.GetComponentInChildren<host::Collider>(true));
    // Only a body on this very object that has no user yet is tagged; Of uses the tag to skip the
    // search through the parents.
    if (Rigidbody && &Rigidbody->gameObject() == &self && !Rigidbody->user()) Rigidbody->SetUser(this);
}

Coin* Coin::Of(const host::Collider& collider) {
    const host::Rigidbody* body = collider.attachedRigidbody();
    if (body && &body->gameObject() == &collider.gameObject())
        if (Coin* coin = body->user<Coin>()) return coin;
    return collider.gameObject().GetComponentInParent<Coin>();
}

void Coin::CheckSwiped() {
    const Vector3 v = Rigidbody->velocity();
    // The full speed counts here, vertical part included, while the directions below are compared
    // without height.
    if (glm::length(v) < 4.0f) return;
    const Vector3 d =
        MathHelper::DirectionTo(Vector3Extensions::noY(transform().position()),
                                Vector3Extensions::noY(CoinMerger::instance().transform().position()));
    const Vector3 h = Vector3Extensions::noYnormalized(v);
    // Between unit vectors 0.5 is the cosine of 60 degrees, so a wider miss is no flick.
    if (glm::dot(d, h) < 0.5f) return;
    _isSwiped = true;
    LevelManager::instance().SteerFlickedCoin(*this);
}

void Coin::SteerFlick() {
    if (!_isSwiped && !_wasSwiped) return;
    const float step = host::Time().fixedDeltaTime();
    host::Rigidbody& body = *Rigidbody;
    if (_isSwiped) {
        // Speed moves toward 20 by at most 60 per second: with a step of 0.02 it changes by 1.2,
        // so 5 becomes 6.2.
        const float speed = motion::MoveTowards(glm::length(body.velocity()), 20.0f, 60.0f * step);
        const Vector3 target = CoinMerger::instance().GetClosestPoint(transform().position());
        body.SetVelocity(MathHelper::DirectionTo(transform().position(), target) * speed);
        // Height is left out, so a coin above the target still arrives.
        if (glm::distance(Vector3Extensions::noY(body.position()), Vector3Extensions::noY(target)) < 0.2f) {
            _isSwiped = false;
            _wasSwiped = true;
            body.SetVelocity(Vector3(0));
        }
    }
    // Not an else: the step that arrives goes straight on into the braking.
    if (_wasSwiped) {
        body.SetVelocity(motion::MoveTowards(body.velocity(), Vector3(0), 10.0f * step));
        if (glm::length(body.velocity()) < 1.0f) _wasSwiped = false;
    }
}
