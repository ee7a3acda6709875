#pragma once
// The clips behind the clip names of the audio configuration. A name is served, in this order, by a
// clip registered under it, by "<name>.wav" in the sound folder, by one of the built-in synthesised
// sounds, or else by a short generated tone of its own pitch — so every configured name makes a
// sound even before the game has sound files.
#include <string>
#include <string_view>
#include <vector>

#include "host/platform/Audio.h"

class SoundBank {
public:
    // The clip for `name` (made once, then kept).
    static host::AudioClipRef Get(std::string_view name);
    // Serves `clip` under its own name from now on.
    static void Register(host::AudioClipRef clip);

    // Where "<name>.wav" files are looked for; BREAKBANK_RESOURCES_DIR "/Audio" by default.
    static std::string Folder();
    static void SetFolder(std::string folder);

    // Names of the built-in synthesised sounds.
    static std::vector<std::string> BuiltInNames();
};
