#include "flow/AssetsConfiguration.h"

#include "flow/AssetReader.h"
#include "host/platform/Log.h"

std::shared_ptr<ColorThemeSO> AssetsConfiguration::GetColorTheme(int32_t level) const {
    if (ColorThemes.empty() || ChangeColorThemeAfterLevels < 1) {
        host::Log("AssetsConfiguration: no colour theme for level " + std::to_string(level) +
                  " (ColorThemes must not be empty and ChangeColorThemeAfterLevels must be at least 1)");
        return nullptr;
    }
    const auto count = static_cast<int32_t>(ColorThemes.size());
    int32_t index = (level / ChangeColorThemeAfterLevels) % count;
    if (index < 0) index += count; // level counters are never negative; stay in range anyway
    return ColorThemes[static_cast<std::size_t>(index)];
}

void AssetsConfiguration::Read(AssetReader& reader) {
    reader.Required("LevelObjectives", LevelObjectives);
    if (LevelObjectives.size() < 2)
        throw reader.Error("LevelObjectives",
                           "two or more objective texts (0: GetCoins levels, 1: Timed levels)");
    reader.Required("PiggyBankTemplate", PiggyBankTemplateName);
    if (PiggyBankTemplateName.empty())
        throw reader.Error("PiggyBankTemplate", "the name of the bank's template");
    reader.Required("PiggyBankPos", PiggyBankPos);
    reader.Required("PiggyBankRot", PiggyBankRot);
    reader.RequiredReferences("ColorThemes", ColorThemes);
    if (ColorThemes.empty())
        throw reader.Error("ColorThemes", "the names of one or more ColorThemeSO assets");
    reader.Required("ChangeColorThemeAfterLevels", ChangeColorThemeAfterLevels);
    if (ChangeColorThemeAfterLevels < 1)
        throw reader.Error("ChangeColorThemeAfterLevels", "a number of levels of at least 1");
    reader.Required("MergeParticle", MergeParticleName);
    if (MergeParticleName.empty())
        throw reader.Error("MergeParticle", "the name of the merge effect's template");
}
