// The interface pass: the frame's shapes and text in drawing order, over everything else.
#include "host/render/gl/GlApi.h"
#include "host/render/gl/GlRenderer.h"
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "host/render/gl/GlHelpers.h"

namespace host {

using namespace gl;

// Later items cover earlier ones through draw order alone, as the depth test is off. Shapes and
// text may alternate, so each item selects its own program again.
void GlRenderer::DrawInterface(const RenderFrame& frame) {
    if (frame.interface.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one: half-transparent over opaque gives 0.5 + 1 * 0.5 =
    // 1. With the colour's factors it would give 0.75 and leave the target partly transparent.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const Vector2 size = frame.screenSize;
    const Matrix4 pixels = glm::ortho(0.0f, size.x, 0.0f, size.y, -1.0f, 1.0f);
    for (const RenderFrame::InterfaceItem& item : frame.interface) {
        if (item.kind == RenderFrame::InterfaceItem::Kind::Shape) {
            glUseProgram(shape_.id);
            glUniform2f(shape_.screen, size.x, size.y);
            glUniform2f(shape_.rectMin, item.min.x, item.min.y);
            glUniform2f(shape_.rectSize, item.size.x, item.size.y);
            glUniform4fv(shape_.color, 1, glm::value_ptr(item.color));
            // These numbers are the ones kShapeFragment tests in uShape; change both together.
            const int shape = item.shape == RenderFrame::InterfaceItem::Shape::Circle             ? 2
                              : item.shape == RenderFrame::InterfaceItem::Shape::RoundedRectangle ? 1
                                                                                                  : 0;
            glUniform1i(shape_.shape, shape);
            glUniform1f(shape_.cornerRadius, item.cornerRadius);
            // The corners come from gl_VertexID, but a core context still needs a vertex array
            // bound to draw.
            glBindVertexArray(emptyVao_);
            glDrawArrays(GL_TRIANGLES, 0, 6);
            CountDraw(1, 2);
        } else if (item.vertexCount > 0 && frame.atlas.pixels) {
            // Only this item's slice of the shared text array is uploaded.
            DrawGlyphTriangles(pixels, textVao_, textVbo_, frame.interfaceText.data() + item.firstVertex,
                               item.vertexCount, kTextFloats);
        }
    }
    glDisable(GL_BLEND);
}

} // namespace host
