#include "platform/math.h"

#include <cmath>

namespace qb {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.f;
}

float wrapAngle(float degrees) {
    float a = std::fmod(degrees, 360.f);
    if (a < 0) a += 360.f;
    if (a >= 360.f) a -= 360.f;
    return a;
}

float steadyAtan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
float steadyAtan(float x) {
    return static_cast<float>(std::atan(static_cast<double>(x)));
}
float steadyAsin(float x) {
    return static_cast<float>(std::asin(static_cast<double>(x)));
}
float steadyAcos(float x) {
    return static_cast<float>(std::acos(static_cast<double>(x)));
}

namespace {
// glm::angleAxis(degrees * kDeg, axis), to the bit. A turn of zero, the pitch and roll of nearly
// every object, needs no sine or cosine: the cosine of a signed zero is 1 and its sine is itself,
// so the result is (1, axis * degrees).
inline Quat axisTurn(float degrees, const Vec3& axis) {
    if (degrees == 0.f) return Quat(1.f, axis * degrees);
    return glm::angleAxis(degrees * kDeg, axis);
}
}  // namespace

Quat quatFromEuler(const Vec3& d) {
    // Roll about z first, then pitch about x, then yaw about y.
    return axisTurn(d.y, kUp) * axisTurn(d.x, kRight) * axisTurn(d.z, kForward);
}

Vec3 eulerFromQuat(const Quat& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto r = [&](int row, int col) { return m[col][row]; };  // glm is column-major
    const float sx = glm::clamp(-r(1, 2), -1.f, 1.f);
    // The arc sine of a signed zero is itself, as is the angle of (x > 0, y = signed zero): a turn
    // without pitch or roll, nearly every object's, skips those calls and gives the same bits.
    const float pitch = sx == 0.f ? sx : steadyAsin(sx);
    float yaw, roll;
    if (std::abs(sx) < 0.99999f) {
        yaw = steadyAtan2(r(0, 2), r(2, 2));
        roll = r(1, 0) == 0.f && r(1, 1) > 0.f ? r(1, 0) : steadyAtan2(r(1, 0), r(1, 1));
    } else {  // looking straight up or down: fold roll into yaw
        yaw = steadyAtan2(-r(2, 0), r(0, 0));
        roll = 0;
    }
    return {wrapAngle(pitch / kDeg), wrapAngle(yaw / kDeg), wrapAngle(roll / kDeg)};
}

Quat lookRotation(const Vec3& dir, const Vec3& up) {
    if (glm::dot(dir, dir) < 1e-12f) return Quat(1.f, 0.f, 0.f, 0.f);
    const Vec3 f = glm::normalize(dir);
    Vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Looking along the up axis: any right axis perpendicular to it will do.
        r = glm::cross(std::abs(f.z) < 0.9f ? kForward : kRight, f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

// The shorter way round, straight between rotations too close for the angle between them to be
// divided by.
Quat slerp(const Quat& a, const Quat& b, float t) {
    t = glm::clamp(t, 0.f, 1.f);
    Quat z = b;
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0.f) {
        z = -b;
        cosTheta = -cosTheta;
    }
    if (cosTheta > 1.f - glm::epsilon<float>())
        return glm::normalize(Quat(glm::mix(a.w, z.w, t), glm::mix(a.x, z.x, t),
                                   glm::mix(a.y, z.y, t), glm::mix(a.z, z.z, t)));
    const float angle = steadyAcos(cosTheta);
    return glm::normalize((std::sin((1.f - t) * angle) * a + std::sin(t * angle) * z) /
                          std::sin(angle));
}

Quat yawOnly(const Quat& q) {
    // Yaw of the forward axis projected on the floor; robust even when pitched.
    const Vec3 f = q * kForward;
    if (f.x * f.x + f.z * f.z < 1e-10f) return quatFromEuler({0.f, eulerFromQuat(q).y, 0.f});
    return glm::angleAxis(steadyAtan2(f.x, f.z), kUp);
}

}  // namespace qb
