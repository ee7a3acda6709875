// Fuzz target: the WAV reader. A file either is refused with a reason, or gives whole frames of
// mono or stereo samples at a rate the mixer can convert, never more samples than the file has
// bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/platform/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string error;
    const auto pcm = host::DecodeWav(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!pcm) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (pcm->channels < 1 || pcm->channels > 2) std::abort();
    if (pcm->sampleRate < 4000 || pcm->sampleRate > 384000) std::abort();
    if (pcm->samples.size() % static_cast<std::size_t>(pcm->channels) != 0) std::abort();
    if (pcm->samples.size() > size) std::abort();
    if (pcm->samples.size() / static_cast<std::size_t>(pcm->channels) >
        static_cast<std::size_t>(pcm->sampleRate) * 60)
        std::abort();
    return 0;
}
