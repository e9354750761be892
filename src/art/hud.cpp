// The HUD's and the panels' pictures: icons, stars, hearts, panels, buttons with their glyphs, the
// power buttons, the shop's and the settings' parts.
#include <algorithm>
#include <cmath>

#include "art/paint_kit.h"

namespace qb::art {

namespace {

// `mirrored` paints the coin as seen in a mirror, for a sprite that rests at a negative x scale.
Picture coinIcon(bool mirrored) {
    // Mirroring moves the sample point, not the shape: a pixel at x 0.3 asks for the shape at 0.7.
    // Only the dollar signs and the highlight go through `m`; the discs are symmetric about x 0.5
    // and need no flip.
    auto m = [mirrored](Vec2 p) { return mirrored ? Vec2(1.f - p.x, p.y) : p; };
    Canvas c(128, 128);
    const Vec2 at(0.5f, 0.5f);
    c.fill([=](Vec2 p) { return sdCircle(p, at, 0.47f); }, kInk);
    c.fill([=](Vec2 p) { return sdCircle(p, at, 0.44f); }, vertical(kGold, kGoldDark, 0.1f, 0.9f));
    c.fill([=](Vec2 p) { return sdCircle(p, at, 0.34f); }, vertical(kGoldLight, kGold, 0.2f, 0.8f));
    c.fill([=](Vec2 p) { return std::abs(sdCircle(p, at, 0.34f)) - 0.015f; }, kGoldDark);
    // The light copy sits a little right and below the dark sign painted over it next, so just a
    // thin bright edge stays visible. Its offset passes through `m` too, so the edge changes sides
    // with the sign.
    c.fill([=](Vec2 p) { return sdDollar(m(p), at + Vec2(0.01f, -0.015f), 0.44f, 0.04f); },
           withAlpha(kGoldLight, 0.9f));
    c.fill([=](Vec2 p) { return sdDollar(m(p), at, 0.44f, 0.04f); }, kGoldDark);
    // The highlight runs along the upper left of the rim. At radius 0.39 and half-width 0.025 it
    // covers 0.365 to 0.415, between the dark ring's outer edge at 0.355 and the gold's edge at
    // 0.44.
    c.fill([=](Vec2 p) { return sdArc(m(p), at, 0.39f, 100.f, 160.f, 0.025f); },
           withAlpha(kWhite, 0.75f));
    Picture pic = c.picture();
    pic.uiShadow = true;
    return pic;
}

Picture timerIcon() {
    Canvas c(128, 128);
    const Vec2 at(0.5f, 0.45f);
    const float r = 0.37f;
    // The crown, stem and side knob come before the case, because the ink disc reaches y 0.45 +
    // 0.41 = 0.86 and has to cover their inner ends. Painted later, they would lie on top of the
    // dial.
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
        // Steps of 30 degrees start at three o'clock, so each third mark (i = 0, 3, 6, 9) falls on
        // a quarter hour and gets the longer line.
        const float len = i % 3 == 0 ? 0.08f : 0.045f;
        c.fill(
            [=](Vec2 p) {
                // Marks share an outer end at radius 0.37 - 0.08 = 0.29 and grow inwards, to 0.21
                // for a long one and 0.245 for a short one. The white face ends at 0.32, so they
                // keep clear of the red rim.
                return sdSegment(p, at + d * (r - 0.08f - len), at + d * (r - 0.08f), 0.014f);
            },
            kSlate);
    }
    c.fill([=](Vec2 p) { return sdSegment(p, at, at + Vec2(0.14f, 0.14f), 0.028f); }, kInk);
    c.fill([=](Vec2 p) { return sdSegment(p, at, at + Vec2(0.f, 0.2f), 0.02f); }, kRed);
    // The hub goes on last to hide where the two hands meet; its radius of 0.04 is wider than
    // either hand's half-width.
    c.fill([=](Vec2 p) { return sdCircle(p, at, 0.04f); }, kInk);
    Picture pic = c.picture();
    pic.uiShadow = true;
    return pic;
}

Picture starPicture(bool lit) {
    Canvas c(128, 128);
    const Vec2 at(0.5f, 0.47f);
    // Taking 0.03 off the distance swells the star and rounds its points. Both states share this
    // outline, so swapping the lit picture for the unlit one doesn't change the silhouette.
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
    Picture pic = c.picture();
    pic.uiShadow = true;
    return pic;
}

// The whole heart is a single outlined shape; the broken one is the same heart cut twice by
// complementary polygons, with each piece shifted and turned. Both use the same tip and size, so a
// change to either constant affects both pictures.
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
        // Each half is bounded by the crack on one side and by corners far outside the picture on
        // the other, so the crack is the one edge that cuts the heart.
        std::vector<Vec2> left = crack, right = crack;
        // The crack is listed from top to bottom, so the far corners must follow from bottom to
        // top. In the other order the polygon would cross itself and the cut would be wrong.
        left.push_back({-1.f, 0.05f});
        left.push_back({-1.f, 0.95f});
        right.push_back({2.f, 0.05f});
        right.push_back({2.f, 0.95f});
        const Rgba top = rgb(0.78f, 0.36f, 0.4f), bottom = rgb(0.45f, 0.14f, 0.18f);
        for (int side = -1; side <= 1; side += 2) {
            const auto& poly = side < 0 ? left : right;
            const auto half = [=, &poly](Vec2 p) {
                // The sample point is moved instead of the piece: subtracting 0.05 * side places
                // the left half 0.05 further left and the right half 0.05 further right. The turn
                // is about the heart's tip and has opposite signs for the two halves.
                const Vec2 q = rotate(p - Vec2(0.05f * side, 0.f), Vec2(0.5f, 0.1f), 10.f * side);
                // The larger distance keeps what lies in both the heart and the polygon. Adding
                // 0.012 pulls the polygon's edge inwards, which widens the gap along the crack.
                // Both tests use `q`, so the cut travels with its half.
                return std::max(sdHeart(q, tip, size), sdPolygon(q, poly) + 0.012f);
            };
            outlined(c, half, vertical(top, bottom, 0.15f, 0.85f), 0.035f);
        }
    }
    Picture pic = c.picture();
    pic.uiShadow = true;
    return pic;
}

Picture panelPicture() {
    Canvas c(64, 64);
    const auto box = [](Vec2 p) { return sdBox(p, Vec2(0.5f), Vec2(0.49f), 0.3f); };
    c.fill(box, vertical(rgb(0.8f, 0.8f, 0.8f), rgb(0.66f, 0.66f, 0.66f)));
    // Inside the box the distance is negative, so this band covers depths from 0.005 to 0.055
    // below the edge: a white rim that follows the rounded corners.
    c.fill([&](Vec2 p) { return std::abs(box(p) + 0.03f) - 0.025f; }, kWhite);
    // A second, thinner line about 0.085 inside the edge. The term 0.62 - p.y is negative only
    // above y 0.62, so the line shows along the top and stops partway down the sides.
    c.fill([&](Vec2 p) { return std::max(std::abs(box(p) + 0.085f) - 0.012f, 0.62f - p.y); },
           withAlpha(kWhite, 0.5f));
    Picture pic = c.picture();
    // The border must contain the whole rounded corner, or stretching would distort it. The corner
    // ends at (0.01 + 0.3) * 64, about 20 pixels in, which fits within 24; raise both together.
    pic.sliceBorder = 24.f;
    pic.sliceVirtual = 18.f;
    pic.uiShadow = true;
    return pic;
}

Picture buttonPicture() {
    Canvas c(64, 64);
    // Body and lip are the same box, with the lip 0.05 lower. Painted first, the lip shows only as
    // a darker strip beneath the body, which gives the button its thickness.
    const auto body = [](Vec2 p) { return sdBox(p, Vec2(0.5f, 0.53f), Vec2(0.48f, 0.46f), 0.28f); };
    const auto lip = [](Vec2 p) { return sdBox(p, Vec2(0.5f, 0.48f), Vec2(0.48f, 0.46f), 0.28f); };
    c.fill(lip, rgb(0.55f, 0.55f, 0.55f));
    c.fill(body, vertical(kWhite, rgb(0.8f, 0.8f, 0.8f), 0.1f, 0.95f));
    c.fill([&](Vec2 p) { return std::max(body(p) + 0.06f, 0.6f - p.y); }, withAlpha(kWhite, 0.25f));
    // Taking the smaller distance joins body and lip into one shape before the line is drawn, so
    // the outline runs round both and not across the seam between them.
    c.fill([&](Vec2 p) { return std::abs(std::min(body(p), lip(p))) - 0.012f; },
           withAlpha(kInk, 0.35f));
    Picture pic = c.picture();
    // The body's lower corners end highest, at (0.07 + 0.28) * 64 = 22.4 pixels, so 24 still holds
    // them. Moving the body up or rounding it more uses up that margin.
    pic.sliceBorder = 24.f;
    pic.sliceVirtual = 16.f;
    pic.uiShadow = true;
    return pic;
}

Picture sliderTrack() {
    Canvas c(64, 64);
    const auto box = [](Vec2 p) { return sdBox(p, Vec2(0.5f), Vec2(0.48f), 0.38f); };
    // The lighter box is left showing as an edge 0.05 wide once the dark trough, the same shape
    // shrunk inwards, is painted over it.
    c.fill([&](Vec2 p) { return box(p); }, rgb(0.45f, 0.5f, 0.65f));
    c.fill([&](Vec2 p) { return box(p) + 0.05f; },
           vertical(rgb(0.1f, 0.11f, 0.17f), rgb(0.2f, 0.23f, 0.33f)));
    Picture pic = c.picture();
    // The corners are rounder than the panel's and end at (0.02 + 0.38) * 64 = 25.6 pixels, so
    // this border is larger and has almost no slack.
    pic.sliceBorder = 26.f;
    pic.sliceVirtual = 14.f;
    return pic;
}

// A round button of `base` colour carrying a white glyph.
Picture roundButton(const Rgba& base, const Rgba& dark, const Sdf& glyph) {
    // The face is centred at y 0.52 and the discs behind it at 0.47, so a dark crescent shows
    // below and the button looks raised. Glyphs should be drawn about (0.5, 0.52), the face's
    // centre, not the picture's.
    Canvas c(128, 128);
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f, 0.47f), 0.47f); }, kInk);
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f, 0.47f), 0.44f); }, dark);
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f, 0.52f), 0.44f); },
           vertical(shade(base, 1.15f), base, 0.2f, 0.9f));
    c.fill([](Vec2 p) { return std::max(sdCircle(p, Vec2(0.5f, 0.52f), 0.38f), 0.6f - p.y); },
           withAlpha(kWhite, 0.18f));
    // Sampling 0.025 higher draws the glyph 0.025 lower, as a dark shadow. The white glyph must
    // follow, or the shadow would cover it.
    c.fill([&](Vec2 p) { return glyph(p + Vec2(0.f, 0.025f)); }, withAlpha(dark, 0.9f));
    c.fill(glyph, kWhite);
    Picture pic = c.picture();
    pic.uiShadow = true;
    return pic;
}

float glyphHome(Vec2 p) {
    const std::vector<Vec2> roof = {{0.25f, 0.53f}, {0.5f, 0.76f}, {0.75f, 0.53f}};
    const float r = sdPolygon(p, roof) - 0.025f;
    const float body = sdBox(p, Vec2(0.5f, 0.42f), Vec2(0.16f, 0.13f), 0.02f);
    const float door = sdBox(p, Vec2(0.5f, 0.36f), Vec2(0.045f, 0.075f), 0.015f);
    // The smaller distance joins roof and walls; the larger one with the door negated then cuts
    // the door out. The door reaches down to y 0.285, just past the wall's foot at 0.29, so no
    // sill is left.
    return std::max(std::min(r, body), -door);
}

float glyphReload(Vec2 p) {
    const Vec2 at(0.5f, 0.52f);
    const float r = 0.17f;
    const float arc = sdArc(p, at, r, 60.f, 330.f, 0.045f);
    // This angle must match the end of the arc above, since the arrowhead is built there. Changing
    // 330 in one place alone would part the head from the ring.
    const float a = 330.f * 3.14159265f / 180.f;
    const Vec2 end = at + r * Vec2(std::cos(a), std::sin(a));
    // `t` points along the ring towards growing angles and `n` points out from its centre. The
    // head therefore continues the arc's sweep, with its tip 0.13 ahead and a base 0.2 wide across
    // the ring.
    const Vec2 t(-std::sin(a), std::cos(a)), n(std::cos(a), std::sin(a));
    const std::vector<Vec2> head = {end + t * 0.13f, end + n * 0.1f, end - n * 0.1f};
    return std::min(arc, sdPolygon(p, head) - 0.01f);
}

float glyphNext(Vec2 p) {
    // The shaft runs to x 0.55, past the head's back edge at 0.5, so the two overlap and leave no
    // gap.
    const float shaft = sdBox(p, Vec2(0.42f, 0.52f), Vec2(0.13f, 0.05f), 0.02f);
    const std::vector<Vec2> head = {{0.5f, 0.71f}, {0.74f, 0.52f}, {0.5f, 0.33f}};
    return std::min(shaft, sdPolygon(p, head) - 0.015f);
}

float glyphPause(Vec2 p) {
    return std::min(sdBox(p, Vec2(0.41f, 0.52f), Vec2(0.055f, 0.17f), 0.03f),
                    sdBox(p, Vec2(0.59f, 0.52f), Vec2(0.055f, 0.17f), 0.03f));
}

float glyphPlay(Vec2 p) {
    // The triangle's corners average to x 0.52, although the middle of its width is about 0.575.
    // That places its weight, not its extent, near the button's centre.
    const std::vector<Vec2> tri = {{0.41f, 0.3f}, {0.41f, 0.74f}, {0.74f, 0.52f}};
    return sdPolygon(p, tri) - 0.03f;
}

float glyphClose(Vec2 p) {
    return std::min(sdSegment(p, Vec2(0.36f, 0.38f), Vec2(0.64f, 0.66f), 0.05f),
                    sdSegment(p, Vec2(0.36f, 0.66f), Vec2(0.64f, 0.38f), 0.05f));
}

// Reads the forward arrow with x flipped about the middle, so any change to that arrow's shape
// appears here as well.
float glyphBack(Vec2 p) {
    return glyphNext(Vec2(1.f - p.x, p.y));
}

// An open eye: look around.
float glyphEye(Vec2 p) {
    // Stretching y by 1.9 before measuring a circle flattens it into an ellipse, 0.24 to each side
    // but only about 0.126 up and down. The lid's line gets thinner by the same factor at top and
    // bottom. The pupil uses the unscaled point and stays round.
    const Vec2 q = (p - Vec2(0.5f, 0.52f)) * Vec2(1.f, 1.9f);
    const float lid = std::abs(glm::length(q) - 0.24f) - 0.035f;
    return std::min(lid, sdCircle(p, Vec2(0.5f, 0.52f), 0.085f));
}

float glyphGear(Vec2 p) {
    const Vec2 at(0.5f, 0.52f);
    float d = sdCircle(p, at, 0.16f);
    // Each bar passes through the centre and sticks out at both ends, so four bars at 45 degree
    // steps make eight teeth, each 0.07 beyond the disc.
    for (int i = 0; i < 4; ++i) d = std::min(d, sdBox(p, at, Vec2(0.05f, 0.23f), 0.015f, 45.f * i));
    // The hole is cut after the bars are joined; cut earlier, it would be filled again by the bars
    // that cross it.
    return std::max(d, -sdCircle(p, at, 0.07f));
}

float glyphShop(Vec2 p) {
    const std::vector<Vec2> bag = {{0.3f, 0.62f}, {0.7f, 0.62f}, {0.66f, 0.28f}, {0.34f, 0.28f}};
    const float body = sdPolygon(p, bag) - 0.02f;
    // The handle is the upper half of a ring centred on the bag's top edge, so both its ends run
    // into the bag.
    const float handle = sdArc(p, Vec2(0.5f, 0.62f), 0.1f, 0.f, 180.f, 0.03f);
    return std::min(body, handle);
}

float glyphTrophy(Vec2 p) {
    const std::vector<Vec2> cup = {{0.32f, 0.74f}, {0.68f, 0.74f}, {0.6f, 0.5f}, {0.4f, 0.5f}};
    float d = sdPolygon(p, cup) - 0.02f;
    d = std::min(d, sdBox(p, Vec2(0.5f, 0.42f), Vec2(0.03f, 0.08f)));
    d = std::min(d, sdBox(p, Vec2(0.5f, 0.3f), Vec2(0.13f, 0.035f), 0.015f));
    // The handles are the outer halves of two rings, 90 to 270 degrees on the left and -90 to 90
    // on the right, placed as mirror images about x 0.5.
    d = std::min(d, sdArc(p, Vec2(0.31f, 0.64f), 0.07f, 90.f, 270.f, 0.025f));
    return std::min(d, sdArc(p, Vec2(0.69f, 0.64f), 0.07f, -90.f, 90.f, 0.025f));
}

float glyphLeaderboard(Vec2 p) {
    // Each bar's centre is 0.3 plus its half-height, so all three stand on y 0.3. To change a
    // height, move the centre by the same amount.
    float d = sdBox(p, Vec2(0.34f, 0.4f), Vec2(0.07f, 0.1f), 0.015f);
    d = std::min(d, sdBox(p, Vec2(0.5f, 0.48f), Vec2(0.07f, 0.18f), 0.015f));
    return std::min(d, sdBox(p, Vec2(0.66f, 0.44f), Vec2(0.07f, 0.14f), 0.015f));
}

float glyphRate(Vec2 p) {
    return sdStar(p, Vec2(0.5f, 0.5f), 0.24f, 0.11f) - 0.015f;
}

float glyphHelp(Vec2 p) {
    float d = sdArc(p, Vec2(0.5f, 0.6f), 0.1f, -60.f, 180.f, 0.04f);
    // The stroke starts at (0.55, 0.52), close to where the hook ends at -60 degrees, about (0.55,
    // 0.51), so hook and stem read as one line.
    d = std::min(d, sdSegment(p, Vec2(0.55f, 0.52f), Vec2(0.5f, 0.44f), 0.04f));
    return std::min(d, sdCircle(p, Vec2(0.5f, 0.32f), 0.05f));
}

float glyphPadlock(Vec2 p) {
    const float body = sdBox(p, Vec2(0.5f, 0.42f), Vec2(0.16f, 0.13f), 0.03f);
    const float shackle = sdArc(p, Vec2(0.5f, 0.56f), 0.1f, 0.f, 180.f, 0.035f);
    // Short legs cover the join between the shackle's ends at y 0.56 and the body's top at 0.55.
    // Their half-width equals the shackle's, so the line keeps its thickness.
    const float legs = std::min(sdBox(p, Vec2(0.4f, 0.56f), Vec2(0.035f, 0.03f)),
                                sdBox(p, Vec2(0.6f, 0.56f), Vec2(0.035f, 0.03f)));
    const float hole = sdCircle(p, Vec2(0.5f, 0.43f), 0.035f);
    return std::max(std::min({body, shackle, legs}), -hole);
}

float glyphDrop(Vec2 p) {
    // The triangle's base corners lie just inside the disc, which is about 0.165 wide to each side
    // at y 0.46, so the point flows into the round part without a step.
    const std::vector<Vec2> tip = {{0.5f, 0.76f}, {0.66f, 0.46f}, {0.34f, 0.46f}};
    return std::min(sdCircle(p, Vec2(0.5f, 0.42f), 0.17f), sdPolygon(p, tip));
}

float glyphSnow(Vec2 p) {
    const Vec2 at(0.5f, 0.52f);
    // Starts above any distance the strokes can give within the picture, so the first stroke
    // replaces it.
    float d = 1.f;
    for (int i = 0; i < 3; ++i) {
        // Three strokes 60 degrees apart, the first upright, each run through the centre and so
        // make six arms.
        const float a = 3.14159265f / 3.f * i + 3.14159265f / 2.f;
        const Vec2 dir(std::cos(a), std::sin(a));
        d = std::min(d, sdSegment(p, at - dir * 0.24f, at + dir * 0.24f, 0.035f));
        for (int side = -1; side <= 1; side += 2) {
            // `side` picks one end of the stroke. Two barbs leave the arm at 0.16 from the centre
            // and slant outwards at 45 degrees, ending 0.23 along it, just short of the arm's end
            // at 0.24.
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
    // The upper lid is the top of a circle centred below the eye, and the lower lid the bottom of
    // one centred above. Their ends are about 0.02 apart in height, less than the line's
    // half-width of 0.03, so the corners close.
    const float upper = sdArc(p, Vec2(0.5f, 0.36f), 0.26f, 35.f, 145.f, 0.03f);
    const float lower = sdArc(p, Vec2(0.5f, 0.68f), 0.26f, 215.f, 325.f, 0.03f);
    const float pupil = sdCircle(p, Vec2(0.5f, 0.52f), 0.07f);
    const float slash = sdSegment(p, Vec2(0.32f, 0.32f), Vec2(0.68f, 0.72f), 0.035f);
    return std::min({upper, lower, pupil, slash});
}

float glyphClockPlus(Vec2 p) {
    // The clock sits left of and below the centre to make room for the plus. Its outer edge is 0.2
    // from its centre and the plus is about 0.31 away with arms of 0.075, so they don't touch.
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
    // The points must stay in order round the outline: a narrow back, then a flare to the right.
    // The cross begins at x 0.57, just clear of the flare's rounded edge at 0.555.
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
    // These unoutlined blocks cover the dark outline at the shackle's two ends, and the body
    // painted next hides their lower halves. The order matters: shackle, blocks, body.
    c.fill([](Vec2 p) { return sdBox(p, Vec2(0.32f, 0.62f), Vec2(0.06f, 0.04f)); },
           rgb(0.72f, 0.75f, 0.82f));
    c.fill([](Vec2 p) { return sdBox(p, Vec2(0.68f, 0.62f), Vec2(0.06f, 0.04f)); },
           rgb(0.72f, 0.75f, 0.82f));
    outlined(c, body, vertical(kGold, kGoldDark, 0.15f, 0.65f), 0.035f);
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f, 0.42f), 0.06f); }, kInk);
    c.fill([](Vec2 p) { return sdBox(p, Vec2(0.5f, 0.32f), Vec2(0.025f, 0.07f)); }, kInk);
    Picture pic = c.picture();
    pic.uiShadow = true;
    return pic;
}

// A two-way choice: a slate track with its left half lit, the half under the chosen word (a
// mirrored one lights the right half).
Picture switchPicture() {
    Canvas c(256, 48);
    // The canvas is a strip, but shapes keep the coordinates of a 256 unit square. The shift of
    // -104 is half of 256 - 48, which centres the strip on y 0.5; about 0.41 to 0.59 is visible,
    // and the track's 0.425 to 0.575 fits inside.
    c.setFrame(0.f, -104.f, 256.f);
    const auto track = [](Vec2 p) {
        return sdBox(p, Vec2(0.5f, 0.5f), Vec2(0.485f, 0.075f), 0.07f);
    };
    outlined(c, track, vertical(rgb(0.1f, 0.11f, 0.17f), rgb(0.2f, 0.23f, 0.33f)), 0.006f);
    // The lit half spans x 0.02 to 0.49, stopping just short of the middle and leaving a dark
    // margin of track around it.
    outlined(
        c, [](Vec2 p) { return sdBox(p, Vec2(0.255f, 0.5f), Vec2(0.235f, 0.06f), 0.055f); },
        vertical(rgb(0.36f, 0.68f, 0.96f), rgb(0.2f, 0.5f, 0.82f)), 0.006f);
    Picture pic = c.picture();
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
    // The open vault returns from within this branch, so the wheel and bolts below belong to the
    // closed door alone. A setting added to the final picture has to be added here too.
    if (open) {
        c.fill([=](Vec2 p) { return sdCircle(p, at, 0.38f); }, rgb(0.12f, 0.1f, 0.08f));
        c.glow([=](Vec2 p) { return sdCircle(p, at, 0.3f); }, withAlpha(kGold, 0.8f), 0.08f);
        for (int i = 0; i < 5; ++i)
            outlined(
                c,
                [=](Vec2 p) {
                    // Bundles are 0.12 wide but only 0.07 apart, so each overlaps the one before
                    // it, and the odd ones sit 0.03 higher to make an uneven pile.
                    return sdBox(p, Vec2(0.36f + 0.07f * i, 0.34f + 0.03f * (i % 2)),
                                 Vec2(0.06f, 0.03f), 0.01f);
                },
                kCash, 0.012f);
        Picture pic = c.picture();
        pic.uiShadow = true;
        return pic;
    }
    c.fill([=](Vec2 p) { return std::abs(sdCircle(p, at, 0.4f)) - 0.012f; }, withAlpha(kInk, 0.5f));
    for (int i = 0; i < 12; ++i) {
        const float a = 3.14159265f * 2.f * i / 12.f;
        const Vec2 d(std::cos(a), std::sin(a));
        // The bolts sit at radius 0.43 and cover 0.412 to 0.448, between the groove's outer edge
        // and the rim of the disc at 0.46.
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
                    // Knobs are centred at 0.27, just past the spoke's end at 0.25, and are
                    // painted after their own spoke so that they cap it.
                    return sdCircle(p, at + d * 0.27f * static_cast<float>(side), 0.04f);
                },
                kGold, 0.015f);
    }
    // Painted last, the hub covers the point where the three outlined spokes cross one another.
    outlined(
        c, [=](Vec2 p) { return sdCircle(p, at, 0.08f); }, vertical(kGoldLight, kGoldDark), 0.02f);
    Picture pic = c.picture();
    pic.uiShadow = true;
    return pic;
}

Picture burglarPortrait() {
    Canvas c(128, 128);
    // The frame has to be set before burglarFrame draws, because it decides where the shapes drawn
    // after it land.
    c.setFrame(0.f, 0.f, 128.f, 1.65f);
    burglarFrame(c, 0.f);
    Picture pic = c.picture();
    pic.uiShadow = true;
    return pic;
}

// The joystick's base; while a finger is on it the ring lights up blue.
Picture padPicture(bool pressed) {
    // `pressed` changes only the colours of the base and its ring. The geometry is the same in
    // both pictures, so swapping them under a finger causes no jump.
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
        // Each arrow points outwards from radius 0.35 to 0.42. With 0.008 of rounding it stays
        // inside the ring, whose inner edge is at 0.44.
        const Vec2 tip = Vec2(0.5f) + d * 0.42f, base = Vec2(0.5f) + d * 0.35f;
        const std::vector<Vec2> tri = {tip, base + n * 0.06f, base - n * 0.06f};
        c.fill([=](Vec2 p) { return sdPolygon(p, tri) - 0.008f; }, withAlpha(kWhite, 0.7f));
    }
    return c.picture();
}

Picture knobPicture() {
    Canvas c(128, 128);
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f), 0.47f); }, withAlpha(kInk, 0.6f));
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f), 0.44f); }, Paint([](Vec2 p) {
               // The light centre is up and to the left. The far edge of the disc is about 0.16 +
               // 0.44 = 0.6 away from it, so the shading uses almost the whole range from white to
               // blue-grey.
               const float t = clamp01(glm::length(p - Vec2(0.4f, 0.62f)) / 0.6f);
               return mix(kWhite, rgb(0.55f, 0.6f, 0.74f), t);
           }));
    c.fill([](Vec2 p) { return std::abs(sdCircle(p, Vec2(0.5f), 0.3f)) - 0.01f; },
           withAlpha(kSlate, 0.35f));
    return c.picture();
}

}  // namespace

// Pairs each picture's name with a function that paints it; building the list paints nothing.
// Entries take functions without arguments, so painters with a state, colours or a glyph are
// wrapped in lambdas that fix those values.
std::vector<Entry> hudPictures() {
    return {
        {"coin_icon", [] { return coinIcon(false); }},
        {"coin_icon_mirrored", [] { return coinIcon(true); }},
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
        {"slider", sliderTrack},
        {"pad", [] { return padPicture(false); }},
        {"pad_pressed", [] { return padPicture(true); }},
        {"knob", knobPicture},
    };
}

}  // namespace qb::art
