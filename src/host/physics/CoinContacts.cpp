#include "host/physics/CoinContacts.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace host::bullet {

namespace {

// A shape's core (the shape less its margin) in world space; the surface is the core grown by the
// margin. Bullet's cylinders stand along their local y, the radius taken from x.
struct Core {
    btVector3 center;
    btMatrix3x3 basis;
    btVector3 half; // the core's half extents along the local axes
    btScalar margin = 0;
    bool cylinder = false;
};

bool CoreOf(const btConvexShape& shape, const btTransform& pose, Core& core) {
    core.center = pose.getOrigin();
    core.basis = pose.getBasis();
    core.margin = shape.getMargin();
    switch (shape.getShapeType()) {
    case CYLINDER_SHAPE_PROXYTYPE: {
        const auto& cylinder = static_cast<const btCylinderShape&>(shape);
        if (cylinder.getUpAxis() != 1) return false;
        core.half = cylinder.getHalfExtentsWithoutMargin();
        core.cylinder = true;
        return true;
    }
    case BOX_SHAPE_PROXYTYPE:
        core.half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithoutMargin();
        core.cylinder = false;
        return true;
    default:
        return false;
    }
}

// The point of a cylinder's core furthest along a world direction, chosen as Bullet's own support
// function chooses it (a rim point; on an axis-aligned direction, the rim point on local +x), in
// the cylinder's own frame.
btVector3 LocalCylinderSupport(const Core& c, const btVector3& direction) {
    btVector3 local = direction * c.basis; // into the cylinder's frame
    btScalar radius = c.half.x(), halfHeight = c.half.y();
    btScalar s = std::sqrt(local.x() * local.x() + local.z() * local.z());
    btVector3 point =
        s != 0 ? btVector3(local.x() * radius / s, 0, local.z() * radius / s) : btVector3(radius, 0, 0);
    point.setY(local.y() < 0 ? -halfHeight : halfHeight);
    return point;
}

// The contact of a coin's core point against the face body's face of outward normal n, `above`
// the face's plane (core to core).
ConvexContact PointOnFace(const Core& coin, const Core& face, const btVector3& n, const btVector3& point,
                          btScalar above, bool coinIsA) {
    ConvexContact out;
    out.distance = above - coin.margin - face.margin;
    if (coinIsA) {
        // b is the face body: its surface point under the coin, the normal out of its face.
        out.normalOnB = n;
        out.pointOnB = point - n * (above - face.margin);
    } else {
        // b is the coin: its point on its surface, the normal towards the face body.
        out.normalOnB = -n;
        out.pointOnB = point - n * coin.margin;
    }
    return out;
}

// The contact of a coin against one flat face of `face` (a box face or a cylinder's end), outward
// normal `n`, when the coin's deepest point along -n settles it:
// - apart: the deepest point lies over the face, so it is the coin's closest point and its height
//   above the face the distance;
// - overlapping by d: the deepest point lies over the face at least d inside its border, and d is at
//   most the face body's half extent along n. Then no direction frees the coin in less than d (the
//   face body's support along any u = a n + t, t in the face plane, exceeds the deepest point's by
//   at least d (|a| + |t|) >= d), so n is the direction of least penetration, as EPA would find.
// The coin's core point along -n, against the face body's core; margins are added at the end.
//
// The other rim points of the coin's face that looks at the face body (a quarter, a half and three
// quarters round from the deepest) that lie over the face come with the same normal: a coin landing
// on its rim or tilting onto a face then rests on the face along its rim at once, instead of turning
// about its one deepest point until the far side of its rim has gone through the face by the next
// step.
bool CoinOnFace(const Core& coin, const Core& face, int axis, btScalar sign, FaceContacts& out,
                bool coinIsA) {
    btVector3 n = face.basis.getColumn(axis) * sign;
    auto over = [&](const btVector3& offset, btScalar inset) {
        if (face.cylinder) {
            btVector3 radial = offset - face.basis.getColumn(1) * face.basis.getColumn(1).dot(offset);
            btScalar reach = face.half.x() - inset;
            return reach >= 0 && radial.length2() <= reach * reach;
        }
        for (int j = 0; j < 3; ++j) {
            if (j == axis) continue;
            if (std::abs(face.basis.getColumn(j).dot(offset)) > face.half[j] - inset) return false;
        }
        return true;
    };
    btVector3 local = LocalCylinderSupport(coin, -n);
    btVector3 deepest = coin.center + coin.basis * local;
    btVector3 offset = deepest - face.center;
    btScalar above = n.dot(offset) - face.half[axis];
    btScalar inset = std::max(btScalar(0), -above);
    if (inset > face.half[axis] || !over(offset, inset)) return false;
    out.deepest = PointOnFace(coin, face, n, deepest, above, coinIsA);
    out.rim = 0;
    const btVector3 quarters[3] = {btVector3(-local.z(), local.y(), local.x()),
                                   btVector3(-local.x(), local.y(), -local.z()),
                                   btVector3(local.z(), local.y(), -local.x())};
    for (const btVector3& q : quarters) {
        btVector3 point = coin.center + coin.basis * q;
        btVector3 from = point - face.center;
        if (!over(from, 0)) continue;
        out.others[out.rim++] = PointOnFace(coin, face, n, point, n.dot(from) - face.half[axis], coinIsA);
    }
    return true;
}

// A coin against the faces of a box that look towards it, or against the end of a cylinder that
// looks towards it.
bool CoinOnFaces(const Core& coin, const Core& face, FaceContacts& out, bool coinIsA) {
    btVector3 towards = coin.center - face.center;
    if (face.cylinder) {
        btScalar sign = face.basis.getColumn(1).dot(towards) < 0 ? -1 : 1;
        return CoinOnFace(coin, face, 1, sign, out, coinIsA);
    }
    for (int axis = 0; axis < 3; ++axis) {
        btScalar sign = face.basis.getColumn(axis).dot(towards) < 0 ? -1 : 1;
        if (CoinOnFace(coin, face, axis, sign, out, coinIsA)) return true;
    }
    return false;
}

// The radius of the sphere about a shape's centre that holds the whole shape.
btScalar BoundingRadius(const Core& c) {
    btScalar r = c.cylinder ? std::sqrt(c.half.x() * c.half.x() + c.half.y() * c.half.y()) : c.half.length();
    return r + c.margin;
}

// Half the width of a core measured along a unit direction.
btScalar HalfWidth(const Core& c, const btVector3& u) {
    if (c.cylinder) {
        btScalar along = u.dot(c.basis.getColumn(1));
        btScalar across = std::sqrt(std::max(btScalar(0), 1 - along * along));
        return c.half.y() * std::abs(along) + c.half.x() * across;
    }
    return c.half.x() * std::abs(u.dot(c.basis.getColumn(0))) +
           c.half.y() * std::abs(u.dot(c.basis.getColumn(1))) +
           c.half.z() * std::abs(u.dot(c.basis.getColumn(2)));
}

// Whether the two surfaces are farther apart than `keep` along some direction: the line between the
// centres, either shape's axis, or that line's part across either cylinder's axis (coins side by
// side). Each is a lower bound of the distance, so a pair ruled out here has no contact.
bool ApartAlongSomeAxis(const Core& a, const Core& b, btScalar keep) {
    btVector3 between = a.center - b.center;
    btScalar limit = keep + a.margin + b.margin;
    auto apartAlong = [&](btVector3 u) {
        btScalar length2 = u.length2();
        if (length2 < btScalar(1e-12)) return false;
        u /= std::sqrt(length2);
        return std::abs(between.dot(u)) - HalfWidth(a, u) - HalfWidth(b, u) > limit;
    };
    if (apartAlong(between)) return true;
    for (const Core* c : {&a, &b}) {
        if (!c->cylinder) continue;
        btVector3 axis = c->basis.getColumn(1);
        if (apartAlong(axis) || apartAlong(between - axis * axis.dot(between))) return true;
    }
    return false;
}

// A shape of a pair as the early-outs see it: a box or an upright cylinder through its Core, any
// other convex shape (the bank's pieces are hulls) through its support function.
struct Posed {
    const btConvexShape& shape;
    const btTransform& pose;
    Core core;
    bool hasCore;
    Posed(const btConvexShape& s, const btTransform& p)
        : shape(s)
        , pose(p)
        , hasCore(CoreOf(s, p, core)) {}
};

// The span of a shape's core along a unit world direction.
struct Interval {
    btScalar lo, hi;
};

Interval IntervalAlong(const Posed& s, const btVector3& u) {
    btScalar middle = u.dot(s.pose.getOrigin());
    if (s.hasCore) {
        btScalar half = HalfWidth(s.core, u);
        return {middle - half, middle + half};
    }
    btVector3 local = u * s.pose.getBasis();
    btScalar hi = local.dot(s.shape.localGetSupportingVertexWithoutMargin(local));
    btScalar lo = local.dot(s.shape.localGetSupportingVertexWithoutMargin(-local));
    return {middle + lo, middle + hi};
}

// The radius of the sphere about a shape's origin that holds the whole shape, margin included.
btScalar RadiusAboutOrigin(const btConvexShape& shape) {
    if (shape.getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE) {
        const auto& hull = static_cast<const btConvexHullShape&>(shape);
        btScalar radius2 = 0;
        for (int i = 0; i < hull.getNumPoints(); ++i)
            radius2 = std::max(radius2, hull.getScaledPoint(i).length2());
        return std::sqrt(radius2) + hull.getMargin();
    }
    btVector3 center;
    btScalar radius;
    shape.getBoundingSphere(center, radius);
    return center.length() + radius;
}

class CoinContactAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    CoinContactAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                         const btCollisionObjectWrapper* b, btConvexPenetrationDepthSolver* penetration)
        : btActivatingCollisionAlgorithm(info, a, b)
        , manifold_(info.m_manifold)
        , penetration_(penetration) {}
    ~CoinContactAlgorithm() override {
        if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
    }
    CoinContactAlgorithm(const CoinContactAlgorithm&) = delete;
    CoinContactAlgorithm& operator=(const CoinContactAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override {
        if (!manifold_) {
            manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
            ownManifold_ = true;
        }
        result->setPersistentManifold(manifold_);
        const auto* shapeA = static_cast<const btConvexShape*>(a->getCollisionShape());
        const auto* shapeB = static_cast<const btConvexShape*>(b->getCollisionShape());
        Contact(*shapeA, a->getWorldTransform(), *shapeB, b->getWorldTransform(), dispatchInfo, *result);
        if (ownManifold_) result->refreshContactPoints();
    }

    // The discrete world never asks a pair for its time of impact (continuous collision runs as
    // sweeps of the moving body); nothing to report.
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
    }

private:
    void Contact(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                 const btTransform& poseB, const btDispatcherInfo& dispatchInfo, btManifoldResult& result) {
        // Farther apart than this, a contact is not kept (the manifold drops it).
        btScalar keep = manifold_->getContactBreakingThreshold() + result.m_closestPointDistanceThreshold;
        Posed posedA(a, poseA), posedB(b, poseB);
        if (posedA.hasCore && posedB.hasCore) {
            const Core& coreA = posedA.core;
            const Core& coreB = posedB.core;
            btScalar gap =
                (coreA.center - coreB.center).length() - BoundingRadius(coreA) - BoundingRadius(coreB);
            if (gap > keep) return;
            if (ApartAlongSomeAxis(coreA, coreB, keep)) return;
            FaceContacts contacts;
            if (FaceContactOfCores(coreA, coreB, contacts)) {
                for (int i = -1; i < contacts.rim; ++i) {
                    const ConvexContact& c = i < 0 ? contacts.deepest : contacts.others[i];
                    if (c.distance <= keep) result.addContactPoint(c.normalOnB, c.pointOnB, c.distance);
                }
                return;
            }
        } else if (HullApart(posedA, posedB, keep)) {
            return;
        }
        btVoronoiSimplexSolver simplex;
        btGjkPairDetector gjk(&a, &b, &simplex, penetration_);
        btGjkPairDetector::ClosestPointInput input;
        btScalar reach = a.getMargin() + b.getMargin() + keep;
        input.m_maximumDistanceSquared = reach * reach;
        input.m_transformA = poseA;
        input.m_transformB = poseB;
        gjk.getClosestPoints(input, result, dispatchInfo.m_debugDraw);
        lastAxis_ = gjk.getCachedSeparatingAxis();
    }

    // Whether a pair with a hull in it is farther apart than `keep`: by the spheres about the
    // origins, then by the cores' spans along the line between the origins and along the axis the
    // pair's last GJK test ended on (the contact normal, or the axis that showed them apart). Beside
    // each other, two thin pieces of shell (or a piece on the table) overlap in their spans along
    // the line between the origins, while the last axis still shows them apart as they drift away.
    // Each is a lower bound of the distance, so a pair ruled out here has no contact.
    bool HullApart(const Posed& a, const Posed& b, btScalar keep) {
        btVector3 between = a.pose.getOrigin() - b.pose.getOrigin();
        btScalar radiusA = a.hasCore ? BoundingRadius(a.core) : radiusA_.Of(a.shape);
        btScalar radiusB = b.hasCore ? BoundingRadius(b.core) : radiusB_.Of(b.shape);
        if (between.length() - radiusA - radiusB > keep) return true;
        btScalar limit = keep + a.shape.getMargin() + b.shape.getMargin();
        auto apartAlong = [&](btVector3 u) {
            btScalar length2 = u.length2();
            if (length2 < btScalar(1e-12)) return false;
            u /= std::sqrt(length2);
            Interval spanA = IntervalAlong(a, u), spanB = IntervalAlong(b, u);
            return std::max(spanA.lo - spanB.hi, spanB.lo - spanA.hi) > limit;
        };
        return apartAlong(between) || apartAlong(lastAxis_);
    }

public:
    static bool FaceContactOfCores(const Core& a, const Core& b, FaceContacts& contact) {
        if (a.cylinder && CoinOnFaces(a, b, contact, true)) return true;
        if (b.cylinder && CoinOnFaces(b, a, contact, false)) return true;
        return false;
    }

private:
    // A hull's bounding radius, a loop over its points, found once for the pair. A body changes
    // shape only out of the world, which drops its pairs; the shape is checked anyway.
    struct RadiusOfShape {
        const btConvexShape* shape = nullptr;
        btScalar radius = 0;
        btScalar Of(const btConvexShape& s) {
            if (shape != &s) {
                shape = &s;
                radius = RadiusAboutOrigin(s);
            }
            return radius;
        }
    };

    btPersistentManifold* manifold_;
    bool ownManifold_ = false;
    btConvexPenetrationDepthSolver* penetration_;
    btVector3 lastAxis_{0, 0, 0}; // world space; zero until the pair's first GJK test
    RadiusOfShape radiusA_, radiusB_;
};

struct CoinContactCreate final : btCollisionAlgorithmCreateFunc {
    btGjkEpaPenetrationDepthSolver penetration;
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override {
        void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CoinContactAlgorithm));
        return new (memory) CoinContactAlgorithm(info, a, b, &penetration);
    }
};

} // namespace

bool FaceContact(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                 const btTransform& poseB, FaceContacts& contact) {
    Core coreA, coreB;
    if (!CoreOf(a, poseA, coreA) || !CoreOf(b, poseB, coreB)) return false;
    return CoinContactAlgorithm::FaceContactOfCores(coreA, coreB, contact);
}

void RegisterCoinContacts(btCollisionDispatcher& dispatcher) {
    // Stateless, shared by every dispatcher.
    static CoinContactCreate create;
    dispatcher.registerCollisionCreateFunc(CYLINDER_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE, &create);
    dispatcher.registerCollisionCreateFunc(CYLINDER_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &create);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE, &create);
    for (int other : {CONVEX_HULL_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE}) {
        dispatcher.registerCollisionCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, other, &create);
        dispatcher.registerCollisionCreateFunc(other, CONVEX_HULL_SHAPE_PROXYTYPE, &create);
    }
}

} // namespace host::bullet
