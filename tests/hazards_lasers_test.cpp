// Lasers: the static laser's cycle, fades and shutdown by hacked computers; moving and rotary
// beams with the shield and freeze powers; the corner laser's windows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hazards/MovingLaser.h"
#include "hazards/RotaryLaser.h"
#include "hazards/StaticLaser.h"
#include "hazards_fixture.h"
#include "state/burglar_state.h"

namespace qb {
namespace {

using test::kFrame;

// Steps a small engine world frame by frame and checks when lasers harm, move, stop and catch the
// burglar. The fixture's helpers build each laser inside a build scope, so its settings are in
// place before it wakes. Tests then set a power, a level flag or a count of hacked computers,
// advance fixed frames and read back the laser, the level state and the sounds. Time adds up
// within a test: the run lengths are picked against a schedule counted from the first frame, so
// changing one shifts the later checks. Parameterised suites repeat one scenario per seed, power
// or shutdown case.
class Lasers : public test::HazardWorld {
  protected:
    // A static laser: a beam with a renderer and a trigger tagged "staticLaser", one effect.
    StaticLaser* staticLaser(const std::function<void(StaticLaser&)>& setUp = {}) {
        Engine::BuildScope scope(engine);
        GameObject* root = engine.createObject("laser");
        root->addComponent<AudioSource>();
        GameObject* beam = engine.createObject("laserRay", root);
        beam->setTag("staticLaser");
        beam->addComponent<MeshRenderer>()->material.color = Color{1.f, 0.f, 0.f, 1.f};
        auto* box = beam->addComponent<BoxCollider>();
        box->size = Vec3(4.f, 1.f, 0.2f);
        box->isTrigger = true;
        fx = engine.createObject("open_fx", root);
        fx->addComponent<ParticleBurst>();
        auto* sl = root->addComponent<StaticLaser>();
        sl->laserRay = beam;
        sl->openFx = {fx};
        // Runs last but still inside the build scope, so a test can override anything set above,
        // and the laser wakes with the final values.
        if (setUp) setUp(*sl);
        return sl;
    }

    // Samples whether the beam is harmful each frame and returns the times it switched.
    std::vector<double> switches(StaticLaser* sl, float seconds) {
        // The times returned are engine clock readings, not seconds since this call, so a test
        // that has already run for a while compares them with the schedule from the start.
        // Sampling once a frame would miss two switches inside the same frame.
        std::vector<double> out;
        bool was = sl->beamHarmful();
        const int n = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < n; ++i) {
            engine.step(kFrame);
            if (sl->beamHarmful() != was) {
                was = !was;
                out.push_back(now());
            }
        }
        return out;
    }

    // A laser head at `at` whose beam leaves along world -z at yaw 0.
    template <class T>
    T* beamLaser(const std::string& name, Vec3 at, float yaw,
                 const std::function<void(T&)>& setUp) {
        Engine::BuildScope scope(engine);
        GameObject* g = engine.createObject(name);
        g->transform().setPosition(at);
        g->transform().setEulerAngles(Vec3(0.f, yaw, 0.f));
        g->addComponent<LineRenderer>();
        GameObject* shoot = engine.createObject("laserShootPoint", g);
        T* l = g->addComponent<T>();
        l->laserShootPoint = shoot;
        // Called before this function returns, which lets callers pass lambdas that capture their
        // own locals by reference, as movingLaser does.
        if (setUp) setUp(*l);
        return l;
    }

    MovingLaser* movingLaser(Vec3 from, Vec3 to, float speed) {
        Engine::BuildScope scope(engine);
        GameObject* a = engine.createObject("dummyStartPos");
        a->transform().setPosition(from);
        GameObject* b = engine.createObject("dummyEndPos");
        b->transform().setPosition(to);
        // The head starts on the first marker, so the laser has the whole distance to slide before
        // its first turn.
        return beamLaser<MovingLaser>("moving", from, 0.f, [&](MovingLaser& m) {
            m.dummyStartPos = a;
            m.dummyEndPos = b;
            m.speed = speed;
        });
    }

    RotaryLaser* rotary(const std::string& name, float startYaw, float speed,
                        float direction = 1.f) {
        // The object itself is built at yaw 0; the starting angle reaches the laser only through
        // its own setting.
        return beamLaser<RotaryLaser>(name, Vec3(0.f), 0.f, [&](RotaryLaser& r) {
            r.startingRotationY = startYaw;
            r.rotationSpeed = speed;
            r.direction = direction;
        });
    }

    // Turns on the named power and clears the other three. A name that matches none of them, such
    // as "none", clears all four.
    void setPower(const std::string& power) {
        gps->isShieldPowerValueStart = power == "shield";
        gps->isAllFreezePowerValueStart = power == "freeze";
        gps->isInvisiblePowerValueStart = power == "invisible";
        gps->isGluePowerValueStart = power == "glue";
    }

    // The effect object of the static laser built last; null until staticLaser has run.
    GameObject* fx = nullptr;
};

// Switches are seen only at frame ends, so a measured gap can differ from the scheduled one by a
// frame or so; this allows about 0.042 s.
constexpr double kSlack = 2.5 * kFrame;

// ---- static laser: the cycle

class StaticCycle : public Lasers, public ::testing::WithParamInterface<int> {};

TEST_P(StaticCycle, DarkHalfASecondThenOnOneSecondThenTheSameOffTimeAllLevel) {
    // The fixture has already seeded the generator with 7. Seeding again before the laser exists
    // gives each case its own off time.
    engine.random().seed(static_cast<std::uint64_t>(GetParam()));
    StaticLaser* sl = staticLaser();
    frames(1);
    EXPECT_FALSE(sl->beamHarmful());
    EXPECT_EQ(sl->beamAlpha(), 0.f);
    // 18 s is enough for six switches even at the longest off time of 5 s: 0.5, 1.5, 6.5, 7.5,
    // 12.5 and 13.5.
    const std::vector<double> s = switches(sl, 18.f);
    const double off = sl->offTime();
    EXPECT_GE(off, 3.0);
    EXPECT_LE(off, 5.0);
    ASSERT_GE(s.size(), 6u);
    EXPECT_NEAR(s[0], 0.5, kSlack) << "first on";
    // The first switch turns the beam on, so gaps with an even index are on-times and gaps with an
    // odd index are off-times. Writing i + 1 on the left avoids the unsigned wrap that size() - 1
    // would give on an empty list.
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
        EXPECT_NEAR(s[i + 1] - s[i], i % 2 == 0 ? 1.0 : off, kSlack) << "phase " << i;
}

INSTANTIATE_TEST_SUITE_P(Seeds, StaticCycle, ::testing::Values(1, 2, 3, 4));

// While dark the laser's place shows as a faint line; in the last second before each on-phase
// that line blinks bright and wide; while the beam is on the line gives way to it.
TEST_F(Lasers, TheDarkBeamShowsWhereItRunsAndBlinksInTheSecondBeforeItLights) {
    StaticLaser* sl = staticLaser([&](StaticLaser& l) {
        // A 3 s delay gives about 2 s of steady line, 1 s of warning and, within the 4 s loop, 1 s
        // of lit beam.
        l.startDelay = 3.f;
        l.darkBeam = l.gameObject().addComponent<LineRenderer>();
    });
    LineRenderer* line = sl->darkBeam.get();
    int early = 0, earlyWide = 0, late = 0, lateWide = 0, lateNarrow = 0, onShown = 0;
    for (int f = 0; f < 60 * 4; ++f) {
        frames(1);
        const double left = sl->timeToLight();
        const bool wide = line->enabled() && line->width > 0.05f;
        if (sl->beamHarmful()) {
            onShown += line->enabled();
        } else if (left > StaticLaser::kWarnTime + kFrame) {
            // The one-frame margin in the condition sends the frame at the edge of the warning to
            // the late group, where either width is accepted, so rounding there can't fail the
            // strict early check.
            ++early;
            // Counts a hidden line as well as a wide one, since the early line has to be both
            // visible and faint.
            earlyWide += wide || !line->enabled();
        } else if (left > 0.0) {
            ++late;
            lateWide += wide;
            lateNarrow += !wide;
        }
    }
    EXPECT_GT(early, 60);
    EXPECT_EQ(earlyWide, 0) << "steady and faint while the light is far off";
    EXPECT_GT(late, 50);
    // Blinking five times a second: about half the warning's frames each way.
    EXPECT_GT(lateWide, late / 3);
    EXPECT_GT(lateNarrow, late / 3);
    EXPECT_EQ(onShown, 0);
}

TEST_F(Lasers, StaticBeamAlphaFollowsItsPhase) {
    StaticLaser* sl =
        staticLaser([](StaticLaser& l) { l.laserOffTimeMin = l.laserOffTimeMax = 3.f; });
    // The beam lights at 0.5 s, so this looks 0.1 s into the fade in. The next look, at 0.9 s,
    // comes after the fade has ended and before the switch-off at 1.5 s.
    run(0.6f);
    EXPECT_GT(sl->beamAlpha(), 0.f);
    EXPECT_LT(sl->beamAlpha(), 1.f) << "fading in over a quarter second";
    run(0.3f);
    EXPECT_EQ(sl->beamAlpha(), 1.f);
    run(0.9f);  // 1.8 s: fading out since 1.5
    EXPECT_EQ(sl->beamAlpha(), 0.f);
    EXPECT_EQ(sl->offTime(), 3.f);
}

// Shield and freeze hold a fade; the collider keeps to its schedule.
class StaticFadeHold : public Lasers, public ::testing::WithParamInterface<const char*> {};

TEST_P(StaticFadeHold, PowerHoldsTheFadeNotTheCycle) {
    StaticLaser* sl = staticLaser();
    run(0.55f);  // a few frames into the first fade in
    setPower(GetParam());
    // Read with no frame stepped since the power was set, so it is exactly the value the fade must
    // keep.
    const float held = sl->beamAlpha();
    EXPECT_GT(held, 0.f);
    EXPECT_LT(held, 1.f);
    run(0.6f);
    EXPECT_EQ(sl->beamAlpha(), held);
    EXPECT_TRUE(sl->beamHarmful());
    setPower("none");
    // Now at 1.45 s: the fade has had time to finish, and the beam is still 0.05 s short of its
    // switch-off.
    run(0.3f);
    EXPECT_EQ(sl->beamAlpha(), 1.f);
    // Had the 0.6 s hold delayed the cycle too, the switch-off would fall at 2.1 s and the beam
    // would still be harmful here.
    run(0.4f);  // 1.85 s: the schedule has switched the beam off
    EXPECT_FALSE(sl->beamHarmful());
}

INSTANTIATE_TEST_SUITE_P(Powers, StaticFadeHold, ::testing::Values("shield", "freeze"));

TEST_F(Lasers, LevelStopStartsNoNewOnPhase) {
    StaticLaser* sl =
        staticLaser([](StaticLaser& l) { l.laserOffTimeMin = l.laserOffTimeMax = 3.f; });
    run(1.f);
    ASSERT_TRUE(sl->beamHarmful());
    // Set at 1.0 s, halfway through the on-phase that ends at 1.5 s.
    GamePlayScript::levelCompleted_stop_movement = true;
    run(1.f);  // the scheduled switch-off still runs
    EXPECT_FALSE(sl->beamHarmful());
    run(5.f);
    EXPECT_FALSE(sl->beamHarmful());
}

// ---- static laser: shutdown by hacked computers

struct ShutdownCase {
    // Also becomes the test name's suffix, so it must be unique among the cases and use only
    // letters, digits and underscores.
    const char* what;
    bool requireKey;
    int required;
    int hacked;
    bool shutsDown;
};
// GoogleTest finds this through the argument's namespace, so it has to stay in the same namespace
// as ShutdownCase.
void PrintTo(const ShutdownCase& c, std::ostream* os) {
    *os << c.what;
}

class StaticShutdown : public Lasers, public ::testing::WithParamInterface<ShutdownCase> {};

TEST_P(StaticShutdown, HackedComputersShutItDownOnceUntilItsNextOnPhase) {
    const ShutdownCase& c = GetParam();
    StaticLaser* sl = staticLaser([&](StaticLaser& l) {
        l.requireKeyToShutdown = c.requireKey;
        l.howManyKeyRequired = c.required;
        // Equal limits take the chance out of the off time; the switch times expected at the end
        // depend on it being exactly 3 s.
        l.laserOffTimeMin = l.laserOffTimeMax = 3.f;
    });
    run(0.8f);
    ASSERT_TRUE(sl->beamHarmful());
    // The count is raised while the beam is lit, so the checks after one frame show the beam going
    // dark well before its scheduled 1.5 s.
    BurglarState::keyFoundForLaser = c.hacked;
    frames(1);
    const AudioSource* own = sl->gameObject().getComponent<AudioSource>();
    EXPECT_EQ(sl->shutDown(), c.shutsDown);
    EXPECT_EQ(sl->beamHarmful(), !c.shutsDown);
    EXPECT_EQ(own->playSerial(), c.shutsDown ? 1u : 0u);
    EXPECT_EQ(fx->activeSelf(), c.shutsDown);
    // The remaining checks follow a shutdown that happened; the refused cases end here.
    if (!c.shutsDown) return;
    EXPECT_EQ(sl->beamAlpha(), 0.f);
    EXPECT_EQ(own->clip, "laserOpen");
    run(1.9f);
    EXPECT_TRUE(fx->activeSelf());
    run(0.2f);  // 2 s after the shutdown the effects go
    EXPECT_FALSE(fx->activeSelf());
    // Next on-phase as scheduled: 1.5 s + 3 s off (each switch lands a frame or so late).
    const std::vector<double> s = switches(sl, 4.f);
    ASSERT_GE(s.size(), 2u);
    EXPECT_NEAR(s[0], 4.5, 4 * kFrame);
    EXPECT_NEAR(s[1], 5.5, 4 * kFrame);
    EXPECT_EQ(own->playSerial(), 1u) << "the shutdown happens once";
}

INSTANTIATE_TEST_SUITE_P(Cases, StaticShutdown,
                         ::testing::Values(ShutdownCase{"one_of_one", true, 1, 1, true},
                                           ShutdownCase{"one_of_two", true, 2, 1, false},
                                           ShutdownCase{"two_of_two", true, 2, 2, true},
                                           ShutdownCase{"not_hackable", false, 1, 5, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Lasers, ShutdownSilentWhenMuted) {
    // The stored setting and the live flag are both set before the laser is built.
    prefStore().setFlag("isMute", true);
    GamePlayScript::isMute = true;
    StaticLaser* sl = staticLaser([](StaticLaser& l) {
        l.requireKeyToShutdown = true;
        l.howManyKeyRequired = 1;
    });
    BurglarState::keyFoundForLaser = 1;
    // At 0.2 s the beam has not lit for the first time yet, so this also shows that a shutdown
    // does not need a lit beam.
    run(0.2f);
    EXPECT_TRUE(sl->shutDown());
    const AudioSource* own = sl->gameObject().getComponent<AudioSource>();
    EXPECT_EQ(own->playSerial(), 0u);
    EXPECT_TRUE(own->mute);
}

// ---- moving laser

TEST_F(Lasers, MovingLaserSlidesBetweenItsMarkers) {
    MovingLaser* m = movingLaser(Vec3(0.f), Vec3(4.f, 0.f, 0.f), 2.f);
    run(1.f);
    EXPECT_NEAR(m->transform().position().x, 2.f, 0.05f);
    EXPECT_EQ(m->direction(), 1.f);
    // It turns once it is within 0.2 of an end.
    float hi = 0.f;
    for (int i = 0; i < 90; ++i) {
        engine.step(kFrame);
        hi = std::max(hi, m->transform().position().x);
    }
    EXPECT_GT(hi, 3.8f);
    // At 2 units a second a frame moves the laser 0.033, so it passes 3.8 by at most one step, to
    // about 3.83.
    EXPECT_LT(hi, 3.9f);
    EXPECT_EQ(m->direction(), -1.f);
    // The turn comes after about 1.9 s and this is read at 2.5 s, which leaves some 0.6 s of
    // travel back, to about x = 2.63.
    EXPECT_NEAR(m->transform().position().x, 3.83f - 0.6f * 2.f, 0.05f);
    // The way back to the 0.2 mark takes about 1.2 s more, so by now the laser has turned at the
    // near end and is sliding out again.
    run(2.f);
    EXPECT_EQ(m->direction(), 1.f);
}

// Shared by the moving and the rotary suites. In the rotary one laserX holds the expected yaw in
// degrees, not a position.
struct BeamCase {
    const char* power;
    bool caught;
    float laserX;  // where the laser is after 1.5 s
};
void PrintTo(const BeamCase& c, std::ostream* os) {
    *os << c.power;
}

class MovingBeam : public Lasers, public ::testing::WithParamInterface<BeamCase> {};

TEST_P(MovingBeam, BeamCatchesUnlessTheShieldRuns) {
    const BeamCase& c = GetParam();
    setPower(c.power);
    // The wall spans x from -4 to 8, more than the laser's whole path, and its near face lies at z
    // = -5.75, the beam end expected below.
    wall(Vec3(2.f, 0.f, -6.f), Vec2(12.f, 0.5f));  // the beam always ends somewhere
    MovingLaser* m = movingLaser(Vec3(0.f), Vec3(4.f, 0.f, 0.f), 2.f);
    burglar(Vec3(2.f, 0.f, -3.f));
    run(1.5f);
    EXPECT_EQ(m->caughtPlayer(), c.caught);
    EXPECT_EQ(GamePlayScript::isLevelOver, c.caught);
    EXPECT_EQ(GamePlayScript::caughtBy, c.caught ? CaughtBy::Laser : CaughtBy::None);
    // A caught laser stops when the beam first touches the burglar's 0.1 radius, near x = 1.9, and
    // the tolerance covers that. With the shield it slides on for the full 1.5 s, to 3.
    EXPECT_NEAR(m->transform().position().x, c.laserX, 0.15f);
    EXPECT_EQ(soundsPlayed("deathLaser"), c.caught ? 1 : 0);
    const auto& beam = m->gameObject().getComponent<LineRenderer>()->positions;
    ASSERT_EQ(beam.size(), 2u);
    // Drawn to what it hit: the burglar's edge when caught, the far wall otherwise.
    EXPECT_NEAR(beam[1].z, c.caught ? -2.92f : -5.75f, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Powers, MovingBeam,
                         ::testing::Values(BeamCase{"none", true, 2.f},
                                           BeamCase{"shield", false, 3.f},
                                           BeamCase{"freeze", false, 0.f},
                                           BeamCase{"invisible", true, 2.f},
                                           BeamCase{"glue", true, 2.f}),
                         [](const auto& info) { return std::string(info.param.power); });

// In MovingBeam the freeze case goes uncaught only because the halted beam never gets to x = 2.
// Here the burglar is put straight into the halted beam.
TEST_F(Lasers, FrozenMovingBeamStillKills) {
    setPower("freeze");
    MovingLaser* m = movingLaser(Vec3(0.f), Vec3(4.f, 0.f, 0.f), 2.f);
    run(0.5f);
    EXPECT_EQ(m->transform().position().x, 0.f);
    burglar(Vec3(0.f, 0.f, -2.f));
    frames(2);
    EXPECT_TRUE(m->caughtPlayer());
}

TEST_F(Lasers, CaughtIsFinal) {
    MovingLaser* m = movingLaser(Vec3(0.f), Vec3(4.f, 0.f, 0.f), 2.f);
    GameObject* p = burglar(Vec3(0.f, 0.f, -2.f));
    frames(2);
    ASSERT_TRUE(m->caughtPlayer());
    const Vec3 at = m->transform().position();
    // Behind the head, since the beam leaves along -z. With the burglar gone and the flag cleared,
    // a laser that had not stopped for good would start sliding again.
    p->transform().setPosition(Vec3(0.f, 0.f, 20.f));
    GamePlayScript::isLevelOver = false;
    run(1.f);
    EXPECT_EQ(m->transform().position(), at);
    EXPECT_FALSE(GamePlayScript::isLevelOver);
}

// ---- rotary laser

TEST_F(Lasers, RotaryLaserTurnsFullCirclesEitherWay) {
    RotaryLaser* up = rotary("RotaryLaser", 0.f, 90.f);
    RotaryLaser* down = rotary("RotaryLaser", 90.f, 30.f, -1.f);
    run(4.5f);
    EXPECT_NEAR(up->transform().eulerAngles().y, 45.f, 0.5f);  // 405 degrees on
    EXPECT_NEAR(down->transform().eulerAngles().y, 315.f, 0.5f);
}

class RotaryBeam : public Lasers, public ::testing::WithParamInterface<BeamCase> {};

// The beam starts at yaw 0 (pointing -z) and turns 30 degrees a second; the burglar stands where
// it points at yaw 45, reached after 1.5 s.
TEST_P(RotaryBeam, BeamCatchesUnlessTheShieldRuns) {
    const BeamCase& c = GetParam();
    setPower(c.power);
    RotaryLaser* r = rotary("RotaryLaser", 0.f, 30.f);
    // The minus signs match a beam that points along -z at yaw 0. At distance 3 the 0.05 radius
    // covers about one degree each side, so the catch comes near 44 degrees, inside the tolerance
    // around 45.
    burglar(Vec3(-std::sin(glm::radians(45.f)), 0.f, -std::cos(glm::radians(45.f))) * 3.f, 0.05f);
    run(1.6f);
    EXPECT_EQ(r->caughtPlayer(), c.caught);
    EXPECT_EQ(GamePlayScript::isLevelOver, c.caught);
    EXPECT_EQ(GamePlayScript::caughtBy, c.caught ? CaughtBy::Laser : CaughtBy::None);
    EXPECT_NEAR(r->transform().eulerAngles().y, c.laserX, 1.5f);
    EXPECT_EQ(soundsPlayed("deathLaser"), c.caught ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Powers, RotaryBeam,
                         ::testing::Values(BeamCase{"none", true, 45.f},
                                           BeamCase{"shield", false, 48.f},
                                           BeamCase{"freeze", false, 0.f}),
                         [](const auto& info) { return std::string(info.param.power); });

TEST_F(Lasers, FrozenRotaryBeamStillKills) {
    setPower("freeze");
    RotaryLaser* r = rotary("RotaryLaser", 0.f, 30.f);
    run(0.5f);
    EXPECT_EQ(r->transform().eulerAngles().y, 0.f);
    // Placed on the beam's halted direction, yaw 0, because a frozen beam will not turn to reach
    // him.
    burglar(Vec3(0.f, 0.f, -3.f));
    frames(2);
    EXPECT_TRUE(r->caughtPlayer());
}

// Yaw as a signed angle, so a step below 0 shows as negative.
float signedYaw(const RotaryLaser* r) {
    // Angles come back from 0 up to 360, so 359.5 becomes -0.5. Without this a small step below 0
    // would look like a huge maximum in the corner test.
    const float y = r->transform().eulerAngles().y;
    return y > 180.f ? y - 360.f : y;
}

TEST_F(Lasers, CornerLaserSwingsBetweenItsWindows) {
    RotaryLaser* corner = rotary("RotaryLaserCorner", 45.f, 30.f);
    // Same settings as the corner laser; only the object's name differs, and that alone selects
    // the swing. In 20 s this one turns 600 degrees from 45 and ends at 285.
    RotaryLaser* plain = rotary("RotaryLaser", 45.f, 30.f);
    float lo = 360.f, hi = -360.f, last = signedYaw(corner);
    int turns = 0;
    float lastStep = 0.f;
    for (int i = 0; i < 20 * 60; ++i) {
        engine.step(kFrame);
        const float y = signedYaw(corner);
        lo = std::min(lo, y);
        hi = std::max(hi, y);
        const float stepNow = y - last;
        // A turn is a change of sign between two steps. The first frame has no earlier step to
        // compare with, so it is not counted.
        if (lastStep != 0.f && (stepNow > 0.f) != (lastStep > 0.f)) ++turns;
        lastStep = stepNow;
        last = y;
    }
    EXPECT_GE(lo, -0.01f);
    EXPECT_LT(lo, 1.f);
    EXPECT_GT(hi, 90.f);
    EXPECT_LE(hi, 91.5f);
    EXPECT_GE(turns, 5);  // 20 s of 3-second swings
    // Any other name keeps turning past the corner.
    EXPECT_GT(plain->transform().eulerAngles().y, 91.5f);
}

TEST_F(Lasers, CornerLaserThatStepsOverAWindowTurnsOn) {
    // 4 degrees a frame from 0.5: 88.5 then 92.5, never inside 90..91.
    RotaryLaser* corner = rotary("RotaryLaserCorner", 0.5f, 240.f);
    float hi = 0.f;
    // 40 frames at 4 degrees add 160, which ends at 160.5: well past the corner, yet short of the
    // wrap at 360.
    for (int i = 0; i < 40; ++i) {
        engine.step(kFrame);
        hi = std::max(hi, corner->transform().eulerAngles().y);
    }
    EXPECT_GT(hi, 150.f);
}

}  // namespace
}  // namespace qb
