// Freeze frames, camera shakes and the confetti of a win.
#include <gtest/gtest.h>

#include <functional>

#include <glm/geometric.hpp>

#include "core/GameState.h"
#include "core/Messenger.h"
#include "feedback/EffectsManager.h"
#include "host/Runtime.h"

namespace {

// The two amplitudes differ so that the strength Shook measures also tells which source fired, the
// small or the big one.
constexpr float SmallAmplitude = 0.1f;
constexpr float BigAmplitude = 0.5f;

// Gives each test its own runtime, a camera that feels impulses, a confetti object and one started
// manager. Tests call the manager or broadcast a state, then read the outcome from the clock's
// scale, the camera's offset and the confetti's active flag. Members initialize in declaration
// order and the later ones use the earlier, so the runtime must stay first and the manager last.
class EffectsManagerTest : public ::testing::Test {
protected:
    host::Runtime rt;
    host::Clock& clock = rt.clock();
    host::ImpulseListener& camera = rt.scene().CreateObject("Camera").AddComponent<host::ImpulseListener>();
    host::GameObject& confetti = rt.scene().CreateObject("Confetti");
    EffectsManager* effects = &MakeManager();

    // The confetti starts hidden so that showing it can be seen. The frame lets the manager start
    // here, because its start sets the scale to 1 and would otherwise undo a scale chosen by a
    // test.
    EffectsManagerTest() {
        confetti.SetActive(false);
        rt.RunFrame(); // start; real time is past 0 from here on
    }

    // Each manager gets two sources of its own but shares the one camera and the one confetti
    // object. It has not started when this returns; that takes a frame.
    EffectsManager& MakeManager() {
        host::GameObject& o = rt.scene().CreateObject("EffectsManager");
        EffectsManager& m = o.AddComponent<EffectsManager>();
        m.Shake = Source("Shake", SmallAmplitude);
        m.BigShake = Source("BigShake", BigAmplitude);
        m.ConfettiParticle = confetti;
        return m;
    }
    host::ImpulseSource& Source(const char* name, float amplitude) {
        host::ImpulseSource& s = rt.scene().CreateObject(name).AddComponent<host::ImpulseSource>();
        s.amplitude = amplitude;
        return s;
    }
    // The strength of the impulse that `call` sends to the camera (0 when it sends none): an impulse
    // starts at its full amplitude.
    float Shook(const std::function<void()>& call) {
        // No frame runs between the two readings, so whatever is left of earlier shakes cancels
        // out and only the impulse of this call remains.
        const host::Vector3 before = camera.offset();
        call();
        return glm::length(camera.offset() - before);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.RunFrame();
    }
    // The new state goes first, the one being left second.
    void Broadcast(GameState state, GameState previous) {
        Messenger::Broadcast<GameState, GameState>(Message::PostGameStateChange, state, previous);
    }
};

enum class Op { Freeze, Shake };

TEST_F(EffectsManagerTest, FreezeFramesAreRateLimitedInRealTimeAcrossBothOperations) {
    struct Case {
        const char* what;
        Op first, second;
        int framesBetween; // of 1/60 s
        bool secondShakes, secondFreezes;
    };
    // Six frames are 0.1 s and fifteen are 0.25 s, so the limit lies between them. Within it the
    // operations differ: a refused FreezeFrame does nothing, while a refused CameraShake still
    // shakes and only leaves out the freeze.
    const Case cases[] = {
        {"freeze again 0.1 s later: nothing at all", Op::Freeze, Op::Freeze, 6, false, false},
        {"freeze again 0.25 s later: both again", Op::Freeze, Op::Freeze, 15, true, true},
        {"shake again 0.1 s later: a shake without a freeze", Op::Shake, Op::Shake, 6, true, false},
        {"a shake's freeze blocks a freeze frame", Op::Shake, Op::Freeze, 6, false, false},
        {"a freeze frame's freeze blocks a shake's freeze", Op::Freeze, Op::Shake, 6, true, false},
        {"shake again 0.25 s later: both again", Op::Shake, Op::Shake, 15, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EffectsManager& manager = MakeManager();
        // The returned closure outlives this lambda's parameter, so it copies the operation; the
        // manager is a reference to an object that lives until the end of the case.
        auto run = [&manager](Op op) {
            return [&manager, op] { op == Op::Freeze ? manager.FreezeFrame() : manager.CameraShake(); };
        };
        EXPECT_FLOAT_EQ(Shook(run(c.first)), SmallAmplitude) << "the first call always shakes";
        EXPECT_EQ(clock.timeScale(), 0) << "and freezes";
        Frames(c.framesBetween);
        // Even the shorter gap of 0.1 s outlasts a freeze of 0.04 s. The scale must be back at 1
        // here, or a zero read after the second call could be left over from the first.
        ASSERT_EQ(clock.timeScale(), 1);
        const float second = Shook(run(c.second));
        EXPECT_FLOAT_EQ(second, c.secondShakes ? SmallAmplitude : 0);
        EXPECT_EQ(clock.timeScale(), c.secondFreezes ? 0 : 1);
        // A third of a second lets the second freeze end and the limit run out, so that the next
        // case's first call is not refused.
        Frames(20);
        host::DestroyImmediate(manager.gameObject());
    }
}

TEST_F(EffectsManagerTest, AFreezeFrameStopsGameTimeFor40MsOfRealTimeAndRestoresTheScale) {
    // A scale other than 1 tells restoring the old value apart from simply setting 1.
    clock.SetTimeScale(0.5f);
    const float step = clock.fixedDeltaTime();
    effects->FreezeFrame();
    const float frozenAt = clock.time();
    const float realAt = clock.realtimeSinceStartup();
    // The bound of one second makes a freeze that never ends fail the checks below instead of
    // looping forever.
    while (clock.timeScale() == 0 && clock.realtimeSinceStartup() - realAt < 1) {
        EXPECT_EQ(clock.time(), frozenAt) << "game time stands still during the freeze";
        rt.RunFrame();
    }
    EXPECT_FLOAT_EQ(clock.timeScale(), 0.5f) << "back to the scale it had";
    // Frames last 1/60 s: two of them reach 0.033 s, still inside the freeze, and the third
    // reaches 0.05 s.
    EXPECT_NEAR(clock.realtimeSinceStartup() - realAt, 0.05f, 1e-4) << "the first frame past 0.04 s";
    EXPECT_EQ(clock.fixedDeltaTime(), step) << "the physics step is not touched";
}

TEST_F(EffectsManagerTest, DeactivatingTheManagerDuringAFreezeGivesTheScaleBack) {
    clock.SetTimeScale(0.8f);
    effects->FreezeFrame();
    ASSERT_EQ(clock.timeScale(), 0);
    effects->gameObject().SetActive(false); // ends its sequences
    // Checked before another frame runs: the scale comes back within the deactivation itself, and
    // the ten frames after it show that nothing left over changes it later.
    EXPECT_FLOAT_EQ(clock.timeScale(), 0.8f);
    Frames(10);
    EXPECT_FLOAT_EQ(clock.timeScale(), 0.8f);

    effects->gameObject().SetActive(true);
    // Puts the earlier freeze well beyond the rate limit, so that the shake below is allowed to
    // freeze.
    Frames(20);
    effects->CameraShake();
    ASSERT_EQ(clock.timeScale(), 0);
    host::DestroyImmediate(effects->gameObject());
    EXPECT_FLOAT_EQ(clock.timeScale(), 0.8f) << "nor when it is destroyed";
}

TEST_F(EffectsManagerTest, BigAndDebugShakesNeitherFreezeNorWait) {
    struct Case {
        const char* what;
        void (EffectsManager::*op)();
        float amplitude;
    };
    const Case cases[] = {
        {"BigCameraShake", &EffectsManager::BigCameraShake, BigAmplitude},
        {"DEBUG_BigShake", &EffectsManager::DEBUG_BigShake, BigAmplitude},
        {"DEBUG_Shake", &EffectsManager::DEBUG_Shake, SmallAmplitude},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second round follows with no frame between, so a rate limit on these operations
        // would show as a missing shake.
        for (int i = 0; i < 2; ++i) {
            EffectsManager* manager = effects;
            void (EffectsManager::*op)() = c.op;
            EXPECT_FLOAT_EQ(Shook([manager, op] { (manager->*op)(); }), c.amplitude);
            EXPECT_EQ(clock.timeScale(), 1);
        }
    }
    // FreezeFrame shakes only when the limit lets it through, so a full shake right after six
    // others proves that none of them counted towards it.
    EXPECT_FLOAT_EQ(Shook([&] { effects->FreezeFrame(); }), SmallAmplitude) << "the debug shake took no turn";
}

TEST_F(EffectsManagerTest, AWinShowsTheConfettiForThreeSecondsOfGameTime) {
    Broadcast(GameState::Gameplay, GameState::PreGameplay);
    EXPECT_FALSE(confetti.activeSelf()) << "other states leave it alone";

    clock.SetTimeScale(0.5f); // three seconds of game time take six of real time
    Broadcast(GameState::GameOverWin, GameState::Gameplay);
    EXPECT_TRUE(confetti.activeSelf());
    // At half speed 360 frames are six real seconds and three of game time: the confetti must
    // still show after 359 and be gone after one more.
    Frames(359);
    EXPECT_TRUE(confetti.activeSelf());
    rt.RunFrame();
    EXPECT_FALSE(confetti.activeSelf());

    confetti.SetActive(true);
    Broadcast(GameState::Menu, GameState::GameOverWin);
    Frames(200);
    EXPECT_TRUE(confetti.activeSelf()) << "only a win's own delayed call hides it";
}

TEST_F(EffectsManagerTest, ListensOnlyWhileEnabledAndSetsTheScaleToOneOnStart) {
    // A disabled manager misses the win altogether; the same broadcast works once it is enabled
    // again.
    effects->SetEnabled(false);
    Broadcast(GameState::GameOverWin, GameState::Gameplay);
    EXPECT_FALSE(confetti.activeSelf());
    effects->SetEnabled(true);
    Broadcast(GameState::GameOverWin, GameState::Gameplay);
    EXPECT_TRUE(confetti.activeSelf());

    // The fixture's manager has already started, so only the start of the new one, in the next
    // frame, can turn 0.25 into 1.
    clock.SetTimeScale(0.25f);
    MakeManager();
    rt.RunFrame();
    EXPECT_EQ(clock.timeScale(), 1);
}

} // namespace
