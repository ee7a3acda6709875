#pragma once
// A colour theme: the floor's material, the piggy bank's tint and the theme's coin types.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flow/Configuration.h"
#include "host/render/Material.h"
#include "host/scene/Object.h"

class Coin;

// How one coin type of a theme looks and what it is worth; the content code builds the coin
// templates from these.
struct CoinDescription {
    // In cents.
    int32_t Value = 0;
    // The name in objective texts, e.g. "5¢".
    std::string DisplayName;
    int32_t Index = 0;
    float Radius = 0.4f;
    float Thickness = 0.07f;
    host::Color FaceColor = host::Colors::White;
    host::Color RimColor = host::Colors::White;
    // A two-metal coin: the outer ring of its faces in this colour, the centre in FaceColor.
    std::optional<host::Color> RingColor;
    // The value printed on both faces; dark enough to read on the metal at a glance.
    host::Color InkColor = host::Color(0.1f, 0.08f, 0.06f, 1);
};

class ColorThemeSO : public DataAsset {
public:
    static constexpr std::string_view kTypeName = "ColorThemeSO";

    host::MaterialRef BackgroundMaterial;
    host::Color PigColor = host::Colors::White;
    // The coin templates, one per entry of CoinDescriptions and in the same order. Empty after
    // loading: the content code builds the templates and fills this in.
    std::vector<host::Ref<Coin>> CoinsTemplates;
    // From the file's "CoinsTemplates".
    std::vector<CoinDescription> CoinDescriptions;

    // The first description of a coin of `value`, or nullptr.
    const CoinDescription* FindCoinDescription(int32_t value) const;

    std::string_view TypeName() const override { return kTypeName; }
    void Read(AssetReader& reader) override;
};
