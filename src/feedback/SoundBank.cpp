#include "feedback/SoundBank.h"
#include "host/Runtime.h"

#include <filesystem>
#include <map>

namespace {

using host::ToneSpec;
using Wave = host::ToneSpec::Wave;

struct Bank {
    std::map<std::string, host::AudioClipRef, std::less<>> clips;
    std::string folder = BREAKBANK_RESOURCES_DIR "/Audio";
};

// The running runtime's: its clips are made for its output and end with it.
Bank& TheBank() {
    return host::Runtime::Current().State<Bank>();
}

// The built-in sounds: short voices that read as coins, the bank, merges and the win.
const std::map<std::string, std::vector<ToneSpec>, std::less<>>& Presets() {
    static const std::map<std::string, std::vector<ToneSpec>, std::less<>> presets{
        // A coin lifted off the floor: a short bright tick.
        {"coin_pick",
         {{Wave::Sine, 1800, 2300, 0, 0.06f, 0.002f, 0.6f},
          {Wave::Triangle, 3600, 3600, 0, 0.04f, 0.002f, 0.2f}}},
        // Metal on metal: two inharmonic partials and a touch of grit.
        {"coin_drop",
         {{Wave::Sine, 2637, 2637, 0, 0.14f, 0.001f, 0.5f},
          {Wave::Sine, 3951, 3951, 0, 0.09f, 0.001f, 0.3f},
          {Wave::Noise, 0, 0, 0, 0.015f, 0.001f, 0.25f}}},
        // Coins melting into one: a rising sweep and a chime on top.
        {"coin_merge",
         {{Wave::Triangle, 500, 1100, 0, 0.18f, 0.01f, 0.5f},
          {Wave::Sine, 1320, 2640, 0.08f, 0.2f, 0.005f, 0.45f}}},
        // A coin landing on the stack: two quick notes up.
        {"coin_collect",
         {{Wave::Sine, 1568, 1568, 0, 0.08f, 0.002f, 0.5f},
          {Wave::Sine, 2093, 2093, 0.07f, 0.14f, 0.002f, 0.5f}}},
        // The bank cracking open: a burst of noise over a falling thud.
        {"pig_break",
         {{Wave::Noise, 0, 0, 0, 0.35f, 0.002f, 0.7f},
          {Wave::Square, 140, 50, 0, 0.25f, 0.003f, 0.35f, 0.5f},
          {Wave::Sine, 90, 60, 0, 0.3f, 0.005f, 0.6f}}},
        // The level won: a rising major arpeggio.
        {"win",
         {{Wave::Triangle, 523, 523, 0.0f, 0.25f, 0.005f, 0.45f},
          {Wave::Triangle, 659, 659, 0.1f, 0.25f, 0.005f, 0.45f},
          {Wave::Triangle, 784, 784, 0.2f, 0.25f, 0.005f, 0.45f},
          {Wave::Triangle, 1047, 1047, 0.3f, 0.45f, 0.005f, 0.5f}}},
        // Coins clinking as one is picked out of the pile: struck metal, two inharmonic partials
        // over a click, in four pitches so a run of picks does not repeat itself.
        {"coin_clink_1",
         {{Wave::Sine, 2480, 2480, 0, 0.16f, 0.001f, 0.45f},
          {Wave::Sine, 3670, 3670, 0, 0.1f, 0.001f, 0.3f},
          {Wave::Noise, 0, 0, 0, 0.012f, 0.0005f, 0.3f}}},
        {"coin_clink_2",
         {{Wave::Sine, 2790, 2790, 0, 0.15f, 0.001f, 0.45f},
          {Wave::Sine, 4120, 4120, 0, 0.09f, 0.001f, 0.28f},
          {Wave::Noise, 0, 0, 0, 0.012f, 0.0005f, 0.3f}}},
        {"coin_clink_3",
         {{Wave::Sine, 2210, 2210, 0, 0.18f, 0.001f, 0.45f},
          {Wave::Sine, 3390, 3390, 0, 0.11f, 0.001f, 0.3f},
          {Wave::Sine, 2230, 2230, 0.05f, 0.1f, 0.001f, 0.22f},
          {Wave::Noise, 0, 0, 0, 0.012f, 0.0005f, 0.3f}}},
        {"coin_clink_4",
         {{Wave::Sine, 3050, 3050, 0, 0.13f, 0.001f, 0.42f},
          {Wave::Sine, 4480, 4480, 0, 0.08f, 0.001f, 0.26f},
          {Wave::Sine, 3070, 3070, 0.04f, 0.09f, 0.001f, 0.2f},
          {Wave::Noise, 0, 0, 0, 0.01f, 0.0005f, 0.3f}}},
        // A coin set down on the stack: a dull wooden knock and the ring of the coin on it.
        {"stack_clack_1",
         {{Wave::Triangle, 420, 260, 0, 0.06f, 0.001f, 0.6f, 0.35f},
          {Wave::Sine, 1760, 1760, 0.005f, 0.12f, 0.001f, 0.3f}}},
        {"stack_clack_2",
         {{Wave::Triangle, 380, 240, 0, 0.06f, 0.001f, 0.6f, 0.35f},
          {Wave::Sine, 1980, 1980, 0.005f, 0.12f, 0.001f, 0.3f}}},
        // Coins swept into one: a rising breath of noise, then a bright chime as the new coin
        // appears.
        {"merge_whoosh",
         {{Wave::Saw, 180, 900, 0, 0.22f, 0.08f, 0.3f, 0.85f},
          {Wave::Sine, 1568, 1568, 0.2f, 0.25f, 0.003f, 0.4f},
          {Wave::Sine, 2349, 2349, 0.2f, 0.2f, 0.003f, 0.25f}}},
        // A ceramic bank shattering: a hard crack, the body's low thud and shards ticking down.
        {"ceramic_break",
         {{Wave::Noise, 0, 0, 0, 0.08f, 0.0005f, 0.8f},
          {Wave::Sine, 110, 55, 0, 0.3f, 0.002f, 0.6f},
          {Wave::Square, 3200, 2600, 0.01f, 0.05f, 0.001f, 0.2f, 0.6f},
          {Wave::Sine, 4100, 4100, 0.07f, 0.05f, 0.001f, 0.22f, 0.4f},
          {Wave::Sine, 3600, 3600, 0.13f, 0.05f, 0.001f, 0.18f, 0.4f},
          {Wave::Sine, 4500, 4500, 0.2f, 0.04f, 0.001f, 0.14f, 0.4f},
          {Wave::Noise, 0, 0, 0.05f, 0.25f, 0.01f, 0.25f}}},
        // The level won: a quick major arpeggio up to a held chord with a sparkle on top.
        {"win_jingle",
         {{Wave::Triangle, 523, 523, 0.0f, 0.16f, 0.004f, 0.42f},
          {Wave::Triangle, 659, 659, 0.11f, 0.16f, 0.004f, 0.42f},
          {Wave::Triangle, 784, 784, 0.22f, 0.16f, 0.004f, 0.42f},
          {Wave::Triangle, 1047, 1047, 0.33f, 0.6f, 0.004f, 0.45f},
          {Wave::Triangle, 659, 659, 0.33f, 0.6f, 0.004f, 0.25f},
          {Wave::Sine, 2093, 2093, 0.36f, 0.35f, 0.002f, 0.15f},
          {Wave::Sine, 3136, 3136, 0.45f, 0.3f, 0.002f, 0.1f}}},
        // The tray refusing a merge: a low, buzzing "uh-uh", two notes down.
        {"tray_refuse",
         {{Wave::Square, 330, 320, 0, 0.1f, 0.004f, 0.3f, 0.35f},
          {Wave::Square, 247, 240, 0.13f, 0.16f, 0.004f, 0.3f, 0.35f},
          {Wave::Sine, 165, 160, 0, 0.29f, 0.004f, 0.35f}}},
        // An interface tap.
        {"button", {{Wave::Sine, 1000, 900, 0, 0.05f, 0.002f, 0.4f}}},
    };
    return presets;
}

host::AudioClipRef Make(std::string_view name) {
    std::string key(name);
    const std::filesystem::path file = std::filesystem::path(TheBank().folder) / (key + ".wav");
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec))
        if (auto clip = host::AudioClip::LoadWav(file.string(), key)) return clip;
    if (auto preset = Presets().find(name); preset != Presets().end())
        return host::SynthesizeClip(key, preset->second);
    // A soft blip whose pitch comes from the name, so different names sound different.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : key)
        h = (h ^ c) * 16777619u;
    const float hz = 500.0f + static_cast<float>(h % 1000u);
    return host::SynthesizeClip(key, {{Wave::Sine, hz, hz * 1.1f, 0, 0.12f, 0.003f, 0.5f}});
}

} // namespace

host::AudioClipRef SoundBank::Get(std::string_view name) {
    auto& clips = TheBank().clips;
    if (auto found = clips.find(name); found != clips.end()) return found->second;
    auto clip = Make(name);
    clips.emplace(std::string(name), clip);
    return clip;
}

void SoundBank::Register(host::AudioClipRef clip) {
    if (!clip) return;
    TheBank().clips[clip->name()] = std::move(clip);
}

std::string SoundBank::Folder() {
    return TheBank().folder;
}

void SoundBank::SetFolder(std::string folder) {
    // The clips made from the last folder's files are forgotten.
    Bank& bank = TheBank();
    bank.folder = std::move(folder);
    bank.clips.clear();
}

std::vector<std::string> SoundBank::BuiltInNames() {
    std::vector<std::string> names;
    for (const auto& [name, voices] : Presets())
        names.push_back(name);
    return names;
}
