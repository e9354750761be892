#pragma once
// OpenGL helpers of the desktop layer. Shaders are written to the GLES 3.0 subset; only the
// version line differs between the desktop (3.3 core) and a phone (ES 3.0).
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qb::gl {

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
    GLsizei indexCount_ = 0;
    bool dynamic_ = false;
};

}  // namespace qb::gl
