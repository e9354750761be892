// The world's pictures: floors and walls, the burglar, money, the key, doors, the exit, the gate
// and the start ring.
#include <algorithm>
#include <cmath>

#include "art/paint_kit.h"

namespace qb::art {

namespace {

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
    Picture pic = c.picture();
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
    Picture pic = c.picture();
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
    Picture pic = c.picture();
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
    Picture pic = c.picture();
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
    Picture pic = c.picture();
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
    Picture pic = c.picture();
    pic.worldTile = 1.f;
    return pic;
}

Picture burglarSheet() {
    Canvas c(512, 128);
    const float stride[4] = {0.f, 1.f, 0.f, -1.f};
    for (int f = 0; f < 4; ++f) {
        c.setFrame(128.f * f, 0.f, 128.f, 1.65f);
        burglarFrame(c, stride[f]);
    }
    return c.picture();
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
    return c.picture();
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
    return c.picture();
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
    Picture pic = c.picture();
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
    Picture pic = c.picture();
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
    Picture pic = c.picture();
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
    Picture pic = c.picture();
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
    return c.picture();
}

// A soft green light, brightest in the middle; its alpha flickers.
Picture exitGlow() {
    Canvas c(64, 64);
    c.paintAll([](Vec2 p) {
        const float d = glm::length((p - Vec2(0.5f)) * 2.f);
        return withAlpha(shade(kGreen, 1.5f), 0.55f * clamp01(1.f - d * d));
    });
    return c.picture();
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
    Picture pic = c.picture();
    pic.worldTile = 0.5f;
    return pic;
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
    return c.picture();
}

}  // namespace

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

std::vector<Entry> worldPictures() {
    return {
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
        {"base", startRing},
        {"key_icon", [] { return keyPicture(false, false); }},
        {"key_icon_found", [] { return keyPicture(false, true); }},
    };
}

}  // namespace qb::art
