#include "flow/ColorThemeSO.h"

#include <memory>

#include "flow/AssetLimits.h"
#include "flow/AssetReader.h"

const CoinDescription* ColorThemeSO::FindCoinDescription(int32_t value) const {
    for (const auto& description : CoinDescriptions)
        if (description.Value == value) return &description;
    return nullptr;
}

void ColorThemeSO::Read(AssetReader& reader) {
    BackgroundMaterial = std::make_shared<host::Material>();
    reader.RequiredObject("BackgroundMaterial", [&](AssetReader& material) {
        material.Required("name", BackgroundMaterial->name);
        material.Required("color", BackgroundMaterial->color);
        material.Optional("metallic", BackgroundMaterial->metallic);
        material.Optional("smoothness", BackgroundMaterial->smoothness);
        if (BackgroundMaterial->metallic < 0 || BackgroundMaterial->metallic > 1)
            throw material.Error("metallic", "a number from 0 to 1");
        if (BackgroundMaterial->smoothness < 0 || BackgroundMaterial->smoothness > 1)
            throw material.Error("smoothness", "a number from 0 to 1");
    });
    reader.Required("PigColor", PigColor);

    CoinDescriptions.clear();
    reader.RequiredObjects("CoinsTemplates", [&](AssetReader& coin, std::size_t index) {
        CoinDescription description;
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
        if (coin.Optional("RingColor", ring)) description.RingColor = ring;
        coin.Optional("InkColor", description.InkColor);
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
        CoinDescriptions.push_back(std::move(description));
    });
    reader.CheckCount("CoinsTemplates", CoinDescriptions.size(), 1, limits::kMaxCoinTypes, "coin templates");
    CoinsTemplates.clear();
}
