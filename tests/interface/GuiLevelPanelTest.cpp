// The level panel finds its canvas group and leaves no listener behind.
#include <gtest/gtest.h>

#include "core/Messenger.h"
#include "interface/GuiLevelPanel.h"
#include "interface/InterfaceTestSupport.h"

namespace {

// Reads the shared messenger table straight from the tests, so that a panel's listener can be
// counted before, during and after its life. A message with no entry counts as zero.
std::size_t StateListeners() {
    auto& table = MessengerInternal::eventTable();
    auto entry = table.find(Message::PostGameStateChange);
    return entry == table.end() ? 0 : entry->second.listeners.size();
}

class GuiLevelPanelTest : public uitest::InterfaceTest {};

TEST_F(GuiLevelPanelTest, TakesTheCanvasGroupOfItsOwnObject) {
    host::GameObject& o = rt.scene().CreateObject("LevelPanel", &canvas.transform());
    host::CanvasGroup& group = o.AddComponent<host::CanvasGroup>();
    // A second group on the parent: a search that took the canvas's group would fail the test.
    canvas.AddComponent<host::CanvasGroup>();
    GuiLevelPanel& panel = o.AddComponent<GuiLevelPanel>();
    EXPECT_EQ(panel.group(), &group);
}

TEST_F(GuiLevelPanelTest, ListensFromCreationEvenWhenCreatedInactive) {
    const std::size_t before = StateListeners();
    host::GameObject& o = rt.scene().CreateObject("LevelPanel", &canvas.transform());
    // Inactive before the panel is added, so the listener counted below cannot come from an
    // activation.
    o.SetActive(false);
    o.AddComponent<GuiLevelPanel>();
    EXPECT_EQ(StateListeners(), before + 1);
    host::DestroyImmediate(o);
    EXPECT_EQ(StateListeners(), before);
}

} // namespace
