/*
 * Fills twenty numbered slots with clip names and hands them out by sound number. Read and
 * GetSoundArray both go through Slot, so the numbering is kept in one place.
 */
#include "flow/AudioConfiguration.h"

#include <string>

#include <cctype>

#include "flow/AssetLimits.h"
#include "flow/AssetReader.h"

// The order of the table must follow the member names, because Read builds the JSON field name
// from the same index. The pointer leads into this object and lives no longer than it.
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
    // Slot only takes addresses and changes nothing, and its result becomes const again on return.
    return const_cast<AudioConfiguration*>(this)->Slot(soundIndex);
}

void AudioConfiguration::Read(AssetReader& reader) {
    for (int32_t i = 0; i < kSlotCount; ++i) {
        const std::string field = "_clipsArray_" + std::to_string(i);
        // A slot left out of the file keeps what it held, and its names are still checked below.
        reader.Optional(field, *Slot(i));
        // A clip name also names a file of the sound folder: plain names only, never a path.
        const std::vector<std::string>& names = *Slot(i);
        for (std::size_t n = 0; n < names.size(); ++n) {
            bool plain = !names[n].empty() && names[n].size() <= limits::kMaxClipNameLength;
            // The cast matters for bytes above 127, as in accented letters: where char is signed
            // they are negative, which isalnum does not allow.
            for (char c : names[n])
                plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-');
            if (!plain)
                throw reader.ElementError(field, n, "a clip name of 1 to 64 letters, digits, \"_\" or \"-\"");
        }
    }
}
