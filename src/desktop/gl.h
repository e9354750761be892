#pragma once
// OpenGL helpers of the front end. Shaders and calls keep to the OpenGL ES 3.0 subset, so the same
// code draws in a 3.3 core context and in an ES 3.0 one; only the shaders' version line differs.
// A build with QB_GLES (the phone's) knows ES alone: the GLES 3 headers and library, no libepoxy.
#ifdef QB_GLES
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

namespace qb::gl {

// Whether the current context is OpenGL ES (always, in a QB_GLES build).
bool isEs();

// GL object names belong to the context they were made in. When a context is lost and another
// takes its place, the old names mean nothing there (or name another object), so a holder made
// before contextReplaced() lets them go without deleting them: they went with their context.
unsigned contextSerial();
void contextReplaced();

// Compiles and links a program from shader bodies without a version line. Returns 0 after a log
// line naming `name` and the compiler's message.
GLuint makeProgram(const char* name, const char* vertexBody, const char* fragmentBody);

// A vertex layout of float attributes at locations 0, 1, 2, ... with these component counts.
struct Layout {
    std::vector<int> sizes;
};

// A vertex array with one buffer of interleaved floats and, optionally, 32-bit indices.
class Buffer {
  public:
    Buffer() = default;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer();
    void create(const Layout& layout, bool dynamic);
    void setVertices(const std::vector<float>& data);
    void setIndices(const std::vector<std::uint32_t>& indices);
    // Draws the indexed triangles (or, without indices, `vertexCount` vertices as triangles).
    void draw() const;
    void draw(GLsizei vertexCount) const;

  private:
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    unsigned context_ = 0;
    GLsizei indexCount_ = 0;
    bool dynamic_ = false;
};

}  // namespace qb::gl
