// The shipped colour themes: one ladder of coins in all of them, coins that grow with their value
// and read by their metal, and looks that tell the themes apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "flow/AssetsConfiguration.h"
#include "flow/ColorThemeSO.h"
#include "flow/Configuration.h"

namespace {

struct Rung {
    int32_t value;
    const char* name;
};
const Rung kLadder[] = {{1, "1¢"},   {2, "2¢"},   {5, "5¢"},   {10, "10¢"}, {20, "20¢"},
                        {25, "25¢"}, {50, "50¢"}, {100, "$1"}, {200, "$2"}, {500, "$5"}};

enum class Metal { Copper, Silver, Gold, None };

// The look a coloured surface gives at a glance.
Metal LooksLike(host::Color c) {
    const float spread = std::max({c.x, c.y, c.z}) - std::min({c.x, c.y, c.z});
    if (spread < 0.2f) return Metal::Silver;
    // Both warm; copper is the redder one, its green well below its red.
    return c.y < c.x * 0.7f ? Metal::Copper : Metal::Gold;
}

// What each coin is made of: the centre of its faces and, for a coin of two metals, the ring
// around it (the rim is the ring's metal, or the centre's on a coin of one metal).
struct Make {
    int32_t value;
    Metal centre, ring;
};
const Make kMakes[] = {{1, Metal::Copper, Metal::None},   {2, Metal::Copper, Metal::None},
                       {5, Metal::Silver, Metal::None},   {10, Metal::Silver, Metal::None},
                       {20, Metal::Silver, Metal::None},  {25, Metal::Silver, Metal::Copper},
                       {50, Metal::Silver, Metal::Gold},  {100, Metal::Gold, Metal::None},
                       {200, Metal::Gold, Metal::Silver}, {500, Metal::Silver, Metal::Gold}};

float Brightness(host::Color c) {
    return c.x + c.y + c.z;
}

// The contrast of two colours as a reader sees it: relative luminance of the linear light, as
// (lighter + 0.05) / (darker + 0.05); 4.5 and more reads as well as small print should.
float Contrast(host::Color a, host::Color b) {
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    auto luminance = [&](host::Color c) {
        return 0.2126f * linear(c.x) + 0.7152f * linear(c.y) + 0.0722f * linear(c.z);
    };
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

class ShippedThemes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Configuration::LoadAll(Configuration::DefaultFolder()); }
    static const std::vector<std::shared_ptr<ColorThemeSO>>& Themes() {
        return AssetsConfiguration::instance()->ColorThemes;
    }
};

TEST_F(ShippedThemes, CarryTheSameLadderOfCoins) {
    ASSERT_EQ(Themes().size(), 3u);
    for (const auto& theme : Themes()) {
        SCOPED_TRACE(theme->name);
        ASSERT_EQ(theme->CoinDescriptions.size(), std::size(kLadder));
        for (std::size_t i = 0; i < std::size(kLadder); ++i) {
            EXPECT_EQ(theme->CoinDescriptions[i].Value, kLadder[i].value);
            EXPECT_EQ(theme->CoinDescriptions[i].DisplayName, kLadder[i].name);
        }
    }
}

TEST_F(ShippedThemes, CoinsGrowWithValueAndShowTheirMetal) {
    for (const auto& theme : Themes()) {
        SCOPED_TRACE(theme->name);
        const auto& coins = theme->CoinDescriptions;
        ASSERT_EQ(coins.size(), std::size(kMakes));
        // Big enough to read at a glance on a phone, and two of the largest side by side in the tray.
        EXPECT_NEAR(coins.front().Radius, 0.525f, 0.02f);
        EXPECT_NEAR(coins.back().Radius, 0.84f, 0.02f);
        for (std::size_t i = 1; i < coins.size(); ++i) {
            EXPECT_GT(coins[i].Radius, coins[i - 1].Radius) << coins[i].DisplayName;
            EXPECT_GE(coins[i].Thickness, coins[i - 1].Thickness) << coins[i].DisplayName;
        }
        for (std::size_t i = 0; i < coins.size(); ++i) {
            const CoinDescription& coin = coins[i];
            SCOPED_TRACE(coin.DisplayName);
            ASSERT_EQ(coin.Value, kMakes[i].value);
            EXPECT_EQ(LooksLike(coin.FaceColor), kMakes[i].centre);
            EXPECT_EQ(coin.RingColor ? LooksLike(*coin.RingColor) : Metal::None, kMakes[i].ring);
            // The rim is a darker edge of the outer metal.
            const host::Color outer = coin.RingColor.value_or(coin.FaceColor);
            EXPECT_EQ(LooksLike(coin.RimColor), LooksLike(outer));
            EXPECT_LT(Brightness(coin.RimColor), Brightness(outer));
            // The value is printed in a dark ink that stands out on every metal of the face.
            EXPECT_LT(Brightness(coin.InkColor), Brightness(coin.FaceColor));
            EXPECT_GE(Contrast(coin.InkColor, coin.FaceColor), 4.5f);
            if (coin.RingColor) {
                EXPECT_GE(Contrast(coin.InkColor, *coin.RingColor), 4.5f);
            }
        }
    }
}

TEST_F(ShippedThemes, EachCoinOfAThemeHasALookOfItsOwn) {
    // Face, ring and rim together: no two denominations could be mistaken for each other by colour,
    // so 10¢ and 20¢ differ before their values are read.
    for (const auto& theme : Themes()) {
        SCOPED_TRACE(theme->name);
        std::set<std::vector<float>> looks;
        for (const CoinDescription& coin : theme->CoinDescriptions) {
            const host::Color ring = coin.RingColor.value_or(coin.FaceColor);
            looks.insert({coin.FaceColor.x, coin.FaceColor.y, coin.FaceColor.z, ring.x, ring.y, ring.z,
                          coin.RimColor.x, coin.RimColor.y, coin.RimColor.z});
        }
        EXPECT_EQ(looks.size(), theme->CoinDescriptions.size());
    }
}

TEST_F(ShippedThemes, DifferInFloorBankAndMetals) {
    std::set<std::vector<float>> floors, pigs, metals;
    for (const auto& theme : Themes()) {
        const host::Color f = theme->BackgroundMaterial->color;
        floors.insert({f.x, f.y, f.z});
        pigs.insert({theme->PigColor.x, theme->PigColor.y, theme->PigColor.z});
        std::vector<float> look;
        for (const CoinDescription& coin : theme->CoinDescriptions)
            look.insert(look.end(), {coin.FaceColor.x, coin.FaceColor.y, coin.FaceColor.z, coin.RimColor.x});
        metals.insert(look);
    }
    EXPECT_EQ(floors.size(), Themes().size());
    EXPECT_EQ(pigs.size(), Themes().size());
    EXPECT_EQ(metals.size(), Themes().size());
}

TEST_F(ShippedThemes, EachIsAPlaceOfItsOwn) {
    // Not a floor colour: each theme's table and walls have a surface of their own, and its sky and
    // light differ from every other's.
    std::set<SurfacePattern> tables, walls;
    std::set<std::vector<float>> wallColours, skies, lights;
    for (const auto& theme : Themes()) {
        SCOPED_TRACE(theme->name);
        const ThemeSet& set = theme->Set;
        tables.insert(set.TablePattern);
        walls.insert(set.WallPattern);
        EXPECT_NE(set.TablePattern, SurfacePattern::Plain);
        EXPECT_NE(set.WallPattern, SurfacePattern::Plain);
        const host::Color w = set.WallMaterial->color;
        wallColours.insert({w.x, w.y, w.z});
        skies.insert({set.BackdropTop.x, set.BackdropTop.y, set.BackdropTop.z, set.BackdropBottom.x,
                      set.BackdropBottom.y, set.BackdropBottom.z});
        lights.insert({set.LightColor.x, set.LightColor.y, set.LightColor.z, set.LightDirection.x});
        // The light shines on the table brightly enough that the coins' ink still reads.
        EXPECT_GT(set.LightColor.x + set.AmbientColor.x, 0.9f);
        EXPECT_GT(set.LightColor.y + set.AmbientColor.y, 0.9f);
        EXPECT_GT(set.LightColor.z + set.AmbientColor.z, 0.9f);
    }
    EXPECT_EQ(tables.size(), Themes().size());
    EXPECT_EQ(walls.size(), Themes().size());
    EXPECT_EQ(wallColours.size(), Themes().size());
    EXPECT_EQ(skies.size(), Themes().size());
    EXPECT_EQ(lights.size(), Themes().size());
}

} // namespace
