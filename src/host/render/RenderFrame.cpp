/*
 * Expands each world text's glyph quads into world-space triangles, edge pass before face pass,
 * and appends them behind whatever the caller's vector already holds.
 */
#include "host/render/RenderFrame.h"

namespace host {

void RenderFrame::AppendWorldTextVertices(std::vector<WorldGlyphVertex>& out) const {
    for (const WorldText& t : worldText) {
        for (int pass = 0; pass < 2; ++pass) {
            const bool edge = pass == 0;
            const Vector3 origin = edge ? t.edgeOrigin : t.origin;
            for (int i = t.firstQuad; i < t.firstQuad + t.quadCount; ++i) {
                const GlyphQuad& q = worldGlyphs[i];
                // The edge keeps the quad's alpha as a factor: edge alpha 0.5 on a quad at 0.4
                // gives 0.2.
                const Color c = edge ? Color(Vector3(t.edgeColor), t.edgeColor.w * q.color.w) : q.color;
                auto at = [&](float x, float y) { return origin + t.right * x + t.up * y; };
                const WorldGlyphVertex a{at(q.min.x, q.min.y), {q.uvMin.x, q.uvMin.y}, c};
                const WorldGlyphVertex b{at(q.max.x, q.min.y), {q.uvMax.x, q.uvMin.y}, c};
                const WorldGlyphVertex d{at(q.max.x, q.max.y), {q.uvMax.x, q.uvMax.y}, c};
                const WorldGlyphVertex e{at(q.min.x, q.max.y), {q.uvMin.x, q.uvMax.y}, c};
                // Two triangles sharing the diagonal a-d, so a label of 3 quads adds 36 vertices
                // over both passes.
                out.insert(out.end(), {a, b, d, a, d, e});
            }
        }
    }
}

} // namespace host
