// Scene queries: ray tests, sphere sweeps and box overlaps filtered by layer masks.
#include "host/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "host/physics/PhysicsInternal.h"
#include "host/scene/GameObject.h"

namespace host {

using bullet::FromBt;
using bullet::ToBt;

// ---------------------------------------------------------------------------------------------
// Queries

namespace {

// The collider whose shape was hit: the object's own shape, or the child of a compound.
Collider* HitCollider(const btCollisionObject* object, int childIndex) {
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
        shape = compound->getChildShape(childIndex);
    }
    return static_cast<Collider*>(shape->getUserPointer());
}

int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

bool InMask(const Collider* c, LayerMask mask) {
    return c && mask.Contains(c->gameObject().layer());
}

bool Inside(const btVector3& min, const btVector3& max, const btVector3& boxMin, const btVector3& boxMax) {
    return min.x() >= boxMin.x() && min.y() >= boxMin.y() && min.z() >= boxMin.z() && max.x() <= boxMax.x() &&
           max.y() <= boxMax.y() && max.z() <= boxMax.z();
}

// Whether a convex shape and a box overlap, margins included: GJK on their cores tells whether they
// are apart and by how much.
bool ShapeOverlapsBox(const btCollisionShape& shape, const btTransform& pose, const btBoxShape& box,
                      const btTransform& boxPose) {
    if (!shape.isConvex()) return true; // no other kind of shape is made; bounds decide
    auto& convex = static_cast<const btConvexShape&>(shape);
    btGjkEpaSolver2::sResults result;
    if (!btGjkEpaSolver2::Distance(&convex, pose, &box, boxPose, boxPose.getOrigin() - pose.getOrigin(),
                                   result))
        return true; // the cores overlap (or GJK gave up, which happens only for touching shapes)
    return result.distance <= convex.getMargin() + box.getMargin();
}

bool GroupInMask(const btBroadphaseProxy* proxy, LayerMask mask) {
    return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask.value()) != 0;
}

const btCollisionObject* HitObject(const btCollisionWorld::LocalRayResult& result) {
    return result.m_collisionObject;
}
const btCollisionObject* HitObject(const btCollisionWorld::LocalConvexResult& result) {
    return result.m_hitCollisionObject;
}

// Bullet's closest-hit callback `Base` (of a ray or of a sweep) that meets only colliders on the
// mask's layers, and tells which collider the closest hit is on.
template <class Base, class LocalResult> struct ClosestInMask : Base {
    LayerMask mask;
    Collider* collider = nullptr;
    ClosestInMask(const btVector3& from, const btVector3& to, LayerMask m)
        : Base(from, to)
        , mask(m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return GroupInMask(proxy, mask); }
    btScalar addSingleResult(LocalResult& result, bool normalInWorldSpace) override {
        Collider* c = HitCollider(HitObject(result), ChildIndex(result.m_localShapeInfo));
        if (!InMask(c, mask)) return this->m_closestHitFraction;
        collider = c;
        return Base::addSingleResult(result, normalInWorldSpace);
    }
    // The hit, `distance` being the query's reach; false when nothing on the mask was hit.
    bool Fill(float distance, RaycastHit& hit) const {
        if (!this->hasHit() || !collider) return false;
        hit.collider = collider;
        hit.point = FromBt(this->m_hitPointWorld);
        hit.normal = FromBt(this->m_hitNormalWorld);
        hit.distance = this->m_closestHitFraction * distance;
        return true;
    }
};
using RayCallback =
    ClosestInMask<btCollisionWorld::ClosestRayResultCallback, btCollisionWorld::LocalRayResult>;
using SweepCallback =
    ClosestInMask<btCollisionWorld::ClosestConvexResultCallback, btCollisionWorld::LocalConvexResult>;

constexpr float kMaxQueryDistance = 1e5f;

// The unit direction and the reach of a query; false when it has neither.
bool RayTarget(Vector3 direction, float maxDistance, Vector3& unit, float& distance) {
    float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0)) return false;
    unit = direction / length;
    distance = std::min(maxDistance, kMaxQueryDistance);
    return true;
}

} // namespace

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                           RaycastHit& hit) const {
    Vector3 dir;
    float distance;
    if (!RayTarget(direction, maxDistance, dir, distance)) return false;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * distance);
    RayCallback callback(from, to, mask);
    impl_->world.rayTest(from, to, callback);
    return callback.Fill(distance, hit);
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                              LayerMask mask, RaycastHit& hit) const {
    Vector3 dir;
    float distance;
    if (!RayTarget(direction, maxDistance, dir, distance)) return false;
    if (!(radius > 0)) return Raycast(origin, dir, distance, mask, hit);
    btSphereShape sphere(radius);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * distance);
    SweepCallback callback(from, to, mask);
    btTransform start(btQuaternion::getIdentity(), from), end(btQuaternion::getIdentity(), to);
    impl_->world.convexSweepTest(&sphere, start, end, callback);
    return callback.Fill(distance, hit);
}

void PhysicsWorld::Impl::GatherOverlapCandidates(Vector3 center, Vector3 half, LayerMask mask) {
    // Broadphase: the objects whose bounds meet the box, in a layer of the mask.
    struct Gather : btBroadphaseAabbCallback {
        std::vector<btCollisionObject*>& out;
        LayerMask mask;
        Gather(std::vector<btCollisionObject*>& o, LayerMask m)
            : out(o)
            , mask(m) {}
        bool process(const btBroadphaseProxy* proxy) override {
            if (GroupInMask(proxy, mask))
                out.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    } gather(candidates, mask);
    candidates.clear();
    broadphase.aabbTest(ToBt(center - half), ToBt(center + half), gather);
}

int PhysicsWorld::Impl::ExactOverlap(Vector3 center, Vector3 half, LayerMask mask, Collider** buffer,
                                     int capacity, std::vector<int>* ends) const {
    // Exact test of the candidates only: GJK on the convex shapes (no penetration depth needed).
    btBoxShape box(ToBt(half));
    const btTransform boxPose(btQuaternion::getIdentity(), ToBt(center));
    const btVector3 boxMin = ToBt(center - half), boxMax = ToBt(center + half);
    int count = 0;
    auto add = [&](const btCollisionShape* shape) {
        auto* c = static_cast<Collider*>(shape->getUserPointer());
        if (!InMask(c, mask) || std::find(buffer, buffer + count, c) != buffer + count) return;
        buffer[count++] = c;
    };
    for (btCollisionObject* candidate : candidates) {
        if (count >= capacity) break;
        const btCollisionShape* shape = candidate->getCollisionShape();
        const btTransform& pose = candidate->getWorldTransform();
        if (shape->isCompound()) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            int i = 0;
            for (; i < compound->getNumChildShapes() && count < capacity; ++i) {
                const btCollisionShape* child = compound->getChildShape(i);
                if (ShapeOverlapsBox(*child, pose * compound->getChildTransform(i), box, boxPose)) add(child);
            }
            if (i < compound->getNumChildShapes()) break; // cut short by the capacity
            if (ends) ends->push_back(count);
            continue;
        }
        // A shape whose bounds lie inside the box overlaps it.
        const btBroadphaseProxy* proxy = candidate->getBroadphaseHandle();
        if (Inside(proxy->m_aabbMin, proxy->m_aabbMax, boxMin, boxMax) ||
            ShapeOverlapsBox(*shape, pose, box, boxPose))
            add(shape);
        if (ends) ends->push_back(count);
    }
    return count;
}

namespace {

Vector3 QueryHalfExtents(Vector3 halfExtents) {
    return glm::max(glm::abs(halfExtents), Vector3(1e-4f));
}

// A dynamic body that sleeps: it stays where it is until something wakes it (a contact, a force,
// a move by script), and everything that changes its shape or layer takes it out of the world.
bool Sleeping(const btCollisionObject& object) {
    return object.getInternalType() == btCollisionObject::CO_RIGID_BODY &&
           !object.isStaticOrKinematicObject() && object.getActivationState() == ISLAND_SLEEPING;
}

void StorePose(const btCollisionObject& object, float (&pose)[16]) {
    object.getWorldTransform().getOpenGLMatrix(pose);
}

bool SamePose(const btCollisionObject& object, const float (&pose)[16]) {
    float now[16];
    StorePose(object, now);
    return std::equal(std::begin(now), std::end(now), std::begin(pose));
}

} // namespace

int PhysicsWorld::OverlapBox(Vector3 center, Vector3 halfExtents, LayerMask mask, Collider** buffer,
                             int capacity) const {
    if (!buffer || capacity <= 0) return 0;
    const Vector3 half = QueryHalfExtents(halfExtents);
    impl_->GatherOverlapCandidates(center, half, mask);
    if (impl_->candidates.empty()) return 0;
    return impl_->ExactOverlap(center, half, mask, buffer, capacity);
}

int PhysicsWorld::OverlapBox(Vector3 center, Vector3 halfExtents, LayerMask mask, Collider** buffer,
                             int capacity, OverlapCache& cache) const {
    if (!buffer || capacity <= 0) return 0;
    Impl& m = *impl_;
    const Vector3 half = QueryHalfExtents(halfExtents);
    const bool sameQuery = cache.valid_ && cache.center_ == center && cache.halfExtents_ == half &&
                           cache.mask_ == mask.value() && cache.capacity_ == capacity;
    // Nothing entered, left or moved in the whole world since the last answer, and the broadphase's
    // tree kept its shape: the gather would list the same candidates in the same order, so the last
    // answer is the answer, to the order.
    const bool settled = m.world.BroadphaseSettled();
    if (sameQuery && cache.settled_ && settled && cache.bounds_ == m.world.boundsVersion()) {
        std::copy(cache.answer_.begin(), cache.answer_.end(), buffer);
        return static_cast<int>(cache.answer_.size());
    }
    auto remember = [&](int count) {
        cache.answer_.assign(buffer, buffer + count);
        cache.bounds_ = m.world.boundsVersion();
        cache.settled_ = settled;
        return count;
    };
    m.GatherOverlapCandidates(center, half, mask);
    const auto& candidates = m.candidates;
    using Candidate = OverlapCache::Candidate;
    auto record = [&](const btCollisionObject* object) -> const Candidate* {
        auto it = std::lower_bound(cache.candidates_.begin(), cache.candidates_.end(), object,
                                   [](const Candidate& c, const void* o) { return c.object < o; });
        return it != cache.candidates_.end() && it->object == object ? &*it : nullptr;
    };

    // The same bodies, each asleep where it lay: each one's part of the answer is what it was. The
    // broadphase may list them in another order; the answer follows the order of this query.
    if (sameQuery && cache.layout_ == m.world.layoutVersion() &&
        cache.candidates_.size() == candidates.size()) {
        int count = 0;
        bool unchanged = true;
        for (const btCollisionObject* candidate : candidates) {
            const Candidate* known = record(candidate);
            if (!known || !Sleeping(*candidate) || !SamePose(*candidate, known->pose)) {
                unchanged = false;
                break;
            }
        }
        for (std::size_t i = 0; unchanged && i < candidates.size() && count < capacity; ++i) {
            const Candidate* known = record(candidates[i]);
            if (!known->tested) {
                unchanged = false; // cut off by the capacity last time: not known
                break;
            }
            for (int k = 0; k < known->hits && count < capacity; ++k)
                buffer[count++] = cache.found_[static_cast<std::size_t>(known->firstHit + k)];
        }
        if (unchanged) return remember(count);
    }

    std::vector<int>& ends = cache.ends_;
    ends.clear();
    const int count = candidates.empty() ? 0 : m.ExactOverlap(center, half, mask, buffer, capacity, &ends);
    ++cache.exactTests_;
    // Kept only when every body under the box sleeps: anything awake may move before the next query.
    cache.valid_ = std::all_of(candidates.begin(), candidates.end(),
                               [](const btCollisionObject* c) { return Sleeping(*c); });
    if (!cache.valid_) return count;
    cache.center_ = center;
    cache.halfExtents_ = half;
    cache.mask_ = mask.value();
    cache.capacity_ = capacity;
    cache.layout_ = m.world.layoutVersion();
    cache.candidates_.resize(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        Candidate& c = cache.candidates_[i];
        c.object = candidates[i];
        StorePose(*candidates[i], c.pose);
        c.tested = i < ends.size();
        c.firstHit = i == 0 || !c.tested ? 0 : ends[i - 1];
        c.hits = c.tested ? ends[i] - c.firstHit : 0;
    }
    std::sort(cache.candidates_.begin(), cache.candidates_.end(),
              [](const Candidate& a, const Candidate& b) { return a.object < b.object; });
    cache.found_.assign(buffer, buffer + count);
    return remember(count);
}

} // namespace host
