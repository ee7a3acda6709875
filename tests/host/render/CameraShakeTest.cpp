// Camera shake: impulses from sources reach every active listener, add up, and die out over their
// duration of real time.
#include <gtest/gtest.h>

#include "host/Runtime.h"
#include "host/platform/Random.h"
#include "host/render/CameraShake.h"

using namespace host;

namespace {

class CameraShakeTest : public ::testing::Test {
protected:
    ImpulseListener& Listener(const char* name = "Camera") {
        return rt.scene().CreateObject(name).AddComponent<ImpulseListener>();
    }
    ImpulseSource& Source(float amplitude, float duration) {
        auto& source = rt.scene().CreateObject("Shake").AddComponent<ImpulseSource>();
        source.amplitude = amplitude;
        source.duration = duration;
        return source;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.RunFrame();
    }
    Runtime rt;
};

TEST_F(CameraShakeTest, AnImpulseShakesWithinItsAmplitudeAndEndsAtExactlyZeroAfterItsDuration) {
    // At time scale 0 as well: a freeze frame does not hold the shake.
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        rt.clock().SetTimeScale(timeScale);
        ImpulseListener& listener = Listener();
        ImpulseSource& source = Source(0.3f, 0.25f);
        rt.RunFrame();
        const std::uint64_t draws = Random::DrawCount();
        source.GenerateImpulse();
        EXPECT_TRUE(listener.shaking());
        float largest = 0;
        // 0.25 s is 15 frames: the first 14 shake, shrinking on the whole.
        for (int frame = 1; frame < 15; ++frame) {
            rt.RunFrame();
            const float length = glm::length(listener.offset());
            EXPECT_LE(length, 0.3f + 1e-5f) << frame;
            EXPECT_TRUE(listener.shaking()) << frame;
            if (frame <= 4) largest = std::max(largest, length);
            if (frame >= 12) {
                EXPECT_LT(length, 0.3f * 0.05f) << frame;
            }
        }
        EXPECT_GT(largest, 0.1f);
        rt.RunFrame();
        EXPECT_EQ(listener.offset(), Vector3(0));
        EXPECT_FALSE(listener.shaking());
        EXPECT_EQ(Random::DrawCount(), draws);
        DestroyImmediate(listener.gameObject());
        DestroyImmediate(source.gameObject());
    }
}

TEST_F(CameraShakeTest, TwoSourcesAddUpAndEachEndsAtItsOwnDuration) {
    ImpulseListener& both = Listener();
    // Two listeners that hear one impulse each, the same ones `both` hears: while the sources fire
    // they are disabled, and they take the impulses by hand in the same frame.
    ImpulseListener& onlyShort = Listener("Short");
    ImpulseListener& onlyLong = Listener("Long");
    onlyShort.SetEnabled(false);
    onlyLong.SetEnabled(false);
    ImpulseSource& shortShake = Source(0.2f, 0.25f);
    ImpulseSource& longShake = Source(0.5f, 0.5f);
    rt.RunFrame();

    shortShake.GenerateImpulse();
    longShake.GenerateImpulse(0.5f);
    EXPECT_FALSE(onlyShort.shaking());
    onlyShort.Receive(0.2f, 0.25f, shortShake.frequency);
    // The long one is its listener's second impulse, as it is for `both`: a first one of no
    // length takes the first seed and is gone at the next update.
    onlyLong.Receive(1, 1e-9f, 1);
    onlyLong.Receive(0.25f, 0.5f, longShake.frequency);
    onlyShort.SetEnabled(true);
    onlyLong.SetEnabled(true);

    for (int frame = 1; frame <= 30; ++frame) {
        rt.RunFrame();
        const Vector3 sum = onlyShort.offset() + onlyLong.offset();
        EXPECT_NEAR(both.offset().x, sum.x, 1e-6f) << frame;
        EXPECT_NEAR(both.offset().y, sum.y, 1e-6f) << frame;
        EXPECT_NEAR(both.offset().z, sum.z, 1e-6f) << frame;
        if (frame == 2) {
            EXPECT_GT(glm::length(onlyShort.offset()), 0);
            EXPECT_GT(glm::length(onlyLong.offset()), 0);
        }
        if (frame >= 15) {
            EXPECT_EQ(onlyShort.offset(), Vector3(0)) << frame;
        }
        if (frame < 30) {
            EXPECT_TRUE(both.shaking()) << frame;
        }
    }
    EXPECT_EQ(both.offset(), Vector3(0));
    EXPECT_FALSE(both.shaking());
}

TEST_F(CameraShakeTest, GainScalesTheOffset) {
    ImpulseListener& full = Listener();
    ImpulseListener& half = Listener("Half");
    half.gain = 0.5f;
    ImpulseSource& source = Source(0.4f, 0.5f);
    source.GenerateImpulse(2);
    for (int frame = 1; frame < 30; ++frame) {
        rt.RunFrame();
        const Vector3 expected = full.offset() * 0.5f;
        EXPECT_NEAR(half.offset().x, expected.x, 1e-6f);
        EXPECT_NEAR(half.offset().y, expected.y, 1e-6f);
        EXPECT_NEAR(half.offset().z, expected.z, 1e-6f);
        EXPECT_LE(glm::length(full.offset()), 0.8f + 1e-5f);
    }
}

TEST_F(CameraShakeTest, OnlyActiveEnabledListenersHearImpulses) {
    ImpulseSource& source = Source(0.3f, 0.5f);
    // No listener at all: nothing to shake, nothing breaks.
    source.GenerateImpulse();
    rt.RunFrame();

    ImpulseListener& disabled = Listener("Disabled");
    disabled.SetEnabled(false);
    ImpulseListener& inactive = Listener("Inactive");
    inactive.gameObject().SetActive(false);
    source.GenerateImpulse();
    disabled.SetEnabled(true);
    inactive.gameObject().SetActive(true);
    // A listener made after the impulse does not pick it up either.
    ImpulseListener& late = Listener("Late");
    Frames(3);
    for (ImpulseListener* l : {&disabled, &inactive, &late}) {
        EXPECT_FALSE(l->shaking()) << l->gameObject().name;
        EXPECT_EQ(l->offset(), Vector3(0)) << l->gameObject().name;
    }
}

} // namespace
