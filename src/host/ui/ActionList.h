#pragma once
// A list of bound parameterless operations, called in list order: what a button does on a click, or
// what a panel does when it shows. An operation bound to a component is skipped once that component
// is gone, and points at the copy when its template is copied (call Remap from RemapReferences).
//
//   button.onClick.Add(panel, &GUIWinPanel::PreShowEvent);  // an operation of a component
//   button.onClick.Add(lock, &Lock::SetSeconds, 0.2f);      // with its arguments bound
//   button.onClick.Add([] { host::Log("clicked"); });      // a free operation
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/scene/Component.h"

namespace host {

class ActionList {
public:
    // A free operation.
    void Add(std::function<void()> action) { entries_.push_back({nullptr, {}, std::move(action)}); }

    // An operation of `target`, called with `values` bound now. An overloaded operation needs the
    // form below (or a cast to pick the overload).
    template <class T, class C, class... Params, class... Values>
    requires std::is_base_of_v<Component, T> && std::is_base_of_v<C, T>
    void Add(T& target, void (C::*operation)(Params...), Values... values) {
        static_assert(sizeof...(Params) == sizeof...(Values), "bind one value per parameter");
        entries_.push_back(
            {Ref<Component>(&target),
             [operation, values...](Component& c) { (static_cast<T&>(c).*operation)(values...); },
             {}});
    }

    // `call(target)`, e.g. Add(system, [](GUISystem& s) { s.OpenPanel(2); }).
    template <class T, class F>
    requires std::is_base_of_v<Component, T> && std::is_invocable_v<F, T&>
    void Add(T& target, F call) {
        entries_.push_back({Ref<Component>(&target), [call](Component& c) { call(static_cast<T&>(c)); }, {}});
    }

    // Calls every operation in order, on a snapshot (an operation that changes the list changes the
    // next call only).
    void Invoke() const {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            if (e.plain) {
                e.plain();
            } else if (Component* c = e.target.get()) {
                e.bound(*c);
            }
        }
    }

    // Points operations bound to components of a copied template at the copies.
    void Remap(const ReferenceMap& map) {
        for (Entry& e : entries_)
            map(e.target);
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        Ref<Component> target;
        std::function<void(Component&)> bound;
        std::function<void()> plain;
    };
    std::vector<Entry> entries_;
};

} // namespace host
