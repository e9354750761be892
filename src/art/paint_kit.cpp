#include "art/paint_kit.h"

#include <algorithm>
#include <map>

namespace qb::art {

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

// A shape with a dark outline of `width` around it.
void outlined(Canvas& c, const Sdf& shape, const Paint& paint, float width, const Rgba& ink) {
    c.fill([&](Vec2 p) { return shape(p) - width; }, ink);
    c.fill(shape, paint);
}
void outlined(Canvas& c, const Sdf& shape, const Rgba& colour, float width, const Rgba& ink) {
    outlined(c, shape, Paint([colour](Vec2) { return colour; }), width, ink);
}

// Top to bottom gradient between two colours over the frame (y 1 to 0).
Paint vertical(const Rgba& top, const Rgba& bottom, float y0, float y1) {
    return [=](Vec2 p) { return mix(bottom, top, clamp01((p.y - y0) / (y1 - y0))); };
}

// The dollar sign, `h` high, strokes of half width `w`.
float sdDollar(Vec2 p, Vec2 c, float h, float w) {
    const float r = h * 0.2f;
    const float upper = sdArc(p, c + Vec2(0.f, r), r, 25.f, 270.f, w);
    const float lower = sdArc(p, c - Vec2(0.f, r), r, 205.f, 450.f, w);
    const float bar = sdSegment(p, c - Vec2(0.f, h * 0.5f), c + Vec2(0.f, h * 0.5f), w * 0.8f);
    return std::min({upper, lower, bar});
}

// A key lying along +x, the bow on the left, centred on c, `len` long.
float sdKey(Vec2 p, Vec2 c, float len, float degrees) {
    p = rotate(p, c, degrees);
    const Vec2 o = c - Vec2(len * 0.5f, 0.f);
    const float bowR = len * 0.24f;
    const Vec2 bowC = o + Vec2(bowR, 0.f);
    const float bow = std::max(sdCircle(p, bowC, bowR), -sdCircle(p, bowC, bowR * 0.45f));
    const float t = len * 0.065f;
    const float shaft = sdBox(p, o + Vec2(len * 0.66f, 0.f), Vec2(len * 0.34f, t), t * 0.4f);
    const float tooth1 =
        sdBox(p, o + Vec2(len * 0.80f, -t * 2.1f), Vec2(t * 0.8f, t * 1.4f), t * 0.3f);
    const float tooth2 =
        sdBox(p, o + Vec2(len * 0.94f, -t * 1.7f), Vec2(t * 0.8f, t * 1.0f), t * 0.3f);
    return std::min({bow, shaft, tooth1, tooth2});
}

float sdStar(Vec2 p, Vec2 c, float outer, float inner) {
    static std::map<std::pair<float, float>, std::vector<Vec2>> cache;
    auto& pts = cache[{outer, inner}];
    if (pts.empty()) pts = starPoints(Vec2(0.f), outer, inner);
    return sdPolygon(p - c, pts);
}

}  // namespace qb::art
