// The step that passes over Bullet while the world stands still: only where Bullet's own step would
// change nothing that the pass does not change the same way.
#include <iomanip>
#include <sstream>
#include <string>

#include "host/physics/PhysicsInternal.h"
#include "host/physics/PhysicsTestSupport.h"

namespace {

using namespace physics_test;

// Everything of Bullet's world that a later step reads, written out bit for bit: every collision
// object's poses, velocities, forces, sleep and island state and broadphase entry; both broadphase
// trees node by node; the stage lists; the pairs in their order; every contact manifold and point.
// Left out: which of the two stages is the current one and the broadphase's pass counter (only
// read by Bullet's profiling), and the counters the still step writes (BroadphaseCounters).
class WorldState {
public:
    explicit WorldState(PhysicsWorld& world) {
        CountingWorld& w = world.impl().world;
        btDbvtBroadphase& bp = world.impl().broadphase;
        const btCollisionObjectArray& objects = w.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            const btCollisionObject& o = *objects[i];
            Put("object", i);
            Put(o.getWorldTransform());
            Put(o.getInterpolationWorldTransform());
            Put(o.getInterpolationLinearVelocity());
            Put(o.getInterpolationAngularVelocity());
            Put("state", o.getActivationState());
            Put("deactivation", o.getDeactivationTime());
            Put("hit", o.getHitFraction());
            Put("island", o.getIslandTag());
            Put("companion", o.getCompanionId());
            if (const btRigidBody* b = btRigidBody::upcast(&o)) {
                Put(b->getLinearVelocity());
                Put(b->getAngularVelocity());
                Put(b->getTotalForce());
                Put(b->getTotalTorque());
                Put(b->getGravity());
            }
            const auto* proxy = static_cast<const btDbvtProxy*>(o.getBroadphaseHandle());
            Put("uid", proxy->m_uniqueId);
            Put(proxy->m_aabbMin);
            Put(proxy->m_aabbMax);
            Put("fixed", proxy->stage == btDbvtBroadphase::STAGECOUNT);
        }
        for (int set = 0; set < 2; ++set) {
            Put("leaves", bp.m_sets[set].m_leaves);
            Put("opath", static_cast<int>(bp.m_sets[set].m_opath));
            Tree(bp.m_sets[set].m_root);
        }
        for (int stage = 0; stage <= btDbvtBroadphase::STAGECOUNT; ++stage)
            for (const btDbvtProxy* p = bp.m_stageRoots[stage]; p; p = p->links[1])
                Put("staged", p->m_uniqueId);
        Put("fixedleft", bp.m_fixedleft);
        Put("cid", bp.m_cid);
        btBroadphasePairArray& pairs = bp.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            Put("pair", pairs[i].m_pProxy0->m_uniqueId);
            Put("with", pairs[i].m_pProxy1->m_uniqueId);
            Put("algorithm", pairs[i].m_algorithm != nullptr);
        }
        btDispatcher& dispatcher = *w.getDispatcher();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
            Put("manifold", m.getBody0()->getBroadphaseHandle()->m_uniqueId);
            Put("with", m.getBody1()->getBroadphaseHandle()->m_uniqueId);
            for (int j = 0; j < m.getNumContacts(); ++j) {
                const btManifoldPoint& p = m.getContactPoint(j);
                Put(p.m_localPointA);
                Put(p.m_localPointB);
                Put(p.m_positionWorldOnA);
                Put(p.m_positionWorldOnB);
                Put(p.m_normalWorldOnB);
                Put("distance", p.m_distance1);
                Put("life", p.m_lifeTime);
                Put("impulse", p.m_appliedImpulse);
                Put("lateral", p.m_appliedImpulseLateral1);
                Put("lateral", p.m_appliedImpulseLateral2);
            }
        }
    }
    const std::string& text() const { return text_; }

private:
    void Put(const char* name, double v) {
        std::ostringstream s;
        s << name << ' ' << std::hexfloat << v << '\n';
        text_ += s.str();
    }
    void Put(const btVector3& v) {
        Put("x", v.x());
        Put("y", v.y());
        Put("z", v.z());
    }
    void Put(const btTransform& t) {
        for (int r = 0; r < 3; ++r)
            Put(t.getBasis().getRow(r));
        Put(t.getOrigin());
    }
    void Tree(const btDbvtNode* node) {
        if (!node) return Put("empty", 0);
        Put(node->volume.Mins());
        Put(node->volume.Maxs());
        if (node->isleaf()) return Put("leaf", static_cast<const btDbvtProxy*>(node->data)->m_uniqueId);
        Tree(node->childs[0]);
        Tree(node->childs[1]);
    }
    std::string text_;
};

// The broadphase counters that a pass over nothing moves on.
struct BroadphaseCounters {
    int newPairs;
    bool needCleanup;
    unsigned updatesCall, updatesDone;
    float updatesRatio;
    explicit BroadphaseCounters(const btDbvtBroadphase& b)
        : newPairs(b.m_newpairs)
        , needCleanup(b.m_needcleanup)
        , updatesCall(b.m_updates_call)
        , updatesDone(b.m_updates_done)
        , updatesRatio(b.m_updates_ratio) {}
    // As the broadphase's pass leaves them when it has nothing to do.
    BroadphaseCounters AfterIdlePass() const {
        BroadphaseCounters c = *this;
        c.newPairs = 1;
        c.needCleanup = false;
        c.updatesRatio = updatesCall > 0 ? updatesDone / static_cast<float>(updatesCall) : 0;
        c.updatesDone /= 2;
        c.updatesCall /= 2;
        return c;
    }
    bool operator==(const BroadphaseCounters&) const = default;
};

class StillStepTest : public PhysicsFixture {
protected:
    // A small pile on a floor inside walls, and a static box standing apart.
    void BuildPile() {
        Floor(4);
        StaticBox({3.5f, 0.5f, 0}, {0.4f, 1, 7});
        StaticBox({-3.5f, 0.5f, 0}, {0.4f, 1, 7});
        for (int i = 0; i < 12; ++i)
            Coin({0.3f * (i % 4) - 0.45f, 0.3f + 0.15f * i, 0.25f * (i % 3) - 0.25f},
                 AngleAxisDegrees(17.0f * i, Vector3(1, 0.3f, 0.2f)));
    }
    void StepsUntilAsleep() {
        for (int i = 0; i < 3000 && world.awakeBodyCount() > 0; ++i)
            world.Step(kStep);
        ASSERT_EQ(world.awakeBodyCount(), 0);
    }
    void PassStillSteps(bool on) {
        PhysicsSettings s = world.settings();
        s.passStillSteps = on;
        world.Configure(s);
    }
};

// From the step where the pile falls asleep on, every one of Bullet's own steps is compared with the
// world before it: where the world says the step stands still, Bullet's step must have changed
// nothing but the idle pass's counters; and some steps after the pile sleeps still change the
// broadphase (its trees are being rebalanced), which no still step may pass over.
TEST_F(StillStepTest, BulletsStepChangesNothingWhereTheWorldStandsStill) {
    BuildPile();
    PassStillSteps(false);
    StepsUntilAsleep();
    int still = 0, changedAfterSleep = 0;
    for (int i = 0; i < 400; ++i) {
        const bool predicted = world.NextStepStandsStill();
        const WorldState before(world);
        const BroadphaseCounters counters(rt.physics().impl().broadphase);
        world.Step(kStep);
        const WorldState after(world);
        if (predicted) {
            ++still;
            ASSERT_EQ(after.text(), before.text()) << "step " << i;
            EXPECT_TRUE(BroadphaseCounters(rt.physics().impl().broadphase) == counters.AfterIdlePass());
        } else if (after.text() != before.text()) {
            ++changedAfterSleep;
        }
    }
    EXPECT_GT(still, 300);
    EXPECT_GT(changedAfterSleep, 0) << "the broadphase settles over some steps after the pile sleeps";
    EXPECT_EQ(world.stillStepCount(), 0u);
}

// With still steps on, the same: the world after a passed-over step is the one Bullet would leave.
TEST_F(StillStepTest, APassedOverStepLeavesTheWorldAsBulletsStepWould) {
    BuildPile();
    StepsUntilAsleep();
    while (!world.NextStepStandsStill())
        world.Step(kStep);
    const WorldState before(world);
    const BroadphaseCounters counters(rt.physics().impl().broadphase);
    const std::uint64_t passed = world.stillStepCount();
    world.Step(kStep);
    EXPECT_EQ(world.stillStepCount(), passed + 1);
    EXPECT_EQ(WorldState(world).text(), before.text());
    EXPECT_TRUE(BroadphaseCounters(rt.physics().impl().broadphase) == counters.AfterIdlePass());
}

// Whatever touches the world ends the stillness for the next step.
struct Touch {
    const char* what;
    void (*touch)(Scene& scene, Rigidbody& coin, GameObject& wall);
};
void PrintTo(const Touch& t, std::ostream* out) {
    *out << t.what;
}

class TouchedStillWorldTest : public StillStepTest, public ::testing::WithParamInterface<Touch> {};

TEST_P(TouchedStillWorldTest, StepsBulletAgain) {
    BuildPile();
    GameObject& wall = StaticBox({0, 0.5f, 3.5f}, {7, 1, 0.4f});
    Rigidbody& coin = Coin({-2, 0.1f, -2});
    StepsUntilAsleep();
    for (int i = 0; i < 500 && !world.NextStepStandsStill(); ++i)
        world.Step(kStep);
    ASSERT_TRUE(world.NextStepStandsStill());
    GetParam().touch(scene, coin, wall);
    EXPECT_FALSE(world.NextStepStandsStill());
    const std::uint64_t passed = world.stillStepCount();
    world.Step(kStep);
    EXPECT_EQ(world.stillStepCount(), passed);
}

INSTANTIATE_TEST_SUITE_P(
    Touches, TouchedStillWorldTest,
    ::testing::Values(Touch{"force", [](Scene&, Rigidbody& c, GameObject&) { c.AddForce(Vector3(0, 1, 0)); }},
                      Touch{"wake", [](Scene&, Rigidbody& c, GameObject&) { c.WakeUp(); }},
                      Touch{"teleport",
                            [](Scene&, Rigidbody& c, GameObject&) {
                                c.transform().SetPosition(c.transform().position() + Vector3(0, 0.5f, 0));
                            }},
                      Touch{"velocity",
                            [](Scene&, Rigidbody& c, GameObject&) { c.SetVelocity(Vector3(1, 0, 0)); }},
                      Touch{"movedWall",
                            [](Scene&, Rigidbody&, GameObject& w) {
                                w.transform().SetPosition(w.transform().position() + Vector3(0.1f, 0, 0));
                            }},
                      Touch{"removedWall", [](Scene&, Rigidbody&, GameObject& w) { w.SetActive(false); }},
                      Touch{"kinematic", [](Scene&, Rigidbody& c, GameObject&) { c.SetKinematic(true); }},
                      Touch{"newBody",
                            [](Scene& scene, Rigidbody&, GameObject&) {
                                GameObject& o = scene.CreateObject("box");
                                o.transform().SetPosition({2, 2, 2});
                                o.AddComponent<Rigidbody>(1.0f);
                                o.AddComponent<BoxCollider>(Vector3(0.5f));
                            }}),
    [](const ::testing::TestParamInfo<Touch>& info) { return std::string(info.param.what); });

} // namespace
