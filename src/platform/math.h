#pragma once
// Vector and rotation types of the engine layer.
//
// World axes: x right, y up, z forward. The game is played on the floor plane (x, z); y is height
// and matters only for drawing. A yaw of +90 degrees turns the forward axis (0, 0, 1) toward +x, so
// seen from above (the gameplay camera looks straight down with +z up the screen) positive yaw is
// clockwise.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace qb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

inline constexpr Vec3 kForward{0.f, 0.f, 1.f};
inline constexpr Vec3 kRight{1.f, 0.f, 0.f};
inline constexpr Vec3 kUp{0.f, 1.f, 0.f};

// Rotation from Euler angles in degrees (x pitch, y yaw, z roll), applied roll, then pitch, then
// yaw.
Quat quatFromEuler(const Vec3& degrees);
// Euler angles in degrees with every component in 0..360.
Vec3 eulerFromQuat(const Quat& q);
// Rotation whose forward axis points along `dir` with `up` as up; identity for a zero direction.
Quat lookRotation(const Vec3& dir, const Vec3& up = kUp);
Quat slerp(const Quat& a, const Quat& b, float t);
// Keeps only the rotation about the vertical axis.
Quat yawOnly(const Quat& q);
// Angle in 0..360 degrees.
float wrapAngle(float degrees);

// The inverse trigonometric functions the game state depends on, the same to the bit on every CPU.
// Maths libraries give float results of these that differ in the last bit between CPUs (and a
// replay drifts apart from there); their double results lie within a double's last bit of the true
// value, so one rounding to float gives the same float everywhere. Game code uses these, never
// the float std:: ones (sin and cos agree everywhere as they are).
float steadyAtan2(float y, float x);
float steadyAtan(float x);
float steadyAsin(float x);
float steadyAcos(float x);

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

}  // namespace qb
