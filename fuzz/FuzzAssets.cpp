// Fuzz target: the data-asset loader, all asset types and the names they give each other. An
// input is a folder of files, each introduced by a line "@@ <file name>":
//
//   @@ Assets.json
//   {"type": "AssetsConfiguration", ...}
//   @@ Level01.json
//   ...
//
// The folder either is refused with one line naming a file of it, or it loads and everything the
// game reads from it can be read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "content/TemplateNames.h"
#include "flow/AssetsConfiguration.h"
#include "flow/Configuration.h"
#include "flow/GameplayConfiguration.h"
#include "flow/LevelsConfiguration.h"
#include "host/platform/Assets.h"

namespace {

constexpr std::string_view kFolder = "/fuzz/_Configuration";

// The files of the input, by name, as a folder would list them (sorted, one file a name).
std::vector<host::AssetFile> ReadFolder(std::string_view input) {
    struct Text {
        std::string name;
        std::string_view text;
    };
    std::vector<Text> texts;
    std::size_t at = input.rfind("@@ ", 0) == 0 ? 0 : input.find("\n@@ ");
    while (at != std::string_view::npos) {
        const std::size_t nameStart = at + (input[at] == '\n' ? 4 : 3);
        const std::size_t nameEnd = input.find('\n', nameStart);
        if (nameEnd == std::string_view::npos) break;
        std::size_t next = input.find("\n@@ ", nameEnd);
        std::string name(input.substr(nameStart, nameEnd - nameStart));
        const bool plain = name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0 &&
                           name.find('/') == std::string::npos;
        const std::string_view text = input.substr(
            nameEnd + 1, next == std::string_view::npos ? std::string_view::npos : next - nameEnd - 1);
        if (plain) texts.push_back({std::move(name), text});
        at = next;
    }
    std::stable_sort(texts.begin(), texts.end(),
                     [](const Text& a, const Text& b) { return a.name < b.name; });
    texts.erase(std::unique(texts.begin(), texts.end(),
                            [](const Text& a, const Text& b) { return a.name == b.name; }),
                texts.end());
    std::vector<host::AssetFile> files;
    for (const Text& text : texts)
        files.push_back(host::Assets::ParseFile(std::string(kFolder) + "/" + text.name, text.text));
    return files;
}

// Reads what the game reads of a loaded folder.
void PlayThrough() {
    const auto& levels = *LevelsConfiguration::instance();
    const auto& assets = *AssetsConfiguration::instance();
    for (std::size_t i = 0; i < levels.AllLevels.size(); ++i) {
        const LevelSO& level = *levels.AllLevels[i];
        const auto theme = assets.GetColorTheme(static_cast<int32_t>(i));
        if (!theme) std::abort();
        for (int32_t value : level.CoinValuesOnLvl)
            if (!theme->FindCoinDescription(value)) std::abort();
        if (level.Sum() <= 0) std::abort();
    }
    const Curve& curve = GameplayConfiguration::instance()->FakeProgressCurve;
    for (float t : {-1.0f, 0.0f, 0.01f, 0.5f, 1.0f, 2.0f, 1e9f}) {
        const float progress = curve.Evaluate(t);
        if (!(progress >= -1e-4f && progress <= 1 + 1e-4f)) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string error;
    try {
        Configuration::LoadAll(std::string(kFolder), ReadFolder(input));
        content::CheckTemplateNames(*AssetsConfiguration::instance());
    } catch (const host::AssetError& e) {
        error = e.what();
    } catch (const ConfigurationError& e) {
        error = e.what();
    }
    if (error.empty()) {
        PlayThrough();
    } else if (error.rfind(std::string(kFolder), 0) != 0 || error.find('\n') != std::string::npos) {
        std::abort(); // one line that names the folder or a file of it
    }
    return 0;
}
