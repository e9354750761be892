#pragma once
// The one way the burglar is caught. Every hazard, the burglar's own contacts and the time-out call
// catchBurglar with what caught him; it checks the power that would have saved him, plays the death
// sound of that cause and raises the level-over flag. The first cause of a level is kept in
// GamePlayScript::caughtBy for the failure panel and the runner's report, and what caught him in
// GamePlayScript::catcher for the catch beat to mark.
#include "platform/math.h"
#include "platform/object.h"
#include "platform/shared.h"

namespace qb {

class GamePlayScript;

enum class CaughtBy {
    None,
    Camera,  // seen by a security camera
    Guard,   // spotted by a guard's flashlight, or touched by a guard
    Laser,   // touched a laser
    Press,   // crushed by a press
    Noise,   // heard by a noise detector
    Gun,     // shot by a machine gun
    Time     // the countdown ran out
};

// The thing that caught the burglar and where it stood at the catch (a bullet's turret, a ring's
// centre); none for the time-out. The place outlives a thing removed in the meantime.
struct Catcher {
    Ref<GameObject> object;
    Vec3 at{0.f};
    bool operator==(const Catcher& o) const { return object == o.object && at == o.at; }
};

// The cause's name as the runner's report writes it: "camera", "guard", ... "none".
const char* caughtByName(CaughtBy cause);
// The cause in the player's words, as the failure panel shows it: "Seen by a camera", ... ("" for
// none).
const char* caughtByText(CaughtBy cause);

// Catches the burglar unless a running power of `powers` (the game state on "UI Root", or null when
// none runs) saves him from this cause. `by` is what caught him (null for the time-out). Returns
// whether he was caught.
bool catchBurglar(CaughtBy cause, const GamePlayScript* powers, GameObject* by = nullptr);

namespace detail {
// The shared-state check needs a cause other than a given one.
template <>
inline CaughtBy otherThan<CaughtBy>(const CaughtBy& v) {
    return v == CaughtBy::None ? CaughtBy::Time : CaughtBy::None;
}
template <>
inline Catcher otherThan<Catcher>(const Catcher& v) {
    return {v.object, v.at + Vec3(1.f)};
}
}  // namespace detail

}  // namespace qb
