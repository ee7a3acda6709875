// Particle effects: emission by burst and rate, the emission switch, lifetimes, the particle cap,
// spawn shapes and game-time simulation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "host/Runtime.h"
#include "host/platform/Random.h"
#include "host/render/ParticleSystem.h"

using namespace host;

namespace {

// Builds small effects, steps them by whole frames of 1/60 s or by a direct call, and inspects the
// list of live particles. Most effects start when their object is activated, and their burst is
// there at once, before any frame has run. Tests that need exact control turn that start off and
// emit or evaluate particles by hand. Spawn values are random, so those tests check bounds, while
// counts and ages are checked against computed values.
class ParticleSystemTest : public ::testing::Test {
protected:
    // A system configured while its object is inactive, then switched on (so it plays on enable).
    // Particles live long and fly straight unless the configuration says otherwise.
    ParticleSystem& Make(const std::function<void(ParticleSystem&)>& configure) {
        GameObject& object = rt.scene().CreateObject("Fx");
        object.SetActive(false);
        auto& fx = object.AddComponent<ParticleSystem>();
        // With lifetimes of 100 s nothing dies during a short test, so the number of live
        // particles equals the number emitted.
        fx.lifetimeMin = fx.lifetimeMax = 100;
        fx.gravity = Vector3(0);
        configure(fx);
        object.SetActive(true);
        return fx;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.RunFrame();
    }
    Runtime rt;
};

// One row of the emission table: the effect's settings, how many frames to run, and the number of
// particles that must then be alive.
struct EmissionCase {
    const char* name;
    int burst;
    float rate;
    float duration;
    bool loop;
    int maxParticles;
    int frames;
    int expected;
};

TEST_F(ParticleSystemTest, BurstsAndRateEmitTheExpectedCountOverFrames) {
    // Worked rows: 30 per second for 30 frames gives 15. A rate of 7.5 is 0.125 per frame, so
    // fractions must be kept between frames to reach 15 in 2 s. With 0.5 s cycles, 45 frames see
    // bursts at 0 and 0.5 s, making 6, and 75 frames add the one at 1 s. A rate of 600 is 10 per
    // frame and hits the cap of 25 in the third frame.
    const EmissionCase cases[] = {
        {"burst on play", 5, 0, 1, false, 1000, 1, 5},
        {"rate for half a second", 0, 30, 1, false, 1000, 30, 15},
        {"rate stops with a cycle that does not loop", 0, 10, 1, false, 1000, 120, 10},
        {"fractional rate carries over frames", 0, 7.5f, 1, true, 1000, 120, 15},
        {"a burst at each cycle start", 3, 0, 0.5f, true, 1000, 45, 6},
        {"three cycles, three bursts", 3, 0, 0.5f, true, 1000, 75, 9},
        {"burst capped", 50, 0, 1, false, 20, 1, 20},
        {"rate capped", 0, 600, 1, true, 25, 60, 25},
    };
    for (const EmissionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem& fx = Make([&](ParticleSystem& p) {
            p.burstCount = c.burst;
            p.rateOverTime = c.rate;
            p.duration = c.duration;
            p.loop = c.loop;
            p.maxParticles = c.maxParticles;
        });
        Frames(c.frames);
        EXPECT_EQ(static_cast<int>(fx.particles().size()), c.expected);
        DestroyImmediate(fx.gameObject());
    }
}

TEST_F(ParticleSystemTest, EmissionOffKeepsLiveParticlesUntilTheirLifetime) {
    ParticleSystem& fx = Make([](ParticleSystem& p) {
        p.burstCount = 10;
        p.rateOverTime = 20;
        p.duration = 0.25f;
        p.loop = true;
        p.lifetimeMin = p.lifetimeMax = 1;
    });
    ASSERT_EQ(fx.particles().size(), 10u);
    // Only emission stops. The effect keeps cycling, and three more cycle starts at frames 15, 30
    // and 45 pass without a burst.
    fx.SetEmissionEnabled(false);
    // Neither the rate nor the bursts of the later cycles add any, and the first ten live on.
    Frames(59);
    EXPECT_EQ(fx.particles().size(), 10u);
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_TRUE(fx.IsAlive());
    // The 60th frame brings the first ten to their lifetime of 1 s.
    Frames(1);
    EXPECT_TRUE(fx.particles().empty());
    EXPECT_TRUE(fx.isPlaying());
    // A looping effect still counts as playing here, but with no particles left and emission off
    // it is no longer alive.
    EXPECT_FALSE(fx.IsAlive());

    // Play turns the switch back on.
    fx.Play();
    EXPECT_TRUE(fx.emissionEnabled());
    // Play bursts immediately, with no frame in between.
    EXPECT_EQ(fx.particles().size(), 10u);
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheirLifetimeAndAFinishedEffectIsNotAlive) {
    ParticleSystem& fx = Make([](ParticleSystem& p) {
        p.burstCount = 4;
        p.duration = 0.1f;
        p.lifetimeMin = p.lifetimeMax = 0.5f;
    });
    // 29 frames are about 0.483 s, just under the lifetime of 0.5 s, and the 30th reaches it.
    Frames(29);
    EXPECT_EQ(fx.particles().size(), 4u);
    EXPECT_FALSE(fx.isPlaying()); // the 0.1 s cycle is over
    EXPECT_TRUE(fx.IsAlive());
    Frames(1);
    EXPECT_TRUE(fx.particles().empty());
    EXPECT_FALSE(fx.IsAlive());
}

TEST_F(ParticleSystemTest, GameTimeScaleZeroFreezesParticlesAndEmission) {
    ParticleSystem& fx = Make([](ParticleSystem& p) {
        p.burstCount = 5;
        p.rateOverTime = 30;
        p.gravity = Vector3(0, -9.81f, 0);
        p.lifetimeMin = p.lifetimeMax = 0.5f;
    });
    Frames(3);
    // A copy, because the effect's own list changes as the simulation goes on.
    const std::vector<ParticleSystem::Particle> before = fx.particles();
    rt.clock().SetTimeScale(0);
    Frames(60);
    ASSERT_EQ(fx.particles().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Exact equality is meant: a time step of zero must not change position or age at all.
        EXPECT_EQ(fx.particles()[i].position, before[i].position);
        EXPECT_EQ(fx.particles()[i].age, before[i].age);
    }
    rt.clock().SetTimeScale(1);
    Frames(1);
    // Only about 0.07 s of game time has passed, so nothing has died and index 0 is still the same
    // particle.
    EXPECT_NE(fx.particles()[0].position, before[0].position);
}

TEST_F(ParticleSystemTest, SpawnsInsideTheBoxAndTheConeAndMovesByGravityAndDrag) {
    ParticleSystem& fx = Make([](ParticleSystem& p) {
        // Without the automatic start, the list holds just what Emit adds.
        p.playOnEnable = false;
        p.boxHalfExtents = Vector3(1, 0.5f, 2);
        p.direction = Vector3(0, 0, 1); // local +z
        p.spreadDegrees = 20;
        p.startSpeedMin = 2;
        p.startSpeedMax = 4;
    });
    // Turned so that local +z points along world +x.
    fx.transform().SetPositionAndRotation({10, 0, 0}, AngleAxisDegrees(90, {0, 1, 0}));
    fx.Emit(200);
    ASSERT_EQ(fx.particles().size(), 200u);
    for (const auto& p : fx.particles()) {
        // Going back to local space undoes the object's position and turn, so the box limits can
        // be checked per axis. The small excess allowed is for rounding.
        const Vector3 local = fx.transform().InverseTransformPoint(p.position);
        EXPECT_LE(std::abs(local.x), 1.0001f);
        EXPECT_LE(std::abs(local.y), 0.5001f);
        EXPECT_LE(std::abs(local.z), 2.0001f);
        const float speed = glm::length(p.velocity);
        EXPECT_GE(speed, 2 - 1e-4f);
        EXPECT_LE(speed, 4 + 1e-4f);
        // The cone's axis is now world +x, so velocity.x / speed is the cosine of the angle to it.
        // Rounding can push that just past 1, where acos gives NaN, hence the clamp.
        const float angle = glm::degrees(std::acos(std::clamp(p.velocity.x / speed, -1.0f, 1.0f)));
        EXPECT_LE(angle, 20.01f);
    }

    // One particle straight up at 2 units/s under gravity and half its velocity lost per second.
    fx.Clear();
    fx.boxHalfExtents = Vector3(0);
    fx.spreadDegrees = 0;
    fx.startSpeedMin = fx.startSpeedMax = 2;
    fx.direction = Vector3(0, 1, 0);
    fx.transform().SetRotation(IdentityRotation());
    fx.gravity = Vector3(0, -1, 0);
    fx.drag = 0.5f;
    fx.Emit(1);
    fx.Simulate(0.1f);
    // Gravity is applied first and drag second: 2 - 0.1 = 1.9, then times 1 - 0.5 * 0.1 = 0.95
    // gives 1.805. The position then moves by the new velocity, 0.1805, and not by the old one.
    const float v = (2 - 0.1f) * (1 - 0.05f);
    EXPECT_NEAR(fx.particles()[0].velocity.y, v, 1e-5f);
    EXPECT_NEAR(fx.particles()[0].position.y, v * 0.1f, 1e-5f);
    EXPECT_NEAR(fx.particles()[0].age, 0.1f, 1e-6f);
}

TEST_F(ParticleSystemTest, DisablingClearsAndStopsAndEnablingPlaysAgain) {
    ParticleSystem& fx = Make([](ParticleSystem& p) {
        p.burstCount = 6;
        p.loop = true;
    });
    Frames(2);
    fx.gameObject().SetActive(false);
    EXPECT_TRUE(fx.particles().empty());
    EXPECT_FALSE(fx.isPlaying());
    fx.gameObject().SetActive(true);
    EXPECT_TRUE(fx.isPlaying());
    // Exactly one fresh burst: nothing from before the disabling may come back.
    EXPECT_EQ(fx.particles().size(), 6u);
    fx.Stop();
    EXPECT_EQ(fx.particles().size(), 6u); // a plain stop lets them live out
    fx.Stop(true);
    EXPECT_TRUE(fx.particles().empty());
}

TEST_F(ParticleSystemTest, EffectsLeaveTheGameRandomSourceAloneAndDifferFromEachOther) {
    const std::uint64_t draws = Random::DrawCount();
    auto configure = [](ParticleSystem& p) {
        p.burstCount = 20;
        p.rateOverTime = 50;
        p.spreadDegrees = 60;
        p.boxHalfExtents = Vector3(1);
        p.colors = {Color(1, 0, 0, 1), Color(0, 1, 0, 1)};
    };
    ParticleSystem& a = Make(configure);
    ParticleSystem& b = Make(configure);
    Frames(10);
    // Had an effect drawn from the shared random source, this count would have moved and game
    // results would depend on which effects are playing.
    EXPECT_EQ(Random::DrawCount(), draws);
    ASSERT_EQ(a.particles().size(), b.particles().size());
    // The settings are identical, so the difference shows that the two effects do not run through
    // the same random sequence.
    EXPECT_NE(a.particles()[0].position, b.particles()[0].position);
}

TEST_F(ParticleSystemTest, FadeAndShrinkFollowTheParticleAge) {
    ParticleSystem& fx = Make([](ParticleSystem& p) {
        p.playOnEnable = false;
        p.shrinkOut = true;
    });
    // Built by hand and never emitted: colour and size are worked out from the particle passed in
    // and the effect's settings.
    ParticleSystem::Particle p;
    p.color = Color(1, 1, 1, 0.8f);
    p.size = 0.4f;
    p.lifetime = 3;
    struct Case {
        float age, alpha, size;
    };
    // Full alpha for the first two thirds, then down to 0; the size shrinks all the way.
    for (Case c : {Case{0, 0.8f, 0.4f}, Case{1.5f, 0.8f, 0.2f}, Case{2.5f, 0.4f, 0.4f / 6}, Case{3, 0, 0}}) {
        p.age = c.age;
        EXPECT_NEAR(fx.DrawColor(p).w, c.alpha, 1e-5f) << c.age;
        EXPECT_NEAR(fx.DrawSize(p), c.size, 1e-5f) << c.age;
    }
    // The particle still has age 3 from the last case, where both values were 0, so full values
    // here show that the switches turn the effects off.
    fx.fadeOut = fx.shrinkOut = false;
    EXPECT_EQ(fx.DrawColor(p).w, 0.8f);
    EXPECT_EQ(fx.DrawSize(p), 0.4f);
}

} // namespace
