/*
 * Computes the shapes and timing of the hazards' visual cues. A SweepPatch works in two stages:
 * shape() casts rays and stores their directions and lengths, and place() turns those stored rays
 * into floor points without touching physics. place() therefore shows the walls as they were at
 * the last shape().
 */
#include "hazards/danger_look.h"

#include <algorithm>
#include <cmath>

#include "platform/object.h"
#include "platform/physics.h"

namespace qb::danger_look {

namespace {
constexpr float kSweepStep = 6.f;  // degrees between the rays that shape a sweep's patch
constexpr int kRingSegments = 32;

// A null object counts as fixed, so a hit without one still shortens its ray.
bool movesAround(const GameObject* o) {
    return o && (o->compareTag("Player") || o->compareTag("police"));
}
}  // namespace

bool show(Component& renderer, bool on) {
    if (renderer.enabled() != on) renderer.setEnabled(on);
    return on;
}

// Subtracting the floor leaves the fraction of the current period, for negative times too.
bool blink(double time, double perSecond) {
    const double phase = time * perSecond;
    return phase - std::floor(phase) < 0.5;
}

// Starts at low when time is 0 and first reaches high a sixth of a second later.
float pulse(double time, float low, float high) {
    const double k = 0.5 - 0.5 * std::cos(time * 3.0 * 6.283185307179586);
    return low + (high - low) * static_cast<float>(k);
}

void SweepPatch::shape(const Physics& physics, const Vec3& origin, const Quat& base, float yawFrom,
                       float yawTo, float reach) {
    const float lo = std::min(yawFrom, yawTo), hi = std::max(yawFrom, yawTo);
    // Rounding up keeps neighbouring rays at most 6 degrees apart: a 50 degree sweep takes 9
    // steps, hence 10 rays. At least one step avoids dividing by zero when both yaws are equal.
    const int steps = std::max(1, static_cast<int>(std::ceil((hi - lo) / kSweepStep)));
    local_.resize(static_cast<std::size_t>(steps) + 1);
    for (std::size_t i = 0; i < local_.size(); ++i) {
        const float yaw = lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(steps);
        local_[i] = quatFromEuler(Vec3(0.f, yaw, 0.f)) * kRight;
    }
    // Rays that hit nothing, or hit the burglar or an officer, keep this full reach.
    reach_.assign(local_.size(), reach);
    // In fans of as many rays as one query takes.
    Vec3 dirs[Physics::kMaxFanRays];
    RaycastHit hits[Physics::kMaxFanRays];
    for (std::size_t first = 0; first < local_.size(); first += Physics::kMaxFanRays) {
        const std::size_t n = std::min<std::size_t>(Physics::kMaxFanRays, local_.size() - first);
        for (std::size_t i = 0; i < n; ++i) dirs[i] = base * local_[first + i];
        physics.raycastFan(origin, dirs, static_cast<int>(n), reach, hits);
        for (std::size_t i = 0; i < n; ++i)
            if (hits[i].collider && !movesAround(hits[i].gameObject))
                reach_[first + i] = hits[i].distance;
    }
}

[[gnu::flatten]] void SweepPatch::place(AreaRenderer& area, const Vec3& origin, const Quat& base,
                                        const Color& c) const {
    // The patch lies at a fixed height whatever the origin's y. This point is the fan's apex, and
    // the ray ends follow it in rising yaw.
    const Vec3 floor(origin.x, 0.03f, origin.z);
    area.color = c;
    area.positions.resize(reach_.size() + 1);
    area.positions[0] = floor;
    for (std::size_t i = 0; i < reach_.size(); ++i) {
        const Vec3 d = base * local_[i];
        area.positions[i + 1] = floor + Vec3(d.x, 0.f, d.z) * reach_[i];
    }
}

void drawRing(LineRenderer& line, const Vec3& centre, float radius, float fraction) {
    fraction = std::clamp(fraction, 0.f, 1.f);
    // A quarter ring gets 8 segments and 9 points; a full one gets 33, the last meeting the first.
    // The minimum of 2 keeps n - 1 above zero for an empty arc.
    const int n = std::max(2, static_cast<int>(std::ceil(kRingSegments * fraction)) + 1);
    line.positions.resize(static_cast<std::size_t>(n));
    constexpr float kTau = 6.28318530718f;
    for (int i = 0; i < n; ++i) {
        // From the top of the screen (world +z) toward its right (world +x).
        const float a = kTau * fraction * static_cast<float>(i) / static_cast<float>(n - 1);
        line.positions[static_cast<std::size_t>(i)] =
            centre + Vec3(std::sin(a), 0.f, std::cos(a)) * radius;
    }
}

}  // namespace qb::danger_look
