/*
 * Turns the JSON fields of an asset into C++ values and stops at the first bad one with an error
 * giving the file, the field's full path, what was expected and what was found. The FieldKind
 * readers just report whether a value fits; AssetReader finds fields through Take, which also
 * records each name asked for, and words the errors. Nested objects get a reader of their own with
 * a longer prefix. RejectUnknownFields compares the object with the recorded names, so it has to
 * run after the last read; for nested objects that happens here.
 */
#include "flow/AssetReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/NumberText.h"
#include "host/platform/JsonText.h"
#include "host/ui/Utf8.h"

using nlohmann::json;

// A number written with a fraction, even 5.0, is no integer to the JSON library and is refused.
// `out` is written after every check has passed.
bool FieldKind<int32_t>::Read(const json& value, int32_t& out) {
    if (!value.is_number_integer()) return false;
    // The unsigned case is tested as uint64_t because 18446744073709551615 read as int64_t would
    // turn into -1 and pass the range check below.
    if (value.is_number_unsigned()) {
        if (value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    } else {
        auto number = value.get<int64_t>();
        if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
            return false;
    }
    out = static_cast<int32_t>(value.get<int64_t>());
    return true;
}

bool FieldKind<float>::Read(const json& value, float& out) {
    if (!value.is_number()) return false;
    // Integers are accepted too. A number too large for a float, such as 1e39, becomes infinity in
    // this cast and is refused by the next line.
    float number = static_cast<float>(value.get<double>());
    if (!std::isfinite(number)) return false;
    out = number;
    return true;
}

bool FieldKind<bool>::Read(const json& value, bool& out) {
    if (!value.is_boolean()) return false;
    out = value.get<bool>();
    return true;
}

bool FieldKind<std::string>::Read(const json& value, std::string& out) {
    if (!value.is_string()) return false;
    out = value.get<std::string>();
    return true;
}

namespace {
// N comes from the caller's array, so two or four numbers fail for a vec3. A bad entry leaves
// `out` partly filled, which is why callers pass a local array.
template <int N> bool ReadNumbers(const json& value, float (&out)[N]) {
    if (!value.is_array() || value.size() != N) return false;
    for (int i = 0; i < N; ++i)
        if (!FieldKind<float>::Read(value[i], out[i])) return false;
    return true;
}
} // namespace

bool FieldKind<glm::vec3>::Read(const json& value, glm::vec3& out) {
    float numbers[3];
    if (!ReadNumbers(value, numbers)) return false;
    out = {numbers[0], numbers[1], numbers[2]};
    return true;
}

bool FieldKind<glm::vec4>::Read(const json& value, glm::vec4& out) {
    float numbers[4];
    if (!ReadNumbers(value, numbers)) return false;
    // The range is part of the kind, so a component of 1.2 fails the whole colour and the error
    // names the field, not the component.
    for (float n : numbers)
        if (n < 0 || n > 1) return false;
    out = {numbers[0], numbers[1], numbers[2], numbers[3]};
    return true;
}

// The reader keeps a reference to `object`, not a copy, so the JSON must outlive it.
AssetReader::AssetReader(std::string file, const json& object, Resolver resolver, std::string prefix)
    : file_(std::move(file))
    , object_(object)
    , resolver_(std::move(resolver))
    , prefix_(std::move(prefix)) {
    // An empty prefix marks the top level; in a nested object "type" is rejected unless it is read
    // there.
    if (prefix_.empty()) known_.emplace_back("type");
}

// The name is recorded before the lookup, so an absent optional field still appears in the list of
// fields that RejectUnknownFields prints. The pointer returned points into the asset's JSON.
const json* AssetReader::Take(std::string_view field) {
    known_.emplace_back(field);
    auto it = object_.find(field);
    return it == object_.end() ? nullptr : &*it;
}

void AssetReader::RequiredObject(std::string_view field, const std::function<void(AssetReader&)>& read) {
    const json* value = Take(field);
    if (!value) throw Missing(field, "an object");
    if (!value->is_object()) throw ErrorFound(field, "an object", *value);
    // Prefixes add up: field "B" inside "A" gets the prefix "A.B.", so errors show the whole path.
    AssetReader nested(file_, *value, resolver_, prefix_ + std::string(field) + ".");
    read(nested);
    // Checked after `read`, since the nested reader knows just the names `read` has asked for by
    // then.
    nested.RejectUnknownFields(field);
}

bool AssetReader::OptionalObject(std::string_view field, const std::function<void(AssetReader&)>& read) {
    // Looks without Take when the field is there, because RequiredObject takes it and a second
    // Take would list the name twice. A field that is present but null is not treated as left out:
    // it throws.
    if (object_.find(field) == object_.end()) {
        Take(field);
        return false;
    }
    RequiredObject(field, read);
    return true;
}

void AssetReader::RequiredObjects(std::string_view field,
                                  const std::function<void(AssetReader&, std::size_t)>& read) {
    const json* value = Take(field);
    if (!value) throw Missing(field, "an array of objects");
    if (!value->is_array()) throw ErrorFound(field, "an array of objects", *value);
    for (std::size_t i = 0; i < value->size(); ++i) {
        const json& element = (*value)[i];
        if (!element.is_object()) throw ErrorFound(Element(field, i), "an object", element);
        // Each element has a fresh list of known names, so a field read in one element does not
        // excuse it in another.
        AssetReader nested(file_, element, resolver_, prefix_ + Element(field, i) + ".");
        read(nested, i);
        nested.RejectUnknownFields(Element(field, i));
    }
}

void AssetReader::RejectUnknownFields(std::string_view typeName) const {
    for (auto it = object_.begin(); it != object_.end(); ++it) {
        if (std::find(known_.begin(), known_.end(), it.key()) != known_.end()) continue;
        std::string fields;
        for (const auto& known : known_) {
            if (known == "type") continue;
            fields += (fields.empty() ? "" : ", ") + known;
        }
        // The first unknown field in the object's iteration order is reported, along with the
        // names that were asked for.
        throw ConfigurationError(file_ + ": field \"" + prefix_ + it.key() + "\": expected no such field; " +
                                 std::string(typeName) + " has " + (fields.empty() ? "no fields" : fields));
    }
}

// Finds the field again without Take, so building an error leaves the known names unchanged. A
// range check on an absent optional field therefore reads as "missing".
ConfigurationError AssetReader::Error(std::string_view field, std::string_view expected) const {
    auto it = object_.find(field);
    if (it == object_.end()) return Missing(field, expected);
    return ErrorFound(field, expected, *it);
}

ConfigurationError AssetReader::ElementError(std::string_view field, std::size_t index,
                                             std::string_view expected) const {
    auto it = object_.find(field);
    // An index past the end of the array, or a field that is no array, is reported as a missing
    // element.
    if (it != object_.end() && it->is_array() && index < it->size())
        return ErrorFound(Element(field, index), expected, (*it)[index]);
    return Missing(Element(field, index), expected);
}

ConfigurationError AssetReader::ErrorFound(std::string_view field, std::string_view expected,
                                           const json& found) const {
    return ConfigurationError(file_ + ": field \"" + prefix_ + std::string(field) + "\": expected " +
                              std::string(expected) + ", found " + Describe(found));
}

ConfigurationError AssetReader::Missing(std::string_view field, std::string_view expected) const {
    return ConfigurationError(file_ + ": field \"" + prefix_ + std::string(field) + "\": expected " +
                              std::string(expected) + ", but the field is missing");
}

std::shared_ptr<DataAsset> AssetReader::ResolveChecked(const std::string& field, const std::string& name,
                                                       std::string_view typeName) const {
    const std::string expected = "the name of a " + std::string(typeName) + " asset";
    auto asset = resolver_ ? resolver_(name) : nullptr;
    if (!asset)
        throw ConfigurationError(file_ + ": field \"" + prefix_ + field + "\": expected " + expected +
                                 ", found \"" + name + "\", which is no asset of the folder");
    // RequiredReferences casts the result with static_pointer_cast, which checks nothing at run
    // time; this comparison is what makes that cast valid.
    if (asset->TypeName() != typeName)
        throw ConfigurationError(file_ + ": field \"" + prefix_ + field + "\": expected " + expected +
                                 ", found \"" + name + "\", which is a " + std::string(asset->TypeName()));
    return asset;
}

// Both limits are allowed. The message gives the count alone, not the array's contents.
void AssetReader::CheckCount(std::string_view field, std::size_t count, std::size_t min, std::size_t max,
                             std::string_view what) const {
    if (count >= min && count <= max) return;
    throw ConfigurationError(file_ + ": field \"" + prefix_ + std::string(field) + "\": expected from " +
                             std::to_string(min) + " to " + std::to_string(max) + " " + std::string(what) +
                             ", found " + std::to_string(count));
}

// Integer limits arrive here as floats, which are exact up to 16777216; larger ones could be
// printed rounded. The 1e9 bound below also keeps infinity and NaN out of the integer cast.
std::string AssetReader::RangeText(std::string_view what, float min, float max) {
    auto number = [](float value) {
        // Whole numbers in full ("1000000", not "1e+06").
        if (std::abs(value) < 1e9f && value == std::trunc(value))
            return std::to_string(static_cast<long long>(value));
        return ShortestFloatText(value);
    };
    return std::string(what) + " from " + number(min) + " to " + number(max);
}

std::string AssetReader::Element(std::string_view field, std::size_t index) {
    return std::string(field) + "[" + std::to_string(index) + "]";
}

std::string AssetReader::Describe(const json& value) {
    switch (value.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::object:
    case json::value_t::array: {
        // Short values are shown as they are, long ones only by their kind (never written out
        // whole just to be measured).
        if (auto text = host::ShortJsonText(value, 40)) return *text;
        return value.is_array() ? "an array" : "an object";
    }
    case json::value_t::string: {
        std::string text = value.get<std::string>();
        // The size is in bytes: at most 37 of them plus the three dots keep the text within 40.
        if (text.size() > 40) {
            text = text.substr(0, host::utf8::PrefixLength(text, 37)) + "..."; // whole characters
        }
        return "a string \"" + text + "\"";
    }
    default:
        // Numbers and booleans come here and are printed as JSON, such as 3 or true.
        return value.dump(-1, ' ', false, json::error_handler_t::replace);
    }
}
