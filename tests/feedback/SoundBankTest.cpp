// Clip names to clips: registered clips, sound files, built-in sounds and generated tones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "feedback/SoundBank.h"
#include "host/Runtime.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a Runtime and a temporary folder that SetUp makes the bank's sound folder, so a
// test can put a file there and then ask the bank for it by clip name. The process id in the
// folder's name keeps test programs that run at the same time out of each other's files.
class SoundBankTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("breakbank-sounds-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // The runtime member is constructed before SetUp runs, so the folder is set on this test's
        // own bank.
        SoundBank::SetFolder(folder.string());
    }
    void TearDown() override { fs::remove_all(folder); }
    // The bank's clips and folder are the runtime's, so each test starts with a bank of its own.
    host::Runtime runtime;
    fs::path folder;
};

// One sample beyond 3000 in either direction is enough, roughly a tenth of the 16-bit peak of
// 32767; a clip of zeros or faint noise fails.
bool Audible(const host::AudioClip& clip) {
    return std::any_of(clip.samples().begin(), clip.samples().end(),
                       [](std::int16_t s) { return std::abs(s) > 3000; });
}

TEST_F(SoundBankTest, EveryNameSoundsAndDifferentNamesSoundDifferent) {
    auto names = SoundBank::BuiltInNames();
    names.push_back("a_name_nobody_made");
    names.push_back("another_unknown_name");
    for (const std::string& name : names) {
        auto clip = SoundBank::Get(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name(), name);
        EXPECT_TRUE(Audible(*clip)) << name;
        EXPECT_LT(clip->length(), 1.5f) << name << " is a short effect";
    }
    // Compares the sample data, not the pointers: two separate clips holding the same tone would
    // fail here.
    EXPECT_NE(SoundBank::Get("a_name_nobody_made")->samples(),
              SoundBank::Get("another_unknown_name")->samples());
    // Compares the shared pointers, so the second call has to hand back the very same clip.
    EXPECT_EQ(SoundBank::Get("coin_drop"), SoundBank::Get("coin_drop")) << "made once";
}

TEST_F(SoundBankTest, RegisteredClipsAndSoundFilesComeBeforeTheBuiltInSounds) {
    // Register takes no separate name, so the clip's own name is the key that puts it ahead of the
    // built-in coin_pick.
    auto mine = std::make_shared<host::AudioClip>("coin_pick", std::vector<std::int16_t>{1, 2, 3}, 8000);
    SoundBank::Register(mine);
    EXPECT_EQ(SoundBank::Get("coin_pick"), mine);

    // A minimal 16-bit mono WAV of four samples.
    const std::int16_t samples[4] = {100, -100, 200, -200};
    std::ofstream out(folder / "coin_drop.wav", std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the fmt chunk, 8 of
    // the data header and 8 of samples, 44 in all.
    u32(36 + 8);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    // Bytes per second: 8000 samples of one channel at 2 bytes each.
    u32(16000);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(8);
    out.write(reinterpret_cast<const char*>(samples), 8);
    // Closing flushes the stream; without it the bytes could still sit in the buffer when the bank
    // opens the file.
    out.close();
    auto fromFile = SoundBank::Get("coin_drop");
    EXPECT_EQ(fromFile->samples(), (std::vector<std::int16_t>{100, -100, 200, -200}));
    EXPECT_EQ(fromFile->name(), "coin_drop");
}

} // namespace
