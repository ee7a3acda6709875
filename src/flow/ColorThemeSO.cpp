/*
 * Reads one colour theme, with its background, pig colour, room set and coin templates, and finds
 * a coin description by its value. Read resets the set and the coin list before filling them, so
 * nothing of an earlier reading stays behind. Materials and coins are read in callbacks that get a
 * nested reader, which gives their errors the full path. The FieldKind for SurfacePattern has to
 * stand before ReadSet, whose Optional calls use it.
 */
#include "flow/ColorThemeSO.h"

#include <memory>
#include <utility>

#include <glm/glm.hpp>

#include "flow/AssetLimits.h"
#include "flow/AssetReader.h"

// Surface patterns are written by name.
template <> struct FieldKind<SurfacePattern> {
    // There is no kPlural here because only lists need it; reading a vector of patterns would
    // require one.
    static constexpr const char* kExpected = "\"Plain\", \"Wood\", \"Felt\", \"Tiles\" or \"Panels\"";
    static bool Read(const nlohmann::json& json, SurfacePattern& out) {
        static const std::pair<const char*, SurfacePattern> kNames[] = {{"Plain", SurfacePattern::Plain},
                                                                        {"Wood", SurfacePattern::Wood},
                                                                        {"Felt", SurfacePattern::Felt},
                                                                        {"Tiles", SurfacePattern::Tiles},
                                                                        {"Panels", SurfacePattern::Panels}};
        // A value that is not a string equals none of the names, so it needs no type check. Case
        // counts: "wood" is refused, and `out` then keeps its value.
        for (const auto& [name, pattern] : kNames)
            if (json == name) {
                out = pattern;
                return true;
            }
        return false;
    }
};

namespace {

// A material as the theme files write it: a name, a colour, and how metallic and smooth it is.
void ReadMaterial(AssetReader& material, host::Material& out) {
    material.Required("name", out.name);
    material.Required("color", out.color);
    material.Optional("metallic", out.metallic);
    material.Optional("smoothness", out.smoothness);
    // Both checks run even when the fields are left out, so the defaults in `out` must lie from 0
    // to 1 too.
    if (out.metallic < 0 || out.metallic > 1) throw material.Error("metallic", "a number from 0 to 1");
    if (out.smoothness < 0 || out.smoothness > 1) throw material.Error("smoothness", "a number from 0 to 1");
}

// The lowest the light may stand: its direction's height at least this share of its length, so
// it shines onto the table from above and no shadow runs off across the room.
constexpr float kLowestLight = 0.4f;

void ReadSet(AssetReader& reader, ThemeSet& set) {
    reader.Optional("TablePattern", set.TablePattern);
    // Each set gets a material of its own, so writing to it cannot change another theme's wall.
    // The name and colour given here stand only when the file has no WallMaterial, since
    // ReadMaterial requires both.
    set.WallMaterial = std::make_shared<host::Material>();
    set.WallMaterial->name = "Wall";
    set.WallMaterial->color = host::Color(0.9f, 0.85f, 0.75f, 1);
    reader.OptionalObject("WallMaterial",
                          [&](AssetReader& material) { ReadMaterial(material, *set.WallMaterial); });
    reader.Optional("WallPattern", set.WallPattern);
    reader.Optional("TrimColor", set.TrimColor);
    reader.Optional("BackdropTop", set.BackdropTop);
    reader.Optional("BackdropBottom", set.BackdropBottom);
    reader.Optional("BackdropShapes", set.BackdropShapes);
    if (reader.Optional("Vignette", set.Vignette))
        reader.CheckRange("Vignette", set.Vignette, 0.0f, 1.0f, "a share");
    reader.Optional("LightColor", set.LightColor);
    reader.Optional("AmbientColor", set.AmbientColor);
    // Read into a copy, so the set keeps its old direction until the new one has passed the check.
    glm::vec3 direction = set.LightDirection;
    if (reader.Optional("LightDirection", direction)) {
        const float length = glm::length(direction);
        // The first test keeps the division below away from a zero length. [3, 4, 0] has length 5
        // and needs a y of at least 2, so it passes and is stored as [0.6, 0.8, 0]; [3, 1, 0] has
        // length 3.16, needs about 1.26 and is refused.
        if (!(length > 1e-4f) || !(direction.y >= kLowestLight * length))
            throw reader.Error("LightDirection",
                               "a direction towards the light from above the table [x, y, z], "
                               "its y at least 0.4 of its length");
        set.LightDirection = direction / length;
    }
}

} // namespace

// Read admits each value only once, so the first match is the only one. The pointer leads into
// CoinDescriptions and is no longer valid once Read runs again.
const CoinDescription* ColorThemeSO::FindCoinDescription(int32_t value) const {
    for (const auto& description : CoinDescriptions)
        if (description.Value == value) return &description;
    return nullptr;
}

void ColorThemeSO::Read(AssetReader& reader) {
    // Created before the call because the callback writes straight into it.
    BackgroundMaterial = std::make_shared<host::Material>();
    reader.RequiredObject("BackgroundMaterial",
                          [&](AssetReader& material) { ReadMaterial(material, *BackgroundMaterial); });
    reader.Required("PigColor", PigColor);
    // Optional fields that the file leaves out keep what the set holds, so it has to start from
    // the defaults.
    Set = ThemeSet{};
    ReadSet(reader, Set);

    CoinDescriptions.clear();
    reader.RequiredObjects("CoinsTemplates", [&](AssetReader& coin, std::size_t index) {
        CoinDescription description;
        // A coin is numbered by its place in the array unless the file gives an Index. Only a
        // given one is range-checked here; the count check at the end bounds the others.
        description.Index = static_cast<int32_t>(index);
        coin.Required("Value", description.Value);
        coin.Required("DisplayName", description.DisplayName);
        if (coin.Optional("Index", description.Index))
            coin.CheckRange("Index", description.Index, 0, limits::kMaxCoinTypes - 1, "an index");
        coin.Required("Radius", description.Radius);
        coin.Required("Thickness", description.Thickness);
        coin.Required("FaceColor", description.FaceColor);
        coin.Required("RimColor", description.RimColor);
        host::Color ring;
        // The field is assigned only when the file has it, since `ring` holds no colour of its own
        // otherwise.
        if (coin.Optional("RingColor", ring)) description.RingColor = ring;
        coin.Optional("InkColor", description.InkColor);
        // The limits are checked after all fields are read, so a missing field is reported before
        // a value out of range.
        coin.CheckRange("Value", description.Value, 1, limits::kMaxCoinValue, "a coin value");
        if (description.DisplayName.empty())
            throw coin.Error("DisplayName", "a name to show, such as \"5¢\"");
        coin.CheckRange("Radius", description.Radius, limits::kMinCoinRadius, limits::kMaxCoinRadius,
                        "a radius");
        coin.CheckRange("Thickness", description.Thickness, limits::kMinCoinThickness,
                        limits::kMaxCoinThickness, "a thickness");
        // A coin type is found by its value: a second template of a value could never be used.
        for (std::size_t earlier = 0; earlier < CoinDescriptions.size(); ++earlier)
            if (CoinDescriptions[earlier].Value == description.Value)
                throw coin.Error("Value", "a value that no other coin template of the theme has, but " +
                                              AssetReader::Element("CoinsTemplates", earlier) +
                                              " has it too");
        // Added last, so the duplicate check above compares the coin only with earlier ones and
        // not with itself.
        CoinDescriptions.push_back(std::move(description));
    });
    // Runs after the entries are read, so a faulty coin is reported before a wrong number of
    // coins.
    reader.CheckCount("CoinsTemplates", CoinDescriptions.size(), 1, limits::kMaxCoinTypes, "coin templates");
    CoinsTemplates.clear();
}
