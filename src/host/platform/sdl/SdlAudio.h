#pragma once
// The SDL_mixer sound output: each one-shot on a free mixer channel, channels added when all are busy.
// SDL_mixer has one output per process, so there is at most one of these at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/platform/AudioOutput.h"

struct Mix_Chunk;

namespace host::sdl {

class SdlMixerOutput final : public AudioOutput {
public:
    // Opens the output; null, with the reason in `error`, when there is no sound device or another
    // output is open.
    static std::unique_ptr<SdlMixerOutput> Open(std::string& error);
    ~SdlMixerOutput() override;
    SdlMixerOutput(const SdlMixerOutput&) = delete;
    SdlMixerOutput& operator=(const SdlMixerOutput&) = delete;

    // Plays the clip at volume 0..1 over whatever is playing.
    void Play(const AudioClipRef& clip, float volume) override;
    // Channels playing now (for tests of the real output).
    int channelsPlaying() const;

private:
    // A clip converted to the output's format. The clip is watched, so that a new clip made at the
    // address of a freed one is never served the old sound.
    struct CachedChunk {
        std::weak_ptr<const AudioClip> clip;
        std::vector<std::uint8_t> pcm;
        Mix_Chunk* chunk = nullptr;
    };

    SdlMixerOutput() = default;
    bool IsPlaying(const Mix_Chunk* chunk) const;
    Mix_Chunk* ChunkFor(const AudioClipRef& clip);

    bool initedAudio_ = false;
    int frequency_ = 44100;
    std::uint16_t format_ = 0;
    int channels_ = 2;
    int allocatedChannels_ = 0;
    std::unordered_map<const AudioClip*, CachedChunk> chunks_;
    // Chunks of freed clips that were still playing when their address was reused.
    std::vector<CachedChunk> retired_;
};

} // namespace host::sdl
