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

// A clip converted to the output's format. The clip is watched, so that a new clip made at the
// address of a freed one is never served the old sound.
struct CachedChunk {
    std::weak_ptr<const AudioClip> clip;
    std::vector<Uint8> pcm;
    Mix_Chunk* chunk = nullptr;
};

struct Mixer {
    bool open = false;
    bool initedAudio = false;
    int frequency = 44100;
    Uint16 format = AUDIO_S16SYS;
    int channels = 2;
    int allocatedChannels = 0;
    std::unordered_map<const AudioClip*, CachedChunk> chunks;
    // Chunks of freed clips that were still playing when their address was reused.
    std::vector<CachedChunk> retired;
};

Mixer& TheMixer() {
    static Mixer mixer;
    return mixer;
}

bool IsPlaying(const Mix_Chunk* chunk) {
    for (int i = 0; i < TheMixer().allocatedChannels; ++i)
        if (Mix_Playing(i) && Mix_GetChunk(i) == chunk) return true;
    return false;
}

Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    Mixer& m = TheMixer();
    auto found = m.chunks.find(clip.get());
    if (found != m.chunks.end()) {
        if (found->second.clip.lock() == clip) return found->second.chunk;
        if (IsPlaying(found->second.chunk))
            m.retired.push_back(std::move(found->second));
        else
            Mix_FreeChunk(found->second.chunk);
        m.chunks.erase(found);
    }
    const auto& samples = clip->samples();
    if (samples.empty()) return nullptr;
    CachedChunk entry;
    entry.clip = clip;
    if (!Convert(samples.data(), static_cast<int>(samples.size() * sizeof(std::int16_t)), AUDIO_S16SYS,
                 clip->channels(), clip->frequency(), m.format, m.channels, m.frequency, entry.pcm))
        return nullptr;
    entry.chunk = Mix_QuickLoad_RAW(entry.pcm.data(), static_cast<Uint32>(entry.pcm.size()));
    if (!entry.chunk) return nullptr;
    Mix_Chunk* chunk = entry.chunk;
    m.chunks.emplace(clip.get(), std::move(entry));
    return chunk;
}

} // namespace

std::optional<Pcm16> ReadWav(const std::string& path, std::string& error) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &length)) {
        error = SDL_GetError();
        return std::nullopt;
    }
    Pcm16 pcm;
    pcm.sampleRate = spec.freq;
    pcm.channels = std::clamp<int>(spec.channels, 1, 2);
    std::vector<Uint8> converted;
    bool ok = Convert(buffer, static_cast<int>(length), spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                      pcm.channels, spec.freq, converted);
    SDL_FreeWAV(buffer);
    if (!ok) {
        error = SDL_GetError();
        return std::nullopt;
    }
    pcm.samples.resize(converted.size() / sizeof(std::int16_t));
    std::memcpy(pcm.samples.data(), converted.data(), pcm.samples.size() * sizeof(std::int16_t));
    return pcm;
}

bool MixerOpen(std::string& error) {
    Mixer& m = TheMixer();
    if (m.open) return true;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
            error = SDL_GetError();
            return false;
        }
        m.initedAudio = true;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) < 0) {
        error = Mix_GetError();
        if (m.initedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m.initedAudio = false;
        return false;
    }
    int channels = 2;
    Mix_QuerySpec(&m.frequency, &m.format, &channels);
    m.channels = channels;
    m.allocatedChannels = Mix_AllocateChannels(16);
    m.open = true;
    return true;
}

void MixerClose() {
    Mixer& m = TheMixer();
    if (!m.open) return;
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : m.chunks)
        Mix_FreeChunk(c.chunk);
    for (CachedChunk& c : m.retired)
        Mix_FreeChunk(c.chunk);
    m.chunks.clear();
    m.retired.clear();
    Mix_CloseAudio();
    if (m.initedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m.initedAudio = false;
    m.open = false;
}

bool MixerIsOpen() {
    return TheMixer().open;
}

void MixerPlay(const std::shared_ptr<const AudioClip>& clip, float volume) {
    Mixer& m = TheMixer();
    if (!m.open) return;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    int channel = -1;
    for (int i = 0; i < m.allocatedChannels && channel < 0; ++i)
        if (!Mix_Playing(i)) channel = i;
    if (channel < 0) {
        channel = m.allocatedChannels;
        m.allocatedChannels = Mix_AllocateChannels(m.allocatedChannels * 2);
        if (channel >= m.allocatedChannels) return;
    }
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    Mix_PlayChannel(channel, chunk, 0);
}

int MixerChannelsPlaying() {
    return TheMixer().open ? Mix_Playing(-1) : 0;
}

} // namespace host::sdl
