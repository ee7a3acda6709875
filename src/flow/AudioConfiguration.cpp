#include "flow/AudioConfiguration.h"

#include <string>

#include "flow/AssetReader.h"

std::vector<std::string>* AudioConfiguration::Slot(int32_t index) {
    std::vector<std::string>* slots[kSlotCount] = {
        &_clipsArray_0,  &_clipsArray_1,  &_clipsArray_2,  &_clipsArray_3,  &_clipsArray_4,
        &_clipsArray_5,  &_clipsArray_6,  &_clipsArray_7,  &_clipsArray_8,  &_clipsArray_9,
        &_clipsArray_10, &_clipsArray_11, &_clipsArray_12, &_clipsArray_13, &_clipsArray_14,
        &_clipsArray_15, &_clipsArray_16, &_clipsArray_17, &_clipsArray_18, &_clipsArray_19,
    };
    return index >= 0 && index < kSlotCount ? slots[index] : nullptr;
}

const std::vector<std::string>* AudioConfiguration::GetSoundArray(int32_t soundIndex) const {
    return const_cast<AudioConfiguration*>(this)->Slot(soundIndex);
}

void AudioConfiguration::Read(AssetReader& reader) {
    for (int32_t i = 0; i < kSlotCount; ++i)
        reader.Optional("_clipsArray_" + std::to_string(i), *Slot(i));
}
