#include "hazards/StaticLaser.h"

#include <algorithm>

#include "hazards/danger_look.h"
#include "hazards/hazard_sfx.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "state/GamePlayScript.h"
#include "state/burglar_state.h"

namespace qb {

void StaticLaser::awake() {
    for (const Ref<GameObject>& fx : openFx)
        if (fx) fx->setActive(false);
    // The invoke calls below refer to these steps by exactly these names.
    defineMethod("fadeintimer", [this] { fadeintimer(); });
    defineMethod("fadeouttimer", [this] { fadeouttimer(); });
    defineMethod("deactiveFXafter2sec", [this] { deactiveFXafter2sec(); });
}

void StaticLaser::start() {
    startRoutine("Start", startRoutineBody());
}

Routine StaticLaser::startRoutineBody() {
    gameplayscript = GamePlayScript::onUiRoot(engine());
    canLaserStart = false;
    isOff = false;
    MAT = laserRay ? laserRay->getComponent<MeshRenderer>() : nullptr;
    setAlpha(0.f);
    if (Collider* c = beamCollider()) c->setEnabled(false);
    nextOnAt = engine().clock().time + startDelay;
    co_await WaitSeconds{startDelay};
    canLaserStart = true;
    // One draw per level: the laser keeps this off time to the end.
    laserMainOfftime = engine().random().range(laserOffTimeMin, laserOffTimeMax);
}

void StaticLaser::update() {
    muteHazardSource(gameObject());
    showDarkBeam();
    if (GamePlayScript::levelCompleted_stop_movement) return;
    if (requireKeyToShutdown && BurglarState::keyFoundForLaser >= howManyKeyRequired && !isOff) {
        // The shutdown: dark and harmless at once. The cycle's scheduled steps run on, so the
        // beam lights again at its next on-phase.
        if (Collider* c = beamCollider()) c->setEnabled(false);
        stopRoutine("fade");
        setAlpha(0.f);
        isOff = true;
        playSfx(openSfx);
        for (const Ref<GameObject>& fx : openFx) {
            if (!fx) continue;
            fx->setActive(true);
            deactiveFX();
        }
    } else if (canLaserStart) {
        laserManager();
        canLaserStart = false;
    }
}

void StaticLaser::laserManager() {
    fade("in");
    if (Collider* c = beamCollider()) c->setEnabled(true);
    showDarkBeam();  // the dark line gives way to the beam in the frame it lights
    invoke("fadeintimer", 1.f);
}

void StaticLaser::fadeintimer() {
    fade("out");
    if (Collider* c = beamCollider()) c->setEnabled(false);
    invoke("fadeouttimer", laserMainOfftime);
    nextOnAt = engine().clock().time + laserMainOfftime;
}

void StaticLaser::fadeouttimer() {
    canLaserStart = true;
}

void StaticLaser::fade(const std::string& state) {
    // One fade at a time: a new one ends the one in progress.
    stopRoutine("fade");
    const bool in = state == "in";
    startRoutine("fade", fadeRoutine(in ? 0.f : 1.f, in ? 1.f : 0.f));
}

Routine StaticLaser::fadeRoutine(float from, float to) {
    float p = 0.f;
    for (;;) {
        const GamePlayScript* gps = gameplayscript.get();
        // Shield and freeze hold the fade where it is; the collider keeps to the schedule.
        const bool held = gps && (gps->isShieldPowerValueStart || gps->isAllFreezePowerValueStart);
        if (!held) {
            p += 4.f * engine().clock().deltaTime;
            setAlpha(from + (to - from) * std::clamp(p, 0.f, 1.f));
            // The clamp puts the alpha exactly on its end value before the routine ends: frames of
            // 0.1 s give p 0.4, 0.8, 1.2, so a fade in shows 0.4, 0.8, 1.
            if (p > 1.f) co_return;
        }
        co_await NextFrame{};
    }
}

void StaticLaser::deactiveFX() {
    invoke("deactiveFXafter2sec", 2.f);
}

void StaticLaser::deactiveFXafter2sec() {
    for (const Ref<GameObject>& fx : openFx)
        if (fx) fx->setActive(false);
}

void StaticLaser::playSfx(const std::string& clip) {
    playHazardSfx(gameObject(), clip);
}

bool StaticLaser::beamHarmful() const {
    const Collider* c = beamCollider();
    return c && c->enabled();
}

float StaticLaser::beamAlpha() const {
    const MeshRenderer* r = MAT.get();
    return r ? r->material.color.a : 0.f;
}

void StaticLaser::setAlpha(float a) {
    if (MeshRenderer* r = MAT.get()) r->material.color.a = a;
}

double StaticLaser::timeToLight() const {
    return nextOnAt - engine().clock().time;
}

void StaticLaser::showDarkBeam() {
    LineRenderer* line = darkBeam.get();
    if (!line) return;
    if (!danger_look::show(*line, !beamHarmful())) return;
    const double left = timeToLight();
    // Steady and faint while dark; blinking five times a second, bright and wide, just before it
    // lights, so the warning reads by its motion and width as well as its colour.
    const bool warn = left <= kWarnTime && danger_look::blink(engine().clock().time, 5.0);
    line->width = warn ? 0.07f : 0.03f;
    line->startColor.a = line->endColor.a = warn ? 0.9f : 0.3f;
}

Collider* StaticLaser::beamCollider() const {
    return laserRay ? laserRay->getComponent<Collider>() : nullptr;
}

std::string StaticLaser::hazardState() const {
    if (isOff) return "shut_down";
    return beamHarmful() ? "on" : "off";
}

}  // namespace qb
