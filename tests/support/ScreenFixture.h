#pragma once
// The whole game with its real screens, played by a finger on the real buttons and the back key:
// which panels are up, taps and drags by button name, waits for a state.
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/ui/Button.h"
#include "interface/GUISystem.h"
#include "support/LevelFixture.h"

class ScreenFixture : public LevelFixture {
protected:
    using P = PanelNameID;
    static constexpr P kScreens[] = {P::Menu, P::Gameplay, P::GameoverWin, P::GameoverLose};
    static constexpr P kPopups[] = {P::Settings, P::Pause};

    GUIPanel& Panel(P id) {
        for (const auto& panel : GUISystem::instance->allGuiPanels)
            if (panel && panel->nameID == id) return *panel;
        throw std::runtime_error("no panel " + ToString(id));
    }
    // On screen and done fading in.
    bool Shown(P id) {
        GUIPanel& p = Panel(id);
        return p.viewGO->activeInHierarchy() && p.viewCG->alpha == 1 && p.isPanelVisible;
    }
    bool Hidden(P id) { return !Panel(id).viewGO->activeInHierarchy(); }
    // Seen at all: on screen and not fully faded.
    bool Visible(P id) {
        GUIPanel& p = Panel(id);
        return p.viewGO->activeInHierarchy() && p.viewCG->alpha > 0;
    }
    // Exactly these panels are up (a screen, and a popup over it), every other one hidden.
    void ExpectOnly(std::initializer_list<P> ids) {
        for (P other : {P::Menu, P::Settings, P::Gameplay, P::GameoverWin, P::GameoverLose, P::Pause}) {
            if (std::find(ids.begin(), ids.end(), other) != ids.end())
                EXPECT_TRUE(Shown(other)) << ToString(other) << " shown";
            else
                EXPECT_TRUE(Hidden(other)) << ToString(other) << " hidden";
        }
    }
    // The panels fully shown, screens first: what a player sees once the fades are over.
    std::vector<P> ShownPanels() {
        std::vector<P> shown;
        for (P id : kScreens)
            if (Shown(id)) shown.push_back(id);
        for (P id : kPopups)
            if (Shown(id)) shown.push_back(id);
        return shown;
    }
    std::vector<P> History() { return GUISystem::instance->panelHistory; }
    GameState State() { return GameManager::instance().GameState(); }

    // Runs frames until `done` holds; fails after `seconds` of game time.
    void Until(const std::function<bool()>& done, float seconds, const char* what) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i)
            Frames(1);
        ASSERT_TRUE(done()) << what;
    }

    host::Button& Button(const std::string& name) {
        for (host::Button* b : runtime->scene().FindObjectsOfType<host::Button>(true))
            if (b->gameObject().name == name) return *b;
        throw std::runtime_error("no button " + name);
    }
    // The middle of a button as drawn on the screen.
    host::Vector2 Centre(const std::string& name) {
        return Button(name).gameObject().GetComponent<host::RectTransform>()->GetDrawnRect().center();
    }
    // A tap in the middle of a button, the way a finger makes it.
    void Tap(const std::string& name) { TapAt(Centre(name)); }
    void TapAt(host::Vector2 at) {
        Pointer(host::PointerEvent::Kind::Down, at);
        Frames(1);
        Pointer(host::PointerEvent::Kind::Up, at);
        Frames(1);
    }
    // A finger put down at `from`, moved to `to` over `frames` frames and lifted there.
    void Drag(host::Vector2 from, host::Vector2 to, int frames = 20) {
        Pointer(host::PointerEvent::Kind::Down, from);
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            Pointer(host::PointerEvent::Kind::Move, from + (to - from) * (float(i) / float(frames)));
            Frames(1);
        }
        Pointer(host::PointerEvent::Kind::Up, to);
        Frames(1);
    }
    void Back() {
        runtime->input().QueueBack();
        Frames(1);
    }
};
