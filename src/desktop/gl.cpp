/*
 * Builds shader programs from bodies written once for desktop GL and GLES, and wraps a vertex
 * array with its buffers. A serial number ties the wrappers to their context: create() notes it,
 * contextReplaced() raises it, and the destructor compares the two before it deletes. A Buffer
 * needs create() before its setters and draw calls.
 */
#include "desktop/gl.h"

#include "platform/log.h"

namespace qb::gl {

namespace {

// Starts at 1, so the 0 in a Buffer that was never created does not match it.
unsigned serial = 1;

GLuint compile(const char* name, GLenum type, const char* body) {
    const GLuint s = glCreateShader(type);
    const char* version =
        isEs() ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    // The version line must come first, since GLSL allows only blanks and comments before it.
    const char* parts[2] = {version, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        logLine(std::string("Shader '") + name + "' (" +
                (type == GL_VERTEX_SHADER ? "vertex" : "fragment") + ") does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

bool isEs() {
#ifdef QB_GLES
    return true;
#else
    return !epoxy_is_desktop_gl();
#endif
}

unsigned contextSerial() {
    return serial;
}

void contextReplaced() {
    ++serial;
}

GLuint makeProgram(const char* name, const char* vertexBody, const char* fragmentBody) {
    const GLuint vs = compile(name, GL_VERTEX_SHADER, vertexBody);
    const GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragmentBody);
    // Both stages are compiled before this test, so one run logs the errors of both. The stage
    // that did compile is deleted here, as no program will hold it.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL only marks an attached shader for deletion, so both last as long as the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        logLine(std::string("Shader '") + name + "' does not link: " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

Buffer::~Buffer() {
    if (context_ != serial) return;
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void Buffer::create(const Layout& layout, bool dynamic) {
    dynamic_ = dynamic;
    context_ = serial;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Sizes {2, 2, 4} give a stride of 8 floats, 32 bytes, with the attributes at bytes 0, 8 and
    // 16.
    int stride = 0;
    for (int s : layout.sizes) stride += s;
    int offset = 0;
    for (std::size_t i = 0; i < layout.sizes.size(); ++i) {
        glEnableVertexAttribArray(static_cast<GLuint>(i));
        glVertexAttribPointer(static_cast<GLuint>(i), layout.sizes[i], GL_FLOAT, GL_FALSE,
                              stride * static_cast<int>(sizeof(float)),
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += layout.sizes[i];
    }
    glBindVertexArray(0);
}

void Buffer::setVertices(const std::vector<float>& data) {
    // No vertex array is bound here: the attributes took note of vbo_ in create(), and the array
    // buffer binding is not part of a vertex array's state.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 dynamic_ ? GL_STREAM_DRAW : GL_STATIC_DRAW);
}

void Buffer::setIndices(const std::vector<std::uint32_t>& indices) {
    // The index buffer's binding is kept in the vertex array, so it must be bound in between for
    // draw() to find the indices.
    glBindVertexArray(vao_);
    if (!ibo_) glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    indexCount_ = static_cast<GLsizei>(indices.size());
}

void Buffer::draw() const {
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
}

void Buffer::draw(GLsizei vertexCount) const {
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, vertexCount);
}

}  // namespace qb::gl
