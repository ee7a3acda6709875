/*
 * Reads the shared level settings from their asset and picks a level's colour theme out of them.
 * Read takes the fields one by one and throws at the first bad one, so an asset that got through
 * it has usable texts, places and themes. GetColorTheme tests its own conditions again, since an
 * asset made in code need not have passed Read.
 */
#include "flow/AssetsConfiguration.h"

#include <cmath>

#include "flow/AssetLimits.h"
#include "flow/AssetReader.h"
#include "host/platform/Log.h"

std::shared_ptr<ColorThemeSO> AssetsConfiguration::GetColorTheme(int32_t level) const {
    if (ColorThemes.empty() || ChangeColorThemeAfterLevels < 1) {
        host::Log("AssetsConfiguration: no colour theme for level " + std::to_string(level) +
                  " (ColorThemes must not be empty and ChangeColorThemeAfterLevels must be at least 1)");
        return nullptr;
    }
    const auto count = static_cast<int32_t>(ColorThemes.size());
    // Whole division groups the levels and the remainder starts the list over. With 3 themes and a
    // change every 5 levels, levels 0 to 4 give 0, level 5 gives 1 and level 15 gives 3 % 3 = 0.
    int32_t index = (level / ChangeColorThemeAfterLevels) % count;
    if (index < 0) index += count; // level counters are never negative; stay in range anyway
    return ColorThemes[static_cast<std::size_t>(index)];
}

// {0} may occur more than once or not at all. The position counts bytes from 1: "Get {1}" is
// refused for the "{" at character 5.
std::string ObjectivePlaceholderFault(const std::string& text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 3, "{0}") == 0) {
            // The loop's own step adds the third character; otherwise the closing brace would be
            // reported as stray.
            at += 2;
        } else if (text[at] == '{' || text[at] == '}') {
            return "a text whose only placeholder is {0}, but it has a stray \"" + std::string(1, text[at]) +
                   "\" at character " + std::to_string(at + 1);
        }
    }
    return "";
}

void AssetsConfiguration::Read(AssetReader& reader) {
    using namespace limits;
    reader.Required("LevelObjectives", LevelObjectives);
    if (LevelObjectives.size() < 2)
        throw reader.Error("LevelObjectives",
                           "two or more objective texts (0: GetCoins levels, 1: Timed levels)");
    for (std::size_t i = 0; i < LevelObjectives.size(); ++i)
        if (std::string fault = ObjectivePlaceholderFault(LevelObjectives[i]); !fault.empty())
            throw reader.ElementError("LevelObjectives", i, fault);
    reader.Required("PiggyBankTemplate", PiggyBankTemplateName);
    if (PiggyBankTemplateName.empty())
        throw reader.Error("PiggyBankTemplate", "the name of the bank's template");
    reader.Required("PiggyBankPos", PiggyBankPos);
    // Asking for "not inside" rather than "outside" also refuses NaN, for which every comparison
    // is false.
    if (!(std::abs(PiggyBankPos.x) <= kRoomHalfWidth && PiggyBankPos.y >= 0 &&
          PiggyBankPos.y <= kRoomHeight && std::abs(PiggyBankPos.z) <= kRoomHalfDepth))
        throw reader.Error("PiggyBankPos", "a position in the room: x from -4.5 to 4.5, y from 0 to 7, "
                                           "z from -6.5 to 6.5");
    reader.Required("PiggyBankRot", PiggyBankRot);
    for (int axis = 0; axis < 3; ++axis)
        if (!(std::abs(PiggyBankRot[axis]) <= kMaxAngle))
            throw reader.Error("PiggyBankRot", "three angles in degrees from -360 to 360");
    reader.RequiredReferences("ColorThemes", ColorThemes);
    if (ColorThemes.empty())
        throw reader.Error("ColorThemes", "the names of one or more ColorThemeSO assets");
    // The lower bound of 1 keeps the divisor in GetColorTheme from being zero.
    reader.Required("ChangeColorThemeAfterLevels", ChangeColorThemeAfterLevels);
    reader.CheckRange("ChangeColorThemeAfterLevels", ChangeColorThemeAfterLevels, 1, kMaxLevelsPerTheme,
                      "a number of levels");
    reader.Required("MergeParticle", MergeParticleName);
    if (MergeParticleName.empty())
        throw reader.Error("MergeParticle", "the name of the merge effect's template");
}
