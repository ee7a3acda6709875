/*
 * Compares the template names in the loaded assets with the two built-in ones and throws at the
 * first mismatch, the bank's being checked before the merge effect's.
 */
#include "content/TemplateNames.h"

#include <string>

#include "flow/AssetsConfiguration.h"

namespace content {

void CheckTemplateNames(const AssetsConfiguration& assets) {
    auto check = [&](std::string_view field, const std::string& name, std::string_view known,
                     std::string_view what) {
        // The match is exact, so an empty name or one differing only in case throws too.
        if (name == known) return;
        throw assets.FieldError(field, "\"" + std::string(known) + "\", " + std::string(what) + ", found \"" +
                                           name + "\"");
    };
    check("PiggyBankTemplate", assets.PiggyBankTemplateName, kPiggyBankTemplate, "the bank the game builds");
    check("MergeParticle", assets.MergeParticleName, kMergeParticleTemplate, "the effect the game builds");
}

} // namespace content
