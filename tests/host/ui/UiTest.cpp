// Interface elements: layout on a scaled canvas, canvas groups, rich text, fills, buttons and the
// event system that delivers the pointer to them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/Runtime.h"
#include "host/platform/headless/HeadlessPlatform.h"
#include "host/ui/ActionList.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Graphic.h"
#include "host/ui/RichText.h"

using namespace host;

namespace {

// Checks interface layout, drawing and pointer delivery by building small scenes on a headless
// runtime and comparing the results in screen pixels. The fixtures supply a runtime with one
// canvas; tests place elements in reference pixels and read back rectangles scaled by two thirds.
// Pointer tests feed events to the platform and then run a frame, in which an event system turns
// them into button clicks that a listener counts. The rich text tests call the parser directly and
// need no scene. The last test copies a template whose bound operations must follow their target
// into the copy.
void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
    // Positions pass through a scale of 2/3, which a float can't hold exactly, so a thousandth of
    // a pixel is allowed on both axes.
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

class UiTest : public ::testing::Test {
protected:
    // Must stay the first member: members are initialised in the order of their declaration, and
    // canvasObject's initialiser calls MakeCanvas, which already uses the scene of rt.
    Runtime rt; // 720 × 1280: two thirds of the reference size
    GameObject& canvasObject = MakeCanvas();

    GameObject& MakeCanvas() {
        GameObject& o = rt.scene().CreateObject("Canvas");
        o.AddComponent<Canvas>();
        o.AddComponent<RectTransform>();
        return o;
    }
    // An element under `parent` pinned at the anchor with a reference-pixel position and size.
    GameObject& Element(const std::string& name, Transform& parent, Vector2 anchor, Vector2 position,
                        Vector2 size) {
        GameObject& o = rt.scene().CreateObject(name, &parent);
        // Place gets no pivot here, and the expected numbers below follow from a pivot in the
        // middle: a 300 x 300 box at (150, 150) from the bottom left corner covers pixels 0 to 200
        // on both axes.
        o.AddComponent<RectTransform>().Place(anchor, position, size);
        return o;
    }
    // The cast is to a reference, so a runtime on another platform would throw std::bad_cast here
    // and fail the test.
    HeadlessPlatform& platform() { return dynamic_cast<HeadlessPlatform&>(rt.platform()); }
    // Press and release are both queued before the single frame, so the event system meets them in
    // the same frame. Tests that need a held pointer feed the two events themselves with frames in
    // between.
    void Tap(Vector2 at) {
        platform().Feed({PointerEvent::Kind::Down, at});
        platform().Feed({PointerEvent::Kind::Up, at});
        rt.RunFrame();
    }
};

TEST_F(UiTest, ReferenceLayoutScalesToTheScreen) {
    // 720 / 1080 and 1280 / 1920 are both 2/3, so width and height agree on the factor.
    EXPECT_FLOAT_EQ(canvasObject.GetComponent<Canvas>()->scaleFactor(), 2.0f / 3.0f);
    struct Case {
        const char* what;
        Vector2 anchor, pivot, position, size;
        Vector2 screenMin, screenSize;
    };
    // Worked through for the second case: the corner is at (720, 1280), the offset (-30, -60)
    // becomes (-20, -40) pixels, and the pivot therefore sits at (700, 1240). With the pivot in
    // the element's own top right corner the whole 200 x 100 size lies left of and below it, which
    // gives (500, 1140). The centred case takes half the size off the middle instead: (360 - 100,
    // 640 - 50).
    const Case cases[] = {
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 150}, {260, 590}, {200, 100}},
        {"top right corner, pivot in the corner",
         {1, 1},
         {1, 1},
         {-30, -60},
         {300, 150},
         {500, 1140},
         {200, 100}},
        {"bottom left, offset", {0, 0}, {0, 0}, {90, 30}, {60, 60}, {60, 20}, {40, 40}},
    };
    for (const Case& c : cases) {
        GameObject& o = rt.scene().CreateObject(c.what, &canvasObject.transform());
        RectTransform& rect = o.AddComponent<RectTransform>().Place(c.anchor, c.position, c.size, c.pivot);
        ScreenRect r = rect.GetScreenRect();
        ExpectNear(r.min, c.screenMin, c.what);
        ExpectNear(r.size, c.screenSize, c.what);
        // ScreenPosition is the pivot's point, not the rectangle's corner; for the top right case
        // that is (500 + 200, 1140 + 100).
        ExpectNear(rect.ScreenPosition(), r.min + c.pivot * r.size, c.what);
    }
}

TEST_F(UiTest, StretchedParentsPassTheirRectangleDown) {
    GameObject& panel = rt.scene().CreateObject("panel", &canvasObject.transform());
    RectTransform& panelRect = panel.AddComponent<RectTransform>().Stretch();
    panelRect.sizeDelta = {-120, -120}; // 60 reference pixels of margin each side
    GameObject& bar = Element("bar", panel.transform(), {0, 1}, {0, 0}, {300, 30});
    bar.GetComponent<RectTransform>()->pivot = {0, 1};
    // 60 reference pixels of margin are 40 on the screen, so the panel starts at (40, 40) and
    // loses 80 pixels on both axes: 720 - 80 by 1280 - 80.
    ExpectNear(panelRect.GetScreenRect().min, {40, 40}, "panel");
    ExpectNear(panelRect.GetScreenRect().size, {640, 1200}, "panel");
    // The panel's top edge is at 40 + 1200 = 1240. The bar hangs from it by its own top left pivot
    // and is 30 * 2/3 = 20 pixels high, so its lower edge is at 1220.
    ExpectNear(bar.GetComponent<RectTransform>()->GetScreenRect().min, {40, 1220},
               "bar at the panel's top left");
}

// An element's rectangle is read before and after each change of what lays it out; the second read
// shows the change (nothing of the first is kept past it).
TEST_F(UiTest, ALaidOutRectangleFollowsEachChangeOfWhatLaysItOut) {
    Canvas& canvas = *canvasObject.GetComponent<Canvas>();
    struct Objects {
        Transform& box;    // 200 x 200 pixels at the bottom left
        Transform& holder; // no rectangle of its own
        GameObject& element;
    };
    struct Case {
        const char* change;
        std::function<void(Objects&)> apply, undo;
        Vector2 drawnMin, drawnSize;
    };
    // Stands in as the undo of cases that alter just the box, the holder or the element, since the
    // loop builds new ones for the next case. The screen size and the reference size outlive a
    // case and need a real undo.
    const std::function<void(Objects&)> nothing = [](Objects&) {};
    const Case cases[] = {
        {"moved into the box",
         [](Objects& o) { o.element.transform().SetParent(&o.box, false); },
         nothing,
         {50, 75},
         {100, 50}},
        {"a rectangle given to the object above",
         [](Objects& o) {
             // The holder now spans 200 x 200 pixels at the bottom left, so the element centres on
             // (100, 100) instead of the middle of the canvas: (100 - 50, 100 - 25).
             o.holder.gameObject().AddComponent<RectTransform>().Place({0, 0}, {150, 150}, {300, 300});
         },
         nothing,
         {50, 75},
         {100, 50}},
        {"moved into the box, the box then grown twice",
         [](Objects& o) {
             o.element.transform().SetParent(&o.box, false);
             // The element's pivot coincides with the box's at (100, 100), so scaling leaves that
             // point in place and doubles the drawn size to 200 x 100, which puts the corner at
             // (0, 50).
             o.box.SetLocalScale({2, 2, 1});
         },
         nothing,
         {0, 50},
         {200, 100}},
        {"the screen resized",
         [&](Objects&) {
             // At the full reference size the factor is 1: the element is drawn 150 x 75 around
             // (540, 960), hence the corner (465, 922.5).
             platform().Resize({1080, 1920});
         },
         [&](Objects&) {
             platform().Resize({720, 1280});
         },
         {465, 922.5f},
         {150, 75}},
        {"the canvas's reference size changed",
         [&](Objects&) {
             // The factor becomes 1 from the other side: the screen stays 720 x 1280, so the
             // element grows to 150 x 75 around the same middle (360, 640).
             canvas.referenceResolution = {720, 1280};
         },
         [&](Objects&) {
             canvas.referenceResolution = {1080, 1920};
         },
         {285, 602.5f},
         {150, 75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        GameObject& box = Element("box", canvasObject.transform(), {0, 0}, {150, 150}, {300, 300});
        GameObject& holder = rt.scene().CreateObject("holder", &canvasObject.transform());
        GameObject& element = Element("element", holder.transform(), {0.5f, 0.5f}, {0, 0}, {150, 75});
        Objects o{box.transform(), holder.transform(), element};
        const RectTransform& rect = *element.GetComponent<RectTransform>();
        // The holder has no rectangle, so the canvas lays the element out: 100 x 50 pixels around
        // (360, 640). This read must come before the change, because it is what could leave an
        // outdated rectangle behind. It also shows that the previous case's undo worked.
        ExpectNear(rect.GetDrawnRect().min, {310, 615}, "before");
        c.apply(o);
        ExpectNear(rect.GetDrawnRect().min, c.drawnMin, "drawn");
        ExpectNear(rect.GetDrawnRect().size, c.drawnSize, "drawn");
        c.undo(o);
        rt.scene().DestroyImmediate(box);
        rt.scene().DestroyImmediate(holder);
    }
}

TEST_F(UiTest, TransformScaleGrowsTheDrawnElementAboutItsPivotAndCarriesChildren) {
    GameObject& label = Element("label", canvasObject.transform(), {0.5f, 0.5f}, {0, 0}, {300, 150});
    GameObject& icon = Element("icon", label.transform(), {1, 0.5f}, {0, 0}, {30, 30});
    RectTransform& labelRect = *label.GetComponent<RectTransform>();
    RectTransform& iconRect = *icon.GetComponent<RectTransform>();
    // Has to be read before the scale changes. The icon sits on the middle of the label's right
    // edge, at x = 460.
    const Vector2 iconBefore = iconRect.ScreenPosition();
    label.transform().SetLocalScale({1.1f, 1.1f, 1.1f});
    ExpectNear(labelRect.ScreenPosition(), {360, 640}, "the pivot stays");
    ExpectNear(labelRect.GetDrawnRect().size, {220, 110}, "drawn 10% larger");
    // GetScreenRect gives the laid-out rectangle without the transform's scale, while GetDrawnRect
    // includes it.
    ExpectNear(labelRect.GetScreenRect().size, {200, 100}, "layout unchanged");
    // The icon is 100 pixels right of the label's pivot and moves to 110 pixels, from x = 460 to x
    // = 470.
    ExpectNear(iconRect.ScreenPosition(), {360 + (iconBefore.x - 360) * 1.1f, 640}, "the child moves out");
}

TEST_F(UiTest, CanvasGroupsMultiplyAlphaAndGateButtonsBelow) {
    GameObject& panel = Element("panel", canvasObject.transform(), {0.5f, 0.5f}, {0, 0}, {600, 600});
    GameObject& inner = Element("inner", panel.transform(), {0.5f, 0.5f}, {0, 0}, {300, 300});
    GameObject& buttonObject = Element("button", inner.transform(), {0.5f, 0.5f}, {0, 0}, {100, 100});
    CanvasGroup& outerGroup = panel.AddComponent<CanvasGroup>();
    CanvasGroup& innerGroup = inner.AddComponent<CanvasGroup>();
    Image& image = buttonObject.AddComponent<Image>();
    image.color = {1, 0, 0, 0.8f};
    Button& button = buttonObject.AddComponent<Button>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });

    outerGroup.alpha = 0.5f;
    innerGroup.alpha = 0.5f;
    // Both groups above the image multiply into its own alpha: 0.8 * 0.5 * 0.5 = 0.2. Once the
    // inner group is disabled its factor drops out and 0.4 remains.
    EXPECT_FLOAT_EQ(image.DrawColor().w, 0.8f * 0.25f);
    innerGroup.SetEnabled(false);
    EXPECT_FLOAT_EQ(image.DrawColor().w, 0.8f * 0.5f) << "a disabled group has no say";

    outerGroup.interactable = false;
    // The outer group reaches the button through the inner object, whose own group is disabled by
    // now. Click reports the refusal by returning false.
    EXPECT_FALSE(button.Click());
    outerGroup.interactable = true;
    EXPECT_TRUE(button.Click());
    buttonObject.SetActive(false);
    EXPECT_FALSE(button.Click());
    // Two of the three calls were refused, by the group and by the inactive object, and neither of
    // them ran the listener.
    EXPECT_EQ(clicks, 1);
}

TEST(RichText, ColourTagsBecomeRunsAndAnythingElseStaysText) {
    const Color white = Colors::White;
    // The named green is half as bright as the hex form: the name gives 128/255, about 0.502,
    // while #00ff00 in the table below gives 1.
    const Color green{0, 128 / 255.0f, 0, 1};
    const Color red = Colors::Red;
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // Tag names are matched whatever their case and the value may be quoted. Closing an inner tag
    // returns to the outer colour, so \"c\" is red again, and a tag left open colours the rest. An
    // unknown colour, a hex value of five digits or a closing tag without an opening one stays in
    // the text, and the whole remains a single run. A coloured stretch without text yields no run
    // at all.
    const Case cases[] = {
        {"0.00<color=green>$</color>", {{"0.00", white}, {"$", green}}},
        {"<COLOR=\"red\">a<color=#00ff0080>b</color>c</color>d",
         {{"a", red}, {"b", {0, 1, 0, 128 / 255.0f}}, {"c", red}, {"d", white}}},
        {"<color=nosuch>x</color>", {{"<color=nosuch>x</color>", white}}},
        {"a</color>b", {{"a</color>b", white}}},
        {"<color=red>open to the end", {{"open to the end", red}}},
        {"<color=#12345>short hex</color>", {{"<color=#12345>short hex</color>", white}}},
        {"<color=red></color>", {}},
    };
    for (const Case& c : cases) {
        auto runs = ParseRichText(c.text, white);
        // An assertion that ends the test, since the loop below indexes both lists by the first
        // one's length.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text) << c.text;
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(runs[i].color[k], c.runs[i].color[k], 1e-6) << c.text << " run " << i;
        }
    }
    EXPECT_EQ(StripRichText("12.34<color=green>$</color>"), "12.34$");
}

TEST(RichText, AFadedLabelFadesItsTagsToo) {
    auto runs = ParseRichText("a<color=red>b</color>", {1, 1, 1, 0.5f});
    ASSERT_EQ(runs.size(), 2u);
    // The tag's red is opaque, so the 0.5 can come from nothing but the label's own colour, whose
    // alpha multiplies into the run.
    EXPECT_FLOAT_EQ(runs[1].color.w, 0.5f);
    EXPECT_FLOAT_EQ(runs[1].color.x, 1.0f);
}

TEST_F(UiTest, ImageFillIsClampedAndDrawsFromTheLeft) {
    GameObject& bar = Element("bar", canvasObject.transform(), {0.5f, 0.5f}, {0, 0}, {600, 60});
    Image& image = bar.AddComponent<Image>();
    image.filled = true;
    image.SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(image.fillAmount(), 1);
    image.SetFillAmount(-0.2f);
    EXPECT_FLOAT_EQ(image.fillAmount(), 0);
    image.SetFillAmount(0.25f);
    // The full bar is 400 pixels wide on the screen, so a quarter fill leaves 100 pixels starting
    // at the same corner.
    ScreenRect full = bar.GetComponent<RectTransform>()->GetDrawnRect();
    ScreenRect drawn = image.FilledRect();
    ExpectNear(drawn.min, full.min, "starts at the left edge");
    EXPECT_FLOAT_EQ(drawn.size.x, full.size.x * 0.25f);
}

class EventSystemTest : public UiTest {
protected:
    GameObject& eventObject = rt.scene().CreateObject("EventSystem");
    EventSystem& events = eventObject.AddComponent<EventSystem>();
    // MakeButton runs before clicks is initialised, because clicks is declared below. That works
    // because it merely stores a listener; the counter is first touched when a click arrives,
    // after construction.
    GameObject& buttonObject = MakeButton();
    int clicks = 0;
    // The middle of the 720 x 1280 screen. The button covers 260 to 460 by 590 to 690 around it,
    // so the point (10, 10) used in the tests is well outside.
    const Vector2 centre{360, 640};

    GameObject& MakeButton() {
        GameObject& o = Element("button", canvasObject.transform(), {0.5f, 0.5f}, {0, 0}, {300, 150});
        o.AddComponent<Image>();
        o.AddComponent<Button>().onClick.Add([this] { ++clicks; });
        return o;
    }
};

TEST_F(EventSystemTest, APressAndAReleaseOnTheButtonClickOnce) {
    Tap(centre);
    EXPECT_EQ(clicks, 1);
    // The second click is spread over frames: the press is remembered while nothing happens, and
    // the click comes with the release.
    platform().Feed({PointerEvent::Kind::Down, centre});
    rt.RunFrame();
    rt.RunFrame();
    EXPECT_EQ(clicks, 1) << "holding is not clicking";
    platform().Feed({PointerEvent::Kind::Up, centre});
    rt.RunFrame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, AReleaseAwayFromThePressedButtonIsNoClick) {
    platform().Feed({PointerEvent::Kind::Down, centre});
    rt.RunFrame();
    platform().Feed({PointerEvent::Kind::Up, {10, 10}});
    rt.RunFrame();
    // A whole tap on empty space afterwards shows that the earlier press on the button isn't
    // completed by a later release elsewhere.
    Tap({10, 10});
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventSystemTest, SwitchedOffItDeliversNothingAndForgetsAPressInProgress) {
    events.SetEnabled(false);
    Tap(centre);
    EXPECT_EQ(clicks, 0);
    events.SetEnabled(true);
    platform().Feed({PointerEvent::Kind::Down, centre});
    rt.RunFrame();
    events.SetEnabled(false);
    // The system spends this frame switched off between press and release, so the release arrives
    // with no press to pair it with. Since the count is still 0 at the end, the tap made while it
    // was off isn't delivered late either.
    rt.RunFrame();
    events.SetEnabled(true);
    platform().Feed({PointerEvent::Kind::Up, centre});
    rt.RunFrame();
    EXPECT_EQ(clicks, 0) << "the press happened before the switch-off";
}

TEST_F(EventSystemTest, TheTopmostElementTakesThePress) {
    // A child label passes the press up to its button.
    GameObject& label = Element("label", buttonObject.transform(), {0.5f, 0.5f}, {0, 0}, {100, 50});
    label.AddComponent<TextLabel>().raycastTarget = true;
    Tap(centre);
    EXPECT_EQ(clicks, 1);

    // A full-screen blocker drawn later covers the button, until its group lets hits through.
    GameObject& blocker = rt.scene().CreateObject("blocker", &canvasObject.transform());
    blocker.AddComponent<RectTransform>().Stretch();
    // Alpha 0 makes the blocker invisible, yet hits are decided by the rectangle and not by the
    // opacity.
    blocker.AddComponent<Image>().color = {0, 0, 0, 0};
    Tap(centre);
    EXPECT_EQ(clicks, 1) << "even an invisible image blocks";
    blocker.AddComponent<CanvasGroup>().blocksRaycasts = false;
    Tap(centre);
    EXPECT_EQ(clicks, 2);

    // A canvas sorted above wins over one that comes earlier in the scene.
    GameObject& top = rt.scene().CreateObject("top canvas");
    top.AddComponent<Canvas>().sortingOrder = 1;
    top.AddComponent<RectTransform>();
    // 1000 reference pixels are about 667 on the screen, so the cover lies over the tapped centre.
    GameObject& cover = Element("cover", top.transform(), {0.5f, 0.5f}, {0, 0}, {1000, 1000});
    cover.AddComponent<Image>();
    EXPECT_EQ(EventSystem::RaycastTopmost(rt.scene(), centre), &cover);
}

// With two event systems the first in the scene's order delivers, whichever was switched on last;
// when it goes the other takes over, and with none left nothing is delivered.
TEST_F(EventSystemTest, TheFirstEventSystemInTheSceneDeliversAndAnotherTakesOverWhenItGoes) {
    GameObject& secondObject = rt.scene().CreateObject("EventSystem 2");
    EventSystem& second = secondObject.AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::current(), &events);
    Tap(centre);
    EXPECT_EQ(clicks, 1) << "one click, not one per event system";

    eventObject.SetActive(false);
    EXPECT_EQ(EventSystem::current(), &second);
    Tap(centre);
    EXPECT_EQ(clicks, 2);

    // Delivery follows the place in the scene and not the time of switching on, so the first
    // system takes over again from the second.
    eventObject.SetActive(true); // switched on after the second, still first in the scene
    EXPECT_EQ(EventSystem::current(), &events);

    // eventObject and events refer to destroyed objects from here on and must not be used in the
    // rest of the test.
    host::DestroyImmediate(eventObject);
    EXPECT_EQ(EventSystem::current(), &second);
    second.SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), nullptr);
    Tap(centre);
    EXPECT_EQ(clicks, 2);
    second.SetEnabled(true);
    Tap(centre);
    // The count rises by one, so the tap made while no system was on hasn't been kept for later.
    EXPECT_EQ(clicks, 3);
}

TEST_F(EventSystemTest, NonInteractableButtonsSwallowThePressWithoutClicking) {
    buttonObject.AddComponent<CanvasGroup>().interactable = false;
    Tap(centre);
    EXPECT_EQ(clicks, 0);
    // The button is still what lies under the pointer; being non-interactable stops the click, not
    // the hit, so the press doesn't fall through to something behind.
    EXPECT_EQ(EventSystem::ButtonAt(rt.scene(), centre), buttonObject.GetComponent<Button>());
}

struct Counter : Component {
    int hits = 0;
    int last = 0;
    void Hit() { ++hits; }
    // Keeping n apart from the product lets a test tell the arguments' order: (3, 2) and (2, 3)
    // both add 6, but last differs.
    void Add(int n, int times) {
        hits += n * times;
        last = n;
    }
};

struct Clicker : Component {
    ActionList actions;
    // Copying hands over a map from the template's objects to the copy's. It has to be passed on
    // to the list, or the copied operations would still name the template's counter.
    void RemapReferences(const ReferenceMap& map) override { actions.Remap(map); }
};

TEST_F(UiTest, BoundOperationsFollowTheirTargetIntoCopiesAndStopWithIt) {
    GameObject& templ = rt.scene().CreateTemplate("panel");
    GameObject& counterObject = rt.scene().CreateObject("counter", &templ.transform());
    Counter& templateCounter = counterObject.AddComponent<Counter>();
    Clicker& templateClicker = templ.AddComponent<Clicker>();
    templateClicker.actions.Add(templateCounter, &Counter::Hit);
    templateClicker.actions.Add(templateCounter, &Counter::Add, 3, 2);

    GameObject& copy = rt.scene().Instantiate(templ);
    Counter& copiedCounter = *copy.GetComponentInChildren<Counter>();
    copy.GetComponent<Clicker>()->actions.Invoke();
    // Hit adds 1 and the bound Add(3, 2) adds 6, so one Invoke ran both operations, arguments
    // included.
    EXPECT_EQ(copiedCounter.hits, 1 + 6);
    EXPECT_EQ(copiedCounter.last, 3);
    EXPECT_EQ(templateCounter.hits, 0) << "the copy's list calls the copy";

    // copiedCounter is gone after this line. The list still holds operations bound to it, and
    // Invoke has to get past them without throwing.
    DestroyImmediate(copiedCounter.gameObject());
    EXPECT_NO_THROW(copy.GetComponent<Clicker>()->actions.Invoke());
}

} // namespace
