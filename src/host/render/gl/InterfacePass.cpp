// The interface pass: the canvas graphics in draw order, a held button drawn pressed.
#include "host/render/gl/GlRenderer.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include "host/render/gl/GlApi.h"
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "host/Runtime.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/platform/Log.h"
#include "host/render/Camera.h"
#include "host/render/CameraShake.h"
#include "host/render/MeshRenderer.h"
#include "host/render/ParticleSystem.h"
#include "host/render/TextFit.h"
#include "host/render/gl/GlHelpers.h"
#include "host/render/gl/Shaders.h"
#include "host/ui/Button.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Graphic.h"

namespace host {

using namespace gl;

// Walks the graphics in the order GraphicsInDrawOrder gives and lets later ones cover earlier
// ones, since depth testing is off. Coordinates are pixels with the origin at the bottom left and
// y upward. Images send their rectangle through uniforms, while labels are laid out and handed to
// DrawText.
void GlRenderer::DrawInterface(Runtime& runtime, Vector2 size) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 leaves 0.75, and an opaque
    // target stays at 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const Matrix4 pixels = glm::ortho(0.0f, size.x, 0.0f, size.y, -1.0f, 1.0f);
    const Button* pressed = PressedButton(runtime);
    for (Graphic* g : GraphicsInDrawOrder(runtime.scene())) {
        if (auto* image = dynamic_cast<Image*>(g)) {
            Color color = image->DrawColor();
            ScreenRect rect = image->FilledRect();
            if (color.w <= 0.001f || rect.size.x <= 0 || rect.size.y <= 0) continue;
            float cornerScale = 1;
            // The null test matters: without it, every image that has no Button would equal a null
            // `pressed` and be drawn pressed.
            if (pressed && image->gameObject().GetComponent<Button>() == pressed) {
                color = Color(Vector3(color) * kPressedShade, color.w);
                const RectTransform* rt = image->rectTransform();
                // Shrinks about the centre of the whole rectangle, not of the filled part, so a
                // partial fill stays in place within its button. With a scale of 0.9, a fill of 0
                // to 40 in a rectangle of 0 to 100 becomes 5 to 41.
                const Vector2 centre = rt ? rt->GetDrawnRect().center() : rect.center();
                rect.min = centre + (rect.min - centre) * kPressedScale;
                rect.size *= kPressedScale;
                cornerScale = kPressedScale;
            }
            glUseProgram(shape_.id);
            glUniform2f(shape_.screen, size.x, size.y);
            glUniform2f(shape_.rectMin, rect.min.x, rect.min.y);
            glUniform2f(shape_.rectSize, rect.size.x, rect.size.y);
            glUniform4fv(shape_.color, 1, glm::value_ptr(color));
            const int shape = image->shape == Image::Shape::Circle             ? 2
                              : image->shape == Image::Shape::RoundedRectangle ? 1
                                                                               : 0;
            glUniform1i(shape_.shape, shape);
            const RectTransform* rt = image->rectTransform();
            // The radius follows the canvas scale and the pressed shrink: a scale factor of 2
            // gives 56 pixels unpressed.
            const float corner = 28.0f * (rt ? rt->scaleFactor() : 1.0f) * cornerScale;
            glUniform1f(shape_.cornerRadius, corner);
            // A core context needs a vertex array bound even for a draw that takes its rectangle
            // from uniforms.
            glBindVertexArray(emptyVao_);
            glDrawArrays(GL_TRIANGLES, 0, 6);
            CountDraw(1, 2);
        } else if (auto* label = dynamic_cast<TextLabel*>(g)) {
            const RectTransform* rt = label->rectTransform();
            // Labels without a rectangle are left to DrawCoinFaces.
            if (!rt || !atlas_.ok()) continue;
            std::vector<TextRun> runs = label->Runs();
            // Invisible runs go before fitting, so they take no room in the layout.
            runs.erase(std::remove_if(runs.begin(), runs.end(),
                                      [](const TextRun& r) { return r.color.w <= 0.001f; }),
                       runs.end());
            if (runs.empty()) continue;
            const ScreenRect drawn = rt->GetDrawnRect();
            const float align = label->alignment == TextLabel::Align::Left    ? 0.0f
                                : label->alignment == TextLabel::Align::Right ? 1.0f
                                                                              : 0.5f;
            const FittedText fitted = FitLabel(fitter_, *label, runs);
            TextAtlas::Layout layout = atlas_.LayOut(fitted.runs, fitted.height, align);
            if (layout.quads.empty()) continue;
            // One factor places the block as well as its lines: 80 wide in a rectangle 200 wide
            // starting at 100, it begins at 100, 160 or 220. Rounding keeps the origin on whole
            // pixels.
            const float x = std::round(drawn.min.x + (drawn.size.x - layout.size.x) * align);
            // The layout's origin is its top edge, hence half the height above the centre.
            const float y = std::round(drawn.center().y + layout.size.y * 0.5f);
            DrawText(layout, glm::translate(pixels, Vector3(x, y, 0)));
        }
    }
    glDisable(GL_BLEND);
}

const Button* GlRenderer::PressedButton(Runtime& runtime) const {
    // Pressed while the pointer that pressed it is still down on it; sliding off lets it go.
    const Input& input = runtime.input();
    if (!input.pointerHeld()) return nullptr;
    const EventSystem* events = EventSystem::current(runtime);
    const Button* button = events ? events->pressedButton() : nullptr;
    // A button can stop being interactable while it is held, and then it is no longer drawn
    // pressed.
    if (!button || !button->IsInteractable()) return nullptr;
    return EventSystem::ButtonAt(runtime.scene(), input.pointerPosition()) == button ? button : nullptr;
}

} // namespace host
