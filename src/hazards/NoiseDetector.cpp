/*
 * Keeps a ring small until its moment comes, then widens it in a single frame, while an arc and an
 * outline count down to that step. Once the step is taken or cancelled, isDetectingFlag shuts the
 * path from update to scaleManager. heardBurglar sounds the alarm and ends the countdown, leaving
 * the size alone.
 */
#include "hazards/NoiseDetector.h"

#include <algorithm>

#include "hazards/danger_look.h"
#include "hazards/hazard_sfx.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "state/GamePlayScript.h"

namespace qb {

// The eased share t of one frame picks the size: growSpeed 30 in a 0.02 s frame gives t = 0.6,
// eased to 0.648, so about 3.56. The clamp holds the result between kMinSize and kMaxSize.
float NoiseDetector::widenedSize(float growSpeed, float frameTime) {
    const float t = std::clamp(frameTime * growSpeed, 0.f, 1.f);
    return kMinSize + (kMaxSize - kMinSize) * (t * t * (3.f - 2.f * t));
}

void NoiseDetector::start() {
    gameplayscript = GamePlayScript::onUiRoot(engine());
    minSize = kMinSize;
    maxSize = kMaxSize;
    isDetectingFlag = false;
    silenced = false;
    transform().setLocalScale(Vec3(minSize));
    nextTime = detectionRate;
}

void NoiseDetector::update() {
    muteHazardSource(gameObject());
    // Runs before the early return, so the arc and outline are refreshed while the world is frozen
    // too.
    showWidening();
    if (GamePlayScript::levelCompleted_stop_movement || isDetectingFlag) return;
    const GamePlayScript* gps = gameplayscript.get();
    if (engine().clock().timeSinceLevelLoad > nextTime && !(gps && gps->isAllFreezePowerValueStart))
        scaleManager();
}

void NoiseDetector::scaleManager() {
    // Set before the noise power is checked, so a cancelled step is used up as well.
    isDetectingFlag = true;
    const GamePlayScript* gps = gameplayscript.get();
    if (gps && gps->isNoisePowerValueStart) {
        silenced = true;  // the ring keeps its size for the rest of the level
        return;
    }
    const float size = widenedSize(growSpeed, engine().clock().deltaTime);
    const Vec3 s = transform().localScale();
    transform().setLocalScale(Vec3(size, s.y, size));
}

void NoiseDetector::heardBurglar() {
    heardIt = true;
    playHazardSfx(gameObject(), alarmSfx);
    if (auto* pulse = gameObject().getComponent<ParticleBurst>()) pulse->play();
}

double NoiseDetector::timeToWiden() const {
    return nextTime - engine().clock().timeSinceLevelLoad;
}

void NoiseDetector::showWidening() {
    const double left = timeToWiden();
    const bool coming = !isDetectingFlag && !heardIt;
    const bool warn = coming && left <= kWarnTime;
    const bool on = danger_look::blink(engine().clock().time, 5.0);
    if (LineRenderer* arc = widenArc.get();
        arc && danger_look::show(*arc, coming && (!warn || on))) {
        // With 3 s left of 5 the share is 0.6; an overdue step stays at 0.
        const float share =
            std::max(detectionRate > 0.f ? static_cast<float>(left / detectionRate) : 0.f, 0.f);
        // Redrawn once it has shrunk by a hundredth: the ring's points are many, its moves small.
        if (std::abs(share - drawnShare) >= 0.01f || share == 0.f) {
            const float radius = 0.5f * std::max(transform().localScale().x, kMinSize) + 0.12f;
            danger_look::drawRing(*arc, transform().position(), radius, share);
            drawnShare = share;
        }
    }
    if (MeshRenderer* outline = reachOutline.get()) danger_look::show(*outline, !warn || on);
}

std::string NoiseDetector::hazardState() const {
    if (heardIt) return "heard";
    // Tested before isDetectingFlag, which a cancelled step sets too.
    if (silenced) return "silenced";
    return isDetectingFlag ? "widened" : "small";
}

}  // namespace qb
