// Press machines, noise rings and turrets built from small maps by the real level types, with the
// real burglar: the press's cycle and catch, the ring's one widening step, the turret's sight time
// and bursts, the bullets, the powers, and the world freeze holding strokes and bullets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hazards/CcCam.h"
#include "hazards/MachineGun.h"
#include "hazards/NoiseDetector.h"
#include "hazards/PressMachine.h"
#include "hazards/hazard_types.h"
#include "level/basic_types.h"
#include "play_world.h"
#include "state/burglar_state.h"
#include "tiled_map.h"

namespace qb {
namespace {

using nlohmann::json;
using test::kFrame;
using test::tiledPoint;
using test::tiledProp;
using test::tiledRect;

// Builds small Tiled-style maps in code, loads them through the level loader, then steps the
// engine frame by frame and reads back hazard states, scales and level-over flags. The fixture
// adds a key, an exit and a burglar to the hazards a test names; after that a test moves the
// burglar by teleport and switches powers by writing flags on the gameplay state. Times are
// simulated, so expected values are sums of the hazards' own delays. This height goes into the
// placement helpers and must agree with the 12 rows of the map the fixture builds.
constexpr float kMapH = 12.f;

json burglarAt(float x, float z) {
    return tiledPoint(1, "burglar", x, z, kMapH);
}
// Ids 2 and 3 belong to these two, and the burglar has 1, so hazards in the tests start at 10.
// Both stand near the top edge at z 11, away from the places where the tests put hazards.
json keyAndExit() {
    return json::array(
        {tiledPoint(2, "key", 1, 11, kMapH), tiledRect(3, "exit", 19, 11, 1, 0.5f, kMapH)});
}

// Shared fixture for the plain tests and, through inheritance, for the parameterized ones below.
class Machines : public test::PlayWorld {
  protected:
    // The base fixture has to run first, since overriding SetUp replaces its call. The hazard
    // types and prefabs follow before a test loads a map that names them or spawns a bullet by
    // prefab name.
    void SetUp() override {
        PlayWorld::SetUp();
        registerHazardTypes();
        registerHazardPrefabs(engine);
    }

    // Loads the burglar at (bx, bz), a key, an exit and the given objects.
    void level(float bx, float bz, json objects) {
        // The list is taken by value, so its elements can be moved out without touching the
        // caller's copy. One frame runs after loading, which means a test's own timing starts a
        // frame into the level.
        json all = keyAndExit();
        all.push_back(burglarAt(bx, bz));
        for (json& o : objects) all.push_back(std::move(o));
        // A fatal assertion in a helper returns from the helper alone; the calling test would
        // carry on after a failed load.
        ASSERT_NE(load(test::tiledMap(20, 12, all)), nullptr);
        frames(1);
    }
    // Returns the first component of the type that the walk meets, or null when there is none.
    // With several matches, as with the bullets of a burst, the result depends on the engine's
    // object order.
    template <class T>
    T* the() const {
        T* found = nullptr;
        engine.forEachObject([&](GameObject& o) {
            // The walk has no early exit, so this check keeps later objects from replacing the
            // first match.
            if (!found) found = o.getComponent<T>();
        });
        return found;
    }
    // Teleports the burglar and ignores the given height: y is fixed at 0.5, so callers can pass
    // 0.
    void place(Vec3 at) { burglarObj()->transform().setPosition(Vec3(at.x, 0.5f, at.z)); }
    // Rounds to the nearest whole frame. Truncating could lose a frame when the division lands
    // just under an integer.
    void run(float s) { frames(static_cast<int>(std::lround(s / kFrame))); }
    // Counts spent bullets too, as long as their objects still exist, so the number falls when
    // they are removed and not when they hit.
    int bullets() const {
        int n = 0;
        engine.forEachObject([&](GameObject& o) { n += o.getComponent<Bullet>() != nullptr; });
        return n;
    }
};

// ---- press machine

// A press across z 4.5..7.5 at x 10: wings 2.7 units apart, closing about z 6.
json press(test::TiledProps props = {}) {
    // The depth of 3 centred on z 6 gives the span 4.5 to 7.5. Properties passed in override the
    // defaults, and without them the press runs by itself.
    return tiledRect(10, "press_machine", 10, 6, 1.f, 3.f, kMapH, std::move(props), "press");
}

// One cycle lasts 0.25 + 0.75 + 5 + 2 = 8 s. The samples fall inside the phases: closing until
// 0.25, shut until 1, opening until 6, open until 8, then closing again until 8.25.
TEST_F(Machines, PressRunsItsCycleCloseShutOpenWait) {
    level(3, 3, json::array({press()}));
    PressMachine* p = the<PressMachine>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->wingsDistance(), 2.7f);
    // Close 0.25 s, shut 0.75 s, open 5 s, open 2 s, then again.
    const struct {
        float at;
        const char* state;
    } kSteps[] = {{0.1f, "closing"}, {0.5f, "shut"},    {2.f, "opening"},
                  {6.5f, "open"},    {8.1f, "closing"}, {8.5f, "shut"}};
    float t = 0.f;
    for (const auto& s : kSteps) {
        // Sample times are absolute, so each run covers just the difference from the previous one.
        run(s.at - t);
        t = s.at;
        EXPECT_EQ(p->hazardState(), s.state) << "at " << s.at << " s";
    }
    // The last sample, at 8.5 s, lies in the second shut phase, so the wings are at their
    // narrowest here.
    EXPECT_NEAR(p->wingsDistance(), PressMachine::kWingWidth, 1e-3f) << "shut leaves 0.5";
    EXPECT_FALSE(GamePlayScript::isLevelOver);
}

// The stroke covers 2.7 - 0.5 = 2.2 units in 0.25 s, about 0.15 a frame at 60 frames a second. A
// catch in the first frame at or below 1.2 therefore leaves a gap above 1.05, which the lower
// bound of 1 allows for.
TEST_F(Machines, BurglarBetweenClosingWingsIsCaughtAtAGapOfOnePointTwoAndThePressStops) {
    level(10, 6, json::array({press()}));
    PressMachine* p = the<PressMachine>();
    EXPECT_TRUE(p->isPlayerBetweenMyWings) << "the inner zone reports the burglar";
    // Negative means not caught yet; it also ends the loop as soon as a real gap has been stored.
    float gapAtCatch = -1.f;
    for (int i = 0; i < 60 && gapAtCatch < 0.f; ++i) {
        frames(1);
        if (GamePlayScript::isLevelOver) gapAtCatch = p->wingsDistance();
    }
    ASSERT_GT(gapAtCatch, 0.f) << "never caught";
    EXPECT_LE(gapAtCatch, PressMachine::kCatchGap);
    EXPECT_GT(gapAtCatch, 1.f) << "caught in the first frame the gap allowed";
    EXPECT_EQ(p->hazardState(), "caught");
    EXPECT_EQ(GamePlayScript::caughtBy, CaughtBy::Press);
    // Three seconds would take a running press through shut and well into opening, so an unchanged
    // gap shows that it stopped.
    run(3.f);
    EXPECT_FLOAT_EQ(p->wingsDistance(), gapAtCatch) << "halted for good";
}

// The inner zone is active while the wings close and the outer ones while they open. The burglar
// stays at (3, 3), so no real contact interferes.
TEST_F(Machines, OpeningWingsDoNotCatchAndTheZonesSwitchWithTheStroke) {
    level(3, 3, json::array({press()}));
    PressMachine* p = the<PressMachine>();
    GameObject* inner = p->innerPressDetector.get();
    run(0.1f);
    EXPECT_TRUE(inner->activeSelf());
    for (const Ref<GameObject>& o : p->outerPressDetector) EXPECT_FALSE(o->activeSelf());
    run(2.f);
    ASSERT_EQ(p->hazardState(), "opening");
    EXPECT_FALSE(inner->activeSelf()) << "entering it is not reported while the wings open";
    for (const Ref<GameObject>& o : p->outerPressDetector) EXPECT_TRUE(o->activeSelf());
    // Set by hand because the inner zone is inactive now and the burglar is elsewhere. The
    // following run ends near 6.1 s, after the opening stroke and before the next close at 8 s, so
    // it tests opening wings and nothing else.
    p->isPlayerBetweenMyWings = true;  // as if the burglar had stayed inside
    run(4.f);
    EXPECT_FALSE(GamePlayScript::isLevelOver);
}

struct WingPower {
    const char* what;
    // A pointer to a data member lets one test body switch on whichever power the case names.
    bool GamePlayScript::*power;
};
// Machines already brings in the gtest base class, so the parameter comes from WithParamInterface;
// TestWithParam would add a second one.
class WingContact : public Machines, public ::testing::WithParamInterface<WingPower> {};

TEST_P(WingContact, KillsWhateverPowerRuns) {
    // A manual press keeps its wings still, so the level can end here by touching a wing and not
    // by being squeezed. The burglar starts outside, at z 8.5, and the power is on before the
    // first contact.
    level(10, 8.5f, json::array({press({tiledProp("isAutomatic", "bool", false)})}));
    state->*GetParam().power = true;
    place(Vec3(10, 0, 7.6f));  // onto the left wing
    frames(2);
    EXPECT_TRUE(GamePlayScript::isLevelOver);
    auto* audio = the<PressMachine>()->gameObject().getComponent<AudioSource>();
    EXPECT_EQ(audio->clip, "pressSlam") << "the slam is heard";
}

INSTANTIATE_TEST_SUITE_P(
    Press, WingContact,
    ::testing::Values(WingPower{"shield", &GamePlayScript::isShieldPowerValueStart},
                      WingPower{"glue", &GamePlayScript::isGluePowerValueStart},
                      WingPower{"noise", &GamePlayScript::isNoisePowerValueStart},
                      WingPower{"invisible", &GamePlayScript::isInvisiblePowerValueStart}),
    [](const auto& info) { return std::string(info.param.what); });

struct HoldCase {
    const char* what;
    // Chooses between the burglar's freeze power and the world freeze. The latter is a static
    // member, which a pointer to member cannot address, hence a plain flag.
    bool freezePower;
};
class PressHold : public Machines, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(PressHold, StrokeHoldsMidWayAndGoesOnAfter) {
    // At the default speed the stroke is over in 0.25 s; the slower speed keeps the wings moving
    // at 0.5 s. The two assertions on the gap confirm that the hold begins in mid-stroke.
    level(3, 3, json::array({press({tiledProp("closeSpeed", "float", 1.0)})}));
    PressMachine* p = the<PressMachine>();
    run(0.5f);
    const float mid = p->wingsDistance();
    ASSERT_LT(mid, 2.6f);
    ASSERT_GT(mid, 0.6f);
    if (GetParam().freezePower)
        state->isAllFreezePowerValueStart = true;
    else
        GamePlayScript::levelCompleted_stop_movement = true;
    run(3.f);
    EXPECT_FLOAT_EQ(p->wingsDistance(), mid);
    // Clearing both flags covers either case without another branch.
    state->isAllFreezePowerValueStart = false;
    GamePlayScript::levelCompleted_stop_movement = false;
    run(1.f);
    EXPECT_LT(p->wingsDistance(), mid);
}

INSTANTIATE_TEST_SUITE_P(Press, PressHold,
                         ::testing::Values(HoldCase{"freeze_power", true},
                                           HoldCase{"world_freeze", false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Machines, AManualPressStandsOpenAndWarnsOfNothing) {
    level(3, 3, json::array({press({tiledProp("isAutomatic", "bool", false)})}));
    PressMachine* p = the<PressMachine>();
    bool warned = false;
    // Six hundred frames are about 10 s, longer than the 8 s cycle of an automatic press. The
    // warning is gathered over all frames because a blink could fall between two sparse samples.
    for (int i = 0; i < 600; ++i) {
        frames(1);
        warned |= p->warning();
    }
    EXPECT_FLOAT_EQ(p->wingsDistance(), 2.7f);
    EXPECT_FALSE(warned);
}

TEST_F(Machines, TheWarningLightBlinksJustBeforeEachClose) {
    level(3, 3, json::array({press({tiledProp("startDelay", "float", 1.0)})}));
    PressMachine* p = the<PressMachine>();
    // Holds the time of each frame with the light on, so a stray blink anywhere in the 10 s fails
    // the window check below.
    std::vector<double> warnings;
    for (int i = 0; i < 60 * 10; ++i) {
        frames(1);
        if (p->warning()) warnings.push_back(engine.clock().time);
    }
    ASSERT_FALSE(warnings.empty());
    // Before the first close (at about 1 s) and before the second (1 + 0.25 + 0.75 + 5 + 2 = 9 s).
    for (double t : warnings)
        EXPECT_TRUE((t > 0.35 && t < 1.05) || (t > 8.35 && t < 9.1)) << "warned at " << t;
}

// A press tells when its own next close begins, which its arc shows as a share of the wait, and
// a closing or shut press shows a full ring.
TEST_F(Machines, EachPressShowsWhenItsOwnNextCloseComes) {
    level(3, 3, json::array({press({tiledProp("startDelay", "float", 1.0)})}));
    PressMachine* p = the<PressMachine>();
    ASSERT_NE(p->phaseArc.get(), nullptr);
    // A reading of the countdown with the moment it was taken; their sum is the predicted time of
    // the next close.
    struct Sample {
        double time, left;
    };
    std::vector<Sample> waiting;
    std::vector<double> closes;
    std::string was;
    for (int i = 0; i < 60 * 12; ++i) {
        frames(1);
        const std::string state = p->hazardState();
        const double now = engine.clock().time;
        // Comparing with the previous frame's state records the start of a stroke once, not once
        // per closing frame.
        if (state == "closing" && was != "closing") closes.push_back(now);
        if (state == "closing" || state == "shut") {
            EXPECT_EQ(p->timeToClose(), 0.0) << state << " at " << now;
            EXPECT_EQ(p->phaseArc->positions.size(), 33u) << "a full ring";
        } else {
            // The opening stroke and the start delay count as waiting too. At 4 s, for example,
            // about 5 s should be left until the close at 9 s.
            waiting.push_back({now, p->timeToClose()});
        }
        was = state;
    }
    // Twelve seconds take in the closes near 1 s and 9 s; a third would come near 17 s.
    ASSERT_EQ(closes.size(), 2u);
    // Every reading while open points at the close that followed it, within the few frames the
    // stroke's end, the scheduled wait and the next frame's start round to.
    for (const Sample& w : waiting) {
        // Close times are stored in ascending order, so the first one not before the reading is
        // the one it should point at.
        const auto next =
            std::find_if(closes.begin(), closes.end(), [&](double c) { return c >= w.time; });
        // Readings after the second close have no later close in the recording to be compared
        // with.
        if (next == closes.end()) continue;
        EXPECT_NEAR(w.time + w.left, *next, 4.5 * test::kFrame) << "read at " << w.time;
    }
}

// ---- noise ring

json ring(float x, float z, test::TiledProps props = {}) {
    return tiledPoint(20, "noise_ring", x, z, kMapH, std::move(props), "ring");
}

// Recording goes on for 3 s after the 5 s mark, so a ring that kept growing would leave more than
// one change. The ring widens in x and z and keeps its height.
TEST_F(Machines, RingWidensOnceAtItsTimeBySmallStepOfThatFrame) {
    level(3, 3, json::array({ring(10, 6)}));
    NoiseDetector* nd = the<NoiseDetector>();
    Transform& t = nd->transform();
    EXPECT_FLOAT_EQ(t.localScale().x, 0.9f);
    std::vector<std::pair<double, float>> changes;
    float last = t.localScale().x;
    for (int i = 0; i < 60 * 8; ++i) {
        frames(1);
        // Exact comparison is intended: even the tiny step of 0.0034 counts as a change. The
        // assignment inside the call updates the reference value while storing it.
        if (t.localScale().x != last)
            changes.emplace_back(engine.clock().timeSinceLevelLoad, last = t.localScale().x);
    }
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_NEAR(changes[0].first, 5.0, 0.05);
    EXPECT_NEAR(changes[0].second, 0.9034f, 1e-4f);
    EXPECT_FLOAT_EQ(t.localScale().z, changes[0].second);
    EXPECT_FLOAT_EQ(t.localScale().y, 0.9f);
}

TEST_F(Machines, FreezeDelaysTheWideningUntilItEnds) {
    // With this growSpeed the single step goes all the way from 0.9 to 5, so whether the ring has
    // widened is plain to see.
    level(3, 3, json::array({ring(10, 6, {tiledProp("growSpeed", "float", 60.0)})}));
    NoiseDetector* nd = the<NoiseDetector>();
    Transform& t = nd->transform();
    run(4.f);
    // The freeze starts at 4 s, before the widening is due, and lasts until about 25 s. The step
    // is postponed, not lost.
    state->isAllFreezePowerValueStart = true;
    run(21.f);
    EXPECT_FLOAT_EQ(t.localScale().x, 0.9f) << "held by freeze past the 5 s mark";
    state->isAllFreezePowerValueStart = false;
    frames(1);
    EXPECT_FLOAT_EQ(t.localScale().x, 5.f) << "the first frame after the freeze, fully wide";
}

TEST_F(Machines, NoisePowerAtTheWideningMomentKeepsTheRingSmallForTheLevel) {
    level(3, 3, json::array({ring(10, 6, {tiledProp("growSpeed", "float", 60.0)})}));
    NoiseDetector* nd = the<NoiseDetector>();
    // The power runs from 4.9 s to 5.9 s and so spans the 5 s mark. Unlike a freeze, it uses up
    // the widening: 5 s more without the power leave the ring at 0.9.
    run(4.9f);
    state->isNoisePowerValueStart = true;
    run(1.f);
    state->isNoisePowerValueStart = false;
    run(5.f);
    EXPECT_FLOAT_EQ(nd->transform().localScale().x, 0.9f);
    EXPECT_EQ(nd->hazardState(), "silenced");
}

struct RingCase {
    const char* what;
    bool joystick, moving;
    bool GamePlayScript::*power;  // running while the burglar steps in, or null
    // Expected outcome, checked three ways: the level ends, the ring reports hearing, and the
    // siren clip is set.
    bool caught;
};
class RingContact : public Machines, public ::testing::WithParamInterface<RingCase> {};

// Under the touch scheme a still burglar passes, while under the joystick scheme standing still is
// no help. Of the powers tried, noise alone protects.
TEST_P(RingContact, CatchesANoisyBurglarOnly) {
    const RingCase& c = GetParam();
    GamePlayScript::isJoystick = c.joystick;
    // The ring widens to 5 across at 0.5 s; then the burglar steps 1.5 units from its centre.
    level(13, 6,
          json::array({ring(
              10, 6,
              {tiledProp("growSpeed", "float", 60.0), tiledProp("detectionRate", "float", 0.5)})}));
    run(1.f);
    ASSERT_FLOAT_EQ(the<NoiseDetector>()->transform().localScale().x, 5.f);
    ASSERT_FALSE(GamePlayScript::isLevelOver);
    // Cases without a power hold a null member pointer, which must not be dereferenced.
    if (c.power) state->*c.power = true;
    // The widened ring has a radius of 2.5. The burglar started 3 units from the centre, outside
    // it, and now stands 1.5 units away, inside.
    place(Vec3(11.5f, 0, 6));
    // A walking burglar is noisy; the touch scheme's frame step marks a burglar without a finger
    // silent again, so the walk is kept up here frame by frame.
    for (int i = 0; i < 3; ++i) {
        BurglarState::playerIsSilent = !c.moving;
        frames(1);
    }
    EXPECT_EQ(GamePlayScript::isLevelOver.get(), c.caught);
    NoiseDetector* nd = the<NoiseDetector>();
    EXPECT_EQ(nd->heard(), c.caught);
    EXPECT_EQ(nd->gameObject().getComponent<AudioSource>()->clip, c.caught ? "siren" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Ring, RingContact,
    ::testing::Values(
        RingCase{"touch_still_passes", false, false, nullptr, false},
        RingCase{"touch_moving_caught", false, true, nullptr, true},
        RingCase{"joystick_still_caught", true, false, nullptr, true},
        RingCase{"noise_power_passes", true, true, &GamePlayScript::isNoisePowerValueStart, false},
        RingCase{"glue_does_not_help", true, true, &GamePlayScript::isGluePowerValueStart, true},
        RingCase{"shield_does_not_help", true, true, &GamePlayScript::isShieldPowerValueStart,
                 true},
        RingCase{"invisible_does_not_help", true, true, &GamePlayScript::isInvisiblePowerValueStart,
                 true},
        RingCase{"freeze_does_not_help", true, true, &GamePlayScript::isAllFreezePowerValueStart,
                 true}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- zones and sight rays

struct ZoneCase {
    const char* what;
    json zone;
};
class ZonesInTheWay : public Machines, public ::testing::WithParamInterface<ZoneCase> {};

// If a zone stopped the sight ray, the first hit tag would be the zone's and the burglar would go
// unseen.
TEST_P(ZonesInTheWay, ACameraSeesTheBurglarThroughThem) {
    // A camera at x 6 looking right along z 6; the zone stands between it and the burglar.
    level(9.5f, 6,
          json::array(
              {tiledPoint(30, "cctv", 6, 6, kMapH, {tiledProp("rotationAngle", "float", 0.0)}),
               GetParam().zone}));
    frames(2);
    EXPECT_TRUE(GamePlayScript::isLevelOver);
    EXPECT_EQ(the<CcCam>()->hitTags()[0], "Player");
}

// The zones are kept passive so that the camera is what ends the level: the ring's widening is put
// off to 600 s and the press is manual. The press is centred on z 6, so the ray passes between its
// open wings.
INSTANTIATE_TEST_SUITE_P(
    Sight, ZonesInTheWay,
    ::testing::Values(
        ZoneCase{"noise_ring", ring(7.5f, 6, {tiledProp("detectionRate", "float", 600.0)})},
        ZoneCase{"computer_zone", tiledPoint(10, "computer", 7.8f, 6, kMapH)},
        ZoneCase{"press_zones", tiledRect(10, "press_machine", 7.8f, 6, 1.f, 3.f, kMapH,
                                          {tiledProp("isAutomatic", "bool", false)})}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- turret

// A turret at (10, 3) looking up the map (yaw 0) along x 10.
json turret(test::TiledProps props = {}) {
    return tiledPoint(40, "turret", 10, 3, kMapH, std::move(props), "turret");
}

// Each crossing lasts at most 18 frames, about 0.3 s. Two add up to 0.6 s without a burst and the
// third reaches up to 0.9 s, so sight time must survive the half seconds out of view.
TEST_F(Machines, ThreeSightingsOfAThirdOfASecondAddUpAndFireABurst) {
    level(13, 5, json::array({turret()}));
    MachineGun* gun = the<MachineGun>();
    const Vec3 inSight(10, 0, 5), aside(12, 0, 5);
    int fired = -1;
    for (int crossing = 0; crossing < 3 && fired < 0; ++crossing) {
        place(inSight);
        for (int f = 0; f < 18 && fired < 0; ++f) {
            frames(1);
            if (gun->firing()) fired = crossing;
        }
        place(aside);
        // Also gives a burst that has just begun time to finish: three shots 0.15 s apart span 0.3
        // s.
        run(0.5f);
    }
    EXPECT_EQ(fired, 2) << "the burst comes in the third crossing";
    EXPECT_EQ(gun->shotsInBurst(), 3);
}

TEST_F(Machines, ABurstIsThreeBulletsThatFlyAtTenAndAreSpentOnAWall) {
    json objs = json::array({turret(), tiledRect(50, "wall", 10, 9, 4, 0.5f, kMapH)});
    level(10, 5, objs);
    MachineGun* gun = the<MachineGun>();
    // The burglar steps aside just as the burst starts, so the bullets reach the wall.
    while (!gun->firing()) frames(1);
    place(Vec3(14, 0, 5));
    std::vector<double> made;
    int seen = 0;
    for (int i = 0; i < 30; ++i) {
        // Notes the clock when the count rises. Checking before the frame is stepped catches a
        // bullet that already exists when the loop starts; 30 frames, about 0.5 s, cover the whole
        // burst.
        if (bullets() > seen) made.push_back(engine.clock().time), seen = bullets();
        frames(1);
    }
    ASSERT_EQ(made.size(), 3u);
    EXPECT_NEAR(made[1] - made[0], 0.15, 0.02);
    EXPECT_NEAR(made[2] - made[1], 0.15, 0.02);
    Bullet* first = the<Bullet>();
    ASSERT_NE(first, nullptr);
    run(1.f);  // 5 units from the muzzle to the wall face: spent after half a second
    int spent = 0;
    engine.forEachObject([&](GameObject& o) {
        if (auto* b = o.getComponent<Bullet>()) spent += b->spent();
    });
    EXPECT_EQ(spent, 3);
    EXPECT_FALSE(GamePlayScript::isLevelOver);
    run(3.f);
    EXPECT_EQ(bullets(), 0) << "removed 3 s after they were spent";
}

struct GunPower {
    const char* what;
    bool GamePlayScript::*power;
    // True when the turret should still end the level under this power.
    bool fails;
};
class TurretPowers : public Machines, public ::testing::WithParamInterface<GunPower> {};

// The power is on before the turret has gathered its sight time, so freeze prevents the burst from
// starting. Two seconds are enough for sighting, firing and the short flight in the other cases.
TEST_P(TurretPowers, OnlyFreezeStopsTheTurret) {
    level(10, 5, json::array({turret()}));
    state->*GetParam().power = true;
    run(2.f);
    EXPECT_EQ(GamePlayScript::isLevelOver.get(), GetParam().fails);
}

INSTANTIATE_TEST_SUITE_P(
    Turret, TurretPowers,
    ::testing::Values(GunPower{"shield", &GamePlayScript::isShieldPowerValueStart, true},
                      GunPower{"glue", &GamePlayScript::isGluePowerValueStart, true},
                      GunPower{"noise", &GamePlayScript::isNoisePowerValueStart, true},
                      GunPower{"invisible", &GamePlayScript::isInvisiblePowerValueStart, true},
                      GunPower{"freeze", &GamePlayScript::isAllFreezePowerValueStart, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Machines, UnderFreezeABurstUnderWayFinishesAndItsBulletsStillKill) {
    level(10, 5, json::array({turret()}));
    MachineGun* gun = the<MachineGun>();
    while (!gun->firing()) frames(1);
    // Set after firing has begun, in contrast to the table above: freeze then neither cuts the
    // burst short nor stops the bullets in flight.
    state->isAllFreezePowerValueStart = true;
    run(1.f);
    EXPECT_EQ(gun->shotsInBurst(), 3);
    EXPECT_TRUE(GamePlayScript::isLevelOver);
    EXPECT_EQ(GamePlayScript::caughtBy, CaughtBy::Gun);
    EXPECT_TRUE(MachineGun::isHit);
}

// The world freeze is stricter than the freeze power: bullets stop in the air and lose their
// effect until it ends.
TEST_F(Machines, WhileTheWorldIsFrozenBulletsHoldAndCatchNobody) {
    level(10, 8, json::array({turret()}));
    MachineGun* gun = the<MachineGun>();
    place(Vec3(10, 0, 5));
    while (!gun->firing()) frames(1);
    // Moving the burglar from z 5 to z 7 lengthens the flight. At 10 units a second, two frames
    // carry a bullet about a third of a unit, so it is still on its way when the freeze begins.
    place(Vec3(10, 0, 7));
    frames(2);
    GamePlayScript::levelCompleted_stop_movement = true;  // a panel, pause or the level end
    run(0.5f);
    Bullet* b = the<Bullet>();
    ASSERT_NE(b, nullptr);
    const Vec3 at = b->transform().position();
    run(2.f);
    EXPECT_EQ(b->transform().position(), at);
    place(at);  // even a bullet the burglar stands on catches nobody
    run(0.5f);
    EXPECT_FALSE(GamePlayScript::isLevelOver);
}

TEST_F(Machines, ATurretInALevelWithoutABurglarDoesNothing) {
    // Loads the map directly, because the level helper would add a burglar.
    ASSERT_NE(load(test::tiledMap(20, 12, json::array({turret()}))), nullptr);
    run(3.f);
    EXPECT_EQ(the<MachineGun>()->hazardState(), "idle");
    EXPECT_EQ(bullets(), 0);
    EXPECT_FALSE(GamePlayScript::isLevelOver);
}

TEST_F(Machines, AStrayBulletIsRemovedAfterItsLongestFlight) {
    level(3, 3, json::array());
    // Spawned from the prefab without a turret, along a row with nothing in it, so the flight
    // limit is what removes it.
    GameObject* b = engine.instantiate("bullet", Vec3(10, 0, 6), quatFromEuler(Vec3(0, 90, 0)));
    ASSERT_NE(b, nullptr);
    // The Ref turns false once the object is destroyed, whereas the raw pointer could not be
    // tested after that.
    Ref<GameObject> ref(b);
    run(Bullet::kMaxFlight - 0.5f);
    ASSERT_TRUE(ref) << "still flying";
    run(1.f);
    EXPECT_FALSE(ref);
}

// Turret and burglar share z 3, so the target lies straight to the right, at yaw 90. Pitch and
// roll must stay at zero.
TEST_F(Machines, ARotatingTurretTurnsAboutTheVerticalAxisTowardTheBurglar) {
    level(14, 3, json::array({turret({tiledProp("isRotate", "bool", true)})}));
    MachineGun* gun = the<MachineGun>();
    // The burglar stands 90 degrees to the right; half of that is closed in about 0.35 s.
    run(0.35f);
    const Vec3 e = gun->transform().eulerAngles();
    EXPECT_NEAR(e.y, 45.f, 4.f);
    EXPECT_NEAR(e.x, 0.f, 1e-3f);
    EXPECT_NEAR(e.z, 0.f, 1e-3f);
}

TEST_F(Machines, AFixedTurretKeepsItsHeading) {
    level(14, 3, json::array({turret()}));
    MachineGun* gun = the<MachineGun>();
    // Much longer than the 0.35 s in which the rotating turret turned about 45 degrees from the
    // same positions.
    run(2.f);
    EXPECT_NEAR(gun->transform().eulerAngles().y, 0.f, 1e-3f);
    EXPECT_FALSE(gun->sawPlayer());
    EXPECT_EQ(gun->hazardState(), "watching") << "in range, off the line";
}

}  // namespace
}  // namespace qb
