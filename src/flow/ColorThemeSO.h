#pragma once
// A colour theme: the place its levels are played in (the table's material and surface, the walls,
// the sky behind the room, the light), the piggy bank's tint and the theme's coin types.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flow/Configuration.h"
#include "host/render/Material.h"
#include "host/scene/Object.h"

class Coin;
namespace host {
class GameObject;
struct Mesh;
} // namespace host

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

// The look of a surface of the room, drawn in the brightness of its material's colour: one plain
// colour, planks of wood, felt, square tiles, or wall panels.
enum class SurfacePattern { Plain, Wood, Felt, Tiles, Panels };

// The place a theme's levels are played in, beyond the table's material. Every field has a default,
// so a theme that leaves them out stands in the plain room.
struct ThemeSet {
    SurfacePattern TablePattern = SurfacePattern::Plain;
    // The walls' material and surface, and the colour of their tops and the front rim.
    host::MaterialRef WallMaterial;
    SurfacePattern WallPattern = SurfacePattern::Plain;
    host::Color TrimColor = host::Color(0.74f, 0.7f, 0.62f, 1);
    // The sky behind the room: a gradient from the top of the screen to the bottom, darkened toward
    // the corners by Vignette (0 not at all, 1 to black).
    host::Color BackdropTop = host::Color(0.16f, 0.18f, 0.24f, 1);
    host::Color BackdropBottom = host::Color(0.16f, 0.18f, 0.24f, 1);
    // Soft round lights on the sky in this colour; alpha is their strength (0: none).
    host::Color BackdropShapes = host::Color(0, 0, 0, 0);
    float Vignette = 0.3f;
    // The light: its colour, the ambient light in the shade, and the direction towards it (from
    // above the table; unit length once read).
    host::Color LightColor = host::Color(0.78f, 0.76f, 0.72f, 1);
    host::Color AmbientColor = host::Color(0.42f, 0.44f, 0.48f, 1);
    glm::vec3 LightDirection = glm::normalize(glm::vec3(-0.35f, 1.0f, -0.45f));
};

class ColorThemeSO : public DataAsset {
public:
    static constexpr std::string_view kTypeName = "ColorThemeSO";

    host::MaterialRef BackgroundMaterial;
    host::Color PigColor = host::Colors::White;
    ThemeSet Set;
    // The coin templates, one per entry of CoinDescriptions and in the same order. Empty after
    // loading: the content code builds the templates and fills this in.
    std::vector<host::Ref<Coin>> CoinsTemplates;
    // From the file's "CoinsTemplates".
    std::vector<CoinDescription> CoinDescriptions;
    // The theme's set in the scene: its table surface, walls and trim. Empty after loading: the
    // content code builds it with the scene and fills this in.
    host::Ref<host::GameObject> SetObject;
    std::shared_ptr<host::Mesh> TableMesh;

    // The first description of a coin of `value`, or nullptr.
    const CoinDescription* FindCoinDescription(int32_t value) const;

    std::string_view TypeName() const override { return kTypeName; }
    void Read(AssetReader& reader) override;
};
