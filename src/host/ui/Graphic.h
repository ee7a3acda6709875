#pragma once
// Drawn interface elements: images (a coloured shape with an optional horizontal fill) and text
// labels with rich-text colour tags. Both sit on an object with a RectTransform under a Canvas.
#include <string>
#include <vector>

#include "host/math/Color.h"
#include "host/scene/Component.h"
#include "host/ui/Canvas.h"
#include "host/ui/RichText.h"

namespace host {

class Graphic : public Component {
public:
    Color color = Colors::White;
    // Takes pointer hits (and so hides what lies below it from the pointer).
    bool raycastTarget = true;

    // The colour to draw with: alpha multiplied by the canvas groups above.
    Color DrawColor() const;
    RectTransform* rectTransform() const { return gameObject().GetComponent<RectTransform>(); }
};

class Image final : public Graphic {
public:
    enum class Shape { Rectangle, RoundedRectangle, Circle };
    Shape shape = Shape::Rectangle;
    // When set, only the left fillAmount() of the rectangle is drawn (a progress bar).
    bool filled = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    // The drawn part of the rectangle on screen.
    ScreenRect FilledRect() const;

private:
    float fillAmount_ = 1;
};

class TextLabel final : public Graphic {
public:
    enum class Align { Left, Center, Right };

    TextLabel() { raycastTarget = false; }

    // May hold colour tags (<color=green>$</color>) when richText is on.
    std::string text;
    // Glyph height in reference pixels of the canvas.
    float fontSize = 48;
    Align alignment = Align::Center;
    bool richText = true;
    // Text too long for the rectangle is broken at spaces into up to this many lines, then shrunk
    // until it lies inside; it is never drawn outside the rectangle.
    int maxLines = 1;

    // The runs to draw, colours resolved (DrawColor() outside the tags).
    std::vector<TextRun> Runs() const;
    // What the player reads: the text without its tags.
    std::string PlainText() const;
};

// Every active, enabled graphic under the scene's canvases, in drawing order (later on top).
std::vector<Graphic*> GraphicsInDrawOrder(const Scene& scene);

} // namespace host
