/*
 * Turns the bytes of a WAV file into interleaved 16-bit samples at the file's own rate.
 * ReadWavFile checks the file's size, loads it and hands the bytes to DecodeWav, which walks the
 * chunks once, noting the format fields and where the samples lie. Only after the walk are
 * encoding, channels, rate and length checked, so the chunks may come in either order. Sample then
 * converts one value at a time, relying on those checks for its format and width. Each refusal
 * returns nothing and a reason in `error`.
 */
#include "host/platform/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/platform/Storage.h"

namespace host {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

constexpr std::uint32_t kLowestRate = 4000;
constexpr std::uint32_t kHighestRate = 384000;
constexpr std::uint32_t kLongestSeconds = 60;
constexpr std::uintmax_t kLargestFile = 64u << 20;

// Assembles `width` bytes (1 to 4), lowest first: 44 AC 00 00 gives 0xAC44, or 44100. There is no
// bounds check here, so the caller must know that at + width lies within `bytes`.
std::uint32_t ReadLittle(std::string_view bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= std::uint32_t{static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)])}
                 << (8 * i);
    return value;
}

// One sample of `bits` at `at`, scaled to 16 bits.
std::int16_t Sample(std::string_view bytes, std::size_t at, std::uint16_t format, int bits) {
    if (format == kFormatFloat) {
        const std::uint32_t raw = ReadLittle(bytes, at, 4);
        float f;
        std::memcpy(&f, &raw, sizeof f);
        // NaN would pass through the clamp and has no meaningful integer value, so it becomes
        // silence, as infinities do.
        if (!std::isfinite(f)) f = 0;
        // Full scale is symmetric: -1 gives -32767 and 1 gives 32767, while 0.5 rounds to 16384.
        return static_cast<std::int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
    }
    switch (bits) {
    case 8: // unsigned, centred on 128
        // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
        return static_cast<std::int16_t>((static_cast<int>(ReadLittle(bytes, at, 1)) - 128) * 256);
    case 16:
        return static_cast<std::int16_t>(ReadLittle(bytes, at, 2));
    case 24:
        // Skips the lowest byte and keeps the top two, cutting rather than rounding: 56 34 12
        // (0x123456) gives 0x1234.
        return static_cast<std::int16_t>(ReadLittle(bytes, at + 1, 2));
    default: // 32
        return static_cast<std::int16_t>(ReadLittle(bytes, at + 2, 2));
    }
}

} // namespace

std::optional<Pcm16> DecodeWav(std::string_view bytes, std::string& error) {
    // The length is tested first because substr throws when its start is past the end.
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        error = "not a RIFF WAVE file";
        return std::nullopt;
    }
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    bool haveFormat = false;
    std::string_view data;
    bool haveData = false;
    // Runs only while a whole 8-byte chunk header is left; a shorter tail is ignored.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string_view id = bytes.substr(at, 4);
        const std::size_t size = ReadLittle(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        // A chunk that claims more than the file holds keeps what is there (writers that never
        // patched the length after recording).
        const std::size_t available = std::min(size, bytes.size() - body);
        if (id == "fmt ") {
            if (available < 16) {
                error = "format chunk too short";
                return std::nullopt;
            }
            format = static_cast<std::uint16_t>(ReadLittle(bytes, body, 2));
            channels = static_cast<std::uint16_t>(ReadLittle(bytes, body + 2, 2));
            rate = ReadLittle(bytes, body + 4, 4);
            bits = static_cast<std::uint16_t>(ReadLittle(bytes, body + 14, 2));
            // The extensible header keeps the real format code in the first two bytes of its
            // sub-format, at offset 24, hence the 26 bytes needed.
            if (format == kFormatExtensible) {
                if (available < 26) {
                    error = "extensible format chunk too short";
                    return std::nullopt;
                }
                format = static_cast<std::uint16_t>(ReadLittle(bytes, body + 24, 2));
            }
            haveFormat = true;
        } else if (id == "data") {
            data = bytes.substr(body, available);
            haveData = true;
        }
        // Chunks are padded to an even length.
        at = body + size + (size & 1);
        // With a 32-bit size_t a huge size can wrap the sum; stopping here keeps the walk from
        // going backwards.
        if (at < body) break;
    }
    if (!haveFormat || !haveData) {
        error = haveFormat ? "no data chunk" : "no format chunk";
        return std::nullopt;
    }
    const bool integer = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floating = format == kFormatFloat && bits == 32;
    if (!integer && !floating) {
        error = "unsupported encoding (format " + std::to_string(format) + ", " + std::to_string(bits) +
                " bits): use PCM or 32-bit float";
        return std::nullopt;
    }
    if (channels < 1 || channels > 2) {
        error = std::to_string(channels) + " channels: use mono or stereo";
        return std::nullopt;
    }
    // The mixer converts a sound to its own rate (44.1 or 48 kHz): from 1 Hz that multiplies its
    // size by tens of thousands.
    if (rate < kLowestRate || rate > kHighestRate) {
        error = "sample rate " + std::to_string(rate) + " Hz: use " + std::to_string(kLowestRate) + " to " +
                std::to_string(kHighestRate) + " Hz";
        return std::nullopt;
    }
    const std::size_t width = bits / 8;
    const std::size_t frameBytes = width * channels;
    // Compares whole frames, so exactly 60 s passes: 2646000 frames at 44100 Hz. The checks above
    // keep frameBytes between 1 and 8, never zero.
    if (data.size() / frameBytes > std::size_t{kLongestSeconds} * rate) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(data.size() / frameBytes) / rate);
        error = std::string(seconds) + " s long: a sound effect is at most " +
                std::to_string(kLongestSeconds) + " s";
        return std::nullopt;
    }
    Pcm16 pcm;
    pcm.sampleRate = static_cast<int>(rate);
    pcm.channels = channels;
    // An incomplete last frame is dropped: 10 bytes of 16-bit stereo make 2 frames. An empty data
    // chunk gives a sound without samples.
    const std::size_t frames = data.size() / frameBytes;
    pcm.samples.reserve(frames * channels);
    // `data` is a view into `bytes`, so the pointer difference is its offset in the file, which
    // Sample indexes from.
    const std::size_t offset = static_cast<std::size_t>(data.data() - bytes.data());
    for (std::size_t i = 0; i < frames * channels; ++i)
        pcm.samples.push_back(Sample(bytes, offset + i * width, format, bits));
    return pcm;
}

std::optional<Pcm16> ReadWavFile(const std::string& path, std::string& error) {
    std::string bytes;
    // The longest sound at the highest rate in 32-bit stereo is under 180 MiB; a file larger than
    // 64 MiB is refused before it is read.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // When the size can't be found, the read goes ahead and ReadFile decides whether it fails.
    if (!ec && size > kLargestFile) {
        error = "larger than " + std::to_string(kLargestFile >> 20) + " MiB";
        return std::nullopt;
    }
    if (!Storage::ReadFile(path, bytes, &error)) return std::nullopt;
    return DecodeWav(bytes, error);
}

} // namespace host
