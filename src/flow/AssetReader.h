#pragma once
// Reads the fields of one data asset and says exactly what is wrong with a bad one:
//   Level01.json: field "CoinValuesOnLvl": expected an array of integers, found a string "5, 5"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "flow/Configuration.h"

// How a field of type V is read from JSON; specialised for each kind of field.
template <class V> struct FieldKind;
template <> struct FieldKind<int32_t> {
    static constexpr const char* kExpected = "an integer";
    static constexpr const char* kPlural = "integers";
    static bool Read(const nlohmann::json& json, int32_t& out);
};
template <> struct FieldKind<float> {
    static constexpr const char* kExpected = "a number";
    static constexpr const char* kPlural = "numbers";
    static bool Read(const nlohmann::json& json, float& out);
};
template <> struct FieldKind<bool> {
    static constexpr const char* kExpected = "true or false";
    static constexpr const char* kPlural = "booleans";
    static bool Read(const nlohmann::json& json, bool& out);
};
template <> struct FieldKind<std::string> {
    static constexpr const char* kExpected = "a string";
    static constexpr const char* kPlural = "strings";
    static bool Read(const nlohmann::json& json, std::string& out);
};
template <> struct FieldKind<glm::vec3> {
    static constexpr const char* kExpected = "an array of three numbers [x, y, z]";
    static constexpr const char* kPlural = "[x, y, z] arrays";
    static bool Read(const nlohmann::json& json, glm::vec3& out);
};
// Colours.
template <> struct FieldKind<glm::vec4> {
    static constexpr const char* kExpected = "an array of four numbers from 0 to 1 [r, g, b, a]";
    static constexpr const char* kPlural = "colours [r, g, b, a] of numbers from 0 to 1";
    static bool Read(const nlohmann::json& json, glm::vec4& out);
};

class AssetReader {
public:
    // Builds (or finds) the asset of a name; nullptr when the folder has none.
    using Resolver = std::function<std::shared_ptr<DataAsset>(const std::string& name)>;

    // `prefix` is put before every field name in errors (for nested objects: "CoinsTemplates[2].").
    AssetReader(std::string file, const nlohmann::json& object, Resolver resolver, std::string prefix = "");

    const std::string& file() const { return file_; }

    // A field that must be there.
    template <class V> void Required(std::string_view field, V& out) {
        const nlohmann::json* json = Take(field);
        if (!json) throw Missing(field, Expected<V>());
        ReadValue(field, *json, out);
    }
    // A field that may be left out; `out` keeps its value then. True when the field is there.
    template <class V> bool Optional(std::string_view field, V& out) {
        const nlohmann::json* json = Take(field);
        if (json) ReadValue(field, *json, out);
        return json != nullptr;
    }
    // A list of names of assets of type T, resolved to the assets.
    template <class T> void RequiredReferences(std::string_view field, std::vector<std::shared_ptr<T>>& out) {
        std::vector<std::string> names;
        Required(field, names);
        out.clear();
        for (std::size_t i = 0; i < names.size(); ++i) {
            auto asset = ResolveChecked(Element(field, i), names[i], T::kTypeName);
            out.push_back(std::static_pointer_cast<T>(asset));
        }
    }
    // A required object, read by `read` with a reader of its own.
    void RequiredObject(std::string_view field, const std::function<void(AssetReader&)>& read);
    // An object that may be left out; `read` runs only when it is there. True when it is.
    bool OptionalObject(std::string_view field, const std::function<void(AssetReader&)>& read);
    // A required array of objects; `read` gets each element's reader and index.
    void RequiredObjects(std::string_view field, const std::function<void(AssetReader&, std::size_t)>& read);

    // Throws for the first field of the object that no call above asked for (a misspelt field
    // would otherwise be ignored silently). "type" is always known at the top level.
    void RejectUnknownFields(std::string_view typeName) const;

    // "<file>: field \"<prefix><field>\": expected <expected>[, found <what the file holds>]".
    ConfigurationError Error(std::string_view field, std::string_view expected) const;
    // The error for entry `index` of an array field.
    ConfigurationError ElementError(std::string_view field, std::size_t index,
                                    std::string_view expected) const;
    // The same with an explicit description of the value found.
    ConfigurationError ErrorFound(std::string_view field, std::string_view expected,
                                  const nlohmann::json& found) const;

    // Throws unless min <= value <= max: "expected <what> from <min> to <max>, found <value>".
    template <class V>
    void CheckRange(std::string_view field, V value, V min, V max, std::string_view what) const {
        if (!(value >= min && value <= max)) throw Error(field, RangeText(what, min, max));
    }
    // The same for entry `index` of an array field.
    template <class V>
    void CheckElementRange(std::string_view field, std::size_t index, V value, V min, V max,
                           std::string_view what) const {
        if (!(value >= min && value <= max)) throw ElementError(field, index, RangeText(what, min, max));
    }
    // Throws unless the array field holds from min to max entries: "expected from 1 to 200 coins,
    // found 2000".
    void CheckCount(std::string_view field, std::size_t count, std::size_t min, std::size_t max,
                    std::string_view what) const;

    // "field[index]".
    static std::string Element(std::string_view field, std::size_t index);
    // A short description of a JSON value for error messages: 3, "abc", an object, ...
    static std::string Describe(const nlohmann::json& value);

private:
    static std::string RangeText(std::string_view what, float min, float max);
    template <class V> struct IsVector : std::false_type {};
    template <class E> struct IsVector<std::vector<E>> : std::true_type { using Element = E; };
    template <class V> static std::string Expected() {
        if constexpr (IsVector<V>::value) {
            return std::string("an array of ") + FieldKind<typename IsVector<V>::Element>::kPlural;
        } else {
            return FieldKind<V>::kExpected;
        }
    }
    template <class V> void ReadValue(std::string_view field, const nlohmann::json& json, V& out) {
        if constexpr (IsVector<V>::value) {
            using E = typename IsVector<V>::Element;
            if (!json.is_array()) throw ErrorFound(field, Expected<V>(), json);
            V values;
            values.reserve(json.size());
            for (std::size_t i = 0; i < json.size(); ++i) {
                E value{};
                if (!FieldKind<E>::Read(json[i], value))
                    throw ErrorFound(Element(field, i), FieldKind<E>::kExpected, json[i]);
                values.push_back(std::move(value));
            }
            out = std::move(values);
        } else {
            if (!FieldKind<V>::Read(json, out)) throw ErrorFound(field, Expected<V>(), json);
        }
    }
    const nlohmann::json* Take(std::string_view field);
    ConfigurationError Missing(std::string_view field, std::string_view expected) const;
    std::shared_ptr<DataAsset> ResolveChecked(const std::string& field, const std::string& name,
                                              std::string_view typeName) const;

    std::string file_;
    const nlohmann::json& object_;
    Resolver resolver_;
    std::string prefix_;
    std::vector<std::string> known_;
};
