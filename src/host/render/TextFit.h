#pragma once
// Fitting a label's text into its rectangle: the text is drawn at its font size when it fits, and
// otherwise broken at spaces into as many lines as the label allows and shrunk until the whole
// block lies inside the rectangle. The window's renderer draws labels this way; tests measure the
// shipped texts with it, through the same font.
#include <string>
#include <unordered_map>
#include <vector>

#include "host/render/TextAtlas.h"
#include "host/ui/Graphic.h"

namespace host {

struct FittedText {
    // The runs to lay out, lines separated by '\n'.
    std::vector<TextRun> runs;
    // Glyph height to lay them out at (the units of the box).
    float height = 0;
    int lines = 0;
    // The laid-out block at that height.
    Vector2 size{0};
};

// The largest glyph height up to `maxHeight` at which `runs`, broken at spaces into at most
// `maxLines` lines, fit inside `box`. Among the breaks into a number of lines the one whose widest
// line is narrowest wins; fewer lines win a tie. Text that fits nowhere (an empty box) gets height 0.
FittedText FitText(TextAtlas& atlas, const std::vector<TextRun>& runs, Vector2 box, float maxHeight,
                   int maxLines);

// The same fit, remembered: a label asks for the same text in the same rectangle frame after frame,
// and only its colours change (a fade), which do not move a line break. Fits are kept by the text,
// the box, the size and the lines, and given back in the colours asked for.
class TextFitter {
public:
    explicit TextFitter(TextAtlas& atlas)
        : atlas_(atlas) {}
    FittedText Fit(const std::vector<TextRun>& runs, Vector2 box, float maxHeight, int maxLines);

private:
    TextAtlas& atlas_;
    std::unordered_map<std::string, FittedText> fits_;
};

// A label as drawn: `runs` (its own, or those left of them) fitted to its drawn rectangle, at most at
// its font size on the canvas (grown with a scale tween on it, as its rectangle is).
FittedText FitLabel(TextFitter& fitter, const TextLabel& label, const std::vector<TextRun>& runs);
FittedText FitLabel(TextAtlas& atlas, const TextLabel& label, const std::vector<TextRun>& runs);

} // namespace host
