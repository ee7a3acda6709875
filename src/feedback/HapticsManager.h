#pragma once
// The game's vibrations: each operation plays one pattern of the host's haptics, which have their own
// on/off switch (on unless something turns it off; the game never does).
#include "core/SingletonBehaviour.h"

class HapticsManager : public SingletonBehaviour<HapticsManager> {
public:
    // The piggy bank breaks.
    void PlayMediumVibrations();
    // A coin is picked up for dragging.
    void PlayLightVibration();
    void PlayWinVibration();
    void PlayLoseVibration();
    // The tray refuses a merge.
    void PlayRefusalVibration();
};
