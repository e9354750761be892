// Police patrols (PolicePathManager): start delay, the route as a closed loop, pauses under the
// powers, overshooting a waypoint, and an officer without a route.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hazards/PolicePathManager.h"
#include "hazards_fixture.h"

namespace qb {
namespace {

class Patrols : public test::HazardWorld {
  protected:
    // A route holder whose children are the waypoints, in order.
    GameObject* route(const std::vector<Vec3>& points) {
        Engine::BuildScope scope(engine);
        GameObject* holder = engine.createObject("route");
        for (std::size_t i = 0; i < points.size(); ++i)
            engine.createObject("wp" + std::to_string(i), holder)
                ->transform()
                .setPosition(points[i]);
        return holder;
    }
    PolicePathManager* officer(GameObject* holder, Vec3 at, float speed, float startDelay = 0.f,
                               const std::string& name = "Officer") {
        return make<PolicePathManager>(name, at, 0.f, [&](PolicePathManager& p) {
            p.motherHolder = holder;
            p.speed = speed;
            p.startDelay = startDelay;
        });
    }
    static Vec3 pos(const PolicePathManager* p) { return p->transform().position(); }
};

TEST_F(Patrols, RouteIsTheHolderChildrenInSiblingOrder) {
    GameObject* holder = route({Vec3(1.f, 0.f, 0.f), Vec3(2.f, 0.f, 0.f), Vec3(3.f, 0.f, 0.f)});
    PolicePathManager* p = officer(holder, Vec3(0.f), 1.f);
    ASSERT_EQ(p->route().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(p->route()[static_cast<std::size_t>(i)].get(),
                  &holder->transform().child(i)->gameObject());
}

TEST_F(Patrols, StartDelayKeepsTheOfficerStillAndCountsThroughPowers) {
    GameObject* holder = route({Vec3(5.f, 0.f, 0.f), Vec3(0.f)});
    PolicePathManager* p = officer(holder, Vec3(0.f), 1.f, 2.f);
    gps->isAllFreezePowerValueStart = true;  // the delay counts on under a power
    run(1.9f);
    EXPECT_FALSE(p->walking());
    EXPECT_EQ(pos(p).x, 0.f);
    run(0.2f);
    EXPECT_TRUE(p->walking());
    EXPECT_EQ(pos(p).x, 0.f) << "frozen, though no longer waiting";
    gps->isAllFreezePowerValueStart = false;
    run(1.f);
    EXPECT_NEAR(pos(p).x, 1.f, 0.03f);
}

TEST_F(Patrols, WalksAtItsSpeedAndFacesWhereItGoes) {
    GameObject* holder = route({Vec3(0.f, 0.f, 6.f), Vec3(0.f)});
    PolicePathManager* p = officer(holder, Vec3(0.f), 2.f);
    run(1.f);
    EXPECT_NEAR(pos(p).z, 2.f, 0.05f);
    EXPECT_NEAR(pos(p).x, 0.f, 1e-4f);
    // Facing +z, the way it walks (the heading is smoothed, but it starts facing +z).
    EXPECT_NEAR(p->transform().forward().z, 1.f, 1e-3f);
}

// Freeze, glue and the level's stop hold the officer; the other powers do not.
struct PauseCase {
    const char* power;
    bool walks;
};
void PrintTo(const PauseCase& c, std::ostream* os) {
    *os << c.power;
}

class PatrolPowers : public Patrols, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PatrolPowers, PausesAndResumesTowardTheSameWaypoint) {
    const std::string power = GetParam().power;
    GameObject* holder =
        route({Vec3(4.f, 0.f, 0.f), Vec3(4.f, 0.f, 4.f), Vec3(0.f, 0.f, 4.f), Vec3(0.f)});
    PolicePathManager* p = officer(holder, Vec3(0.f), 2.f);
    run(3.f);  // round the first corner, half way up the second leg
    ASSERT_EQ(p->targetWaypoint(), 1);
    const Vec3 before = pos(p);
    auto set = [&](bool on) {
        gps->isAllFreezePowerValueStart = on && power == "freeze";
        gps->isGluePowerValueStart = on && power == "glue";
        gps->isInvisiblePowerValueStart = on && power == "invisible";
        gps->isShieldPowerValueStart = on && power == "shield";
        gps->isNoisePowerValueStart = on && power == "noise";
        GamePlayScript::levelCompleted_stop_movement = on && power == "level_stop";
    };
    set(true);
    run(0.5f);
    if (GetParam().walks) {
        EXPECT_NEAR(pos(p).z - before.z, 1.f, 0.05f);
        return;
    }
    EXPECT_EQ(pos(p), before);
    EXPECT_EQ(p->targetWaypoint(), 1);
    set(false);
    run(0.5f);
    // On up the same leg toward waypoint 1, not back to the route's start.
    EXPECT_NEAR(pos(p).x, 4.f, 0.05f);
    EXPECT_NEAR(pos(p).z - before.z, 1.f, 0.05f);
    EXPECT_EQ(p->targetWaypoint(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, PatrolPowers,
                         ::testing::Values(PauseCase{"freeze", false}, PauseCase{"glue", false},
                                           PauseCase{"level_stop", false},
                                           PauseCase{"invisible", true}, PauseCase{"shield", true},
                                           PauseCase{"noise", true}),
                         [](const auto& info) { return std::string(info.param.power); });

TEST_F(Patrols, AfterTheLastWaypointWalksTheLegBackToTheFirst) {
    GameObject* holder = route({Vec3(2.f, 0.f, 0.f), Vec3(2.f, 0.f, 2.f), Vec3(0.f, 0.f, 2.f)});
    PolicePathManager* p = officer(holder, Vec3(0.f), 2.f);
    run(3.1f);  // 6 units: the three waypoints reached
    EXPECT_EQ(p->targetWaypoint(), 0);
    // The closing leg from (0, 2) to (2, 0) is walked on the diagonal.
    run(0.5f);
    EXPECT_NEAR(pos(p).x + pos(p).z, 2.f, 0.05f);
    EXPECT_GT(pos(p).x, 0.3f);
    run(1.5f);
    EXPECT_EQ(p->targetWaypoint(), 1) << "the first waypoint reached again";
}

TEST_F(Patrols, OvershotWaypointIsWalkedBackTo) {
    GameObject* holder = route({Vec3(1.f, 0.f, 0.f), Vec3(1.f, 0.f, 3.f)});
    PolicePathManager* p = officer(holder, Vec3(0.f), 1.f);
    frames(1);
    engine.step(1.3f);  // one long frame: a step of 1.3 units overshoots by 0.3
    const float past = pos(p).x;
    EXPECT_GT(past, 1.2f);
    EXPECT_EQ(p->targetWaypoint(), 0);
    float last = past;
    int frames = 0;
    while (p->targetWaypoint() == 0 && frames < 60) {
        engine.step(test::kFrame);
        ++frames;
        if (p->targetWaypoint() == 0) {
            EXPECT_LT(pos(p).x, last) << "walking back";
            last = pos(p).x;
        }
    }
    EXPECT_EQ(p->targetWaypoint(), 1);
    EXPECT_LE(pos(p).x - 1.f, 0.1f + 1e-4f);
    EXPECT_GE(frames, 12);  // 0.2 units back at 1 unit per second
}

TEST_F(Patrols, EmptyRouteLogsAndStandsStill) {
    GameObject* holder = route({});
    PolicePathManager* p = officer(holder, Vec3(1.f, 0.f, 1.f), 2.f, 0.f, "Police_17");
    run(2.f);
    const auto& lines = logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "No waypoints on Police_17"), 1);
    EXPECT_FALSE(p->enabled());
    EXPECT_EQ(pos(p), Vec3(1.f, 0.f, 1.f));
}

}  // namespace
}  // namespace qb
