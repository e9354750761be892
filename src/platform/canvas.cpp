/*
 * Paints anti-aliased shapes into a buffer of float pixels with straight alpha. A shape is a
 * function giving the signed distance from a point; each maps the pixels of the current frame
 * square to frame coordinates, fill or glow turns the distance into coverage, and blend composites
 * the colour over what is there. Later calls therefore paint over earlier ones, and setFrame
 * affects only the calls after it. premultipliedRows converts the result to bytes at the end.
 */
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>

namespace qb::art {

namespace {
constexpr float kPi = 3.14159265358979f;

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}
}  // namespace

// t is not clamped, so values outside 0..1 extrapolate beyond the two colours.
Rgba mix(const Rgba& x, const Rgba& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

Rgba shade(const Rgba& c, float k) {
    return {clamp01(c.r * k), clamp01(c.g * k), clamp01(c.b * k), c.a};
}

Rgba withAlpha(const Rgba& c, float a) {
    return {c.r, c.g, c.b, a};
}

float sdCircle(Vec2 p, Vec2 c, float r) {
    return glm::length(p - c) - r;
}

// The angle is negated: with degrees 90, a point one unit to the right of c ends up one unit below
// it.
Vec2 rotate(Vec2 p, Vec2 c, float degrees) {
    const float a = -degrees * kPi / 180.f;
    const Vec2 d = p - c;
    return c + Vec2(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a));
}

float sdBox(Vec2 p, Vec2 c, Vec2 half, float radius, float degrees) {
    if (degrees != 0.f) p = rotate(p, c, degrees);
    // The box is shrunk by the radius here and the radius is taken off the distance below, which
    // rounds the corners without growing the box. With half 0.5 and radius 0.1, a point 0.5 right
    // of the centre has q = (0.1, -0.4) and distance 0.1 - 0.1 = 0, on the edge.
    const Vec2 q = glm::abs(p - c) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

float sdSegment(Vec2 p, Vec2 a, Vec2 b, float radius) {
    const Vec2 pa = p - a, ba = b - a;
    const float d = glm::dot(ba, ba);
    // A segment whose ends coincide has d = 0; h = 0 then avoids the division and gives a circle
    // around a.
    const float h = d > 0.f ? clamp01(glm::dot(pa, ba) / d) : 0.f;
    return glm::length(pa - ba * h) - radius;
}

// Keeps the smallest squared distance to any edge and flips the sign at each edge that a sideways
// ray from p crosses, so an odd number of crossings means inside. v must not be empty, as v[0] is
// read first.
float sdPolygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        const Vec2 b = w - e * clamp01(glm::dot(w, e) / glm::dot(e, e));
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float sdArc(Vec2 p, Vec2 c, float r, float a0, float a1, float halfWidth) {
    const Vec2 d = p - c;
    float ang = std::atan2(d.y, d.x) * 180.f / kPi;
    float span = a1 - a0;
    // Adding 720 keeps the argument of fmod positive for ordinary start angles, since atan2 gives
    // -180..180. For an arc from 90 to 180 and a point at -170, rel is 460 mod 360 = 100, more
    // than the span of 90, so the nearer end decides and the stroke gets round caps.
    float rel = std::fmod(ang - a0 + 720.f, 360.f);
    if (rel <= span) return std::abs(glm::length(d) - r) - halfWidth;
    auto end = [&](float deg) {
        const float a = deg * kPi / 180.f;
        return c + r * Vec2(std::cos(a), std::sin(a));
    };
    return std::min(glm::length(p - end(a0)), glm::length(p - end(a1))) - halfWidth;
}

float sdHeart(Vec2 p, Vec2 tip, float size) {
    // The classic two-lobe heart in a unit space (tip at the origin, about 1 high).
    Vec2 q = (p - tip) / size;
    q.x = std::abs(q.x);
    auto dot2 = [](Vec2 v) { return glm::dot(v, v); };
    float d;
    // Above this diagonal the nearest outline is the lobe's circle; below it, it is either the
    // notch at (0, 1) or the straight side along x = y, whose inner side has x less than y.
    if (q.y + q.x > 1.f)
        d = std::sqrt(dot2(q - Vec2(0.25f, 0.75f))) - std::sqrt(2.f) / 4.f;
    else
        d = std::sqrt(
                std::min(dot2(q - Vec2(0.f, 1.f)), dot2(q - 0.5f * std::max(q.x + q.y, 0.f)))) *
            (q.x - q.y > 0.f ? 1.f : -1.f);
    return d * size;
}

std::vector<Vec2> starPoints(Vec2 c, float outer, float inner, int points, float degrees) {
    std::vector<Vec2> out;
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner corners alternate at half steps: 5 points give 10 corners, 36 degrees
        // apart, starting with an outer one at `degrees`.
        const float a = (degrees + 180.f * i / points) * kPi / 180.f;
        const float r = (i % 2 == 0) ? outer : inner;
        out.push_back(c + r * Vec2(std::cos(a), std::sin(a)));
    }
    return out;
}

float hash01(int x, int y, std::uint32_t seed) {
    // Unsigned arithmetic wraps on overflow, so negative cells and large products are well
    // defined. The low 24 bits, which a float holds exactly, become a value from 0 to 1 inclusive.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

float noise(Vec2 p, int period, std::uint32_t seed) {
    const Vec2 cell = p * static_cast<float>(period);
    const int x0 = static_cast<int>(std::floor(cell.x)), y0 = static_cast<int>(std::floor(cell.y));
    const float tx = cell.x - x0, ty = cell.y - y0;
    auto at = [&](int x, int y) {
        const int m = period;
        // The second modulo brings negative cells into range: with period 4, x = -1 gives -1 + 4 =
        // 3, the same corner as x = 3, so the edges tile. The period must not be 0.
        return hash01(((x % m) + m) % m, ((y % m) + m) % m, seed);
    };
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

Canvas::Canvas(int width, int height)
    : w_(width),
      h_(height),
      side_(static_cast<float>(height)),
      px_(static_cast<std::size_t>(width) * height, Rgba{0, 0, 0, 0}) {}

void Canvas::setFrame(float x, float y, float side, float zoom) {
    fx_ = x;
    fy_ = y;
    side_ = side;
    zoom_ = zoom;
}

// Does no bounds check, so x and y must lie on the canvas. Returning on zero alpha also keeps the
// division by oa from being 0/0 on a transparent pixel.
void Canvas::blend(int x, int y, const Rgba& c, float coverage) {
    const float sa = clamp01(c.a * coverage);
    if (sa <= 0.f) return;
    Rgba& d = px_[static_cast<std::size_t>(y) * w_ + x];
    const float oa = sa + d.a * (1.f - sa);
    auto ch = [&](float s, float dc) { return (s * sa + dc * d.a * (1.f - sa)) / oa; };
    d = {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), oa};
}

template <class Cover>
void Canvas::each(Cover&& cover) {
    // Only the pixels of the current frame square: pictures are drawn frame by frame.
    const int x0 = std::max(0, static_cast<int>(std::floor(fx_)));
    const int y0 = std::max(0, static_cast<int>(std::floor(fy_)));
    const int x1 = std::min(w_, static_cast<int>(std::ceil(fx_ + side_)));
    const int y1 = std::min(h_, static_cast<int>(std::ceil(fy_ + side_)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Samples at the pixel's centre; dividing by the zoom about 0.5 then magnifies the
            // shape around the middle of the frame.
            const Vec2 f((x + 0.5f - fx_) / side_, (y + 0.5f - fy_) / side_);
            cover(x, y, (f - Vec2(0.5f)) / zoom_ + Vec2(0.5f));
        }
}

void Canvas::fill(const Sdf& shape, const Rgba& colour) {
    each([&](int x, int y, Vec2 p) {
        // Distance in pixels becomes coverage: 0.5 on the outline, 1 from half a pixel inside and
        // 0 from half a pixel outside.
        const float c = clamp01(0.5f - shape(p) * side_ * zoom_);
        if (c > 0.f) blend(x, y, colour, c);
    });
}

void Canvas::fill(const Sdf& shape, const Paint& paint) {
    each([&](int x, int y, Vec2 p) {
        const float c = clamp01(0.5f - shape(p) * side_ * zoom_);
        if (c > 0.f) blend(x, y, paint(p), c);
    });
}

void Canvas::glow(const Sdf& shape, const Rgba& colour, float blur) {
    each([&](int x, int y, Vec2 p) {
        const float d = shape(p);
        const float t = d <= 0.f ? 1.f : 1.f - clamp01(d / blur);
        // The smoothstep curve eases both ends of the fade; halfway through the blur t = 0.5 gives
        // coverage 0.5.
        if (t > 0.f) blend(x, y, colour, t * t * (3.f - 2.f * t));
    });
}

// Covers the whole canvas and ignores the zoom, so the paint also receives coordinates outside
// 0..1 beyond the frame.
void Canvas::paintAll(const Paint& paint) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const Vec2 p((x + 0.5f - fx_) / side_, (y + 0.5f - fy_) / side_);
            blend(x, y, paint(p), 1.f);
        }
}

std::vector<std::uint8_t> Canvas::premultipliedRows() const {
    std::vector<std::uint8_t> out(px_.size() * 4);
    // Rounds to nearest: full red at alpha 0.5 is 127.5 and becomes 128.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.f)); };
    for (std::size_t i = 0; i < px_.size(); ++i) {
        const Rgba& c = px_[i];
        out[i * 4 + 0] = byte(c.r * c.a);
        out[i * 4 + 1] = byte(c.g * c.a);
        out[i * 4 + 2] = byte(c.b * c.a);
        out[i * 4 + 3] = byte(c.a);
    }
    return out;
}

}  // namespace qb::art
