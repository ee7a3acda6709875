#include "host/physics/BulletSupport.h"

#include <algorithm>
#include <cmath>

#include "host/physics/CoinContacts.h"

namespace host::bullet {

void ApplyWorldSettings(btDiscreteDynamicsWorld& world, const PhysicsSettings& settings) {
    world.setGravity(ToBt(settings.gravity));
    btContactSolverInfo& solver = world.getSolverInfo();
    solver.m_numIterations = std::max(1, settings.solverIterations);
    // Two friction directions per contact: without the second, coins lying on coins creep sideways
    // and a pile never comes to rest.
    solver.m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
    solver.m_leastSquaresResidualThreshold = std::max(0.0f, settings.solverResidualThreshold);
    solver.m_warmstartingFactor = settings.warmstartingFactor;
    solver.m_splitImpulse = settings.splitImpulse ? 1 : 0;
    solver.m_splitImpulsePenetrationThreshold = settings.splitImpulsePenetrationThreshold;
    // Sleeping bodies and static colliders keep their broadphase bounds; whoever moves one of them
    // refreshes its bounds (updateSingleAabb).
    world.setForceUpdateAllAabbs(false);
    // Coin pairs get the coin contact test instead of Bullet's general convex one.
    if (auto* dispatcher = dynamic_cast<btCollisionDispatcher*>(world.getDispatcher()))
        RegisterCoinContacts(*dispatcher);
}

namespace {

// An awake dynamic body of the world moves faster than `speed` (units/s).
bool SomeBodyMovesFasterThan(const btDiscreteDynamicsWorld& world, float speed) {
    const float fast = speed * speed;
    const btAlignedObjectArray<btRigidBody*>& bodies = world.getNonStaticRigidBodies();
    for (int i = 0; i < bodies.size(); ++i) {
        const btRigidBody& body = *bodies[i];
        if (body.isActive() && !body.isStaticOrKinematicObject() && body.getLinearVelocity().length2() > fast)
            return true;
    }
    return false;
}

} // namespace

void StepWorld(btDiscreteDynamicsWorld& world, const PhysicsSettings& settings, float seconds) {
    const bool moving = SomeBodyMovesFasterThan(world, settings.movingSpeed);
    world.getSolverInfo().m_numIterations =
        std::max(1, moving ? settings.movingSolverIterations : settings.solverIterations);
    world.stepSimulation(seconds, 0, seconds);
}

void ManifoldRollingFrictionSolver::convertContacts(btPersistentManifold** manifolds, int count,
                                                    const btContactSolverInfo& info) {
    for (int i = 0; i < count; ++i) {
        btPersistentManifold& manifold = *manifolds[i];
        const int points = manifold.getNumContacts();
        // Bullet gives a point its rolling rows while its rolling friction is above zero: only the
        // first point of the manifold keeps it for the conversion.
        btScalar rolling[MANIFOLD_CACHE_SIZE];
        bool carried = false;
        for (int j = 0; j < points; ++j) {
            btManifoldPoint& point = manifold.getContactPoint(j);
            rolling[j] = point.m_combinedRollingFriction;
            if (point.getDistance() > manifold.getContactProcessingThreshold()) continue;
            if (carried) point.m_combinedRollingFriction = 0;
            carried = true;
        }
        const int firstContact = m_tmpSolverContactConstraintPool.size();
        const int firstRow = m_tmpSolverContactRollingFrictionConstraintPool.size();
        convertContact(&manifold, info);
        const int endContact = m_tmpSolverContactConstraintPool.size();
        for (int r = firstRow; r < m_tmpSolverContactRollingFrictionConstraintPool.size(); ++r)
            rollingRows_.push_back(
                {m_tmpSolverContactRollingFrictionConstraintPool[r], firstContact, endContact});
        for (int j = 0; j < points; ++j)
            manifold.getContactPoint(j).m_combinedRollingFriction = rolling[j];
    }
    // Solved here (solveSingleIteration), not by Bullet's loop over its own rows.
    m_tmpSolverContactRollingFrictionConstraintPool.resizeNoInitialize(0);
}

btScalar ManifoldRollingFrictionSolver::solveSingleIteration(
    int iteration, btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
    int numManifolds, btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
    btIDebugDraw* debugDrawer) {
    btScalar residual = btSequentialImpulseConstraintSolver::solveSingleIteration(
        iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info,
        debugDrawer);
    // As Bullet solves a point's rows, after the contacts and their sliding friction, with the limit
    // of all the manifold's points together: the friction times their pushes (each point's capped at
    // the friction itself).
    if (iteration >= info.m_numIterations) return residual;
    for (RollingRow& rolling : rollingRows_) {
        btScalar pushed = 0;
        for (int c = rolling.firstContact; c < rolling.endContact; ++c)
            pushed += m_tmpSolverContactConstraintPool[c].m_appliedImpulse;
        if (!(pushed > 0)) continue;
        btSolverConstraint& row = rolling.row;
        const btScalar limit =
            std::min(row.m_friction * pushed, row.m_friction * (rolling.endContact - rolling.firstContact));
        row.m_lowerLimit = -limit;
        row.m_upperLimit = limit;
        const btScalar change = resolveSingleConstraintRowGeneric(
            m_tmpSolverBodyPool[row.m_solverBodyIdA], m_tmpSolverBodyPool[row.m_solverBodyIdB], row);
        residual = std::max(residual, change * change);
    }
    return residual;
}

btScalar ManifoldRollingFrictionSolver::solveGroupCacheFriendlyFinish(btCollisionObject** bodies,
                                                                      int numBodies,
                                                                      const btContactSolverInfo& info) {
    rollingRows_.clear();
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyFinish(bodies, numBodies, info);
}

void ApplyMaterial(btCollisionObject& object, const PhysicsSettings& settings) {
    object.setFriction(settings.friction);
    object.setRollingFriction(settings.rollingFriction);
    object.setRestitution(settings.restitution);
    object.setSpinningFriction(settings.spinningFriction);
}

void ApplyBodySettings(btRigidBody& body, const PhysicsSettings& settings) {
    ApplyMaterial(body, settings);
    body.setSleepingThresholds(settings.sleepLinearSpeed, settings.sleepAngularSpeed);
}

float DampingFromDrag(float drag) {
    if (!(drag > 0)) return 0;
    return 1.0f - std::exp(-drag);
}

Vector3 ClampScale(Vector3 scale, float minScale) {
    Vector3 s = glm::abs(scale);
    return glm::max(s, Vector3(minScale));
}

namespace {
constexpr float kMinDimension = 1e-4f;
// Bullet keeps the surface of boxes and cylinders where it is asked to and rounds their edges by the
// margin; a small margin keeps thin shapes sharp.
void SmallMargin(btConvexInternalShape& shape, Vector3 halfExtents) {
    float smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    shape.setMargin(std::min(0.01f, 0.1f * smallest));
}
} // namespace

std::unique_ptr<btCollisionShape> MakeBoxShape(Vector3 size, Vector3 scale) {
    Vector3 half = glm::max(glm::abs(size) * scale * 0.5f, Vector3(kMinDimension));
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    // btBoxShape's own margin (0.04, or a tenth of a thin side) is fine for boxes: floors, walls, trays.
    return shape;
}

std::unique_ptr<btCollisionShape> MakeCylinderShape(float radius, float height, Vector3 scale) {
    float r = std::max(std::abs(radius) * std::max(scale.x, scale.z), kMinDimension);
    float h = std::max(std::abs(height) * 0.5f * scale.y, kMinDimension);
    auto shape = std::make_unique<btCylinderShape>(btVector3(r, h, r));
    SmallMargin(*shape, Vector3(r, h, r));
    return shape;
}

std::unique_ptr<btCollisionShape> MakeConvexHullShape(const Vector3* points, int count, Vector3 scale) {
    if (count <= 0) return std::make_unique<btSphereShape>(kMinDimension);
    auto shape = std::make_unique<btConvexHullShape>();
    Vector3 lo(points[0] * scale), hi(lo);
    for (int i = 0; i < count; ++i) {
        Vector3 p = points[i] * scale;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        shape->addPoint(ToBt(p), false);
    }
    shape->recalcLocalAabb();
    // Bullet grows a hull by its margin: keep that well below the hull's size.
    Vector3 half = glm::max((hi - lo) * 0.5f, Vector3(kMinDimension));
    SmallMargin(*shape, half);
    return shape;
}

} // namespace host::bullet
