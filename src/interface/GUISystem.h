#pragma once
// The panel registry: opens and closes panels by identifier, keeps the history of opened panels and
// steps back through it on the device's back key. It knows nothing of game states.
#include <vector>

#include "host/scene/Component.h"
#include "interface/GUIPanel.h"
#include "interface/PanelNameID.h"

class GUISystem : public host::Component {
public:
    // The one live system; a second one removes its own object.
    static inline host::Ref<GUISystem> instance;

    // Panels listed in the scene data, then every panel that reports itself; never shrinks.
    std::vector<host::Ref<GUIPanel>> allGuiPanels;
    // The identifier last opened; after a close, the history's last entry as it was before the close.
    PanelNameID currentPanel = PanelNameID::Menu;
    // Oldest first.
    std::vector<PanelNameID> panelHistory;
    // Whether the back key is polled; from the GUI configuration on creation.
    bool physicalBackButtonEnable = true;

    void ReportNewPanel(GUIPanel& panel);
    // Shows every registered panel with this identifier.
    void OpenPanel(PanelNameID _openPanel, bool addToHistory, bool closeOtherPanels);
    // For buttons: into the history, other panels left as they are.
    void OpenPanel(int panelID);
    // Out of the history, every other visible panel hidden.
    void OpenPopup(PanelNameID panelID);
    void OpenPopup(int panelID);
    // Hides every registered panel with this identifier.
    void ClosePanel(PanelNameID _closePanel, bool removeFromHistory);
    void ClosePanelSafe(PanelNameID _closePanel, bool removeFromHistory);
    void ClosePanel(int panelID);
    void ClosePopup(int panelID);
    void ClosePopup(PanelNameID panelID);
    // Hides every visible panel with another identifier.
    void ClosePanelBut(PanelNameID panelID);
    void AddToHistory(PanelNameID openPanel);
    void RemoveFromHistory(PanelNameID closePanel);
    // The entry below the top; the only entry; Menu when the history is empty.
    PanelNameID GetLastFromHistory() const;
    // The history's back step: shows the panel below the top (hiding nothing).
    void OpenLastPanel();
    // The back key: presses the back button of the topmost panel on screen, as a finger would.
    void PressBackButton();

    void OnCreate() override;
    void OnUpdate() override;
    void RemapReferences(const host::ReferenceMap& map) override { map(allGuiPanels); }
};
