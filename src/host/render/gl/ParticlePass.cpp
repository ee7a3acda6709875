// The particle pass: every live particle, far to near, in one batched draw.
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

// Expects right and up to be perpendicular unit vectors spanning the view plane, since the quads
// are built straight from them. On return depth writes and culling are off and blending is on, so
// a pass that follows has to set the state it needs.
void GlRenderer::DrawParticles(Runtime& runtime, const Matrix4& viewProjection, Vector3 cameraPosition,
                               Vector3 right, Vector3 up) {
    struct Drawn {
        const ParticleSystem* system;
        // Points at the particle held by its system, so particles must not be added, removed or
        // moved until the vertices are built.
        const ParticleSystem::Particle* particle;
        float distance;
    };
    std::vector<Drawn> drawn;
    runtime.scene().ForEachComponent([&](Component& c) {
        auto* system = dynamic_cast<ParticleSystem*>(&c);
        if (!system || !system->isActiveAndEnabled()) return;
        for (const ParticleSystem::Particle& p : system->particles())
            drawn.push_back({system, &p, glm::distance(p.position, cameraPosition)});
    });
    if (drawn.empty()) return;
    // Far to near: without depth writes, nearer particles must blend over farther ones.
    std::sort(drawn.begin(), drawn.end(),
              [](const Drawn& a, const Drawn& b) { return a.distance > b.distance; });

    particleVertices_.clear();
    // Six vertices per particle is the upper limit, because the loop may skip some. Clearing keeps
    // the capacity, so later frames seldom allocate.
    particleVertices_.reserve(drawn.size() * 6 * kParticleFloats);
    for (const Drawn& d : drawn) {
        const ParticleSystem::Particle& p = *d.particle;
        const float size = d.system->DrawSize(p);
        const Color c = d.system->DrawColor(p);
        if (size <= 0 || c.w <= 0.001f) continue;
        const bool confetti = d.system->look == ParticleSystem::Look::Confetti;
        const float look = confetti ? 1.0f : 0.0f;
        // Half extents along the quad's own axes, turned by the particle's angle in the view plane.
        const float halfWidth = size * 0.5f, halfHeight = size * 0.5f * (confetti ? kConfettiAspect : 1.0f);
        const float a = glm::radians(p.angle);
        // At 0 degrees axisX lies along right and axisY along up. At 90 degrees they become up and
        // minus right, so a positive angle turns the quad counterclockwise on screen.
        const Vector3 axisX = (right * std::cos(a) + up * std::sin(a)) * halfWidth;
        const Vector3 axisY = (up * std::cos(a) - right * std::sin(a)) * halfHeight;
        auto vertex = [&](float cx, float cy) {
            const Vector3 w = p.position + axisX * cx + axisY * cy;
            // Ten floats in the attribute order of kParticleVertex: position, corner, colour,
            // look. kParticleFloats must agree, or the vertex count below comes out wrong.
            particleVertices_.insert(particleVertices_.end(),
                                     {w.x, w.y, w.z, cx, cy, c.x, c.y, c.z, c.w, look});
        };
        vertex(-1, -1);
        vertex(1, -1);
        vertex(1, 1);
        vertex(-1, -1);
        vertex(1, 1);
        vertex(-1, 1);
    }
    // Particles may exist and still all be skipped as too small or too transparent.
    if (particleVertices_.empty()) return;

    glEnable(GL_DEPTH_TEST);
    // The depth test still hides particles behind solid surfaces, but without writes one particle
    // cannot cut out another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
    // 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(particle_.id);
    SetMatrix(particle_.viewProjection, viewProjection);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVertices_.size() * sizeof(float)),
                 particleVertices_.data(), GL_STREAM_DRAW);
    const int vertices = static_cast<int>(particleVertices_.size() / kParticleFloats);
    glDrawArrays(GL_TRIANGLES, 0, vertices);
    CountDraw(1, vertices / 3);
    glBindVertexArray(0);
}

} // namespace host
