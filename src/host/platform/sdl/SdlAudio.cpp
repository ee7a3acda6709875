/*
 * Plays clips through SDL_mixer, converting each one once to the format the device was opened
 * with. Play asks ChunkFor for the converted sound, which comes from a cache keyed by the clip's
 * address, and starts it on an idle channel. The mixer reads the cached bytes while a channel
 * plays, so an entry must outlive its playback. Open and the destructor share the process-wide
 * flag that allows one output at a time.
 */
#include "host/platform/sdl/SdlAudio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <SDL.h>
#include <SDL_mixer.h>

#include "host/platform/Audio.h"

namespace host::sdl {
namespace {

// Converts interleaved PCM between formats with SDL's converter.
bool Convert(const void* data, int bytes, SDL_AudioFormat fromFormat, int fromChannels, int fromRate,
             SDL_AudioFormat toFormat, int toChannels, int toRate, std::vector<Uint8>& out) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, fromFormat, static_cast<Uint8>(fromChannels), fromRate, toFormat,
                          static_cast<Uint8>(toChannels), toRate) < 0)
        return false;
    // SDL converts in place, so the buffer must hold the largest intermediate size, len_mult times
    // the input; len_cvt then tells how much of it is the result.
    out.assign(static_cast<std::size_t>(bytes) * std::max(1, cvt.len_mult), 0);
    std::memcpy(out.data(), data, static_cast<std::size_t>(bytes));
    if (cvt.needed) {
        cvt.buf = out.data();
        cvt.len = bytes;
        if (SDL_ConvertAudio(&cvt) < 0) return false;
        out.resize(static_cast<std::size_t>(cvt.len_cvt));
    } else {
        out.resize(static_cast<std::size_t>(bytes));
    }
    return true;
}

// SDL_mixer's one output of the process is taken.
bool g_outputOpen = false;

} // namespace

bool SdlMixerOutput::IsPlaying(const Mix_Chunk* chunk) const {
    // A channel still names its last chunk after finishing, so the chunk alone does not prove that
    // it plays.
    for (int i = 0; i < allocatedChannels_; ++i)
        if (Mix_Playing(i) && Mix_GetChunk(i) == chunk) return true;
    return false;
}

Mix_Chunk* SdlMixerOutput::ChunkFor(const AudioClipRef& clip) {
    auto found = chunks_.find(clip.get());
    if (found != chunks_.end()) {
        // An expired or different clip at this address fails the comparison, and its entry is
        // replaced below.
        if (found->second.clip.lock() == clip) return found->second.chunk;
        // Freeing a playing chunk would cut its sound off, so it is set aside until the
        // destructor.
        if (IsPlaying(found->second.chunk))
            retired_.push_back(std::move(found->second));
        else
            Mix_FreeChunk(found->second.chunk);
        chunks_.erase(found);
    }
    const auto& samples = clip->samples();
    if (samples.empty()) return nullptr;
    CachedChunk entry;
    entry.clip = clip;
    if (!Convert(samples.data(), static_cast<int>(samples.size() * sizeof(std::int16_t)), AUDIO_S16SYS,
                 clip->channels(), clip->frequency(), format_, channels_, frequency_, entry.pcm))
        return nullptr;
    // The chunk points into `pcm` without copying it. Moving the entry keeps the vector's buffer
    // where it is, so the pointer stays valid in the map and in retired_.
    entry.chunk = Mix_QuickLoad_RAW(entry.pcm.data(), static_cast<Uint32>(entry.pcm.size()));
    if (!entry.chunk) return nullptr;
    Mix_Chunk* chunk = entry.chunk;
    chunks_.emplace(clip.get(), std::move(entry));
    return chunk;
}

std::unique_ptr<SdlMixerOutput> SdlMixerOutput::Open(std::string& error) {
    if (g_outputOpen) {
        error = "the sound output is open already";
        return nullptr;
    }
    std::unique_ptr<SdlMixerOutput> output(new SdlMixerOutput());
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
            error = SDL_GetError();
            return nullptr;
        }
        output->initedAudio_ = true;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) < 0) {
        error = Mix_GetError();
        // The destructor returns early while g_outputOpen is false, so the subsystem is given back
        // here.
        if (output->initedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        output->initedAudio_ = false;
        return nullptr;
    }
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&output->frequency_, &format, &output->channels_);
    output->format_ = format;
    output->allocatedChannels_ = Mix_AllocateChannels(16);
    g_outputOpen = true;
    return output;
}

SdlMixerOutput::~SdlMixerOutput() {
    if (!g_outputOpen) return;
    // Playback stops and chunks are freed before the mixer closes; the sample buffers go last,
    // with the members.
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : chunks_)
        Mix_FreeChunk(c.chunk);
    for (CachedChunk& c : retired_)
        Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    if (initedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_outputOpen = false;
}

void SdlMixerOutput::Play(const AudioClipRef& clip, float volume) {
    if (!clip) return;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    int channel = -1;
    for (int i = 0; i < allocatedChannels_ && channel < 0; ++i)
        if (!Mix_Playing(i)) channel = i;
    if (channel < 0) {
        channel = allocatedChannels_;
        // Doubling from 16 makes 32, and channel 16, the first new one, takes this sound. If no
        // channel was added, the sound is dropped.
        allocatedChannels_ = Mix_AllocateChannels(allocatedChannels_ * 2);
        if (channel >= allocatedChannels_) return;
    }
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    Mix_PlayChannel(channel, chunk, 0);
}

int SdlMixerOutput::channelsPlaying() const {
    return Mix_Playing(-1);
}

} // namespace host::sdl
