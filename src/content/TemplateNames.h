#pragma once
// The templates the game builds, by the names that the assets give them.
#include <string_view>

class AssetsConfiguration;

namespace content {

inline constexpr std::string_view kPiggyBankTemplate = "PiggyBank";
inline constexpr std::string_view kMergeParticleTemplate = "MergeBurst";

// Throws ConfigurationError ("Assets.json: field \"PiggyBankTemplate\": expected ...") when the
// configuration names a template the game does not build. The app calls it right after loading
// the assets, so playing and the level checker refuse the same folder before anything runs.
void CheckTemplateNames(const AssetsConfiguration& assets);

} // namespace content
