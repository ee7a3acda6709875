// Sound clips, sources, the SDL_mixer output (on SDL's dummy driver) and haptic patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/Runtime.h"
#include "host/platform/Audio.h"
#include "host/platform/Haptics.h"
#include "host/platform/Log.h"
#include "host/platform/Random.h"
#include "host/platform/sdl/SdlAudio.h"

using namespace host;

namespace {

// Checks sound from synthesis to output: the samples of generated clips, what sources and the
// mixer play and record, WAV loading, and haptic patterns. The clip tests need no device, while
// the fixtures hold a Runtime and reset the history before each test, because the audio, log and
// haptic state is shared by the whole process. The play history is kept apart from the mixer, so
// playback can be checked even when no device is open.
int Peak(const AudioClip& clip) {
    int peak = 0;
    for (std::int16_t s : clip.samples())
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

TEST(SynthesizedClip, IsAudibleAsLongAsItsLongestVoiceAndEndsInSilence) {
    auto clip =
        SynthesizeClip("clink", {{ToneSpec::Wave::Sine, 2000, 2400, 0, 0.1f},
                                 {ToneSpec::Wave::Triangle, 3000, 3000, 0.05f, 0.2f, 0.002f, 0.5f, 0.3f}});
    EXPECT_EQ(clip->name(), "clink");
    EXPECT_NEAR(clip->length(), 0.25f, 1.0f / 44100);
    EXPECT_GT(Peak(*clip), 32767 / 4) << "loud enough to hear";
    EXPECT_LT(std::abs(clip->samples().front()), 200) << "starts without a click";
    EXPECT_LT(std::abs(clip->samples().back()), 200) << "ends without a click";
}

TEST(SynthesizedClip, LoudVoicesClipInsteadOfWrappingAround) {
    // Four square voices in phase sum to four times full scale while they are loud.
    std::vector<ToneSpec> voices(4, ToneSpec{ToneSpec::Wave::Square, 200, 200, 0, 0.05f, 0.001f, 1.0f});
    auto clip = SynthesizeClip("loud", voices);
    // Four times full scale is 131068, which would wrap to -4 in 16 bits; clamping holds it at
    // 32767. The 250 samples span more than one period of the 200 Hz wave, so both signs are
    // covered.
    for (int i = 100; i < 350; ++i)
        ASSERT_EQ(std::abs(clip->samples()[i]), 32767) << "at sample " << i;
}

TEST(SynthesizedClip, NoiseIsTheSameEveryTimeAndLeavesTheGameRandomSourceAlone) {
    ToneSpec crack{ToneSpec::Wave::Noise, 0, 0, 0, 0.1f};
    // The noise must not draw from the game's generator, or making a sound would shift every later
    // random result; an unchanged draw count shows that.
    const auto draws = Random::DrawCount();
    auto a = SynthesizeClip("crack", {crack});
    auto b = SynthesizeClip("crack", {crack});
    EXPECT_EQ(a->samples(), b->samples());
    EXPECT_EQ(Random::DrawCount(), draws);
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The final 0 keeps a driver that is already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0); // as under ctest, when run by hand
        SetLogEcho(false);
        ClearLogHistory();
        Audio::ClearHistory();
    }
    // The mixer is global, so it is closed here lest one test's open device carry over into the
    // next.
    void TearDown() override { Audio::CloseMixer(); }
    Runtime rt;
    AudioClipRef clip = SynthesizeClip("blip", {{}});
};

TEST_F(AudioTest, SourcesRecordEachOneShotWithItsVolumeAndTime) {
    GameObject& o = rt.scene().CreateObject("speaker");
    AudioSource& source = o.AddComponent<AudioSource>();
    source.volume = 0.5f;
    // One frame moves the game clock off zero, so the recorded time can be told from an unset one.
    rt.RunFrame();
    source.PlayOneShot(clip);
    source.PlayOneShot(clip, 0.5f);
    // Muted, inactive and without a clip: each of the next three calls has just one reason to be
    // dropped, so only the first two are recorded.
    source.mute = true;
    source.PlayOneShot(clip);
    source.mute = false;
    o.SetActive(false);
    source.PlayOneShot(clip);
    o.SetActive(true);
    source.PlayOneShot(nullptr);

    auto played = Audio::History();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].clip, "blip");
    EXPECT_FLOAT_EQ(played[0].volume, 0.5f);
    // The source's volume and the call's scale multiply: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(played[1].volume, 0.25f);
    EXPECT_FLOAT_EQ(played[0].time, Time().time());
    EXPECT_GT(played[0].time, 0);
}

TEST_F(AudioTest, TheMixerPlaysOneShotsOverEachOtherOnFreeChannels) {
    ASSERT_TRUE(Audio::OpenMixer()) << "tests run with SDL_AUDIODRIVER=dummy";
    EXPECT_TRUE(Audio::OpenMixer()) << "opening again is harmless";
    // Two seconds is long enough for every copy to be still playing when the channels are counted.
    // Twenty is more than the eight channels SDL_mixer starts with.
    auto longClip = SynthesizeClip("long", {{ToneSpec::Wave::Sine, 440, 440, 0, 2.0f}});
    for (int i = 0; i < 20; ++i)
        Audio::PlayOneShot(longClip, 0.1f);
    EXPECT_EQ(sdl::MixerChannelsPlaying(), 20) << "no one-shot stopped another, channels were added";
    EXPECT_EQ(Audio::History().size(), 20u);
    Audio::CloseMixer();
    EXPECT_FALSE(Audio::mixerOpen());
    Audio::PlayOneShot(longClip, 1);
    EXPECT_EQ(Audio::History().size(), 21u) << "silent, still recorded";
}

TEST_F(AudioTest, WithoutASoundDeviceTheGameRunsSilentAfterOneLogLine) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because setenv may invalidate the pointer getenv returned.
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(Audio::OpenMixer());
    // The environment is restored before the first ASSERT, which could leave the test early and
    // pass the bad driver on to later tests.
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(Audio::mixerOpen());
    auto lines = LogHistory();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("silent"), std::string::npos) << lines[0];
    Audio::PlayOneShot(clip, 1);
    EXPECT_EQ(Audio::History().size(), 1u);
}

// Writes a minimal 16-bit PCM file with a 44-byte header. The vector holds interleaved samples, so
// one stereo frame takes two entries. Numbers go out in the machine's byte order, which matches
// the format only on a little-endian host.
void WriteWav(const std::string& path, const std::vector<std::int16_t>& frames, int rate, int channels) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(frames.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the data, so 52 for eight
    // samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame: 22050 Hz in stereo gives 88200 and 4.
    u32(static_cast<std::uint32_t>(rate * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(frames.data()), bytes);
}

TEST_F(AudioTest, WavFilesLoadAsTheirSamplesAndABadFileIsOneLogLine) {
    // The process id keeps test processes running at the same time from sharing a file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("breakbank-pop-" + std::to_string(::getpid()) + ".wav"))
            .string();
    // Both 16-bit extremes are included to show up any scaling or clamping on load. Eight values
    // in two channels are four frames, hence the length of 4 / 22050 s.
    const std::vector<std::int16_t> samples{0, 1000, -1000, 32767, -32768, 5, 6, 7};
    WriteWav(path, samples, 22050, 2);
    auto loaded = AudioClip::LoadWav(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->name(), std::filesystem::path(path).stem().string());
    EXPECT_EQ(loaded->frequency(), 22050);
    EXPECT_EQ(loaded->channels(), 2);
    EXPECT_EQ(loaded->samples(), samples);
    EXPECT_FLOAT_EQ(loaded->length(), 4.0f / 22050);

    // The file was removed after the first load, so the same path now stands for one that can't be
    // read.
    EXPECT_EQ(AudioClip::LoadWav(path), nullptr);
    ASSERT_EQ(LogHistory().size(), 1u);
    EXPECT_NE(LogHistory()[0].find(path), std::string::npos);
}

class HapticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Haptics::ClearHistory();
        Haptics::SetEnabled(true);
    }
    // The switch is global, so it is turned on again even if a test stops while it is off.
    void TearDown() override { Haptics::SetEnabled(true); }
    Runtime rt;
};

TEST_F(HapticsTest, PatternsAreRecordedInOrderWhileSwitchedOn) {
    EXPECT_TRUE(Haptics::enabled()) << "on by default";
    Haptics::Play(HapticPattern::LightImpact);
    Haptics::SetEnabled(false);
    // A pattern played while switched off is dropped, not kept for later, so it is missing from
    // the list below.
    Haptics::Play(HapticPattern::Failure);
    Haptics::SetEnabled(true);
    Haptics::Play(HapticPattern::MediumImpact);
    Haptics::Play(HapticPattern::Success);
    std::vector<HapticPattern> patterns;
    for (const PlayedHaptic& p : Haptics::History())
        patterns.push_back(p.pattern);
    EXPECT_EQ(patterns,
              (std::vector{HapticPattern::LightImpact, HapticPattern::MediumImpact, HapticPattern::Success}));
}

} // namespace
