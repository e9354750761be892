/*
 * Moves the burglar by touch or joystick and turns its contacts into shared flags and calls.
 * update() goes through the reasons not to move, then hands the frame to joystickStep() or
 * touchStep(); the contact callbacks act on the other object's tag or name. GamePlayScript and
 * BurglarState carry the results to the rest of the level. Once levelIsFinished is set, the exit
 * no longer reacts, and halt stops the steering until start() runs again.
 */
#include "player/PlayerManager.h"

#include <cmath>

#include "hazards/NoiseDetector.h"
#include "hazards/PressMachine.h"
#include "objects/AnimatedAtlas.h"
#include "objects/visual_effects.h"
#include "platform/engine.h"
#include "player/TouchCamera.h"
#include "state/GamePlayScript.h"
#include "state/SoundController.h"
#include "state/burglar_state.h"
#include "state/caught.h"
#include "state/game_constants.h"
#include "ui/ui_style.h"

namespace qb {

namespace {
constexpr float kHeight = 0.5f;  // the burglar walks at this height

// Fingers on the glass; a touch reported as ended or cancelled in this frame is already up.
int touchesDown(const Input& in) {
    // The test adds 1 when true: one finger held and one ended in this frame count as 1.
    int n = 0;
    for (const Touch& t : in.touches())
        n += t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    return n;
}

// The press machine a detector zone or a wing belongs to: its parent object.
PressMachine* pressOfDetector(Collider& detector) {
    // Gives null when the collider has no parent or the parent has no PressMachine, so callers
    // must test the result.
    Transform* parent = detector.transform().parent();
    return parent ? parent->gameObject().getComponent<PressMachine>() : nullptr;
}
}  // namespace

void PlayerManager::start() {
    engine().setTimeScale(1.f);
    speedModifier = 0.f;
    minDistanceToTarget = 0.1f;
    smoothFollow = true;
    lookDelay = 10.f;
    lastPos = transform().position();
    // These counters live outside this object, so keys from an earlier level would still count
    // without this reset.
    BurglarState::totalKeyFound = 0;
    BurglarState::keyFoundForLaser = 0;
    // keyFoundForLaser is set from the size of this list, so both must be emptied together.
    hackedComputers.clear();
    BurglarState::playerIsSilent = true;
    levelIsFinished = false;
    halt = false;
    gameplayscript = GamePlayScript::onUiRoot(engine());
}

void PlayerManager::update() {
    // Done before the returns below, so a change of the sound setting reaches the source even
    // while the burglar is halted.
    if (auto* audio = gameObject().getComponent<AudioSource>()) audio->mute = !effectsOn();
    if (halt || GamePlayScript::levelCompleted_stop_movement) return;
    // While the player looks around the level, the fingers move the view, not the burglar.
    if (lookingAround()) {
        // The touch scheme may still have speed to lose, so it coasts; the joystick scheme carries
        // no speed from frame to frame and can simply return.
        if (!GamePlayScript::isJoystick) standStill();
        return;
    }
    if (GamePlayScript::isJoystick) {
        joystickStep();
        return;
    }
    const Input& in = engine().input();
    const Vec2 p = in.mousePosition();
    for (const Rect& zone :
         hudTouchZones(static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight()),
                       GamePlayScript::isMoreBtnActive))
        if (zone.contains(p)) return;
    // A finger that went down on a button or a panel is the HUD's, wherever it has slid since.
    for (const Touch& t : in.touches())
        if (engine().ui().fingerOnControl(t.fingerId)) return;
    touchStep();
}

bool PlayerManager::lookingAround() {
    Camera* cam = Camera::main(engine());
    const drag_view* view = cam ? cam->gameObject().getComponent<drag_view>() : nullptr;
    // No camera, or no drag_view on it, counts as not looking around.
    return view && view->isOpen();
}

std::vector<Rect> PlayerManager::hudTouchZones(float w, float h, bool powersMenuOpen) {
    // Pixels count from the bottom left: on 800 x 480 the left zone is 80 x 48, or 80 x 480 with
    // the menu open, and the right one starts at (720, 432).
    const Rect left = powersMenuOpen ? Rect{0.f, 0.f, 0.1f * w, h}  // the whole left strip
                                     : Rect{0.f, 0.f, 0.1f * w, 0.1f * h};
    return {left, Rect{0.9f * w, 0.9f * h, 0.1f * w, 0.1f * h}};
}

void PlayerManager::touchStep() {
    const Input& in = engine().input();
    Camera* cam = Camera::main(engine());
    // The desktop's mouse is a touch too, so one finger down covers the held mouse button; the
    // button alone cannot tell one finger from two.
    if (touchesDown(in) == 1 && cam) {
        const Vec2 p = in.mousePosition();
        inputPos = cam->screenToWorldPoint(Vec3(p.x, p.y, 0.f));
        // Put at the walking height so that distance and facing are measured level with the
        // burglar.
        inputPos.y = kHeight;
        const Vec3 d = inputPos - transform().position();
        // A squared distance is compared, so 0.1 lets the burglar stop about 0.32 units from the
        // finger.
        if (glm::dot(d, d) > minDistanceToTarget) {
            turn();
            walk();
            if (auto* atlas = gameObject().getComponent<AnimatedAtlas>()) atlas->setEnabled(true);
            BurglarState::playerIsSilent = false;
        } else {
            coast();
            stopAnimating();
        }
        transform().setRotation(yawOnly(transform().rotation()));
        setHeight(kHeight);
    } else {
        standStill();  // no finger, or a second one
    }
}

void PlayerManager::standStill() {
    coast();
    inputPos = lastPos;
    stopAnimating();
    transform().setRotation(yawOnly(transform().rotation()));
    setHeight(kHeight);
}

void PlayerManager::turn() {
    if (smoothFollow) {
        rotation = lookRotation(inputPos - transform().position());
        // Turns by a share of the angle that is left: dt 0.02 with lookDelay 10 covers a fifth of
        // it in a frame, so the turn slows as it nears the target.
        transform().setRotation(
            slerp(transform().rotation(), rotation, engine().clock().deltaTime * lookDelay));
    } else {
        transform().lookAt(inputPos);
    }
}

void PlayerManager::walk() {
    const float dt = engine().clock().deltaTime;
    // Full speed takes 0.1 s: at dt 0.02 the fraction grows by 0.2 a frame and reaches 1 in five
    // frames. turn() must run first, as the smooth step follows the new facing.
    speedModifier = std::min(speedModifier + dt * 10.f, 1.f);
    if (smoothFollow) {
        transform().translate(kForward * (dt * speed * speedModifier));
    } else {
        const Vec3 d = inputPos - transform().position();
        const float len = glm::length(d);
        // This step goes straight toward the finger whatever the facing; a zero length gives no
        // step, as it cannot be divided by.
        moveDirection = len > 0.f ? d / len * (dt * speed) : Vec3(0.f);
        transform().setPosition(transform().position() + moveDirection);
    }
}

void PlayerManager::coast() {
    const float dt = engine().clock().deltaTime;
    // From full speed this takes about 0.17 s, longer than the 0.1 s walk() needs to speed up;
    // until then the burglar slides on along its facing.
    speedModifier = std::max(speedModifier - dt * 6.f, 0.f);
    transform().translate(kForward * (dt * speed * speedModifier));
}

void PlayerManager::stopAnimating() {
    if (auto* atlas = gameObject().getComponent<AnimatedAtlas>()) atlas->setEnabled(false);
    BurglarState::playerIsSilent = true;
    if (auto* r = gameObject().getComponent<MeshRenderer>()) r->material.textureOffset = Vec2(0.f);
}

void PlayerManager::joystickStep() {
    const Input& in = engine().input();
    const Vec2 j = in.joystick();  // the on-screen joystick (moveTouchPad)
    // Both axes feed the forward speed; the facing gives the direction.
    Vec3 v(0.f);
    // The axes are added, not combined as a length: (0.6, 0.8) gives 1.2 * 1.4 = 1.68, which times
    // 1.1 is about 1.85 units per second.
    if (j.y != 0.f) v += kForward * (1.2f * std::abs(j.y));
    if (j.x != 0.f) v += kForward * (1.2f * std::abs(j.x));
    const Vec3 step = v * (engine().clock().deltaTime * 1.1f);
    // Kept when the finger lifts, so the burglar goes on facing its last direction instead of the
    // stick's zero.
    if (touchesDown(in) >= 1) tempVector = Vec3(j.x, 0.f, j.y);
    transform().setRotation(lookRotation(tempVector, kUp));
    setHeight(kHeight);
    transform().translate(step);
    transform().setRotation(yawOnly(transform().rotation()));
    setHeight(kHeight);
}

void PlayerManager::setHeight(float y) {
    Vec3 p = transform().position();
    p.y = y;
    transform().setPosition(p);
}

void PlayerManager::playOwn(const std::string& clip) {
    if (!effectsOn()) return;
    auto* audio = gameObject().getComponent<AudioSource>();
    if (!audio) return;
    audio->clip = clip;
    // A sound under way is not started again; the clip name is set all the same.
    if (!audio->isPlaying()) audio->play();
}

void PlayerManager::playRandomKeySfx() {
    playOwn(eatKeySfx[static_cast<std::size_t>(engine().random().range(0, 2))]);
}

// ---- contacts

void PlayerManager::onTriggerEnter(Collider& other) {
    GameObject& obj = other.gameObject();
    const std::string& tag = obj.tag();
    GamePlayScript* gps = gameplayscript.get();
    if (tag == "exitdoor") {
        // The flag is shared with onCollisionEnter(): after a finish there, touching the exit as a
        // trigger loads nothing.
        if (!levelIsFinished) {
            levelIsFinished = true;
            engine().loadScene(kMenuScene);
        }
    } else if (tag == "key") {
        if (obj.destroyPending()) return;  // already taken in this frame's earlier step
        GamePlayScript::iskeyFound = true;
        engine().instantiate("key_particle", obj.transform().position());
        popOverLevel(engine(), obj.transform().position(), "Key!", style::palette::kGold);
        engine().destroy(&obj);
        ++BurglarState::totalKeyFound;
        playRandomKeySfx();
        // The first key opens the way out: the exit says so where it stands.
        if (BurglarState::totalKeyFound == 1)
            if (GameObject* exit = engine().findWithTag("exitdoor")) {
                popOverLevel(engine(), exit->transform().position(), "Exit open",
                             style::palette::kGood);
                playEffect(&SoundController::PlaywheelOpen);
            }
    } else if (tag == "pressWing") {
        PressMachine* press = pressOfDetector(other);
        // The press as a whole is passed as the catcher; the wing itself is passed when it belongs
        // to no press.
        catchBurglar(CaughtBy::Press, gps, press ? &press->gameObject() : &obj);
        if (press) press->wingHitBurglar();
    } else if (tag == "staticLaser") {
        catchBurglar(CaughtBy::Laser, gps, &obj);
    } else if (tag == "circleDetector") {
        // A burglar standing still in the touch scheme makes no noise.
        const bool heard = !BurglarState::playerIsSilent || GamePlayScript::isJoystick;
        // catchBurglar() is not called for an unheard burglar, and the ring is told only when it
        // returns true.
        if (heard && catchBurglar(CaughtBy::Noise, gps, &obj))
            if (auto* ring = obj.getComponent<NoiseDetector>()) ring->heardBurglar();
    } else if (tag == "police") {
        catchBurglar(CaughtBy::Guard, gps, &obj);
    } else if (tag == "innerPressWingDetector") {
        if (auto* press = pressOfDetector(other)) press->isPlayerBetweenMyWings = true;
    } else if (tag == "outerPressWingDetector") {
        if (auto* press = pressOfDetector(other)) press->isPlayerOutsideMyWings = true;
    }
}

void PlayerManager::onTriggerExit(Collider& other) {
    GameObject& obj = other.gameObject();
    const std::string& tag = obj.tag();
    GamePlayScript* gps = gameplayscript.get();
    auto resetHack = [gps] {
        if (!gps) return;
        gps->isComputerHackPowerValueStart = false;
        gps->isComputerHackPowerAmount = 0.f;
    };
    if (tag == "innerPressWingDetector") {
        if (auto* press = pressOfDetector(other)) press->isPlayerBetweenMyWings = false;
    } else if (tag == "outerPressWingDetector") {
        if (auto* press = pressOfDetector(other)) press->isPlayerOutsideMyWings = false;
    } else if (tag == "ComputerHackStop") {
        // One exit swaps the two tags once; as the branches exclude each other, the new tag is not
        // tested again in this call.
        obj.setTag("ComputerHackPause");
        resetHack();
    } else if (tag == "ComputerHackPause") {
        obj.setTag("ComputerHackStop");
        resetHack();
    }
}

void PlayerManager::onCollisionEnter(Collider& other) {
    GameObject& obj = other.gameObject();
    const std::string& tag = obj.tag();
    if (tag == "ComputerHack") {
        if (auto* gps = gameplayscript.get()) gps->isComputerHackPowerValueStart = true;
    }
    if (tag == "exitdoor" && BurglarState::totalKeyFound >= 1 && !levelIsFinished) {
        GamePlayScript::islevelCompleted = true;
        startRoutine("WaitforOneSecond", WaitforOneSecond());
        levelIsFinished = true;
        // Keeps update() from lifting the burglar back to kHeight, so the routine's drop under the
        // floor lasts.
        halt = true;
    }
    if (tag == "tut_collider") {
        GamePlayScript::isTutCollide = true;
        obj.setActive(false);
    }
    if (obj.name() == "collider_tut_money") {
        GamePlayScript::isTutMoneyCollider = true;
        obj.setActive(false);
    }
    if (obj.name() == "collider_tut_computer") {
        GamePlayScript::isComputerTutorial = true;
        obj.setActive(false);
    }
}

void PlayerManager::onCollisionStay(Collider& other) {
    if (!other.gameObject().compareTag("ComputerHack")) return;
    GamePlayScript* gps = gameplayscript.get();
    if (!gps) return;
    gps->isComputerHackPowerValueStart = true;
    if (gps->isComputerHackPowerAmount >= 0.99f) {
        gps->isComputerHackPowerAmount = 0.f;
        // The HUD holds the amount at 1 every frame while the bar is full, so this step comes
        // round each frame of contact: the computer is counted, and heard, the first time only.
        if (countComputer(other.gameObject())) playRandomKeySfx();
    }
}

bool PlayerManager::countComputer(GameObject& computer) {
    for (const Ref<GameObject>& c : hackedComputers)
        if (c.get() == &computer) return false;
    // Added before the count is taken, so the third different computer sets keyFoundForLaser to 3.
    hackedComputers.emplace_back(&computer);
    BurglarState::keyFoundForLaser = static_cast<int>(hackedComputers.size());
    popOverLevel(engine(), computer.transform().position(), "Hacked!", style::palette::kGood);
    return true;
}

void PlayerManager::onCollisionExit(Collider& other) {
    GameObject& obj = other.gameObject();
    if (!obj.compareTag("ComputerHack")) return;
    GamePlayScript* gps = gameplayscript.get();
    // Leaving with a full gauge counts as a finished hack; the new tag then keeps the collision
    // callbacks from hacking this computer again.
    if (!gps || gps->isComputerHackPowerAmount != 1.f) return;
    obj.setTag("ComputerHackStop");
    gps->isComputerHackPowerAmount = 0.f;
    countComputer(obj);
    playRandomKeySfx();
}

Routine PlayerManager::WaitforOneSecond() {
    co_await WaitSeconds{0.2f};
    setHeight(-1.f);  // under the floor, out of sight
}

// ---- player_keyControl

void player_keyControl::update() {
    // Multiplied by dt, so the drift does not depend on the frame rate: 0.006 units at dt 0.02.
    transform().translate(-kRight * (0.3f * engine().clock().deltaTime));
}

}  // namespace qb
