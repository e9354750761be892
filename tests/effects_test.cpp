// The exit's hint arrow and the small cosmetic behaviours, on level content built by the real
// loader or on plain objects of a real engine.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "objects/ExitArrowHelper.h"
#include "objects/visual_effects.h"
#include "platform/physics.h"
#include "play_world.h"

namespace qb {
namespace {

using test::json;
using test::tiledPoint;
using test::tiledRect;

// Handed to the object helpers, and must agree with the 12 rows given to tiledMap.
constexpr float kMapH = 12.f;

// Adds lookups for the arrow, yaw and log lines to the shared play world. The tests advance time
// through frames(), at 60 frames to the second.
class EffectsTest : public test::PlayWorld {
  protected:
    // Looked up afresh on each call because tests load several maps. Null when no active object
    // has the name.
    GameObject* arrow() const { return engine.find("exit_arrow"); }
    // Yaw in 0..360, rounded to a tenth of a degree.
    static float yawOf(const GameObject& g) {
        // The rounding lets tests compare with 90 or 270 exactly despite small errors from the
        // rotation.
        return std::round(g.transform().eulerAngles().y * 10.f) / 10.f;
    }
    std::vector<std::string> helperLines() const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can only match at the start of a line, so this is a
        // prefix test.
        for (const std::string& l : logLines())
            if (l.rfind("Show Helper Again", 0) == 0) out.push_back(l);
        return out;
    }
};

// ---- the exit arrow

struct ExitCase {
    const char* wall;
    float x, z, w, d;  // the exit's rectangle
    float yaw;         // where the arrow and the chevrons point: 0 up the map, 90 right
    // The second number is a step along the world's z, not its y.
    Vec2 arrowStep;    // from the exit's centre to the arrow, on the burglar's side
};

TEST_F(EffectsTest, TheArrowLiesOnTheBurglarsSideAndPointsThroughTheExitsWall) {
    // The burglar stands at (10, 6) in each case, and the arrow is expected 1.05 from the exit
    // toward him: for the right wall that is x 19.75 - 1.05 = 18.7.
    const ExitCase cases[] = {
        {"right", 19.75f, 6.f, 0.5f, 1.5f, 90.f, {-1.05f, 0.f}},
        {"left", 0.25f, 6.f, 0.5f, 1.5f, 270.f, {1.05f, 0.f}},
        {"top", 10.f, 11.75f, 1.5f, 0.5f, 0.f, {0.f, -1.05f}},
        {"bottom", 10.f, 0.25f, 1.5f, 0.5f, 180.f, {0.f, 1.05f}},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.wall);
        GameObject* root = load(test::tiledMap(
            20, 12,
            json::array({tiledPoint(1, "burglar", 10.f, 6.f, kMapH),
                         tiledRect(2, "exit", c.x, c.z, c.w, c.d, kMapH, json::array(), "exit")})));
        ASSERT_NE(root, nullptr);
        ASSERT_NE(arrow(), nullptr);
        const GameObject* exit = engine.find("exit");
        EXPECT_EQ(yawOf(*arrow()), c.yaw);
        const Vec3 step = arrow()->transform().position() - exit->transform().position();
        EXPECT_NEAR(step.x, c.arrowStep.x, 1e-4f);
        EXPECT_NEAR(step.z, c.arrowStep.y, 1e-4f);
        // The exit turns the same way on the same footprint, so its chevrons point out too.
        EXPECT_EQ(yawOf(*exit), c.yaw);
        // The same scale holds for all four walls, although the side exits are 0.5 by 1.5 on the
        // map: the quarter turn swaps width and depth.
        EXPECT_EQ(exit->transform().localScale(), Vec3(1.5f, 1.2f, 0.5f));
        EXPECT_EQ(exit->getComponent<MeshRenderer>()->material.textureScale, Vec2(3.f, 1.f));
        // The tested point lies 0.45 of the width and depth from the centre, just inside a corner
        // at 0.5, so the collider must cover the map's rectangle after the turn.
        EXPECT_TRUE(exit->getComponent<BoxCollider>()->containsPoint(
            exit->transform().position() + Vec3(c.w * 0.45f, 0.f, c.d * 0.45f)));
        // Destruction waits for the end of a frame. Without the frame below, the old exit would
        // still be there to be found when the next map is loaded.
        engine.destroy(root);
        frames(1);
    }
}

// The same bottom exit turns to 180 when a burglar is on the map. Without one it keeps yaw 0.
TEST_F(EffectsTest, AMapWithoutABurglarGetsNoArrow) {
    ASSERT_NE(load(test::tiledMap(20, 12,
                                  json::array({tiledRect(1, "exit", 10.f, 0.25f, 1.5f, 0.5f, kMapH,
                                                         json::array(), "exit")}))),
              nullptr);
    EXPECT_EQ(arrow(), nullptr);
    EXPECT_EQ(yawOf(*engine.find("exit")), 0.f);
}

TEST_F(EffectsTest, TheArrowShowsAtTwoSecondsAndEveryThirtySecondsAndSaysSoInTheLog) {
    ASSERT_NE(load(test::tiledMap(20, 12,
                                  json::array({tiledPoint(1, "burglar", 10.f, 6.f, kMapH),
                                               tiledRect(2, "exit", 10.f, 0.25f, 1.5f, 0.5f, kMapH,
                                                         json::array(), "exit")}))),
              nullptr);
    GameObject* a = arrow();
    auto* helper = a->getComponent<ExitArrowHelper>();
    auto* look = a->getComponent<MeshRenderer>();
    EXPECT_FALSE(look->enabled());
    EXPECT_EQ(helper->alpha(), 0.f);

    // Seconds of level time at which the renderer switches on and off over 65 seconds.
    std::vector<float> switches;
    // Starts hidden, as checked above, so the entries alternate between on and off, beginning with
    // on.
    bool was = false;
    float peak = 0.f;
    for (int f = 1; f <= 65 * 60; ++f) {
        frames(1);
        const float t = static_cast<float>(engine.clock().timeSinceLevelLoad);
        // Rounding to a tenth absorbs a lag of a frame or two: a switch seen at 2.017 s counts as
        // 2.
        if (look->enabled() != was) switches.push_back(std::round(t * 10.f) / 10.f);
        was = look->enabled();
        peak = std::max(peak, helper->alpha());
        // Frame 151, about half a second after the arrow appears, when it should be fully faded
        // in.
        if (f == static_cast<int>(2.f * 60.f) + 31) {
            EXPECT_NEAR(helper->alpha(), 1.f, 0.04f);
        }
    }
    // On just after 2, 30 and 60 s; off 5 s later (3 s shown, 2 s from the fade-out start).
    EXPECT_EQ(switches, (std::vector<float>{2.f, 7.f, 30.f, 35.f, 60.f, 65.f}));
    EXPECT_LT(peak, 1.04f);  // one step may pass 1, no more
    // The first showing, at 2 s, writes no line. Only the repeats do.
    EXPECT_EQ(helperLines(), (std::vector<std::string>{"Show Helper Again at Second: #30",
                                                       "Show Helper Again at Second: #60"}));
    // The last fade step may land slightly below zero, so this does not ask for exactly 0.
    EXPECT_LE(helper->alpha(), 0.f);
}

// ---- the fade plane

TEST_F(EffectsTest, TheFadePlaneIsClearAndBelowTheFloorOneSecondInAndNeverBlocks) {
    GameObject* plane = engine.createObject("FadePlane");
    plane->transform().setPosition(Vec3(4.f, 0.f, 5.f));
    auto* r = plane->addComponent<MeshRenderer>();
    r->mesh = Mesh::Quad;
    r->material.color = Color{0.2f, 0.3f, 0.4f, 0.7f};
    // Added after the renderer is set up, because it changes the colour as it is added, before any
    // frame runs.
    plane->addComponent<FadePlane>();
    EXPECT_EQ(r->material.color, (Color{1.f, 1.f, 1.f, 0.7f}));  // white, alpha kept
    // The first frame lifts the plane from y 0 to 3 and sets alpha to 1, whatever it was before.
    frames(1);
    EXPECT_EQ(plane->transform().position(), Vec3(4.f, 3.f, 5.f));
    EXPECT_EQ(r->material.color.a, 1.f);
    // Half a second of a one-second fade: 1 - 30/60 leaves about 0.5.
    frames(30);
    EXPECT_NEAR(r->material.color.a, 0.5f, 0.02f);
    // Now 62 frames in, past the full second, so alpha must be exactly 0 and the plane moved below
    // the floor with x and z kept.
    frames(31);
    EXPECT_EQ(r->material.color.a, 0.f);
    EXPECT_EQ(plane->transform().position(), Vec3(4.f, -3.f, 5.f));
    EXPECT_EQ(plane->getComponent<Collider>(), nullptr);
}

// ---- the flying dollar

class DollarTest : public EffectsTest {
  protected:
    // Sets the position before adding the component, since the starting place can decide how long
    // the coin stays.
    GameObject* flyer(Vec3 from) {
        GameObject* d = engine.createObject("flying");
        d->transform().setPosition(from);
        d->addComponent<dollarAnimation>();
        return d;
    }
};

TEST_F(DollarTest, FliesToTheDollarWithoutOvershootingAndIsGoneAfterItsTime) {
    GameObject* target = engine.createObject("dollar");
    target->transform().setPosition(Vec3(3.f, 0.f, 0.f));
    GameObject* d = flyer(Vec3(0.f));
    frames(1);  // starts and takes its first step
    EXPECT_NEAR(d->transform().position().x, 7.f / 60.f, 1e-5f);
    // After 31 steps of 7/60 an unchecked flight would be at about 3.62, so resting at exactly 3
    // shows that the last step is cut short.
    frames(30);  // well past the 3 units at 7 a second
    EXPECT_EQ(d->transform().position(), Vec3(3.f, 0.f, 0.f));
    // The ref turns null when the coin is destroyed, where a plain pointer would be left dangling.
    const Ref<GameObject> watched(d);
    int hiddenAt = 0, goneAt = 0;
    // Counts on from the 31 frames already run and gives up at two seconds. A moment that never
    // came stays 0 and fails the checks below.
    for (int f = 32; f <= 120 && !goneAt; ++f) {
        frames(1);
        if (!watched)
            goneAt = f;
        else if (!hiddenAt && !watched->activeSelf())
            hiddenAt = f;
    }
    // Hidden 0.7 s after it started, removed half a second later.
    EXPECT_NEAR(hiddenAt / 60.f, 0.7f, 1.5f / 60.f);
    EXPECT_NEAR((goneAt - hiddenAt) / 60.f, 0.5f, 1.5f / 60.f);
}

TEST_F(DollarTest, ATakenPickupSendsACoinTowardTheHudsMoney) {
    GameObject* target = engine.createObject("dollar");
    target->transform().setPosition(Vec3(2.f, 1.5f, 10.f));
    ASSERT_NE(
        load(test::tiledMap(
            20, 12,
            json::array({tiledPoint(1, "burglar", 3.f, 3.f, kMapH),
                         tiledPoint(2, "money", 10.f, 6.f, kMapH,
                                    json::array({test::tiledProp("value", "int", 50)}), "m")}))),
        nullptr);
    frames(1);
    GameObject* m = engine.find("m");
    // Calls the collision hook directly with the burglar's collider, so he need not walk from (3,
    // 3) to the money.
    m->getComponent<money_found>()->onCollisionEnter(*burglarObj()->getComponent<CircleCollider>());
    GameObject* coin = engine.find("dollar_fly");
    ASSERT_NE(coin, nullptr);
    const Vec3 from = coin->transform().position();
    EXPECT_EQ(from, Vec3(10.f, 1.5f, 6.f));
    frames(10);
    const Vec3 to = target->transform().position();
    // The distance starts at about 8.94, and ten frames at 7 a second take off 1.17, leaving about
    // 7.78.
    EXPECT_NEAR(glm::length(to - coin->transform().position()),
                glm::length(to - from) - 7.f * 10.f / 60.f, 1e-3f);
}

TEST_F(DollarTest, FromTheSlowSpotItStaysLongerAndWithoutADollarItStaysPut) {
    // No "dollar" in the scene: it does not move, and it still goes.
    GameObject* d = flyer(Vec3(-4.52f, 0.f, 1.f));
    const Ref<GameObject> watched(d);
    // At one second a coin from elsewhere would already be hidden, as that happens after 0.7 s.
    frames(60);
    EXPECT_EQ(d->transform().position(), Vec3(-4.52f, 0.f, 1.f));
    EXPECT_TRUE(d->activeSelf());  // 1.2 s from the slow spot
    // 74 frames are 1.23 s, just past the 1.2. The 32 after that bring it to 1.77 s, past the
    // further half second until removal.
    frames(14);
    EXPECT_FALSE(d->activeSelf());
    frames(32);
    EXPECT_FALSE(watched);
}

// ---- flicker and spinners

TEST_F(EffectsTest, TheFlickerPicksAnAlphaInItsRangeEveryEightyMillisecondsFromItsOwnGenerator) {
    GameObject* light = engine.createObject("light");
    auto* r = light->addComponent<MeshRenderer>();
    light->addComponent<MatAlphaRandomizer>();
    std::set<float> seen;
    int changes = 0;
    float last = r->material.color.a;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        const float a = r->material.color.a;
        EXPECT_GE(a, 0.16f);
        EXPECT_LE(a, 0.16f + 1.f / 1.2f);
        // Adds 1 when the alpha differs from the last frame's.
        changes += a != last;
        last = a;
        seen.insert(a);
    }
    // Once a frame while it catches up with the level time, then 12.5 a second.
    EXPECT_GE(changes, 24);
    EXPECT_LE(changes, 35);
    EXPECT_GT(seen.size(), 20u);
    // A new generator's first value equals the engine's only if nothing has drawn from the
    // engine's during the run.
    Random fresh;
    EXPECT_EQ(engine.random().value(), fresh.value());  // the game's sequence is untouched
}

TEST_F(EffectsTest, RotateTurnsAboutTheWorldVerticalAndTheRollerAboutItsOwnZ) {
    GameObject* spinner = engine.createObject("spinner");
    spinner->transform().setEulerAngles(Vec3(0.f, 30.f, 0.f));
    spinner->addComponent<Rotate>();
    GameObject* roller = engine.createObject("roller");
    roller->addComponent<roller_rotation>();
    // At 100 degrees a second the spinner gains 61.67 and ends near 91.67. The roller, at 500,
    // reaches 308.33.
    frames(37);  // each turns from its first frame on
    EXPECT_NEAR(spinner->transform().eulerAngles().y, 30.f + 100.f * 37.f / 60.f, 0.05f);
    const Vec3 e = roller->transform().eulerAngles();
    EXPECT_NEAR(std::fmod(e.z, 360.f), std::fmod(500.f * 37.f / 60.f, 360.f), 0.05f);
    EXPECT_NEAR(e.y, 0.f, 0.05f);
}

TEST_F(EffectsTest, AFastParticleIsGoneAFifthOfASecondAfterItStarts) {
    GameObject* burst = engine.createObject("burst");
    burst->addComponent<FastParticleDestroyer>();
    const Ref<GameObject> watched(burst);
    // Twelve frames are exactly 0.2 s, when it still exists. Two more leave room for the removal
    // at a frame's end.
    frames(12);
    EXPECT_TRUE(watched);
    frames(2);
    EXPECT_FALSE(watched);
}

// ---- the extra-time effect

TEST_F(EffectsTest, TheScoreEffectSpreadsOverBothEndsOfItsRangesAndSinks) {
    // The odd height shows that it is halved in whole numbers: the sinking below starts from 360,
    // not 360.5.
    engine.input().setScreenSize(1280, 721);
    std::set<int> xs, zs;
    std::vector<ScoreEffect*> made;
    // So many instances make it very unlikely that one of the ten x or six z offsets is never
    // drawn.
    for (int i = 0; i < 200; ++i) {
        GameObject* fx = engine.instantiate("ScoreEffect", Vec3(1.f, 0.f, 2.f));
        ASSERT_NE(fx, nullptr);
        made.push_back(fx->getComponent<ScoreEffect>());
        ASSERT_NE(made.back(), nullptr);
    }
    frames(1);
    for (ScoreEffect* s : made) {
        // Taking off the place given to instantiate leaves the random offset alone.
        xs.insert(static_cast<int>(s->PointPosition.x - 1.f));
        zs.insert(static_cast<int>(s->PointPosition.z - 2.f));
    }
    EXPECT_EQ(xs, (std::set<int>{-7, -6, -5, -4, -3, -2, -1, 0, 1, 2}));
    EXPECT_EQ(zs, (std::set<int>{-3, -2, -1, 0, 1, 2}));
    // It sinks 200 a second, so it stands near 356.67 after one frame and 353.33 after two.
    EXPECT_NEAR(made[0]->targY, 360.f - 200.f / 60.f, 1e-3f);
    frames(1);
    EXPECT_NEAR(made[0]->targY, 360.f - 400.f / 60.f, 1e-3f);
    EXPECT_EQ(logLines().back().rfind("ScoreEffect", 0), 0u);
    EXPECT_NE(made[0]->gameObject().getComponent<ParticleBurst>(), nullptr);
}

// ---- the button handlers

TEST_F(EffectsTest, RestartTypesTheLabelAgainAndEEWritesGG) {
    GameObject* holder = engine.createObject("fx");
    auto* fx = holder->addComponent<TestEffect>();
    GameObject* labelObj = engine.createObject("line");
    auto* label = labelObj->addComponent<Label>();
    label->typewriterRate = 10.f;
    label->setText("Hello there");
    // Two seconds are enough for the 11 characters, which take 1.1 s at 10 a second.
    frames(120);
    ASSERT_TRUE(label->typewriterDone());
    // Switched off so that the check after Restart proves the label is made active again.
    labelObj->setActive(false);
    fx->Label = labelObj;

    ASSERT_TRUE(fx->callMethod("Restart"));
    EXPECT_TRUE(labelObj->activeSelf());
    // The text is cleared at once, before another frame runs.
    EXPECT_EQ(label->visibleText(), "");
    // Half a second types about 5 of the 11 characters, so the label is neither empty nor done.
    frames(30);
    EXPECT_FALSE(label->typewriterDone());
    EXPECT_FALSE(label->visibleText().empty());

    ASSERT_TRUE(fx->callMethod("EE"));
    EXPECT_EQ(logLines().back(), "gg");
}

}  // namespace
}  // namespace qb
