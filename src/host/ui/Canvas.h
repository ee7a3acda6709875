#pragma once
// Screen-space interface: a Canvas at the root of a tree of RectTransforms. Layout is written in
// reference pixels of a 1080 × 1920 portrait screen and scaled to the real screen.
#include <cstdint>
#include <functional>

#include "host/scene/Component.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"

namespace host {

// An axis-aligned rectangle in screen pixels, origin at the bottom left.
struct ScreenRect {
    Vector2 min{0};
    Vector2 size{0};
    Vector2 max() const { return min + size; }
    Vector2 center() const { return min + size * 0.5f; }
    bool Contains(Vector2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

// The root of an interface tree. Its rectangle is the whole screen; everything below it is laid out
// in reference pixels times scaleFactor().
class Canvas final : public Component {
public:
    Vector2 referenceResolution{1080, 1920};
    // 0 scales by the width ratio, 1 by the height ratio, in between a blend (in log space, so
    // halving one side and doubling the other keeps the scale).
    float matchWidthOrHeight = 0.5f;
    // Canvases are drawn (and hit by the pointer) in increasing order; equal orders in scene order.
    int sortingOrder = 0;

    // Screen pixels per reference pixel on the current screen.
    float scaleFactor() const;
    // Scale for a given screen size.
    float ScaleFor(Vector2 screenSize) const;
    // The whole screen.
    ScreenRect screenRect() const;

private:
    // The last scale worked out and what it was worked out from.
    mutable Vector2 scaledScreen_{-1}, scaledReference_{-1};
    mutable float scaledMatch_ = -1, scale_ = 1;
};

// Placement of an interface element inside its parent's rectangle (the nearest ancestor with a
// RectTransform, or the screen for a Canvas). Anchors and pivot are fractions of the parent's and
// the own rectangle; anchoredPosition and sizeDelta are reference pixels of the canvas.
//
// The element's Transform scale is not part of the layout: it scales the drawn element and its
// children about the pivot (scale tweens and punches use it), see LayoutToDrawn().
class RectTransform final : public Component {
public:
    // Equal anchors pin the element to one point of the parent; different ones stretch it.
    Vector2 anchorMin{0.5f};
    Vector2 anchorMax{0.5f};
    Vector2 pivot{0.5f};
    // Offset of the pivot from the anchor point (pixels).
    Vector2 anchoredPosition{0};
    // Size added to the anchors' span (pixels): the plain size when the anchors are equal.
    Vector2 sizeDelta{100, 100};

    // Pins the element to one anchor point with a fixed size.
    RectTransform& Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotPoint = Vector2(0.5f));
    // Fills the parent's rectangle.
    RectTransform& Stretch();

    // Layout rectangle in screen pixels (scales ignored).
    ScreenRect GetScreenRect() const;
    // Screen pixel position of the pivot: where the element sits on the screen.
    Vector2 ScreenPosition() const;
    // The canvas this element belongs to (nearest one up the tree, itself included); null outside one.
    Canvas* canvas() const;
    // Screen pixels per layout pixel (the canvas's scale; 1 outside a canvas).
    float scaleFactor() const;

    // Where a layout point ends up on screen once the Transform scales of this element and of its
    // interface ancestors are applied about their pivots.
    Vector2 LayoutToDrawn(Vector2 layoutPoint) const;
    // The drawn rectangle: the layout rectangle with those scales applied.
    ScreenRect GetDrawnRect() const;

private:
    // The element's parent rectangle, canvas and own canvas, found again when the hierarchy
    // revision has moved since `at` (a copy finds its own).
    struct Links {
        std::uint64_t at = 0;
        const RectTransform* parent = nullptr;
        Canvas* canvas = nullptr;
        const Canvas* own = nullptr;
        Links() = default;
        Links(const Links&) {}
        Links& operator=(const Links&) {
            at = 0;
            return *this;
        }
    };
    const Links& links() const;
    mutable Links links_;
    // Where an element's Transform scale applies: its pivot on screen, and the scale.
    struct Pivot {
        Vector2 at{0}, scale{1};
    };
    // This element's layout rectangle within `outer` on a canvas of `scale`.
    ScreenRect LayOutIn(const ScreenRect& outer, float scale) const;
    // This element's layout rectangle, each ancestor's worked out once on the way; the pivots of
    // the ancestors and then its own are appended to `chain` while `count` stays under `capacity`
    // (count ends above it when they do not fit).
    ScreenRect LayOutChain(Pivot* chain, int& count, int capacity) const;
    // Lays this element out and moves the layout points that `points(rect)` gives for its
    // rectangle (a pointer and a count) to where they are drawn.
    template <class Points> void LayOutAndDraw(Points&& points) const;
};

class Scene;

// Visits every active object under the scene's root canvases in drawing order: canvases by
// sortingOrder (ties in scene order), each tree depth-first, a parent before its children. What is
// visited later is drawn on top.
void ForEachInterfaceObject(const Scene& scene, const std::function<void(GameObject&)>& visit);

} // namespace host
