// The hazards' level object types: designer values from Tiled properties, checks of bad values
// through the real loader, and hazards built from a map doing their job.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "hazards/CcCam.h"
#include "hazards/DrawPathsInEditor.h"
#include "hazards/MovingLaser.h"
#include "hazards/PolicePathManager.h"
#include "hazards/RotaryLaser.h"
#include "hazards/StaticLaser.h"
#include "hazards/hazard_types.h"
#include "hazards_fixture.h"
#include "levelfile/level_format.h"
#include "tiled_map.h"

namespace qb {
namespace {

using nlohmann::json;

// The map's height in pixels, used to turn the axis round: Tiled's y grows downwards, while world
// z grows the other way, so the helpers write y as kMapH - z * 32. A z of 3 becomes 384 - 96 =
// 288. It must match the 12 rows that load() gives the map.
constexpr int kMapH = 12 * 32;  // pixels

// Picks the Tiled type name from the JSON value, so a test chooses the type by how it writes the
// number: 3 becomes "int", 3.0 becomes "float". The integer test must come before is_number(),
// which is true for integers as well.
json prop(const std::string& name, const json& value) {
    const char* type = value.is_boolean()          ? "bool"
                       : value.is_number_integer() ? "int"
                       : value.is_number()         ? "float"
                       : value.is_string()         ? "string"
                                                   : "object";
    return test::tiledProp(name, type, value);
}

// Tiled objects placed in world units (x, z); the map is 20 x 12 units.
using Props = test::TiledProps;
json point(int id, const std::string& type, float x, float z, Props props = {}) {
    return test::tiledPoint(id, type, x, z, kMapH / 32.f, std::move(props));
}
// Here (x, z) is the corner with the smallest x and the largest z, because Tiled places a
// rectangle by its top left corner and extends it downwards. With z = 4 and d = 0.25 the rectangle
// covers world z from 3.75 to 4.
json rect(int id, const std::string& type, float x, float z, float w, float d, Props props = {}) {
    return {{"id", id},
            {"type", type},
            {"name", ""},
            {"x", x * 32},
            {"y", kMapH - z * 32},
            {"width", w * 32},
            {"height", d * 32},
            {"properties", props.list}};
}
// The object sits on its first point and the points are stored relative to it, with y negated.
// {2,2}, {6,2}, {6,5} gives an origin of (64, 320) and offsets (0, 0), (128, 0), (128, -96). At
// least one point is required, since pts[0] is read without a check.
json line(int id, const std::string& type, std::vector<Vec2> pts, Props props = {},
          bool polygon = false) {
    json p = json::array();
    for (Vec2 v : pts) p.push_back({{"x", (v.x - pts[0].x) * 32}, {"y", -(v.y - pts[0].y) * 32}});
    return {{"id", id},
            {"type", type},
            {"name", ""},
            {"x", pts[0].x * 32},
            {"y", kMapH - pts[0].y * 32},
            {polygon ? "polygon" : "polyline", p},
            {"properties", props.list}};
}

class HazardTypes : public test::HazardWorld {
  protected:
    // Runs before each test body, so the hazard types are registered by the time load() hands a
    // map to the loader.
    HazardTypes() { registerHazardTypes(); }

    // For tests that expect a refusal: a null result is passed on with the loader's message and is
    // not itself a test failure.
    GameObject* load(const json& objects, std::string* error) {
        const std::string file = dir.file("map.tmj");
        test::writeBytes(file, test::tiledMap(20, 12, objects).dump());
        return loadLevelFile(engine, "Mode1/test", file, error);
    }
    // For maps that must load. EXPECT_NE records a failure but does not end the test, so null is
    // still returned, and a caller that goes on to use the root needs its own ASSERT.
    GameObject* load(const json& objects) {
        std::string error;
        GameObject* root = load(objects, &error);
        EXPECT_NE(root, nullptr) << error;
        return root;
    }
};

// ---- bad values

struct BadCase {
    // Also becomes the end of the test's name, so it must be unique and hold only letters, digits
    // and underscores, as GoogleTest demands.
    const char* what;
    // The id has to be 5, because the test looks for "object 5" in the message.
    json object;  // id 5
    // Matched as a part of the error text, so it need not give the whole message.
    const char* problem;
};
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.what;
}

class BadValues : public HazardTypes, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadValues, RefusedWithTheObjectAndTheProblem) {
    const BadCase& c = GetParam();
    std::string error;
    // The bad object is alone in the map, so nothing else can be the cause of the refusal.
    EXPECT_EQ(load(json::array({c.object}), &error), nullptr);
    EXPECT_NE(error.find("object 5"), std::string::npos) << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    // "ccCamMain" is the name a cctv object gets when it loads, so this check bites in the cctv
    // cases.
    EXPECT_EQ(engine.find("ccCamMain"), nullptr) << "nothing is left half-built";
}

// The cases cover wrong types, unknown names, values out of range and wrong shapes. In
// "static_laser_off_times_crossed" only the maximum is given, and 2.0 is refused because it must
// be at least 3. That bound follows the minimum: the test below sets the minimum to 2.0 and its
// maximum of 2.5 is accepted. The moving laser's ends at x = 2 and x = 2.2 are 0.2 units apart,
// under the 0.5 required.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadValues,
    ::testing::Values(
        BadCase{"cctv_negative_reach", point(5, "cctv", 3, 3, {prop("rayLength", -1.0)}),
                "property 'rayLength' must be above 0"},
        BadCase{"cctv_reach_as_text", point(5, "cctv", 3, 3, {prop("rayLength", "far")}),
                "property 'rayLength' is a string, not a number"},
        BadCase{"cctv_misspelt", point(5, "cctv", 3, 3, {prop("raylength", 3.0)}),
                "unknown property 'raylength'"},
        BadCase{"cctv_zero_speed", point(5, "cctv", 3, 3, {prop("ccCamRotateSpeed", 0)}),
                "property 'ccCamRotateSpeed' must be above 0"},
        BadCase{"officer_as_point", point(5, "officer", 3, 3),
                "an officer is a polyline or polygon"},
        BadCase{"officer_zero_speed", line(5, "officer", {{2, 2}, {6, 2}}, {prop("speed", 0.0)}),
                "property 'speed' must be above 0 and at most 10"},
        BadCase{"officer_too_fast", line(5, "officer", {{2, 2}, {6, 2}}, {prop("speed", 14)}),
                "property 'speed' must be above 0 and at most 10"},
        BadCase{"officer_wide_flashlight",
                line(5, "officer", {{2, 2}, {6, 2}}, {prop("flashlightAngle", 200.0)}),
                "property 'flashlightAngle' must be at least 0 and at most 170"},
        BadCase{"officer_negative_delay",
                line(5, "officer", {{2, 2}, {6, 2}}, {prop("startDelay", -2.0)}),
                "property 'startDelay' must be at least 0"},
        BadCase{"officer_doubled_point", line(5, "officer", {{2, 2}, {2, 2}, {6, 2}}),
                "route points 0 and 1 lie on top of each other"},
        BadCase{"static_laser_as_point", point(5, "static_laser", 3, 3),
                "a static laser is a rectangle"},
        BadCase{"static_laser_needs_no_keys",
                rect(5, "static_laser", 3, 3, 4, 0.25,
                     {prop("requireKeyToShutdown", true), prop("howManyKeyRequired", 0)}),
                "'howManyKeyRequired' must be at least 1"},
        BadCase{"static_laser_keys_as_float",
                rect(5, "static_laser", 3, 3, 4, 0.25, {prop("howManyKeyRequired", 1.5)}),
                "property 'howManyKeyRequired' is a float, not an int"},
        BadCase{"static_laser_off_times_crossed",
                rect(5, "static_laser", 3, 3, 4, 0.25, {prop("laserOffTimeMax", 2.0)}),
                "property 'laserOffTimeMax' must be at least 3"},
        BadCase{"moving_laser_three_points", line(5, "moving_laser", {{2, 2}, {6, 2}, {6, 5}}),
                "exactly 2 points"},
        BadCase{"moving_laser_ends_together", line(5, "moving_laser", {{2, 2}, {2.2f, 2}}),
                "at least 0.5 units apart"},
        BadCase{"rotary_bad_sense", point(5, "rotary_laser", 3, 3, {prop("isreached", 2)}),
                "property 'isreached' must be 1 or -1"},
        BadCase{"rotary_no_direction", point(5, "rotary_laser", 3, 3, {prop("direction", 0.0)}),
                "property 'direction' must not be 0"},
        BadCase{"corner_as_polyline", line(5, "rotary_laser_corner", {{2, 2}, {6, 2}}),
                "placed with a point or a rectangle"}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- what a map builds

TEST_F(HazardTypes, DesignerValuesReachTheBehaviours) {
    // Every object is valid here, one or more values being set on all but the corner.
    // ccCamRotateSpeed is written as the integer 30 and still has to arrive as 30.f, so whole
    // numbers are accepted for float properties. The ids matter, as they end up in names such as
    // "Police_2" and "static_laser_3" that are looked up below.
    GameObject* root = load(json::array(
        {point(1, "cctv", 3, 9,
               {prop("startingRotation", 300.0), prop("rotationAngle", -45.0),
                prop("ccCamRotateSpeed", 30), prop("sideReachWait", 0.5), prop("rayLength", 5.0)}),
         line(2, "officer", {{2, 2}, {8, 2}, {8, 6}},
              {prop("speed", 1.5), prop("startDelay", 2.0), prop("flashlightAngle", 40.0)}),
         rect(
             3, "static_laser", 10, 4, 4, 0.25,
             {prop("requireKeyToShutdown", true), prop("howManyKeyRequired", 2),
              prop("laserOffTimeMin", 2.0), prop("laserOffTimeMax", 2.5), prop("startDelay", 1.0)}),
         line(4, "moving_laser", {{12, 8}, {16, 8}}, {prop("speed", 2.0), prop("beamYaw", 180.0)}),
         point(6, "rotary_laser", 15, 3,
               {prop("rotationSpeed", 45.0), prop("direction", -1.0),
                prop("startingRotationY", 30.0), prop("laserReach", 6.0)}),
         point(7, "rotary_laser_corner", 18, 10)}));
    ASSERT_NE(root, nullptr);
    Transform& t = root->transform();

    auto* cam = engine.find("ccCamMain")->getComponent<CcCam>();
    ASSERT_NE(cam, nullptr);
    // Exact comparison is fine for values merely carried over, such as 300 or 0.5, which a float
    // holds exactly. Positions and angles that went through a calculation get a tolerance instead.
    EXPECT_EQ(cam->startingRotation, 300.f);
    EXPECT_EQ(cam->rotationAngle, -45.f);
    EXPECT_EQ(cam->ccCamRotateSpeed, 30.f);
    EXPECT_EQ(cam->sideReachWait, 0.5f);
    EXPECT_EQ(cam->rayLength, 5.f);
    EXPECT_NEAR(cam->transform().localEulerAngles().y, 300.f, 0.01f) << "starts at its near end";

    Transform* officerAt = t.find("Police_2");
    ASSERT_NE(officerAt, nullptr);
    GameObject* officer = &officerAt->gameObject();
    EXPECT_EQ(officer->tag(), "police");
    ASSERT_NE(officer->getComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(officer->getComponent<Rigidbody>()->type, BodyType::Kinematic);
    EXPECT_TRUE(officer->getComponent<Collider>()->isTrigger);
    auto* patrol = officer->getComponent<PolicePathManager>();
    EXPECT_EQ(patrol->speed, 1.5f);
    EXPECT_EQ(patrol->startDelay, 2.f);
    ASSERT_EQ(patrol->route().size(), 3u);
    // Route point 2 is the third one, (8, 6). Its z was written as pixel y = 384 - 192 = 192, so
    // getting 6 back shows that the loader undoes the flip.
    EXPECT_NEAR(patrol->route()[2]->transform().position().x, 8.f, 1e-4f);
    EXPECT_NEAR(patrol->route()[2]->transform().position().z, 6.f, 1e-4f);
    EXPECT_NEAR(officer->transform().position().x, 2.f, 1e-4f) << "starts on its first point";
    Transform* light = officer->transform().find("PoliceFlashlightBody");
    ASSERT_NE(light, nullptr);
    auto* beam = light->gameObject().getComponent<CcCam>();
    EXPECT_EQ(beam->rotationAngle, 40.f);
    // A sweep of 40 degrees from 250 ends at 290, so its middle is 270: the start is 270 less half
    // the sweep.
    EXPECT_EQ(beam->startingRotation, 250.f) << "centred on the officer's way";
    EXPECT_NE(t.find("Police_2_route")->gameObject().getComponent<DrawPathsInEditor>(), nullptr);

    auto* sl = t.find("static_laser_3")->gameObject().getComponent<StaticLaser>();
    EXPECT_TRUE(sl->requireKeyToShutdown);
    EXPECT_EQ(sl->howManyKeyRequired, 2);
    EXPECT_EQ(sl->laserOffTimeMin, 2.f);
    EXPECT_EQ(sl->laserOffTimeMax, 2.5f);
    EXPECT_EQ(sl->startDelay, 1.f);
    GameObject* ray = sl->laserRay.get();
    EXPECT_EQ(ray->tag(), "staticLaser");
    EXPECT_EQ(ray->layer(), kIgnoreRaycastLayer);
    EXPECT_TRUE(ray->getComponent<Collider>()->isTrigger);

    auto* ml = t.find("moving_laser_4")->gameObject().getComponent<MovingLaser>();
    EXPECT_EQ(ml->speed, 2.f);
    // The second point of the polyline becomes the end position, as the first is where the laser
    // starts.
    EXPECT_NEAR(ml->dummyEndPos->transform().position().x, 16.f, 1e-4f);
    EXPECT_NEAR(ml->transform().eulerAngles().y, 180.f, 0.01f);

    auto* rl = t.find("RotaryLaser_6")->gameObject().getComponent<RotaryLaser>();
    EXPECT_EQ(rl->rotationSpeed, 45.f);
    EXPECT_EQ(rl->direction, -1.f);
    EXPECT_EQ(rl->startingRotationY, 30.f);
    EXPECT_EQ(rl->laserReach, 6.f);
    EXPECT_NE(t.find("RotaryLaserCorner"), nullptr) << "the corner behaviour needs this name";
}

TEST_F(HazardTypes, CameraFromAMapCatchesTheBurglarAndDrawsItsFan) {
    load(json::array({point(1, "cctv", 5, 5)}));  // looks along +x, sweeping to 60
    burglar(Vec3(7.f, 0.f, 5.f));
    // Three frames are too few for the sweep to turn away from the burglar, who stands 2 units
    // straight ahead.
    frames(3);
    auto* cam = engine.find("ccCamMain")->getComponent<CcCam>();
    EXPECT_TRUE(cam->caughtPlayer());
    EXPECT_TRUE(GamePlayScript::isLevelOver);
    for (const auto& l : cam->sightLines) {
        ASSERT_TRUE(l);
        EXPECT_TRUE(l->enabled());
        // Two positions each: where the ray starts and where it ends.
        EXPECT_EQ(l->positions.size(), 2u);
    }
}

TEST_F(HazardTypes, OfficerFromAMapWalksAndItsFlashlightCatchesWhatIsAhead) {
    load(json::array({line(1, "officer", {{2, 5}, {12, 5}}, {prop("speed", 2.0)})}));
    // Beyond the flashlight's reach at first, and in its way.
    burglar(Vec3(9.f, 0.f, 5.f));
    // At 2 units a second the officer has reached x = 4 at most, which leaves 5 units to the
    // burglar at x = 9.
    run(1.f);
    EXPECT_FALSE(GamePlayScript::isLevelOver);
    run(2.f);
    EXPECT_TRUE(GamePlayScript::isLevelOver);
    EXPECT_GE(soundsPlayed("deathPolice"), 1);
    GameObject* officer = engine.find("Police_1");
    ASSERT_NE(officer, nullptr);
    // Further than he could have come in the first second, so he went on walking after the first
    // check.
    EXPECT_GT(officer->transform().position().x, 4.f);
}

TEST_F(HazardTypes, StaticLaserFromAMapKeepsItsCycle) {
    load(json::array({rect(1, "static_laser", 4, 4, 4, 0.25)}));
    auto* sl = engine.find("static_laser_1")->getComponent<StaticLaser>();
    // The two checks lie either side of the moment the beam comes on: harmless after 0.4 s,
    // harmful after 0.7 s.
    run(0.4f);
    EXPECT_FALSE(sl->beamHarmful());
    run(0.3f);
    EXPECT_TRUE(sl->beamHarmful());
    EXPECT_GT(sl->beamAlpha(), 0.f);
    auto* glow = sl->laserRay->getComponent<MeshRenderer>();
    EXPECT_TRUE(glow->material.unlit);
    EXPECT_TRUE(glow->material.transparent);
}

TEST_F(HazardTypes, RouteOverlayShowsOnlyWhenAskedFor) {
    // The last argument makes the route a polygon, that is, a closed one.
    load(json::array({line(1, "officer", {{2, 2}, {8, 2}, {8, 6}}, json::array(), true)}));
    auto* overlay = engine.find("Police_1_route")->getComponent<DrawPathsInEditor>();
    frames(2);
    EXPECT_FALSE(overlay->line->enabled());
    // A static switch shared by all overlays, which would carry over into later tests. It is
    // therefore on for one frame only and is reset before the checks. No frame runs after the
    // reset, so the line still has the state it was drawn in.
    DrawPathsInEditor::showRoutes = true;
    frames(1);
    DrawPathsInEditor::showRoutes = false;
    EXPECT_TRUE(overlay->line->enabled());
    EXPECT_EQ(overlay->line->positions.size(), 4u) << "three waypoints, closed";
}

}  // namespace
}  // namespace qb
