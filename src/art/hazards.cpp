// The hazards' pictures: officers, cameras, lasers, presses, noise rings and turrets. Each danger
// reads by its pattern as well as its colour.
#include <algorithm>
#include <cmath>

#include "art/paint_kit.h"

namespace qb::art {

namespace {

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
    return c.picture();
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
    return c.picture();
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
    return c.picture();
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
    return c.picture();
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
    return c.picture();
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
    return c.picture();
}

Picture laserBeam() {
    Canvas c(32, 32);
    c.paintAll([](Vec2 p) {
        // A bright core along the beam's length (x), softer toward its sides.
        const float d = (p.y - 0.5f) / 0.5f;
        return shade(kWhite, 0.55f + 0.45f * std::exp(-d * d * 4.f));
    });
    return c.picture();
}

// ---- presses, noise rings, turrets: each danger reads by its pattern as well as its colour

// Diagonal bands, light and dark, tinted by the material: the floor strip between press wings.
Picture pressDanger() {
    Canvas c(64, 64);
    c.paintAll([](Vec2 p) {
        const bool band = std::fmod((p.x + p.y) * 3.f + 6.f, 1.f) < 0.5f;
        return withAlpha(shade(kWhite, band ? 1.f : 0.15f), band ? 0.95f : 0.8f);
    });
    Picture pic = c.picture();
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
    return c.picture();
}

// Sound waves: three rings round a dot, so the ring reads as a listener without its colour.
Picture noiseRing() {
    Canvas c(128, 128);
    for (float r : {0.46f, 0.33f, 0.2f})
        c.fill([=](Vec2 p) { return std::abs(sdCircle(p, Vec2(0.5f), r)) - 0.025f; },
               withAlpha(kWhite, 0.9f));
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f), 0.12f); }, withAlpha(kWhite, 0.35f));
    c.fill([](Vec2 p) { return sdCircle(p, Vec2(0.5f), 0.05f); }, withAlpha(kWhite, 0.95f));
    return c.picture();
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
    return c.picture();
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
    return c.picture();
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
    return c.picture();
}

}  // namespace

std::vector<Entry> hazardPictures() {
    return {
        {"officer", officerBody},      {"officer_cap", officerCap},
        {"camera", cameraBody},        {"camera_mount", [] { return plateWithBolts(0.09f); }},
        {"camera_lens", cameraLens},   {"laser_emitter", laserEmitter},
        {"laser_beam", laserBeam},     {"press_wing", pressWing},
        {"press_danger", pressDanger}, {"noise_ring", noiseRing},
        {"noise_reach", noiseReach},   {"turret_base", [] { return plateWithBolts(0.08f); }},
        {"turret_body", turretBody},   {"turret_windup", turretWindUp},
    };
}

}  // namespace qb::art
