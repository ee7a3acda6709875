/*
 * Resolves what the drawn elements look like at the moment of the call: colours faded by the
 * canvas groups, the filled part of an image, and labels cut into coloured runs. The draw list
 * reuses the canvas walk, so it has the order the pointer hit test relies on.
 */
#include "host/ui/Graphic.h"

#include <algorithm>

#include "host/scene/Scene.h"
#include "host/ui/CanvasGroup.h"

namespace host {

Color Graphic::DrawColor() const {
    Color c = color;
    c.w *= CanvasGroup::AlphaAt(gameObject());
    return c;
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

ScreenRect Image::FilledRect() const {
    const RectTransform* rect = rectTransform();
    if (!rect) return {};
    ScreenRect r = rect->GetDrawnRect();
    // The left edge stays put: a rectangle 200 wide at fill 0.25 is drawn 50 wide.
    if (filled) r.size.x *= fillAmount_;
    return r;
}

std::vector<TextRun> TextLabel::Runs() const {
    const Color base = DrawColor();
    if (!richText) return text.empty() ? std::vector<TextRun>{} : std::vector<TextRun>{{text, base}};
    return ParseRichText(text, base);
}

std::string TextLabel::PlainText() const {
    return richText ? StripRichText(text) : text;
}

std::vector<Graphic*> GraphicsInDrawOrder(const Scene& scene) {
    std::vector<Graphic*> out;
    ForEachInterfaceObject(scene, [&](GameObject& o) {
        for (Graphic* g : o.GetComponents<Graphic>())
            if (g->enabled()) out.push_back(g);
    });
    return out;
}

} // namespace host
