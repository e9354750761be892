#include "state/caught.h"

#include <cstddef>
#include <iterator>

#include "state/GamePlayScript.h"
#include "state/SoundController.h"

namespace qb {

namespace {

struct Cause {
    CaughtBy cause;
    const char* name;
    const char* text;  // on the failure panel
    // The running power that saves the burglar from this cause, or none.
    bool GamePlayScript::*savedBy;
    // The death sound of the scene's sound player; the camera's siren and the press's slam come
    // from the hazard's own source instead.
    void (SoundController::*deathSound)();
};

constexpr Cause kCauses[] = {
    {CaughtBy::None, "none", "", nullptr, nullptr},
    {CaughtBy::Camera, "camera", "Seen by a camera", nullptr, nullptr},
    {CaughtBy::Guard, "guard", "Spotted by a guard", &GamePlayScript::isGluePowerValueStart,
     &SoundController::PlaydeathPolice},
    {CaughtBy::Laser, "laser", "Touched a laser", &GamePlayScript::isShieldPowerValueStart,
     &SoundController::PlaydeathLaser},
    {CaughtBy::Press, "press", "Crushed by a press", nullptr, nullptr},
    {CaughtBy::Noise, "noise", "Heard by a noise detector", &GamePlayScript::isNoisePowerValueStart,
     nullptr},
    {CaughtBy::Gun, "gun", "Shot by a turret", nullptr, &SoundController::PlaydeathGun},
    {CaughtBy::Time, "time", "Out of time", nullptr, nullptr},
};

// The table is read by the cause's number.
constexpr bool inOrder() {
    for (std::size_t i = 0; i < std::size(kCauses); ++i)
        if (static_cast<std::size_t>(kCauses[i].cause) != i) return false;
    return std::size(kCauses) == static_cast<std::size_t>(CaughtBy::Time) + 1;
}
static_assert(inOrder());

const Cause& causeOf(CaughtBy cause) {
    return kCauses[static_cast<int>(cause)];
}

}  // namespace

const char* caughtByName(CaughtBy cause) {
    return causeOf(cause).name;
}

const char* caughtByText(CaughtBy cause) {
    return causeOf(cause).text;
}

bool catchBurglar(CaughtBy cause, const GamePlayScript* powers, GameObject* by) {
    const Cause& c = causeOf(cause);
    if (c.savedBy && powers && powers->*c.savedBy) return false;
    if (c.deathSound) playEffect(c.deathSound);
    GamePlayScript::isLevelOver = true;
    if (GamePlayScript::caughtBy == CaughtBy::None) {
        GamePlayScript::caughtBy = cause;
        GamePlayScript::catcher = Catcher{by, by ? by->transform().position() : Vec3(0.f)};
    }
    return true;
}

}  // namespace qb
