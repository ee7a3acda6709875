// The scene below the screen's resolution: drawn into a colour and depth target of the scaled size,
// then stretched over the screen with linear filtering, before the interface is drawn over it at
// the screen's own resolution. At full scale none of this runs: the scene draws straight to the
// screen and nothing is copied.
#include <algorithm>
#include <cmath>

#include "host/render/gl/GlApi.h"
#include "host/render/gl/GlRenderer.h"

#include "host/render/gl/GlHelpers.h"

namespace host {

using namespace gl;

namespace {

// One triangle that covers the screen, from gl_VertexID; vUv runs 0..1 across it.
const char* const kStretchVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    const vec2 corners[3] = vec2[3](vec2(-1, -1), vec2(3, -1), vec2(-1, 3));
    vec2 c = corners[gl_VertexID];
    vUv = c * 0.5 + 0.5;
    gl_Position = vec4(c, 0.0, 1.0);
}
)";

// The scene's pixels are already the screen's colours: copied as they are.
const char* const kStretchFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
    fragColor = texture(uScene, vUv);
}
)";

} // namespace

void GlRenderer::MakeScaledScene() {
    scaled_.program = Link(kStretchVertex, kStretchFragment, "stretch");
    scaled_.source = glGetUniformLocation(scaled_.program, "uScene");
    glUseProgram(scaled_.program);
    glUniform1i(scaled_.source, 0);
    glUseProgram(0);
}

void GlRenderer::DeleteScaledScene() {
    glDeleteFramebuffers(1, &scaled_.framebuffer);
    glDeleteTextures(1, &scaled_.color);
    glDeleteRenderbuffers(1, &scaled_.depth);
    scaled_.framebuffer = scaled_.color = scaled_.depth = 0;
    scaled_.width = scaled_.height = 0;
    scaled_.complete = false;
}

bool GlRenderer::BeginScaledScene(Vector2 screen) {
    sceneFramebuffer_ = 0;
    if (sceneScale_ >= 1.0f || screen.x < 1 || screen.y < 1) {
        // Back at full scale: the target's memory is given back.
        if (scaled_.framebuffer != 0) DeleteScaledScene();
        return false;
    }
    const int width = std::max(1, static_cast<int>(std::lround(screen.x * sceneScale_)));
    const int height = std::max(1, static_cast<int>(std::lround(screen.y * sceneScale_)));
    if (width != scaled_.width || height != scaled_.height) {
        DeleteScaledScene();
        scaled_.width = width;
        scaled_.height = height;
        glGenTextures(1, &scaled_.color);
        glBindTexture(GL_TEXTURE_2D, scaled_.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &scaled_.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, scaled_.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glGenFramebuffers(1, &scaled_.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, scaled_.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scaled_.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaled_.depth);
        scaled_.complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // A target the driver refused: the scene draws at full resolution as before.
    if (!scaled_.complete) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, scaled_.framebuffer);
    sceneFramebuffer_ = scaled_.framebuffer;
    viewportSize_ = Vector2(width, height);
    glViewport(0, 0, width, height);
    return true;
}

void GlRenderer::EndScaledScene(Vector2 screen) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    sceneFramebuffer_ = 0;
    viewportSize_ = screen;
    glViewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
    // The stretch covers every pixel; the clear only tells the driver that nothing of the last
    // frame is to be kept (a tiled GPU then reads nothing back).
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(scaled_.program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scaled_.color);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    CountDraw(1, 1);
    glBindVertexArray(0);
}

} // namespace host
