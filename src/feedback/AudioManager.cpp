/*
 * Picks and plays sound effects through one source, with a last-played index per sound. OnCreate
 * must size that table before the first play.
 */
#include "feedback/AudioManager.h"

#include "core/CollectionsExtensions.h"
#include "feedback/SoundBank.h"

void AudioManager::OnCreate() {
    _randomOtherIndexes.resize(kSoundCount);
    CollectionsExtensions::FillWith(_randomOtherIndexes, -1);
    ApplySfxVolume();
}

// The flag keeps a volume changed since creation from being overwritten here.
void AudioManager::OnStart() {
    // A source assigned after creation still gets the effects volume before anything plays.
    if (!_sfxVolumeApplied) ApplySfxVolume();
}

void AudioManager::ApplySfxVolume() {
    if (!sfxAS) return;
    sfxAS->volume = sfxVolume;
    _sfxVolumeApplied = true;
}

void AudioManager::PlaySfxOneShot(Sound sound) {
    if (!sfxIsOn) return;
    auto configuration = AudioConfiguration::instance();
    if (!configuration) return;
    const std::vector<std::string>* clips = configuration->GetSoundArray(sound);
    if (!clips || clips->empty()) return;
    // Held by reference, so the picker can update the table entry in place; at() throws if the
    // table was not yet sized.
    int32_t& lastPlayed = _randomOtherIndexes.at(static_cast<std::size_t>(sound));
    const std::string& clip = CollectionsExtensions::RandomOtherElement(*clips, lastPlayed);
    if (sfxAS) sfxAS->PlayOneShot(SoundBank::Get(clip));
}
