#pragma once
// Interface tests that read the game's progress and state: the game manager held out of its own
// start-up flow (menu state, level loading), so that each test sets the state itself.
#include "flow/GameManager.h"
#include "interface/InterfaceTestSupport.h"

namespace uitest {

class GameInterfaceTest : public InterfaceTest {
protected:
    GameManager& Game() {
        GameManager& game = GameManager::instance();
        game.SetEnabled(false);
        return game;
    }
};

} // namespace uitest
