#pragma once
// Small authored behaviours of the screens: the settings switches, the reward line of the win
// screen, cue lists that run when an effect appears, a control that gives way to another in its
// place, and the menu's title kept clear of the goal on the table.
#include <string>

#include "flow/AudioConfiguration.h"
#include "host/scene/Component.h"
#include "host/scene/GameObject.h"
#include "host/ui/ActionList.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"

namespace content {

// The settings screen's switches, kept in the preference store: sound effects (applied to the
// audio manager), vibration (applied to the haptics layer) and the automatic resolution (the scene
// drawn in fewer pixels while a slow device misses its frames; applied to the host's resolution
// scale). Applied again on every start, so a switch set once stays set.
class SettingsSwitches : public host::Component {
public:
    static constexpr const char* kSfxKey = "SfxOn";
    static constexpr const char* kVibrationKey = "VibrationOn";
    static constexpr const char* kAutoResolutionKey = "AutoResolutionOn";

    host::Ref<host::TextLabel> SfxLabel;
    host::Ref<host::TextLabel> VibrationLabel;
    host::Ref<host::TextLabel> AutoResolutionLabel;
    // The switches' faces: the palette's green while on, its slate while off.
    host::Ref<host::Image> SfxFace;
    host::Ref<host::Image> VibrationFace;
    host::Ref<host::Image> AutoResolutionFace;

    static bool SfxOn();
    static bool VibrationOn();
    static bool AutoResolutionOn();

    void ToggleSfx();
    void ToggleVibration();
    void ToggleAutoResolution();
    // Writes the switches to the game, to the labels and to the switches' faces.
    void Apply();

    void OnStart() override { Apply(); }
    void RemapReferences(const host::ReferenceMap& map) override {
        map(SfxLabel);
        map(VibrationLabel);
        map(AutoResolutionLabel);
        map(SfxFace);
        map(VibrationFace);
        map(AutoResolutionFace);
    }
};

// The HUD's pause: only while the level is played. Once the level is ending (or lost) there is no
// play left to hold, and a pause would stand between the level's end and its screen.
void PauseLevel();

// A level in play that the player leaves (another app or tab in front, the window without the
// focus) waits for them under the pause popup: coming back, they find it as they left it, its
// countdown stopped, and go on with Resume.
class PauseWhenAway : public host::Component {
public:
    void OnPause(bool paused) override {
        if (paused) PauseLevel();
    }
};

// The HUD's restart: only while the level is played. A level that has ended is won and being paid
// for; restarting it then would take back the win and its reward.
void RestartLevelInPlay();

// Writes the reward of the level just won ("+0.35$") when the win screen is about to show.
class WinRewardLabel : public host::Component {
public:
    host::Ref<host::TextLabel> Label;
    void Refresh();
    void RemapReferences(const host::ReferenceMap& map) override { map(Label); }
};

// Writes the number of the level being played ("Level 4") when the HUD is about to show.
class LevelNumberLabel : public host::Component {
public:
    host::Ref<host::TextLabel> Label;
    void Refresh();
    void RemapReferences(const host::ReferenceMap& map) override { map(Label); }
};

// A control that shares its place on the screen with another screen's control (the menu's settings
// button and the HUD's pause button): hidden (the group on its object at 0) while the other is on
// screen at all (even at no opacity yet), so the two never show over each other while their
// screens cross-fade; faded in over FadeSeconds of real time once the other is gone. The other's
// coming on screen calls GiveWay (a cue on its enabling), so the two are not drawn together even
// in that frame.
class GivesWayTo : public host::Component {
public:
    host::Ref<host::GameObject> Other;
    float FadeSeconds = 0.2f;
    void GiveWay();
    void OnUpdate() override;
    void RemapReferences(const host::ReferenceMap& map) override { map(Other); }
};

// Keeps a block of the menu (its level number and objective) clear of the goal on the table: the
// block's bottom edge Gap reference pixels above the screen point of the goal pad's far edge, but
// its top edge no higher than TopLimit reference pixels below the screen's top (the settings
// button's row). The block is anchored at the top centre of the screen.
class AboveTheGoal : public host::Component {
public:
    host::Ref<host::RectTransform> Block;
    host::Vector3 GoalFarEdge{0};
    float Gap = 12;
    float TopLimit = 190;
    void OnUpdate() override;
    void RemapReferences(const host::ReferenceMap& map) override { map(Block); }
};

// Runs its cues (a sound, a shake) each time its object becomes active: on an effect's template,
// every copy plays them where it appears.
class CueOnEnable : public host::Component {
public:
    host::ActionList Cues;
    void OnEnable() override { Cues.Invoke(); }
    void RemapReferences(const host::ReferenceMap& map) override { Cues.Remap(map); }
};

} // namespace content

namespace content::sfx {
// Which clip slot each of the game's moments plays.
inline constexpr Sound CoinPick = Sound::Move;
inline constexpr Sound CoinStacked = Sound::ConnectToSlot;
// A paid coin arriving at the wallet clinks like one picked from the pile (four pitches, never the
// same twice in a row, so a run of arrivals rings).
inline constexpr Sound CoinPaid = Sound::Move;
inline constexpr Sound Merge = Sound::CollectPlant;
inline constexpr Sound Win = Sound::PlantGrow;
inline constexpr Sound BankBreak = Sound::Watering;
inline constexpr Sound TrayRefuses = Sound::Refuse;
} // namespace content::sfx
