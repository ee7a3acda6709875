#pragma once
// The SDL side of host audio: WAV reading and the SDL_mixer output. Used by host/platform/Audio.cpp
// only; game code goes through host::Audio and host::AudioSource.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host {
class AudioClip;
}

namespace host::sdl {

struct Pcm16 {
    std::vector<std::int16_t> samples;
    int sampleRate = 0;
    int channels = 0;
};

// The file as 16-bit PCM (mono or stereo); nothing, with the reason in `error`, on failure.
std::optional<Pcm16> ReadWav(const std::string& path, std::string& error);

// The SDL_mixer output. Open answers false, with the reason in `error`, when there is no device.
bool MixerOpen(std::string& error);
void MixerClose();
bool MixerIsOpen();
// Plays the clip on a free channel (adding channels when all are busy) at volume 0..1.
void MixerPlay(const std::shared_ptr<const AudioClip>& clip, float volume);
// Channels playing now (for tests of the real output).
int MixerChannelsPlaying();

} // namespace host::sdl
