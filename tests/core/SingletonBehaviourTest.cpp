// The shared instance of a manager type: found in the scene, or made on an object of its own.
#include <gtest/gtest.h>

#include "core/SingletonBehaviour.h"

namespace {

// A manager in a namespace: its object is named after the type alone.
namespace level {
struct TrayManager : SingletonBehaviour<TrayManager> {};
} // namespace level

struct Probe : SingletonBehaviour<Probe> {
    int creates = 0, enables = 0;
    void OnCreate() override { ++creates; }
    void OnEnable() override { ++enables; }
};

TEST(SingletonBehaviour, AMissingManagerIsMadeOnceOnAnObjectNamedAfterItsType) {
    host::Runtime rt;
    level::TrayManager& tray = level::TrayManager::instance();
    EXPECT_EQ(tray.gameObject().name, "TrayManager_EMERGENCY_SINGLETON");
    EXPECT_EQ(&level::TrayManager::instance(), &tray);
    EXPECT_EQ(rt.scene().objectCount(), 1u);
    Probe& probe = Probe::instance();
    EXPECT_EQ(probe.creates, 1) << "hooks ran before instance returned";
    EXPECT_EQ(probe.enables, 1);
    EXPECT_EQ(probe.gameObject().components().size(), 2u) << "a transform and the manager, nothing else";
}

TEST(SingletonBehaviour, TheFirstActiveOneIsSharedAndADestroyedOneIsReplaced) {
    host::Runtime rt;
    host::GameObject& hidden = rt.scene().CreateObject("hidden");
    hidden.SetActive(false);
    hidden.AddComponent<Probe>();
    Probe& first = rt.scene().CreateObject("first").AddComponent<Probe>();
    Probe& second = rt.scene().CreateObject("second").AddComponent<Probe>();
    EXPECT_EQ(&Probe::instance(), &first) << "components on inactive objects are not found";
    host::DestroyImmediate(first.gameObject());
    EXPECT_EQ(&Probe::instance(), &second);
    host::DestroyImmediate(second.gameObject());
    EXPECT_EQ(Probe::instance().gameObject().name, "Probe_EMERGENCY_SINGLETON");
}

} // namespace
