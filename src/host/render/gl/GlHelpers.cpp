#include "host/render/gl/GlHelpers.h"

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

namespace host::gl {
namespace {

unsigned Compile(GLenum stage, const char* source, const char* name) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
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

void SetMatrix(int location, const Matrix4& m) {
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}

const void* BufferOffset(std::size_t bytes) {
    return std::bit_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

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
        glVertexAttribPointer(location, c, GL_FLOAT, GL_FALSE, stride, BufferOffset(offset));
        if (perInstance) glVertexAttribDivisor(location, 1);
        offset += static_cast<std::size_t>(c) * sizeof(float);
        ++location;
    }
    glBindVertexArray(0);
    return vao;
}

} // namespace host::gl
