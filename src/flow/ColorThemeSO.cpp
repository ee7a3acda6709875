#include "flow/ColorThemeSO.h"

#include <memory>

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
        coin.Optional("Index", description.Index);
        coin.Required("Radius", description.Radius);
        coin.Required("Thickness", description.Thickness);
        coin.Required("FaceColor", description.FaceColor);
        coin.Required("RimColor", description.RimColor);
        if (description.Value <= 0) throw coin.Error("Value", "a coin value above 0");
        if (description.DisplayName.empty())
            throw coin.Error("DisplayName", "a name to show, such as \"5¢\"");
        if (description.Radius <= 0) throw coin.Error("Radius", "a number above 0");
        if (description.Thickness <= 0) throw coin.Error("Thickness", "a number above 0");
        CoinDescriptions.push_back(std::move(description));
    });
    if (CoinDescriptions.empty()) throw reader.Error("CoinsTemplates", "at least one coin template");
    CoinsTemplates.clear();
}
