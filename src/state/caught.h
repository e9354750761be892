#pragma once
// The one way the burglar is caught. Every hazard, the burglar's own contacts and the time-out call
// catchBurglar with what caught him; it checks the power that would have saved him, plays the death
// sound of that cause and raises the level-over flag. The first cause of a level is kept in
// GamePlayScript::caughtBy for the failure panel and the runner's report.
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

// The cause's name as the report and the panels write it: "camera", "guard", ... "none".
const char* caughtByName(CaughtBy cause);

// Catches the burglar unless a running power of `powers` (the game state on "UI Root", or null when
// none runs) saves him from this cause. Returns whether he was caught.
bool catchBurglar(CaughtBy cause, const GamePlayScript* powers);

namespace detail {
// The shared-state check needs a cause other than a given one.
template <>
inline CaughtBy otherThan<CaughtBy>(const CaughtBy& v) {
    return v == CaughtBy::None ? CaughtBy::Time : CaughtBy::None;
}
}  // namespace detail

}  // namespace qb
