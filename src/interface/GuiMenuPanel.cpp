#include "interface/GuiMenuPanel.h"
#include "flow/GameManager.h"
void GuiMenuPanel::OnUpdate() {
    if (GameManager::instance().GameState() == GameState::Menu && host::CurrentInput().pointerHeld())
        GameManager::instance().StartFirstLevel();
}
