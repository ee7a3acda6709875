// Two games in one process (tests one after another, an app started again, a tool beside the
// game): each runtime keeps its own save flags, sound clips and bank material, so what one of them
// does never reaches the other.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "content/MainScene.h"
#include "feedback/EnviroManager.h"
#include "feedback/SoundBank.h"
#include "flow/Configuration.h"
#include "flow/PlayerProgressHelper.h"
#include "host/Runtime.h"
#include "host/platform/Storage.h"

namespace {

namespace fs = std::filesystem;

fs::path FreshFolder(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("breakbank-TwoRuntimes-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(TwoRuntimes, EachKeepsItsOwnSaveFlagsSoundsAndBankMaterial) {
    Configuration::LoadAll(Configuration::DefaultFolder());
    const fs::path folderA = FreshFolder("a"), folderB = FreshFolder("b");

    // A's save cannot be read (a folder stands where the file should be): A never saves.
    host::Runtime a;
    ASSERT_TRUE(host::Storage::SetDataDir(folderA.string()));
    fs::create_directory(folderA / "zqpp");
    content::BuildMainScene(a.scene());
    const auto* enviroA = a.scene().FindObjectOfType<EnviroManager>(true);
    ASSERT_TRUE(enviroA && enviroA->PigMaterial);
    PlayerProgressHelper::ReadPlayerProgress();
    PlayerProgressHelper::SavePlayerProgress(PlayerProgress{});
    ASSERT_FALSE(PlayerProgressHelper::CanSave());
    ASSERT_TRUE(PlayerProgressHelper::LastSaveFailed());
    SoundBank::SetFolder(folderA.string());
    const host::AudioClipRef clipA = SoundBank::Get("coin_pick");

    // B, made beside it, starts clean and saves.
    host::Runtime b;
    ASSERT_TRUE(host::Storage::SetDataDir(folderB.string()));
    EXPECT_FALSE(PlayerProgressHelper::LastSaveFailed());
    EXPECT_NE(SoundBank::Folder(), folderA.string());
    EXPECT_NE(SoundBank::Get("coin_pick").get(), clipA.get());
    PlayerProgressHelper::ReadPlayerProgress();
    PlayerProgressHelper::SavePlayerProgress(PlayerProgress{});
    EXPECT_TRUE(PlayerProgressHelper::CanSave());
    EXPECT_FALSE(PlayerProgressHelper::LastSaveFailed());
    content::BuildMainScene(b.scene());
    const auto* enviroB = b.scene().FindObjectOfType<EnviroManager>(true);
    ASSERT_TRUE(enviroB && enviroB->PigMaterial);
    EXPECT_NE(enviroB->PigMaterial.get(), enviroA->PigMaterial.get());
    enviroB->PigMaterial->color = host::Colors::Red;
    EXPECT_NE(enviroA->PigMaterial->color, host::Colors::Red);

    // A, current again, still has its own.
    {
        host::Runtime::CurrentScope inA(a);
        EXPECT_FALSE(PlayerProgressHelper::CanSave());
        EXPECT_TRUE(PlayerProgressHelper::LastSaveFailed());
        EXPECT_EQ(SoundBank::Folder(), folderA.string());
        EXPECT_EQ(SoundBank::Get("coin_pick").get(), clipA.get());
    }
    fs::remove_all(folderA);
    fs::remove_all(folderB);
}

} // namespace
