/*
 * Moves, fades and spins the decorative objects of the level and its HUD. Most effects advance in
 * update by the frame's deltaTime, so they slow and stop with the game clock, while timed endings
 * run as routines or scheduled calls. World and HUD positions are converted through the main
 * camera, and an effect that lacks its camera, widget or target skips its work or removes itself.
 */
#include "objects/visual_effects.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/ui_build.h"
#include "state/game_constants.h"

namespace qb {

namespace {
// Cosmetic randomness comes from a generator of the object's own, seeded from its id, so an effect
// never changes the game's random sequence.
std::uint32_t cosmeticSeed(const GameObject& obj) {
    // Folds the upper half of the id into the lower and scrambles it by an odd factor, so ids
    // below 2^32 give different seeds. Id 0 gives 7 and id 1 gives 2654435768.
    const std::uint64_t id = obj.id();
    return static_cast<std::uint32_t>(id ^ (id >> 32)) * 2654435761u + 7u;
}
}  // namespace

// ---- FadePlane

void FadePlane::awake() {
    auto* r = gameObject().getComponent<MeshRenderer>();
    if (!r) return;
    mat = &r->material;
    // Turns the tint white but keeps the alpha the scene gave, until fade() sets it.
    mat->color = Color{1.f, 1.f, 1.f, mat->color.a};
}

void FadePlane::start() {
    startRoutine("fade", fade());
}

Routine FadePlane::fade() {
    Vec3 p = transform().position();
    transform().setPosition(Vec3(p.x, 3.f, p.z));
    if (mat) mat->color.a = 1.f;
    // Alpha follows elapsed time, not a frame count: frames of 0.25 seconds give 0.75, 0.5, 0.25
    // and 0. A last frame that overshoots gives a negative alpha, which the line after the loop
    // sets to 0.
    for (float t = 0.f; t < 1.f;) {
        co_await NextFrame{};
        t += engine().clock().deltaTime;
        if (mat) mat->color.a = 1.f - t;
    }
    if (mat) mat->color.a = 0.f;
    // Read again because the plane may have been moved in x or z during the fade; just the height
    // changes here.
    p = transform().position();
    transform().setPosition(Vec3(p.x, -3.f, p.z));
}

// ---- dollarAnimation

namespace {
constexpr float kSlowStartX = -4.52f;  // the designer's spot of the slow, long flight
}

void dollarAnimation::awake() {
    // Defined under a name so that generate_customer3() can schedule it with invoke.
    defineMethod("remove", [this] { engine().destroy(&gameObject()); });
}

void dollarAnimation::start() {
    initialPosition = transform().position();
    // Kept apart from the live position, which update() changes, because the routine picks its
    // wait by where the flight began.
    startX = initialPosition.x;
    target = engine().find("dollar");
    startRoutine("generate_customer3", generate_customer3());
}

float dollarAnimation::speedNow() const {
    if (engine().activeSceneName() == kHomeScene) return 18.f;
    return transform().position().x == kSlowStartX ? 9.f : 7.f;
}

void dollarAnimation::update() {
    if (!target) return;
    const Vec3 here = transform().position();
    const Vec3 to = target->transform().position();
    // Already there: going on would divide by a zero length below.
    if (here == to) return;
    initialPosition = here;
    const Vec3 d = to - here;
    const float len = glm::length(d);
    const float step = speedNow() * engine().clock().deltaTime;
    // Lands exactly on the target when the step would reach or pass it. At speed 7 and a 0.02
    // second frame the step is 0.14: with 0.1 left the coin snaps to the target, with 1.4 left it
    // covers a tenth of the way.
    transform().setPosition(step >= len ? to : here + d * (step / len));
}

Routine dollarAnimation::generate_customer3() {
    // A usual coin is hidden after 0.7 seconds and destroyed at 1.2; one that began at kSlowStartX
    // is hidden after 1.2 and destroyed at 1.7.
    co_await WaitSeconds{startX == kSlowStartX ? 1.2f : 0.7f};
    // A scheduled call still runs on an inactive object, where a routine would have ended.
    invoke("remove", 0.5f);
    gameObject().setActive(false);
}

// ---- FollowHudWidget

void FollowHudWidget::update() {
    const Widget* w = widget ? widget->getComponent<Widget>() : nullptr;
    const Camera* cam = Camera::main(engine());
    if (!w || !cam) return;
    const Vec2 c = w->screenRect().centre();
    // Worked out anew each frame, since the camera or the layout may move. The converted height is
    // dropped for the fixed one.
    const Vec3 p = cam->screenToWorldPoint(Vec3(c.x, c.y, 0.f));
    transform().setPosition(Vec3(p.x, 1.5f, p.z));
}

// ---- PickupPop

namespace {
constexpr float kPopRise = 46.f;    // virtual pixels over its life
constexpr float kPopHudRow = 64.f;  // the HUD's top row, kept clear
}  // namespace

void PickupPop::update() {
    age_ += engine().clock().deltaTime;
    auto* w = gameObject().getComponent<Widget>();
    auto* label = gameObject().getComponent<Label>();
    const Camera* cam = Camera::main(engine());
    const Transform* parent = transform().parent();
    const Widget* pw = parent ? parent->gameObject().getComponent<Widget>() : nullptr;
    // Besides old age, losing the camera or the parent widget ends the pop, as it can no longer be
    // placed.
    if (age_ >= life || !w || !label || !cam || !pw) {
        engine().destroy(&gameObject());
        return;
    }
    const Vec2 scale = pw->pixelScale();
    const Rect r = pw->screenRect();
    // A parent without a usable scale would mean dividing by zero, so the pop keeps its last place
    // for this frame while its age still counts.
    if (scale.x <= 0.f || scale.y <= 0.f) return;
    const Vec3 p = cam->worldToScreenPoint(at);
    const float t = age_ / life;
    // Over the point, a little above it and rising, in the parent's virtual pixels from its centre.
    const Vec2 o((p.x - r.centre().x) / scale.x,
                 (p.y - r.centre().y) / scale.y + 34.f + kPopRise * t);
    // Whole on screen, and under the HUD's top row (cash, key, timer), wherever the point lies.
    const Vec2 half(0.5f * static_cast<float>(engine().input().screenWidth()) / scale.x,
                    0.5f * static_cast<float>(engine().input().screenHeight()) / scale.y);
    // How far the pop's centre may lie from the middle. On a 1280 by 720 screen at scale 1, a pop
    // of 220 by 44 gets 640 - 110 - 8 = 522 across and 360 - 22 - 64 = 274 up or down.
    const Vec2 room = half - Vec2(0.5f * w->size.x + 8.f, 0.5f * w->size.y + kPopHudRow);
    w->offset = glm::clamp(o, -room, room);
    // Opaque for the first 60 percent of its life, then fading evenly to 0: at t = 0.8 the alpha
    // is 0.5.
    label->color.a = t < 0.6f ? 1.f : 1.f - (t - 0.6f) / 0.4f;
}

void popOverLevel(Engine& e, Vec3 at, const std::string& text, Color color) {
    GameObject* hud = e.find("UI Root/Panel_GamePlay");
    // The HUD panel becomes the pop's parent and PickupPop measures from its widget, so without
    // one nothing is made.
    if (!hud || !hud->getComponent<Widget>() || !Camera::main(e)) return;
    GameObject* pop = makeLabel(e, hud,
                                {.name = "pickup_pop",
                                 .size = Vec2(220.f, 44.f),
                                 .text = text,
                                 .fontSize = 32.f,
                                 .color = color});
    auto* label = pop->getComponent<Label>();
    label->bold = true;
    // Over the HUD's own widgets, under the panels.
    pop->getComponent<Widget>()->depth = 8;
    auto* grow = pop->addComponent<Animator>();
    grow->clip = AnimClip::PopIn;
    grow->duration = 0.25f;
    grow->unscaledTime = false;
    grow->setEnabled(true);
    pop->addComponent<PickupPop>()->at = at;
}

// ---- MatAlphaRandomizer

void MatAlphaRandomizer::awake() {
    flicker.seed(cosmeticSeed(gameObject()));
}

void MatAlphaRandomizer::update() {
    if (engine().clock().timeSinceLevelLoad <= startTime) return;
    if (auto* r = gameObject().getComponent<MeshRenderer>())
        r->material.color.a =
            flickPowerBase + std::uniform_real_distribution<float>(0.f, 1.f)(flicker) / 1.2f;
    // Counts on from the last due time, not from the clock, and at most one flicker happens per
    // frame. After a long frame the following frames flicker in a row until the due time has
    // caught up.
    startTime += flickDelay;
}

// ---- Rotate, roller_rotation

void Rotate::start() {
    // Read once, then just written: update() overwrites any turn another script gives the object
    // after this.
    angle = transform().eulerAngles();
}

void Rotate::update() {
    angle.y += 100.f * engine().clock().deltaTime;
    transform().setEulerAngles(angle);
}

void roller_rotation::update() {
    transform().rotate(Vec3(0.f, 0.f, 500.f * engine().clock().deltaTime));
}

// ---- ScoreEffect

void ScoreEffect::start() {
    // Both ends of each range are taken: x in -7..2, z in -3..2.
    std::mt19937 spread(cosmeticSeed(gameObject()));
    // The order of the two draws matters: x comes first, and swapping them would change the point
    // a given object id yields.
    const int i = std::uniform_int_distribution<int>(-7, 2)(spread);
    const int j = std::uniform_int_distribution<int>(-3, 2)(spread);
    PointPosition =
        transform().position() + Vec3(static_cast<float>(i), 0.f, static_cast<float>(j));
    // Whole-number halving: a height of 721 gives 360. At 200 per second that reaches 0 after 1.8
    // seconds and goes on below it.
    targY = static_cast<float>(engine().input().screenHeight() / 2);
    logLine("ScoreEffect " + gameObject().name());
}

void ScoreEffect::update() {
    targY -= 200.f * engine().clock().deltaTime;
}

// ---- TestEffect

void TestEffect::awake() {
    defineMethod("Restart", [this] { Restart(); });
    defineMethod("EE", [] { logLine("gg"); });
}

void TestEffect::Restart() {
    GameObject* obj = Label.get();
    // The member Label hides the type of that name inside this class, hence the qb:: prefix.
    qb::Label* label = obj ? obj->getComponent<qb::Label>() : nullptr;
    if (!label) return;
    // Ends any typing still under way before starting afresh. The object is activated last, so it
    // appears with the text already restarted.
    label->finishTypewriter();
    label->restartTypewriter();
    obj->setActive(true);
}

}  // namespace qb
