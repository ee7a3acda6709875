#pragma once
// The event bus: a process-wide publish/subscribe channel keyed by message name.
//
// Handlers run synchronously, in registration order, on a snapshot of the listener list taken when
// the broadcast starts. The first listener of a message fixes the message's signature (argument
// types and result type, compared exactly); a registration, removal or broadcast with any other
// signature throws at once and leaves the listener table as it was.
//
// A listener is the pair (receiving object, handler operation), so an object removes its listener
// by naming itself and the same operation again:
//
//   Messenger::AddListener<GameState, GameState>(Message::PostGameStateChange, this,
//                                                &LevelManager::OnGameStateChange);
//   Messenger::Broadcast<GameState, GameState>(Message::PostGameStateChange, newState, oldState);
//   Messenger::RemoveListener<GameState, GameState>(Message::PostGameStateChange, this,
//                                                   &LevelManager::OnGameStateChange);
//
// Free and static functions are listeners too (the function alone is the identity). Handlers that
// return a value are registered the same way; their broadcast names every type, arguments first and
// the result last, and hands each result to `returnCall` before the next handler runs:
//
//   Messenger::Broadcast<int, float>(Message::X, 3, [](float r) { ... });
#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

enum class MessengerMode : std::int32_t {
    // A message without listeners is silently dropped.
    DONT_REQUIRE_LISTENER = 0,
    // A message without listeners throws MessengerInternal::BroadcastException.
    REQUIRE_LISTENER = 1,
};

// Names of the messages that travel on the bus.
class Message {
public:
    // (new state, previous state), both GameState, before the state changes.
    static constexpr std::string_view PreGameStateChange = "PreGameStateChange";
    // (new state, previous state), both GameState, after the state changed.
    static constexpr std::string_view PostGameStateChange = "PostGameStateChange";
    static constexpr std::string_view GUIPanelChange = "GUIPanelChange";
    static constexpr std::string_view OnPlayerMove = "OnPlayerMove";
};

// The listener table and every check of the bus. Game code talks to Messenger instead.
class MessengerInternal {
public:
    class ListenerException : public std::exception {
    public:
        explicit ListenerException(std::string message)
            : message_(std::move(message)) {}
        const char* what() const noexcept override { return message_.c_str(); }

    private:
        std::string message_;
    };

    class BroadcastException : public std::exception {
    public:
        explicit BroadcastException(std::string message)
            : message_(std::move(message)) {}
        const char* what() const noexcept override { return message_.c_str(); }

    private:
        std::string message_;
    };

    // A handler signature: the function type R(Args...), so argument types and result type are all
    // part of the comparison; shortName is how error texts spell it ("Callback<GameState, GameState>",
    // "Callback<int> -> float").
    struct Signature {
        std::type_index type;
        std::string shortName;
        bool operator==(const Signature& other) const { return type == other.type; }
    };
    template <class R, class... Args> static const Signature& SignatureOf() {
        static const Signature signature{typeid(R(Args...)),
                                         ShortName(std::is_void_v<R>, {TypeName<Args>()...}, TypeName<R>())};
        return signature;
    }

    // A registered handler bound to its receiver; equal listeners bind the same operation to the
    // same receiver.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual const Signature& signature() const = 0;
        virtual bool Equals(const Listener& other) const = 0;
    };

    // The handler kind of a signature: something callable with Args that returns R.
    template <class R, class... Args> class Handler : public Listener {
    public:
        const Signature& signature() const final { return SignatureOf<R, Args...>(); }
        virtual R Invoke(Args... args) const = 0;
    };

    // An operation of a receiving object.
    template <class C, class Method, class R, class... Args>
    class MemberListener final : public Handler<R, Args...> {
    public:
        MemberListener(C* receiver, Method method)
            : receiver_(receiver)
            , method_(method) {}
        R Invoke(Args... args) const override { return (receiver_->*method_)(std::forward<Args>(args)...); }
        bool Equals(const Listener& other) const override {
            auto* same = dynamic_cast<const MemberListener*>(&other);
            return same && same->receiver_ == receiver_ && same->method_ == method_;
        }

    private:
        C* receiver_;
        Method method_;
    };

    // A free or static function.
    template <class R, class... Args> class FunctionListener final : public Handler<R, Args...> {
    public:
        explicit FunctionListener(R (*function)(Args...))
            : function_(function) {}
        R Invoke(Args... args) const override { return function_(std::forward<Args>(args)...); }
        bool Equals(const Listener& other) const override {
            auto* same = dynamic_cast<const FunctionListener*>(&other);
            return same && same->function_ == function_;
        }

    private:
        R (*function_)(Args...);
    };

    // Listeners of one message, in registration order, all of one signature.
    struct ListenerList {
        const Signature* signature = nullptr;
        std::vector<std::shared_ptr<const Listener>> listeners;
    };
    // Message name (compared exactly) → its listeners. A message has an entry exactly while it has a
    // listener, so the next first registration may fix a new signature.
    using EventTable = std::map<std::string, ListenerList, std::less<>>;

    // Created empty on first use; lives, never cleared, until the process ends.
    static EventTable& eventTable();
    // The mode of every broadcast that names none.
    static constexpr MessengerMode DEFAULT_MODE = MessengerMode::DONT_REQUIRE_LISTENER;

    static void AddListener(std::string_view eventType, std::shared_ptr<const Listener> callback);
    // Removes the most recent registration equal to `handler`; none equal is no error.
    static void RemoveListener(std::string_view eventType, const Listener& handler);

    // A fresh snapshot of the message's listeners as handler kind T (empty when it has none); throws
    // the signature BroadcastException when they are not all of kind T.
    template <class T>
    static std::vector<std::shared_ptr<const T>> GetInvocationList(std::string_view eventType) {
        std::vector<std::shared_ptr<const T>> snapshot;
        auto& table = eventTable();
        auto entry = table.find(eventType);
        if (entry == table.end()) return snapshot;
        snapshot.reserve(entry->second.listeners.size());
        for (const auto& listener : entry->second.listeners) {
            auto handler = std::dynamic_pointer_cast<const T>(listener);
            if (!handler) throw CreateBroadcastSignatureException(eventType);
            snapshot.push_back(std::move(handler));
        }
        return snapshot;
    }

    static void OnListenerAdding(std::string_view eventType, const Listener& listenerBeingAdded);
    static void OnListenerRemoving(std::string_view eventType, const Listener& listenerBeingRemoved);
    static void OnListenerRemoved(std::string_view eventType);
    static void OnBroadcasting(std::string_view eventType, MessengerMode mode);
    static BroadcastException CreateBroadcastSignatureException(std::string_view eventType);

private:
    static std::string Demangle(const char* mangled);
    template <class T> static std::string TypeName() {
        using Bare = std::remove_cvref_t<T>;
        std::string name = Demangle(typeid(Bare).name());
        if constexpr (std::is_const_v<std::remove_reference_t<T>>) name = "const " + name;
        if constexpr (std::is_lvalue_reference_v<T>) name += "&";
        if constexpr (std::is_rvalue_reference_v<T>) name += "&&";
        return name;
    }
    static std::string ShortName(bool returnsVoid, std::initializer_list<std::string> arguments,
                                 const std::string& result);
};

// The bus's facade: register, unregister and broadcast. Families for 0 to 3 arguments.
class Messenger {
    // A broadcast whose last argument is callable was almost certainly meant as a value-returning
    // broadcast with its result type left out; refuse it at compile time.
    template <class T> static constexpr bool NotACallback = !requires {
        &std::remove_cvref_t<T>::operator();
    };

public:
    // Hands one result of a value-returning handler back to the broadcaster.
    template <class TReturn> using ReturnCall = std::function<void(TReturn)>;

    // --- Registration: an operation of a receiver, or a free function. Argument and result types are
    // taken from the handler; naming the argument types explicitly only checks them.

    template <class... Args, class Receiver, class C, class R>
    requires std::convertible_to<Receiver*, C*>
    static void AddListener(std::string_view eventType, Receiver* receiver, R (C::*handler)(Args...)) {
        MessengerInternal::AddListener(eventType, Bind<C, decltype(handler), R, Args...>(receiver, handler));
    }
    template <class... Args, class Receiver, class C, class R>
    requires std::convertible_to<const Receiver*, const C*>
    static void AddListener(std::string_view eventType, const Receiver* receiver,
                            R (C::*handler)(Args...) const) {
        MessengerInternal::AddListener(eventType,
                                       Bind<const C, decltype(handler), R, Args...>(receiver, handler));
    }
    template <class... Args, class R>
    static void AddListener(std::string_view eventType, R (*handler)(Args...)) {
        Check<Args...>();
        MessengerInternal::AddListener(
            eventType, std::make_shared<MessengerInternal::FunctionListener<R, Args...>>(handler));
    }

    template <class... Args, class Receiver, class C, class R>
    requires std::convertible_to<Receiver*, C*>
    static void RemoveListener(std::string_view eventType, Receiver* receiver, R (C::*handler)(Args...)) {
        Check<Args...>();
        MessengerInternal::RemoveListener(
            eventType,
            MessengerInternal::MemberListener<C, decltype(handler), R, Args...>(receiver, handler));
    }
    template <class... Args, class Receiver, class C, class R>
    requires std::convertible_to<const Receiver*, const C*>
    static void RemoveListener(std::string_view eventType, const Receiver* receiver,
                               R (C::*handler)(Args...) const) {
        Check<Args...>();
        MessengerInternal::RemoveListener(
            eventType,
            MessengerInternal::MemberListener<const C, decltype(handler), R, Args...>(receiver, handler));
    }
    template <class... Args, class R>
    static void RemoveListener(std::string_view eventType, R (*handler)(Args...)) {
        Check<Args...>();
        MessengerInternal::RemoveListener(eventType,
                                          MessengerInternal::FunctionListener<R, Args...>(handler));
    }

    // --- Broadcasts to handlers that return nothing. The argument types are the signature: spell
    // them when a literal would deduce another type (Broadcast<GameState, GameState>(...)).

    static void Broadcast(std::string_view eventType, MessengerMode mode = MessengerInternal::DEFAULT_MODE) {
        Send<>(eventType, mode);
    }
    template <class T>
    requires NotACallback<T>
    static void Broadcast(std::string_view eventType, T arg1,
                          MessengerMode mode = MessengerInternal::DEFAULT_MODE) {
        Send<T>(eventType, mode, std::move(arg1));
    }
    template <class T, class U>
    requires NotACallback<U>
    static void Broadcast(std::string_view eventType, T arg1, U arg2,
                          MessengerMode mode = MessengerInternal::DEFAULT_MODE) {
        Send<T, U>(eventType, mode, std::move(arg1), std::move(arg2));
    }
    template <class T, class U, class V>
    requires NotACallback<V>
    static void Broadcast(std::string_view eventType, T arg1, U arg2, V arg3,
                          MessengerMode mode = MessengerInternal::DEFAULT_MODE) {
        Send<T, U, V>(eventType, mode, std::move(arg1), std::move(arg2), std::move(arg3));
    }

    // --- Broadcasts to value-returning handlers: Broadcast<T, U, TReturn>(name, a, b, returnCall).

    template <class TReturn>
    static void Broadcast(std::string_view eventType, ReturnCall<TReturn> returnCall,
                          MessengerMode mode = MessengerInternal::DEFAULT_MODE) {
        SendForResults<TReturn>(eventType, mode, returnCall);
    }
    template <class T, class TReturn>
    static void Broadcast(std::string_view eventType, T arg1, ReturnCall<TReturn> returnCall,
                          MessengerMode mode = MessengerInternal::DEFAULT_MODE) {
        SendForResults<TReturn, T>(eventType, mode, returnCall, std::move(arg1));
    }
    template <class T, class U, class TReturn>
    static void Broadcast(std::string_view eventType, T arg1, U arg2, ReturnCall<TReturn> returnCall,
                          MessengerMode mode = MessengerInternal::DEFAULT_MODE) {
        SendForResults<TReturn, T, U>(eventType, mode, returnCall, std::move(arg1), std::move(arg2));
    }
    template <class T, class U, class V, class TReturn>
    static void Broadcast(std::string_view eventType, T arg1, U arg2, V arg3, ReturnCall<TReturn> returnCall,
                          MessengerMode mode = MessengerInternal::DEFAULT_MODE) {
        SendForResults<TReturn, T, U, V>(eventType, mode, returnCall, std::move(arg1), std::move(arg2),
                                         std::move(arg3));
    }

private:
    template <class... Args> static constexpr void Check() {
        static_assert(sizeof...(Args) <= 3, "messages carry at most three arguments");
    }

    template <class C, class Method, class R, class... Args>
    static std::shared_ptr<const MessengerInternal::Listener> Bind(C* receiver, Method method) {
        Check<Args...>();
        return std::make_shared<MessengerInternal::MemberListener<C, Method, R, Args...>>(receiver, method);
    }

    template <class... Args> static void Send(std::string_view eventType, MessengerMode mode, Args... args) {
        MessengerInternal::OnBroadcasting(eventType, mode);
        auto handlers =
            MessengerInternal::GetInvocationList<MessengerInternal::Handler<void, Args...>>(eventType);
        for (const auto& handler : handlers)
            handler->Invoke(args...);
    }

    template <class TReturn, class... Args>
    static void SendForResults(std::string_view eventType, MessengerMode mode,
                               const ReturnCall<TReturn>& returnCall, Args... args) {
        MessengerInternal::OnBroadcasting(eventType, mode);
        auto handlers =
            MessengerInternal::GetInvocationList<MessengerInternal::Handler<TReturn, Args...>>(eventType);
        for (const auto& handler : handlers)
            returnCall(handler->Invoke(args...));
    }
};
