/*
 * Checks delayed calls and component searches against a small scene. Each test builds its own
 * host::Runtime, puts an empty Marker component on an object and passes that component as owner or
 * starting point. The tests move time on with RunFrame, so a delay is checked by counting frames.
 */
#include <gtest/gtest.h>

#include "core/BehaviourExtensions.h"
#include "host/Runtime.h"

namespace {

struct Marker : host::Component {};

TEST(BehaviourExtensions, InvokeCallsAfterTheWaitNeverDuringTheCall) {
    host::Runtime rt;
    host::GameObject& o = rt.scene().CreateObject("Owner");
    auto& me = o.AddComponent<Marker>();
    int zero = 0, half = 0;
    BehaviourExtensions::Invoke(
        me, [&] { ++zero; }, 0);
    BehaviourExtensions::Invoke(
        me, [&] { ++half; }, 0.5f);
    EXPECT_EQ(zero, 0);
    rt.RunFrame();
    EXPECT_EQ(zero, 1);
    // One frame has already run, so these bring the total to 29. At 1/60 second a frame, a wait of
    // 0.5 seconds ends on frame 30, the next one.
    for (int i = 0; i < 28; ++i)
        rt.RunFrame();
    EXPECT_EQ(half, 0);
    rt.RunFrame();
    EXPECT_EQ(half, 1);
    EXPECT_EQ(zero, 1);
}

TEST(BehaviourExtensions, DeactivatingTheOwnerDropsThePendingCall) {
    host::Runtime rt;
    host::GameObject& o = rt.scene().CreateObject("Owner");
    auto& me = o.AddComponent<Marker>();
    int calls = 0;
    BehaviourExtensions::Invoke(
        me, [&] { ++calls; }, 0.1f);
    o.SetActive(false);
    // A wait of 0.1 seconds takes about 6 frames, so 20 would have shown a call that survived.
    for (int i = 0; i < 20; ++i)
        rt.RunFrame();
    EXPECT_EQ(calls, 0);
}

TEST(BehaviourExtensions, FindAllIncludesInactiveObjectsOnlyWhenAsked) {
    host::Runtime rt;
    host::GameObject& a = rt.scene().CreateObject("A");
    auto& first = a.AddComponent<Marker>();
    host::GameObject& hidden = rt.scene().CreateObject("Hidden", &a.transform());
    auto& second = hidden.AddComponent<Marker>();
    hidden.SetActive(false);
    EXPECT_EQ(BehaviourExtensions::FindObjectsOfTypeAll<Marker>(first, false), std::vector<Marker*>{&first});
    EXPECT_EQ(BehaviourExtensions::FindObjectsOfTypeAll<Marker>(first, true),
              (std::vector<Marker*>{&first, &second}));
    // Hidden is a child of A and already inactive, so this leaves no active Marker to find.
    a.SetActive(false);
    EXPECT_EQ(BehaviourExtensions::FindObjectOfTypeAll<Marker>(first, false), nullptr);
    EXPECT_EQ(BehaviourExtensions::FindObjectOfTypeAll<Marker>(first, true), &first);
}

} // namespace
