// The shipped colour themes: one ladder of coins in all of them, coins that grow with their value
// and read by their metal, and looks that tell the themes apart.
#include <gtest/gtest.h>

#include <algorithm>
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

enum class Metal { Copper, Silver, Gold };
Metal MetalOf(int32_t value) {
    return value < 5 ? Metal::Copper : value <= 50 ? Metal::Silver : Metal::Gold;
}

// The look a coloured surface gives at a glance.
Metal LooksLike(host::Color c) {
    const float spread = std::max({c.x, c.y, c.z}) - std::min({c.x, c.y, c.z});
    if (spread < 0.2f) return Metal::Silver;
    // Both warm; copper is the redder one, its green well below its red.
    return c.y < c.x * 0.7f ? Metal::Copper : Metal::Gold;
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
        EXPECT_NEAR(coins.front().Radius, 0.35f, 0.02f);
        EXPECT_NEAR(coins.back().Radius, 0.6f, 0.02f);
        for (std::size_t i = 1; i < coins.size(); ++i) {
            EXPECT_GT(coins[i].Radius, coins[i - 1].Radius) << coins[i].DisplayName;
            EXPECT_GE(coins[i].Thickness, coins[i - 1].Thickness) << coins[i].DisplayName;
        }
        for (const CoinDescription& coin : coins) {
            EXPECT_EQ(LooksLike(coin.FaceColor), MetalOf(coin.Value)) << coin.DisplayName;
            EXPECT_EQ(LooksLike(coin.RimColor), MetalOf(coin.Value)) << coin.DisplayName;
            // The rim is a darker edge of the same metal.
            EXPECT_LT(coin.RimColor.x + coin.RimColor.y + coin.RimColor.z,
                      coin.FaceColor.x + coin.FaceColor.y + coin.FaceColor.z)
                << coin.DisplayName;
        }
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

} // namespace
