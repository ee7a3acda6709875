#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "FlowTestSupport.h"
#include "flow/Encryptor.h"
#include "flow/PlayerProgress.h"
#include "flow/PlayerProgressHelper.h"

namespace {

using flowtest::DataDirTest;
using flowtest::ReadText;
using flowtest::WriteText;

const char* kDefaultJson = "{\"Level\":0,\"globalLevelDoneCount\":0,\"tutorialDone\":false,\"coins\":0,"
                           "\"prizeProgress\":0.0,\"musicOn\":true,\"sfxOn\":true,\"hapticOn\":true,"
                           "\"appQuitTime\":0.0,\"finishedTutorials\":0}";

class SaveFile : public DataDirTest {
protected:
    std::string SavePath() const { return DataFile("zqpp"); }
    std::string DecodedSave() const { return Encryptor::DecryptBase64(ReadText(SavePath())); }
};

TEST_F(SaveFile, LivesInTheDataFolder) {
    EXPECT_EQ(PlayerProgressHelper::SaveFilePath(), data_.path() + "/zqpp");
}

TEST_F(SaveFile, FirstRunWritesTheDefaultRecordAsOneLineOfBase64) {
    PlayerProgress progress = PlayerProgressHelper::ReadPlayerProgress();
    EXPECT_EQ(progress, PlayerProgress{});

    const std::string text = ReadText(SavePath());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(text, Encryptor::EncryptBase64(kDefaultJson));

    auto json = nlohmann::ordered_json::parse(DecodedSave());
    std::vector<std::string> keys;
    for (auto& [key, value] : json.items())
        keys.push_back(key);
    const std::vector<std::string> expected = {
        "Level",    "globalLevelDoneCount", "tutorialDone",     "coins", "prizeProgress", "musicOn", "sfxOn",
        "hapticOn", "appQuitTime",          "finishedTutorials"};
    EXPECT_EQ(keys, expected);
    EXPECT_FALSE(json.contains("appQuitDateTime"));
}

TEST_F(SaveFile, SavedRecordReadsBackTheSame) {
    PlayerProgress saved;
    saved.Level = 5;
    saved.globalLevelDoneCount = 9;
    saved.tutorialDone = true;
    saved.coins = 1234;
    saved.prizeProgress = 0.1f;
    saved.musicOn = false;
    saved.sfxOn = false;
    saved.hapticOn = false;
    saved.appQuitTime = 1065139277.3333333;
    saved.appQuitDateTime = DateTime{Minutes{42}}; // in memory only
    saved.finishedTutorials = 2;
    PlayerProgressHelper::SavePlayerProgress(saved);

    PlayerProgress read = PlayerProgressHelper::ReadPlayerProgress();
    EXPECT_EQ(read.Level, 5);
    EXPECT_EQ(read.GUILevel(), 6);
    EXPECT_EQ(read.NextGUILevel(), 7);
    EXPECT_EQ(read.appQuitDateTime, DateTime{});
    read.appQuitDateTime = saved.appQuitDateTime;
    EXPECT_EQ(read, saved);
    // Floats are written in their shortest form.
    EXPECT_NE(DecodedSave().find("\"prizeProgress\":0.1,"), std::string::npos) << DecodedSave();
}

TEST_F(SaveFile, SavingNothingWritesNothing) {
    PlayerProgressHelper::SavePlayerProgress(nullptr);
    EXPECT_FALSE(host::Storage::FileExists(SavePath()));
}

TEST_F(SaveFile, UnreadableFileIsKeptAsBadAndReplacedByTheDefaultRecord) {
    struct Case {
        const char* label;
        std::string text;
    };
    const Case cases[] = {
        {"not Base64", "this is not base64!"},
        {"empty", ""},
        {"Base64 of text that is not JSON", Encryptor::EncryptBase64("Level=5")},
        {"a JSON array", Encryptor::EncryptBase64("[5]")},
        {"a number as text", Encryptor::EncryptBase64(R"({"Level":"5"})")},
        {"a fraction for an integer", Encryptor::EncryptBase64(R"({"Level":5.5})")},
        {"an integer beyond 32 bits", Encryptor::EncryptBase64(R"({"coins":4294967296})")},
        {"a number for a switch", Encryptor::EncryptBase64(R"({"Level":2,"musicOn":1})")},
        {"text for a float", Encryptor::EncryptBase64(R"({"prizeProgress":"half"})")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WriteText(SavePath(), c.text);
        std::remove(DataFile("zqpp.bad").c_str());

        EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress(), PlayerProgress{});
        EXPECT_EQ(DecodedSave(), kDefaultJson);
        EXPECT_EQ(ReadText(DataFile("zqpp.bad")), c.text);
    }
}

TEST_F(SaveFile, MissingKeysKeepTheirDefaultsAndUnknownKeysAreIgnored) {
    const std::string text =
        Encryptor::EncryptBase64(R"({"coins":250,"Level":3,"hapticOn":false,"appQuitDateTime":"2024-05-01",)"
                                 R"("bonus":{"x":1}})");
    WriteText(SavePath(), text);

    PlayerProgress expected;
    expected.Level = 3;
    expected.coins = 250;
    expected.hapticOn = false;
    EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress(), expected);
    // A readable file is left as it is.
    EXPECT_EQ(ReadText(SavePath()), text);
    EXPECT_FALSE(host::Storage::FileExists(DataFile("zqpp.bad")));
}

TEST_F(SaveFile, FileSystemErrorsAreLoggedAndLeaveTheProgressAlone) {
    // A folder where the save file should be: it can be neither read nor replaced.
    std::filesystem::create_directory(SavePath());

    PlayerProgress progress;
    progress.Level = 7;
    PlayerProgressHelper::SavePlayerProgress(progress);
    EXPECT_TRUE(flowtest::LogHas("cannot save the progress")) << "no log line";
    EXPECT_EQ(progress.Level, 7);

    host::ClearLogHistory();
    EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress(), PlayerProgress{});
    EXPECT_TRUE(flowtest::LogHas("PlayerProgressHelper: cannot read")) << "no log line";
    EXPECT_TRUE(std::filesystem::is_directory(SavePath()));
    EXPECT_FALSE(host::Storage::FileExists(DataFile("zqpp.bad")));
}

TEST(PlayerProgress, FillDataCountsMinutesFromTheZeroDate) {
    PlayerProgress progress;
    progress.appQuitTime = 1065139277.25;
    progress.FillData();
    EXPECT_EQ(progress.appQuitDateTime.time_since_epoch().count(), 1065139277.25);
    EXPECT_EQ(progress.appQuitDateTime - DateTime{}, Minutes{1065139277.25});
}

TEST(PlayerProgress, NowCountsDaysFromYearOne) {
    // 2020-01-01 is day 737424 after 0001-01-01 and 2100-01-01 is day 766644.
    const double days = ZeroDateClock::now().time_since_epoch().count() / (24 * 60);
    EXPECT_GT(days, 737424);
    EXPECT_LT(days, 766644);
}

} // namespace
