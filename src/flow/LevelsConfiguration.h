#pragma once
// The authored levels in play order, and where the cycle restarts after the last one.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "flow/Configuration.h"
#include "flow/LevelSO.h"

class LevelsConfiguration : public SharedConfiguration<LevelsConfiguration> {
public:
    static constexpr std::string_view kTypeName = "LevelsConfiguration";

    // Written as names of LevelSO assets; index 0 is the first level.
    std::vector<std::shared_ptr<LevelSO>> AllLevels;
    // First index of the range that repeats after the last level; 0 <= index < AllLevels.size().
    int32_t LevelRepeatStartIndex = 0;

    std::string_view TypeName() const override { return kTypeName; }
    void Read(AssetReader& reader) override;
};
