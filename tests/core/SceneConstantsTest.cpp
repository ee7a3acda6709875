// Layer constants against the host's layer table, and masks built from layer names.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "core/Layers.h"
#include "host/Runtime.h"
#include "host/physics/Layers.h"

namespace {

using host::LayerMask;

// Checks the game's layer names and numbers against the table the host runtime holds, in both
// directions, and the bit masks built from those names. The fixture owns a runtime and registers
// the game layers before each test body, so names resolve from its first line. Lookups, masks and
// renaming all work on that one table.
class LayersTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterGameLayers(); }
    host::Runtime rt; // the layer table is the runtime's
};

TEST_F(LayersTest, EveryLayerConstantNamesItsNumberInTheHostTable) {
    const std::vector<std::pair<std::string_view, int>> layers = {
        {Layers::DEFAULT, Layers::DEFAULT_INT},
        {Layers::TRANSPARENT_FX, Layers::TRANSPARENT_FX_INT},
        {Layers::IGNORE_RAYCAST, Layers::IGNORE_RAYCAST_INT},
        {Layers::COIN, Layers::COIN_INT},
        {Layers::WATER, Layers::WATER_INT},
        {Layers::UI, Layers::UI_INT},
        {Layers::FLOOR, Layers::FLOOR_INT},
        {Layers::PIG, Layers::PIG_INT},
    };
    // The position in the list is the expected number, so the rows must stay in layer order: COIN
    // sits at index 3 and must be layer 3.
    for (int expected = 0; expected < static_cast<int>(layers.size()); ++expected) {
        auto [name, number] = layers[expected];
        EXPECT_EQ(number, expected) << name;
        EXPECT_EQ(LayerMask::NameToLayer(name), number) << name;
        EXPECT_EQ(LayerMask::LayerToName(number), name);
    }
}

TEST_F(LayersTest, MasksHaveTheBitsOfTheNamedLayers) {
    EXPECT_EQ(LayerMask::GetMask({Layers::COIN}).value(), 1u << 3);
    // Floor is bit 6 and Default bit 0, giving 64 + 1 = 65.
    EXPECT_EQ(LayerMask::GetMask({Layers::FLOOR, Layers::DEFAULT}).value(), (1u << 6) | 1u);
    EXPECT_EQ(LayerMask::GetMask({Layers::PIG}), LayerMask::Of(Layers::PIG_INT));
    EXPECT_EQ(LayerMask::GetMask({}).value(), 0u);
    LayerMask floor = LayerMask::GetMask({"Floor"});
    EXPECT_TRUE(floor.Contains(6));
    EXPECT_FALSE(floor.Contains(0));
    // SetLayerName throws for 32, but Contains just answers false.
    EXPECT_FALSE(floor.Contains(32));
}

TEST_F(LayersTest, UnknownNamesHaveNoLayerAndAddNothing) {
    EXPECT_EQ(LayerMask::NameToLayer("coin"), -1) << "names are case-sensitive";
    EXPECT_EQ(LayerMask::NameToLayer(""), -1) << "unnamed layers are not found by the empty name";
    // The unknown name's -1 must not become a bit: the result is 8, Coin alone.
    EXPECT_EQ(LayerMask::GetMask({"No Such Layer", Layers::COIN}).value(), 1u << 3);
}

TEST_F(LayersTest, LayersCanBeNamedAndUnnamed) {
    LayerMask::SetLayerName(20, "Shards");
    EXPECT_EQ(LayerMask::NameToLayer("Shards"), 20);
    EXPECT_EQ(LayerMask::GetMask({"Shards", "Coin"}).value(), (1u << 20) | (1u << 3));
    // Setting the empty name frees layer 20, so the lookup below falls back to -1.
    LayerMask::SetLayerName(20, "");
    EXPECT_EQ(LayerMask::NameToLayer("Shards"), -1);
    EXPECT_THROW(LayerMask::SetLayerName(32, "Too High"), std::out_of_range);
    EXPECT_THROW(LayerMask::SetLayerName(-1, "Too Low"), std::out_of_range);
}

} // namespace
