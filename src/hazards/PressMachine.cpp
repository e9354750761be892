/*
 * Runs a two-wing press as a repeating cycle. The start routine measures where the wings rest and
 * where they meet, and after the start delay update() begins a closing stroke. strokeRoutine moves
 * the wings in both directions and schedules what follows by name: secondPress opens them after
 * the shut pause, and delayOfNextPressflag clears isPressingFlag so that update() can begin again.
 * The phase is held jointly by stroke, isPressingFlag and isClosing, from which the detectors, the
 * warning light and the phase arc are driven. Once a catch sets halt, the wings no longer move.
 */
#include "hazards/PressMachine.h"

#include <algorithm>
#include <cmath>

#include "hazards/danger_look.h"
#include "hazards/hazard_sfx.h"
#include "platform/engine.h"
#include "state/GamePlayScript.h"
#include "state/caught.h"

namespace qb {

namespace {

// Eases in and out between two values. The clamp matters because a stroke's last step can
// overshoot: a t of 1.03 still lands on the target. From 2 to 0.25, t = 0.25 is eased to about
// 0.156 and gives about 1.73.
float smoothStep(float from, float to, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return from + (to - from) * (t * t * (3.f - 2.f * t));
}

float localZ(const Ref<GameObject>& g) {
    return g ? g->transform().localPosition().z : 0.f;
}

void setLocalZ(const Ref<GameObject>& g, float z, const Vec3& keep) {
    if (g) g->transform().setLocalPosition(Vec3(keep.x, keep.y, z));
}

// Acts only on a change, since updateTriggersStatus asks for the same state frame after frame.
void setActive(const Ref<GameObject>& g, bool on) {
    if (g && g->activeSelf() != on) g->setActive(on);
}

}  // namespace

void PressMachine::awake() {
    isPlayerBetweenMyWings = false;
    isPlayerOutsideMyWings = false;
    halt = false;
    isClosing = true;
    // These names must match the strings strokeRoutine passes to invoke, or the cycle stops after
    // a stroke.
    defineMethod("secondPress", [this] { secondPress(); });
    defineMethod("delayOfNextPressflag", [this] { delayOfNextPressflag(); });
}

void PressMachine::start() {
    startRoutine("Start", startRoutineBody());
}

Routine PressMachine::startRoutineBody() {
    playerCaught = false;
    gameplayscript = GamePlayScript::onUiRoot(engine());
    distanceOfWings = wingsLocalDistance();
    // Each wing travels half the gap, less half the shut width. Wings at z 2 and -2 are 4 apart,
    // so they meet at 0.25 and -0.25, leaving 0.5 between centres. This relies on the left wing
    // having the larger z and on the wings differing in z alone, as the distance is measured in
    // all three axes.
    leftPressPoint = localZ(leftWing) - distanceOfWings * 0.5f + wingWidth * 0.5f;
    rightPressPoint = localZ(rightWing) + distanceOfWings * 0.5f - wingWidth * 0.5f;
    leftWingOrigin = localZ(leftWing);
    rightWingOrigin = localZ(rightWing);
    // Set before the wait, so the warning and the arc can count down to the first press.
    nextCloseAt = engine().clock().time + startDelay;
    co_await WaitSeconds{startDelay};
    startFlag = true;
}

float PressMachine::wingsLocalDistance() const {
    if (!leftWing || !rightWing) return 0.f;
    return glm::distance(leftWing->transform().localPosition(),
                         rightWing->transform().localPosition());
}

void PressMachine::update() {
    muteHazardSource(gameObject());
    // Must run before showPhase, which reads the warnOn set here.
    showWarning();
    showPhase();
    if (GamePlayScript::levelCompleted_stop_movement) return;
    // isPressingFlag stays set through closing, the shut pause, opening and the open wait, so
    // cycles cannot overlap.
    if (isAutomatic && startFlag && !isPressingFlag && !halt) {
        isPressingFlag = true;
        startRoutine("press", press());
    }
    calculateWingsDistance();
    updateTriggersStatus();
}

void PressMachine::calculateWingsDistance() {
    if (!playerCaught) distanceOfWings = wingsLocalDistance();
    // isClosing stays true through the shut pause, so stepping in between shut wings is a catch
    // too. Testing playerCaught makes the catch happen once. Wings that start 4 apart reach the
    // 1.2 gap when their eased progress is 0.8.
    if (distanceOfWings <= kCatchGap && isPlayerBetweenMyWings && isClosing && !playerCaught) {
        catchBurglar(CaughtBy::Press, nullptr, &gameObject());
        playerCaught = true;
        halt = true;
        wingHitBurglar();
    }
}

// Sound and dust only; the flags that stop the machine are set by calculateWingsDistance.
void PressMachine::wingHitBurglar() {
    playHazardSfx(gameObject(), slamSfx);
    if (auto* dust = gameObject().getComponent<ParticleBurst>()) dust->play();
}

void PressMachine::updateTriggersStatus() {
    setActive(innerPressDetector, isClosing);
    for (const Ref<GameObject>& outer : outerPressDetector) setActive(outer, !isClosing);
}

Routine PressMachine::press() {
    return strokeRoutine(true);
}

void PressMachine::secondPress() {
    startRoutine("secondPress", strokeRoutine(false));
}

void PressMachine::delayOfNextPressflag() {
    isPressingFlag = false;
}

Routine PressMachine::strokeRoutine(bool closingStroke) {
    stroke = closingStroke ? Stroke::Closing : Stroke::Opening;
    const float speed = closingStroke ? closeSpeed : openSpeed;
    const float leftFrom = closingStroke ? leftWingOrigin : leftPressPoint;
    const float leftTo = closingStroke ? leftPressPoint : leftWingOrigin;
    const float rightFrom = closingStroke ? rightWingOrigin : rightPressPoint;
    const float rightTo = closingStroke ? rightPressPoint : rightWingOrigin;
    // x and y are taken once per stroke and written back with each step, so only z changes.
    const Vec3 leftKeep = leftWing ? leftWing->transform().localPosition() : Vec3(0.f);
    const Vec3 rightKeep = rightWing ? rightWing->transform().localPosition() : Vec3(0.f);
    float p = 0.f;
    strokeProgress = 0.f;
    while (p < 1.f && !halt) {
        const GamePlayScript* gps = gameplayscript.get();
        // Freeze holds the stroke, and so does the world freeze: a stroke that went on under an
        // end panel or the pause could still close on the burglar.
        const bool held = (gps && gps->isAllFreezePowerValueStart) ||
                          GamePlayScript::levelCompleted_stop_movement;
        if (!held) {
            p += speed * engine().clock().deltaTime;
            strokeProgress = p;
            // Set on the first step that really moves, so a stroke held from its start does not
            // switch the detectors early.
            isClosing = closingStroke;
            setLocalZ(leftWing, smoothStep(leftFrom, leftTo, p), leftKeep);
            setLocalZ(rightWing, smoothStep(rightFrom, rightTo, p), rightKeep);
        }
        co_await NextFrame{};
    }
    stroke = Stroke::None;
    if (halt) co_return;  // caught: the wings stay where they stopped
    if (closingStroke) {
        invoke("secondPress", kShutTime);
    } else {
        invoke("delayOfNextPressflag", kOpenWait);
        // Matches the delay of the invoke above; the two must change together or the warning
        // misses the press.
        nextCloseAt = engine().clock().time + kOpenWait;
    }
}

void PressMachine::showWarning() {
    const double now = engine().clock().time;
    // Due when the wings stand open: before the first press, or in the wait after an opening.
    const bool open = stroke == Stroke::None && (!isPressingFlag || !isClosing);
    const bool due =
        !halt && isAutomatic && open && nextCloseAt >= 0.0 && nextCloseAt - now <= kWarnTime;
    // The light blinks five times a second, so the warning reads by its motion as well.
    warnOn = due && std::fmod(now, 0.2) < 0.1;
    if (GameObject* light = warningLight.get())
        if (auto* r = light->getComponent<MeshRenderer>()) r->setEnabled(warnOn);
}

// Tells the phases apart in order: -1 when no close will come, 0 while closing or shut, otherwise
// the time left. Halfway through an opening at speed 0.2 that is 0.5 / 0.2 + 2 = 4.5 seconds.
double PressMachine::timeToClose() const {
    if (halt || !isAutomatic) return -1.0;
    if (stroke == Stroke::Closing || (stroke == Stroke::None && isPressingFlag && isClosing))
        return 0.0;
    if (stroke == Stroke::Opening)
        return (1.f - strokeProgress) / std::max(openSpeed, 1e-6f) + kOpenWait;
    return std::max(nextCloseAt - engine().clock().time, 0.0);
}

void PressMachine::showPhase() {
    const double left = timeToClose();
    // The whole wait from shut to the next close, or the start delay before the first.
    const double whole = startFlag ? 1.0 / std::max(openSpeed, 1e-6f) + kOpenWait : startDelay;
    // The exact comparison works because timeToClose returns a literal 0.0 while closing or shut,
    // and clamps an overdue wait to 0.0.
    const bool shut = left == 0.0;
    if (LineRenderer* arc = phaseArc.get(); arc && danger_look::show(*arc, left >= 0.0)) {
        // With openSpeed 0.2 the whole wait is 7 seconds, so 4.5 left draws about 64% of the ring.
        // A zero start delay gives a full ring instead of a division by zero.
        const float share = shut || whole <= 0.0 ? 1.f : static_cast<float>(left / whole);
        const Vec3 top = transform().position() + Vec3(0.f, 1.3f, 0.f);
        danger_look::drawRing(*arc, top, 0.45f, share);
        arc->width = shut ? 0.12f : 0.07f;
    }
    if (MeshRenderer* strip = dangerStrip.get()) {
        const float a = shut                               ? 0.8f
                        : warnOn                           ? 0.7f
                        : left >= 0.0 && left <= kWarnTime ? 0.3f
                                                           : 0.2f;
        strip->material.color.a = a;
    }
}

std::string PressMachine::hazardState() const {
    if (playerCaught) return "caught";
    if (!isAutomatic) return "idle";
    if (!startFlag) return "waiting";
    switch (stroke) {
        case Stroke::Closing:
            return "closing";
        case Stroke::Opening:
            return "opening";
        case Stroke::None:
            break;
    }
    // Between strokes, isClosing still holds the direction of the last stroke that moved.
    return isClosing ? "shut" : "open";
}

}  // namespace qb
