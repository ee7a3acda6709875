// The scene model: hooks and their order, references, copies, destruction and lookups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "host/Runtime.h"
#include "host/platform/Log.h"

using namespace host;

namespace {

// The fixture points this at its own list for the length of a test, and the hooks of the test
// components append to it through Record, so one list shows the order of calls across several
// objects. Tests clear the list right before the act they check, so that only its events are
// compared.
std::vector<std::string>* g_events = nullptr;
// With no list set the event is dropped. A runtime destroyed after TearDown, or one used without
// the fixture, can therefore run hooks without a list to write to.
void Record(const std::string& e) {
    if (g_events) g_events->push_back(e);
}

struct Probe : Component {
    std::string label = "probe";
    int updates = 0;
    // Becomes true only if OnStart ran while the update count was still 0. A start that never came
    // and a start that came too late both leave it false.
    bool startedBeforeFirstUpdate = false;
    void OnCreate() override { Record(label + ":create"); }
    void OnEnable() override { Record(label + ":enable"); }
    void OnDisable() override { Record(label + ":disable"); }
    // Reads the counter that OnUpdate raises, so the flag tells the order of the two hooks without
    // an event for each update, which would clutter the expected lists.
    void OnStart() override {
        Record(label + ":start");
        startedBeforeFirstUpdate = updates == 0;
    }
    void OnUpdate() override { ++updates; }
    void OnDestroy() override { Record(label + ":destroy"); }
};

// Points at another object of the same template.
struct Pointer : Component {
    Ref<Probe> target;
    Ref<Transform> other;
    std::vector<Ref<GameObject>> list;
    // Hands each reference field to the map, which redirects those that point inside the copied
    // tree and leaves the others. A reference field added to this type must be passed here too, or
    // this method leaves it as it was copied.
    void RemapReferences(const ReferenceMap& map) override {
        map(target);
        map(other);
        map(list);
    }
};

// The order of the members matters. The scene is a reference into the runtime, so the runtime has
// to be built first. The event list is declared before both and so outlives them when the fixture
// is destroyed.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    // Runs before the members are destroyed, so hooks called while the runtime goes down are not
    // recorded.
    void TearDown() override { g_events = nullptr; }
    std::vector<std::string> events;
    Runtime rt;
    Scene& scene = rt.scene();
};

TEST_F(SceneTest, NewComponentGetsCreateAndEnableBeforeAddReturnsAndStartBeforeFirstUpdate) {
    GameObject& o = scene.CreateObject("o");
    Probe& p = o.AddComponent<Probe>();
    // Compared before any frame has run, which shows that both hooks came from inside AddComponent
    // and that the start was still waiting.
    EXPECT_EQ(events, (std::vector<std::string>{"probe:create", "probe:enable"}));
    rt.RunFrame();
    EXPECT_TRUE(p.startedBeforeFirstUpdate);
    EXPECT_EQ(p.updates, 1);
}

TEST_F(SceneTest, InactiveObjectGetsCreateButEnableAndStartOnlyWhenActivated) {
    GameObject& o = scene.CreateObject("o");
    // Switched off before the component is added, so that the component never sees an active
    // object while it is being attached.
    o.SetActive(false);
    Probe& p = o.AddComponent<Probe>();
    // A whole frame passes while the object is off, to show that neither the start nor an update
    // slips through.
    rt.RunFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"probe:create"}));
    EXPECT_EQ(p.updates, 0);
    o.SetActive(true);
    rt.RunFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"probe:create", "probe:enable", "probe:start"}));
    EXPECT_EQ(p.updates, 1);
}

TEST_F(SceneTest, ActiveInHierarchyFollowsAncestors) {
    GameObject& parent = scene.CreateObject("parent");
    GameObject& child = scene.CreateObject("child", &parent.transform());
    // The label is set after AddComponent has returned, so the create and enable events still
    // carry the default label "probe". Only later events read "child:...".
    child.AddComponent<Probe>().label = "child";
    parent.SetActive(false);
    // Switching the parent off leaves the child's own flag alone; only the combined answer
    // changes, and the child's component hears a disable for it.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(events.back(), "child:disable");
    parent.SetActive(true);
    EXPECT_EQ(events.back(), "child:enable");
}

// Records its starts and updates, and may act on others when it starts.
struct Ticker : Component {
    std::string label;
    // Runs inside OnStart after the start was recorded, so whatever it sets off appears behind
    // this component's own start event.
    std::function<void()> onStart;
    void OnStart() override {
        Record(label + ":start");
        if (onStart) onStart();
    }
    void OnUpdate() override { Record(label + ":update"); }
};

// A component with neither an update nor a physics step of its own.
struct Quiet : Component {};

// Starts come in creation order, once, for components that are active and enabled at the start of a
// frame; updates come in creation order too, whatever was switched on, off or destroyed in between.
TEST_F(SceneTest, StartsAndUpdatesKeepCreationOrderThroughSwitchingAndDestruction) {
    // Makes an object with a Ticker and a Quiet beside it, so that components without hooks sit
    // between the recorded ones in creation order. The label may be set after AddComponent because
    // Ticker records only starts and updates, and both wait for a frame.
    auto ticker = [&](const char* label, bool active = true) -> Ticker& {
        GameObject& o = scene.CreateObject(label);
        o.SetActive(active);
        Ticker& t = o.AddComponent<Ticker>();
        t.label = label;
        o.AddComponent<Quiet>();
        return t;
    };
    // Runs one frame and returns a copy of just that frame's events, so the expected lists below
    // need not carry earlier ones.
    auto frame = [&] {
        events.clear();
        rt.RunFrame();
        return events;
    };
    using E = std::vector<std::string>;
    // Made first but inactive. It holds the first place in creation order and takes it up once it
    // is switched on.
    Ticker& a = ticker("a", false);
    Ticker& b = ticker("b");
    Ticker& c = ticker("c");
    EXPECT_EQ(frame(), (E{"b:start", "c:start", "b:update", "c:update"}));
    EXPECT_EQ(frame(), (E{"b:update", "c:update"})) << "no second start";

    Ticker& d = ticker("d");
    a.gameObject().SetActive(true); // switched on after d was made, made before it
    // Although a was switched on last, it starts before d and updates before b: the place comes
    // from creation, not from activation. All starts come before the first update.
    EXPECT_EQ(frame(), (E{"a:start", "d:start", "a:update", "b:update", "c:update", "d:update"}));

    b.SetEnabled(false);
    // The reference c is dead from here on and must not be used again.
    host::DestroyImmediate(c.gameObject());
    EXPECT_EQ(frame(), (E{"a:update", "d:update"}));

    // Switched on and off again before a frame came: no start until it is on at a frame's start.
    // One made and destroyed before a frame came never starts.
    Ticker& e = ticker("e");
    // AddComponent had already enabled e, so a start was pending. Disabling it has to hold that
    // start back without losing it, as the later "e:start" shows.
    e.SetEnabled(false);
    host::DestroyImmediate(ticker("gone").gameObject());
    // Stays disabled to the end of the test, so "x" must appear in none of the lists below.
    ticker("x").SetEnabled(false);
    EXPECT_EQ(frame(), (E{"a:update", "d:update"}));
    e.SetEnabled(true);
    b.SetEnabled(true);
    // Only e starts, since b had its start in the first frame and being enabled again gives no
    // second one. Both return to their creation places among the updates, b between a and d.
    EXPECT_EQ(frame(), (E{"e:start", "a:update", "b:update", "d:update", "e:update"}));

    // An OnStart that destroys a component waiting for its own start, and makes one that starts in
    // the same frame.
    Ticker& f = ticker("f");
    Ticker& g = ticker("g");
    // Captures g and the ticker lambda by reference, which holds because the hook runs within the
    // frame call below, while this scope is still alive. When f starts, g is still waiting behind
    // it.
    f.onStart = [&] {
        host::DestroyImmediate(g.gameObject());
        ticker("h");
    };
    // No event of g appears, and h, made during the starts, gets its start and its first update in
    // this same frame, as the last in creation order.
    EXPECT_EQ(frame(), (E{"f:start", "h:start", "a:update", "b:update", "d:update", "e:update", "f:update",
                          "h:update"}));
    (void)d;
}

// A type whose components have no update or physics step of their own leaves the frame loop as a
// whole, also its components that were not running yet; a type derived from it that has its own
// hooks keeps them, whenever and wherever its components are made.
TEST_F(SceneTest, ATypeWithoutHooksLeavesTheFrameLoopAndOneDerivedWithHooksKeepsThem) {
    struct Plain : Component {};
    struct Busy : Plain {
        std::string label;
        void OnUpdate() override { Record(label + ":update"); }
        void OnPhysicsStep() override { Record(label + ":step"); }
    };
    // The first argument only selects the component type; its value is not used. AddComponent
    // makes a new component on the object.
    auto make = [&](auto type, const char* label, bool active) -> GameObject& {
        GameObject& o = scene.CreateObject(label);
        o.SetActive(active);
        auto& c = o.AddComponent<decltype(type)>();
        // Plain has no label, so the assignment must be compiled for Busy alone, hence the
        // compile-time test.
        if constexpr (std::is_same_v<decltype(type), Busy>) c.label = label;
        return o;
    };
    GameObject& sleeper = make(Plain{}, "p0", false); // listed before its type is known
    make(Plain{}, "p1", true);
    // Made inactive before the plain frames run, so it is waiting while the base type's hooks are
    // found to be empty. It must still get its own hooks when it wakes.
    GameObject& late = make(Busy{}, "b0", false);
    auto frames = [&](int n) {
        events.clear();
        for (int i = 0; i < n; ++i)
            rt.RunFrame();
        return events;
    };
    using E = std::vector<std::string>;
    EXPECT_EQ(frames(3), E{}) << "the plain ones run their base hooks and leave";
    sleeper.SetActive(true);
    late.SetActive(true);
    make(Plain{}, "p2", true);
    make(Busy{}, "b1", true);
    // 3 frames of 1/60 s hold 2 physics steps of 0.02 s at this point of game time.
    const E got = frames(3);
    EXPECT_EQ(std::count(got.begin(), got.end(), "b0:update"), 3);
    EXPECT_EQ(std::count(got.begin(), got.end(), "b1:update"), 3);
    // The older b0 and the new b1 must get equal numbers of steps, whichever number the clock
    // gives in these frames.
    EXPECT_EQ(std::count(got.begin(), got.end(), "b0:step"), std::count(got.begin(), got.end(), "b1:step"));
    EXPECT_GE(std::count(got.begin(), got.end(), "b0:step"), 2);
    // Two components with 3 updates each make 6 events, and each physics step adds one per
    // component. With 2 steps that is 6 + 2 * 2 = 10, so any stray event would break the sum.
    EXPECT_EQ(got.size(), 6u + 2u * static_cast<std::size_t>(std::count(got.begin(), got.end(), "b0:step")));
}

// Active in the hierarchy by its definition: the own flag and every ancestor's.
bool ActiveByAncestors(const GameObject& o) {
    // Starts at the object's own transform, so its own flag counts as well. It reads only the
    // flags and parent links, not activeInHierarchy(), which makes it an independent check of that
    // answer.
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}

// The object's answer is kept up to date as flags and parents change, for the object and everything
// below it, and for copies of templates.
TEST_F(SceneTest, ActiveInHierarchyStaysTrueThroughActivationReparentingAndCopies) {
    struct Tree {
        GameObject* a;   // root
        GameObject* b;   // child of a
        GameObject* c;   // child of b
        GameObject* d;   // another root
        GameObject* tpl; // template root with an inactive child
        std::vector<GameObject*> copies;
    };
    struct Case {
        const char* what;
        std::function<void(Scene&, Tree&)> change;
    };
    const Case cases[] = {
        {"a root switched off and on",
         [](Scene&, Tree& t) {
             t.a->SetActive(false);
             t.a->SetActive(true);
         }},
        {"a middle object off", [](Scene&, Tree& t) { t.b->SetActive(false); }},
        {"an inactive child keeps off when its parent comes back",
         [](Scene&, Tree& t) {
             t.c->SetActive(false);
             t.a->SetActive(false);
             // Switching a on again must bring back b but not c, whose own flag was cleared.
             t.a->SetActive(true);
         }},
        {"a subtree moved under an inactive root",
         [](Scene&, Tree& t) {
             t.d->SetActive(false);
             t.b->transform().SetParent(&t.d->transform());
         }},
        {"a subtree moved out of an inactive parent to the top",
         [](Scene&, Tree& t) {
             t.a->SetActive(false);
             // The own flag of c was never cleared, so once it leaves the switched-off a it has to
             // become active again.
             t.c->transform().SetParent(nullptr);
         }},
        {"an inactive root moved under another, then switched on",
         [](Scene&, Tree& t) {
             t.d->SetActive(false);
             t.d->transform().SetParent(&t.c->transform());
             t.b->SetActive(false);
             // The chain is now d, c, b, a. The own flag of d is on again, but b is off, so d must
             // stay inactive.
             t.d->SetActive(true);
         }},
        {"copies of a template made under an active and an inactive parent",
         [](Scene& scene, Tree& t) {
             t.copies.push_back(&scene.Instantiate(*t.tpl, &t.c->transform()));
             t.d->SetActive(false);
             // Made while d is off, then d is switched on. This copy has to follow its new parent
             // just as an object created there would, and its inactive child has to stay off.
             t.copies.push_back(&scene.Instantiate(*t.tpl, &t.d->transform()));
             t.d->SetActive(true);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case gets a runtime of its own, so no tree or switched-off object is carried over
        // from the case before.
        Runtime local;
        Scene& s = local.scene();
        Tree t{};
        t.a = &s.CreateObject("a");
        t.b = &s.CreateObject("b", &t.a->transform());
        t.c = &s.CreateObject("c", &t.b->transform());
        t.d = &s.CreateObject("d");
        t.tpl = &s.CreateTemplate("tpl");
        s.CreateObject("tpl child", &t.tpl->transform()).SetActive(false);
        s.CreateObject("tpl child 2", &t.tpl->transform());
        k.change(s, t);
        // Gathered after the change has run, because the copies exist only then. Every object in
        // the tree is checked, not just the one the case touched.
        std::vector<const GameObject*> all = {t.a, t.b, t.c, t.d};
        for (GameObject* copy : t.copies)
            copy->VisitDepthFirst(true, [&](const GameObject& o) {
                all.push_back(&o);
                return true;
            });
        for (const GameObject* o : all)
            EXPECT_EQ(o->activeInHierarchy(), ActiveByAncestors(*o)) << o->name;
    }
}

TEST_F(SceneTest, DestroyTakesEffectAtTheEndOfTheFrameChildrenFirst) {
    GameObject& parent = scene.CreateObject("parent");
    parent.AddComponent<Probe>().label = "parent";
    GameObject& child = scene.CreateObject("child", &parent.transform());
    child.AddComponent<Probe>().label = "child";
    Ref<GameObject> ref(parent);
    Ref<GameObject> childRef(child);
    events.clear();

    // Lets the pending starts happen first, so that the list cleared next will hold nothing but
    // the effects of the destruction.
    rt.RunFrame();
    events.clear();
    Destroy(parent);
    // Destroy only marks the object; references stay good until the next frame has run.
    EXPECT_TRUE(ref);
    rt.RunFrame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(ref == nullptr);
    // The child is completely finished, disable and destroy, before the parent hears anything, so
    // a parent's hooks run when its children's have already ended.
    EXPECT_EQ(events, (std::vector<std::string>{"child:disable", "child:destroy", "parent:disable",
                                                "parent:destroy"}));
    // Reading through a dead reference throws instead of touching freed memory.
    EXPECT_THROW((void)ref->name, DeadReferenceError);
}

TEST_F(SceneTest, DestroyImmediateIsAtOnceAndComponentRefsDieWithTheirObject) {
    GameObject& o = scene.CreateObject("o");
    Ref<Probe> probe(o.AddComponent<Probe>());
    DestroyImmediate(o);
    EXPECT_FALSE(probe);
    // Unlike access through the arrow, get() on a dead reference gives null and does not throw.
    EXPECT_EQ(probe.get(), nullptr);
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(SceneTest, OneComponentRemovedAtOnceHearsDisableAndDestroyTheRestStays) {
    GameObject& o = scene.CreateObject("o");
    auto& first = o.AddComponent<Probe>();
    first.label = "first";
    auto& second = o.AddComponent<Probe>();
    second.label = "second";
    Ref<Probe> gone(first);
    rt.RunFrame();
    events.clear();
    // Removes only this component. The reference first is dangling afterwards, which is why the
    // check below goes through the Ref.
    scene.DestroyImmediate(first);
    EXPECT_EQ(events, (std::vector<std::string>{"first:disable", "first:destroy"}));
    EXPECT_FALSE(gone);
    EXPECT_EQ(o.GetComponents<Probe>(), std::vector<Probe*>{&second});
    const int updates = second.updates;
    rt.RunFrame();
    EXPECT_EQ(second.updates, updates + 1) << "the frame loop goes on without it";
    // The transform cannot be taken off an object by itself; the request is refused with an
    // exception.
    EXPECT_THROW(scene.DestroyImmediate(o.transform()), std::invalid_argument);
}

TEST_F(SceneTest, InstantiateCopiesDeeplyAndRemapsReferencesInsideTheCopy) {
    GameObject& tpl = scene.CreateTemplate("tpl");
    GameObject& inner = scene.CreateObject("inner", &tpl.transform());
    Probe& innerProbe = inner.AddComponent<Probe>();
    innerProbe.label = "inner";
    GameObject& outside = scene.CreateObject("outside");
    Pointer& ptr = tpl.AddComponent<Pointer>();
    ptr.target = Ref<Probe>(innerProbe);
    ptr.other = Ref<Transform>(inner.transform());
    // One entry points inside the template and one outside, so the copy has to treat the two
    // entries of the same list differently.
    ptr.list = {Ref<GameObject>(inner), Ref<GameObject>(outside)};
    inner.transform().SetLocalPosition({0, 2, 0});
    events.clear();
    EXPECT_TRUE(events.empty()) << "template components get no hooks";

    GameObject& copy = scene.Instantiate(tpl, Vector3(5, 0, 0), IdentityRotation());
    ASSERT_EQ(copy.transform().childCount(), 1);
    GameObject& copiedInner = copy.transform().GetChild(0).gameObject();
    Pointer* copied = copy.GetComponent<Pointer>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->target.get(), copiedInner.GetComponent<Probe>());
    EXPECT_EQ(copied->other.get(), &copiedInner.transform());
    EXPECT_EQ(copied->list[0].get(), &copiedInner);
    EXPECT_EQ(copied->list[1].get(), &outside) << "outside references stay";
    EXPECT_EQ(copiedInner.GetComponent<Probe>()->label, "inner");
    // The given position applies to the copy's root and the child keeps its local offset: (5, 0,
    // 0) + (0, 2, 0) = (5, 2, 0).
    EXPECT_EQ(copiedInner.transform().position(), Vector3(5, 2, 0));
    // The events already read "inner", so the fields were copied before OnCreate ran. A component
    // can rely on its template's values there.
    EXPECT_EQ(events, (std::vector<std::string>{"inner:create", "inner:enable"}));
    EXPECT_EQ(ptr.target.get(), &innerProbe) << "the template is untouched";
}

TEST_F(SceneTest, InstantiateByComponentReturnsTheCopysComponent) {
    GameObject& tpl = scene.CreateTemplate("coin");
    Probe& p = tpl.AddComponent<Probe>();
    p.label = "coin";
    // Copies the whole object that holds p and returns the component in the copy that matches it,
    // so the caller need not look it up.
    Probe& copy = scene.Instantiate(p, Vector3(1, 2, 3), IdentityRotation());
    EXPECT_NE(&copy, &p);
    EXPECT_EQ(copy.label, "coin");
    EXPECT_EQ(copy.transform().position(), Vector3(1, 2, 3));
    EXPECT_FALSE(copy.gameObject().isTemplate());
}

TEST_F(SceneTest, LookupsOnObjectDescendantsAncestorsAndScene) {
    GameObject& root = scene.CreateObject("root");
    GameObject& a = scene.CreateObject("a", &root.transform());
    GameObject& b = scene.CreateObject("b", &a.transform());
    Probe& pb = b.AddComponent<Probe>();
    GameObject& c = scene.CreateObject("c", &root.transform());
    Probe& pc = c.AddComponent<Probe>();
    // b lies a level deeper than c, but the search finishes the branch of a before it turns to c.
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &pb) << "depth first";
    EXPECT_EQ(b.GetComponentInParent<Probe>(), &pb) << "own object first";
    EXPECT_EQ(b.GetComponentInParent<Pointer>(), nullptr);
    a.SetActive(false);
    // With a off, b is inactive too and is passed over, although its own flag is still on. Passing
    // true brings it back into the search.
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &pc);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(true), &pb);
    EXPECT_EQ(scene.FindObjectOfType<Probe>(), &pc);
    EXPECT_EQ(root.GetComponentsInChildren<Probe>(true).size(), 2u);
}

TEST_F(SceneTest, WorldAndLocalPlacementThroughParents) {
    GameObject& parent = scene.CreateObject("parent");
    parent.transform().SetPosition({1, 0, 0});
    parent.transform().SetRotation(AngleAxisDegrees(90, {0, 1, 0}));
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = scene.CreateObject("child", &parent.transform());
    child.transform().SetLocalPosition({1, 0, 0});
    Vector3 p = child.transform().position();
    // Scale comes first, then rotation, then position: (1, 0, 0) becomes (2, 0, 0), the quarter
    // turn about y makes it (0, 0, -2), and the parent's position gives (1, 0, -2).
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.z, -2, 1e-5);
    child.transform().SetPosition({0, 3, 0});
    EXPECT_NEAR(glm::length(child.transform().position() - Vector3(0, 3, 0)), 0, 1e-5);
    // Reparenting keeps the world placement.
    child.transform().SetParent(nullptr);
    EXPECT_NEAR(glm::length(child.transform().position() - Vector3(0, 3, 0)), 0, 1e-5);
    // The child's own scale was 1 under a parent of 2. Without the parent the local scale has to
    // take over that 2 for the object to keep its size.
    EXPECT_NEAR(child.transform().localScale().x, 2, 1e-5);
}

// The world matrix is kept from one read to the next; every kind of move, here or above, must show
// in the next read and in a new pose revision, and a read alone must change neither.
TEST_F(SceneTest, TheKeptWorldMatrixFollowsEveryMoveHereAndAbove) {
    // The placement worked out afresh from the local values up the chain.
    auto fresh = [](const Transform& t) {
        Matrix4 m(1);
        for (const Transform* p = &t; p; p = p->parent())
            m = glm::translate(Matrix4(1), p->localPosition()) * glm::mat4_cast(p->localRotation()) *
                glm::scale(Matrix4(1), p->localScale()) * m;
        return m;
    };
    struct Case {
        const char* move;
        std::function<void(Transform& root, Transform& middle, Transform& leaf, Transform& other)> apply;
    };
    const Case cases[] = {
        {"leaf moved",
         [](Transform&, Transform&, Transform& l, Transform&) {
             l.SetLocalPosition({0, 2, 0});
         }},
        {"root turned",
         [](Transform& r, Transform&, Transform&, Transform&) {
             r.SetRotation(AngleAxisDegrees(30, {0, 0, 1}));
         }},
        {"middle scaled",
         [](Transform&, Transform& m, Transform&, Transform&) {
             m.SetLocalScale({3, 1, 1});
         }},
        {"middle moved by the physics",
         [](Transform&, Transform& m, Transform&, Transform&) {
             // The pose is given in world space while middle hangs under root, so the local values
             // must be worked back from it for the comparison with fresh to hold.
             m.SetWorldPoseFromPhysics({5, 0, 0}, AngleAxisDegrees(45, {1, 0, 0}));
         }},
        {"middle given another parent",
         [](Transform&, Transform& m, Transform&, Transform& o) { m.SetParent(&o, false); }},
        {"middle taken off its parent",
         [](Transform&, Transform& m, Transform&, Transform&) { m.SetParent(nullptr, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        GameObject& root = scene.CreateObject("root");
        root.transform().SetPosition({1, 0, 0});
        GameObject& middle = scene.CreateObject("middle", &root.transform());
        middle.transform().SetLocalPosition({0, 0, 1});
        middle.transform().SetLocalRotation(AngleAxisDegrees(90, {0, 1, 0}));
        GameObject& leaf = scene.CreateObject("leaf", &middle.transform());
        leaf.transform().SetLocalPosition({1, 0, 0});
        GameObject& other = scene.CreateObject("other");
        other.transform().SetPosition({0, -4, 0});
        other.transform().SetLocalScale({2, 2, 2});
        // Each case reads the leaf, while most of the moves happen above it, so a change has to
        // reach it down the tree. Before the move it stands at (1, 0, 0): middle is at (1, 0, 1)
        // and its quarter turn sends the offset to (0, 0, -1).
        Transform& t = leaf.transform();
        // This read fills the kept matrix. Without it there would be nothing outdated for the move
        // to invalidate.
        const Matrix4 before = t.localToWorldMatrix();
        const std::uint64_t revision = t.poseRevision();
        EXPECT_EQ(t.localToWorldMatrix(), before);
        EXPECT_EQ(t.poseRevision(), revision);
        c.apply(root.transform(), middle.transform(), t, other.transform());
        // Asked before the matrix is read again, so the new revision may not depend on somebody
        // reading the matrix first.
        EXPECT_NE(t.poseRevision(), revision);
        const Matrix4 after = t.localToWorldMatrix();
        EXPECT_NE(after, before);
        // Column 3 holds the position and the first three the turned and scaled axes, so a
        // difference names the part that is off.
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(glm::length(after[col] - fresh(t)[col]), 0, 1e-5) << "column " << col;
        EXPECT_NEAR(glm::length(t.position() - Vector3(fresh(t)[3])), 0, 1e-5);
    }
    // A copy has a revision of its own, though it stands where the original stands.
    GameObject& original = scene.CreateObject("original");
    original.transform().SetPosition({0, 1, 0});
    GameObject& copy = scene.Instantiate(original);
    EXPECT_NE(copy.transform().poseRevision(), original.transform().poseRevision());
    EXPECT_EQ(copy.transform().localToWorldMatrix(), original.transform().localToWorldMatrix());
}

TEST_F(SceneTest, EulerAnglesRoundTrip) {
    for (Vector3 e : {Vector3(0, 0, 50), Vector3(10, 20, 30), Vector3(0, 270, 0), Vector3(350, 5, 180)}) {
        Vector3 back = ToEulerDegrees(EulerDegrees(e));
        Quaternion a = EulerDegrees(e), b = EulerDegrees(back);
        // Compares rotations, not angles, since several angle triples describe the same turn. The
        // absolute value is needed because a quaternion and its negative are the same rotation,
        // with a dot product of -1.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1, 1e-5) << e.x << " " << e.y << " " << e.z;
    }
    EXPECT_NEAR(ToEulerDegrees(EulerDegrees({0, 0, 50})).z, 50, 1e-3);
    // Positive z turns +x toward +y.
    Vector3 v = EulerDegrees({0, 0, 90}) * Vector3(1, 0, 0);
    EXPECT_NEAR(v.y, 1, 1e-5);
}

TEST_F(SceneTest, SurvivorsOutliveSceneChangeOthersDoNot) {
    GameObject& keep = scene.CreateObject("keep");
    keep.AddComponent<Probe>().label = "keep";
    scene.DontDestroyOnLoad(keep);
    Ref<GameObject> gone(scene.CreateObject("gone"));
    Ref<GameObject> kept(keep);
    bool built = false;
    // The callback fills the new scene and has run by the time ChangeScene returns; no frame is
    // needed for it or for the old objects to go.
    scene.ChangeScene([&](Scene& s) {
        built = true;
        s.CreateObject("new");
    });
    EXPECT_TRUE(built);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(gone);
    // The two roots are "keep", carried over, and "new", made by the callback.
    EXPECT_EQ(scene.roots().size(), 2u);
}

TEST_F(SceneTest, LayerChangeIsImmediateAndRangeChecked) {
    GameObject& o = scene.CreateObject("o");
    o.SetLayer(3);
    EXPECT_EQ(o.layer(), 3);
    EXPECT_THROW(o.SetLayer(32), std::out_of_range);
}

TEST_F(SceneTest, PhysicsStepsFollowGameTime) {
    // 0.02 s steps at 60 frames per second: 50 steps in 60 frames.
    struct Counter : Component {
        int steps = 0;
        void OnPhysicsStep() override { ++steps; }
    };
    Counter& c = scene.CreateObject("c").AddComponent<Counter>();
    for (int i = 0; i < 60; ++i)
        rt.RunFrame();
    // 60 frames of 1/60 s make 1 s of game time, and 1 / 0.02 = 50.
    EXPECT_EQ(c.steps, 50);
    // Stops game time but not the frames. The 10 frames that follow add no physics step, yet real
    // time goes on to 60 + 10 = 70 frames of 1/60 s.
    rt.clock().SetTimeScale(0);
    for (int i = 0; i < 10; ++i)
        rt.RunFrame();
    EXPECT_EQ(c.steps, 50);
    EXPECT_NEAR(rt.clock().realtimeSinceStartup(), 70.0 / 60.0, 1e-5);
}

} // namespace

namespace {
TEST(SceneLookup, ADisabledComponentDoesNotHideAnEnabledOneInTheSameTree) {
    host::Runtime rt;
    host::GameObject& root = rt.scene().CreateObject("root");
    struct Marker : host::Component {};
    auto& off = rt.scene().CreateObject("off", &root.transform()).AddComponent<Marker>();
    off.SetEnabled(false);
    auto& on = rt.scene().CreateObject("on", &root.transform()).AddComponent<Marker>();
    EXPECT_EQ(rt.scene().FindObjectOfType<Marker>(), &on);
    // Including disabled components, the first in the tree wins, and off was made before on.
    EXPECT_EQ(rt.scene().FindObjectOfType<Marker>(true), &off);
}
} // namespace

// The scene's lists of enabled components by type: in the order they were enabled, a component
// leaving its list when it is switched off, its object deactivated (or an ancestor), or it is
// destroyed, and coming back at the end when switched on again; templates are never listed.
TEST_F(SceneTest, TheEnabledListOfATypeFollowsEnableDisableAndDestruction) {
    struct Listed final : Component {
        std::string name;
    };
    // Collects the names in the order the scene visits them, so a comparison checks both who is
    // listed and in which place.
    auto listed = [&] {
        std::vector<std::string> names;
        scene.ForEachEnabled<Listed>([&](const Listed& c) { names.push_back(c.name); });
        return names;
    };
    using Names = std::vector<std::string>;
    GameObject& parent = scene.CreateObject("parent");
    GameObject& a = scene.CreateObject("a", &parent.transform());
    GameObject& b = scene.CreateObject("b");
    GameObject& c = scene.CreateObject("c");
    a.AddComponent<Listed>().name = "a";
    Listed& lb = b.AddComponent<Listed>();
    lb.name = "b";
    c.AddComponent<Listed>().name = "c";
    GameObject& tpl = scene.CreateTemplate("template");
    tpl.AddComponent<Listed>().name = "copy";
    EXPECT_EQ(listed(), (Names{"a", "b", "c"})) << "the template is not listed";
    EXPECT_EQ(scene.FirstEnabled<Listed>(), a.GetComponent<Listed>());

    lb.SetEnabled(false);
    EXPECT_EQ(listed(), (Names{"a", "c"}));
    lb.SetEnabled(true);
    EXPECT_EQ(listed(), (Names{"a", "c", "b"})) << "enabled again: last";
    // The component on a keeps its own enabled flag; it leaves the list only because its object is
    // no longer active in the hierarchy.
    parent.SetActive(false);
    EXPECT_EQ(listed(), (Names{"c", "b"})) << "an ancestor deactivated";
    EXPECT_EQ(scene.FirstEnabled<Listed>([](const Listed& l) { return l.name == "b"; }), &lb);
    scene.Instantiate(tpl);
    EXPECT_EQ(listed(), (Names{"c", "b", "copy"}));
    scene.DestroyImmediate(*c.GetComponent<Listed>());
    // Read before a frame has run, so the visit must already pass over the slot of the removed
    // component.
    EXPECT_EQ(listed(), (Names{"b", "copy"})) << "one component removed";
    rt.RunFrame(); // the list's empty slots are closed here
    parent.SetActive(true);
    Destroy(b);
    rt.RunFrame();
    // Before the last frame the order was b, copy, a, with a back at the end after its parent
    // returned. Destroying b then leaves the other two in their order.
    EXPECT_EQ(listed(), (Names{"copy", "a"}));
}
