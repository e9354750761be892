#include "art/art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/canvas.h"

namespace qb::art {

namespace {

// ---- the palette: one set of colours for the world, the HUD and the panels

constexpr Rgba kInk = rgb(0.09f, 0.10f, 0.15f);
constexpr Rgba kWhite = rgb(0.97f, 0.98f, 1.f);
constexpr Rgba kGold = rgb(1.f, 0.80f, 0.26f);
constexpr Rgba kGoldDark = rgb(0.80f, 0.52f, 0.10f);
constexpr Rgba kGoldLight = rgb(1.f, 0.94f, 0.62f);
constexpr Rgba kRed = rgb(0.93f, 0.33f, 0.33f);
constexpr Rgba kRedDark = rgb(0.62f, 0.14f, 0.17f);
constexpr Rgba kGreen = rgb(0.30f, 0.72f, 0.42f);
constexpr Rgba kGreenDark = rgb(0.15f, 0.45f, 0.25f);
constexpr Rgba kBlue = rgb(0.22f, 0.56f, 0.86f);
constexpr Rgba kBlueDark = rgb(0.12f, 0.32f, 0.58f);
constexpr Rgba kOrange = rgb(0.98f, 0.60f, 0.22f);
constexpr Rgba kOrangeDark = rgb(0.74f, 0.35f, 0.08f);
constexpr Rgba kSlate = rgb(0.22f, 0.25f, 0.36f);
constexpr Rgba kCash = rgb(0.47f, 0.75f, 0.45f);
constexpr Rgba kCashDark = rgb(0.22f, 0.47f, 0.28f);
constexpr Rgba kPaper = rgb(0.95f, 0.90f, 0.72f);
constexpr Rgba kFloor = rgb(0.30f, 0.35f, 0.40f);
constexpr Rgba kGrout = rgb(0.20f, 0.23f, 0.28f);
constexpr Rgba kCarpet = rgb(0.09f, 0.26f, 0.28f);
constexpr Rgba kCarpetLight = rgb(0.15f, 0.35f, 0.36f);
constexpr Rgba kMarble = rgb(0.50f, 0.50f, 0.52f);
constexpr Rgba kMarbleVein = rgb(0.34f, 0.35f, 0.41f);
constexpr Rgba kConcrete = rgb(0.40f, 0.40f, 0.39f);
constexpr Rgba kStone = rgb(0.86f, 0.81f, 0.71f);
constexpr Rgba kMortar = rgb(0.94f, 0.91f, 0.85f);
constexpr Rgba kWood = rgb(0.58f, 0.38f, 0.22f);
constexpr Rgba kWoodDark = rgb(0.36f, 0.22f, 0.12f);
constexpr Rgba kSkin = rgb(0.93f, 0.75f, 0.60f);
constexpr Rgba kBurlap = rgb(0.80f, 0.67f, 0.46f);

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

// A shape with a dark outline of `width` around it.
void outlined(Canvas& c, const Sdf& shape, const Paint& paint, float width,
              const Rgba& ink = kInk) {
    c.fill([&](Vec2 p) { return shape(p) - width; }, ink);
    c.fill(shape, paint);
}
void outlined(Canvas& c, const Sdf& shape, const Rgba& colour, float width,
              const Rgba& ink = kInk) {
    outlined(c, shape, Paint([colour](Vec2) { return colour; }), width, ink);
}

// Top to bottom gradient between two colours over the frame (y 1 to 0).
Paint vertical(const Rgba& top, const Rgba& bottom, float y0 = 0.f, float y1 = 1.f) {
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

// ---- world

Picture floorTiles() {
    Canvas c(128, 128);
    c.paintAll([](Vec2 p) {
        const Vec2 t = p * 2.f;  // two tiles per picture each way: one tile per world unit
        const int tx = static_cast<int>(std::floor(t.x)), ty = static_cast<int>(std::floor(t.y));
        const Vec2 f = t - Vec2(tx, ty);
        const float grout = 0.025f;
        const float edge = std::min({f.x, f.y, 1.f - f.x, 1.f - f.y});
        if (edge < grout) return kGrout;
        float k = 0.92f + 0.14f * hash01(tx & 1, ty & 1, 7);
        k *= 0.94f + 0.08f * noise(p, 16, 3) + 0.04f * noise(p, 64, 5);
        // A slight bevel: light from the top left.
        if (edge < grout + 0.035f) k *= (f.x < 0.5f && f.y > 0.5f) ? 1.08f : 0.93f;
        if (f.y > 1.f - grout - 0.035f || f.x < grout + 0.035f) k *= 1.04f;
        return shade(kFloor, k);
    });
    Picture pic{128, 128, c.premultipliedRows()};
    pic.worldTile = 2.f;
    return pic;
}

// Room floors. Like the tiles they stay muted and darkish, so pickups, the burglar and the rays
// stay the brightest things on the floor, and each repeats seamlessly over world space.

Picture floorWood() {
    // Planks a quarter unit wide running along x, over four units; each row has planks of its own
    // length (two or one and a third units) and joints of its own.
    constexpr int kRows = 16;
    Canvas c(256, 256);
    c.paintAll([](Vec2 p) {
        const float py = p.y * kRows;
        const int row = static_cast<int>(std::floor(py));
        const float fy = py - row;
        const int perRow = hash01(row, 0, 41) < 0.5f ? 2 : 3;
        const float u = std::fmod(p.x + hash01(row, 1, 41), 1.f) * perRow;
        const int plank = static_cast<int>(std::floor(u));
        const float fx = u - plank;
        const float gapY = 1.2f / 16.f, gapX = 1.2f * perRow / 256.f;
        if (fy < gapY || fx < gapX) return shade(kWoodDark, 0.55f);
        const auto seed = static_cast<std::uint32_t>(row * 5 + plank);
        const Rgba base = mix(kWoodDark, kWood, 0.35f + 0.25f * hash01(row, plank, 43));
        // Grain: long streaks along the plank and a fine fibre over them.
        float k = 0.8f + 0.2f * noise(Vec2(p.x, p.y * 16.f), 4, 50 + seed);
        k *= 0.94f + 0.08f * noise(Vec2(p.x, p.y * 4.f), 32, 90 + seed);
        if (fy > 1.f - 0.1f) k *= 1.06f;  // the lit edge of the plank's bevel
        if (fy < gapY + 0.08f) k *= 0.88f;
        return shade(base, 0.8f * k);
    });
    Picture pic{256, 256, c.premultipliedRows()};
    pic.worldTile = 4.f;
    return pic;
}

Picture floorCarpet() {
    // A soft diamond lattice with a rosette in each diamond, one motif per unit, on a teal pile.
    Canvas c(128, 128);
    c.paintAll([](Vec2 p) {
        const Vec2 t = p * 2.f;
        const Vec2 f = t - glm::floor(t) - Vec2(0.5f);
        const float d = std::abs(f.x) + std::abs(f.y);  // 0 at the middle, 0.5 on the lattice
        const float lattice = 1.f - glm::smoothstep(0.015f, 0.045f, std::abs(d - 0.5f));
        const float ring = 1.f - glm::smoothstep(0.01f, 0.035f, std::abs(d - 0.3f));
        const float rosette = 1.f - glm::smoothstep(0.06f, 0.1f, glm::length(f));
        const float knot =
            1.f - glm::smoothstep(0.03f, 0.06f, glm::length(glm::abs(f) - Vec2(0.5f)));
        Rgba col =
            mix(kCarpet, kCarpetLight, std::max({lattice * 0.7f, ring * 0.35f, rosette * 0.8f}));
        col = mix(col, kGoldDark, knot * 0.3f);
        // The pile: a soft mottle and single fibres.
        const float k = (0.92f + 0.1f * noise(p, 16, 61)) *
                        (0.95f + 0.08f * hash01(static_cast<int>(p.x * 128.f),
                                                static_cast<int>(p.y * 128.f), 63));
        return shade(col, k);
    });
    Picture pic{128, 128, c.premultipliedRows()};
    pic.worldTile = 2.f;
    return pic;
}

Picture floorMarble() {
    // Polished slabs of two units, nine over the picture's six units; each slab is its own cut of
    // the stone, its veins turned the other way from its neighbours'.
    Canvas c(384, 384);
    c.paintAll([](Vec2 p) {
        const Vec2 t = p * 3.f;
        const int tx = static_cast<int>(std::floor(t.x)), ty = static_cast<int>(std::floor(t.y));
        const Vec2 f = t - Vec2(tx, ty);
        const float edge = std::min({f.x, f.y, 1.f - f.x, 1.f - f.y});
        if (edge < 0.006f) return shade(kMarble, 0.78f);
        const float cut = hash01(tx, ty, 71);
        // Veins: the zero lines of a wave bent by noise, a soft cloud around a thin core that
        // fades in and out along its way.
        const float warp = noise(p, 6, 73) + 0.08f * noise(p, 24, 79);
        const float along = ((tx + ty) & 1) ? f.x + 0.6f * f.y : f.x - 0.6f * f.y;
        const float wave = std::abs(std::sin(6.2832f * (along * 1.2f + cut) + 3.f * warp));
        const float cloud = 1.f - glm::smoothstep(0.f, 0.5f, wave);
        const float core = (1.f - glm::smoothstep(0.f, 0.05f + 0.06f * noise(p, 12, 83), wave)) *
                           glm::smoothstep(0.3f, 0.65f, noise(p, 12, 87));
        float k =
            (0.93f + 0.08f * noise(p, 12, 97) + 0.03f * noise(p, 48, 99)) * (0.96f + 0.06f * cut);
        if (edge < 0.015f) k *= 0.96f;
        Rgba col = shade(kMarble, k);
        col = mix(col, kMarbleVein, 0.25f * cloud * cloud);
        col = mix(col, kMarbleVein, 0.35f * core);
        return col;
    });
    Picture pic{384, 384, c.premultipliedRows()};
    pic.worldTile = 6.f;
    return pic;
}

Picture floorConcrete() {
    // A mottled, pitted slab over four units, with saw-cut joints every two.
    Canvas c(256, 256);
    c.paintAll([](Vec2 p) {
        const Vec2 t = p * 2.f;
        const Vec2 f = t - glm::floor(t);
        const float edge = std::min({f.x, f.y, 1.f - f.x, 1.f - f.y});
        if (edge < 0.005f) return shade(kConcrete, 0.6f);
        float k = 0.88f + 0.1f * noise(p, 6, 101) + 0.06f * noise(p, 24, 103);
        k *= 0.96f + 0.05f * noise(p, 96, 107);
        const float pit = hash01(static_cast<int>(p.x * 256.f), static_cast<int>(p.y * 256.f), 109);
        if (pit > 0.985f) k *= 0.75f;
        if (edge < 0.012f) k *= 0.9f;
        return shade(kConcrete, k);
    });
    Picture pic{256, 256, c.premultipliedRows()};
    pic.worldTile = 4.f;
    return pic;
}

Picture wallBricks() {
    Canvas c(128, 128);
    c.paintAll([](Vec2 p) {
        // Three courses of half-unit blocks per world unit, every other course shifted.
        const float rows = 3.f;
        const int row = static_cast<int>(std::floor(p.y * rows));
        const float bx = p.x * 2.f + ((row % 2) ? 0.5f : 0.f);
        const int col = static_cast<int>(std::floor(bx));
        const float fx = bx - col, fy = p.y * rows - row;
        if (fx < 0.025f || fy < 0.035f) return shade(kMortar, 0.97f + 0.03f * noise(p, 32, 2));
        float k = 0.94f + 0.08f * hash01(col & 3, row % 3, 11);
        k *= 0.96f + 0.06f * noise(p, 32, 9);
        if (fy > 0.9f || fx > 0.985f) k *= 0.95f;
        return shade(kStone, k);
    });
    Picture pic{128, 128, c.premultipliedRows()};
    pic.worldTile = 1.f;
    return pic;
}

// One frame of the burglar seen from above, walking toward the top. `s` is the stride, -1..1.
void burglarFrame(Canvas& c, float s) {
    const float ow = 0.014f;
    // Shoes step ahead and behind the body.
    const Rgba shoe = rgb(0.13f, 0.13f, 0.16f);
    for (int side = -1; side <= 1; side += 2) {
        const float y = 0.5f + 0.15f * s * side;
        outlined(
            c,
            [=](Vec2 p) {
                return sdBox(p, Vec2(0.5f + 0.085f * side, y), Vec2(0.05f, 0.08f), 0.045f);
            },
            shoe, ow);
    }
    // The loot sack over the left shoulder, behind the body.
    const Vec2 sack(0.36f, 0.33f);
    outlined(
        c, [=](Vec2 p) { return sdCircle(p, sack, 0.13f); }, Paint([=](Vec2 p) {
            return mix(kBurlap, shade(kBurlap, 0.75f), clamp01((sack.y + 0.14f - p.y) * 3.f));
        }),
        ow);
    c.fill([=](Vec2 p) { return sdDollar(p, sack + Vec2(0.f, -0.01f), 0.15f, 0.016f); },
           shade(kBurlap, 0.45f));
    c.fill(
        [=](Vec2 p) { return sdSegment(p, sack + Vec2(0.04f, 0.11f), Vec2(0.4f, 0.5f), 0.016f); },
        shade(kBurlap, 0.6f));
    // Arms swing against the legs.
    const Rgba sleeve = rgb(0.16f, 0.16f, 0.2f);
    const Rgba glove = rgb(0.25f, 0.25f, 0.29f);
    for (int side = -1; side <= 1; side += 2) {
        const Vec2 shoulder(0.5f + 0.15f * side, 0.53f);
        const Vec2 hand(0.5f + 0.19f * side, 0.56f - 0.13f * s * side);
        outlined(
            c, [=](Vec2 p) { return sdSegment(p, shoulder, hand, 0.045f); }, sleeve, ow);
        outlined(
            c, [=](Vec2 p) { return sdCircle(p, hand, 0.045f); }, glove, ow);
    }
    // The striped shirt across the shoulders.
    const auto torso = [](Vec2 p) { return sdBox(p, Vec2(0.5f, 0.5f), Vec2(0.17f, 0.1f), 0.09f); };
    outlined(c, torso, Paint([](Vec2 p) {
                 const bool stripe = std::fmod(p.y * 25.f + 100.f, 2.f) < 1.f;
                 return stripe ? rgb(0.92f, 0.92f, 0.95f) : rgb(0.14f, 0.14f, 0.18f);
             }),
             ow);
    // Head: the face peeks out in front of the black beanie, the mask across the eyes.
    const Vec2 head(0.5f, 0.51f);
    outlined(
        c, [](Vec2 p) { return sdCircle(p, Vec2(0.5f, 0.572f), 0.08f); }, kSkin, ow);
    c.fill(
        [](Vec2 p) {
            return std::max(sdBox(p, Vec2(0.5f, 0.615f), Vec2(0.09f, 0.02f)),
                            sdCircle(p, Vec2(0.5f, 0.572f), 0.08f));
        },
        rgb(0.08f, 0.08f, 0.1f));
    outlined(
        c, [=](Vec2 p) { return sdCircle(p, head, 0.085f); }, Paint([=](Vec2 p) {
            return mix(rgb(0.11f, 0.11f, 0.14f), rgb(0.3f, 0.3f, 0.36f),
                       clamp01((p.y - head.y + 0.08f) * 5.f));
        }),
        ow);
    // The beanie's turned-up cuff at the front and a knitted rib over the crown.
    c.fill([=](Vec2 p) { return sdArc(p, head, 0.068f, 35.f, 145.f, 0.012f); },
           rgb(0.34f, 0.34f, 0.4f));
    c.fill(
        [=](Vec2 p) {
            return sdSegment(p, head + Vec2(0.f, -0.06f), head + Vec2(0.f, 0.045f), 0.006f);
        },
        rgb(0.2f, 0.2f, 0.25f));
}

Picture burglarSheet() {
    Canvas c(512, 128);
    const float stride[4] = {0.f, 1.f, 0.f, -1.f};
    for (int f = 0; f < 4; ++f) {
        c.setFrame(128.f * f, 0.f, 128.f, 1.65f);
        burglarFrame(c, stride[f]);
    }
    return {512, 128, c.premultipliedRows()};
}

Picture moneyBundle() {
    Canvas c(128, 128);
    const float tilt = -10.f;
    for (int layer = 2; layer >= 0; --layer) {
        const Vec2 at(0.5f, 0.5f - 0.03f * layer);
        const Rgba colour = layer == 0 ? kCash : shade(kCash, 0.8f - 0.08f * layer);
        outlined(
            c, [=](Vec2 p) { return sdBox(p, at, Vec2(0.38f, 0.22f), 0.04f, tilt); }, colour,
            0.015f);
    }
    const Vec2 at(0.5f, 0.5f);
    c.fill([=](Vec2 p) { return std::abs(sdBox(p, at, Vec2(0.32f, 0.16f), 0.03f, tilt)) - 0.008f; },
           shade(kCash, 1.2f));
    for (int side = -1; side <= 1; side += 2)
        c.fill(
            [=](Vec2 p) {
                return sdCircle(rotate(p, at, tilt), at + Vec2(0.22f * side, 0.f), 0.05f);
            },
            shade(kCash, 0.8f));
    // The paper band with the dollar sign.
    outlined(
        c, [=](Vec2 p) { return sdBox(p, at, Vec2(0.075f, 0.235f), 0.01f, tilt); }, kPaper, 0.01f,
        shade(kPaper, 0.6f));
    c.fill([=](Vec2 p) { return sdDollar(rotate(p, at, tilt), at, 0.2f, 0.02f); }, kCashDark);
    return {128, 128, c.premultipliedRows()};
}

Picture moneyPop() {
    Canvas c(128, 128);
    const auto plus = [](Vec2 p) {
        return std::min(sdSegment(p, Vec2(0.15f, 0.5f), Vec2(0.39f, 0.5f), 0.05f),
                        sdSegment(p, Vec2(0.27f, 0.38f), Vec2(0.27f, 0.62f), 0.05f));
    };
    const auto dollar = [](Vec2 p) { return sdDollar(p, Vec2(0.64f, 0.5f), 0.56f, 0.05f); };
    const auto both = [&](Vec2 p) { return std::min(plus(p), dollar(p)); };
    c.fill([&](Vec2 p) { return both(p) - 0.035f; }, kInk);
    c.fill(both, vertical(kGoldLight, kGold, 0.25f, 0.75f));
    return {128, 128, c.premultipliedRows()};
}

Picture keyPicture(bool world, bool found) {
    Canvas c(128, 128);
    const float deg = world ? 35.f : 30.f;
    const auto key = [=](Vec2 p) { return sdKey(p, Vec2(0.5f, 0.5f), 0.8f, deg); };
    if (found) c.glow([&](Vec2 p) { return key(p); }, withAlpha(kGoldLight, 0.45f), 0.09f);
    if (found) {
        outlined(c, key, vertical(kGoldLight, kGoldDark, 0.2f, 0.8f), 0.03f);
        c.fill(
            [&](Vec2 p) {
                const Vec2 q = rotate(p, Vec2(0.5f), deg);
                return sdSegment(q, Vec2(0.44f, 0.512f), Vec2(0.8f, 0.512f), 0.012f);
            },
            withAlpha(kWhite, 0.8f));
        if (!world)
            c.fill([](Vec2 p) { return sdStar(p, Vec2(0.8f, 0.8f), 0.12f, 0.035f); }, kWhite);
    } else {
        // Not found yet: a dim key-shaped slot.
        outlined(c, key, withAlpha(rgb(0.42f, 0.47f, 0.6f), 0.85f), 0.03f, withAlpha(kInk, 0.9f));
        c.fill([&](Vec2 p) { return std::abs(key(p) + 0.02f) - 0.006f; },
               withAlpha(rgb(0.6f, 0.65f, 0.78f), 0.7f));
    }
    Picture pic{128, 128, c.premultipliedRows()};
    pic.uiShadow = !world;
    return pic;
}

Picture doorClosed() {
    Canvas c(128, 128);
    c.paintAll([](Vec2 p) {
        // Planks along x, one picture per world unit, with iron bands and studs.
        const float py = p.y * 4.f;
        const int plank = static_cast<int>(std::floor(py));
        const float fy = py - plank;
        float k = 0.9f + 0.15f * hash01(plank, 0, 21);
        k *= 0.9f + 0.12f * noise(Vec2(p.x * 0.5f, p.y * 4.f), 8, 4);
        Rgba col = shade(kWood, k);
        if (fy < 0.08f) col = kWoodDark;
        const float band = std::abs(std::fmod(p.x + 1.f, 0.5f) - 0.25f);
        if (band < 0.05f) {
            col = rgb(0.25f, 0.25f, 0.28f);
            const float sy = std::fmod(p.y + 1.f, 0.25f) - 0.125f;
            if (band * band + sy * sy < 0.03f * 0.03f) col = rgb(0.62f, 0.62f, 0.66f);
        }
        return col;
    });
    Picture pic{128, 128, c.premultipliedRows()};
    pic.worldTile = 1.f;
    return pic;
}

Picture doorOpen() {
    Canvas c(128, 128);
    c.paintAll([](Vec2 p) {
        // The bare threshold of an opened door: worn boards framed by brass strips.
        const float fx = std::fmod(p.x * 8.f, 1.f);
        Rgba col = shade(kWood, 0.75f + 0.1f * noise(p, 8, 13));
        if (fx < 0.06f) col = shade(kWoodDark, 0.9f);
        if (p.y < 0.08f || p.y > 0.92f) col = shade(kGold, 0.75f);
        return col;
    });
    Picture pic{128, 128, c.premultipliedRows()};
    pic.worldTile = 1.f;
    return pic;
}

Picture exitPad() {
    Canvas c(128, 128);
    c.paintAll([](Vec2 p) {
        Rgba col = mix(kGreenDark, kGreen, 0.55f + 0.2f * noise(p, 4, 31));
        const float edge = std::min({p.x, p.y, 1.f - p.x, 1.f - p.y});
        if (edge < 0.06f) col = shade(kGreen, 1.25f);
        return col;
    });
    // A white chevron pointing up the picture.
    const auto chevron = [](Vec2 p) {
        return std::min(sdSegment(p, Vec2(0.28f, 0.38f), Vec2(0.5f, 0.62f), 0.07f),
                        sdSegment(p, Vec2(0.72f, 0.38f), Vec2(0.5f, 0.62f), 0.07f));
    };
    c.fill([&](Vec2 p) { return chevron(p + Vec2(0.f, 0.03f)); }, withAlpha(kGreenDark, 0.8f));
    c.fill(chevron, kWhite);
    // Laid out by the exit's own texture scale, so the chevrons turn with the exit.
    Picture pic{128, 128, c.premultipliedRows()};
    pic.repeats = true;
    return pic;
}

// The exit's hint arrow: a bright green arrow pointing up the picture, with a dark edge so it
// reads on every floor.
Picture exitArrow() {
    Canvas c(128, 128);
    const auto arrow = [](Vec2 p) {
        const float shaft = sdBox(p, Vec2(0.5f, 0.33f), Vec2(0.1f, 0.2f), 0.02f);
        const std::vector<Vec2> head = {{0.5f, 0.92f}, {0.86f, 0.52f}, {0.14f, 0.52f}};
        return std::min(shaft, sdPolygon(p, head) - 0.02f);
    };
    outlined(c, arrow, vertical(shade(kGreen, 1.35f), kGreen), 0.035f, kGreenDark);
    return {128, 128, c.premultipliedRows()};
}

// A soft green light, brightest in the middle; its alpha flickers.
Picture exitGlow() {
    Canvas c(64, 64);
    c.paintAll([](Vec2 p) {
        const float d = glm::length((p - Vec2(0.5f)) * 2.f);
        return withAlpha(shade(kGreen, 1.5f), 0.55f * clamp01(1.f - d * d));
    });
    return {64, 64, c.premultipliedRows()};
}

Picture gateBars() {
    Canvas c(128, 128);
    c.paintAll([](Vec2 p) {
        const bool stripe = std::fmod((p.x + p.y) * 4.f + 8.f, 1.f) < 0.5f;
        Rgba col = stripe ? kGold : rgb(0.14f, 0.14f, 0.17f);
        const float edge = std::min(p.y, 1.f - p.y);
        if (edge < 0.08f) col = rgb(0.55f, 0.57f, 0.62f);
        return shade(col, 0.92f + 0.1f * noise(p, 16, 8));
    });
    Picture pic{128, 128, c.premultipliedRows()};
    pic.worldTile = 0.5f;
    return pic;
}

// Parts that the material tints: light greys that carry only the detail.
Picture officerBody() {
    Canvas c(128, 128);
    c.paintAll([](Vec2 p) {
        const float r = glm::length(p - Vec2(0.5f));
        float k = 0.86f + 0.1f * clamp01(1.f - r * 2.f);
        if (std::abs(r - 0.47f) < 0.03f) k = 0.65f;
        if (std::abs(p.x - 0.5f) < 0.012f && p.y > 0.55f) k = 0.7f;  // the jacket's front seam
        return shade(kWhite, k);
    });
    for (int side = -1; side <= 1; side += 2)
        outlined(
            c,
            [=](Vec2 p) {
                return sdBox(p, Vec2(0.5f + 0.34f * side, 0.5f), Vec2(0.08f, 0.13f), 0.04f);
            },
            kWhite, 0.015f, rgb(0.55f, 0.55f, 0.6f));
    outlined(
        c, [](Vec2 p) { return sdStar(p, Vec2(0.62f, 0.8f), 0.07f, 0.03f); }, kGoldLight, 0.012f,
        rgb(0.5f, 0.5f, 0.5f));
    return {128, 128, c.premultipliedRows()};
}

Picture officerCap() {
    Canvas c(128, 128);
    c.paintAll([](Vec2 p) {
        const float r = glm::length(p - Vec2(0.5f));
        float k = r < 0.34f ? 1.f : 0.8f;
        if (std::abs(r - 0.34f) < 0.02f) k = 0.6f;
        return shade(kWhite, k * (0.95f + 0.05f * noise(p, 16, 40)));
    });
    outlined(
        c, [](Vec2 p) { return sdStar(p, Vec2(0.5f, 0.72f), 0.11f, 0.045f); }, kWhite, 0.015f,
        rgb(0.45f, 0.45f, 0.5f));
    return {128, 128, c.premultipliedRows()};
}

Picture cameraBody() {
    Canvas c(128, 128);
    c.paintAll([](Vec2 p) {
        float k = 0.9f + 0.06f * (p.y - 0.5f);
        const float edge = std::min({p.x, p.y, 1.f - p.x, 1.f - p.y});
        if (edge < 0.05f) k = 0.7f;
        for (int i = 0; i < 3; ++i)
            if (std::abs(p.y - (0.35f + 0.15f * i)) < 0.025f && p.x > 0.15f && p.x < 0.55f)
                k = 0.45f;
        return shade(kWhite, k);
    });
    c.fill([](Vec2 p) { return sdBox(p, Vec2(0.75f, 0.5f), Vec2(0.1f, 0.2f), 0.03f); },
           rgb(0.6f, 0.6f, 0.64f));
    return {128, 128, c.premultipliedRows()};
}

Picture plateWithBolts(float rim) {
    Canvas c(128, 128);
    c.paintAll([=](Vec2 p) {
        const float edge = std::min({p.x, p.y, 1.f - p.x, 1.f - p.y});
        float k = edge < rim ? 0.68f : 0.92f - 0.08f * noise(p, 8, 17);
        return shade(kWhite, k);
    });
    for (int i = 0; i < 4; ++i) {
        const Vec2 at(i % 2 ? 0.2f : 0.8f, i / 2 ? 0.2f : 0.8f);
        outlined(
            c, [=](Vec2 p) { return sdCircle(p, at, 0.06f); }, shade(kWhite, 1.f), 0.02f,
            rgb(0.45f, 0.45f, 0.5f));
    }
    return {128, 128, c.premultipliedRows()};
}

Picture laserEmitter() {
    Picture pic = plateWithBolts(0.07f);
    Canvas c(128, 128);
    // Repaint with a red-ringed aperture in the middle.
    c.paintAll([&](Vec2 p) {
        const int x = std::min(127, static_cast<int>(p.x * 128.f));
        const int y = std::min(127, static_cast<int>(p.y * 128.f));
        const std::uint8_t* px = &pic.rgba[(static_cast<std::size_t>(y) * 128 + x) * 4];
        return rgb(px[0] / 255.f, px[1] / 255.f, px[2] / 255.f);
    });
    c.fill([](Vec2 p) { return std::abs(sdCircle(p, Vec2(0.5f), 0.2f)) - 0.04f; },
           rgb(1.f, 0.45f, 0.45f));
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f), 0.13f); }, rgb(0.25f, 0.25f, 0.28f));
    return {128, 128, c.premultipliedRows()};
}

Picture cameraLens() {
    Canvas c(128, 128);
    c.paintAll([](Vec2 p) {
        const float r = glm::length(p - Vec2(0.5f));
        float k = 0.35f + 0.4f * clamp01(r * 2.f);
        if (std::abs(r - 0.3f) < 0.025f) k = 0.9f;
        return shade(kWhite, k);
    });
    c.glow([](Vec2 p) { return sdCircle(p, Vec2(0.38f, 0.62f), 0.05f); }, kWhite, 0.08f);
    return {128, 128, c.premultipliedRows()};
}

Picture laserBeam() {
    Canvas c(32, 32);
    c.paintAll([](Vec2 p) {
        // A bright core along the beam's length (x), softer toward its sides.
        const float d = (p.y - 0.5f) / 0.5f;
        return shade(kWhite, 0.55f + 0.45f * std::exp(-d * d * 4.f));
    });
    return {32, 32, c.premultipliedRows()};
}

// ---- presses, noise rings, turrets: each danger reads by its pattern as well as its colour

// Diagonal bands, light and dark, tinted by the material: the floor strip between press wings.
Picture pressDanger() {
    Canvas c(64, 64);
    c.paintAll([](Vec2 p) {
        const bool band = std::fmod((p.x + p.y) * 3.f + 6.f, 1.f) < 0.5f;
        return withAlpha(shade(kWhite, band ? 1.f : 0.15f), band ? 0.95f : 0.8f);
    });
    Picture pic{64, 64, c.premultipliedRows()};
    pic.worldTile = 0.5f;
    return pic;
}

// Riveted steel with a row of teeth along its edge.
Picture pressWing() {
    Canvas c(128, 128);
    c.paintAll([](Vec2 p) {
        float k = 0.85f - 0.08f * noise(p, 8, 23);
        if (std::fmod(p.x * 8.f, 1.f) < 0.5f && p.y < 0.18f) k = 0.35f;
        return shade(kWhite, k);
    });
    for (int i = 0; i < 4; ++i)
        outlined(
            c, [=](Vec2 p) { return sdCircle(p, Vec2(0.14f + 0.24f * i, 0.6f), 0.05f); }, kWhite,
            0.015f, rgb(0.45f, 0.45f, 0.5f));
    return {128, 128, c.premultipliedRows()};
}

// Sound waves: three rings round a dot, so the ring reads as a listener without its colour.
Picture noiseRing() {
    Canvas c(128, 128);
    for (float r : {0.46f, 0.33f, 0.2f})
        c.fill([=](Vec2 p) { return std::abs(sdCircle(p, Vec2(0.5f), r)) - 0.025f; },
               withAlpha(kWhite, 0.9f));
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f), 0.12f); }, withAlpha(kWhite, 0.35f));
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f), 0.05f); }, withAlpha(kWhite, 0.95f));
    return {128, 128, c.premultipliedRows()};
}

// A dashed outline: how far the ring will widen.
Picture noiseReach() {
    Canvas c(128, 128);
    c.fill(
        [](Vec2 p) {
            const Vec2 d = p - Vec2(0.5f);
            const bool dash =
                std::fmod(std::atan2(d.y, d.x) / 6.2831853f * 24.f + 24.f, 1.f) < 0.55f;
            return dash ? std::abs(sdCircle(p, Vec2(0.5f), 0.47f)) - 0.018f : 1.f;
        },
        withAlpha(kWhite, 0.85f));
    return {128, 128, c.premultipliedRows()};
}

// A gun housing seen from above: vents along the back, a ringed port at the front.
Picture turretBody() {
    Canvas c(128, 128);
    c.paintAll([](Vec2 p) {
        float k = 0.88f - 0.06f * noise(p, 8, 29);
        const float edge = std::min({p.x, p.y, 1.f - p.x, 1.f - p.y});
        if (edge < 0.06f) k = 0.62f;
        for (int i = 0; i < 4; ++i)
            if (std::abs(p.x - (0.2f + 0.2f * i)) < 0.03f && p.y < 0.35f && p.y > 0.12f) k = 0.4f;
        return shade(kWhite, k);
    });
    c.fill([](Vec2 p) { return std::abs(sdCircle(p, Vec2(0.5f, 0.7f), 0.14f)) - 0.03f; },
           rgb(0.5f, 0.5f, 0.55f));
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f, 0.7f), 0.09f); }, rgb(0.2f, 0.2f, 0.23f));
    return {128, 128, c.premultipliedRows()};
}

// Wedges round a centre: the wind-up disc, growing under a turret while it has the burglar in
// sight.
Picture turretWindUp() {
    Canvas c(128, 128);
    for (int i = 0; i < 8; ++i) {
        const float a = 6.2831853f * i / 8.f;
        const Vec2 d(std::cos(a), std::sin(a));
        c.fill(
            [=](Vec2 p) {
                return sdSegment(p, Vec2(0.5f) + d * 0.12f, Vec2(0.5f) + d * 0.44f, 0.05f);
            },
            withAlpha(kWhite, 0.9f));
    }
    return {128, 128, c.premultipliedRows()};
}

Picture startRing() {
    Canvas c(128, 128);
    c.glow([](Vec2 p) { return std::abs(sdCircle(p, Vec2(0.5f), 0.38f)) - 0.02f; },
           withAlpha(kGoldLight, 0.9f), 0.09f);
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f), 0.36f); }, withAlpha(kGold, 0.18f));
    for (int i = 0; i < 4; ++i) {
        const float a = 3.14159265f * 0.5f * i + 0.785f;
        const Vec2 d(std::cos(a), std::sin(a));
        c.fill(
            [=](Vec2 p) {
                return sdSegment(p, Vec2(0.5f) + d * 0.43f, Vec2(0.5f) + d * 0.49f, 0.02f);
            },
            withAlpha(kGoldLight, 0.9f));
    }
    return {128, 128, c.premultipliedRows()};
}

// ---- HUD and panels

// `mirrored` paints the coin as seen in a mirror, for a sprite that rests at a negative x scale.
Picture coinIcon(bool mirrored) {
    auto m = [mirrored](Vec2 p) { return mirrored ? Vec2(1.f - p.x, p.y) : p; };
    Canvas c(128, 128);
    const Vec2 at(0.5f, 0.5f);
    c.fill([=](Vec2 p) { return sdCircle(p, at, 0.47f); }, kInk);
    c.fill([=](Vec2 p) { return sdCircle(p, at, 0.44f); }, vertical(kGold, kGoldDark, 0.1f, 0.9f));
    c.fill([=](Vec2 p) { return sdCircle(p, at, 0.34f); }, vertical(kGoldLight, kGold, 0.2f, 0.8f));
    c.fill([=](Vec2 p) { return std::abs(sdCircle(p, at, 0.34f)) - 0.015f; }, kGoldDark);
    c.fill([=](Vec2 p) { return sdDollar(m(p), at + Vec2(0.01f, -0.015f), 0.44f, 0.04f); },
           withAlpha(kGoldLight, 0.9f));
    c.fill([=](Vec2 p) { return sdDollar(m(p), at, 0.44f, 0.04f); }, kGoldDark);
    c.fill([=](Vec2 p) { return sdArc(m(p), at, 0.39f, 100.f, 160.f, 0.025f); },
           withAlpha(kWhite, 0.75f));
    Picture pic{128, 128, c.premultipliedRows()};
    pic.uiShadow = true;
    return pic;
}

Picture timerIcon() {
    Canvas c(128, 128);
    const Vec2 at(0.5f, 0.45f);
    const float r = 0.37f;
    outlined(
        c, [](Vec2 p) { return sdBox(p, Vec2(0.5f, 0.88f), Vec2(0.08f, 0.05f), 0.02f); }, kRed,
        0.03f);
    outlined(
        c, [](Vec2 p) { return sdBox(p, Vec2(0.5f, 0.82f), Vec2(0.035f, 0.05f)); },
        rgb(0.6f, 0.62f, 0.7f), 0.03f);
    outlined(
        c, [](Vec2 p) { return sdBox(p, Vec2(0.81f, 0.76f), Vec2(0.05f, 0.035f), 0.015f, -45.f); },
        rgb(0.6f, 0.62f, 0.7f), 0.03f);
    c.fill([=](Vec2 p) { return sdCircle(p, at, r + 0.04f); }, kInk);
    c.fill([=](Vec2 p) { return sdCircle(p, at, r); }, kRed);
    c.fill([=](Vec2 p) { return sdCircle(p, at, r - 0.05f); },
           vertical(kWhite, rgb(0.82f, 0.85f, 0.92f)));
    for (int i = 0; i < 12; ++i) {
        const float a = 3.14159265f * 2.f * i / 12.f;
        const Vec2 d(std::cos(a), std::sin(a));
        const float len = i % 3 == 0 ? 0.08f : 0.045f;
        c.fill(
            [=](Vec2 p) {
                return sdSegment(p, at + d * (r - 0.08f - len), at + d * (r - 0.08f), 0.014f);
            },
            kSlate);
    }
    c.fill([=](Vec2 p) { return sdSegment(p, at, at + Vec2(0.14f, 0.14f), 0.028f); }, kInk);
    c.fill([=](Vec2 p) { return sdSegment(p, at, at + Vec2(0.f, 0.2f), 0.02f); }, kRed);
    c.fill([=](Vec2 p) { return sdCircle(p, at, 0.04f); }, kInk);
    Picture pic{128, 128, c.premultipliedRows()};
    pic.uiShadow = true;
    return pic;
}

Picture starPicture(bool lit) {
    Canvas c(128, 128);
    const Vec2 at(0.5f, 0.47f);
    const auto star = [=](Vec2 p) { return sdStar(p, at, 0.44f, 0.21f) - 0.03f; };
    if (lit) {
        outlined(c, star, vertical(kGoldLight, kGoldDark, 0.1f, 0.85f), 0.035f);
        // A facet: the upper left half catches the light.
        c.fill([&](Vec2 p) { return std::max(sdStar(p, at, 0.3f, 0.13f), p.x - p.y - 0.f); },
               withAlpha(kWhite, 0.35f));
        c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.38f, 0.62f), 0.04f); },
               withAlpha(kWhite, 0.85f));
    } else {
        outlined(c, star, kSlate, 0.035f);
        c.fill([&](Vec2 p) { return sdStar(p, at, 0.3f, 0.14f); }, shade(kSlate, 0.8f));
    }
    Picture pic{128, 128, c.premultipliedRows()};
    pic.uiShadow = true;
    return pic;
}

Picture heartPicture(bool broken) {
    Canvas c(128, 128);
    const Vec2 tip(0.5f, 0.1f);
    const float size = 0.72f;
    if (!broken) {
        const auto heart = [=](Vec2 p) { return sdHeart(p, tip, size); };
        outlined(c, heart, vertical(rgb(1.f, 0.45f, 0.45f), kRedDark, 0.15f, 0.85f), 0.035f);
        c.fill([](Vec2 p) { return sdArc(p, Vec2(0.33f, 0.66f), 0.1f, 95.f, 200.f, 0.03f); },
               withAlpha(kWhite, 0.8f));
    } else {
        // Split down a zigzag crack; the halves fall apart.
        const std::vector<Vec2> crack = {{0.5f, 0.95f},  {0.44f, 0.78f}, {0.56f, 0.6f},
                                         {0.45f, 0.42f}, {0.54f, 0.26f}, {0.5f, 0.05f}};
        std::vector<Vec2> left = crack, right = crack;
        left.push_back({-1.f, 0.05f});
        left.push_back({-1.f, 0.95f});
        right.push_back({2.f, 0.05f});
        right.push_back({2.f, 0.95f});
        const Rgba top = rgb(0.78f, 0.36f, 0.4f), bottom = rgb(0.45f, 0.14f, 0.18f);
        for (int side = -1; side <= 1; side += 2) {
            const auto& poly = side < 0 ? left : right;
            const auto half = [=, &poly](Vec2 p) {
                const Vec2 q = rotate(p - Vec2(0.05f * side, 0.f), Vec2(0.5f, 0.1f), 10.f * side);
                return std::max(sdHeart(q, tip, size), sdPolygon(q, poly) + 0.012f);
            };
            outlined(c, half, vertical(top, bottom, 0.15f, 0.85f), 0.035f);
        }
    }
    Picture pic{128, 128, c.premultipliedRows()};
    pic.uiShadow = true;
    return pic;
}

Picture panelPicture() {
    Canvas c(64, 64);
    const auto box = [](Vec2 p) { return sdBox(p, Vec2(0.5f), Vec2(0.49f), 0.3f); };
    c.fill(box, vertical(rgb(0.8f, 0.8f, 0.8f), rgb(0.66f, 0.66f, 0.66f)));
    c.fill([&](Vec2 p) { return std::abs(box(p) + 0.03f) - 0.025f; }, kWhite);
    c.fill([&](Vec2 p) { return std::max(std::abs(box(p) + 0.085f) - 0.012f, 0.62f - p.y); },
           withAlpha(kWhite, 0.5f));
    Picture pic{64, 64, c.premultipliedRows()};
    pic.sliceBorder = 24.f;
    pic.sliceVirtual = 18.f;
    pic.uiShadow = true;
    return pic;
}

Picture buttonPicture() {
    Canvas c(64, 64);
    const auto body = [](Vec2 p) { return sdBox(p, Vec2(0.5f, 0.53f), Vec2(0.48f, 0.46f), 0.28f); };
    const auto lip = [](Vec2 p) { return sdBox(p, Vec2(0.5f, 0.48f), Vec2(0.48f, 0.46f), 0.28f); };
    c.fill(lip, rgb(0.55f, 0.55f, 0.55f));
    c.fill(body, vertical(kWhite, rgb(0.8f, 0.8f, 0.8f), 0.1f, 0.95f));
    c.fill([&](Vec2 p) { return std::max(body(p) + 0.06f, 0.6f - p.y); }, withAlpha(kWhite, 0.25f));
    c.fill([&](Vec2 p) { return std::abs(std::min(body(p), lip(p))) - 0.012f; },
           withAlpha(kInk, 0.35f));
    Picture pic{64, 64, c.premultipliedRows()};
    pic.sliceBorder = 24.f;
    pic.sliceVirtual = 16.f;
    pic.uiShadow = true;
    return pic;
}

Picture sliderTrack() {
    Canvas c(64, 64);
    const auto box = [](Vec2 p) { return sdBox(p, Vec2(0.5f), Vec2(0.48f), 0.38f); };
    c.fill([&](Vec2 p) { return box(p); }, rgb(0.45f, 0.5f, 0.65f));
    c.fill([&](Vec2 p) { return box(p) + 0.05f; },
           vertical(rgb(0.1f, 0.11f, 0.17f), rgb(0.2f, 0.23f, 0.33f)));
    Picture pic{64, 64, c.premultipliedRows()};
    pic.sliceBorder = 26.f;
    pic.sliceVirtual = 14.f;
    return pic;
}

// A round button of `base` colour carrying a white glyph.
Picture roundButton(const Rgba& base, const Rgba& dark, const Sdf& glyph) {
    Canvas c(128, 128);
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f, 0.47f), 0.47f); }, kInk);
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f, 0.47f), 0.44f); }, dark);
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f, 0.52f), 0.44f); },
           vertical(shade(base, 1.15f), base, 0.2f, 0.9f));
    c.fill([](Vec2 p) { return std::max(sdCircle(p, Vec2(0.5f, 0.52f), 0.38f), 0.6f - p.y); },
           withAlpha(kWhite, 0.18f));
    c.fill([&](Vec2 p) { return glyph(p + Vec2(0.f, 0.025f)); }, withAlpha(dark, 0.9f));
    c.fill(glyph, kWhite);
    Picture pic{128, 128, c.premultipliedRows()};
    pic.uiShadow = true;
    return pic;
}

float glyphHome(Vec2 p) {
    const std::vector<Vec2> roof = {{0.25f, 0.53f}, {0.5f, 0.76f}, {0.75f, 0.53f}};
    const float r = sdPolygon(p, roof) - 0.025f;
    const float body = sdBox(p, Vec2(0.5f, 0.42f), Vec2(0.16f, 0.13f), 0.02f);
    const float door = sdBox(p, Vec2(0.5f, 0.36f), Vec2(0.045f, 0.075f), 0.015f);
    return std::max(std::min(r, body), -door);
}

float glyphReload(Vec2 p) {
    const Vec2 at(0.5f, 0.52f);
    const float r = 0.17f;
    const float arc = sdArc(p, at, r, 60.f, 330.f, 0.045f);
    const float a = 330.f * 3.14159265f / 180.f;
    const Vec2 end = at + r * Vec2(std::cos(a), std::sin(a));
    const Vec2 t(-std::sin(a), std::cos(a)), n(std::cos(a), std::sin(a));
    const std::vector<Vec2> head = {end + t * 0.13f, end + n * 0.1f, end - n * 0.1f};
    return std::min(arc, sdPolygon(p, head) - 0.01f);
}

float glyphNext(Vec2 p) {
    const float shaft = sdBox(p, Vec2(0.42f, 0.52f), Vec2(0.13f, 0.05f), 0.02f);
    const std::vector<Vec2> head = {{0.5f, 0.71f}, {0.74f, 0.52f}, {0.5f, 0.33f}};
    return std::min(shaft, sdPolygon(p, head) - 0.015f);
}

float glyphPause(Vec2 p) {
    return std::min(sdBox(p, Vec2(0.41f, 0.52f), Vec2(0.055f, 0.17f), 0.03f),
                    sdBox(p, Vec2(0.59f, 0.52f), Vec2(0.055f, 0.17f), 0.03f));
}

float glyphPlay(Vec2 p) {
    const std::vector<Vec2> tri = {{0.41f, 0.3f}, {0.41f, 0.74f}, {0.74f, 0.52f}};
    return sdPolygon(p, tri) - 0.03f;
}

float glyphClose(Vec2 p) {
    return std::min(sdSegment(p, Vec2(0.36f, 0.38f), Vec2(0.64f, 0.66f), 0.05f),
                    sdSegment(p, Vec2(0.36f, 0.66f), Vec2(0.64f, 0.38f), 0.05f));
}

float glyphBack(Vec2 p) {
    return glyphNext(Vec2(1.f - p.x, p.y));
}

// An open eye: look around.
float glyphEye(Vec2 p) {
    const Vec2 q = (p - Vec2(0.5f, 0.52f)) * Vec2(1.f, 1.9f);
    const float lid = std::abs(glm::length(q) - 0.24f) - 0.035f;
    return std::min(lid, sdCircle(p, Vec2(0.5f, 0.52f), 0.085f));
}

float glyphGear(Vec2 p) {
    const Vec2 at(0.5f, 0.52f);
    float d = sdCircle(p, at, 0.16f);
    for (int i = 0; i < 4; ++i) d = std::min(d, sdBox(p, at, Vec2(0.05f, 0.23f), 0.015f, 45.f * i));
    return std::max(d, -sdCircle(p, at, 0.07f));
}

float glyphShop(Vec2 p) {
    const std::vector<Vec2> bag = {{0.3f, 0.62f}, {0.7f, 0.62f}, {0.66f, 0.28f}, {0.34f, 0.28f}};
    const float body = sdPolygon(p, bag) - 0.02f;
    const float handle = sdArc(p, Vec2(0.5f, 0.62f), 0.1f, 0.f, 180.f, 0.03f);
    return std::min(body, handle);
}

float glyphTrophy(Vec2 p) {
    const std::vector<Vec2> cup = {{0.32f, 0.74f}, {0.68f, 0.74f}, {0.6f, 0.5f}, {0.4f, 0.5f}};
    float d = sdPolygon(p, cup) - 0.02f;
    d = std::min(d, sdBox(p, Vec2(0.5f, 0.42f), Vec2(0.03f, 0.08f)));
    d = std::min(d, sdBox(p, Vec2(0.5f, 0.3f), Vec2(0.13f, 0.035f), 0.015f));
    d = std::min(d, sdArc(p, Vec2(0.31f, 0.64f), 0.07f, 90.f, 270.f, 0.025f));
    return std::min(d, sdArc(p, Vec2(0.69f, 0.64f), 0.07f, -90.f, 90.f, 0.025f));
}

float glyphLeaderboard(Vec2 p) {
    float d = sdBox(p, Vec2(0.34f, 0.4f), Vec2(0.07f, 0.1f), 0.015f);
    d = std::min(d, sdBox(p, Vec2(0.5f, 0.48f), Vec2(0.07f, 0.18f), 0.015f));
    return std::min(d, sdBox(p, Vec2(0.66f, 0.44f), Vec2(0.07f, 0.14f), 0.015f));
}

float glyphRate(Vec2 p) {
    return sdStar(p, Vec2(0.5f, 0.5f), 0.24f, 0.11f) - 0.015f;
}

float glyphHelp(Vec2 p) {
    float d = sdArc(p, Vec2(0.5f, 0.6f), 0.1f, -60.f, 180.f, 0.04f);
    d = std::min(d, sdSegment(p, Vec2(0.55f, 0.52f), Vec2(0.5f, 0.44f), 0.04f));
    return std::min(d, sdCircle(p, Vec2(0.5f, 0.32f), 0.05f));
}

float glyphPadlock(Vec2 p) {
    const float body = sdBox(p, Vec2(0.5f, 0.42f), Vec2(0.16f, 0.13f), 0.03f);
    const float shackle = sdArc(p, Vec2(0.5f, 0.56f), 0.1f, 0.f, 180.f, 0.035f);
    const float legs = std::min(sdBox(p, Vec2(0.4f, 0.56f), Vec2(0.035f, 0.03f)),
                                sdBox(p, Vec2(0.6f, 0.56f), Vec2(0.035f, 0.03f)));
    const float hole = sdCircle(p, Vec2(0.5f, 0.43f), 0.035f);
    return std::max(std::min({body, shackle, legs}), -hole);
}

float glyphDrop(Vec2 p) {
    const std::vector<Vec2> tip = {{0.5f, 0.76f}, {0.66f, 0.46f}, {0.34f, 0.46f}};
    return std::min(sdCircle(p, Vec2(0.5f, 0.42f), 0.17f), sdPolygon(p, tip));
}

float glyphSnow(Vec2 p) {
    const Vec2 at(0.5f, 0.52f);
    float d = 1.f;
    for (int i = 0; i < 3; ++i) {
        const float a = 3.14159265f / 3.f * i + 3.14159265f / 2.f;
        const Vec2 dir(std::cos(a), std::sin(a));
        d = std::min(d, sdSegment(p, at - dir * 0.24f, at + dir * 0.24f, 0.035f));
        for (int side = -1; side <= 1; side += 2) {
            const Vec2 tip = at + dir * 0.16f * static_cast<float>(side);
            const Vec2 n(-dir.y, dir.x);
            d = std::min(
                d, sdSegment(p, tip, tip + (dir * static_cast<float>(side) + n) * 0.07f, 0.025f));
            d = std::min(
                d, sdSegment(p, tip, tip + (dir * static_cast<float>(side) - n) * 0.07f, 0.025f));
        }
    }
    return d;
}

float glyphEyeOff(Vec2 p) {
    const float upper = sdArc(p, Vec2(0.5f, 0.36f), 0.26f, 35.f, 145.f, 0.03f);
    const float lower = sdArc(p, Vec2(0.5f, 0.68f), 0.26f, 215.f, 325.f, 0.03f);
    const float pupil = sdCircle(p, Vec2(0.5f, 0.52f), 0.07f);
    const float slash = sdSegment(p, Vec2(0.32f, 0.32f), Vec2(0.68f, 0.72f), 0.035f);
    return std::min({upper, lower, pupil, slash});
}

float glyphClockPlus(Vec2 p) {
    const Vec2 at(0.46f, 0.5f);
    float d = std::abs(sdCircle(p, at, 0.17f)) - 0.03f;
    d = std::min(d, sdSegment(p, at, at + Vec2(0.f, 0.11f), 0.025f));
    d = std::min(d, sdSegment(p, at, at + Vec2(0.08f, 0.f), 0.025f));
    d = std::min(d, sdBox(p, Vec2(0.7f, 0.7f), Vec2(0.075f, 0.022f)));
    return std::min(d, sdBox(p, Vec2(0.7f, 0.7f), Vec2(0.022f, 0.075f)));
}

float glyphShield(Vec2 p) {
    const std::vector<Vec2> shield = {
        {0.32f, 0.72f}, {0.68f, 0.72f}, {0.66f, 0.46f}, {0.5f, 0.26f}, {0.34f, 0.46f}};
    return sdPolygon(p, shield) - 0.02f;
}

float glyphMute(Vec2 p) {
    const std::vector<Vec2> cone = {{0.3f, 0.58f},  {0.4f, 0.58f}, {0.54f, 0.7f},
                                    {0.54f, 0.34f}, {0.4f, 0.46f}, {0.3f, 0.46f}};
    const float speaker = sdPolygon(p, cone) - 0.015f;
    const float cross = std::min(sdSegment(p, Vec2(0.6f, 0.44f), Vec2(0.72f, 0.6f), 0.03f),
                                 sdSegment(p, Vec2(0.6f, 0.6f), Vec2(0.72f, 0.44f), 0.03f));
    return std::min(speaker, cross);
}

Picture lockPicture() {
    Canvas c(128, 128);
    const auto body = [](Vec2 p) { return sdBox(p, Vec2(0.5f, 0.38f), Vec2(0.3f, 0.24f), 0.06f); };
    outlined(
        c, [](Vec2 p) { return sdArc(p, Vec2(0.5f, 0.62f), 0.18f, 0.f, 180.f, 0.06f); },
        rgb(0.72f, 0.75f, 0.82f), 0.035f);
    c.fill([](Vec2 p) { return sdBox(p, Vec2(0.32f, 0.62f), Vec2(0.06f, 0.04f)); },
           rgb(0.72f, 0.75f, 0.82f));
    c.fill([](Vec2 p) { return sdBox(p, Vec2(0.68f, 0.62f), Vec2(0.06f, 0.04f)); },
           rgb(0.72f, 0.75f, 0.82f));
    outlined(c, body, vertical(kGold, kGoldDark, 0.15f, 0.65f), 0.035f);
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f, 0.42f), 0.06f); }, kInk);
    c.fill([](Vec2 p) { return sdBox(p, Vec2(0.5f, 0.32f), Vec2(0.025f, 0.07f)); }, kInk);
    Picture pic{128, 128, c.premultipliedRows()};
    pic.uiShadow = true;
    return pic;
}

// A two-way switch; the knob rests at the left (a mirrored switch shows it at the right).
Picture switchPicture() {
    Canvas c(128, 64);
    c.setFrame(0.f, -32.f, 128.f);
    const auto track = [](Vec2 p) { return sdBox(p, Vec2(0.5f, 0.5f), Vec2(0.47f, 0.21f), 0.21f); };
    outlined(c, track, vertical(rgb(0.45f, 0.5f, 0.65f), rgb(0.3f, 0.34f, 0.47f)), 0.025f);
    outlined(
        c, [](Vec2 p) { return sdCircle(p, Vec2(0.27f, 0.5f), 0.19f); },
        vertical(kWhite, rgb(0.75f, 0.8f, 0.9f)), 0.025f);
    Picture pic{128, 64, c.premultipliedRows()};
    pic.uiShadow = true;
    return pic;
}

// The vault door of the home page: a steel disc with a spoked wheel; open, it shows the cash.
Picture vaultPicture(bool open) {
    Canvas c(256, 256);
    const Vec2 at(0.5f);
    outlined(
        c, [=](Vec2 p) { return sdCircle(p, at, 0.46f); },
        vertical(rgb(0.75f, 0.78f, 0.85f), rgb(0.42f, 0.45f, 0.55f)), 0.02f);
    if (open) {
        c.fill([=](Vec2 p) { return sdCircle(p, at, 0.38f); }, rgb(0.12f, 0.1f, 0.08f));
        c.glow([=](Vec2 p) { return sdCircle(p, at, 0.3f); }, withAlpha(kGold, 0.8f), 0.08f);
        for (int i = 0; i < 5; ++i)
            outlined(
                c,
                [=](Vec2 p) {
                    return sdBox(p, Vec2(0.36f + 0.07f * i, 0.34f + 0.03f * (i % 2)),
                                 Vec2(0.06f, 0.03f), 0.01f);
                },
                kCash, 0.012f);
        Picture pic{256, 256, c.premultipliedRows()};
        pic.uiShadow = true;
        return pic;
    }
    c.fill([=](Vec2 p) { return std::abs(sdCircle(p, at, 0.4f)) - 0.012f; }, withAlpha(kInk, 0.5f));
    for (int i = 0; i < 12; ++i) {
        const float a = 3.14159265f * 2.f * i / 12.f;
        const Vec2 d(std::cos(a), std::sin(a));
        c.fill([=](Vec2 p) { return sdCircle(p, at + d * 0.43f, 0.018f); }, shade(kSlate, 1.6f));
    }
    for (int i = 0; i < 3; ++i) {
        const float a = 3.14159265f / 3.f * i;
        const Vec2 d(std::cos(a), std::sin(a));
        outlined(
            c, [=](Vec2 p) { return sdSegment(p, at - d * 0.25f, at + d * 0.25f, 0.025f); },
            rgb(0.85f, 0.87f, 0.92f), 0.015f);
        for (int side = -1; side <= 1; side += 2)
            outlined(
                c,
                [=](Vec2 p) {
                    return sdCircle(p, at + d * 0.27f * static_cast<float>(side), 0.04f);
                },
                kGold, 0.015f);
    }
    outlined(
        c, [=](Vec2 p) { return sdCircle(p, at, 0.08f); }, vertical(kGoldLight, kGoldDark), 0.02f);
    Picture pic{256, 256, c.premultipliedRows()};
    pic.uiShadow = true;
    return pic;
}

Picture burglarPortrait() {
    Canvas c(128, 128);
    c.setFrame(0.f, 0.f, 128.f, 1.65f);
    burglarFrame(c, 0.f);
    Picture pic{128, 128, c.premultipliedRows()};
    pic.uiShadow = true;
    return pic;
}

// The joystick's base; while a finger is on it the ring lights up blue.
Picture padPicture(bool pressed) {
    Canvas c(128, 128);
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f), 0.48f); },
           pressed ? withAlpha(kBlueDark, 0.5f) : withAlpha(kInk, 0.35f));
    c.fill([](Vec2 p) { return std::abs(sdCircle(p, Vec2(0.5f), 0.455f)) - 0.015f; },
           pressed ? withAlpha(kBlue, 0.95f) : withAlpha(kWhite, 0.6f));
    c.fill([](Vec2 p) { return std::abs(sdCircle(p, Vec2(0.5f), 0.28f)) - 0.008f; },
           withAlpha(kWhite, 0.2f));
    for (int i = 0; i < 4; ++i) {
        const float a = 3.14159265f * 0.5f * i;
        const Vec2 d(std::cos(a), std::sin(a)), n(-d.y, d.x);
        const Vec2 tip = Vec2(0.5f) + d * 0.42f, base = Vec2(0.5f) + d * 0.35f;
        const std::vector<Vec2> tri = {tip, base + n * 0.06f, base - n * 0.06f};
        c.fill([=](Vec2 p) { return sdPolygon(p, tri) - 0.008f; }, withAlpha(kWhite, 0.7f));
    }
    return {128, 128, c.premultipliedRows()};
}

Picture knobPicture() {
    Canvas c(128, 128);
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f), 0.47f); }, withAlpha(kInk, 0.6f));
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f), 0.44f); }, Paint([](Vec2 p) {
               const float t = clamp01(glm::length(p - Vec2(0.4f, 0.62f)) / 0.6f);
               return mix(kWhite, rgb(0.55f, 0.6f, 0.74f), t);
           }));
    c.fill([](Vec2 p) { return std::abs(sdCircle(p, Vec2(0.5f), 0.3f)) - 0.01f; },
           withAlpha(kSlate, 0.35f));
    return {128, 128, c.premultipliedRows()};
}

// ---- the powers in a level

// The cover over a spent power: a dark disc with a grey lock-like bar.
Picture powerDisabled() {
    Canvas c(128, 128);
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f, 0.5f), 0.47f); },
           withAlpha(rgb(0.05f, 0.06f, 0.1f), 0.62f));
    return {128, 128, c.premultipliedRows()};
}

// The stock count's badge in a power button's corner.
Picture powerBadge() {
    Canvas c(64, 64);
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f), 0.46f); }, kInk);
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f), 0.38f); }, kRed);
    Picture pic{64, 64, c.premultipliedRows()};
    pic.uiShadow = true;
    return pic;
}

// ---- computers

// The desk top seen from above: dark wood with a keyboard in front of the screen.
Picture computerDesk() {
    Canvas c(128, 128);
    c.paintAll([](Vec2 p) {
        const float edge = std::min({p.x, p.y, 1.f - p.x, 1.f - p.y});
        return edge < 0.05f ? kWoodDark : shade(kWood, 0.7f + 0.1f * noise(p, 6, 31));
    });
    c.fill([](Vec2 p) { return sdBox(p, Vec2(0.5f, 0.14f), Vec2(0.3f, 0.07f), 0.02f); },
           rgb(0.2f, 0.21f, 0.25f));
    for (int i = 0; i < 8; ++i)
        c.fill(
            [=](Vec2 p) {
                return sdBox(p, Vec2(0.255f + 0.07f * static_cast<float>(i), 0.14f),
                             Vec2(0.022f, 0.035f), 0.006f);
            },
            rgb(0.55f, 0.57f, 0.62f));
    return {128, 128, c.premultipliedRows()};
}

// The screen: a light glass with scan lines and text rows, tinted by its state.
Picture computerScreen() {
    Canvas c(128, 128);
    c.paintAll([](Vec2 p) {
        const float edge = std::min({p.x, p.y, 1.f - p.x, 1.f - p.y});
        if (edge < 0.06f) return rgb(0.12f, 0.13f, 0.16f);
        const float scan = std::fmod(p.y * 32.f, 1.f) < 0.5f ? 0.92f : 0.78f;
        return shade(kWhite, scan);
    });
    for (int row = 0; row < 5; ++row) {
        const float w = 0.18f + 0.05f * static_cast<float>((row * 7) % 5);
        c.fill(
            [=](Vec2 p) {
                return sdBox(p, Vec2(0.16f + w, 0.78f - 0.13f * static_cast<float>(row)),
                             Vec2(w, 0.03f));
            },
            shade(kWhite, 0.45f));
    }
    return {128, 128, c.premultipliedRows()};
}

// A tutorial card's pointer: a gold arrow with a dark rim, its tip at the picture's left edge
// (mirrored, it points right), or at its top or bottom edge.
float tutArrow(Vec2 p) {
    static const std::vector<Vec2> pts = {{0.04f, 0.5f},  {0.46f, 0.9f},  {0.46f, 0.66f},
                                          {0.96f, 0.66f}, {0.96f, 0.34f}, {0.46f, 0.34f},
                                          {0.46f, 0.1f}};
    return sdPolygon(p, pts);
}

enum class PointerWay { Left, Up, Down };

Picture tutPointer(PointerWay way) {
    Canvas c(128, 128);
    // Canvas y runs up the picture.
    const auto shape = [way](Vec2 p) {
        switch (way) {
            case PointerWay::Up:
                return tutArrow(Vec2(1.f - p.y, 1.f - p.x));
            case PointerWay::Down:
                return tutArrow(Vec2(p.y, 1.f - p.x));
            default:
                return tutArrow(p);
        }
    };
    c.fill([&](Vec2 p) { return shape(p) - 0.035f; }, withAlpha(kInk, 0.85f));
    c.fill(shape, kGold);
    return {128, 128, c.premultipliedRows()};
}

Picture plain(const Rgba& colour) {
    Canvas c(4, 4);
    c.paintAll([&](Vec2) { return colour; });
    return {4, 4, c.premultipliedRows()};
}

struct Entry {
    const char* name;
    std::function<Picture()> make;
};

const std::vector<Entry>& entries() {
    static const std::vector<Entry> all = {
        {"floor", floorTiles},
        {"floor_wood", floorWood},
        {"floor_carpet", floorCarpet},
        {"floor_marble", floorMarble},
        {"floor_concrete", floorConcrete},
        {"wall", wallBricks},
        {"burglar", burglarSheet},
        {"money", moneyBundle},
        {"money_pop", moneyPop},
        {"key", [] { return keyPicture(true, true); }},
        {"door_closed", doorClosed},
        {"door_open", doorOpen},
        {"exit", exitPad},
        {"exit_arrow", exitArrow},
        {"exit_glow", exitGlow},
        {"gate", gateBars},
        {"officer", officerBody},
        {"officer_cap", officerCap},
        {"camera", cameraBody},
        {"camera_mount", [] { return plateWithBolts(0.09f); }},
        {"camera_lens", cameraLens},
        {"laser_emitter", laserEmitter},
        {"laser_beam", laserBeam},
        {"press_wing", pressWing},
        {"press_danger", pressDanger},
        {"noise_ring", noiseRing},
        {"noise_reach", noiseReach},
        {"turret_base", [] { return plateWithBolts(0.08f); }},
        {"turret_body", turretBody},
        {"turret_windup", turretWindUp},
        {"base", startRing},
        {"coin_icon", [] { return coinIcon(false); }},
        {"coin_icon_mirrored", [] { return coinIcon(true); }},
        {"key_icon", [] { return keyPicture(false, false); }},
        {"key_icon_found", [] { return keyPicture(false, true); }},
        {"timer_icon", timerIcon},
        {"star_on", [] { return starPicture(true); }},
        {"star_off", [] { return starPicture(false); }},
        {"heart", [] { return heartPicture(false); }},
        {"heart_broken", [] { return heartPicture(true); }},
        {"panel", panelPicture},
        {"button", buttonPicture},
        {"btn_home", [] { return roundButton(kOrange, kOrangeDark, glyphHome); }},
        {"btn_reload", [] { return roundButton(kBlue, kBlueDark, glyphReload); }},
        {"btn_next", [] { return roundButton(kGreen, kGreenDark, glyphNext); }},
        {"btn_pause", [] { return roundButton(kBlue, kBlueDark, glyphPause); }},
        {"btn_look", [] { return roundButton(kBlue, kBlueDark, glyphEye); }},
        {"btn_play", [] { return roundButton(kGreen, kGreenDark, glyphPlay); }},
        {"btn_close", [] { return roundButton(kRed, kRedDark, glyphClose); }},
        {"btn_back", [] { return roundButton(kOrange, kOrangeDark, glyphBack); }},
        {"btn_settings", [] { return roundButton(kSlate, shade(kSlate, 0.6f), glyphGear); }},
        {"btn_shop", [] { return roundButton(kGold, kGoldDark, glyphShop); }},
        {"btn_trophy", [] { return roundButton(kOrange, kOrangeDark, glyphTrophy); }},
        {"btn_leaderboard", [] { return roundButton(kBlue, kBlueDark, glyphLeaderboard); }},
        {"btn_rate", [] { return roundButton(kGold, kGoldDark, glyphRate); }},
        {"btn_help", [] { return roundButton(kGreen, kGreenDark, glyphHelp); }},
        {"btn_privacy", [] { return roundButton(kSlate, shade(kSlate, 0.6f), glyphPadlock); }},
        {"power_glue", [] { return roundButton(kGreen, kGreenDark, glyphDrop); }},
        {"power_freeze", [] { return roundButton(kBlue, kBlueDark, glyphSnow); }},
        {"power_invisible", [] { return roundButton(kSlate, shade(kSlate, 0.6f), glyphEyeOff); }},
        {"power_time", [] { return roundButton(kRed, kRedDark, glyphClockPlus); }},
        {"power_shield", [] { return roundButton(kGold, kGoldDark, glyphShield); }},
        {"power_noise", [] { return roundButton(kOrange, kOrangeDark, glyphMute); }},
        {"lock", lockPicture},
        {"switch", switchPicture},
        {"vault", [] { return vaultPicture(false); }},
        {"vault_open", [] { return vaultPicture(true); }},
        {"burglar_portrait", burglarPortrait},
        {"power_disabled", powerDisabled},
        {"power_badge", powerBadge},
        {"computer_desk", computerDesk},
        {"computer_screen", computerScreen},
        {"slider", sliderTrack},
        {"pad", [] { return padPicture(false); }},
        {"pad_pressed", [] { return padPicture(true); }},
        {"knob", knobPicture},
        {"black", [] { return plain(rgb(0.f, 0.f, 0.f)); }},
        {"white", [] { return plain(rgb(1.f, 1.f, 1.f)); }},
        {"tut_pointer", [] { return tutPointer(PointerWay::Left); }},
        {"tut_pointer_up", [] { return tutPointer(PointerWay::Up); }},
        {"tut_pointer_down", [] { return tutPointer(PointerWay::Down); }},
    };
    return all;
}

}  // namespace

const std::vector<std::string>& catalogue() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Entry& e : entries()) out.push_back(e.name);
        return out;
    }();
    return names;
}

std::optional<Picture> makePicture(const std::string& name) {
    for (const Entry& e : entries())
        if (name == e.name) return e.make();
    return std::nullopt;
}

}  // namespace qb::art
