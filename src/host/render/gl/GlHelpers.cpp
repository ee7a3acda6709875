/*
 * Builds shader programs, sets matrix uniforms and describes buffers of packed floats to GL. Link
 * sends both stages through Compile, which first adapts the text to the GL in use, and a failure
 * at either step becomes an exception carrying GL's log. MakeFloatVertexArray derives stride and
 * offsets from a list of component counts. The GL calls need a current context.
 */
#include "host/render/gl/GlHelpers.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/render/gl/GlApi.h"
#include <glm/gtc/type_ptr.hpp>

namespace host::gl {
namespace {

// The programs are written as GLSL 3.30 core; WebGL 2 takes the same text as GLSL ES 3.00, which
// only asks for another version line and stated precisions (shadow samplers have no default).
std::string ForThisGl(const char* source) {
    std::string text = source;
#ifdef __EMSCRIPTEN__
    // Only a source that starts with exactly this line is rewritten; other text passes through
    // unchanged.
    const std::string desktop = "#version 330 core\n";
    if (text.rfind(desktop, 0) == 0)
        text.replace(0, desktop.size(),
                     "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                     "precision highp sampler2DShadow;\n");
#endif
    return text;
}

unsigned Compile(GLenum stage, const char* source, const char* name) {
    const GLuint shader = glCreateShader(stage);
    const std::string text = ForThisGl(source);
    const char* textPointer = text.c_str();
    glShaderSource(shader, 1, &textPointer, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zeroed, so it reads as an empty string if the driver writes no log.
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader ") + name + ": " + log);
    }
    return shader;
}

} // namespace

unsigned Link(const char* vertex, const char* fragment, const char* name) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, name);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A shader that is still attached is only marked for deletion; GL frees it together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("program ") + name + ": " + log);
    }
    return program;
}

void SetMatrix(int location, const glm::mat4& m) {
    // glm stores matrices column by column, as GL expects, so no transpose is asked for.
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}

// (std::bit_cast spelt out: the browser build's C++ library has none.)
const void* BufferOffset(std::size_t bytes) {
    const auto value = static_cast<std::uintptr_t>(bytes);
    const void* offset = nullptr;
    static_assert(sizeof offset == sizeof value);
    std::memcpy(&offset, &value, sizeof offset);
    return offset;
}

// The caller owns both the returned vertex array and `buffer`. The components {3, 2, 4} give a
// stride of 36 bytes and offsets 0, 12 and 20. The vertex array is unbound on return, while the
// buffer stays bound to GL_ARRAY_BUFFER.
unsigned MakeFloatVertexArray(unsigned& buffer, std::initializer_list<int> components, bool perInstance) {
    unsigned vao = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &buffer);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    GLsizei stride = 0;
    for (int c : components)
        stride += c * static_cast<GLsizei>(sizeof(float));
    GLuint location = 0;
    std::size_t offset = 0;
    for (int c : components) {
        glEnableVertexAttribArray(location);
        // GL records the buffer bound at this moment in the vertex array, so the buffer must be
        // bound before the loop.
        glVertexAttribPointer(location, c, GL_FLOAT, GL_FALSE, stride, BufferOffset(offset));
        if (perInstance) glVertexAttribDivisor(location, 1);
        offset += static_cast<std::size_t>(c) * sizeof(float);
        ++location;
    }
    glBindVertexArray(0);
    return vao;
}

} // namespace host::gl
