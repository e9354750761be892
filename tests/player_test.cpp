// The burglar: its contact table, the ignored touch zones, touch walking with acceleration and
// coasting, the joystick scheme, two fingers, the exit with and without a key, and the computer,
// press and tutorial contacts. The burglar is built by the real level object type in a real engine
// with physics.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hazards/PressMachine.h"
#include "objects/AnimatedAtlas.h"
#include "platform/physics.h"
#include "play_world.h"
#include "state/burglar_state.h"

namespace qb {
namespace {

using test::json;
using test::tiledPoint;
using test::tiledRect;

// A 25 x 15 unit map fills the 800 x 480 screen exactly: 32 pixels a unit, origin at the bottom
// left, so a screen point is the world point times 32.
constexpr int kMapW = 25, kMapH = 15;

class PlayerTest : public test::PlayWorld {
  protected:
    // The burglar alone (plus `more` objects) on an open floor, started.
    void burglarAt(float x, float z, json more = json::array()) {
        json objs = json::array({tiledPoint(1, "burglar", x, z, kMapH)});
        for (auto& o : more) objs.push_back(o);
        ASSERT_NE(load(test::tiledMap(kMapW, kMapH, objs)), nullptr);
        frames(1);
        ASSERT_NE(player(), nullptr);
    }
    // An object with one collider and a tag, away from everything, for contact calls.
    Collider& other(const std::string& tag, const std::string& name = "other",
                    GameObject* parent = nullptr) {
        GameObject* o = engine.createObject(name, parent);
        o->setTag(tag);
        o->transform().setPosition(Vec3(-50.f, 0.f, -50.f));
        return *o->addComponent<BoxCollider>();
    }
    Vec2 pixel(float fx, float fy) const { return {fx * 800.f, fy * 480.f}; }
    float moved(Vec3 from) const {
        const Vec3 d = burglarPos() - from;
        return std::sqrt(d.x * d.x + d.z * d.z);
    }
    // Walks with one finger on a world point until the burglar is near it (or time runs out).
    void walkTo(Vec3 target, int maxFrames = 600) {
        fingerAt(1, target);
        for (int i = 0; i < maxFrames; ++i) {
            frames(1);
            const Vec3 d = target - burglarPos();
            if (d.x * d.x + d.z * d.z <= 0.1f) break;
        }
        engine.input().fingerUp(1);
        frames(2);
    }
};

// ---- the contact table

struct ContactCase {
    const char* tag;
    bool shield, glue, noise;  // powers running
    bool joystick;
    bool moving;  // the burglar is not silent
    bool levelOver;
    CaughtBy cause = CaughtBy::None;  // what the catch names
};

TEST_F(PlayerTest, TriggerContactsFailTheLevelExactlyAsTheTableSays) {
    burglarAt(12.f, 7.f);
    const ContactCase cases[] = {
        {"pressWing", true, true, true, false, false, true,
         CaughtBy::Press},  // no power protects from a press
        {"staticLaser", false, false, false, false, true, true, CaughtBy::Laser},
        {"staticLaser", true, false, false, false, true, false},
        {"staticLaser", false, true, true, true, true, true, CaughtBy::Laser},
        {"police", false, false, false, false, false, true, CaughtBy::Guard},
        {"police", false, true, false, false, true, false},
        {"police", true, false, true, false, true, true, CaughtBy::Guard},
        {"circleDetector", false, false, false, false, false, false},  // standing still: silent
        {"circleDetector", false, false, false, true, false, true,
         CaughtBy::Noise},  // joystick: never silent
        {"circleDetector", false, false, false, false, true, true, CaughtBy::Noise},
        {"circleDetector", false, false, true, true, true, false},
        {"Police", false, false, false, false, true, false},  // tags compare exactly
        {"pressWing ", false, false, false, false, true, false},
        {"Untagged", false, false, false, false, true, false},
    };
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.shield ? " shield" : "") + (c.glue ? " glue" : "") +
                     (c.noise ? " noise" : "") + (c.joystick ? " joystick" : "") +
                     (c.moving ? " moving" : " still"));
        GamePlayScript::isLevelOver = false;
        GamePlayScript::caughtBy = CaughtBy::None;
        state->isShieldPowerValueStart = c.shield;
        state->isGluePowerValueStart = c.glue;
        state->isNoisePowerValueStart = c.noise;
        GamePlayScript::isJoystick = c.joystick;
        BurglarState::playerIsSilent = !c.moving;
        player()->onTriggerEnter(other(c.tag));
        EXPECT_EQ(GamePlayScript::isLevelOver, c.levelOver);
        EXPECT_EQ(GamePlayScript::caughtBy, c.cause) << caughtByName(GamePlayScript::caughtBy);
        EXPECT_FALSE(GamePlayScript::islevelCompleted);
    }
}

TEST_F(PlayerTest, AnExitTriggerAsksForTheMenuSceneOnceAndCompletesNothing) {
    burglarAt(12.f, 7.f);
    Collider& exitTrigger = other("exitdoor");
    exitTrigger.isTrigger = true;
    clearLog();
    player()->onTriggerEnter(exitTrigger);
    player()->onTriggerEnter(exitTrigger);
    frames(1);
    EXPECT_TRUE(player()->finished());
    EXPECT_FALSE(GamePlayScript::islevelCompleted);
    // No "Menu" scene exists: the engine says so once and the level goes on.
    int menuLines = 0;
    for (const std::string& l : logLines()) menuLines += l.find("'Menu'") != std::string::npos;
    EXPECT_EQ(menuLines, 1);
    EXPECT_NE(burglarObj(), nullptr);
}

TEST_F(PlayerTest, PressDetectorsTellTheMachineOnTheirParentWhereTheBurglarStands) {
    burglarAt(12.f, 7.f);
    GameObject* machine = engine.createObject("press");
    auto* press = machine->addComponent<PressMachine>();
    Collider& inner = other("innerPressWingDetector", "inner", machine);
    Collider& outer = other("outerPressWingDetector", "outer", machine);
    inner.isTrigger = outer.isTrigger = true;
    player()->onTriggerEnter(inner);
    EXPECT_TRUE(press->isPlayerBetweenMyWings);
    EXPECT_FALSE(press->isPlayerOutsideMyWings);
    player()->onTriggerEnter(outer);
    EXPECT_TRUE(press->isPlayerOutsideMyWings);
    player()->onTriggerExit(inner);
    EXPECT_FALSE(press->isPlayerBetweenMyWings);
    EXPECT_TRUE(press->isPlayerOutsideMyWings);
    player()->onTriggerExit(outer);
    EXPECT_FALSE(press->isPlayerOutsideMyWings);
    EXPECT_FALSE(GamePlayScript::isLevelOver);
    // A detector without a machine above it is simply ignored.
    player()->onTriggerEnter(other("innerPressWingDetector", "stray"));
}

TEST_F(PlayerTest, ComputerContactsDriveTheHackAndCountHackedComputers) {
    burglarAt(12.f, 7.f);
    Collider& computer = other("ComputerHack", "computer");
    player()->onCollisionEnter(computer);
    EXPECT_TRUE(state->isComputerHackPowerValueStart);

    // The HUD fills the bar; at 0.99 a stay finishes the hack once.
    state->isComputerHackPowerAmount = 0.5f;
    player()->onCollisionStay(computer);
    EXPECT_EQ(BurglarState::keyFoundForLaser, 0);
    state->isComputerHackPowerAmount = 0.995f;
    player()->onCollisionStay(computer);
    EXPECT_EQ(BurglarState::keyFoundForLaser, 1);
    EXPECT_EQ(state->isComputerHackPowerAmount, 0.f);

    // The HUD holds the full bar at 1 every frame: further stays count the computer no more.
    state->isComputerHackPowerAmount = 1.f;
    player()->onCollisionStay(computer);
    EXPECT_EQ(BurglarState::keyFoundForLaser, 1);

    // Leaving with the bar not exactly full changes nothing; exactly full marks the computer
    // hacked, and a computer counts once however its hack was seen to finish.
    state->isComputerHackPowerAmount = 0.999f;
    player()->onCollisionExit(computer);
    EXPECT_EQ(computer.gameObject().tag(), "ComputerHack");
    state->isComputerHackPowerAmount = 1.f;
    player()->onCollisionExit(computer);
    EXPECT_EQ(computer.gameObject().tag(), "ComputerHackStop");
    EXPECT_EQ(BurglarState::keyFoundForLaser, 1);
    EXPECT_EQ(state->isComputerHackPowerAmount, 0.f);

    // A second computer, finished and left at once, is the second count.
    Collider& second = other("ComputerHack", "computer_2");
    state->isComputerHackPowerAmount = 1.f;
    player()->onCollisionExit(second);
    EXPECT_EQ(second.gameObject().tag(), "ComputerHackStop");
    EXPECT_EQ(BurglarState::keyFoundForLaser, 2);

    // The hack zone's trigger flips between stop and pause, resetting the bar each time.
    state->isComputerHackPowerValueStart = true;
    state->isComputerHackPowerAmount = 0.4f;
    player()->onTriggerExit(computer);
    EXPECT_EQ(computer.gameObject().tag(), "ComputerHackPause");
    EXPECT_FALSE(state->isComputerHackPowerValueStart);
    EXPECT_EQ(state->isComputerHackPowerAmount, 0.f);
    state->isComputerHackPowerValueStart = true;
    player()->onTriggerExit(computer);
    EXPECT_EQ(computer.gameObject().tag(), "ComputerHackStop");
    EXPECT_FALSE(state->isComputerHackPowerValueStart);
}

TEST_F(PlayerTest, TutorialCollidersRaiseTheirEventAndSwitchOff) {
    burglarAt(12.f, 7.f);
    struct Case {
        const char* tag;
        const char* name;
        Shared<bool>* flag;
    } cases[] = {
        {"tut_collider", "collider_tut", &GamePlayScript::isTutCollide},
        {"Untagged", "collider_tut_money", &GamePlayScript::isTutMoneyCollider},
        {"Untagged", "collider_tut_computer", &GamePlayScript::isComputerTutorial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collider& col = other(c.tag, c.name);
        EXPECT_FALSE(*c.flag);
        player()->onCollisionEnter(col);
        EXPECT_TRUE(*c.flag);
        EXPECT_FALSE(col.gameObject().activeSelf());
    }
}

// ---- touch-to-walk

struct ZoneCase {
    float fx, fy;  // fraction of the screen's width and height
    bool powersMenuOpen;
    bool moves;
};
void PrintTo(const ZoneCase& c, std::ostream* os) {
    *os << "touch at (" << c.fx << "W, " << c.fy << "H)"
        << (c.powersMenuOpen ? ", powers menu open" : "");
}

class TouchZones : public PlayerTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(TouchZones, CornerButtonsDoNotMakeTheBurglarWalk) {
    const ZoneCase& c = GetParam();
    burglarAt(12.5f, 7.5f);
    GamePlayScript::isMoreBtnActive = c.powersMenuOpen;
    const Vec3 start = burglarPos();
    engine.input().fingerDown(1, pixel(c.fx, c.fy));
    frames(10);
    if (c.moves) {
        EXPECT_GT(moved(start), 0.2f);
        EXPECT_FALSE(BurglarState::playerIsSilent);
    } else {
        EXPECT_EQ(burglarPos().x, start.x);
        EXPECT_EQ(burglarPos().z, start.z);
        EXPECT_EQ(player()->speedFraction(), 0.f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Player, TouchZones,
    ::testing::Values(ZoneCase{0.05f, 0.05f, false, false}, ZoneCase{0.05f, 0.05f, true, false},
                      ZoneCase{0.05f, 0.5f, false, true}, ZoneCase{0.05f, 0.5f, true, false},
                      ZoneCase{0.95f, 0.95f, false, false}, ZoneCase{0.95f, 0.95f, true, false},
                      ZoneCase{0.95f, 0.5f, true, true}, ZoneCase{0.5f, 0.95f, false, true},
                      ZoneCase{0.5f, 0.05f, false, true}));

TEST_F(PlayerTest, TouchWalkingReachesFullSpeedInATenthOfASecondAndCoastsToAStop) {
    burglarAt(12.5f, 2.f);
    fingerAt(1, Vec3(12.5f, 0.f, 14.f));  // straight ahead: no turning
    std::vector<float> fraction, step;
    for (int i = 0; i < 8; ++i) {
        const Vec3 before = burglarPos();
        frames(1);
        fraction.push_back(player()->speedFraction());
        step.push_back(moved(before));
    }
    EXPECT_LT(fraction[4], 1.f);        // 5 frames: 0.083 s
    EXPECT_FLOAT_EQ(fraction[5], 1.f);  // 6 frames: 0.1 s
    EXPECT_NEAR(step[5], 3.f * test::kFrame, 1e-4f);
    EXPECT_NEAR(step[2], 3.f * test::kFrame * 0.5f, 1e-4f);
    EXPECT_TRUE(burglarObj()->getComponent<AnimatedAtlas>()->enabled());

    engine.input().fingerUp(1);
    int coastFrames = 0;
    float coasted = 0.f;
    bool started = false;
    for (int i = 0; i < 30; ++i) {
        const Vec3 before = burglarPos();
        frames(1);
        if (player()->speedFraction() < 1.f) started = true;
        if (!started) continue;
        coasted += moved(before);
        if (player()->speedFraction() > 0.f) ++coastFrames;
    }
    // 1 / 6 s from full speed; the last step may leave a float crumb for one more frame.
    EXPECT_GE(coastFrames, 9);
    EXPECT_LE(coastFrames, 10);
    EXPECT_NEAR(coasted, 3.f * test::kFrame * 4.5f, 0.01f);
    const Vec3 rest = burglarPos();
    frames(5);
    EXPECT_EQ(moved(rest), 0.f);
    EXPECT_TRUE(BurglarState::playerIsSilent);
    auto* body = burglarObj();
    EXPECT_FALSE(body->getComponent<AnimatedAtlas>()->enabled());
    EXPECT_EQ(body->getComponent<MeshRenderer>()->material.textureOffset, Vec2(0.f));
    EXPECT_FLOAT_EQ(burglarPos().y, 0.5f);
}

TEST_F(PlayerTest, TheBurglarTurnsTowardTheFingerAndStopsWhereItPoints) {
    burglarAt(5.f, 5.f);
    const Vec3 target(15.f, 0.5f, 5.f);  // due east: yaw 90
    walkTo(target);
    EXPECT_LT(moved(target), 0.4f);
    EXPECT_NEAR(burglarObj()->transform().eulerAngles().y, 90.f, 3.f);
    EXPECT_NEAR(burglarObj()->transform().eulerAngles().x, 0.f, 1e-3f);
}

TEST_F(PlayerTest, TwoFingersCoastToAStopAndResetTheTargetToTheStart) {
    burglarAt(12.5f, 2.f);
    const Vec3 start = burglarPos();
    fingerAt(1, Vec3(12.5f, 0.f, 14.f));
    frames(10);
    ASSERT_FLOAT_EQ(player()->speedFraction(), 1.f);
    fingerAt(2, Vec3(3.f, 0.f, 3.f));
    frames(1);
    EXPECT_NEAR(player()->speedFraction(), 0.9f, 1e-4f);
    EXPECT_EQ(player()->walkTarget(), start);
    frames(12);
    EXPECT_EQ(player()->speedFraction(), 0.f);
    const Vec3 rest = burglarPos();
    frames(5);
    EXPECT_EQ(moved(rest), 0.f);  // still two fingers: stands
    EXPECT_TRUE(BurglarState::playerIsSilent);
}

TEST_F(PlayerTest, AFrozenWorldHoldsTheBurglarAndItsSpeed) {
    burglarAt(12.5f, 2.f);
    fingerAt(1, Vec3(12.5f, 0.f, 14.f));
    frames(3);
    const float sm = player()->speedFraction();
    GamePlayScript::levelCompleted_stop_movement = true;
    const Vec3 held = burglarPos();
    frames(20);
    EXPECT_EQ(moved(held), 0.f);
    EXPECT_EQ(player()->speedFraction(), sm);
    GamePlayScript::levelCompleted_stop_movement = false;
    frames(1);
    EXPECT_GT(moved(held), 0.f);
}

// ---- joystick

struct StickCase {
    Vec2 stick;
    float speed;  // world units per second
    float yaw;    // degrees
};
void PrintTo(const StickCase& c, std::ostream* os) {
    *os << "stick (" << c.stick.x << ", " << c.stick.y << ")";
}

class Joystick : public PlayerTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(Joystick, BothAxesFeedTheForwardSpeed) {
    const StickCase& c = GetParam();
    burglarAt(12.5f, 7.5f);
    GamePlayScript::isJoystick = true;
    engine.input().setJoystick(c.stick);
    frames(1);
    const Vec3 from = burglarPos();
    frames(60);
    EXPECT_NEAR(moved(from), c.speed, 0.01f);
    const Vec3 d = burglarPos() - from;
    EXPECT_NEAR(std::atan2(d.x, d.z) * 180.f / 3.14159265f, c.yaw, 0.5f);
    EXPECT_NEAR(wrapAngle(burglarObj()->transform().eulerAngles().y - wrapAngle(c.yaw) + 180.f),
                180.f, 0.5f);
    EXPECT_TRUE(BurglarState::playerIsSilent);  // the joystick never makes it noisy
}

INSTANTIATE_TEST_SUITE_P(Player, Joystick,
                         ::testing::Values(StickCase{{0.f, 1.f}, 1.32f, 0.f},
                                           StickCase{{1.f, 0.f}, 1.32f, 90.f},
                                           StickCase{{0.7071f, 0.7071f}, 1.8667f, 45.f},
                                           StickCase{{-0.7071f, -0.7071f}, 1.8667f, -135.f},
                                           StickCase{{-0.5f, 0.f}, 0.66f, -90.f}));

TEST_F(PlayerTest, ARestingJoystickKeepsTheFacingUntilAFingerLandsElsewhere) {
    burglarAt(12.5f, 7.5f);
    GamePlayScript::isJoystick = true;
    engine.input().setJoystick({1.f, 0.f});
    frames(10);
    engine.input().setJoystick({0.f, 0.f});
    frames(2);
    const Vec3 rest = burglarPos();
    frames(10);
    EXPECT_EQ(moved(rest), 0.f);
    EXPECT_NEAR(burglarObj()->transform().eulerAngles().y, 90.f, 0.01f);
    // A touch away from the pad while the stick rests faces the world's forward direction.
    engine.input().fingerDown(1, pixel(0.7f, 0.7f));
    frames(1);
    EXPECT_NEAR(wrapAngle(burglarObj()->transform().eulerAngles().y + 180.f), 180.f, 0.01f);
    EXPECT_EQ(moved(rest), 0.f);
}

// ---- keys and the exit, through the physics

TEST_F(PlayerTest, TheExitWithoutAKeyStaysShutAndWithOneCompletesTheLevelOnce) {
    burglarAt(12.5f, 3.f,
              json::array({tiledRect(2, "exit", 12.5f, 8.f, 2.f, 0.5f, kMapH),
                           tiledPoint(3, "key", 18.f, 3.f, kMapH)}));
    walkTo(Vec3(12.5f, 0.5f, 8.f), 240);
    EXPECT_FALSE(GamePlayScript::islevelCompleted);
    EXPECT_FALSE(player()->finished());
    EXPECT_LT(burglarPos().z, 8.f - 0.25f - 0.3f + 0.08f);  // at the door (plus this frame's push)
    EXPECT_GT(burglarPos().z, 7.f);

    walkTo(Vec3(18.f, 0.5f, 3.f));
    EXPECT_EQ(BurglarState::totalKeyFound, 1);
    EXPECT_TRUE(GamePlayScript::iskeyFound);
    EXPECT_EQ(engine.find("key"), nullptr);
    auto* audio = burglarObj()->getComponent<AudioSource>();
    EXPECT_TRUE(audio->clip == "key1" || audio->clip == "key2") << audio->clip;
    EXPECT_TRUE(audio->isPlaying());

    fingerAt(1, Vec3(12.5f, 0.f, 8.f));
    int completions = 0;
    for (int i = 0; i < 300 && completions == 0; ++i) {
        frames(1);
        if (GamePlayScript::islevelCompleted) ++completions;
    }
    ASSERT_EQ(completions, 1);
    EXPECT_TRUE(player()->halted());
    // Later contacts with the exit complete nothing more.
    GamePlayScript::islevelCompleted = false;
    auto* door = engine.find("exit")->getComponent<BoxCollider>();
    player()->onCollisionEnter(*door);
    frames(5);
    EXPECT_FALSE(GamePlayScript::islevelCompleted);
    // 0.2 s after the exit the burglar sinks out of sight and stays there.
    frames(12);
    EXPECT_FLOAT_EQ(burglarPos().y, -1.f);
    frames(30);
    EXPECT_FLOAT_EQ(burglarPos().y, -1.f);
}

TEST_F(PlayerTest, AKeyShowsItsEffectWhereItLayAndIsSilentWhenMuted) {
    burglarAt(12.5f, 7.5f, json::array({tiledPoint(2, "key", 20.f, 7.5f, kMapH)}));
    ASSERT_TRUE(prefStore().setFlag("isMute", true));
    frames(1);
    auto* audio = burglarObj()->getComponent<AudioSource>();
    EXPECT_TRUE(audio->mute);
    GameObject* key = engine.find("key");
    const Vec3 at = key->transform().position();
    player()->onTriggerEnter(*key->getComponent<BoxCollider>());
    GameObject* burst = engine.find("key_particle");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->transform().position(), at);
    EXPECT_FALSE(audio->isPlaying());
    EXPECT_EQ(BurglarState::totalKeyFound, 1);
    frames(1);
    EXPECT_EQ(engine.find("key"), nullptr);
    frames(65);  // the burst is gone after about a second
    EXPECT_EQ(engine.find("key_particle"), nullptr);
}

TEST(PlayerKeyControl, DriftsAlongItsOwnLeft) {
    Engine engine;
    GameObject* o = engine.createObject("drifter");
    o->transform().setEulerAngles({0.f, 90.f, 0.f});  // facing +x: its left is +z
    o->addComponent<player_keyControl>();
    for (int i = 0; i < 60; ++i) engine.step(test::kFrame);
    EXPECT_NEAR(o->transform().position().z, 0.3f, 1e-3f);
    EXPECT_NEAR(o->transform().position().x, 0.f, 1e-4f);
}

}  // namespace
}  // namespace qb
