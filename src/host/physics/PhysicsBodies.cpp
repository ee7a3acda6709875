// Bodies and colliders entering and leaving the world: shapes, compounds, collision objects and
// groups, mass, teleports, and waking what lies around a change.
#include "host/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "host/physics/PhysicsInternal.h"
#include "host/scene/GameObject.h"

namespace host {

using bullet::FromBt;
using bullet::ToBt;

namespace {

constexpr float kMinMass = 1e-4f;
constexpr int kAllGroups = -1;

int GroupOf(const GameObject& object) {
    return static_cast<int>(std::uint32_t{1} << object.layer());
}

// The object or one of its ancestors is waiting for its deferred destruction.
bool GoingAway(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (t->gameObject().isPendingDestroy()) return true;
    return false;
}

// The body a collider belongs to: the first Rigidbody on its object or its nearest ancestor that is
// active and enabled.
Rigidbody* NearestBody(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled())
            return rb;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Shapes and collision objects of colliders

bool PhysicsWorld::Impl::ShapeCurrent(const Collider& c, Vector3 clampedScale) const {
    const ColliderInternals& ci = *c.internals_;
    return ci.shape && !ci.shapeDirty && ci.shapeScale == clampedScale;
}

void PhysicsWorld::Impl::BuildShape(Collider& c, Vector3 clampedScale) {
    ColliderInternals& ci = *c.internals_;
    ci.shape = c.CreateShape(clampedScale);
    ci.shape->setUserPointer(&c);
    ci.shapeScale = clampedScale;
    ci.shapeDirty = false;
}

void PhysicsWorld::Impl::AddOwnObject(Collider& c, const btTransform& pose) {
    ColliderInternals& ci = *c.internals_;
    if (!ci.object) {
        ci.object = std::make_unique<btCollisionObject>();
        ci.object->setUserPointer(&c);
    }
    btCollisionObject& o = *ci.object;
    o.setCollisionShape(ci.shape.get());
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    bullet::ApplyMaterial(o, settings);
    // A trigger pairs with nothing (no contacts are computed for it); queries still meet it, since
    // they look at collision groups only.
    world.addCollisionObject(&o, GroupOf(c.gameObject()), c.isTrigger() ? 0 : kAllGroups);
    // Static objects keep their broadphase bounds until moved.
    o.forceActivationState(ISLAND_SLEEPING);
    ci.objectAdded = true;
    WakeAround(o);
}

void PhysicsWorld::Impl::RemoveOwnObject(Collider& c) {
    ColliderInternals& ci = *c.internals_;
    if (!ci.objectAdded) return;
    WakeAround(*ci.object);
    world.removeCollisionObject(ci.object.get());
    ci.objectAdded = false;
}

void PhysicsWorld::Impl::AddStatic(Collider& c) {
    ColliderInternals& ci = *c.internals_;
    Vector3 scale = ClampedScale(c.transform());
    if (!ShapeCurrent(c, scale)) BuildShape(c, scale);
    AddOwnObject(c, ShapePose(c));
    ci.version = c.transform().version();
    ci.boundsVersion = 0; // it may have moved with a body since it was last static
    ci.staticIndex = static_cast<int>(statics.size());
    statics.push_back(&c);
}

void PhysicsWorld::Impl::RemoveStatic(Collider& c) {
    ColliderInternals& ci = *c.internals_;
    if (ci.staticIndex < 0) return;
    RemoveOwnObject(c);
    Collider* last = statics.back();
    statics[ci.staticIndex] = last;
    last->internals_->staticIndex = ci.staticIndex;
    statics.pop_back();
    ci.staticIndex = -1;
}

void PhysicsWorld::Impl::SyncStatic(Collider& c) {
    ColliderInternals& ci = *c.internals_;
    std::uint64_t v = c.transform().version();
    if (v == ci.version) return;
    ci.version = v;
    Vector3 scale = ClampedScale(c.transform());
    if (!ShapeCurrent(c, scale)) {
        RemoveOwnObject(c);
        BuildShape(c, scale);
        AddOwnObject(c, ShapePose(c));
        return;
    }
    WakeAround(*ci.object);
    ci.object->setWorldTransform(ShapePose(c));
    world.updateSingleAabb(ci.object.get());
    WakeAround(*ci.object);
}

void PhysicsWorld::Impl::WakeBodiesIn(const btVector3& min, const btVector3& max) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (object->getActivationState() == ISLAND_SLEEPING && !object->isStaticOrKinematicObject())
                object->activate(true);
            return true;
        }
    } waker;
    broadphase.aabbTest(min, max, waker);
}

void PhysicsWorld::Impl::WakeAround(const btCollisionObject& object) {
    if (!object.getBroadphaseHandle()) return;
    const btBroadphaseProxy& proxy = *object.getBroadphaseHandle();
    WakeBodiesIn(proxy.m_aabbMin, proxy.m_aabbMax);
}

// ---------------------------------------------------------------------------------------------
// Colliders entering and leaving

void PhysicsWorld::Impl::AddCollider(Collider& c) {
    ColliderInternals& ci = *c.internals_;
    // A body that entered the world just before may have taken the collider already.
    if (ci.world == &owner && (ci.body || ci.staticIndex >= 0)) return;
    ci.world = &owner;
    Place(c);
}

void PhysicsWorld::Impl::Place(Collider& c) {
    if (Rigidbody* rb = NearestBody(c)) {
        // A body that is not in the world yet is about to enter it (its OnEnable comes next) and
        // takes its colliders then.
        if (rb->internals_->world == &owner) {
            Attach(*rb, c);
            RebuildBody(*rb);
        }
        return;
    }
    AddStatic(c);
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
    ColliderInternals& ci = *c.internals_;
    if (ci.world != &owner) return;
    if (Rigidbody* rb = ci.body) {
        Detach(c);
        if (!GoingAway(rb->gameObject())) RebuildBody(*rb);
    } else {
        RemoveStatic(c);
    }
    ci.world = nullptr;
}

void PhysicsWorld::Impl::ColliderChanged(Collider& c, bool shape) {
    ColliderInternals& ci = *c.internals_;
    if (shape) ci.shapeDirty = true;
    if (ci.world != &owner) return;
    if (Rigidbody* rb = ci.body) {
        RebuildBody(*rb);
    } else if (ci.staticIndex >= 0) {
        RemoveOwnObject(c);
        Vector3 scale = ClampedScale(c.transform());
        if (!ShapeCurrent(c, scale)) BuildShape(c, scale);
        AddOwnObject(c, ShapePose(c));
        ci.version = c.transform().version();
    }
}

void PhysicsWorld::Impl::Attach(Rigidbody& rb, Collider& c) {
    ColliderInternals& ci = *c.internals_;
    if (ci.body == &rb) return;
    if (ci.body) {
        Rigidbody* previous = ci.body;
        Detach(c);
        RebuildBody(*previous);
    } else {
        RemoveStatic(c);
    }
    ci.body = &rb;
    rb.internals_->colliders.push_back(&c);
}

void PhysicsWorld::Impl::Detach(Collider& c) {
    ColliderInternals& ci = *c.internals_;
    if (!ci.body) return;
    RemoveOwnObject(c);
    auto& list = ci.body->internals_->colliders;
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    ci.body = nullptr;
}

// Takes the colliders of the object and its descendants (down to objects with a body of their own):
// those in the world already and those whose OnEnable is still to come (a copy of a template gets
// its hooks one component after the other), so that a new body enters Bullet once, with its shape.
void PhysicsWorld::Impl::CollectColliders(Rigidbody& rb, GameObject& object) {
    for (const auto& component : object.components()) {
        auto* c = dynamic_cast<Collider*>(component.get());
        if (!c) continue;
        ColliderInternals& ci = *c->internals_;
        if (ci.world == &owner || (!ci.world && c->isActiveAndEnabled())) {
            ci.world = &owner;
            Attach(rb, *c);
        }
    }
    for (Transform* child : object.transform().children()) {
        GameObject& o = child->gameObject();
        if (Rigidbody* own = o.GetComponent<Rigidbody>(); own && own != &rb && own->isActiveAndEnabled())
            continue;
        CollectColliders(rb, o);
    }
}

// A collider destroyed while still in the world (its OnDisable never ran): out of Bullet without
// touching any scene object, which may be half destroyed already.
void PhysicsWorld::Impl::Forget(Collider& c) {
    ColliderInternals& ci = *c.internals_;
    if (Rigidbody* rb = ci.body) {
        RemoveOwnObject(c);
        auto& list = rb->internals_->colliders;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        ci.body = nullptr;
        BodyInternals& bi = *rb->internals_;
        if (bi.added) world.removeRigidBody(bi.body.get());
        bi.body->setCollisionShape(&placeholder);
        bi.compound.reset();
        world.addRigidBody(bi.body.get(), 0, 0);
        bi.added = true;
    } else {
        RemoveStatic(c);
    }
    ci.world = nullptr;
}

// Swaps the body out of the world's list (order does not matter) and marks it as in no world.
void PhysicsWorld::Impl::TakeOffBodyList(BodyInternals& bi) {
    Rigidbody* last = bodies.back();
    bodies[bi.index] = last;
    last->internals_->index = bi.index;
    bodies.pop_back();
    bi.index = -1;
    bi.world = nullptr;
}

void PhysicsWorld::Impl::Forget(Rigidbody& rb) {
    BodyInternals& bi = *rb.internals_;
    if (bi.added) world.removeRigidBody(bi.body.get());
    bi.added = false;
    for (Collider* c : bi.colliders) {
        RemoveOwnObject(*c);
        c->internals_->body = nullptr;
    }
    bi.colliders.clear();
    TakeOffBodyList(bi);
}

// ---------------------------------------------------------------------------------------------
// Bodies entering and leaving

void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
    BodyInternals& bi = *rb.internals_;
    if (bi.world) return;
    if (!bi.body) {
        btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass_, kMinMass), nullptr, &placeholder);
        bi.body = std::make_unique<btRigidBody>(info);
        bi.body->setUserPointer(&rb);
    }
    btRigidBody& b = *bi.body;
    const Transform& t = rb.transform();
    bi.position = t.position();
    bi.rotation = t.rotation();
    bi.version = t.version();
    btTransform pose = ToBt(bi.position, bi.rotation);
    b.setWorldTransform(pose);
    b.setInterpolationWorldTransform(pose);
    b.setLinearVelocity(ToBt(rb.velocity_));
    b.setAngularVelocity(ToBt(rb.angularVelocity_));
    b.setInterpolationLinearVelocity(ToBt(rb.velocity_));
    b.setInterpolationAngularVelocity(ToBt(rb.angularVelocity_));
    b.clearForces();
    bullet::ApplyBodySettings(b, settings);
    ApplyBodyOptions(rb);
    bi.movePosition = bi.moveRotation = bi.moved = bi.hasForce = false;
    bi.force = Vector3(0);
    bi.wasActive = true;
    bi.world = &owner;
    bi.index = static_cast<int>(bodies.size());
    bodies.push_back(&rb);
    CollectColliders(rb, rb.gameObject());
    RebuildBody(rb);
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb) {
    BodyInternals& bi = *rb.internals_;
    if (bi.world != &owner) return;
    btRigidBody& b = *bi.body;
    rb.velocity_ = Vector3(0);
    rb.angularVelocity_ = Vector3(0);
    if (bi.added) {
        WakeAround(b);
        world.removeRigidBody(&b);
        bi.added = false;
    }
    TakeOffBodyList(bi);
    // The colliders stay in the world as static ones (or parts of a body further up) when they
    // remain active: the body alone was switched off.
    std::vector<Collider*> colliders;
    colliders.swap(bi.colliders);
    bool goingAway = GoingAway(rb.gameObject());
    for (Collider* c : colliders) {
        RemoveOwnObject(*c);
        c->internals_->body = nullptr;
        if (!goingAway && c->internals_->world == &owner && c->isActiveAndEnabled()) Place(*c);
    }
    b.setCollisionShape(&placeholder);
    bi.compound.reset();
}

void PhysicsWorld::Impl::ApplyBodyOptions(Rigidbody& rb) {
    btRigidBody& b = *rb.internals_->body;
    b.setDamping(bullet::DampingFromDrag(rb.drag_), bullet::DampingFromDrag(rb.angularDrag_));
    b.setCcdMotionThreshold(rb.ccdThreshold_);
    b.setCcdSweptSphereRadius(rb.ccdRadius_);
}

void PhysicsWorld::Impl::ConfigureMass(Rigidbody& rb) {
    btRigidBody& b = *rb.internals_->body;
    if (rb.kinematic_) {
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setMassProps(0, btVector3(0, 0, 0));
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        float mass = std::max(rb.mass_, kMinMass);
        btVector3 inertia(0, 0, 0);
        b.getCollisionShape()->calculateLocalInertia(mass, inertia);
        b.setMassProps(mass, inertia);
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0);
    }
    b.updateInertiaTensor();
}

// Builds the body's shape from its attached colliders, and puts it back into the world: after a
// change of colliders, shapes, scale or layers. Bullet wants the body out of the world while its
// shape, collision group or kind changes.
void PhysicsWorld::Impl::RebuildBody(Rigidbody& rb) {
    BodyInternals& bi = *rb.internals_;
    btRigidBody& b = *bi.body;
    if (bi.added) {
        world.removeRigidBody(&b);
        bi.added = false;
    }
    b.setCollisionShape(&placeholder);
    std::unique_ptr<btCompoundShape> oldCompound = std::move(bi.compound);

    const Transform& bodyTransform = rb.transform();
    const btTransform bodyPose = b.getWorldTransform();
    const btTransform bodyFrameInverse = ObjectPose(bodyTransform).inverse();
    int solids = 0;
    Collider* single = nullptr;
    int group = 0;
    bi.foreignColliders = false;
    for (Collider* c : bi.colliders) {
        ColliderInternals& ci = *c->internals_;
        RemoveOwnObject(*c);
        Vector3 scale = ClampedScale(c->transform());
        if (!ShapeCurrent(*c, scale)) BuildShape(*c, scale);
        ci.version = c->transform().version();
        bool sameObject = &c->gameObject() == &rb.gameObject();
        if (sameObject) {
            ci.local = btTransform::getIdentity();
            if (c->center() != Vector3(0)) ci.local.setOrigin(ToBt(c->center() * bodyTransform.lossyScale()));
        } else {
            ci.local = bodyFrameInverse * ShapePose(*c);
            bi.foreignColliders = true;
        }
        if (c->isTrigger()) {
            AddOwnObject(*c, bodyPose * ci.local);
            continue;
        }
        ++solids;
        single = sameObject && c->center() == Vector3(0) ? c : nullptr;
        group |= GroupOf(c->gameObject());
    }
    if (solids == 0) {
        bi.group = 0;
        bi.mask = 0;
    } else if (solids == 1 && single) {
        b.setCollisionShape(single->internals_->shape.get());
        bi.group = group;
        bi.mask = kAllGroups;
    } else {
        bi.compound = std::make_unique<btCompoundShape>(false, solids);
        for (Collider* c : bi.colliders)
            if (!c->isTrigger()) bi.compound->addChildShape(c->internals_->local, c->internals_->shape.get());
        b.setCollisionShape(bi.compound.get());
        bi.group = group;
        bi.mask = kAllGroups;
    }
    oldCompound.reset();
    ConfigureMass(rb);
    world.addRigidBody(&b, bi.group, bi.mask);
    bi.added = true;
    WakeAround(b);
}

// After a change of mass or kind: out of the world and back (Bullet files bodies as static,
// kinematic or dynamic when they are added), keeping the velocity. A body that turns dynamic moves on
// with the velocity of its last kinematic move; a body that turns kinematic gets its velocity from
// its moves from now on.
void PhysicsWorld::Impl::ReconfigureMass(Rigidbody& rb) {
    BodyInternals& bi = *rb.internals_;
    btRigidBody& b = *bi.body;
    btVector3 v = b.getLinearVelocity();
    btVector3 w = b.getAngularVelocity();
    if (bi.added) world.removeRigidBody(&b);
    ConfigureMass(rb);
    if (rb.kinematic_) {
        b.setInterpolationWorldTransform(b.getWorldTransform());
        bi.moved = false;
    } else {
        b.setLinearVelocity(v);
        b.setAngularVelocity(w);
        b.setInterpolationLinearVelocity(v);
        b.setInterpolationAngularVelocity(w);
        bi.wasActive = true;
    }
    world.addRigidBody(&b, bi.group, bi.mask);
    bi.added = true;
}

void PhysicsWorld::Impl::Teleport(Rigidbody& rb, Vector3 position, Quaternion rotation) {
    BodyInternals& bi = *rb.internals_;
    btRigidBody& b = *bi.body;
    WakeAround(b);
    btTransform pose = ToBt(position, rotation);
    b.setWorldTransform(pose);
    b.setInterpolationWorldTransform(pose);
    if (rb.kinematic_) {
        bi.moved = true;
    } else {
        b.activate(true);
    }
    if (bi.added) world.updateSingleAabb(&b);
    bi.position = position;
    bi.rotation = rotation;
    UpdateFollowers(rb);
}

void PhysicsWorld::Impl::UpdateFollowers(Rigidbody& rb) {
    BodyInternals& bi = *rb.internals_;
    for (Collider* c : bi.colliders) {
        ColliderInternals& ci = *c->internals_;
        if (!ci.objectAdded) continue;
        ci.object->setWorldTransform(bi.body->getWorldTransform() * ci.local);
        world.updateSingleAabb(ci.object.get());
    }
}

} // namespace host
