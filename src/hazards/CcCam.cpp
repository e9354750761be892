#include "hazards/CcCam.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "hazards/danger_look.h"
#include "hazards/hazard_sfx.h"
#include "platform/engine.h"
#include "state/GamePlayScript.h"
#include "state/caught.h"

namespace qb {

namespace {

// Views of fixed length, so each comparison is a length check and an inlined compare.
constexpr std::string_view kCameraName = "ccCamMain";
constexpr std::string_view kFlashlightName = "PoliceFlashlightBody";
constexpr std::string_view kPlayerTag = "Player";
constexpr std::string_view kPoliceTag = "police";

float lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.f, 1.f);
}

float smoothStep(float a, float b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return lerp(a, b, t * t * (3.f - 2.f * t));
}

bool withinTenth(float yaw, float target) {
    return std::abs(yaw - target) <= 0.1f;
}

}  // namespace

const std::array<Vec3, CcCam::kRays> CcCam::kLocalRays{Vec3(1.f, 0.f, 0.f), Vec3(1.f, 0.f, 0.4f),
                                                       Vec3(1.f, 0.f, -0.4f), Vec3(1.f, 0.f, -0.2f),
                                                       Vec3(1.f, 0.f, 0.2f)};

void CcCam::awake() {
    gameplayscript = GamePlayScript::onUiRoot(engine());
    canTalk = true;
    playerCaught = false;
    defineMethod("activateTalk", [this] { activateTalk(); });
}

void CcCam::start() {
    isRotatingFlag = false;
    // A watcher made before "UI Root" still finds the game state.
    if (!gameplayscript) gameplayscript = GamePlayScript::onUiRoot(engine());
}

void CcCam::update() {
    muteHazardSource(gameObject());
    const GamePlayScript* gps = gameplayscript.get();
    const bool invisible = gps && gps->isInvisiblePowerValueStart;
    const bool glue = gps && gps->isGluePowerValueStart;
    const bool freeze = gps && gps->isAllFreezePowerValueStart;
    if (!invisible && !glue)
        castRay();
    else
        drawFan(false);  // a blinded watcher shows no sight
    showSweepAndMark(!invisible && !glue);
    isStatic = freeze || glue;
    if (GamePlayScript::levelCompleted_stop_movement)
        isStatic = true;
    else if (!isStatic && !isRotatingFlag)
        startRoutine("ccCamRotate", ccCamRotate());
}

void CcCam::playSfx(const std::string& clip) {
    playHazardSfx(gameObject(), clip);
}

[[gnu::flatten]] void CcCam::castRay() {
    if (playerCaught) return;
    origin = transform().position() - Vec3(0.f, yOffset, 0.f);
    const Quat rot = transform().rotation();
    for (int i = 0; i < kRays; ++i) rays[i] = rot * kLocalRays[i] * rayLength;
    engine().physics().raycastFan(origin, rays.data(), kRays, rayLength, hitInfo.data());
    // A slot's tag is copied only when what its ray meets changes; clearing keeps its buffer.
    for (int i = 0; i < kRays; ++i) {
        const GameObject* seen = hitInfo[i].gameObject;
        if (!seen)
            objectHitTags[i].clear();
        else if (objectHitTags[i] != seen->tag())
            objectHitTags[i] = seen->tag();
    }
    drawFan(true);
    // Every slot that hit something reacts, so a player crossing several rays repeats the catch;
    // the siren is not restarted while it plays.
    for (const std::string& tag : objectHitTags)
        if (!tag.empty()) reactTo(tag);
}

void CcCam::reactTo(const std::string& tag) {
    const std::string& name = gameObject().name();
    if (tag == kPlayerTag) {
        if (name == kCameraName) {
            playSfx(sirenSfx);
            playerCaught = true;
            catchBurglar(CaughtBy::Camera, gameplayscript.get(), &gameObject());
        } else if (name == kFlashlightName) {
            // A flashlight sees nothing under glue (castRay is not run), so its catch always holds.
            catchBurglar(CaughtBy::Guard, gameplayscript.get(), &gameObject());
            playSfx(sirenSfx);
            playerCaught = true;
        }
    } else if (tag == kPoliceTag && name == kFlashlightName && canTalk) {
        canTalk = false;
        invoke("activateTalk", 5.f);
        if (!talkSfx.empty()) {
            const int pick = engine().random().range(0, static_cast<int>(talkSfx.size()));
            playSfx(talkSfx[static_cast<std::size_t>(pick)]);
        }
    }
}

[[gnu::flatten]] void CcCam::drawFan(bool visible) {
    for (int i = 0; i < kRays; ++i) {
        LineRenderer* line = sightLines[static_cast<std::size_t>(i)].get();
        if (!line) continue;
        line->setEnabled(visible);
        if (!visible) continue;
        // Each ray is drawn up to what it hit, at the watcher's height.
        Vec3 end =
            hitInfo[i].collider ? hitInfo[i].point : origin + glm::normalize(rays[i]) * rayLength;
        end.y = origin.y;
        danger_look::drawRay(*line, origin, end, sightColor, sightWidth,
                             objectHitTags[static_cast<std::size_t>(i)] == kPlayerTag);
    }
}

[[gnu::flatten]] void CcCam::showSweepAndMark(bool seeing) {
    if (AreaRenderer* area = sweepArea.get(); area && area->enabled() != seeing)
        area->setEnabled(seeing);
    if (AreaRenderer* area = sweepArea.get(); area && seeing) {
        // The walls shape the patch, and they stand still: it is shaped again only once the
        // holder (an officer) has walked 0.3 units or turned 6 degrees, and follows the holder in
        // between.
        const Transform* holder = transform().parent();
        const Vec3 at = holder ? holder->position() : Vec3(0.f);
        const Quat turn = holder ? holder->rotation() : Quat(1.f, 0.f, 0.f, 0.f);
        constexpr float kCosHalfTurn = 0.99862953f;  // cos of half of 6 degrees
        const bool reshape = !sweep.shaped() || glm::distance(at, shapedAt) > 0.3f ||
                             std::abs(glm::dot(turn, shapedTurn)) < kCosHalfTurn;
        if (reshape) {
            const Vec3 eye = transform().position();
            // The outer rays lie 21.8 degrees either side of the watcher's axis.
            const float side = glm::degrees(steadyAtan(kLocalRays[1].z));
            const float from = startingRotation, to = startingRotation + rotationAngle;
            sweep.shape(engine().physics(), eye, turn, std::min(from, to) - side,
                        std::max(from, to) + side, rayLength);
            shapedAt = at;
            shapedTurn = turn;
        }
        if (reshape || at != placedAt || turn != placedTurn) {
            sweep.place(*area, transform().position(), turn,
                        Color{sightColor.r, sightColor.g, sightColor.b, 0.09f});
            placedAt = at;
            placedTurn = turn;
        }
    }
    if (LineRenderer* mark = seenMark.get()) {
        bool onBurglar = playerCaught;
        for (const std::string& tag : objectHitTags) onBurglar = onBurglar || tag == kPlayerTag;
        const bool on = seeing && onBurglar;
        if (mark->enabled() != on) mark->setEnabled(on);
        if (on)
            danger_look::drawRing(*mark, transform().position(),
                                  danger_look::pulse(engine().clock().unscaledTime, 0.55f, 0.75f));
    }
}

Routine CcCam::ccCamRotate() {
    isRotatingFlag = true;
    float t = 0.f;
    Vec3 eulerAngle = transform().localEulerAngles();
    const float nearEnd = startingRotation;
    const float farEnd = startingRotation + rotationAngle;
    // Forward half-sweep: linear, holding while the watcher is static.
    while (t < 1.f) {
        if (!isStatic) {
            t += engine().clock().deltaTime * ccCamRotateSpeed / 90.f;
            eulerAngle.y = lerp(nearEnd, farEnd, t);
            transform().setLocalEulerAngles(eulerAngle);
        }
        co_await NextFrame{};
    }
    // The engine reports the yaw in 0..360, so a far end below 0 is matched one turn up; a far
    // end past 360 matches neither and leaves the watcher stuck there.
    const float farYaw = transform().localEulerAngles().y;
    if (!withinTenth(farYaw, farEnd) &&
        !withinTenth(farYaw, startingRotation + 360.f + rotationAngle))
        co_return;
    co_await WaitSeconds{sideReachWait};
    // Return half-sweep: eased.
    float t2 = 0.f;
    while (t2 < 1.f) {
        if (!isStatic) {
            t2 += engine().clock().deltaTime * ccCamRotateSpeed / 90.f;
            Vec3 e = transform().localEulerAngles();
            e.y = smoothStep(farEnd, nearEnd, t2);
            transform().setLocalEulerAngles(e);
        }
        co_await NextFrame{};
    }
    if (!withinTenth(transform().localEulerAngles().y, nearEnd)) co_return;
    co_await WaitSeconds{sideReachWait};
    isRotatingFlag = false;
    co_await NextFrame{};
}

std::string CcCam::hazardType() const {
    return gameObject().name() == kCameraName ? "cctv" : "flashlight";
}

std::string CcCam::hazardState() const {
    if (playerCaught) return "caught";
    if (isStatic) return "still";
    return isRotatingFlag ? "turning" : "waiting";
}

}  // namespace qb
