#include "interface/GUISystem.h"

#include <algorithm>

#include "flow/GUIConfiguration.h"
#include "host/Runtime.h"
#include "host/platform/Log.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"

void GUISystem::OnCreate() {
    if (!instance) {
        instance = this;
    } else {
        host::Destroy(gameObject());
    }
    panelHistory.clear();
    physicalBackButtonEnable = GUIConfiguration::instance()->physicalBackButtonEnable;
}

void GUISystem::OnUpdate() {
    // A second system waiting for its removal must not step back through its own empty history.
    if (instance != this) return;
    if (physicalBackButtonEnable && host::CurrentInput().backPressed()) PressBackButton();
}

// Stepping back through the history would pile screens on each other (the menu over the HUD, the HUD
// over the win screen); a phone's back key means "the way out of what is on top" instead, and that
// is a button each panel names. Pressing it as a finger would keeps the key to what a finger could
// do at that moment: nothing while the interface is locked, while a popup or a screen is still
// coming in, or when another panel covers the button.
void GUISystem::PressBackButton() {
    if (!host::EventSystem::current()) return;
    const host::Scene& scene = gameObject().scene();
    for (auto it = allGuiPanels.rbegin(); it != allGuiPanels.rend(); ++it) {
        GUIPanel* panel = it->get();
        if (!panel || !panel->backButton || !panel->viewGO || !panel->viewGO->activeInHierarchy()) continue;
        host::Button& button = *panel->backButton;
        const auto* rect = button.gameObject().GetComponent<host::RectTransform>();
        if (!rect || !button.IsInteractable()) continue;
        if (host::EventSystem::ButtonAt(scene, rect->GetDrawnRect().center()) != &button) continue;
        button.Click();
        return;
    }
}

void GUISystem::ReportNewPanel(GUIPanel& panel) {
    const host::Ref<GUIPanel> ref(panel);
    if (std::find(allGuiPanels.begin(), allGuiPanels.end(), ref) != allGuiPanels.end()) return;
    allGuiPanels.push_back(ref);
    host::Log("NewPanelReported: " + ToString(panel.nameID));
}

// The walks below go by index and read the size each step: a panel's event list may report a new
// panel while the registry is being walked.

void GUISystem::OpenPanel(PanelNameID _openPanel, bool addToHistory, bool closeOtherPanels) {
    for (std::size_t i = 0; i < allGuiPanels.size(); ++i) {
        GUIPanel* panel = allGuiPanels[i].get();
        if (!panel || panel->nameID != _openPanel) continue;
        panel->ShowPanel();
        currentPanel = _openPanel;
        if (closeOtherPanels) ClosePanelBut(_openPanel);
        if (addToHistory) AddToHistory(_openPanel);
    }
}

void GUISystem::OpenPanel(int panelID) {
    OpenPanel(static_cast<PanelNameID>(panelID), true, false);
}

void GUISystem::OpenPopup(PanelNameID panelID) {
    OpenPanel(panelID, false, true);
}

void GUISystem::OpenPopup(int panelID) {
    OpenPanel(static_cast<PanelNameID>(panelID), false, true);
}

void GUISystem::ClosePanel(PanelNameID _closePanel, bool removeFromHistory) {
    for (std::size_t i = 0; i < allGuiPanels.size(); ++i) {
        GUIPanel* panel = allGuiPanels[i].get();
        if (!panel || panel->nameID != _closePanel) continue;
        host::Log("Close " + ToString(_closePanel));
        panel->HidePanel();
        currentPanel = GetLastFromHistory();
        if (removeFromHistory) RemoveFromHistory(_closePanel);
    }
}

void GUISystem::ClosePanelSafe(PanelNameID _closePanel, bool removeFromHistory) {
    ClosePanel(_closePanel, removeFromHistory);
}

void GUISystem::ClosePanel(int panelID) {
    ClosePanel(static_cast<PanelNameID>(panelID), true);
}

void GUISystem::ClosePopup(int panelID) {
    ClosePanel(static_cast<PanelNameID>(panelID), false);
}

void GUISystem::ClosePopup(PanelNameID panelID) {
    ClosePanelSafe(panelID, false);
}

void GUISystem::ClosePanelBut(PanelNameID panelID) {
    for (std::size_t i = 0; i < allGuiPanels.size(); ++i) {
        GUIPanel* panel = allGuiPanels[i].get();
        if (panel && panel->nameID != panelID && panel->isPanelVisible) panel->HidePanel();
    }
}

void GUISystem::AddToHistory(PanelNameID openPanel) {
    if (openPanel == PanelNameID::Menu) panelHistory.clear();
    panelHistory.push_back(openPanel);
}

void GUISystem::RemoveFromHistory(PanelNameID closePanel) {
    if (!panelHistory.empty() && panelHistory.back() == closePanel) panelHistory.pop_back();
}

PanelNameID GUISystem::GetLastFromHistory() const {
    if (panelHistory.size() >= 2) return panelHistory[panelHistory.size() - 2];
    if (panelHistory.size() == 1) return panelHistory.front();
    return PanelNameID::Menu;
}

void GUISystem::OpenLastPanel() {
    if (panelHistory.size() >= 2) {
        const PanelNameID previous = panelHistory[panelHistory.size() - 2];
        panelHistory.pop_back();
        OpenPanel(previous, false, false);
        return;
    }
    const bool hadOne = panelHistory.size() == 1;
    OpenPanel(PanelNameID::Menu, false, false);
    if (hadOne) panelHistory.clear();
}
