// Input scripts as a test or a bug report writes them, played through the runtime's input.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "app/InputScript.h"
#include "host/Runtime.h"
#include "host/platform/headless/HeadlessPlatform.h"

namespace {

// Turns script text into scripted events and checks both ends: the parsed fields, and the frames
// in which the runtime's input reports them once they are scheduled on the headless platform.
// Scripts that must be refused go through the same parser under the name script.txt, which the
// error text has to carry.
std::vector<host::ScriptedPointerEvent> Parse(const std::string& text) {
    std::istringstream in(text);
    return breakbank::ParseInputScript(in, "script.txt");
}

TEST(InputScript, ABackLinePressesTheBackKeyInItsFrameOnlyAndPointerLinesStayPointerEvents) {
    const auto events = Parse("3 down 100 200\n5 back\n0.1s back\n7 up 100 200\n");
    ASSERT_EQ(events.size(), 4u);
    EXPECT_FALSE(events[0].backKey);
    EXPECT_TRUE(events[1].backKey);
    EXPECT_TRUE(events[2].backKey);
    EXPECT_DOUBLE_EQ(events[2].atTime, 0.1);

    host::Runtime runtime;
    // Scheduled before the first RunFrame, so the loop's counter matches the script's frame
    // numbers. The cast to a reference throws if the platform is not the headless one.
    dynamic_cast<host::HeadlessPlatform&>(runtime.platform()).Schedule(events);
    std::vector<int> backFrames, heldFrames;
    for (int frame = 0; frame < 10; ++frame) {
        runtime.RunFrame();
        if (runtime.input().backPressed()) backFrames.push_back(frame);
        if (runtime.input().pointerHeld()) heldFrames.push_back(frame);
    }
    // 0.1 s is first reached at the start of frame 6 (6 / 60 s of game time).
    EXPECT_EQ(backFrames, (std::vector<int>{5, 6}));
    EXPECT_EQ(heldFrames, (std::vector<int>{3, 4, 5, 6})) << "a back press lets go of nothing";
}

TEST(InputScript, ABackLineWithCoordinatesOrAPointerLineWithoutThemIsRefusedWithItsLine) {
    for (const char* text : {"5 back 10 20\n", "1 down 1 1\n5 down\n", "5 back now\n"}) {
        try {
            Parse(text);
            // Reached only when Parse accepts the text; the expected error jumps past it to the
            // handler.
            ADD_FAILURE() << text;
        } catch (const breakbank::InputScriptError& e) {
            EXPECT_NE(std::string(e.what()).find("script.txt:"), std::string::npos) << e.what();
        }
    }
}

} // namespace
