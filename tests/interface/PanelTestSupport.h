#pragma once
// Shared by the panel-system and screen-flow tests: a GUI configuration of the test's own, one panel
// system and panels authored as templates (fields set before the copy is created), each recording
// its four events.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "flow/GUIConfiguration.h"
#include "host/ui/CanvasGroup.h"
#include "interface/GUIPanel.h"
#include "interface/GUISystem.h"
#include "interface/InterfaceTestSupport.h"

namespace uitest {

struct PanelSetup {
    PanelNameID id = PanelNameID::Menu;
    PanelType type = PanelType::Screen;
    GUIPanelAnimType anim = GUIPanelAnimType::Fade;
    bool visible = false;
    bool enabelAndDisableGO = true;
    bool switchInteractable = true;
    // The canvas group on the panel's own object instead of a "View" child.
    bool groupOnRoot = false;
    bool withGroup = true;
};

class PanelTest : public InterfaceTest {
protected:
    ~PanelTest() override { GUIConfiguration::SetInstance(nullptr); }

    // Made before any panel or system reads it.
    std::shared_ptr<GUIConfiguration> config = InstallConfig();
    GUISystem& system = MakeSystem();
    // Every event of every panel, in order: "Gameplay PreShow", "Menu PostHide", ...
    std::vector<std::string> events;

    static std::shared_ptr<GUIConfiguration> InstallConfig() {
        auto c = std::make_shared<GUIConfiguration>();
        GUIConfiguration::SetInstance(c);
        host::ClearLogHistory();
        return c;
    }
    GUISystem& MakeSystem() {
        host::GameObject& o = rt.scene().CreateObject("GUISystem");
        return o.AddComponent<GUISystem>();
    }

    GUIPanel& MakePanel(PanelSetup s) {
        const std::string name = ToString(s.id);
        host::GameObject& tpl = rt.scene().CreateTemplate(name);
        tpl.AddComponent<host::RectTransform>();
        if (s.withGroup) {
            host::GameObject* carrier = &tpl;
            if (!s.groupOnRoot) {
                carrier = &rt.scene().CreateObject("View", &tpl.transform());
                carrier->AddComponent<host::RectTransform>();
            }
            carrier->AddComponent<host::CanvasGroup>();
        }
        GUIPanel& authored = tpl.AddComponent<GUIPanel>();
        authored.nameID = s.id;
        authored.panelType = s.type;
        authored.guiPanelAnimType = s.anim;
        authored.isPanelVisible = s.visible;
        authored.enabelAndDisableGO = s.enabelAndDisableGO;
        authored.switchInteractable = s.switchInteractable;
        GUIPanel& panel = *rt.scene().Instantiate(tpl, &canvas.transform()).GetComponent<GUIPanel>();
        panel.PreShowEvent.Add([this, name] { events.push_back(name + " PreShow"); });
        panel.PostShowEvent.Add([this, name] { events.push_back(name + " PostShow"); });
        panel.PreHideEvent.Add([this, name] { events.push_back(name + " PreHide"); });
        panel.PostHideEvent.Add([this, name] { events.push_back(name + " PostHide"); });
        return panel;
    }

    // Runs frames until `seconds` of real time have passed (the clock's frames decide the rounding).
    void RunSeconds(double seconds) {
        const double until = rt.clock().realTimeExact() + seconds - 1e-6;
        while (rt.clock().realTimeExact() < until)
            rt.RunFrame();
    }
    void PressBack() {
        rt.input().QueueBack();
        rt.RunFrame();
    }
    std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

    static float Alpha(const GUIPanel& p) { return p.viewCG->alpha; }
    static bool Active(const GUIPanel& p) { return p.viewGO->activeSelf(); }
    static bool Interactable(const GUIPanel& p) { return p.viewCG->interactable; }
    static bool Logged(const std::string& line) {
        for (const std::string& l : host::LogHistory())
            if (l == line) return true;
        return false;
    }
    static int LoggedCount(const std::string& line) {
        int n = 0;
        for (const std::string& l : host::LogHistory())
            n += l == line;
        return n;
    }
};

} // namespace uitest
