// The level checks on small levels written on the fly: one that passes every rule, and copies of it
// broken one way each.
#include "shell/level_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/settings.h"
#include "temp_dir.h"
#include "tiled_map.h"

namespace qb {
namespace {

using test::json;
using test::tiledPoint;
using test::tiledProp;
using test::tiledRect;

constexpr float kDepth = 12;  // the map is 20 x 12 units, one 800 x 480 screen

// Mode 1 level 1 (100 in 40 s): two rooms with a closed door between them, the key and one pile in
// the west room with the burglar, two piles in the east room and the exit in the east wall. Every
// pickup stays clear of the HUD's corners, its left button and its joystick pad.
json levelObjects() {
    // A pile's worth is its first and only property, which the cases below rely on when they edit
    // entry 0 of its properties. The three piles make 40 + 30 + 30 = 100, exactly the target, so
    // taking 1 off any of them breaks the money rule.
    auto value = [](int v) { return json::array({tiledProp("value", "int", v)}); };
    // Order matters here: the cases below replace the door by its index, 7 (id 8), so a new object
    // belongs at the end. Rectangles are given by centre and size. The door at z 6, 2 deep, covers
    // z 5 to 7, which is the whole gap between divider_low (0.5 to 5) and divider_high (7 to
    // 11.5).
    return json::array({
        tiledRect(1, "wall", 10, 0.25f, 20, 0.5f, kDepth, {}, "south"),
        tiledRect(2, "wall", 10, 11.75f, 20, 0.5f, kDepth, {}, "north"),
        tiledRect(3, "wall", 0.25f, 6, 0.5f, 11, kDepth, {}, "west"),
        tiledRect(4, "wall", 19.75f, 2.75f, 0.5f, 5.5f, kDepth, {}, "east_low"),
        tiledRect(5, "wall", 19.75f, 9.5f, 0.5f, 4, kDepth, {}, "east_high"),
        tiledRect(6, "wall", 10, 2.75f, 0.5f, 4.5f, kDepth, {}, "divider_low"),
        tiledRect(7, "wall", 10, 9.25f, 0.5f, 4.5f, kDepth, {}, "divider_high"),
        tiledRect(8, "closed_door", 10, 6, 0.5f, 2, kDepth, {}, "door"),
        tiledRect(9, "exit", 19.75f, 6.5f, 0.5f, 2, kDepth, {}, "exit"),
        tiledPoint(10, "burglar", 5, 6, kDepth, {}, "burglar"),
        tiledPoint(11, "key", 6, 9, kDepth, {}, "key"),
        tiledPoint(12, "money", 7, 5, kDepth, value(40), "cash_a"),
        tiledPoint(13, "money", 13, 8, kDepth, value(30), "cash_b"),
        tiledPoint(14, "money", 15, 5, kDepth, value(30), "cash_c"),
    });
}

// Returns a reference into the array, so an edit through it changes the level itself. Use it at
// once: a later push_back on the same array may move the elements. A misspelt name throws, which
// fails the test rather than checking a level nobody changed.
json& objectNamed(json& objects, const std::string& name) {
    for (json& o : objects)
        if (o["name"] == name) return o;
    throw std::runtime_error("no object " + name);
}

// Converts world units to the map's pixels, 32 to a unit. The map's y runs down while z runs up,
// hence the flip: (14, 10) becomes x 448, y 64. This suits point objects, whose x and y are the
// position itself; a rectangle would need its corner worked out.
void moveTo(json& o, float x, float z) {
    o["x"] = x * 32.f;
    o["y"] = (kDepth - z) * 32.f;
}

// Stands in the east room at z 9.75 to 11.25, away from the walk between the pickups, so a level
// with it can only fall foul of the computers rule and not of reach.
json staticLaser(int id, bool needsComputer) {
    return tiledRect(id, "static_laser", 15, 10.5f, 0.2f, 1.5f, kDepth,
                     json::array({tiledProp("requireKeyToShutdown", "bool", needsComputer)}),
                     "vault_laser");
}

class LevelChecks : public ::testing::Test {
  protected:
    void SetUp() override {
        setLogEcho(false);
        ASSERT_TRUE(setPrefsPath(dir.file("prefs.sqlite")));
        std::filesystem::create_directories(dir.file("levels/Mode1"));
        std::filesystem::create_directories(dir.file("replays/Mode1"));
        test::writeBytes(dir.file("replays/Mode1/mode1_lvl1.txt"), "# run: --mode 1 --level 1\n");
        ASSERT_TRUE(gameSettings().applyOverrides({"assets.levels=" + dir.file("levels")}));
    }
    void TearDown() override {
        gameSettings().applyOverrides({"assets.levels="});
        setLogEcho(true);
    }

    void write(const json& objects, test::TiledProps mapProps = {}) {
        test::writeBytes(dir.file("levels/Mode1/mode1_lvl1.tmj"),
                         test::tiledMap(20, 12, objects, std::move(mapProps)).dump(1));
    }
    LevelCheckReport check(const json& objects, test::TiledProps mapProps = {}) {
        write(objects, std::move(mapProps));
        return checkLevel(1, 1, dir.file("replays"));
    }
    std::string file() const { return dir.file("levels/Mode1/mode1_lvl1.tmj"); }

    test::TempDir dir;
};

// Joins the findings into one text for the failure messages, so a broken expectation shows which
// rule complained.
std::string allLines(const LevelCheckReport& r) {
    std::string s;
    for (const std::string& l : r.lines()) s += l + "\n";
    return s;
}

// The base for the other cases: this level must pass every rule, or the broken copies would prove
// nothing about the one thing they change. The 21.7 units at speed 3 take about 7.2 s, far inside
// the 40 s limit.
TEST_F(LevelChecks, ASoundLevelPassesAndItsMeasuresAreReported) {
    const LevelCheckReport r = check(levelObjects());
    EXPECT_TRUE(r.passed()) << allLines(r);
    EXPECT_EQ(r.money, 100);
    EXPECT_EQ(r.target, 100);
    EXPECT_EQ(r.seconds, 40);
    EXPECT_FLOAT_EQ(r.speed, 3.f);
    EXPECT_TRUE(r.walkExact);
    // Through the middles: start (5, 6), the key (6, 9), cash_a (7, 5), straight through the
    // doorway to cash_b (13, 8), cash_c (15, 5) and the exit's face (19.1 for the burglar's centre,
    // at z 5.5): 3.16 + 4.12 + 6.71 + 3.61 + 4.12 = 21.7 units, and the grid's steps keep within
    // 3%.
    EXPECT_GT(r.walkUnits, 21.7f);
    EXPECT_LT(r.walkUnits, 21.7f * 1.03f);
    // The time follows from the measured walk and not from the estimate of 21.7, so this holds
    // wherever the walk lands inside the 3% band.
    EXPECT_NEAR(r.walkSeconds, r.walkUnits / 3.f, 1e-4f);
    // rfind with position 0 can match only at the very start, so it serves as a "begins with"
    // test; the walk's figures that follow are left open.
    EXPECT_EQ(r.summary().rfind(file() + ": passes: money 100 of 100, walk ", 0), 0u)
        << r.summary();
}

TEST_F(LevelChecks, ManyPickupsAreOrderedByAQuickSearchThatStillFindsTheStraightWalk) {
    // Eighteen piles in a row across an empty room, listed out of order: the walk runs along the
    // row from the key at its west end to the exit in the east wall.
    json objects = json::array({
        tiledRect(1, "wall", 10, 0.25f, 20, 0.5f, kDepth),
        tiledRect(2, "wall", 10, 11.75f, 20, 0.5f, kDepth),
        tiledRect(3, "wall", 0.25f, 6, 0.5f, 11, kDepth),
        tiledRect(4, "wall", 19.75f, 3, 0.5f, 6, kDepth),
        tiledRect(5, "wall", 19.75f, 9.5f, 0.5f, 4, kDepth),
        tiledRect(6, "exit", 19.75f, 6.5f, 0.5f, 1, kDepth),
        tiledPoint(7, "burglar", 5, 6.5f, kDepth),
        tiledPoint(8, "key", 5.5f, 7.5f, kDepth),
    });
    // Seventeen piles of 5 and a last one of 15 make 85 + 15 = 100, so the money rule is met and
    // only the ordering is on trial.
    for (int i = 0; i < 18; ++i) {
        // 7 and 18 share no factor, so i * 7 modulo 18 visits all the slots before repeating: 0,
        // 7, 14, 3, 10 and so on. Slot 17, the last of the row, lies at x 5.8 + 11.9 = 17.7.
        const int slot = (i * 7) % 18;  // every slot once, out of order
        objects.push_back(tiledPoint(20 + i, "money", 5.8f + 0.7f * slot, 6.5f, kDepth,
                                     json::array({tiledProp("value", "int", i < 17 ? 5 : 15)})));
    }
    const LevelCheckReport r = check(objects);
    EXPECT_TRUE(r.passed()) << allLines(r);
    // With eighteen piles and a key the order is no longer proved to be the shortest, and the
    // report has to admit it, here and in the summary's wording below.
    EXPECT_FALSE(r.walkExact);
    // Up to the key and back down to the row (1.1 + 1.3), then along it from x 5.8 to the exit
    // face at 19.1: some 15.7 units.
    EXPECT_GT(r.walkUnits, 15.f);
    // Tight enough to catch a poor order: taking two neighbouring piles in the middle of the row
    // the wrong way round adds 2 x 0.7 = 1.4 units, which would lift some 15.7 above 16.5.
    EXPECT_LT(r.walkUnits, 16.5f);
    EXPECT_NE(r.summary().find("(best order found)"), std::string::npos) << r.summary();
}

// What blocks the path and what does not: gates, lasers and officers' routes never seal a way.
struct Passable {
    // Shown by PrintTo when a case fails, since the case's own name is just a number.
    const char* what;
    std::function<void(json&)> change;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Passable; without it a failure would print the struct's raw bytes.
void PrintTo(const Passable& p, std::ostream* os) {
    *os << p.what;
}

class LevelChecksPassable : public LevelChecks, public ::testing::WithParamInterface<Passable> {};

// Each change is made to a fresh copy of the sound level, so the cases don't add up. A walk longer
// than 0 shows that a way was really found and measured.
TEST_P(LevelChecksPassable, DoNotBlockTheWay) {
    json objects = levelObjects();
    GetParam().change(objects);
    const LevelCheckReport r = check(objects);
    EXPECT_TRUE(r.passed()) << allLines(r);
    EXPECT_GT(r.walkUnits, 0.f);
}

INSTANTIATE_TEST_SUITE_P(
    Level, LevelChecksPassable,
    ::testing::Values(
        Passable{
            "a gate in place of the door",
            [](json& o) { o[7] = tiledRect(8, "gate", 10, 6, 0.2f, 1.8f, kDepth, {}, "gate"); }},
        Passable{"a doorway 0.8 wide, the burglar being 0.6 across",
                 [](json& o) {
                     // Takes the door's place and fills z 5 to 6.2, leaving 6.2 to 7 open: 0.8
                     // units for a burglar 0.6 across.
                     o[7] = tiledRect(8, "wall", 10, 5.6f, 0.5f, 1.2f, kDepth, {}, "narrowing");
                 }},
        Passable{"a laser across the doorway that hacking does not shut down",
                 [](json& o) {
                     // Carries no requireKeyToShutdown property, so it asks for no computer, and
                     // it covers the doorway's full z 5 to 7 just east of the divider.
                     o.push_back(tiledRect(20, "static_laser", 11, 6, 0.2f, 2, kDepth, {}, "l"));
                 }},
        Passable{"an officer walking across the doorway",
                 [](json& o) {
                     // An object with a route is a polyline and not a point, so the point mark is
                     // taken off. The route's points are offsets in pixels from the start with y
                     // running down: -4 * 32 leads from z 4 up to z 8, right across the doorway.
                     json officer = tiledPoint(21, "officer", 11, 4, kDepth, {}, "guard");
                     officer.erase("point");
                     officer["polyline"] =
                         json::array({{{"x", 0}, {"y", 0}}, {{"x", 0}, {"y", -4 * 32}}});
                     o.push_back(officer);
                 }}),
    [](const ::testing::TestParamInfo<Passable>& info) {
        // googletest allows only letters, digits and underscores in these names, so the
        // description can't be used and the index keeps them unique.
        return "Case" + std::to_string(info.index);
    });

// A copy broken one way: the rule that fails, the object it names and what it says.
struct Broken {
    const char* what;
    std::function<void(json&)> change;
    const char* line;  // how the first finding begins, after the file name
};

void PrintTo(const Broken& b, std::ostream* os) {
    *os << b.what;
}

class LevelChecksBroken : public LevelChecks, public ::testing::WithParamInterface<Broken> {};

// Only the first finding is compared, so the rule a case aims at must be reported ahead of any
// other the same change sets off. The summary has to say that the level fails, too.
TEST_P(LevelChecksBroken, FailWithALineNamingTheLevelTheObjectAndTheRule) {
    json objects = levelObjects();
    GetParam().change(objects);
    const LevelCheckReport r = check(objects);
    ASSERT_FALSE(r.passed());
    ASSERT_FALSE(r.lines().empty());
    EXPECT_EQ(r.lines()[0].rfind(file() + ": " + GetParam().line, 0), 0u) << allLines(r);
    EXPECT_EQ(r.summary().rfind(file() + ": fails: ", 0), 0u) << r.summary();
}

INSTANTIATE_TEST_SUITE_P(
    Level, LevelChecksBroken,
    ::testing::Values(
        Broken{"a wall that seals the exit",
               [](json& o) {
                   o.push_back(tiledRect(30, "wall", 19.25f, 6.5f, 0.5f, 3, kDepth, {}, "crates"));
               },
               "object 9 (exit 'exit'): reach: cannot be reached from the burglar's start, even "
               "with every door opened by the key"},
        Broken{"a doorway 0.5 wide, narrower than the burglar",
               [](json& o) {
                   o[7] = tiledRect(8, "wall", 10, 5.75f, 0.5f, 1.5f, kDepth, {}, "narrowing");
               },
               "object 9 (exit 'exit'): reach: cannot be reached from the burglar's start, even "
               "with every door opened by the key"},
        Broken{"money one short",
               [](json& o) { objectNamed(o, "cash_a")["properties"][0]["value"] = 39; },
               "money: the money adds up to 99, the level's target is 100 (short by 1)"},
        Broken{"a laser without its computer", [](json& o) { o.push_back(staticLaser(31, true)); },
               "object 31 (static_laser 'vault_laser'): computers: needs 1 hacked computer to "
               "shut down, the level holds 0"},
        Broken{"the key behind the door it opens",
               [](json& o) { moveTo(objectNamed(o, "key"), 14, 10); },
               "object 11 (key 'key'): reach: cannot be reached from the burglar's start: walls "
               "or closed doors are in the way (doors open only once a key is taken)"},
        Broken{"a burglar inside a wall", [](json& o) { moveTo(objectNamed(o, "burglar"), 10, 9); },
               "object 10 (burglar 'burglar'): reach: stands where it cannot move: its circle "
               "overlaps a wall or a door"},
        Broken{"a burglar too slow for the time limit",
               [](json& o) {
                   objectNamed(o, "burglar")["properties"] =
                       json::array({tiledProp("speed", "float", 0.5f)});
               },
               "time: the shortest walk through every pickup to the exit is "},
        Broken{"a map the loader refuses",
               [](json& o) { objectNamed(o, "cash_b")["properties"][0]["type"] = "string"; },
               "load: object 13 (money 'cash_b'): property 'value' of type string holds no text"}),
    [](const ::testing::TestParamInfo<Broken>& info) {
        return "Case" + std::to_string(info.index);
    });

// The view fits the whole map clear of the HUD on every screen, so the sound level passes; a view
// set closer by the map's properties leaves the map's edges under the HUD, and the rule names
// hazards there as well as pickups.
TEST_F(LevelChecks, TheHudRuleNamesHazardsAndPickupsAViewSetCloserLeavesUnderTheHud) {
    const test::TiledProps closer = {tiledProp("view_x", "float", 10),
                                     tiledProp("view_z", "float", 6),
                                     tiledProp("view_size", "float", 5)};
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        const char* line;  // how the first finding begins, after the file name
    };
    const Case cases[] = {
        {"a camera under the timer",
         [](json& o) { o.push_back(tiledPoint(20, "cctv", 10, 11.6f, kDepth, {}, "north_cam")); },
         "object 20 (cctv 'north_cam'): hud: lies under the HUD's 'TimerLabel' on 800 x 480 "
         "(touch scheme"},
        {"a door laser with an emitter under the coin counter",
         [](json& o) {
             o.push_back(tiledRect(21, "static_laser", 2.5f, 11.4f, 3.f, 0.2f, kDepth, {}, "l"));
         },
         "object 21 (static_laser 'l'): hud: lies under the HUD's 'coin_icon' on 800 x 480 "},
        {"money under the pause button",
         [](json& o) { moveTo(objectNamed(o, "cash_c"), 18.7f, 11.6f); },
         "object 14 (money 'cash_c'): hud: lies under the HUD's 'pause_btn' on 800 x 480 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json objects = levelObjects();
        c.change(objects);
        EXPECT_TRUE(check(objects).passed()) << allLines(check(objects));
        const LevelCheckReport r = check(objects, closer);
        ASSERT_FALSE(r.passed());
        EXPECT_EQ(r.lines()[0].rfind(file() + ": " + c.line, 0), 0u) << allLines(r);
    }
}

// The rest of the level is sound, so the missing replay must be the one finding, and the whole
// line is compared, path included.
TEST_F(LevelChecks, ALevelWithoutItsReplayFails) {
    std::filesystem::remove(dir.file("replays/Mode1/mode1_lvl1.txt"));
    const LevelCheckReport r = check(levelObjects());
    ASSERT_EQ(r.lines().size(), 1u);
    EXPECT_EQ(r.lines()[0], file() + ": replay: has no replay (" +
                                dir.file("replays/Mode1/mode1_lvl1.txt") + ")");
}

TEST_F(LevelChecks, TheToolChecksEveryLevelOfTheFolderAndSaysWhichFail) {
    write(levelObjects());
    // A second level: money one short (mode 1 level 2 asks for 150).
    json second = levelObjects();
    // Level 2 asks for 150, so 89 + 30 + 30 = 149 leaves it one short while level 1 in the same
    // folder still passes.
    objectNamed(second, "cash_a")["properties"][0]["value"] = 89;
    test::writeBytes(dir.file("levels/Mode1/mode1_lvl2.tmj"),
                     test::tiledMap(20, 12, second).dump());
    // An empty file is enough: the last run below passes level 2 with it.
    test::writeBytes(dir.file("replays/Mode1/mode1_lvl2.txt"), "");
    std::ostringstream out, err;
    const int code = levelCheckMain({"--all", "--replays", dir.file("replays")}, out, err);
    // One failing level makes the whole run end with 1 although the other passes. The codes tested
    // here are 0 for passed, 1 for a failed level and, further down, 2 for arguments that make no
    // sense.
    EXPECT_EQ(code, 1) << err.str();
    const std::string level2 = dir.file("levels/Mode1/mode1_lvl2.tmj");
    EXPECT_NE(out.str().find(file() + ": passes: "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(level2 +
                             ": money: the money adds up to 149, the level's target is 150 (short "
                             "by 1)\n"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find(level2 + ": fails: "), std::string::npos) << out.str();

    // The same folder with level 1 picked alone ends with 0, so the failing neighbour doesn't
    // count when it wasn't asked for.
    std::ostringstream out1, err1;
    EXPECT_EQ(levelCheckMain({"--mode", "1", "--level", "1", "--replays", dir.file("replays")},
                             out1, err1),
              0)
        << out1.str() << err1.str();
    // A rule left out is said so, and its findings no longer fail the level.
    std::ostringstream out2, err2;
    EXPECT_EQ(levelCheckMain({"--mode", "1", "--level", "2", "--replays", dir.file("replays"),
                              "--skip", "money,hud"},
                             out2, err2),
              0)
        << out2.str() << err2.str();
    // The colon matters: it belongs to a finding of the money rule, while a passing summary writes
    // "money 100 of 100" without one.
    EXPECT_EQ(out2.str().find("money:"), std::string::npos) << out2.str();
    EXPECT_NE(out2.str().find(" (not checked: money, hud)\n"), std::string::npos) << out2.str();
}

// Covers nothing asked for, a mode without a level, numbers outside the 3 modes and 18 levels,
// --all mixed with one level, a missing value, a rule that may not be skipped (load), a misspelt
// rule beside a good one and an unknown option. No folder is set up, as refusal must come before
// any level is read.
TEST(LevelCheckTool, RefusesBadArguments) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"--mode", "1"},
                                               {"--mode", "4", "--level", "1"},
                                               {"--mode", "1", "--level", "19"},
                                               {"--all", "--mode", "1", "--level", "1"},
                                               {"--replays"},
                                               {"--all", "--skip", "load"},
                                               {"--all", "--skip", "reach,hudd"},
                                               {"--bogus"}}) {
        std::ostringstream out, err;
        // 2 keeps a mistake on the command line apart from a level that fails, which gives 1.
        EXPECT_EQ(levelCheckMain(args, out, err), 2) << ::testing::PrintToString(args);
        EXPECT_EQ(err.str().rfind("quobblet-levelcheck: ", 0), 0u) << err.str();
    }
}

}  // namespace
}  // namespace qb
