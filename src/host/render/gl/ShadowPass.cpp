// The shadow pass: a soft blob under each loose body, all in one instanced draw.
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

void GlRenderer::DrawBlobShadows(Runtime& runtime, const std::vector<Drawn>& opaque,
                                 const Matrix4& viewProjection) {
    // A soft dark disc on whatever lies below each loose body, fading with height.
    blobData_.clear();
    for (const Drawn& d : opaque) {
        const MeshRenderer* r = d.renderer;
        if (!r->castShadows) continue;
        const Rigidbody* body = r->gameObject().GetComponent<Rigidbody>();
        if (!body || body->isKinematic()) continue;
        const Bounds b = r->worldBounds();
        const float radius = std::max(b.extents.x, b.extents.z);
        // Shards shrinking away leave no dark dots behind.
        if (radius > kBlobMaxRadius || radius < 0.08f) continue;
        // Down from just inside the body's bottom (a start below it would begin inside the floor,
        // where no ray hits); the body's own collider and triggers are stepped through.
        RaycastHit hit;
        Vector3 from(b.center.x, b.min().y + 0.02f, b.center.z);
        bool found = false;
        for (int tries = 0; tries < 3; ++tries) {
            if (!runtime.physics().Raycast(from, Vector3(0, -1, 0), 30.0f, LayerMask::All(), hit)) break;
            if (hit.rigidbody() != body && !(hit.collider && hit.collider->isTrigger())) {
                found = true;
                break;
            }
            from.y = hit.point.y - 0.01f;
        }
        if (!found) continue;
        from.y = b.min().y;
        const float height = std::max(0.0f, from.y - hit.point.y);
        const float strength = 0.55f * std::clamp(1.0f - height / 5.0f, 0.0f, 1.0f);
        if (strength <= 0) continue;
        // Pushed away from the light the higher the body floats.
        const Vector2 away = -Vector2(toLight.x, toLight.z) / std::max(toLight.y, 0.2f) * (height + 0.1f);
        blobData_.insert(blobData_.end(), {b.center.x + away.x, hit.point.y + 0.002f, b.center.z + away.y,
                                           radius * (1.6f + height * 0.3f), strength});
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    if (blobData_.empty()) return;
    // Dark discs blended over each other give the same picture in any order: one draw for all.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -4);
    glUseProgram(blob_.id);
    SetMatrix(blob_.viewProjection, viewProjection);
    glBindVertexArray(blobVao_);
    glBindBuffer(GL_ARRAY_BUFFER, blobVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(blobData_.size() * sizeof(float)), blobData_.data(),
                 GL_STREAM_DRAW);
    const int count = static_cast<int>(blobData_.size() / kBlobFloats);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
    CountDraw(count, 2);
    stats_.blobShadows = count;
    glDisable(GL_POLYGON_OFFSET_FILL);
}

} // namespace host
