#pragma once
// Sound: clips of 16-bit PCM (read from WAV files or synthesised), sources that play them as
// one-shots mixed over each other, and a record of what was played.
//
// One-shots are heard through the running platform's AudioOutput: the window build's sound device,
// none in the headless build (where every one-shot is only recorded). Either way Audio::History()
// tells what was played.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/scene/Component.h"

namespace host {

class AudioClip {
public:
    // `samples` are interleaved frames of `channels` (1 or 2) samples.
    AudioClip(std::string name, std::vector<std::int16_t> samples, int sampleRate, int channels = 1);
    // A clip whose samples are made by `make` when they are first read: a build without a sound
    // device (the headless one) records the clip's plays by name and never pays for them.
    AudioClip(std::string name, std::function<std::vector<std::int16_t>()> make, int sampleRate,
              int channels = 1);

    const std::string& name() const { return name_; }
    int frequency() const { return sampleRate_; }
    int channels() const { return channels_; }
    const std::vector<std::int16_t>& samples() const;
    // Duration in seconds.
    float length() const;

    // A WAV file (see WavFile.h for the encodings) as 16-bit PCM at its own rate and channel count; named
    // `name`, or after the file's stem when empty. Null, after one log line, when it cannot be read.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string name = {});

private:
    std::string name_;
    mutable std::function<std::vector<std::int16_t>()> make_;
    mutable std::vector<std::int16_t> samples_;
    int sampleRate_;
    int channels_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// One voice of a synthesised clip: a waveform whose pitch glides from startHz to endHz, with a quick
// attack and an exponential decay to silence at its end.
struct ToneSpec {
    enum class Wave { Sine, Square, Triangle, Saw, Noise };
    Wave wave = Wave::Sine;
    float startHz = 880;
    float endHz = 880;
    // When the voice starts within the clip, and how long it sounds.
    float delay = 0;
    float seconds = 0.15f;
    // Seconds to full level.
    float attack = 0.004f;
    // Peak level, 0..1.
    float volume = 0.7f;
    // 0..1 of white noise mixed into the waveform (grit for impacts and cracks).
    float noise = 0;
};

// The voices mixed into one mono clip, when its samples are first read. Deterministic: the noise
// comes from the clip's name, never from the game's shared random source.
std::shared_ptr<AudioClip> SynthesizeClip(std::string name, const std::vector<ToneSpec>& voices,
                                          int sampleRate = 44100);

// What the output was asked to play.
struct PlayedSound {
    std::string clip;
    float volume = 1;
    // Game time and real time of the runtime at that moment.
    float time = 0;
    float realTime = 0;
};

// The one-shots a runtime played, the most recent kept; each runtime has its own.
class SoundRecord {
public:
    static constexpr std::size_t kLength = 1024;
    void Add(PlayedSound sound);
    // Oldest first.
    std::vector<PlayedSound> All() const { return {sounds_.begin(), sounds_.end()}; }
    void Clear() { sounds_.clear(); }

private:
    std::deque<PlayedSound> sounds_;
};

class Audio {
public:
    // Plays `clip` once at `volume` (0..1) over whatever is already playing, through the running
    // platform's output, and records it in the running runtime's SoundRecord. Without a runtime
    // nothing plays.
    static void PlayOneShot(const AudioClipRef& clip, float volume);

    // The running runtime's record; empty without one.
    static std::vector<PlayedSound> History();
    static void ClearHistory();
};

// A sound emitter on a scene object. An inactive or disabled source, or a muted one, plays nothing.
class AudioSource final : public Component {
public:
    // 0..1, multiplied with each one-shot's own scale.
    float volume = 1;
    bool mute = false;

    // One play of `clip` that does not stop earlier one-shots of this source.
    void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1);
};

} // namespace host
