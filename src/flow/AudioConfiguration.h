#pragma once
// The sound-effect clip sets: twenty slots of clip names, addressed by sound number.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flow/Configuration.h"

// Sound effects; the value is the number of the clip slot.
enum class Sound : int32_t {
    Null = 0,
    Move = 1,
    ConnectToSlot = 2,
    CollectPlant = 3,
    PlantGrow = 4,
    Watering = 5,
    // The tray refuses a merge.
    Refuse = 6
};

enum class PitchType : int32_t {
    Normal = 0,
    Low = 1,
    High = 2,
    RandomLow = 3,
    RandomNormal = 4,
    RandomHigh = 5
};

class AudioConfiguration : public SharedConfiguration<AudioConfiguration> {
public:
    static constexpr std::string_view kTypeName = "AudioConfiguration";
    static constexpr int kSlotCount = 20;

    // Clip names of each slot; any slot may be left out of the file or be empty.
    std::vector<std::string> _clipsArray_0, _clipsArray_1, _clipsArray_2, _clipsArray_3, _clipsArray_4,
        _clipsArray_5, _clipsArray_6, _clipsArray_7, _clipsArray_8, _clipsArray_9, _clipsArray_10,
        _clipsArray_11, _clipsArray_12, _clipsArray_13, _clipsArray_14, _clipsArray_15, _clipsArray_16,
        _clipsArray_17, _clipsArray_18, _clipsArray_19;

    // The clips of slot 0..19; nullptr for any other number.
    const std::vector<std::string>* GetSoundArray(int32_t soundIndex) const;
    const std::vector<std::string>* GetSoundArray(Sound sound) const {
        return GetSoundArray(static_cast<int32_t>(sound));
    }

    std::string_view TypeName() const override { return kTypeName; }
    void Read(AssetReader& reader) override;

private:
    std::vector<std::string>* Slot(int32_t index);
};
