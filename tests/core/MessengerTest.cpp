// The event bus: registration and signature checks, removal, broadcast order and snapshots, results.
// The listener table lives for the whole process, so every test uses message names of its own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "core/Messenger.h"

namespace {

using ListenerException = MessengerInternal::ListenerException;
using BroadcastException = MessengerInternal::BroadcastException;

// Records what its handlers saw.
struct Recorder {
    // Several recorders can share one log, so a test can read the order of calls across them. With
    // a null log only the states are kept.
    explicit Recorder(std::string label_ = "", std::vector<std::string>* log_ = nullptr)
        : label(std::move(label_))
        , log(log_) {}
    std::string label;
    std::vector<std::string>* log;
    std::vector<std::pair<GameState, GameState>> states;

    void OnStateChange(GameState next, GameState previous) {
        states.emplace_back(next, previous);
        if (log) log->push_back(label);
    }
    // Has the same signature as OnStateChange but is another method, which lets a test check that
    // removal looks at the method and not just at the types.
    void OtherStateHandler(GameState, GameState) {}
    void OnOneState(GameState) {}
    void OnInts(int, int) {}
    void OnNothing() {
        if (log) log->push_back(label);
    }
    void OnConstRef(const int&) {}
    int Answer(int question) {
        if (log) log->push_back(label + " runs");
        // The last digit tells which recorder answered: question 4 gives 41 for the label "A" and
        // 42 for "BB".
        return question * 10 + static_cast<int>(label.size());
    }
    // Counts calls of OnStateChange only, as the other handlers store no states.
    int Count() const { return static_cast<int>(states.size()); }
};

// A free function has no receiver to keep a count in, so the count is global. A test that uses it
// has to reset it first.
int g_freeCalls = 0;
void FreeHandler(GameState, GameState) {
    ++g_freeCalls;
}
void OtherFreeHandler(GameState, GameState) {}

class MessengerTest : public ::testing::Test {
protected:
    // A message name no other test uses.
    std::string Name(const std::string& suffix = "") const {
        // Listeners stay registered when a test ends, while their receivers are locals of that
        // test. Building the name from the running test keeps later broadcasts away from them. A
        // test that needs several messages passes different suffixes.
        return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "." + suffix;
    }
    // Tells a missing entry from an entry with an empty list, which ListenerCount reports alike as
    // 0.
    static bool HasEntry(const std::string& name) { return MessengerInternal::eventTable().contains(name); }
    static std::size_t ListenerCount(const std::string& name) {
        auto& table = MessengerInternal::eventTable();
        // Looks the name up with find because operator[] would insert an entry, and the query
        // would then change what the tests observe.
        auto it = table.find(name);
        return it == table.end() ? 0 : it->second.listeners.size();
    }
    static void SendStates(const std::string& name, GameState next = GameState::Gameplay,
                           GameState previous = GameState::Menu) {
        // The explicit template arguments are the signature that gets compared with that of the
        // listeners.
        Messenger::Broadcast<GameState, GameState>(name, next, previous);
    }
    static void SendStatesRequiringListener(const std::string& name) {
        Messenger::Broadcast<GameState, GameState>(name, GameState::Menu, GameState::Menu,
                                                   MessengerMode::REQUIRE_LISTENER);
    }
};

// Returns the message of an exception of type E. If nothing is thrown, the fixed text makes the
// comparison fail readably, and an exception of another type passes through and fails the test.
template <class E> std::string ThrownText(const std::function<void()>& call) {
    try {
        call();
    } catch (const E& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

TEST_F(MessengerTest, BroadcastWithoutListenersIsDroppedUnlessAListenerIsRequired) {
    const std::string name = Name("Nobody");
    // Without a listener there is no signature to compare with, so the same name can be broadcast
    // with two states and then with no arguments.
    EXPECT_NO_THROW(SendStates(name));
    EXPECT_NO_THROW(Messenger::Broadcast(name));
    EXPECT_EQ(ThrownText<BroadcastException>([&] {
                  Messenger::Broadcast<GameState, GameState>(name, GameState::Menu, GameState::Gameplay,
                                                             MessengerMode::REQUIRE_LISTENER);
              }),
              "Broadcasting message " + name + " but no listener found.");
    EXPECT_THROW(Messenger::Broadcast(name, MessengerMode::REQUIRE_LISTENER), BroadcastException);
    // Broadcasting creates no entry in the table, whether the message was dropped or refused.
    EXPECT_FALSE(HasEntry(name));
}

TEST_F(MessengerTest, HandlersReceiveTheArgumentsUnchanged) {
    const std::string name = Name();
    Recorder recorder;
    Messenger::AddListener<GameState, GameState>(name, &recorder, &Recorder::OnStateChange);
    // Uses two different states so that swapped arguments would show up in the recorded pairs.
    SendStates(name, GameState::GameOverWin, GameState::Gameplay);
    Messenger::Broadcast<GameState, GameState>(name, GameState::Menu, GameState::GameOverWin,
                                               MessengerMode::REQUIRE_LISTENER);
    using P = std::pair<GameState, GameState>;
    EXPECT_EQ(recorder.states, (std::vector<P>{{GameState::GameOverWin, GameState::Gameplay},
                                               {GameState::Menu, GameState::GameOverWin}}));
}

TEST_F(MessengerTest, EveryArgumentCountAndHandlerKindIsCarried) {
    std::vector<std::string> seen;
    struct Receiver {
        std::vector<std::string>* seen;
        void Zero() { seen->push_back("0"); }
        void One(int a) { seen->push_back("1:" + std::to_string(a)); }
        // Doubling the float before the cast makes 1.5 appear as 3, so a value cut to 1 on the way
        // would show as 2.
        void Three(int a, std::string b, float c) const {
            seen->push_back("3:" + std::to_string(a) + b + std::to_string(static_cast<int>(c * 2)));
        }
    } receiver{&seen};
    // No template arguments are given here: the signature is deduced from the method pointer.
    Messenger::AddListener(Name("0"), &receiver, &Receiver::Zero);
    Messenger::AddListener(Name("1"), &receiver, &Receiver::One);
    // The cast registers the receiver through a pointer to const, the form that a const method
    // allows.
    Messenger::AddListener(Name("3"), static_cast<const Receiver*>(&receiver), &Receiver::Three);
    Messenger::Broadcast(Name("0"));
    Messenger::Broadcast<int>(Name("1"), 7);
    Messenger::Broadcast<int, std::string, float>(Name("3"), 4, "x", 1.5f);
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "1:7", "3:4x3"}));
}

TEST_F(MessengerTest, FreeFunctionsAreListenersIdentifiedByTheFunction) {
    const std::string name = Name();
    Recorder recorder;
    g_freeCalls = 0;
    Messenger::AddListener<GameState, GameState>(name, &FreeHandler);
    Messenger::AddListener<GameState, GameState>(name, &recorder, &Recorder::OnStateChange);
    SendStates(name);
    EXPECT_EQ(g_freeCalls, 1);
    EXPECT_EQ(recorder.Count(), 1);

    // OtherFreeHandler has the right signature but was not added, so the call passes the type
    // check, finds no match and leaves both listeners in place.
    Messenger::RemoveListener<GameState, GameState>(name, &OtherFreeHandler);
    EXPECT_EQ(ListenerCount(name), 2u);
    Messenger::RemoveListener<GameState, GameState>(name, &FreeHandler);
    SendStates(name);
    EXPECT_EQ(g_freeCalls, 1);
    // The second broadcast reached the recorder but not the removed function, whose count stays at
    // 1.
    EXPECT_EQ(recorder.Count(), 2);
}

TEST_F(MessengerTest, AddingAnotherSignatureIsRefusedAndTheFirstListenerStays) {
    const std::string name = Name();
    Recorder recorder;
    Messenger::AddListener<GameState, GameState>(name, &recorder, &Recorder::OnStateChange);
    EXPECT_EQ(ThrownText<ListenerException>(
                  [&] { Messenger::AddListener<GameState>(name, &recorder, &Recorder::OnOneState); }),
              "Attempting to add listener with inconsistent signature for event type " + name +
                  ". Current listeners have type Callback<GameState, GameState> and listener being added has "
                  "type Callback<GameState>");
    // The refused listener was not added, and the broadcast below shows that the first one still
    // works.
    EXPECT_EQ(ListenerCount(name), 1u);
    SendStates(name);
    EXPECT_EQ(recorder.Count(), 1);
}

// Each row registers a (GameState, GameState) handler first and then offers one other signature.
struct MismatchCase {
    const char* what;
    // Each row calls templates with different type arguments. Wrapping the calls in std::function
    // gives them one common type, so the rows fit into one vector and share one loop.
    std::function<void(const std::string&, Recorder&)> add;
    std::function<void(const std::string&, Recorder&)> remove;
    std::function<void(const std::string&)> broadcast;
};

TEST_F(MessengerTest, SignaturesMustMatchExactlyForAddRemoveAndBroadcast) {
    // Types must be identical, convertible ones are not enough. In the first row 3 and 6 are the
    // numeric values of Gameplay and Menu, yet int arguments are still refused. Each row offers
    // the same foreign signature to all three operations.
    const std::vector<MismatchCase> cases = {
        {"int arguments instead of GameState",
         [](auto& n, Recorder& r) { Messenger::AddListener(n, &r, &Recorder::OnInts); },
         [](auto& n, Recorder& r) { Messenger::RemoveListener(n, &r, &Recorder::OnInts); },
         [](auto& n) { Messenger::Broadcast<int, int>(n, 3, 6); }},
        {"one argument instead of two",
         [](auto& n, Recorder& r) { Messenger::AddListener(n, &r, &Recorder::OnOneState); },
         [](auto& n, Recorder& r) { Messenger::RemoveListener(n, &r, &Recorder::OnOneState); },
         [](auto& n) { Messenger::Broadcast<GameState>(n, GameState::Menu); }},
        {"no arguments", [](auto& n, Recorder& r) { Messenger::AddListener(n, &r, &Recorder::OnNothing); },
         [](auto& n, Recorder& r) { Messenger::RemoveListener(n, &r, &Recorder::OnNothing); },
         [](auto& n) { Messenger::Broadcast(n); }},
        {"a reference argument",
         [](auto& n, Recorder& r) { Messenger::AddListener(n, &r, &Recorder::OnConstRef); },
         [](auto& n, Recorder& r) { Messenger::RemoveListener(n, &r, &Recorder::OnConstRef); },
         [](auto& n) { Messenger::Broadcast<const int&>(n, 1); }},
        {"a value-returning handler",
         [](auto& n, Recorder& r) { Messenger::AddListener(n, &r, &Recorder::Answer); },
         [](auto& n, Recorder& r) { Messenger::RemoveListener(n, &r, &Recorder::Answer); },
         [](auto& n) { Messenger::Broadcast<int, int>(n, 1, [](int) {}); }},
        {"GameState arguments but a result",
         [](auto& n, Recorder&) {
             // The unary plus turns the lambda into a plain function pointer, from which the
             // template can deduce the signature.
             Messenger::AddListener(
                 n, +[](GameState, GameState) { return 1; });
         },
         [](auto& n, Recorder&) {
             // This lambda is another function than the one in the add step. That makes no
             // difference, because the types are refused before any listener is searched for.
             Messenger::RemoveListener(
                 n, +[](GameState, GameState) { return 1; });
         },
         [](auto& n) {
             // The third type argument is the result type, and the last argument receives each
             // result.
             Messenger::Broadcast<GameState, GameState, int>(n, GameState::Menu, GameState::Menu, [](int) {});
         }},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A number for each row gives it a message of its own, free of the listener that the
        // previous row left behind.
        const std::string name = Name(std::to_string(row++));
        Recorder recorder;
        Messenger::AddListener<GameState, GameState>(name, &recorder, &Recorder::OnStateChange);

        EXPECT_THROW(c.add(name, recorder), ListenerException);
        std::string removeText = ThrownText<ListenerException>([&] { c.remove(name, recorder); });
        // With start position 0, rfind can match only at the beginning, so this checks the prefix.
        // The text after it names the type being removed and differs from row to row.
        EXPECT_EQ(removeText.rfind(
                      "Attempting to remove listener with inconsistent signature for event type " + name +
                          ". Current listeners have type Callback<GameState, GameState> "
                          "and listener being removed has type ",
                      0),
                  0u)
            << removeText;
        // The mismatch throws even though no listener was required: that mode decides about
        // missing listeners only.
        EXPECT_EQ(ThrownText<BroadcastException>([&] { c.broadcast(name); }),
                  "Broadcasting message " + name +
                      " but listeners have a different signature than the broadcaster.");

        EXPECT_EQ(recorder.Count(), 0) << "no handler may run on a mismatched broadcast";
        EXPECT_EQ(ListenerCount(name), 1u);
        // After three refused operations the original listener must still be there and receive a
        // correct broadcast.
        SendStates(name);
        EXPECT_EQ(recorder.Count(), 1);
    }
}

TEST_F(MessengerTest, ShortNamesSpellResultsAndQualifiers) {
    const std::string name = Name();
    Recorder recorder;
    // A result type is written after an arrow, as in "Callback<int> -> int", while a handler that
    // returns void has no arrow. Const and reference are part of the name.
    Messenger::AddListener(name, &recorder, &Recorder::Answer);
    EXPECT_EQ(ThrownText<ListenerException>(
                  [&] { Messenger::AddListener(name, &recorder, &Recorder::OnConstRef); }),
              "Attempting to add listener with inconsistent signature for event type " + name +
                  ". Current listeners have type Callback<int> -> int and listener being added has type "
                  "Callback<const int&>");
}

TEST_F(MessengerTest, RemovingTheLastListenerDeletesTheEntryAndFreesTheSignature) {
    const std::string name = Name();
    Recorder recorder;
    Messenger::AddListener<GameState, GameState>(name, &recorder, &Recorder::OnStateChange);
    Messenger::RemoveListener<GameState, GameState>(name, &recorder, &Recorder::OnStateChange);
    // The signature belongs to the entry, so the entry must go with its last listener. Otherwise
    // the name would stay bound to GameState arguments and the AddListener below would throw.
    EXPECT_FALSE(HasEntry(name));
    EXPECT_THROW(SendStatesRequiringListener(name), BroadcastException);
    EXPECT_NO_THROW(Messenger::AddListener(name, &recorder, &Recorder::OnInts));
    // The extra parentheses keep the commas of the template arguments from being read as separate
    // macro arguments.
    EXPECT_NO_THROW((Messenger::Broadcast<int, int>(name, 1, 2, MessengerMode::REQUIRE_LISTENER)));
}

TEST_F(MessengerTest, RemovingFromAnUnknownMessageIsAnError) {
    const std::string name = Name();
    Recorder recorder;
    // An unknown message throws, unlike an unknown listener of a known message, which is ignored
    // as long as the signature fits.
    EXPECT_EQ(ThrownText<ListenerException>([&] {
                  Messenger::RemoveListener<GameState, GameState>(name, &recorder, &Recorder::OnStateChange);
              }),
              "Attempting to remove listener for type " + name +
                  " but Messenger doesn't know about this event type.");
    EXPECT_FALSE(HasEntry(name));
}

TEST_F(MessengerTest, RemovingAListenerThatWasNeverAddedChangesNothing) {
    const std::string name = Name();
    Recorder registered, stranger;
    Messenger::AddListener<GameState, GameState>(name, &registered, &Recorder::OnStateChange);
    // Same operation on another receiver, and another operation on the same receiver.
    EXPECT_NO_THROW(Messenger::RemoveListener(name, &stranger, &Recorder::OnStateChange));
    EXPECT_NO_THROW(Messenger::RemoveListener(name, &registered, &Recorder::OtherStateHandler));
    // A listener is identified by receiver and method together. Each of the two removals matched
    // only one of them, so nothing was taken out.
    EXPECT_EQ(ListenerCount(name), 1u);
    SendStates(name);
    EXPECT_EQ(registered.Count(), 1);
}

TEST_F(MessengerTest, DuplicatesAreCalledEachTimeAndRemovalTakesTheLatest) {
    const std::string name = Name();
    std::vector<std::string> log;
    Recorder a{"A", &log}, b{"B", &log};
    Messenger::AddListener<GameState, GameState>(name, &a, &Recorder::OnStateChange);
    Messenger::AddListener<GameState, GameState>(name, &b, &Recorder::OnStateChange);
    Messenger::AddListener<GameState, GameState>(name, &a, &Recorder::OnStateChange);
    SendStates(name);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "A"}));

    log.clear();
    // The list is A, B, A at this point. Taking the latest match leaves A, B, whereas taking the
    // first would leave B, A.
    Messenger::RemoveListener<GameState, GameState>(name, &a, &Recorder::OnStateChange);
    SendStates(name);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
}

TEST_F(MessengerTest, NamesAreCaseSensitive) {
    const std::string upper = Name("PostGameStateChange");
    const std::string lower = Name("postgamestatechange");
    Recorder recorder;
    Messenger::AddListener<GameState, GameState>(upper, &recorder, &Recorder::OnStateChange);
    // The handler takes ints, so this would throw if both spellings led to the same entry.
    EXPECT_NO_THROW(Messenger::AddListener(lower, &recorder, &Recorder::OnInts));
    SendStates(upper);
    // The lower-case name has an int listener, so states sent to it are a mismatch and not merely
    // an unheard message.
    EXPECT_THROW(SendStates(lower), BroadcastException);
    EXPECT_EQ(recorder.Count(), 1);
}

// A listener that changes the table while a broadcast runs.
struct Meddler {
    // The message to change, which has to be the one being broadcast for the test to mean
    // anything.
    std::string name;
    std::vector<std::string>* log;
    Recorder* late = nullptr;   // added during the broadcast
    Recorder* victim = nullptr; // removed during the broadcast
    void OnStateChange(GameState, GameState) {
        log->push_back("meddler");
        if (late) Messenger::AddListener<GameState, GameState>(name, late, &Recorder::OnStateChange);
        if (victim) Messenger::RemoveListener<GameState, GameState>(name, victim, &Recorder::OnStateChange);
        // Clearing both pointers makes the change happen once. Otherwise the second broadcast
        // would register late a second time.
        late = victim = nullptr;
    }
};

TEST_F(MessengerTest, BroadcastsRunOnASnapshotInRegistrationOrder) {
    const std::string name = Name();
    std::vector<std::string> log;
    Recorder first{"first", &log}, victim{"victim", &log}, late{"late", &log};
    // Sits between first and victim in the list, so its changes happen while victim is still
    // waiting for its turn.
    Meddler meddler{name, &log, &late, &victim};
    Messenger::AddListener<GameState, GameState>(name, &first, &Recorder::OnStateChange);
    Messenger::AddListener<GameState, GameState>(name, &meddler, &Meddler::OnStateChange);
    Messenger::AddListener<GameState, GameState>(name, &victim, &Recorder::OnStateChange);

    SendStates(name);
    // The running broadcast works on the list as it was at the start: victim is called although it
    // has just been removed, and late is not called although it has been added.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "meddler", "victim"}));
    log.clear();
    SendStates(name);
    // The second broadcast sees the changed list, in which victim is gone and late stands at the
    // end.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "meddler", "late"}));
}

// Throws on every call and stands between two recorders in the test below, to show which of them
// still run.
struct Thrower {
    void OnStateChange(GameState, GameState) { throw std::runtime_error("handler failed"); }
};

TEST_F(MessengerTest, AThrowingHandlerEndsTheBroadcast) {
    const std::string name = Name();
    std::vector<std::string> log;
    Recorder before{"before", &log}, after{"after", &log};
    Thrower thrower;
    Messenger::AddListener<GameState, GameState>(name, &before, &Recorder::OnStateChange);
    Messenger::AddListener<GameState, GameState>(name, &thrower, &Thrower::OnStateChange);
    Messenger::AddListener<GameState, GameState>(name, &after, &Recorder::OnStateChange);
    // The exception reaches the broadcaster with its type and text unchanged, not wrapped in a
    // BroadcastException.
    EXPECT_EQ(ThrownText<std::runtime_error>([&] { SendStates(name); }), "handler failed");
    EXPECT_EQ(log, (std::vector<std::string>{"before"}));
    // Listeners that were called before the throw keep their effects, those after it are skipped,
    // and all three stay registered for the next broadcast.
    EXPECT_EQ(ListenerCount(name), 3u);
}

TEST_F(MessengerTest, ResultsAreHandedBackOneByOneBetweenTheCalls) {
    const std::string name = Name();
    std::vector<std::string> log;
    Recorder a{"A", &log}, bb{"BB", &log};
    // The explicit int names the argument only, and the result type comes from the method. In the
    // Broadcast call below the second int is the result type.
    Messenger::AddListener<int>(name, &a, &Recorder::Answer);
    Messenger::AddListener<int>(name, &bb, &Recorder::Answer);
    Messenger::Broadcast<int, int>(name, 4,
                                   [&](int result) { log.push_back("result " + std::to_string(result)); });
    // Each result is delivered before the next handler runs. Collecting the results first would
    // put both "runs" entries ahead of both results.
    EXPECT_EQ(log, (std::vector<std::string>{"A runs", "result 41", "BB runs", "result 42"}));

    log.clear();
    // An exception from the result callback also ends the broadcast: A has already run, and BB is
    // not reached.
    EXPECT_THROW(
        (Messenger::Broadcast<int, int>(
            name, 1, [&](int) { throw std::runtime_error("stop"); }, MessengerMode::REQUIRE_LISTENER)),
        std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"A runs"}));

    // Requiring a listener works for broadcasts with results too, and throws before any result
    // could be delivered.
    EXPECT_THROW((Messenger::Broadcast<int, int>(
                     Name("Nobody"), 1, [](int) {}, MessengerMode::REQUIRE_LISTENER)),
                 BroadcastException);
}

TEST(GameStateTest, ValuesAndNamesAreTheStateMachines) {
    // The numbers are written out so that inserting or reordering enumerators fails here, even if
    // the names still match.
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "SplashScreen"}, {1, "Settings"}, {2, "PreGameplay"}, {3, "Gameplay"},     {4, "PostGameplay"},
        {5, "Pause"},        {6, "Menu"},     {7, "GameOverWin"}, {8, "GameOverLose"}, {9, "Yardstick"},
    };
    for (const auto& [value, name] : expected)
        EXPECT_EQ(ToString(static_cast<GameState>(value)), name);
    // A number without an enumerator is turned into its decimal digits instead of an empty text or
    // an exception.
    EXPECT_EQ(ToString(static_cast<GameState>(42)), "42");
}

} // namespace
