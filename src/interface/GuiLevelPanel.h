#pragma once
// Holds the elements of the level panel for the authored screen; it has no behaviour of its own
// beyond finding its canvas group.
#include <string_view>

#include "core/GameState.h"
#include "core/SingletonBehaviour.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Graphic.h"

class GuiLevelPanel : public SingletonBehaviour<GuiLevelPanel> {
public:
    host::Ref<host::TextLabel> LevelText;
    host::Ref<host::Image> XpProgressBar;
    host::Ref<host::TextLabel> EventXpText;
    host::Ref<host::GameObject> LvlAnim;

    // "PostGameStateChange", listened to from creation; does nothing.
    void OnGameStateChange(GameState newState, GameState previousState);

    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void RemapReferences(const host::ReferenceMap& map) override {
        map(LevelText);
        map(XpProgressBar);
        map(EventXpText);
        map(LvlAnim);
        map(_group);
    }

    host::CanvasGroup* group() const { return _group.get(); }

private:
    void StopListening();

    host::Ref<host::CanvasGroup> _group;
    bool _listening = false;
    static constexpr std::string_view _s = "s";
};
