// The rest: the powers' covers in a level, the computers, the tutorial pointers and plain colours.
#include <algorithm>
#include <cmath>

#include "art/paint_kit.h"

namespace qb::art {

namespace {

// ---- the powers in a level

// The cover over a spent power: a dark disc with a grey lock-like bar.
Picture powerDisabled() {
    Canvas c(128, 128);
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f, 0.5f), 0.47f); },
           withAlpha(rgb(0.05f, 0.06f, 0.1f), 0.62f));
    return c.picture();
}

// The stock count's badge in a power button's corner.
Picture powerBadge() {
    Canvas c(64, 64);
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f), 0.46f); }, kInk);
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f), 0.38f); }, kRed);
    Picture pic = c.picture();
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
    return c.picture();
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
    return c.picture();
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
    return c.picture();
}

Picture plain(const Rgba& colour) {
    Canvas c(4, 4);
    c.paintAll([&](Vec2) { return colour; });
    return c.picture();
}

}  // namespace

std::vector<Entry> propPictures() {
    return {
        {"power_disabled", powerDisabled},
        {"power_badge", powerBadge},
        {"computer_desk", computerDesk},
        {"computer_screen", computerScreen},
        {"black", [] { return plain(rgb(0.f, 0.f, 0.f)); }},
        {"white", [] { return plain(rgb(1.f, 1.f, 1.f)); }},
        {"tut_pointer", [] { return tutPointer(PointerWay::Left); }},
        {"tut_pointer_up", [] { return tutPointer(PointerWay::Up); }},
        {"tut_pointer_down", [] { return tutPointer(PointerWay::Down); }},
    };
}

}  // namespace qb::art
