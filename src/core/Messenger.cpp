/*
 * Holds the listener table and the checks that guard it. Adding and removing each run their check
 * first, which throws before any listener is touched, and only then edit the list; removal
 * finishes by dropping an entry that has become empty. A broadcast passes OnBroadcasting and then
 * takes its snapshot through the header's GetInvocationList.
 */
#include "core/Messenger.h"

#include <cstdlib>
#include <cxxabi.h>

namespace {
std::string WithName(std::string_view before, std::string_view eventType, std::string_view after = {}) {
    std::string text(before);
    text += eventType;
    text += after;
    return text;
}
} // namespace

MessengerInternal::EventTable& MessengerInternal::eventTable() {
    // Built on the first call, so static initialisers in other source files can already register
    // listeners.
    static EventTable table;
    return table;
}

void MessengerInternal::AddListener(std::string_view eventType, std::shared_ptr<const Listener> callback) {
    // Has to come first: besides checking the signature it creates a missing entry, so the find
    // below always succeeds.
    OnListenerAdding(eventType, *callback);
    ListenerList& list = eventTable().find(eventType)->second;
    list.listeners.push_back(std::move(callback));
    // The signature lives in a static inside SignatureOf, so this pointer outlasts the listener it
    // was read from.
    list.signature = &list.listeners.back()->signature();
}

void MessengerInternal::RemoveListener(std::string_view eventType, const Listener& handler) {
    OnListenerRemoving(eventType, handler);
    auto& listeners = eventTable().find(eventType)->second.listeners;
    // Searching from the newest end means that of two equal registrations the earlier one keeps
    // its place in the call order.
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        if ((*it)->Equals(handler)) {
            // A reverse iterator's base() points one past its element, so stepping on once first
            // yields the forward iterator to that same element.
            listeners.erase(std::next(it).base());
            break;
        }
    }
    OnListenerRemoved(eventType);
}

void MessengerInternal::OnListenerAdding(std::string_view eventType, const Listener& listenerBeingAdded) {
    auto& table = eventTable();
    auto entry = table.find(eventType);
    if (entry == table.end()) entry = table.emplace(std::string(eventType), ListenerList{}).first;
    const ListenerList& list = entry->second;
    // A new entry has an empty list and passes, so a throw here leaves the table unchanged.
    if (!list.listeners.empty() && !(*list.signature == listenerBeingAdded.signature())) {
        throw ListenerException(
            WithName("Attempting to add listener with inconsistent signature for event type ", eventType,
                     ". Current listeners have type " + list.signature->shortName +
                         " and listener being added has type " + listenerBeingAdded.signature().shortName));
    }
}

void MessengerInternal::OnListenerRemoving(std::string_view eventType, const Listener& listenerBeingRemoved) {
    auto& table = eventTable();
    auto entry = table.find(eventType);
    if (entry == table.end()) {
        throw ListenerException(WithName("Attempting to remove listener for type ", eventType,
                                         " but Messenger doesn't know about this event type."));
    }
    const ListenerList& list = entry->second;
    if (list.listeners.empty()) {
        throw ListenerException(WithName("Attempting to remove listener with for event type ", eventType,
                                         " but current listener is null."));
    }
    if (!(*list.signature == listenerBeingRemoved.signature())) {
        throw ListenerException(WithName(
            "Attempting to remove listener with inconsistent signature for event type ", eventType,
            ". Current listeners have type " + list.signature->shortName +
                " and listener being removed has type " + listenerBeingRemoved.signature().shortName));
    }
}

void MessengerInternal::OnListenerRemoved(std::string_view eventType) {
    auto& table = eventTable();
    auto entry = table.find(eventType);
    // An entry left behind empty would let a REQUIRE_LISTENER broadcast pass its check with nobody
    // listening.
    if (entry != table.end() && entry->second.listeners.empty()) table.erase(entry);
}

void MessengerInternal::OnBroadcasting(std::string_view eventType, MessengerMode mode) {
    if (mode == MessengerMode::REQUIRE_LISTENER && !eventTable().contains(eventType)) {
        throw BroadcastException(WithName("Broadcasting message ", eventType, " but no listener found."));
    }
}

MessengerInternal::BroadcastException
MessengerInternal::CreateBroadcastSignatureException(std::string_view eventType) {
    return BroadcastException(WithName("Broadcasting message ", eventType,
                                       " but listeners have a different signature than the broadcaster."));
}

std::string MessengerInternal::Demangle(const char* mangled) {
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // If demangling fails, the raw type name goes into the error text instead.
    std::string name = status == 0 && readable ? readable : mangled;
    // __cxa_demangle allocates its result with malloc, so the caller frees it, after the copy into
    // name; freeing null does nothing.
    std::free(readable);
    return name;
}

std::string MessengerInternal::ShortName(bool returnsVoid, std::initializer_list<std::string> arguments,
                                         const std::string& result) {
    std::string name = "Callback<";
    bool first = true;
    for (const auto& argument : arguments) {
        if (!first) name += ", ";
        name += argument;
        first = false;
    }
    name += ">";
    // Arguments int and float with result bool give "Callback<int, float> -> bool".
    if (!returnsVoid) name += " -> " + result;
    return name;
}
