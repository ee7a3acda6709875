#pragma once
// The physics world on Bullet: bodies and colliders register here; the runtime steps it.
#include <memory>

namespace host {

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One physics step of `seconds`: scripted transform moves are pushed to the bodies first, then
    // the world steps, then body poses are written back to their transforms.
    void Step(float seconds);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace host
