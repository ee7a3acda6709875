#pragma once
// The one shared instance of a manager type: found in the loaded scene on first use, or created on an
// object of its own when the scene lacks one.
#include <string>
#include <string_view>
#include <typeinfo>

#include <cstdlib>

#include <cxxabi.h>

#include "host/Runtime.h"

// Short name of a type, without namespaces ("GameManager").
template <class T> std::string ShortTypeName() {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(T).name();
    std::free(demangled);
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

template <class T> class SingletonBehaviour : public host::Component {
public:
    static T& instance() {
        if (!_instance) _instance = host::Ref<T>(host::CurrentScene().FindObjectOfType<T>());
        if (!_instance) {
            host::GameObject& holder =
                host::CurrentScene().CreateObject(ShortTypeName<T>() + "_EMERGENCY_SINGLETON");
            _instance = host::Ref<T>(holder.AddComponent<T>());
        }
        return *_instance;
    }
    // Whether a live shared instance is known, without creating one.
    static bool HasInstance() { return static_cast<bool>(_instance); }

private:
    static inline host::Ref<T> _instance;
};
