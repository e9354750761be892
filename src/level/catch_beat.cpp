#include "level/catch_beat.h"

#include <algorithm>
#include <cmath>

#include "hazards/danger_look.h"
#include "hud/level_screen.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/ui_build.h"
#include "state/GamePlayScript.h"
#include "ui/scene_objects.h"
#include "ui/ui_style.h"

namespace qb {

namespace {

using namespace style;

constexpr Color kAlarm{1.f, 0.22f, 0.16f, 1.f};
// The marks are drawn above the walls and the cameras' heads, so nothing hides them from the view
// straight down.
constexpr float kMarkHeight = 2.f;
constexpr float kMarkWidth = 0.09f;
constexpr float kFlashesPerBeat = 3.f;
constexpr float kFlashAlpha = 0.42f;

LineRenderer* addLine(GameObject* o) {
    auto* line = o->addComponent<LineRenderer>();
    line->width = kMarkWidth;
    line->startColor = line->endColor = kAlarm;
    return line;
}

Vec3 raised(Vec3 p) {
    p.y = kMarkHeight;
    return p;
}

}  // namespace

void CatchBeat::begin(Engine& e, LevelScreen& screen, GameObject* uiRoot, CaughtBy cause,
                      const Catcher& catcher, GameObject* timer) {
    cause_ = cause;
    catcher_ = catcher;
    hasCatcher_ = cause != CaughtBy::Time && catcher.object;
    timer_ = timer;
    startedAt_ = e.clock().unscaledTime;
    GamePlayScript::holdWorld(kHoldCaught);

    GameObject* flash = fillWindow(makeSprite(e, uiRoot,
                                              {.name = "catch_flash",
                                               .size = kFullScreen,
                                               .sprite = "white",
                                               .color = Color{kAlarm.r, kAlarm.g, kAlarm.b, 0.f}}));
    setDepth(flash, kDepthShade);
    makeHitBox(flash);
    flash_ = flash;
    screen.catch_flash = flash_;

    GameObject* mark = e.createObject("catch_mark");
    addLine(mark);  // round the catcher
    addLine(mark);  // round the burglar
    addLine(mark);  // the strike from one to the other
    mark_ = mark;
    burglar_ = e.findWithTag("Player");
    show(startedAt_);
}

bool CatchBeat::show(double now) {
    if (startedAt_ < 0.0) return false;
    const double t = now - startedAt_;
    if (t >= kSeconds - 1e-9) {
        setActive(flash_, false);
        setActive(mark_, false);
        if (cause_ == CaughtBy::Time) markTimer(false);
        startedAt_ = -1.0;
        return false;
    }
    // A few flashes, each fading from its peak.
    if (GameObject* f = flash_.get()) {
        const float k = static_cast<float>(t) * kFlashesPerBeat;
        const float fade = 1.f - (k - std::floor(k));
        f->getComponent<Sprite>()->color.a = kFlashAlpha * fade;
    }
    markCatcher(now);
    return true;
}

void CatchBeat::markCatcher(double now) {
    GameObject* mark = mark_.get();
    if (!mark) return;
    const auto lines = mark->getComponents<LineRenderer>();
    LineRenderer& catcherRing = *lines[0];
    LineRenderer& burglarRing = *lines[1];
    LineRenderer& strike = *lines[2];
    const bool hot = danger_look::blink(now, 5.0);

    GameObject* burglar = burglar_.get();
    danger_look::show(burglarRing, burglar != nullptr);
    if (burglar)
        danger_look::drawRing(burglarRing, raised(burglar->transform().position()),
                              danger_look::pulse(now, 0.5f, 0.65f));

    // What caught him is marked where it stands, or where it stood if it has gone meanwhile.
    GameObject* by = catcher_.object.get();
    const Vec3 at = raised(by ? by->transform().position() : catcher_.at);
    danger_look::show(catcherRing, hasCatcher_);
    danger_look::show(strike, hasCatcher_ && burglar);
    if (hasCatcher_) {
        // A noise ring is marked round its edge, anything else just outside its body.
        const Vec3 scale = by ? by->transform().localScale() : Vec3(1.f);
        const float size = std::max(0.9f, 0.5f * std::max(scale.x, scale.z) + 0.25f);
        danger_look::drawRing(catcherRing, at, size * danger_look::pulse(now, 0.95f, 1.12f));
        catcherRing.startColor = catcherRing.endColor = hot ? danger_look::kWhiteHot : kAlarm;
    }
    if (hasCatcher_ && burglar)
        danger_look::drawRay(strike, at, raised(burglar->transform().position()), kAlarm,
                             kMarkWidth * 1.5f, hot);

    if (cause_ == CaughtBy::Time) markTimer(hot);
}

// Out of time: the countdown is the catcher. It blinks through the beat and stays red after it.
void CatchBeat::markTimer(bool hot) {
    if (GameObject* timer = timer_.get())
        if (auto* label = timer->getComponent<Label>())
            label->color = hot ? danger_look::kWhiteHot : palette::kDanger;
}

}  // namespace qb
