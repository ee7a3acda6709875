/*
 * Loads the level list and the index where its cycle restarts, refusing a pair that could not be
 * indexed.
 */
#include "flow/LevelsConfiguration.h"

#include <string>

#include "flow/AssetReader.h"

void LevelsConfiguration::Read(AssetReader& reader) {
    reader.RequiredReferences("AllLevels", AllLevels);
    if (AllLevels.empty()) throw reader.Error("AllLevels", "the names of one or more LevelSO assets");
    reader.Required("LevelRepeatStartIndex", LevelRepeatStartIndex);
    // With 5 levels, 0 to 4 pass. The empty list was refused above, so size() - 1 cannot wrap.
    if (LevelRepeatStartIndex < 0 || LevelRepeatStartIndex >= static_cast<int32_t>(AllLevels.size()))
        throw reader.Error("LevelRepeatStartIndex",
                           "an index into AllLevels, from 0 to " + std::to_string(AllLevels.size() - 1));
}
