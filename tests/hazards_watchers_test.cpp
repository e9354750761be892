// Cameras and police flashlights (CcCam): what the five rays see, how each watcher reacts, the
// powers, the sweep and its end checks, and the talk clips.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hazards/CcCam.h"
#include "hazards_fixture.h"

namespace qb {
namespace {

using test::kFrame;

// Smallest angle between two yaws, degrees.
float yawGap(float a, float b) {
    const float d = std::fmod(std::abs(a - b), 360.f);
    return std::min(d, 360.f - d);
}

// A point `dist` along the floor direction `degrees` off world +x toward world +z.
Vec3 along(float degrees, float dist) {
    const float r = glm::radians(degrees);
    return Vec3(std::cos(r) * dist, 0.f, std::sin(r) * dist);
}

class Watchers : public test::HazardWorld {
  protected:
    // A watcher at the origin. With rotationAngle 0 it holds its yaw while "sweeping".
    CcCam* watcher(const std::string& name, float yaw, float rotationAngle = 0.f,
                   Vec3 at = Vec3(0.f), GameObject* parent = nullptr) {
        return make<CcCam>(
            name, at, yaw,
            [&](CcCam& c) {
                c.startingRotation = yaw;
                c.rotationAngle = rotationAngle;
                for (auto& l : c.sightLines)
                    l = engine.createObject("sight", &c.gameObject())->addComponent<LineRenderer>();
            },
            parent);
    }
};

// ---- sight

struct SightCase {
    const char* what;
    float yaw;         // the camera's yaw; at 0 it looks along world +x
    Vec3 player;       // centre of a burglar of radius 0.1
    bool wallBetween;  // a wall across the way at 1.5 units
    bool caught;
};
void PrintTo(const SightCase& c, std::ostream* os) {
    *os << c.what;
}

class Sight : public Watchers, public ::testing::WithParamInterface<SightCase> {};

TEST_P(Sight, RaysCatchWhatTheyReach) {
    const SightCase& c = GetParam();
    CcCam* cam = watcher("ccCamMain", c.yaw);
    burglar(c.player);
    if (c.wallBetween) wall(Vec3(1.5f, 0.f, 0.f), Vec2(0.2f, 3.f));
    frames(3);
    EXPECT_EQ(cam->caughtPlayer(), c.caught);
    EXPECT_EQ(GamePlayScript::isLevelOver, c.caught);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Sight,
    ::testing::Values(
        // The default reach is 3.7: a collider crossing the forward ray at 3.6 is seen, at 3.8 not.
        SightCase{"forward_ray_at_3_6", 0.f, Vec3(3.7f, 0.f, 0.f), false, true},
        SightCase{"forward_ray_at_3_8", 0.f, Vec3(3.9f, 0.f, 0.f), false, false},
        SightCase{"wall_hides_the_player", 0.f, Vec3(2.5f, 0.f, 0.f), true, false},
        // The fan is five lines: midway between two rays the burglar slips through.
        SightCase{"between_F_and_R2", 0.f, along(5.65f, 2.f), false, false},
        SightCase{"between_R2_and_L", 0.f, along(16.55f, 2.f), false, false},
        SightCase{"on_the_L_ray", 0.f, along(21.8f, 2.5f), false, true},
        SightCase{"on_the_R1_ray", 0.f, along(-11.31f, 3.f), false, true},
        SightCase{"behind_the_camera", 0.f, Vec3(-2.f, 0.f, 0.f), false, false},
        // Turned by 90 (clockwise from above) the camera looks along world -z.
        SightCase{"turned_forward_ray", 90.f, Vec3(0.f, 0.f, -3.f), false, true},
        SightCase{"turned_R_ray", 90.f, glm::normalize(Vec3(-0.4f, 0.f, -1.f)) * 2.5f, false, true},
        SightCase{"turned_old_forward_is_blind", 90.f, Vec3(3.f, 0.f, 0.f), false, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Watchers, FanIsDrawnUpToWhatEachRayHits) {
    CcCam* cam = watcher("ccCamMain", 0.f);
    wall(Vec3(2.1f, 0.f, 0.f), Vec2(0.2f, 0.5f));  // stops F only
    frames(2);
    const auto& fLine = cam->sightLines[0]->positions;
    const auto& lLine = cam->sightLines[1]->positions;
    ASSERT_EQ(fLine.size(), 2u);
    ASSERT_EQ(lLine.size(), 2u);
    EXPECT_NEAR(glm::distance(fLine[0], fLine[1]), 2.f, 0.02f);
    EXPECT_NEAR(glm::distance(lLine[0], lLine[1]), 3.7f, 0.02f);
    EXPECT_EQ(cam->hitTags()[0], "Untagged");  // the wall
    EXPECT_EQ(cam->hitTags()[1], "");
}

// The faint patch covers the whole sweep, the outer rays' 21.8 degrees either side included, and
// ends where a wall stops the rays; a ray on the burglar turns white-hot and wide and a ring marks
// the watcher; a blinded watcher shows none of it.
TEST_F(Watchers, ThePatchShowsTheSweepUpToTheWallsAndTheRayOnTheBurglarStandsOut) {
    CcCam* cam = watcher("ccCamMain", 0.f, 60.f);
    cam->sweepArea = cam->gameObject().addComponent<AreaRenderer>();
    cam->seenMark = cam->gameObject().addComponent<LineRenderer>();
    wall(Vec3(2.1f, 0.f, 0.f), Vec2(0.2f, 0.5f));  // across yaw 0 only
    frames(2);
    const auto& patch = cam->sweepArea->positions;
    ASSERT_GE(patch.size(), 10u);
    EXPECT_TRUE(cam->sweepArea->enabled());
    float lo = 1e9f, hi = -1e9f, nearest = 1e9f;
    for (std::size_t i = 1; i < patch.size(); ++i) {
        const Vec3 d = patch[i] - patch[0];
        const float dist = glm::length(Vec3(d.x, 0.f, d.z));
        EXPECT_LE(dist, 3.7f + 1e-3f);
        nearest = std::min(nearest, dist);
        const float a = glm::degrees(std::atan2(d.z, d.x));
        lo = std::min(lo, a);
        hi = std::max(hi, a);
    }
    EXPECT_NEAR(hi - lo, 60.f + 2.f * 21.8f, 0.2f);
    EXPECT_NEAR(nearest, 2.f, 0.05f);  // the wall's near face
    EXPECT_FALSE(cam->seenMark->enabled());
    const LineRenderer& f = *cam->sightLines[0];
    const float plain = f.width;

    burglar(Vec3(1.2f, 0.f, 0.f));  // on the F ray, before the wall
    frames(2);
    ASSERT_TRUE(cam->caughtPlayer());
    EXPECT_FLOAT_EQ(f.width, 2.f * plain);
    EXPECT_GT(f.startColor.g, 0.9f);  // white, not the camera's red
    EXPECT_FLOAT_EQ(cam->sightLines[1]->width, plain);
    EXPECT_TRUE(cam->seenMark->enabled());

    gps->isInvisiblePowerValueStart = true;
    frames(1);
    EXPECT_FALSE(cam->sweepArea->enabled());
    EXPECT_FALSE(cam->seenMark->enabled());
}

// ---- reactions by the watcher's name

struct ReactionCase {
    const char* name;
    bool muted;
    bool caught;
    bool siren;
    bool policeDeath;
    CaughtBy cause;
};
void PrintTo(const ReactionCase& c, std::ostream* os) {
    *os << c.name;
}

class Reactions : public Watchers, public ::testing::WithParamInterface<ReactionCase> {};

TEST_P(Reactions, NameDecidesWhatASightingDoes) {
    const ReactionCase& c = GetParam();
    // As the mute button does: the saved flag and its mirror.
    prefStore().setFlag("isMute", c.muted);
    GamePlayScript::isMute = c.muted;
    CcCam* cam = watcher(c.name, 0.f);
    // Close and wide: the F, R1 and R2 rays all meet the burglar in the same frame.
    burglar(Vec3(1.f, 0.f, 0.f), 0.3f);
    frames(1);  // the sound player starts
    frames(3);
    EXPECT_EQ(cam->caughtPlayer(), c.caught);
    EXPECT_EQ(GamePlayScript::isLevelOver, c.caught);
    EXPECT_EQ(GamePlayScript::caughtBy, c.cause) << caughtByName(GamePlayScript::caughtBy);
    const AudioSource* own = cam->gameObject().getComponent<AudioSource>();
    // Several rays repeat the catch, but the siren is not restarted while it plays.
    EXPECT_EQ(own->playSerial(), c.siren ? 1u : 0u);
    if (c.siren) {
        EXPECT_EQ(own->clip, "siren");
    }
    EXPECT_EQ(own->mute, c.muted);
    EXPECT_EQ(soundsPlayed("deathPolice") > 0, c.policeDeath);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Reactions,
    ::testing::Values(
        ReactionCase{"ccCamMain", false, true, true, false, CaughtBy::Camera},
        ReactionCase{"ccCamMain", true, true, false, false, CaughtBy::Camera},
        ReactionCase{"PoliceFlashlightBody", false, true, true, true, CaughtBy::Guard},
        ReactionCase{"PoliceFlashlightBody", true, true, false, false, CaughtBy::Guard},
        ReactionCase{"Watcher", false, false, false, false, CaughtBy::None}),
    [](const auto& info) {
        return std::string(info.param.name) + (info.param.muted ? "_muted" : "");
    });

TEST_F(Watchers, CatchesOnceAndStopsCasting) {
    CcCam* cam = watcher("ccCamMain", 0.f);
    GameObject* p = burglar(Vec3(2.f, 0.f, 0.f));
    frames(2);
    ASSERT_TRUE(cam->caughtPlayer());
    GamePlayScript::isLevelOver = false;
    p->transform().setPosition(Vec3(2.5f, 0.f, 0.f));
    frames(3);
    EXPECT_FALSE(GamePlayScript::isLevelOver);
}

// ---- powers

struct PowerCase {
    const char* power;
    bool casts;
    bool sweeps;
};
void PrintTo(const PowerCase& c, std::ostream* os) {
    *os << c.power;
}

class WatcherPowers : public Watchers, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(WatcherPowers, PowersBlindOrHoldTheWatcher) {
    const PowerCase& c = GetParam();
    const std::string power = c.power;
    gps->isInvisiblePowerValueStart = power == "invisible";
    gps->isAllFreezePowerValueStart = power == "freeze";
    gps->isGluePowerValueStart = power == "glue";
    gps->isShieldPowerValueStart = power == "shield";
    gps->isNoisePowerValueStart = power == "noise";
    GamePlayScript::levelCompleted_stop_movement = power == "level_stop";
    CcCam* cam = watcher("ccCamMain", 0.f, 60.f);
    burglar(Vec3(2.f, 0.f, 0.f));
    run(1.f);
    EXPECT_EQ(cam->caughtPlayer(), c.casts);
    EXPECT_EQ(cam->sightLines[0]->enabled(), c.casts);
    // One second of a 6-second half-sweep of 60 degrees is 10 degrees.
    EXPECT_NEAR(cam->transform().localEulerAngles().y, c.sweeps ? 10.f : 0.f, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WatcherPowers,
    ::testing::Values(PowerCase{"none", true, true}, PowerCase{"invisible", false, true},
                      PowerCase{"freeze", true, false}, PowerCase{"glue", false, false},
                      PowerCase{"level_stop", true, false}, PowerCase{"shield", true, true},
                      PowerCase{"noise", true, true}),
    [](const auto& info) { return std::string(info.param.power); });

TEST_F(Watchers, FreezeHoldsTheSweepWhereItIsAndItGoesOnAfter) {
    CcCam* cam = watcher("ccCamMain", 0.f, 60.f);
    run(2.f);
    const float held = cam->transform().localEulerAngles().y;
    gps->isAllFreezePowerValueStart = true;
    run(3.f);
    EXPECT_NEAR(cam->transform().localEulerAngles().y, held, 0.01f);
    gps->isAllFreezePowerValueStart = false;
    run(1.f);
    EXPECT_NEAR(cam->transform().localEulerAngles().y, held + 10.f, 0.3f);
}

// ---- the sweep and its end checks

struct SweepCase {
    float start, angle;
    bool forever;
};
void PrintTo(const SweepCase& c, std::ostream* os) {
    *os << "start " << c.start << ", angle " << c.angle;
}

class Sweep : public Watchers, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(Sweep, EndChecksDecideWhetherItSweepsOn) {
    const SweepCase& c = GetParam();
    CcCam* cam = watcher("ccCamMain", c.start, c.angle);
    auto yaw = [&] { return cam->transform().localEulerAngles().y; };
    const float farEnd = c.start + c.angle;
    // Out in 6 s, 1 s pause, back in 6 s, 1 s pause, and again.
    run(6.5f);
    EXPECT_LT(yawGap(yaw(), farEnd), 0.2f) << "at the far end's pause";
    run(7.f);  // 13.5 s: the near end's pause, or still stuck at the far end
    EXPECT_LT(yawGap(yaw(), c.forever ? c.start : farEnd), 0.2f);
    run(7.f);  // 20.5 s: the far end of the second sweep
    EXPECT_LT(yawGap(yaw(), farEnd), 0.2f);
    run(10.f);
    if (!c.forever) {
        EXPECT_LT(yawGap(yaw(), farEnd), 0.2f) << "stuck for the rest of the level";
        EXPECT_TRUE(cam->rotating());
    } else {
        EXPECT_GT(yawGap(yaw(), farEnd), 1.f) << "on its way again";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, Sweep,
    ::testing::Values(SweepCase{0.f, -60.f, true},  // far end reported as 300: matches one turn up
                      SweepCase{330.f, 60.f,
                                false},  // far end reported as 30: matches neither, stuck
                      SweepCase{0.f, 60.f, true}, SweepCase{90.f, 45.f, true},
                      SweepCase{10.f, -20.f, true}, SweepCase{350.f, 20.f, false}),
    [](const auto& info) {
        auto n = [](float v) { return (v < 0 ? "m" : "") + std::to_string(int(std::abs(v))); };
        return "start" + n(info.param.start) + "_angle" + n(info.param.angle);
    });

TEST_F(Watchers, ReturnHalfSweepIsEased) {
    CcCam* cam = watcher("ccCamMain", 0.f, 60.f);
    run(7.f + 0.6f);  // 0.6 s into the way back: smooth-step starts slowly
    const float eased = 60.f - cam->transform().localEulerAngles().y;
    EXPECT_GT(eased, 0.1f);
    EXPECT_LT(eased, 0.6f * 10.f * 0.5f);  // well behind a linear sweep
}

// ---- talk

TEST_F(Watchers, FlashlightsThatSeeEachOtherTalkAtMostOnceEveryFiveSeconds) {
    auto officer = [&](Vec3 at) {
        Engine::BuildScope scope(engine);
        GameObject* o = engine.createObject("Police");
        o->setTag("police");
        o->transform().setPosition(at);
        auto* c = o->addComponent<CircleCollider>();
        c->radius = 0.35f;
        c->isTrigger = true;
        return o;
    };
    GameObject* a = officer(Vec3(0.f));
    GameObject* b = officer(Vec3(3.f, 0.f, 0.f));
    CcCam* la = watcher("PoliceFlashlightBody", 0.f, 0.f, Vec3(0.f), a);
    CcCam* lb = watcher("PoliceFlashlightBody", 180.f, 0.f, Vec3(0.f), b);
    // A camera that sees an officer says nothing.
    CcCam* cam = watcher("ccCamMain", 90.f, 0.f, Vec3(3.f, 0.f, 2.f));
    frames(2);
    EXPECT_FALSE(la->mayTalk());
    EXPECT_FALSE(lb->mayTalk());
    run(12.f);  // talks at 0, 5 and 10 s
    for (CcCam* l : {la, lb}) {
        const AudioSource* s = l->gameObject().getComponent<AudioSource>();
        EXPECT_EQ(s->playSerial(), 3u);
        EXPECT_TRUE(s->clip == "talk1" || s->clip == "talk2" || s->clip == "talk3") << s->clip;
    }
    EXPECT_EQ(cam->hitTags()[0], "police");
    EXPECT_EQ(cam->gameObject().getComponent<AudioSource>()->playSerial(), 0u);
    EXPECT_FALSE(GamePlayScript::isLevelOver);
}

}  // namespace
}  // namespace qb
