#pragma once
// What every level is built from: objective texts, the piggy bank and where it stands, the colour
// themes and how often they change, the merge effect.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "flow/ColorThemeSO.h"
#include "flow/Configuration.h"
#include "host/scene/Object.h"
#include "host/scene/Transform.h"

namespace host {
class GameObject;
}

// Why an objective text cannot be formatted: its only placeholder is {0}, and a brace that is not
// part of one would be shown as it is. Empty when the text is good.
std::string ObjectivePlaceholderFault(const std::string& text);

class AssetsConfiguration : public SharedConfiguration<AssetsConfiguration> {
public:
    static constexpr std::string_view kTypeName = "AssetsConfiguration";

    // Entry 0 for GetCoins levels ({0} = the short objective), entry 1 for Timed levels
    // ({0} = the level's TimeInSeconds).
    std::vector<std::string> LevelObjectives;
    // The file names the template ("PiggyBankTemplate": "PiggyBank"); the content code builds it
    // and sets PiggyBankTemplate.
    std::string PiggyBankTemplateName;
    host::Ref<host::GameObject> PiggyBankTemplate;
    host::Vector3 PiggyBankPos{0, 0, 0};
    // Euler angles in degrees.
    host::Vector3 PiggyBankRot{0, 0, 0};
    // Written as names of ColorThemeSO assets.
    std::vector<std::shared_ptr<ColorThemeSO>> ColorThemes;
    // Number of levels that share one theme; at least 1.
    int32_t ChangeColorThemeAfterLevels = 1;
    // Like PiggyBankTemplate: "MergeParticle": "<name>", the template set by the content code.
    std::string MergeParticleName;
    host::Ref<host::GameObject> MergeParticle;

    // ColorThemes[(level / ChangeColorThemeAfterLevels) mod ColorThemes.size()]; nullptr (and a
    // log line) when no theme can be chosen.
    std::shared_ptr<ColorThemeSO> GetColorTheme(int32_t level) const;

    std::string_view TypeName() const override { return kTypeName; }
    void Read(AssetReader& reader) override;
};
