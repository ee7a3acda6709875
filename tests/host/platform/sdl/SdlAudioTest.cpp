// The SDL_mixer sound output, on SDL's dummy driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/Runtime.h"
#include "host/platform/Audio.h"
#include "host/platform/headless/HeadlessPlatform.h"
#include "host/platform/sdl/SdlAudio.h"

using namespace host;

namespace {

// The headless frame loop with the real sound output.
class HeadlessWithMixer : public HeadlessPlatform {
public:
    // Borrows the output. The test keeps ownership, so it can close the mixer while the runtime
    // still exists.
    explicit HeadlessWithMixer(AudioOutput* output)
        : output_(output) {}
    AudioOutput* audioOutput() override { return output_; }

private:
    AudioOutput* output_;
};

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The final 0 leaves a driver already named in the environment as it is.
        setenv("SDL_AUDIODRIVER", "dummy", 0); // as under ctest, when run by hand
    }
};

TEST_F(SdlAudioTest, TheMixerPlaysOneShotsOverEachOtherOnFreeChannels) {
    std::string error;
    auto mixer = sdl::SdlMixerOutput::Open(error);
    ASSERT_TRUE(mixer) << "tests run with SDL_AUDIODRIVER=dummy: " << error;
    std::string second;
    EXPECT_FALSE(sdl::SdlMixerOutput::Open(second)) << "one output per process";
    EXPECT_NE(second.find("open already"), std::string::npos) << second;

    Runtime rt(std::make_unique<HeadlessWithMixer>(mixer.get()));
    // Two seconds is far longer than the loop takes, so all twenty sounds still overlap when they
    // are counted. SDL_mixer starts with 8 channels, so the output has to add more.
    auto longClip = SynthesizeClip("long", {{ToneSpec::Wave::Sine, 440, 440, 0, 2.0f}});
    for (int i = 0; i < 20; ++i)
        Audio::PlayOneShot(longClip, 0.1f);
    EXPECT_EQ(mixer->channelsPlaying(), 20) << "no one-shot stopped another, channels were added";
    EXPECT_EQ(Audio::History().size(), 20u);

    // The runtime still holds the plain pointer, so nothing may be played through it from here on.
    mixer.reset();
    auto again = sdl::SdlMixerOutput::Open(error);
    EXPECT_TRUE(again) << "a closed output can be opened again: " << error;
}

TEST_F(SdlAudioTest, WithoutASoundDeviceThereIsNoOutputAndTheReason) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the text that getenv returned. After that, `before`
    // only tells an unset variable from an empty one.
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string error;
    auto mixer = sdl::SdlMixerOutput::Open(error);
    // Restored before the checks, so the environment is back in place for later tests whatever the
    // outcome.
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(mixer);
    EXPECT_FALSE(error.empty());
}

} // namespace
