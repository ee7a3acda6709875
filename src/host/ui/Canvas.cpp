/*
 * Works out where interface elements sit on the screen and in which order they are visited. Layout
 * runs from the outermost rectangle inward, each RectTransform placing itself in its parent's
 * rectangle with offsets multiplied by the canvas scale. Transform scales are applied afterwards
 * to single points, from the element outward, which gives the drawn positions. Const methods fill
 * two mutable caches, the scale in Canvas and the links in RectTransform, so even a query can
 * write to the object.
 */
#include "host/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/RuntimeAccess.h"
#include "host/scene/Scene.h"

namespace host {
namespace {

Vector2 CurrentScreenSize() {
    return Runtime::HasCurrent() ? Runtime::Current().screenSize() : Vector2(1080, 1920);
}

} // namespace

float Canvas::ScaleFor(Vector2 screenSize) const {
    // The logarithms need positive ratios. Past this check the cache's initial -1 values can never
    // match a screen.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0)
        return 1;
    // Asked for on every layout question, mostly of the same screen.
    if (screenSize == scaledScreen_ && referenceResolution == scaledReference_ &&
        matchWidthOrHeight == scaledMatch_)
        return scale_;
    // With the default reference and a match of 0.5, a 2160 x 1920 screen gives byWidth 1 and
    // byHeight 0, so the blend is 0.5 and the scale 2^0.5, about 1.41.
    float byWidth = std::log2(screenSize.x / referenceResolution.x);
    float byHeight = std::log2(screenSize.y / referenceResolution.y);
    scaledScreen_ = screenSize;
    scaledReference_ = referenceResolution;
    scaledMatch_ = matchWidthOrHeight;
    return scale_ = std::exp2(byWidth + (byHeight - byWidth) * matchWidthOrHeight);
}

float Canvas::scaleFactor() const {
    return ScaleFor(CurrentScreenSize());
}

ScreenRect Canvas::screenRect() const {
    return {Vector2(0), CurrentScreenSize()};
}

RectTransform& RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotPoint) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    pivot = pivotPoint;
    return *this;
}

RectTransform& RectTransform::Stretch() {
    anchorMin = Vector2(0);
    anchorMax = Vector2(1);
    anchoredPosition = Vector2(0);
    sizeDelta = Vector2(0);
    return *this;
}

// The pointers hold for one hierarchy revision only, so read them through this method and not from
// links_. The parent search passes over ancestors without a RectTransform.
const RectTransform::Links& RectTransform::links() const {
    Links& l = links_;
    if (l.at == HierarchyRevision()) return l;
    l.at = HierarchyRevision();
    l.parent = nullptr;
    for (const Transform* t = transform().parent(); t && !l.parent; t = t->parent())
        l.parent = t->gameObject().GetComponent<RectTransform>();
    l.canvas = gameObject().GetComponentInParent<Canvas>();
    l.own = gameObject().GetComponent<Canvas>();
    return l;
}

Canvas* RectTransform::canvas() const {
    return links().canvas;
}

float RectTransform::scaleFactor() const {
    const Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.0f;
}

ScreenRect RectTransform::LayOutIn(const ScreenRect& outer, float scale) const {
    // In a 2160 x 3840 rectangle at the origin and scale 2, anchors (0.5, 0), position (0, 100),
    // size (200, 80) and a centred pivot give pivotAt (1080, 200), size (400, 160) and a minimum
    // of (880, 120).
    const Vector2 lowAnchor = outer.min + anchorMin * outer.size;
    const Vector2 highAnchor = outer.min + anchorMax * outer.size;
    const Vector2 size = (highAnchor - lowAnchor) + sizeDelta * scale;
    const Vector2 pivotAt = lowAnchor + (highAnchor - lowAnchor) * pivot + anchoredPosition * scale;
    return {pivotAt - pivot * size, size};
}

ScreenRect RectTransform::GetScreenRect() const {
    const Links& l = links();
    // A canvas on the same object overrides anchors, offsets and parent, even when it is nested.
    if (l.own) return l.own->screenRect();
    const RectTransform* parent = l.parent;
    const ScreenRect outer = parent ? parent->GetScreenRect() : ScreenRect{Vector2(0), CurrentScreenSize()};
    return LayOutIn(outer, l.canvas ? l.canvas->scaleFactor() : 1.0f);
}

ScreenRect RectTransform::LayOutChain(Pivot* chain, int& count, int capacity) const {
    const Links& l = links();
    const ScreenRect parentRect = l.parent ? l.parent->LayOutChain(chain, count, capacity) : ScreenRect{};
    ScreenRect r;
    if (l.own)
        r = l.own->screenRect();
    else
        r = LayOutIn(l.parent ? parentRect : ScreenRect{Vector2(0), CurrentScreenSize()},
                     l.canvas ? l.canvas->scaleFactor() : 1.0f);
    if (count < capacity) {
        const Vector3 s = transform().localScale();
        chain[count] = {r.min + pivot * r.size, Vector2(s.x, s.y)};
    }
    // Counts on past the capacity so the caller can tell that the chain is incomplete. Parents are
    // appended first, so the entries left out are the innermost ones.
    ++count;
    return r;
}

// The order of scales matters: with a child pivot at x 300 and scale 2 under a parent pivot at 100
// and scale 0.5, point 310 moves to 320 and then 210, while parent first would give 110. The
// points are moved in place, so `points` must return storage that the caller owns.
template <class Points> void RectTransform::LayOutAndDraw(Points&& points) const {
    // Interface trees are shallow; a deeper one is walked level by level.
    constexpr int kCapacity = 32;
    Pivot chain[kCapacity];
    int count = 0;
    const ScreenRect own = LayOutChain(chain, count, kCapacity);
    const auto [at, n] = points(own);
    if (count > kCapacity) {
        for (const RectTransform* rect = this; rect; rect = rect->links().parent) {
            const ScreenRect r = rect->GetScreenRect();
            const Vector2 pivotAt = r.min + rect->pivot * r.size;
            const Vector3 s = rect->transform().localScale();
            for (int i = 0; i < n; ++i)
                at[i] = pivotAt + (at[i] - pivotAt) * Vector2(s.x, s.y);
        }
        return;
    }
    // This element's scale first, then its parent's, out to the canvas.
    for (int k = count - 1; k >= 0; --k)
        for (int i = 0; i < n; ++i)
            at[i] = chain[k].at + (at[i] - chain[k].at) * chain[k].scale;
}

Vector2 RectTransform::LayoutToDrawn(Vector2 layoutPoint) const {
    LayOutAndDraw([&](const ScreenRect&) { return std::pair(&layoutPoint, 1); });
    return layoutPoint;
}

ScreenRect RectTransform::GetDrawnRect() const {
    Vector2 corners[2];
    LayOutAndDraw([&](const ScreenRect& r) {
        corners[0] = r.min;
        corners[1] = r.max();
        return std::pair(corners, 2);
    });
    // A negative scale mirrors the corners, so the lower one has to be found again.
    const Vector2 low = glm::min(corners[0], corners[1]);
    return {low, glm::max(corners[0], corners[1]) - low};
}

Vector2 RectTransform::ScreenPosition() const {
    Vector2 p;
    LayOutAndDraw([&](const ScreenRect& r) {
        p = r.min + pivot * r.size;
        return std::pair(&p, 1);
    });
    return p;
}

void ForEachInterfaceObject(const Scene& scene, const std::function<void(GameObject&)>& visit) {
    std::vector<Canvas*> roots;
    for (Canvas* c : scene.FindObjectsOfType<Canvas>()) {
        const Transform* parent = c->transform().parent();
        // The search starts at the parent because it would otherwise find this canvas itself. A
        // nested canvas is reached through its root's tree, so its own sortingOrder has no effect
        // here.
        if (!parent || !parent->gameObject().GetComponentInParent<Canvas>()) roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : roots)
        c->gameObject().VisitDepthFirst(false, [&](const GameObject& o) {
            visit(const_cast<GameObject&>(o));
            return true;
        });
}

} // namespace host
