#pragma once
// Reading WAV files: RIFF with integer PCM of 8, 16, 24 or 32 bits or 32-bit float samples, mono or
// stereo (also in the extensible header), turned into 16-bit PCM at the file's own rate. A sound
// effect is from 4000 to 384000 Hz, at most 60 s long and its file at most 64 MiB.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct Pcm16 {
    // Interleaved frames of `channels` samples.
    std::vector<std::int16_t> samples;
    int sampleRate = 0;
    int channels = 0;
};

// The file's sound; nothing, with the reason in `error`, when it cannot be read or is not a WAV of
// one of the encodings above.
std::optional<Pcm16> ReadWavFile(const std::string& path, std::string& error);
// The same for a WAV file's bytes.
std::optional<Pcm16> DecodeWav(std::string_view bytes, std::string& error);

} // namespace host
