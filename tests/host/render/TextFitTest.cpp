// Fitting text into a rectangle with the interface's own font: the largest size that fits, breaks at
// spaces where more lines are allowed, colours kept across the breaks, and never a block bigger than
// the rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/render/TextFit.h"

namespace {

using host::FittedText;
using host::TextRun;
using host::Vector2;

// Full white and pure green, different enough that a word drawn in the wrong run's colour shows up
// when runs are compared.
const host::Color kWhite(1), kGreen(0, 1, 0, 1);

// Every test gets its own fixture object and so its own atlas. The assertion in SetUp is fatal,
// and googletest then skips the test body, so no test measures text with a font that failed to
// load.
class TextFitTest : public ::testing::Test {
protected:
    host::TextAtlas atlas;
    void SetUp() override { ASSERT_TRUE(atlas.ok()) << atlas.error(); }

    // The lines as read, without colours.
    static std::vector<std::string> Lines(const FittedText& fitted) {
        // Starts with one empty line, so text without a newline gives one entry and empty runs
        // give one empty string, not an empty list. Lines and runs are independent: "12.34" and
        // "$" join into one line, and a newline in any run opens the next.
        std::vector<std::string> lines(1);
        for (const TextRun& run : fitted.runs)
            for (char c : run.text)
                if (c == '\n')
                    lines.emplace_back();
                else
                    lines.back() += c;
        return lines;
    }
    // Measures a single white run at the given height with the same atlas the fitter uses, so a
    // test can build a box that is exactly wide enough for chosen words.
    float Width(const std::string& text, float height) {
        return atlas.LayOut({{text, kWhite}}, height, 0).size.x;
    }
};

TEST_F(TextFitTest, TheLargestSizeThatFitsInAtMostTheAllowedLines) {
    struct Case {
        const char* what;
        std::string text;
        Vector2 box;
        float maxHeight;
        int maxLines;
        std::vector<std::string> lines;
        // True where the cap on height is the limit; false where the box is, and then the text has
        // to touch the box in one direction.
        bool atMaxHeight;
    };
    const Case cases[] = {
        {"short text: its own size, one line", "10¢", {600, 100}, 72, 2, {"10¢"}, true},
        {"too wide for one line: shrunk",
         "Merge as much as you can in 30 seconds",
         {600, 100},
         64,
         1,
         {"Merge as much as you can in 30 seconds"},
         false},
        {"two lines allowed: broken where the wider line is narrowest",
         "Merge as much as you can in 30 seconds",
         {900, 180},
         64,
         2,
         {"Merge as much as", "you can in 30 seconds"},
         true},
        {"a list in two lines",
         "1x2¢ 1x5¢ 1x10¢ 1x25¢ 1x50¢",
         {670, 130},
         72,
         2,
         {"1x2¢ 1x5¢ 1x10¢", "1x25¢ 1x50¢"},
         false},
        {"one long word cannot break: shrunk on one line",
         "Merge-as-much-as-you-can",
         {300, 200},
         72,
         3,
         {"Merge-as-much-as-you-can"},
         false},
        {"a low box: height decides, one line", "Level 12", {1000, 40}, 72, 2, {"Level 12"}, false},
        {"spaces around and between words are not drawn",
         "  Level   12 ",
         {1000, 100},
         72,
         1,
         {"Level 12"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FittedText fitted = host::FitText(atlas, {{c.text, kWhite}}, c.box, c.maxHeight, c.maxLines);
        EXPECT_EQ(Lines(fitted), c.lines);
        // The reported count has to agree with the newlines actually put into the runs, not with
        // the number of lines allowed: "10¢" may use 2 but reports 1.
        EXPECT_EQ(fitted.lines, static_cast<int>(c.lines.size()));
        EXPECT_LE(fitted.height, c.maxHeight);
        if (c.atMaxHeight) {
            EXPECT_FLOAT_EQ(fitted.height, c.maxHeight);
        }
        // Inside the box, and filling it in one direction unless the size was the cap.
        EXPECT_LE(fitted.size.x, c.box.x);
        EXPECT_LE(fitted.size.y, c.box.y);
        // The larger of the two fill ratios has to pass 0.99. In the 1000 by 40 box "Level 12" is
        // limited by height, so its block must be taller than 39.6; the long word in the box 300
        // wide must come out wider than 297 unless height stops it first.
        if (!c.atMaxHeight) {
            EXPECT_GT(std::max(fitted.size.x / c.box.x, fitted.size.y / c.box.y), 0.99f);
        }
        // Laying out the returned runs again at the returned height must give exactly the reported
        // size, since callers place the block by that size.
        EXPECT_EQ(atlas.LayOut(fitted.runs, fitted.height, 0.5f).size, fitted.size) << "drawn as measured";
    }
}

TEST_F(TextFitTest, MoreLinesAllowedNeverMakeTheTextSmaller) {
    const std::string text = "Merge coins into 1x10¢ 1x20¢ 1x50¢ 1x$1";
    // Zero lets the one-line fit pass the first comparison; after that each round is held against
    // the fit with one line fewer.
    float previous = 0;
    for (int lines = 1; lines <= 4; ++lines) {
        const FittedText fitted = host::FitText(atlas, {{text, kWhite}}, {900, 300}, 64, lines);
        EXPECT_GE(fitted.height, previous) << lines << " lines";
        EXPECT_LE(fitted.lines, lines);
        previous = fitted.height;
    }
    // Here previous holds the height for 4 lines. Demanding strictly more than for 1 line keeps
    // the test from passing when the line limit has no effect and all heights are equal.
    EXPECT_GT(previous, host::FitText(atlas, {{text, kWhite}}, {900, 300}, 64, 1).height);
}

TEST_F(TextFitTest, ColoursStayWithTheirWordsAcrossTheBreak) {
    // The wallet's colour tag inside a word, and a coloured word on the second line.
    const std::vector<TextRun> runs = {
        {"12.34", kWhite}, {"$", kGreen}, {" and more ", kWhite}, {"green", kGreen}};
    // The box is as wide as "12.34$ and" at the cap of 50, plus 2 to spare, so "more" has to move
    // down. The break therefore falls inside the white run " and more ", which must be split
    // without disturbing the runs around it.
    const FittedText fitted = host::FitText(atlas, runs, {Width("12.34$ and", 50) + 2, 200}, 50, 2);
    EXPECT_EQ(Lines(fitted), (std::vector<std::string>{"12.34$ and", "more green"}));
    std::string greens;
    // Green runs holding nothing but spaces or newlines are passed over, so a separator may take
    // either neighbour's colour. The bar after each run shows where it ended: a word cut in two
    // would read "gre|en|".
    for (const TextRun& run : fitted.runs)
        if (run.color == kGreen && run.text.find_first_not_of(" \n") != std::string::npos)
            greens += run.text + "|";
    EXPECT_EQ(greens, "$|green|");
}

TEST_F(TextFitTest, NothingToDrawOrNowhereToDrawItGivesNoText) {
    struct Case {
        const char* what;
        std::string text;
        Vector2 box;
    };
    // The first two cases have room but no word, the last two have a word but a box without area.
    // All of them must give the same empty result, with height 0 and no runs, so a caller can test
    // any one of these fields.
    for (const Case& c : {Case{"empty", "", {100, 100}}, Case{"only spaces", "   ", {100, 100}},
                          Case{"no width", "10¢", {0, 100}}, Case{"no height", "10¢", {100, 0}}}) {
        SCOPED_TRACE(c.what);
        const FittedText fitted = host::FitText(atlas, {{c.text, kWhite}}, c.box, 72, 2);
        EXPECT_EQ(fitted.height, 0);
        EXPECT_EQ(fitted.lines, 0);
        EXPECT_TRUE(fitted.runs.empty());
    }
}

TEST_F(TextFitTest, ARememberedFitIsTheFitInTheColoursAskedFor) {
    // One fitter serves all cases and must stay outside the loop: the later cases only mean
    // something because the earlier fits may be remembered.
    host::TextFitter fitter(atlas);
    const host::Color faded(1, 1, 1, 0.4f), fadedGreen(0, 1, 0, 0.4f);
    struct Case {
        const char* what;
        std::vector<TextRun> runs;
        Vector2 box;
    };
    // The order matters. The second case differs from the first in colour alone, the third in the
    // box alone, and the fourth in the text, so each asks whether a remembered result is wrongly
    // reused for that difference.
    const Case cases[] = {
        {"the first time",
         {{"12.34", kWhite}, {"$", kGreen}, {" and more ", kWhite}, {"green", kGreen}},
         {300, 200}},
        {"the same text faded",
         {{"12.34", faded}, {"$", fadedGreen}, {" and more ", faded}, {"green", fadedGreen}},
         {300, 200}},
        {"the same text in a wider box",
         {{"12.34", kWhite}, {"$", kGreen}, {" and more ", kWhite}, {"green", kGreen}},
         {900, 200}},
        {"another text", {{"Level 12", kWhite}}, {300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fit computed from nothing is the reference. The runs carry the colours, so a fit
        // remembered in white and handed out for the faded request would differ here.
        const FittedText fresh = host::FitText(atlas, c.runs, c.box, 50, 2);
        const FittedText remembered = fitter.Fit(c.runs, c.box, 50, 2);
        EXPECT_EQ(remembered.runs, fresh.runs);
        EXPECT_EQ(remembered.height, fresh.height);
        EXPECT_EQ(remembered.size, fresh.size);
    }
}

} // namespace
