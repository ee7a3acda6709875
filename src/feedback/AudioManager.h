#pragma once
// Plays the game's sound effects: each request names a Sound, and one clip of that sound's clip set
// plays once through the effects source — never the clip that this sound played last.
#include <cstdint>
#include <vector>

#include "core/SingletonBehaviour.h"
#include "flow/AudioConfiguration.h"
#include "host/platform/Audio.h"

class AudioManager : public SingletonBehaviour<AudioManager> {
public:
    // Members of Sound, and so entries of the last-played table.
    static constexpr int kSoundCount = 7;

    bool musicInOn = false;
    host::Ref<host::AudioSource> musicAS;
    float musicVolume = 1;
    // Off: PlaySfxOneShot plays nothing.
    bool sfxIsOn = true;
    // Every sound effect plays through this source.
    host::Ref<host::AudioSource> sfxAS;
    // Given to sfxAS on creation (0..1).
    float sfxVolume = 1;

    // One clip of the sound's set, once, mixed over what is playing. A missing or empty set is
    // skipped. `sound` must be a member of Sound.
    void PlaySfxOneShot(Sound sound);

    void OnCreate() override;
    void OnStart() override;
    void RemapReferences(const host::ReferenceMap& map) override {
        map(musicAS);
        map(sfxAS);
    }

private:
    void ApplySfxVolume();

    // Per sound: the index of the clip played last in its set, -1 before the first play.
    std::vector<int32_t> _randomOtherIndexes;
    bool _sfxVolumeApplied = false;
};
