#pragma once
// A small vector painter for pictures painted in code. Shapes are signed distance functions
// (negative inside) in the units of the current frame: a square of the canvas whose side is 1,
// x to the right and y up. Edges are anti-aliased over one pixel. The game paints its pictures
// with it (src/art/) and a front end draws them.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math.h"

namespace qb::art {

// A painted picture and how it lies on what shows it.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // premultiplied alpha, bottom row first
    // > 0: the picture repeats every `worldTile` world units over the faces it covers, so floors
    // and walls of any size keep their pattern's scale and join seamlessly.
    float worldTile = 0.f;
    // The picture repeats over the mesh's own faces, as often as the material's texture scale
    // says, so its pattern turns with the object.
    bool repeats = false;
    // > 0: drawn as a nine-slice in the UI: corners of `sliceBorder` picture pixels keep the size
    // of `sliceVirtual` virtual pixels however large the widget is.
    float sliceBorder = 0.f;
    float sliceVirtual = 0.f;
    // Widgets showing it get a small drop shadow, so icons and panels stand off what is behind.
    bool uiShadow = false;
};

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

constexpr Rgba rgb(float r, float g, float b, float a = 1.f) {
    return {r, g, b, a};
}
Rgba mix(const Rgba& x, const Rgba& y, float t);
Rgba shade(const Rgba& c, float k);  // scales the colour (k < 1 darker), keeps alpha
Rgba withAlpha(const Rgba& c, float a);

using Sdf = std::function<float(Vec2)>;
using Paint = std::function<Rgba(Vec2)>;

// ---- shapes
float sdCircle(Vec2 p, Vec2 c, float r);
// A box of half size `half` centred at c with corners rounded by `radius`, turned by `degrees`.
float sdBox(Vec2 p, Vec2 c, Vec2 half, float radius = 0.f, float degrees = 0.f);
// A capsule around the segment a-b.
float sdSegment(Vec2 p, Vec2 a, Vec2 b, float radius);
// Any simple polygon.
float sdPolygon(Vec2 p, const std::vector<Vec2>& points);
// A stroke of half width `halfWidth` along the circle arc from degree a0 counter-clockwise to a1.
float sdArc(Vec2 p, Vec2 c, float r, float a0, float a1, float halfWidth);
// A heart with its bottom tip at `tip`, `size` high.
float sdHeart(Vec2 p, Vec2 tip, float size);
std::vector<Vec2> starPoints(Vec2 c, float outer, float inner, int points = 5,
                             float degrees = 90.f);
// Rotates p about c by -degrees (so a shape evaluated at the result turns by +degrees).
Vec2 rotate(Vec2 p, Vec2 c, float degrees);

// Deterministic value noise in 0..1 with period `period` cells (tiles seamlessly).
float noise(Vec2 p, int period, std::uint32_t seed);
float hash01(int x, int y, std::uint32_t seed);

class Canvas {
  public:
    Canvas(int width, int height);
    int width() const { return w_; }
    int height() const { return h_; }

    // Shapes are placed in the square of `side` pixels whose bottom left corner is at (x, y),
    // magnified `zoom` times about its centre and cut to the square.
    void setFrame(float x, float y, float side, float zoom = 1.f);

    // Paints over the canvas where the shape is (source over).
    void fill(const Sdf& shape, const Rgba& colour);
    void fill(const Sdf& shape, const Paint& paint);
    // A soft shape: full inside, fading to nothing over `blur` frame units outside.
    void glow(const Sdf& shape, const Rgba& colour, float blur);
    // Every pixel, whatever shape (backgrounds, gradients, noise).
    void paintAll(const Paint& paint);

    // Pixels as RGBA8 with premultiplied alpha, bottom row first (as OpenGL takes them).
    std::vector<std::uint8_t> premultipliedRows() const;
    // The canvas as a picture of its own size, its pixels as premultipliedRows() gives them.
    Picture picture() const { return {w_, h_, premultipliedRows()}; }
    const Rgba& at(int x, int y) const { return px_[static_cast<std::size_t>(y) * w_ + x]; }

  private:
    void blend(int x, int y, const Rgba& c, float coverage);
    template <class Cover>
    void each(Cover&& cover);

    int w_, h_;
    float fx_ = 0, fy_ = 0, side_ = 1, zoom_ = 1;
    std::vector<Rgba> px_;
};

}  // namespace qb::art
