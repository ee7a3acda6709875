/*
 * Builds sound clips from WAV files or from synthesised voices, and plays them as one-shots. A
 * synthesised clip holds a function that mixes its voices when the samples are first asked for,
 * whereas a WAV is read at once. A play passes from the source to Audio, which records it in the
 * running runtime and then hands it to the output if there is one.
 */
#include "host/platform/Audio.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <numbers>

#include "host/RuntimeAccess.h"
#include "host/platform/AudioOutput.h"
#include "host/platform/Log.h"
#include "host/platform/WavFile.h"
#include "host/scene/GameObject.h"
#include "host/time/Clock.h"

namespace host {
namespace {

// A small, fixed noise generator: synthesised clips must not draw from the game's random source.
class Noise {
public:
    // A zero state would stay zero through the shifts and xors and give a constant -1, so seed 0
    // is swapped for a fixed value.
    explicit Noise(std::uint32_t seed)
        : state_(seed ? seed : 0x9e3779b9u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Maps the 32-bit state onto -1..1: 0x80000000 gives 0.
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

// The 32-bit FNV-1a hash, which depends on the bytes of the name alone, so a name gives the same
// noise from run to run.
std::uint32_t NameSeed(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    return h;
}

float Wave(ToneSpec::Wave wave, double phase, Noise& noise) {
    // Phase counts cycles, not radians, so its fraction is the place within the wave: 2.75 gives
    // 0.75, where the triangle is at 0 and the square at -1.
    const double cycle = phase - std::floor(phase);
    switch (wave) {
    case ToneSpec::Wave::Sine:
        return static_cast<float>(std::sin(2 * std::numbers::pi * cycle));
    case ToneSpec::Wave::Square:
        return cycle < 0.5 ? 1.0f : -1.0f;
    case ToneSpec::Wave::Triangle:
        return static_cast<float>(cycle < 0.5 ? 4 * cycle - 1 : 3 - 4 * cycle);
    case ToneSpec::Wave::Saw:
        return static_cast<float>(2 * cycle - 1);
    case ToneSpec::Wave::Noise:
        return noise.Next();
    }
    return 0;
}

} // namespace

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int sampleRate, int channels)
    : name_(std::move(name))
    , samples_(std::move(samples))
    , sampleRate_(sampleRate > 0 ? sampleRate : 44100)
    , channels_(std::clamp(channels, 1, 2)) {}

AudioClip::AudioClip(std::string name, std::function<std::vector<std::int16_t>()> make, int sampleRate,
                     int channels)
    : name_(std::move(name))
    , make_(std::move(make))
    , sampleRate_(sampleRate > 0 ? sampleRate : 44100)
    , channels_(std::clamp(channels, 1, 2)) {}

const std::vector<std::int16_t>& AudioClip::samples() const {
    // The first call fills the samples and drops the maker, so later calls return the same buffer.
    // Should the maker throw, it is kept and the next call tries again.
    if (make_) {
        samples_ = make_();
        make_ = nullptr;
    }
    return samples_;
}

float AudioClip::length() const {
    // Samples are counted over both channels: 88200 stereo samples at 44100 Hz last one second.
    // Asking for the length makes a synthesised clip's samples.
    return static_cast<float>(samples().size()) / static_cast<float>(channels_) /
           static_cast<float>(sampleRate_);
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, std::string name) {
    std::string error;
    auto pcm = ReadWavFile(path, error);
    if (!pcm) {
        Log("Audio: cannot read " + path + ": " + error);
        return nullptr;
    }
    if (name.empty()) name = std::filesystem::path(path).stem().string();
    return std::make_shared<AudioClip>(std::move(name), std::move(pcm->samples), pcm->sampleRate,
                                       pcm->channels);
}

namespace {

std::vector<std::int16_t> Synthesize(const std::string& name, const std::vector<ToneSpec>& voices,
                                     int sampleRate) {
    const double rate = sampleRate;
    double total = 0;
    for (const ToneSpec& v : voices)
        total = std::max(total, static_cast<double>(std::max(0.0f, v.delay) + std::max(0.0f, v.seconds)));
    // The buffer reaches the end of the latest voice: a delay of 0.25 s and 0.5 s of sound at
    // 44100 Hz need 33075 samples.
    std::vector<float> mix(static_cast<std::size_t>(std::ceil(total * rate)), 0.0f);
    // One generator serves the voices in turn, so reordering them changes the noise they get.
    Noise noise(NameSeed(name));
    for (const ToneSpec& v : voices) {
        if (v.seconds <= 0) continue;
        const auto first = static_cast<std::size_t>(std::max(0.0f, v.delay) * rate);
        const auto count = static_cast<std::size_t>(v.seconds * rate);
        // An attack of at least one sample keeps t / attack from dividing by zero.
        const double attack =
            std::clamp(static_cast<double>(v.attack), 1.0 / rate, static_cast<double>(v.seconds));
        // Falls by 60 dB from the end of the attack to the end of the voice.
        const double decayRate = std::log(1000.0) / std::max(1.0 / rate, v.seconds - attack);
        const bool glide = v.startHz > 0 && v.endHz > 0 && v.startHz != v.endHz;
        const double fade = std::min(0.003, v.seconds * 0.5);
        double phase = 0;
        for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            const double progress = t / v.seconds;
            // The pitch moves by equal ratios, not equal steps in Hz: halfway from 440 to 880 it
            // is about 622 Hz.
            const double hz = glide ? v.startHz * std::pow(static_cast<double>(v.endHz) / v.startHz, progress)
                                    : std::max(0.0f, v.startHz);
            double level = t < attack ? t / attack : std::exp(-(t - attack) * decayRate);
            // A last few milliseconds of fade, so the voice never ends on a click.
            const double left = v.seconds - t;
            if (left < fade) level *= left / fade;
            float sample = Wave(v.wave, phase, noise);
            if (v.noise > 0) sample = sample * (1 - v.noise) + noise.Next() * v.noise;
            mix[first + i] += static_cast<float>(sample * level * v.volume);
            // Phase is summed sample by sample, so a gliding pitch bends the wave without a jump.
            phase += hz / rate;
        }
    }
    std::vector<std::int16_t> pcm(mix.size());
    // Overlapping voices can add up to more than 1, so the mix is clamped before scaling;
    // otherwise it would not fit 16 bits.
    for (std::size_t i = 0; i < mix.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
    return pcm;
}

} // namespace

std::shared_ptr<AudioClip> SynthesizeClip(std::string name, const std::vector<ToneSpec>& voices,
                                          int sampleRate) {
    if (sampleRate <= 0) sampleRate = 44100;
    // Copies the name and voices; it must be built before the next statement moves from name.
    auto make = [name, voices, sampleRate] { return Synthesize(name, voices, sampleRate); };
    return std::make_shared<AudioClip>(std::move(name), std::function<std::vector<std::int16_t>()>(make),
                                       sampleRate, 1);
}

void SoundRecord::Add(PlayedSound sound) {
    sounds_.push_back(std::move(sound));
    while (sounds_.size() > kLength)
        sounds_.pop_front();
}

void Audio::PlayOneShot(const AudioClipRef& clip, float volume) {
    if (!clip || !Runtime::HasCurrent()) return;
    Runtime& runtime = Runtime::Current();
    volume = std::clamp(volume, 0.0f, 1.0f);
    // Recorded before the output is looked up, so a silent platform keeps the same history.
    runtime.sounds().Add(
        {clip->name(), volume, runtime.clock().time(), runtime.clock().realtimeSinceStartup()});
    if (AudioOutput* output = runtime.platform().audioOutput()) output->Play(clip, volume);
}

std::vector<PlayedSound> Audio::History() {
    return Runtime::HasCurrent() ? Runtime::Current().sounds().All() : std::vector<PlayedSound>{};
}

void Audio::ClearHistory() {
    if (Runtime::HasCurrent()) Runtime::Current().sounds().Clear();
}

void AudioSource::PlayOneShot(const AudioClipRef& clip, float volumeScale) {
    if (!clip || mute || !isActiveAndEnabled()) return;
    // The product may pass 1 and is clamped in Audio::PlayOneShot: 0.5 times 3 plays at 1.
    Audio::PlayOneShot(clip, volume * volumeScale);
}

} // namespace host
