// Money pickups and their count on the HUD label, keys, closed doors, revolving gates, the key
// effect and the walking sprite sheet, built from the real level object types in a real engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/AnimatedAtlas.h"
#include "objects/ClosedDoorChangeToOpen.h"
#include "objects/door_gate.h"
#include "platform/physics.h"
#include "play_world.h"
#include "state/burglar_state.h"

namespace qb {
namespace {

using test::json;
using test::tiledPoint;
using test::tiledProp;
using test::tiledRect;

// The same 15 that level() passes to tiledMap as the map's second size. The tiledPoint and
// tiledRect calls take it too, so changing one without the other would put objects in the wrong
// place.
constexpr float kMapH = 15.f;

class ObjectsTest : public test::PlayWorld {
  protected:
    // A failed load ends this helper but not the test that called it, because ASSERT_NE just
    // returns from the function it stands in. The one frame afterwards runs the new objects once
    // before the test looks at them.
    void level(json objs) {
        ASSERT_NE(load(test::tiledMap(25, 15, objs)), nullptr);
        frames(1);
    }
    json money(int id, float x, float z, int value, const std::string& name) {
        return tiledPoint(id, "money", x, z, kMapH, json::array({tiledProp("value", "int", value)}),
                          name);
    }
    // The burglar's own collider, for contacts delivered by hand.
    Collider& burglarCollider() { return *burglarObj()->getComponent<CircleCollider>(); }
    // Steps first and reads afterwards, so element 0 is the label after one more frame. Successive
    // calls continue the same timeline: 39 frames and then 1 give the same 40 texts as a single
    // call.
    std::vector<std::string> labelFrames(int n) {
        std::vector<std::string> shown;
        for (int i = 0; i < n; ++i) {
            frames(1);
            shown.push_back(moneyLabel->text);
        }
        return shown;
    }
};

// ---- money

TEST_F(ObjectsTest, APickupAddsAtOnceAndTheLabelCountsUpHalfASecondLater) {
    // The burglar starts far from the pickup, so the contact delivered by hand is the one that
    // counts and the frame it falls on is known exactly.
    level(json::array({tiledPoint(1, "burglar", 3.f, 3.f, kMapH), money(2, 10.f, 10.f, 50, "m")}));
    GameObject* m = engine.find("m");
    ASSERT_NE(m, nullptr);
    GamePlayScript::currentGamePlayMoney = 100;
    moneyLabel->text = "100";

    // No frame runs between this call and the checks below, so whatever they see has happened
    // inside the contact itself.
    m->getComponent<money_found>()->onCollisionEnter(burglarCollider());
    EXPECT_EQ(GamePlayScript::currentGamePlayMoney, 150);
    EXPECT_TRUE(money_found::isMoneyTook);
    // The pickup stops colliding and disappears from view, but its object has to live on: it still
    // drives the label until the count is over.
    EXPECT_FALSE(m->getComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(m->getComponent<MeshRenderer>()->enabled());
    EXPECT_TRUE(m->transform().find("img")->gameObject().activeSelf());
    EXPECT_TRUE(m->transform().find("coin_particle")->gameObject().activeSelf());
    EXPECT_TRUE(coinIcon->getComponent<Animator>()->enabled());

    // The wait is 30 frames of 1/60 s, and the 30th already shows the first step, which leaves 29
    // unchanged texts. The steps are a tenth of the 50 gained: 105, 110 and so on to 150.
    std::vector<std::string> expected(29, "100");  // the half-second wait
    for (int v = 105; v <= 150; v += 5) expected.push_back(std::to_string(v));
    expected.push_back("150");  // the eleventh step shows the true total
    // 29 waiting frames and ten steps make 39, so the label already reads 150 while the pickup
    // still exists. Frame 40 brings the last step, which also removes the object and stops the
    // coin's animator.
    std::vector<std::string> shown = labelFrames(39);
    EXPECT_NE(engine.find("m"), nullptr);  // the eleventh step is still to come
    EXPECT_TRUE(coinIcon->getComponent<Animator>()->enabled());
    shown.push_back(labelFrames(1).back());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(engine.find("m"), nullptr);
    EXPECT_FALSE(coinIcon->getComponent<Animator>()->enabled());
    EXPECT_EQ(coinIcon->transform().localScale(), Vec3(-1.25f, 1.25f, 1.f));
}

TEST_F(ObjectsTest, TwoPickupsCountOnTheSameLabelAndItSettlesOnTheTotal) {
    level(json::array({tiledPoint(1, "burglar", 3.f, 3.f, kMapH), money(2, 10.f, 10.f, 50, "a"),
                       money(3, 14.f, 10.f, 30, "b")}));
    GamePlayScript::currentGamePlayMoney = 100;
    moneyLabel->text = "100";
    engine.find("a")->getComponent<money_found>()->onCollisionEnter(burglarCollider());
    frames(5);
    engine.find("b")->getComponent<money_found>()->onCollisionEnter(burglarCollider());
    EXPECT_EQ(GamePlayScript::currentGamePlayMoney, 180);

    // Counted from a's contact these are frames 6 to 50. Index 23 is therefore frame 29, the last
    // one before a's first step, and b's eleventh step falls on frame 45, leaving five frames to
    // show that the total holds.
    const std::vector<std::string> shown = labelFrames(45);
    // a counts from 100 alone for five frames; b wakes five frames later and starts from what a
    // shows then (130), so for five frames b's count is the one left on the label.
    const std::vector<std::string> tail(shown.begin() + 23, shown.end());
    // The jump from 125 to 135 is frame 35: a writes 130, then b starts from it and adds its own
    // first step. That step is 5, a tenth of the 50 between 130 and 180, rather than a tenth of
    // b's value of 30.
    EXPECT_EQ(tail,
              (std::vector<std::string>{"100", "105", "110", "115", "120", "125", "135", "140",
                                        "145", "150", "155", "160", "165", "170", "175", "180",
                                        "180", "180", "180", "180", "180", "180"}));
    EXPECT_EQ(moneyLabel->text, std::to_string(GamePlayScript::currentGamePlayMoney));
    EXPECT_EQ(engine.find("a"), nullptr);
    EXPECT_EQ(engine.find("b"), nullptr);
}

TEST_F(ObjectsTest, APickupIsCountedOnceHoweverTheBurglarKeepsTouchingIt) {
    level(json::array({tiledPoint(1, "burglar", 5.f, 3.f, kMapH), money(2, 5.f, 3.8f, 40, "m")}));
    // Straight in, back out and in again with the joystick, while the pickup still lies there.
    GamePlayScript::isJoystick = true;
    for (Vec2 stick : {Vec2(0.f, 1.f), Vec2(0.f, -1.f), Vec2(0.f, 1.f)}) {
        engine.input().setJoystick(stick);
        frames(15);
        // The stick keeps its last position, so these extra frames prolong the same leg if the
        // burglar has not reached the pickup yet.
        if (GamePlayScript::currentGamePlayMoney == 0) frames(15);
    }
    engine.input().setJoystick(Vec2(0.f));
    // A second count of the same pickup would make this 80.
    EXPECT_EQ(GamePlayScript::currentGamePlayMoney, 40);
    frames(60);
    EXPECT_EQ(engine.find("m"), nullptr);
    EXPECT_EQ(moneyLabel->text, "40");
    EXPECT_EQ(GamePlayScript::currentGamePlayMoney, 40);
}

TEST_F(ObjectsTest, OnlyTheBurglarTakesMoney) {
    level(json::array({money(2, 5.f, 6.f, 40, "m")}));
    GameObject* crate = engine.createObject("crate");
    auto* c = crate->addComponent<BoxCollider>();
    // The level has no burglar, and the crate's collider is handed over directly, so the refusal
    // must come from the pickup's own check of what touched it.
    engine.find("m")->getComponent<money_found>()->onCollisionEnter(*c);
    EXPECT_EQ(GamePlayScript::currentGamePlayMoney, 0);
    // Still enabled, unlike after a real pickup, so the money remains there to be taken.
    EXPECT_TRUE(engine.find("m")->getComponent<BoxCollider>()->enabled());
}

// ---- doors and gates

TEST_F(ObjectsTest, AClosedDoorOpensOnTheFirstPushAfterAKeyAndStaysOpen) {
    level(json::array({tiledPoint(1, "burglar", 12.f, 3.f, kMapH),
                       tiledRect(2, "closed_door", 12.f, 7.f, 2.f, 0.5f, kMapH)}));
    GameObject* door = engine.find("closed_door");
    ASSERT_NE(door, nullptr);
    GameObject* closed = &door->transform().find("door_closed")->gameObject();
    GameObject* open = &door->transform().find("door_open")->gameObject();
    EXPECT_TRUE(closed->activeSelf());
    EXPECT_FALSE(open->activeSelf());

    // The target lies beyond the door, which keeps the burglar pressing against it instead of
    // stopping in front.
    fingerAt(1, Vec3(12.f, 0.f, 11.f));
    frames(90);
    // The door is 0.5 deep around z = 7, so its near face is at 6.75; the whole bound comes to
    // 6.53.
    EXPECT_LT(burglarPos().z, 7.f - 0.25f - 0.3f + 0.08f);  // at the door (plus this frame's push)
    EXPECT_TRUE(closed->activeSelf());
    engine.input().fingerUp(1);
    fingerAt(1, Vec3(12.f, 0.f, 3.f));  // step back, so the next push is a new contact
    frames(60);
    engine.input().fingerUp(1);
    frames(15);
    EXPECT_TRUE(closed->activeSelf());

    BurglarState::totalKeyFound = 1;
    fingerAt(1, Vec3(12.f, 0.f, 11.f));
    // Stops at the frame the door opens, with 120 frames as the limit, so the test does not depend
    // on the exact walking time.
    for (int i = 0; i < 120 && closed->activeSelf(); ++i) frames(1);
    EXPECT_FALSE(closed->activeSelf());
    EXPECT_TRUE(open->activeSelf());
    // The finger is still down at z = 11, so the burglar keeps walking without a new touch.
    frames(120);
    EXPECT_GT(burglarPos().z, 9.f);  // walked on through the open doorway
    // Taking the key away again shows that an opened door no longer depends on the key count.
    BurglarState::totalKeyFound = 0;
    frames(5);
    EXPECT_TRUE(open->activeSelf());
}

TEST_F(ObjectsTest, ARevolvingGateSpinsForGoodOncePushed) {
    level(json::array({tiledPoint(1, "burglar", 12.f, 3.f, kMapH),
                       tiledRect(2, "gate", 12.f, 7.f, 2.f, 0.2f, kMapH)}));
    GameObject* gate = engine.find("gate");
    frames(30);
    EXPECT_FALSE(gate->getComponent<door_gate>()->spinning());
    EXPECT_NEAR(gate->transform().eulerAngles().y, 0.f, 1e-3f);

    fingerAt(1, Vec3(12.f, 0.f, 11.f));
    for (int i = 0; i < 120 && !gate->getComponent<door_gate>()->spinning(); ++i) frames(1);
    ASSERT_TRUE(gate->getComponent<door_gate>()->spinning());
    engine.input().fingerUp(1);
    fingerAt(1, Vec3(3.f, 0.f, 3.f));  // walk away; the gate goes on alone
    frames(60);
    engine.input().fingerUp(1);
    const float before = gate->transform().eulerAngles().y;
    const Vec3 at = gate->transform().position();
    frames(36);  // 0.6 s: 60 degrees, yaw decreasing
    // The angle may pass zero during the turn: from 20 to 320 degrees the plain difference is
    // -300, which wrapAngle brings back to 60. The expected 60 degrees in 0.6 s mean 100 degrees a
    // second.
    EXPECT_NEAR(wrapAngle(before - gate->transform().eulerAngles().y), 60.f, 0.5f);
    // The gate turns on the spot; a push that also shifted it would show up here.
    EXPECT_NEAR(gate->transform().position().x, at.x, 1e-4f);
    EXPECT_NEAR(gate->transform().position().z, at.z, 1e-4f);
}

TEST_F(ObjectsTest, AKeySpinsAtNinetyDegreesASecond) {
    level(json::array({tiledPoint(2, "key", 20.f, 7.5f, kMapH)}));
    GameObject* key = engine.find("key");
    EXPECT_EQ(key->tag(), "key");
    EXPECT_TRUE(key->getComponent<BoxCollider>()->isTrigger);
    const float y0 = key->transform().eulerAngles().y;
    frames(30);
    // 30 frames are half a second, hence 45 degrees. The yaw grows here, while the gate's
    // decreases, so the subtraction runs the other way round.
    EXPECT_NEAR(wrapAngle(key->transform().eulerAngles().y - y0), 45.f, 0.1f);
}

// ---- effects

TEST_F(ObjectsTest, TheKeyEffectBurstsAndRemovesItselfAfterAboutASecond) {
    GameObject* fx = engine.instantiate("key_particle", Vec3(4.f, 0.3f, 5.f));
    ASSERT_NE(fx, nullptr);
    auto* burst = fx->getComponent<ParticleBurst>();
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->isAlive());
    // Brackets the lifetime: still present after 58 frames (0.97 s), gone after 62 (1.03 s).
    frames(58);
    EXPECT_NE(engine.find("key_particle"), nullptr);
    frames(4);
    EXPECT_EQ(engine.find("key_particle"), nullptr);
}

TEST_F(ObjectsTest, TheSpriteSheetShowsFrameFiveAtAThirdOfASecondAndHoldsWhileFrozen) {
    GameObject* o = engine.createObject("sheet");
    auto* r = o->addComponent<MeshRenderer>();
    auto* atlas = o->addComponent<AnimatedAtlas>();
    atlas->tileX = 4;
    atlas->tileY = 2;
    frames(20);  // 0.333 s of game time at 16 frames a second: frame 5, column 1, row 1
    EXPECT_EQ(atlas->currentIndex(), 5);
    EXPECT_FLOAT_EQ(r->material.textureOffset.x, 0.25f);
    // Frame 5 is in the second of two rows, and its offset is 0.
    EXPECT_FLOAT_EQ(r->material.textureOffset.y, 0.f);
    EXPECT_EQ(r->material.textureScale, Vec2(0.25f, 0.5f));
    state->isAllFreezePowerValueStart = true;
    // Ten frames are worth about 2.7 sheet frames, enough to leave frame 5 if the freeze did not
    // hold it.
    frames(10);
    EXPECT_EQ(atlas->currentIndex(), 5);
    state->isAllFreezePowerValueStart = false;
    // The freeze is lifted first, so this flag alone has to hold the sheet.
    GamePlayScript::levelCompleted_stop_movement = true;
    frames(10);
    EXPECT_EQ(atlas->currentIndex(), 5);
    GamePlayScript::levelCompleted_stop_movement = false;
    frames(1);
    // One frame is enough because the sheet follows the running clock and catches up: 41 frames at
    // 16 a second give 10, which wraps to 2 on eight tiles. Had the time stood still during the
    // holds, 21 frames would still give 5.
    EXPECT_NE(atlas->currentIndex(), 5);
}

}  // namespace
}  // namespace qb
