// Sound clips, sources, WAV files, haptic patterns, and the platform's sound and vibration devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/Runtime.h"
#include "host/platform/Audio.h"
#include "host/platform/AudioOutput.h"
#include "host/platform/HapticDevice.h"
#include "host/platform/Haptics.h"
#include "host/platform/Log.h"
#include "host/platform/Random.h"
#include "host/platform/WavFile.h"
#include "host/platform/headless/HeadlessPlatform.h"

using namespace host;

namespace {

// Tests of synthesized clips, sound playback, WAV decoding and haptic patterns. Playback tests
// need a live Runtime: sounds and patterns go through the static Audio and Haptics calls, reach
// the devices of the running platform, and are read back from the histories, which start empty
// with a new Runtime. Decoder tests build their files in memory: Le packs numbers, Fmt joins them
// into a format chunk's body, Riff wraps the chunks, and DecodeWav gets the resulting string. Only
// the LoadWav test goes through the disk, with a file from WriteWav.
int Peak(const AudioClip& clip) {
    int peak = 0;
    for (std::int16_t s : clip.samples())
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// The second voice starts at 0.05 s and lasts 0.2 s, so it ends at 0.25 s, after the first voice's
// 0.1 s; that later end is the clip's length, to within one sample at 44100 Hz.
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
    // The square wave swings both ways, so the magnitude is compared: a clamped sum sits at 32767
    // on either side, while a sum that wrapped in 16 bits would land on some other value.
    for (int i = 100; i < 350; ++i)
        ASSERT_EQ(std::abs(clip->samples()[i]), 32767) << "at sample " << i;
}

// Equal samples from two calls show that the noise does not depend on earlier synthesis, and the
// unchanged draw count shows that making a clip cannot shift the random sequence the game sees.
TEST(SynthesizedClip, NoiseIsTheSameEveryTimeAndLeavesTheGameRandomSourceAlone) {
    ToneSpec crack{ToneSpec::Wave::Noise, 0, 0, 0, 0.1f};
    const auto draws = Random::DrawCount();
    auto a = SynthesizeClip("crack", {crack});
    auto b = SynthesizeClip("crack", {crack});
    EXPECT_EQ(a->samples(), b->samples());
    EXPECT_EQ(Random::DrawCount(), draws);
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogEcho(false); }
    Runtime rt;
    // The inner braces are one ToneSpec with its default values, so the clip has a single voice.
    AudioClipRef clip = SynthesizeClip("blip", {{}});
};

TEST_F(AudioTest, SourcesRecordEachOneShotWithItsVolumeAndTime) {
    GameObject& o = rt.scene().CreateObject("speaker");
    AudioSource& source = o.AddComponent<AudioSource>();
    source.volume = 0.5f;
    // Running a frame first moves the clock off zero, which the check for a time above 0 at the
    // end relies on.
    rt.RunFrame();
    source.PlayOneShot(clip);
    source.PlayOneShot(clip, 0.5f);
    // Of the five one-shots only the first two are kept: a muted source, an inactive object and a
    // null clip each leave no entry. Mute and activity are restored after each case so that the
    // next one fails for its own reason alone.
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
    // The source's volume multiplies the one given to the call: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(played[1].volume, 0.25f);
    EXPECT_FLOAT_EQ(played[0].time, Time().time());
    EXPECT_GT(played[0].time, 0);
}

// A sound device and a vibrator that write down what reaches them.
struct RecordingOutput : AudioOutput {
    std::vector<std::pair<std::string, float>> played;
    // Keeps the clip's name instead of the reference, so the record can be compared after the
    // runtime is gone.
    void Play(const AudioClipRef& clip, float volume) override { played.emplace_back(clip->name(), volume); }
};
struct RecordingVibrator : HapticDevice {
    std::vector<std::pair<float, std::uint32_t>> rumbles;
    void Rumble(float strength, std::uint32_t milliseconds) override {
        rumbles.emplace_back(strength, milliseconds);
    }
};
// Hands out devices it does not own. The Runtime owns the platform, so the recorders must be
// declared outside the Runtime's scope to outlive it and still be readable afterwards.
class PlatformWithDevices : public HeadlessPlatform {
public:
    RecordingOutput* output;
    RecordingVibrator* vibrator;
    PlatformWithDevices(RecordingOutput* o, RecordingVibrator* v)
        : output(o)
        , vibrator(v) {}
    AudioOutput* audioOutput() override { return output; }
    HapticDevice* hapticDevice() override { return vibrator; }
};

TEST(PlatformDevices, OneShotsAndPatternsReachTheRunningPlatformsDevicesAndAreRecordedWithoutThem) {
    RecordingOutput output;
    RecordingVibrator vibrator;
    auto clip = SynthesizeClip("blip", {{}});
    {
        Runtime rt(std::make_unique<PlatformWithDevices>(&output, &vibrator));
        Audio::PlayOneShot(clip, 1.5f);
        Haptics::Play(HapticPattern::Success);
        // The switch also stops the recording: the Failure pattern below reaches neither the
        // vibrator nor the history, which therefore stays at one entry.
        Haptics::SetEnabled(false);
        Haptics::Play(HapticPattern::Failure);
        EXPECT_EQ(Audio::History().size(), 1u);
        EXPECT_EQ(Haptics::History().size(), 1u);
    }
    // The first runtime has ended here, and the recorders still hold what reached them. Ending it
    // before the next one is made also keeps the two from overlapping.
    ASSERT_EQ(output.played.size(), 1u);
    EXPECT_EQ(output.played[0], (std::pair<std::string, float>{"blip", 1.0f})) << "volume clamped to 0..1";
    ASSERT_EQ(vibrator.rumbles.size(), 1u) << "nothing rumbles while switched off";
    EXPECT_EQ(vibrator.rumbles[0].second, Haptics::RumbleOf(HapticPattern::Success).milliseconds);
    EXPECT_FLOAT_EQ(vibrator.rumbles[0].first, Haptics::RumbleOf(HapticPattern::Success).strength);

    Runtime silent; // the headless platform has neither device
    EXPECT_TRUE(Audio::History().empty()) << "a new runtime starts with no sounds played";
    EXPECT_TRUE(Haptics::History().empty());
    EXPECT_TRUE(Haptics::enabled()) << "and with the switch on";
    Audio::PlayOneShot(clip, 1);
    Haptics::Play(HapticPattern::LightImpact);
    // Still one: the second runtime's sound did not go to the device of the platform that has
    // ended.
    EXPECT_EQ(output.played.size(), 1u);
    EXPECT_EQ(Audio::History().size(), 1u) << "silent, still recorded";
    EXPECT_EQ(Haptics::History().size(), 1u);
}

// Relies on no Runtime being alive; those of the other tests end with their test.
TEST(PlatformDevices, WithoutARuntimeNothingPlaysAndNothingIsKept) {
    Audio::PlayOneShot(SynthesizeClip("blip", {{}}), 1);
    Haptics::Play(HapticPattern::Success);
    EXPECT_TRUE(Audio::History().empty());
    EXPECT_TRUE(Haptics::History().empty());
}

// Writes a 16-bit PCM file with the usual 44-byte header. The numbers go out in the host's own
// byte order, so the file is valid only from a little-endian machine. No padding is needed, as two
// bytes per sample always make an even data size.
void WriteWav(const std::string& path, const std::vector<std::int16_t>& frames, int rate, int channels) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(frames.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 8 + 16 for the format chunk and
    // 8 for the data chunk's header make 36.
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
    // The process id keeps test runs going on at the same time from sharing a file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("breakbank-pop-" + std::to_string(::getpid()) + ".wav"))
            .string();
    const std::vector<std::int16_t> samples{0, 1000, -1000, 32767, -32768, 5, 6, 7};
    WriteWav(path, samples, 22050, 2);
    auto loaded = AudioClip::LoadWav(path);
    // Removed before the first assertion, so a failure leaves nothing behind, and the second load
    // below then meets a missing file.
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->name(), std::filesystem::path(path).stem().string());
    EXPECT_EQ(loaded->frequency(), 22050);
    EXPECT_EQ(loaded->channels(), 2);
    EXPECT_EQ(loaded->samples(), samples);
    // Eight samples in two channels are four frames, and the length counts frames.
    EXPECT_FLOAT_EQ(loaded->length(), 4.0f / 22050);

    EXPECT_EQ(AudioClip::LoadWav(path), nullptr);
    // Exactly one line also means that the successful load logged nothing.
    ASSERT_EQ(LogHistory().size(), 1u);
    EXPECT_NE(LogHistory()[0].find(path), std::string::npos);
}

// A RIFF file of the given chunks, each an id and its body.
std::string Riff(const std::vector<std::pair<std::string, std::string>>& chunks) {
    std::string body = "WAVE";
    for (const auto& [id, bytes] : chunks) {
        body += id;
        // The size field holds the unpadded length: "abc" is announced as 3 bytes but takes up 4,
        // so a reader must skip the padding byte itself.
        const auto n = static_cast<std::uint32_t>(bytes.size());
        for (int i = 0; i < 4; ++i)
            body += static_cast<char>((n >> (8 * i)) & 0xFF);
        body += bytes;
        if (bytes.size() % 2) body += '\0';
    }
    std::string file = "RIFF";
    // Counts everything after the size field, including the WAVE tag and any padding.
    const auto n = static_cast<std::uint32_t>(body.size());
    for (int i = 0; i < 4; ++i)
        file += static_cast<char>((n >> (8 * i)) & 0xFF);
    return file + body;
}
// The lowest bytes of the value, least significant first, whatever the host's byte order.
// Le(0xFC18, 2) gives 18 FC, which reads as -1000 in signed 16 bits.
std::string Le(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}
// The 16-byte body of a format chunk. The block size is a whole-number division, so 12-bit mono
// gives 1 and 4-bit mono gives 0; those cases are meant to be refused for their encoding.
std::string Fmt(int format, int channels, int rate, int bits) {
    const int block = channels * bits / 8;
    return Le(format, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * block, 4) + Le(block, 2) + Le(bits, 2);
}
std::string FloatBits(float f) {
    std::uint32_t raw;
    std::memcpy(&raw, &f, 4);
    return Le(raw, 4);
}

TEST(WavFile, EveryPlainEncodingBecomesSixteenBitSamples) {
    // The 16 basic bytes, then the extension's size of 22, the valid bits, the channel mask and
    // the true format, 3 for float. The last 14 bytes of the subformat are filler, so this passes
    // only while the decoder ignores them.
    const std::string extensibleFloat =
        Fmt(0xFFFE, 1, 8000, 32) + Le(22, 2) + Le(32, 2) + Le(4, 4) + Le(3, 2) + std::string(14, 'x');
    // Expected values follow from scaling to 16 bits: unsigned 8-bit is centred first, so 0xFF
    // becomes (255 - 128) * 256 = 32512, and 0x40000000 keeps its upper half, 16384. Floats are
    // clamped to -1..1 and scaled by 32767, so -4 gives -32767, not -32768, and 0.5 gives 16383.5,
    // rounded to 16384.
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::int16_t> samples;
        int channels;
    } cases[] = {
        {"8-bit unsigned",
         Riff({{"fmt ", Fmt(1, 1, 8000, 8)}, {"data", Le(0x80, 1) + Le(0xFF, 1) + Le(0x00, 1)}}),
         {0, 127 * 256, -32768},
         1},
        {"16-bit stereo",
         Riff({{"fmt ", Fmt(1, 2, 8000, 16)}, {"data", Le(1000, 2) + Le(0xFC18, 2)}}),
         {1000, -1000},
         2},
        {"24-bit keeps the high bytes",
         Riff({{"fmt ", Fmt(1, 1, 8000, 24)}, {"data", Le(0x7FFFFF, 3) + Le(0x800000, 3)}}),
         {32767, -32768},
         1},
        {"32-bit integer", Riff({{"fmt ", Fmt(1, 1, 8000, 32)}, {"data", Le(0x40000000, 4)}}), {16384}, 1},
        {"float, clamped",
         Riff({{"fmt ", Fmt(3, 1, 8000, 32)}, {"data", FloatBits(0.5f) + FloatBits(-4.0f)}}),
         {16384, -32767},
         1},
        {"extensible float", Riff({{"fmt ", extensibleFloat}, {"data", FloatBits(1.0f)}}), {32767}, 1},
        {"odd chunks are padded and unknown ones skipped",
         Riff({{"LIST", "abc"}, {"fmt ", Fmt(1, 1, 8000, 16)}, {"data", Le(7, 2)}}),
         {7},
         1},
        {"a half frame at the end is dropped",
         Riff({{"fmt ", Fmt(1, 2, 8000, 16)}, {"data", Le(5, 2) + Le(6, 2) + Le(9, 2)}}),
         {5, 6},
         2},
    };
    for (const Case& c : cases) {
        std::string error;
        auto pcm = DecodeWav(c.file, error);
        ASSERT_TRUE(pcm) << c.name << ": " << error;
        EXPECT_EQ(pcm->samples, c.samples) << c.name;
        EXPECT_EQ(pcm->channels, c.channels) << c.name;
        EXPECT_EQ(pcm->sampleRate, 8000) << c.name;
    }
}

TEST(WavFile, TheEdgesOfTheRangesArePlayed) {
    // The same 240000 one-byte frames last exactly 60 s at 4000 Hz, so the lowest rate also tests
    // the longest length allowed; at 384000 Hz they last 0.625 s.
    for (int rate : {4000, 384000}) {
        std::string error;
        auto pcm =
            DecodeWav(Riff({{"fmt ", Fmt(1, 1, rate, 8)}, {"data", std::string(60 * 4000, '\x80')}}), error);
        ASSERT_TRUE(pcm) << rate << ": " << error;
        EXPECT_EQ(pcm->sampleRate, rate);
        EXPECT_EQ(pcm->samples.size(), 60u * 4000);
    }
}

TEST(WavFile, WhatItCannotPlayIsRefusedWithTheReason) {
    // Each file has one fault to be named. The rate beyond 31 bits does not fit Fmt's int, so it
    // is patched in at byte 24: 12 bytes of RIFF header, 8 of chunk header, then 2 each for format
    // and channels. The clip over a minute has one frame too many, 240001, which still prints as
    // 60.0 s.
    struct Case {
        const char* name;
        std::string file;
        const char* reason;
    } cases[] = {
        {"not a WAV", "RIFX0000WAVE", "not a RIFF WAVE"},
        {"too short", "RIFF", "not a RIFF WAVE"},
        {"no format", Riff({{"data", Le(1, 2)}}), "no format chunk"},
        {"no data", Riff({{"fmt ", Fmt(1, 1, 8000, 16)}}), "no data chunk"},
        {"ADPCM", Riff({{"fmt ", Fmt(2, 1, 8000, 4)}, {"data", "ab"}}), "unsupported encoding"},
        {"12-bit", Riff({{"fmt ", Fmt(1, 1, 8000, 12)}, {"data", "ab"}}), "unsupported encoding"},
        {"surround", Riff({{"fmt ", Fmt(1, 6, 8000, 16)}, {"data", std::string(12, '\0')}}), "6 channels"},
        {"no rate", Riff({{"fmt ", Fmt(1, 1, 0, 16)}, {"data", "ab"}}), "sample rate 0 Hz"},
        // A 1 Hz or 2 Hz sound once passed and then asked the mixer's converter for 44100 times its
        // size.
        {"1 Hz", Riff({{"fmt ", Fmt(1, 1, 1, 16)}, {"data", "ab"}}),
         "sample rate 1 Hz: use 4000 to 384000 Hz"},
        {"2 Hz", Riff({{"fmt ", Fmt(1, 2, 2, 16)}, {"data", "abcd"}}), "sample rate 2 Hz"},
        {"3999 Hz", Riff({{"fmt ", Fmt(1, 1, 3999, 16)}, {"data", "ab"}}), "sample rate 3999 Hz"},
        {"beyond 384 kHz", Riff({{"fmt ", Fmt(1, 1, 384001, 16)}, {"data", "ab"}}), "sample rate 384001 Hz"},
        {"a rate beyond 31 bits",
         Riff({{"fmt ", Fmt(1, 1, 0, 16)}, {"data", "ab"}}).replace(24, 4, Le(0xFFFFFFFFu, 4)),
         "sample rate 4294967295 Hz"},
        {"over a minute", Riff({{"fmt ", Fmt(1, 1, 4000, 8)}, {"data", std::string(4000 * 60 + 1, '\x80')}}),
         "60.0 s long: a sound effect is at most 60 s"},
        {"format chunk cut short", Riff({{"fmt ", Fmt(1, 1, 8000, 16).substr(0, 10)}, {"data", "ab"}}),
         "too short"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(DecodeWav(c.file, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        // The reason need only occur within the message, so its other wording can change freely.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

// A new Runtime for each test gives an empty history and the switch turned on.
class HapticsTest : public ::testing::Test {
protected:
    Runtime rt;
};

TEST_F(HapticsTest, PatternsAreRecordedInOrderWhileSwitchedOn) {
    EXPECT_TRUE(Haptics::enabled()) << "on by default";
    Haptics::Play(HapticPattern::LightImpact);
    Haptics::SetEnabled(false);
    Haptics::Play(HapticPattern::Failure);
    // Switching on again does not bring back the pattern played while off: Failure is missing from
    // the expected list.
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
