#pragma once
// Gameplay settings: the debug level override and the prize-progress curve.
#include <cstdint>
#include <string_view>

#include "flow/Configuration.h"
#include "flow/Curve.h"

class GameplayConfiguration : public SharedConfiguration<GameplayConfiguration> {
public:
    static constexpr std::string_view kTypeName = "GameplayConfiguration";

    // When true every level load uses DEBUG_LevelNumber.
    bool DEBUG_LEVEL = false;
    // Zero-based index into LevelsConfiguration::AllLevels.
    int32_t DEBUG_LevelNumber = 0;
    // Maps the wallet (coins / 20000) to the prize progress shown after a win.
    Curve FakeProgressCurve;

    // Deletes the save file and every preference, then logs "All data cleared!". The progress
    // held in memory is not touched.
    static void ClearAllGameFiles();

    std::string_view TypeName() const override { return kTypeName; }
    void Read(AssetReader& reader) override;
};
