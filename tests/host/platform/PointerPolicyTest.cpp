// The platform's policies, fed the raw events a back end gets: the primary-pointer rule (the first
// finger or the mouse's first button is the pointer; everything else is ignored while it is down)
// and the away rule (overlapping reasons to be away are one pause, a let-go and one resume).
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/Runtime.h"
#include "host/platform/AwayRule.h"
#include "host/platform/PrimaryPointer.h"
#include "host/platform/headless/HeadlessPlatform.h"

namespace host {
namespace {

using Kind = PointerEvent::Kind;
using Device = RawPointerEvent::Device;

// A button's number has the same type as a finger's id because both travel in one field of
// RawPointerEvent; the last case of the table relies on that and gives a finger the id kLeft.
constexpr std::int64_t kLeft = PrimaryPointer::kFirstMouseButton, kRight = 3;

// Moves in the cases pass 0 for the button, since no button causes them. Height is fixed at 0, so
// x alone tells one event from another.
RawPointerEvent Mouse(Kind kind, std::int64_t button, float x) {
    return {kind, Device::Mouse, button, Vector2(x, 0)};
}
RawPointerEvent Finger(Kind kind, std::int64_t id, float x) {
    return {kind, Device::Finger, id, Vector2(x, 0)};
}

// What the game sees of one raw event: nothing, or the event's kind at the event's x.
struct Seen {
    // Empty when the rule swallows the event; x then has to stay 0, or the result would not equal
    // kNothing.
    std::optional<Kind> kind;
    float x = 0;
    // Compares the kind and x exactly. The cases use small whole numbers, which a float holds
    // without rounding.
    bool operator==(const Seen&) const = default;
};
const Seen kNothing{};
Seen See(Kind kind, float x) {
    return {kind, x};
}
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    // This check has to come first: reading the kind below is undefined when the optional is
    // empty.
    if (!s.kind) return out << "nothing";
    // Indexed by the enumerator's number, so the order must follow that of Kind, and a kind added
    // there needs a name here.
    const char* names[] = {"Down", "Move", "Up"};
    return out << names[int(*s.kind)] << " at " << s.x;
}

struct PointerCase {
    std::string name;
    // Fed in order to a single PrimaryPointer, so what a step shows depends on the presses and
    // lifts before it.
    std::vector<std::pair<RawPointerEvent, Seen>> steps;
    // True only for cases that end with a press still unlifted; the others leave it out.
    bool heldAfter = false;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw contents.
void PrintTo(const PointerCase& c, std::ostream* out) {
    *out << c.name;
}

class PrimaryPointerRule : public ::testing::TestWithParam<PointerCase> {};

TEST_P(PrimaryPointerRule, ShowsTheGameOnlyThePointersEvents) {
    PrimaryPointer pointer;
    int step = 0;
    for (const auto& [raw, expected] : GetParam().steps) {
        // An empty result means the event was ignored. Only the kind and x of a returned event are
        // compared.
        const std::optional<PointerEvent> e = pointer.Feed(raw);
        const Seen seen = e ? See(e->kind, e->position.x) : kNothing;
        EXPECT_EQ(seen, expected) << "step " << step++;
    }
    // Checks state that the steps alone do not show: an ignored lift, such as the right button's
    // while the left is down, must leave the pointer held.
    EXPECT_EQ(pointer.held(), GetParam().heldAfter);
}

// In the case of the second finger, 7 presses at 1 and takes the pointer, so the press, move and
// lift of 8 show nothing. Once 7 lifts at 3 the pointer is free, and the new press of 8 at 5 takes
// it, which is why that case ends held.
INSTANTIATE_TEST_SUITE_P(Cases, PrimaryPointerRule,
                         ::testing::Values(PointerCase{"a click",
                                                       {{Mouse(Kind::Down, kLeft, 1), See(Kind::Down, 1)},
                                                        {Mouse(Kind::Move, 0, 2), See(Kind::Move, 2)},
                                                        {Mouse(Kind::Up, kLeft, 3), See(Kind::Up, 3)}}},
                                           PointerCase{"the mouse moves the pointer with no button held",
                                                       {{Mouse(Kind::Move, 0, 4), See(Kind::Move, 4)}}},
                                           PointerCase{"other buttons are no pointer",
                                                       {{Mouse(Kind::Down, kRight, 1), kNothing},
                                                        {Mouse(Kind::Up, kRight, 1), kNothing},
                                                        {Mouse(Kind::Down, kLeft, 2), See(Kind::Down, 2)},
                                                        {Mouse(Kind::Down, kRight, 3), kNothing},
                                                        {Mouse(Kind::Up, kRight, 3), kNothing}},
                                                       true},
                                           PointerCase{"a second finger while the first is down",
                                                       {{Finger(Kind::Down, 7, 1), See(Kind::Down, 1)},
                                                        {Finger(Kind::Down, 8, 9), kNothing},
                                                        {Finger(Kind::Move, 8, 8), kNothing},
                                                        {Finger(Kind::Move, 7, 2), See(Kind::Move, 2)},
                                                        {Finger(Kind::Up, 8, 8), kNothing},
                                                        {Finger(Kind::Up, 7, 3), See(Kind::Up, 3)},
                                                        {Finger(Kind::Down, 8, 5), See(Kind::Down, 5)}},
                                                       true},
                                           PointerCase{"the mouse while a finger holds the pointer",
                                                       {{Finger(Kind::Down, 7, 1), See(Kind::Down, 1)},
                                                        {Mouse(Kind::Move, 0, 6), kNothing},
                                                        {Mouse(Kind::Down, kLeft, 6), kNothing},
                                                        {Mouse(Kind::Up, kLeft, 6), kNothing},
                                                        {Finger(Kind::Up, 7, 2), See(Kind::Up, 2)},
                                                        {Mouse(Kind::Move, 0, 6), See(Kind::Move, 6)}}},
                                           PointerCase{"a finger while the mouse holds the pointer",
                                                       {{Mouse(Kind::Down, kLeft, 1), See(Kind::Down, 1)},
                                                        {Finger(Kind::Down, 7, 5), kNothing},
                                                        {Finger(Kind::Move, 7, 6), kNothing},
                                                        {Finger(Kind::Up, 7, 6), kNothing},
                                                        {Mouse(Kind::Up, kLeft, 2), See(Kind::Up, 2)}}},
                                           PointerCase{"a lift or a move of what never pressed",
                                                       {{Mouse(Kind::Up, kLeft, 1), kNothing},
                                                        {Finger(Kind::Up, 7, 1), kNothing},
                                                        {Finger(Kind::Move, 7, 1), kNothing}}},
                                           PointerCase{"a finger's id and a button's number are apart",
                                                       {{Finger(Kind::Down, kLeft, 1), See(Kind::Down, 1)},
                                                        {Mouse(Kind::Up, kLeft, 2), kNothing},
                                                        {Finger(Kind::Up, kLeft, 3), See(Kind::Up, 3)}}}));

TEST(PrimaryPointer, LettingGoLiftsWhereThePointerWasLastSeenOnce) {
    PrimaryPointer pointer;
    EXPECT_FALSE(pointer.LetGo()) << "nothing held";
    // These three calls only build up state, so their results are dropped: finger 7 presses at 1
    // and moves to 4, and finger 8 is ignored at 9.
    pointer.Feed(Finger(Kind::Down, 7, 1));
    pointer.Feed(Finger(Kind::Move, 7, 4));
    pointer.Feed(Finger(Kind::Move, 8, 9)); // another finger: not where the pointer is
    const std::optional<PointerEvent> lift = pointer.LetGo();
    ASSERT_TRUE(lift);
    EXPECT_EQ(lift->kind, Kind::Up);
    // Neither the press at 1 nor the other finger's 9, but the last position the holder reported.
    EXPECT_EQ(lift->position.x, 4);
    EXPECT_FALSE(pointer.held());
    EXPECT_FALSE(pointer.LetGo()) << "once";
    EXPECT_FALSE(pointer.Feed(Finger(Kind::Up, 7, 5))) << "the lift that comes late is no second one";
    // A mouse press is ignored while a finger holds the pointer, so this one getting through shows
    // that letting go freed it for any device.
    EXPECT_TRUE(pointer.Feed(Mouse(Kind::Down, kLeft, 6))) << "the next press is a press";
}

// The away rule: each step is one reason beginning or ending, with whether the runtime is paused by
// someone else at that moment; then what the rule asks for.
using R = AwayRule::Reason;
struct AwayStep {
    R reason;
    // True when the reason begins, false when it ends.
    bool away;
    AwayRule::Step asks;
    bool pausedElsewhere = false;
};
struct AwayCase {
    std::string name;
    // Each reason that begins must also end within the case, because the test finishes by
    // expecting the rule not to be away.
    std::vector<AwayStep> steps;
};
void PrintTo(const AwayCase& c, std::ostream* out) {
    *out << c.name;
}
// kGo and kGoPausedElsewhere below differ only in the second flag, which is clear when the runtime
// was already paused by someone else.
constexpr AwayRule::Step kStay{}, kGo{true, true, false}, kBack{false, false, true};
constexpr AwayRule::Step kGoPausedElsewhere{true, false, false};

class AwayRuleTable : public ::testing::TestWithParam<AwayCase> {};

TEST_P(AwayRuleTable, OnePauseOneLetGoAndOneResumeHoweverReasonsOverlap) {
    AwayRule rule;
    bool paused = false; // what the runtime would be, with the rule's steps carried out
    int i = 0;
    for (const AwayStep& s : GetParam().steps) {
        // The rule is told the pause state from before this step, whether its own earlier step or
        // someone else caused it.
        const AwayRule::Step step = rule.Next(s.reason, s.away, paused || s.pausedElsewhere);
        EXPECT_EQ(step, s.asks) << "step " << i++;
        // Carrying the step out here feeds the next call. For focus lost, then minimised: the
        // first step pauses, both minimised steps see a paused runtime and ask nothing, and the
        // focus coming back resumes.
        if (step.pause) paused = true;
        if (step.resume) paused = false;
    }
    EXPECT_FALSE(rule.away()) << "every case comes back";
}

// The focus case begins the same reason twice and ends it once, yet comes back: a reason is on or
// off, not counted. Two different reasons each need their own end, in whatever order the ends
// come.
INSTANTIATE_TEST_SUITE_P(
    Cases, AwayRuleTable,
    ::testing::Values(
        AwayCase{"the focus",
                 {{R::Unfocused, true, kGo}, {R::Unfocused, true, kStay}, {R::Unfocused, false, kBack}}},
        AwayCase{"minimised after losing the focus",
                 {{R::Unfocused, true, kGo},
                  {R::Minimised, true, kStay},
                  {R::Minimised, false, kStay},
                  {R::Unfocused, false, kBack}}},
        AwayCase{"hidden outlasts the focus",
                 {{R::Hidden, true, kGo},
                  {R::Unfocused, true, kStay},
                  {R::Unfocused, false, kStay},
                  {R::Hidden, false, kBack}}},
        AwayCase{"the end of a reason that never began", {{R::Background, false, kStay}}},
        AwayCase{"covered, then hidden, shown and turned upright",
                 {{R::Covered, true, kGo},
                  {R::Hidden, true, kStay},
                  {R::Hidden, false, kStay},
                  {R::Covered, false, kBack}}},
        AwayCase{"a pause begun elsewhere is not ended here",
                 {{R::Hidden, true, kGoPausedElsewhere, true}, {R::Hidden, false, kStay, true}}},
        AwayCase{"away twice: each its own pause",
                 {{R::Background, true, kGo},
                  {R::Background, false, kBack},
                  {R::Minimised, true, kGo},
                  {R::Minimised, false, kBack}}}));

// The rule carried out on a runtime: every component hears one pause and one resume, and the held
// pointer's lift comes back for the back end to queue.
class PauseCounter : public Component {
public:
    // Kept in order of arrival, so that the final comparison catches a repeated notice as well as
    // a missing one.
    std::vector<bool> calls;
    void OnPause(bool paused) override { calls.push_back(paused); }
};

TEST(AwayRule, SetPausesTheRuntimeOnceAndLetsGoOfTheHeldPointer) {
    Runtime runtime(std::make_unique<HeadlessPlatform>());
    auto& counter = runtime.scene().CreateObject("counter").AddComponent<PauseCounter>();
    // The counter is already in the scene here, so a pause notice sent during this frame would
    // also show up in its list at the end.
    runtime.RunFrame();
    AwayRule rule;
    PrimaryPointer pointer;
    pointer.Feed(Finger(Kind::Down, 7, 3));

    // Finger 7 is still down at 3, so the first reason both pauses the runtime and hands back a
    // lift at that place.
    const std::optional<PointerEvent> lift = rule.Set(runtime, pointer, R::Hidden, true);
    ASSERT_TRUE(lift);
    EXPECT_EQ(lift->kind, Kind::Up);
    EXPECT_EQ(lift->position.x, 3);
    // No frame runs between Set and this check: the pause takes effect within the call.
    EXPECT_TRUE(runtime.paused());
    EXPECT_FALSE(rule.Set(runtime, pointer, R::Unfocused, true)) << "nothing more to let go";
    // One of two reasons ends, so there is neither a resume nor a lift.
    EXPECT_FALSE(rule.Set(runtime, pointer, R::Hidden, false));
    EXPECT_TRUE(runtime.paused()) << "still without the focus";
    // The last reason ends, and only now does the runtime resume.
    rule.Set(runtime, pointer, R::Unfocused, false);
    EXPECT_FALSE(runtime.paused());
    // Two reasons began and two ended, but the component heard one pause and one resume.
    EXPECT_EQ(counter.calls, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace host
