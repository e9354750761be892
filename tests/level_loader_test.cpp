// Level files: the map's units, axes and rotations as the editor draws them, every Tiled shape and
// property kind, one clear line for each kind of broken map with nothing left behind, the view and
// the resource loader, and the shipped levels: their haul adds up to the target and a plain walk
// through each one takes all money and the key and leaves by the exit in good time.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "hazards/hazard_types.h"
#include "level/level_controller.h"
#include "levelfile/level_loader.h"
#include "platform/physics.h"
#include "platform/settings.h"
#include "play_world.h"
#include "state/burglar_state.h"
#include "state/level_tables.h"

namespace qb {
namespace {

using test::json;
using test::tiledPoint;
using test::tiledProp;
using test::tiledRect;

// Test types: "test_probe" keeps every object it is given and counts the wakes of what it built,
// and takes one property of every kind; "test_marker" builds nothing; "test_linked" checks in a
// deferred step that its "target" was built.
std::vector<LevelObject>& probed() {
    // A function-local static is built on first use, so the builder registered below and the tests
    // share one list whatever the order of start-up. It outlives a single test, which is why SetUp
    // empties it.
    static std::vector<LevelObject> v;
    return v;
}
int& probeWakes() {
    // Shared in the same way as probed(). The function returns a reference so that WakeCounter can
    // add to the count and SetUp can put it back to 0.
    static int n = 0;
    return n;
}
// Attached to what the test builders make. Building and waking are separate moments: a map that
// fails halfway may have built some of its objects, and this counter tells whether one of them
// came alive before the failure was known.
class WakeCounter : public Behaviour {
  public:
    void awake() override { ++probeWakes(); }
};

// The "test_" prefix of the three names matters: EveryRegisteredTypeHasATypoCase skips types that
// begin with it, so a test type under another name would be asked for an entry in kTypos.
void registerTestTypes() {
    // The list is what the type accepts, and a property outside it makes the whole map fail. The
    // defaults 3, 1.5 and "x" are the values EveryTiledPropertyKindReadsAsItsType expects for an
    // object that sets nothing, so change both together.
    registerLevelObjectType("test_probe",
                            {{flagProp("b", false), intProp("i", 3, atLeast(-100, 100)),
                              numberProp("f", 1.5f, atLeast(-100, 100)), textProp("s", "x"),
                              textProp("c", ""), textProp("p", ""), textProp("plain", ""),
                              objectRefProp("o"), objectRefProp("none"), objectRefProp("target")},
                             [](LevelBuild& b, const LevelObject& o) {
                                 // Stores a copy, so a test can still look at the object as the
                                 // builder saw it once the load is over.
                                 probed().push_back(o);
                                 GameObject* g = b.engine().createObject(o.name, b.root());
                                 // Puts the centre and yaw worked out by the loader onto a real
                                 // object. ShapesLandWhereTheEditorDrawsThem can then check the
                                 // turn through the transform as well as through the numbers.
                                 g->transform().setLocalPosition(o.position);
                                 g->transform().setLocalEulerAngles(Vec3(0.f, o.yaw, 0.f));
                                 g->addComponent<WakeCounter>();
                                 return g;
                             }});
    // Returning null leaves the id known to the map but without a scene object. A reference to
    // such an object passes the check for dangling references, and b.built() still says no.
    registerLevelObjectType("test_marker", {{}, [](LevelBuild&, const LevelObject&) -> GameObject* {
                                                return nullptr;
                                            }});
    // Covers the errors that can be found only once the other objects exist. The builder makes its
    // own object first and leaves the question about the target to a deferred step.
    registerLevelObjectType("test_linked",
                            {{objectRefProp("target")}, [](LevelBuild& b, const LevelObject& o) {
                                 GameObject* g = b.engine().createObject(o.name, b.root());
                                 g->addComponent<WakeCounter>();
                                 // The id is read here and captured by value, so the deferred step
                                 // does not depend on `o`. The builder itself is captured by
                                 // reference, so the step has to run while that LevelBuild still
                                 // exists.
                                 const int target = o.getObjectRef("target");
                                 // Passing `o` ties the step to its object. The exception below
                                 // carries the property part alone, and the finished line still
                                 // begins with "object 6 (test_linked 'link'): ", as the
                                 // broken-map case expects.
                                 b.defer(o, [&b, target] {
                                     if (!b.built(target))
                                         throw LevelError("property 'target' names object " +
                                                          std::to_string(target) +
                                                          ", which has no scene object");
                                 });
                                 return g;
                             }});
}

// Base of the tests that load something: a play world with the hazard types and the test types
// registered, and with empty records of what was built.
class LoaderTest : public test::PlayWorld {
  protected:
    // The base class sets up the world first. The list and the counter are cleared for each test
    // because they are statics, and objects of an earlier test with the same ids would otherwise
    // be found first.
    void SetUp() override {
        PlayWorld::SetUp();
        registerTestTypes();
        registerHazardTypes();
        probed().clear();
        probeWakes() = 0;
    }
};

// Returns the first object with this id. The list grows over all loads of one test, so a second
// load needs fresh ids: the property test uses 1 for its first probe and 3 for its second. The
// reference points into the vector and may dangle after a later load adds to it.
const LevelObject& probe(int id) {
    for (const LevelObject& o : probed())
        if (o.id == id) return o;
    // With no object to refer to, an exception ends the test and puts the missing id into its
    // report.
    throw std::runtime_error("object " + std::to_string(id) + " was not built");
}

// Compares each axis by itself with a small tolerance, since turned positions go through sine and
// cosine and need not come out exact. A failure names the axis that is off.
void expectVec(const Vec3& got, const Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// ---- units, axes, shapes and properties

TEST_F(LoaderTest, ShapesLandWhereTheEditorDrawsThem) {
    // 4 x 3 tiles: 128 x 96 map pixels, 4 x 3 world units; map y 0 is the far edge, world z 3.
    json objs = json::array();
    // A tile is 32 pixels and one world unit. Pixel (32, 32) is therefore x 32 / 32 = 1 and z 3 -
    // 32 / 32 = 2, as y runs down the map and z runs up it.
    objs.push_back(
        {{"id", 1}, {"name", "pt"}, {"type", "test_probe"}, {"x", 32}, {"y", 32}, {"point", true}});
    // Has no "rotation" field, so it also covers a rectangle that leaves the turn out.
    objs.push_back({{"id", 2},
                    {"name", "flat"},
                    {"type", "test_probe"},
                    {"x", 0},
                    {"y", 0},
                    {"width", 64},
                    {"height", 32}});
    // Tiled turns a rectangle about its top-left corner, clockwise.
    objs.push_back({{"id", 3},
                    {"name", "turned"},
                    {"type", "test_probe"},
                    {"x", 64},
                    {"y", 64},
                    {"width", 64},
                    {"height", 32},
                    {"rotation", 90}});
    // An ellipse is given by its bounding box, whose top-left corner is at (x, y), just like a
    // rectangle.
    objs.push_back({{"id", 4},
                    {"name", "round"},
                    {"type", "test_probe"},
                    {"x", 0},
                    {"y", 64},
                    {"width", 32},
                    {"height", 32},
                    {"ellipse", true}});
    // The points of a line are relative to the object's own x and y, so the first one, (0, 0), is
    // map pixel (32, 32).
    objs.push_back(
        {{"id", 5},
         {"name", "line"},
         {"type", "test_probe"},
         {"x", 32},
         {"y", 32},
         {"polyline",
          json::array({{{"x", 0}, {"y", 0}}, {{"x", 64}, {"y", 0}}, {{"x", 64}, {"y", 32}}})}});
    // The turn pivots on the object's x and y, here (32, 32), and moves each point about that
    // pivot before it becomes a world position.
    objs.push_back(
        {{"id", 6},
         {"name", "tri"},
         {"type", "test_probe"},
         {"x", 32},
         {"y", 32},
         {"rotation", 90},
         {"polygon",
          json::array({{{"x", 0}, {"y", 0}}, {{"x", 32}, {"y", 0}}, {{"x", 0}, {"y", 32}}})}});
    // The same turn on a wall: its collider must cover what the editor shows.
    objs.push_back({{"id", 8},
                    {"name", "w"},
                    {"type", "wall"},
                    {"x", 64},
                    {"y", 0},
                    {"width", 64},
                    {"height", 32},
                    {"rotation", 90}});
    // The helper puts `objs` into the map's first layer. The layers pushed below come after it, so
    // one load covers a plain layer, a nested one and one to pass over.
    json map = test::tiledMap(4, 3, objs);
    // A nested group with offsets, and the newer "class" field for the type.
    map["layers"].push_back(
        {{"id", 2},
         {"name", "g"},
         {"type", "group"},
         {"offsetx", 32},
         {"offsety", 0},
         {"layers", json::array({{{"id", 3},
                                  {"name", "inner"},
                                  {"type", "objectgroup"},
                                  {"offsety", 32},
                                  {"objects", json::array({{{"id", 7},
                                                            {"name", "nested"},
                                                            {"class", "test_probe"},
                                                            {"x", 0},
                                                            {"y", 0},
                                                            {"point", true}}})}}})}});
    // Tile layers are pictures for the editor and are passed over.
    map["layers"].push_back({{"id", 4},
                             {"name", "tiles"},
                             {"type", "tilelayer"},
                             {"width", 4},
                             {"height", 3},
                             {"data", json::array()}});
    // The second argument is the name under which the map is loaded, and the root object takes it
    // over.
    GameObject* root = load(map, "shapes.tmj");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "shapes.tmj");

    EXPECT_TRUE(probe(1).isPoint);
    expectVec(probe(1).position, {1.f, 0.f, 2.f});
    // Positions are centres, not corners: the rectangle covers pixels 0..64 by 0..32, its centre
    // is (32, 16), and that is x 1, z 3 - 0.5 = 2.5.
    expectVec(probe(2).position, {1.f, 0.f, 2.5f});
    EXPECT_EQ(probe(2).size, Vec2(2.f, 1.f));
    // Unturned, the centre is (32, 16) pixels away from the corner. A clockwise quarter turn makes
    // that (-16, 32), so the centre is at (64 - 16, 64 + 32) = (48, 96), which is x 1.5, z 3 - 3 =
    // 0.
    expectVec(probe(3).position, {1.5f, 0.f, 0.f});
    EXPECT_FLOAT_EQ(probe(3).yaw, 90.f);
    // The size stays that of the unturned rectangle. The yaw carries the turn, so swapping width
    // and depth as well would turn the shape twice.
    EXPECT_EQ(probe(3).size, Vec2(2.f, 1.f));
    EXPECT_TRUE(probe(4).isEllipse);
    // The box covers pixels 0..32 by 64..96, so its centre (16, 80) gives x 0.5, z 3 - 2.5 = 0.5.
    expectVec(probe(4).position, {0.5f, 0.f, 0.5f});
    ASSERT_EQ(probe(5).polyline.size(), 3u);
    EXPECT_FALSE(probe(5).isPolygon);
    // The second point is 64 pixels right of (32, 32): pixel (96, 32), which is x 3, z 2.
    expectVec(probe(5).polyline[1], {3.f, 0.f, 2.f});
    expectVec(probe(5).polyline[2], {3.f, 0.f, 1.f});
    // The position of a line is the middle of its bounds, x 1..3 and z 1..2. The average of the
    // three points would give x 2.33 instead.
    expectVec(probe(5).position, {2.f, 0.f, 1.5f});
    ASSERT_EQ(probe(6).polyline.size(), 3u);
    EXPECT_TRUE(probe(6).isPolygon);
    expectVec(probe(6).polyline[1], {1.f, 0.f, 1.f});  // (32, 0) turned to (0, 32)
    expectVec(probe(6).polyline[2], {0.f, 0.f, 2.f});  // (0, 32) turned to (-32, 0)
    // Offsets add up along the layers: 32 across from the group and 32 down from the inner layer
    // put the point at pixel (32, 32), the same place as object 1.
    expectVec(probe(7).position, {1.f, 0.f, 2.f});

    // The built object stands at the centre with the yaw: its local +x runs down the map.
    GameObject* turned = root->transform().find("turned")
                             ? &root->transform().find("turned")->gameObject()
                             : nullptr;
    ASSERT_NE(turned, nullptr);
    // A yaw of 90 turns +x into -z, so one unit along the object's own x leads from (1.5, 0, 0) to
    // (1.5, 0, -1).
    expectVec(turned->transform().transformPoint(Vec3(1.f, 0.f, 0.f)), {1.5f, 0.f, -1.f});

    // The turned wall covers map x 32..64, y 0..64: world x 1..2, z 1..3.
    frames(1);
    auto* wall = root->transform().find("w")->gameObject().getComponent<BoxCollider>();
    EXPECT_TRUE(wall->containsPoint({1.5f, 0.f, 2.f}));
    EXPECT_TRUE(wall->containsPoint({1.1f, 0.f, 2.9f}));
    EXPECT_FALSE(wall->containsPoint({2.5f, 0.f, 2.5f}));  // where it would lie unturned
    // The object sits 0.6 above the floor, yet the points at y 0 tested above are inside its
    // collider. The box therefore reaches down to the floor and leaves no gap underneath.
    EXPECT_FLOAT_EQ(root->transform().find("w")->gameObject().transform().position().y, 0.6f);
}

TEST_F(LoaderTest, EveryTiledPropertyKindReadsAsItsType) {
    // One property of each Tiled kind. The object reference 2 needs a real object with that id in
    // the map, as a dangling one is refused, while 0 is how Tiled writes "no object". The last
    // entry has no "type" field at all.
    json props = json::array({tiledProp("b", "bool", true),
                              tiledProp("i", "int", -7),
                              tiledProp("f", "float", 2.5),
                              tiledProp("s", "string", "hi"),
                              tiledProp("c", "color", "#ff00ff00"),
                              tiledProp("p", "file", "../sounds/a.ogg"),
                              tiledProp("o", "object", 2),
                              tiledProp("none", "object", 0),
                              {{"name", "plain"}, {"value", "text"}}});
    ASSERT_NE(load(test::tiledMap(4, 3,
                                  json::array({tiledPoint(1, "test_probe", 1, 1, 3, props, "p1"),
                                               tiledPoint(2, "test_marker", 2, 2, 3)}))),
              nullptr);
    // This reference is used up before the second load below, which adds to the list it points
    // into.
    const LevelObject& o = probe(1);
    EXPECT_TRUE(o.getBool("b"));
    EXPECT_EQ(o.getInt("i"), -7);
    EXPECT_FLOAT_EQ(o.getFloat("f"), 2.5f);
    EXPECT_FLOAT_EQ(o.getFloat("i"), -7.f);  // a whole number serves as a number
    EXPECT_EQ(o.getString("s"), "hi");
    EXPECT_EQ(o.getString("c"), "#ff00ff00");
    EXPECT_EQ(o.getString("p"), "../sounds/a.ogg");
    EXPECT_EQ(o.getString("plain"), "text");  // no type means string
    EXPECT_EQ(o.getObjectRef("o"), 2);
    EXPECT_EQ(o.getObjectRef("none"), 0);
    // A reference that is not there reads as 0, the same as one set to no object, so callers need
    // a single test. The other kinds have no such neutral value, and the next line shows that they
    // throw.
    EXPECT_EQ(o.getObjectRef("absent"), 0);
    EXPECT_THROW(o.getInt("absent"), LevelError);
    // Numbers convert one way: an int serves where a number is wanted, but 2.5 is refused as an
    // int instead of being cut down to 2.
    EXPECT_THROW(o.getInt("f"), LevelError);
    EXPECT_THROW(o.getBool("i"), LevelError);
    EXPECT_THROW(o.getString("o"), LevelError);
    // EXPECT_THROW can check the type of the exception but not its text, so the wording needs a
    // try block. ADD_FAILURE catches the case in which nothing is thrown.
    try {
        o.getFloat("s");
        ADD_FAILURE() << "a string read as a number";
    } catch (const LevelError& e) {
        EXPECT_STREQ(e.what(), "property 's' is a string, not a number");
    }
    // What the map leaves out reads as the type's default.
    ASSERT_NE(load(test::tiledMap(4, 3, json::array({tiledPoint(3, "test_probe", 1, 1, 3)}))),
              nullptr);
    // The builder receives the object with its defaults already filled in, so the getters do not
    // throw here as they do for a name that the type does not list.
    EXPECT_FALSE(probe(3).getBool("b"));
    EXPECT_EQ(probe(3).getInt("i"), 3);
    EXPECT_FLOAT_EQ(probe(3).getFloat("f"), 1.5f);
    EXPECT_EQ(probe(3).getString("s"), "x");
    EXPECT_EQ(probe(3).getObjectRef("o"), 0);
}

// ---- floors

TEST_F(LoaderTest, FloorsWearTheirStyleAndEachLaterOneLiesAboveTheOnesBefore) {
    // The two arrays run in step. The empty first entry stands for a floor that sets no style, and
    // it has to wear the same picture as "tiles", the last one.
    const char* styles[] = {"", "wood", "carpet", "marble", "concrete", "tiles"};
    const char* pictures[] = {"floor",        "floor_wood",     "floor_carpet",
                              "floor_marble", "floor_concrete", "floor"};
    // Twelve floors share the centre (4, 3) and shrink from 8 units wide to 2.5. Each one lies
    // wholly on top of those before it, so two at the same height would fight over the same
    // pixels.
    json objs = json::array();
    for (int i = 0; i < 12; ++i) {
        json props = json::array();
        // The test of i comes first because styles has six entries and the loop runs to twelve.
        // The second test looks at the first character, which is the terminator for the empty
        // name.
        if (i < 6 && *styles[i]) props.push_back(tiledProp("style", "string", styles[i]));
        objs.push_back(
            tiledRect(i + 1, "floor", 4, 3, 8 - i * 0.5f, 6, 6, props, "f" + std::to_string(i)));
    }
    // An open doorway's boards lie on the floor too; no floor may cover them.
    objs.push_back(tiledRect(20, "closed_door", 4, 3, 2, 0.5f, 6, {}, "door"));
    GameObject* root = load(test::tiledMap(8, 6, objs));
    ASSERT_NE(root, nullptr);
    // The path leads from the level's root through the door to its child door_open. That child's
    // height is the ceiling for all twelve floors.
    const float boards = root->transform().find("door/door_open")->position().y;
    // Starts below the floor plane, so the first floor passes the "above the one before" check
    // without a special case.
    float below = -1.f;
    for (int i = 0; i < 12; ++i) {
        GameObject& floor = root->transform().find("f" + std::to_string(i))->gameObject();
        if (i < 6) {
            EXPECT_EQ(floor.getComponent<MeshRenderer>()->material.texture, pictures[i]) << i;
        }
        // Floors are pictures. A collider on one would put something solid underneath whoever
        // walks there.
        EXPECT_EQ(floor.getComponent<Collider>(), nullptr) << i;
        const float y = floor.transform().position().y;
        if (i < 6) {
            EXPECT_GT(y, below) << i;  // drawn over the one before: no depth fight
        } else {
            EXPECT_GE(y, below) << i;  // a level rarely stacks so many; they stop rising
        }
        // Checked for all twelve, also for those that no longer rise: the limit on stacking must
        // keep even the last floor under the boards.
        EXPECT_LT(y, boards) << i;
        below = y;
    }
}

// ---- broken maps

struct BrokenCase {
    // Serves as the test's name as well: the name generator at the end of the suite turns it into
    // one, so two cases must differ in more than punctuation.
    const char* what;
    // A function instead of a string, because the parameter list is set up before the tests run.
    // The text, which is long for the nested groups and the thousands of walls, is then built when
    // its own test needs it.
    std::function<std::string()> text;  // the file's content
    const char* line;                   // after "<file>: "
};

// GoogleTest finds this by argument-dependent lookup. Without it, a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.what;
}

// A sound map's content, with ids 2, 3 and 4, so an added object can take 5 and up. The order
// counts, as withMoneyProps reaches the money by index. The probe is there so that a failing map
// has something that could wake.
json goodObjects() {
    return json::array(
        {tiledRect(2, "wall", 2, 1, 4, 0.5f, 6), tiledPoint(3, "test_probe", 1, 1, 6, {}, "p"),
         tiledPoint(4, "money", 3, 3, 6, json::array({tiledProp("value", "int", 50)}), "m")});
}
// The extra object goes last, so the good ones stand before it in the map when it turns out to be
// wrong.
std::string withObject(json extra) {
    json objs = goodObjects();
    objs.push_back(std::move(extra));
    return test::tiledMap(8, 6, objs).dump();
}
// Replaces the money's whole property list. An empty array therefore means that the required
// "value" is missing, not that it keeps its 50.
std::string withMoneyProps(json props) {
    json objs = goodObjects();
    // Index 2 is the money in goodObjects().
    objs[2]["properties"] = std::move(props);
    return test::tiledMap(8, 6, objs).dump();
}

// An extra object of `type` with one property, at (1, 1) of the 8 x 6 map.
std::string withProp(const std::string& type, json prop) {
    // Id 5 and the name "t" come back in the expected lines as "object 5 (burglar 't')".
    return withObject(tiledPoint(5, type, 1, 1, 6, json::array({std::move(prop)}), "t"));
}
// The same for types that need an area: 2 x 0.5 units around (2, 2), so the property is the one
// thing wrong with the object.
std::string withRectProp(const std::string& type, json prop) {
    return withObject(tiledRect(5, type, 2, 2, 2, 0.5f, 6, json::array({std::move(prop)}), "t"));
}
// The good map with one field of the map itself changed.
std::string withMapField(const std::string& key, json value) {
    // Writes the raw JSON value, which lets a case put in what the helper's own parameters could
    // not carry, such as a height of 1e300.
    json m = test::tiledMap(8, 6, goodObjects());
    m[key] = std::move(value);
    return m.dump();
}

// The good map's layers inside `depth` group layers, each in the one before. Written as text: a
// thousand levels of JSON are more than a recursive writer should be asked to walk.
std::string inNestedGroups(int depth) {
    // The rest of the map is written by the normal helper. Its layers are cut out as text and
    // replaced by a marker, to be put back inside the groups.
    json m = test::tiledMap(8, 6, goodObjects());
    const std::string layers = m["layers"].dump();
    m["layers"] = "@layers@";
    std::string nested;
    for (int i = 0; i < depth; ++i) nested += R"({"type":"group","name":"g","layers":[)";
    // Drops the outer brackets of the layers array, because the innermost group already opens one.
    // For depth 1 the result is [{"type":"group","name":"g","layers":[ ... ]}].
    nested += layers.substr(1, layers.size() - 2);
    for (int i = 0; i < depth; ++i) nested += "]}";
    std::string text = m.dump();
    // The marker is eight characters and its quotes make ten, so the quotes go too and an array
    // stands where the string was. The outer brackets added here hold the top group, or the plain
    // layers for depth 0.
    text.replace(text.find("\"@layers@\""), 10, "[" + nested + "]");
    return text;
}

// Makes a map of count + 3 objects, as the three good ones count too. That is why the limits are
// tried with kMaxLevelObjects - 3, which just fits, and kMaxLevelObjects - 2, which is one too
// many.
std::string withWalls(std::size_t count) {
    json objs = goodObjects();
    // Ids start at 10, clear of the good objects, since a repeated id would fail the map for
    // another reason. The walls all lie in the same place, as their number is what matters.
    for (std::size_t i = 0; i < count; ++i)
        objs.push_back(tiledRect(static_cast<int>(10 + i), "wall", 4, 4, 0.5f, 0.5f, 6));
    return test::tiledMap(8, 6, objs).dump();
}

class BrokenMaps : public LoaderTest, public ::testing::WithParamInterface<BrokenCase> {};

// Each case must give null, exactly one error line and an engine with as many objects as before.
// The whole line is compared, so a change to a message in the loader has to be made here as well.
TEST_P(BrokenMaps, FailWithOneLineNamingFileAndObjectAndLeaveNothingBehind) {
    const BrokenCase& c = GetParam();
    const std::string path = dir.file("broken.tmj");
    test::writeBytes(path, c.text());
    // A frame passes before the count, so that what is still pending from the set-up is settled
    // and does not look like something the failed load added or removed.
    frames(1);
    const std::size_t before = engine.objectCount();
    std::string error;
    // The resource name and the file path are passed separately. The error has to begin with the
    // path, which is what someone mending the map needs.
    EXPECT_EQ(loadLevelFile(engine, "Mode1/broken", path, &error), nullptr);
    EXPECT_EQ(error, path + ": " + c.line);
    // The same text has to be kept for callers that have no error string to pass, as those who go
    // through engine.instantiate.
    EXPECT_EQ(lastLevelError(), error);
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // Gives the engine a frame to finish removing what was built, and gives anything wrongly left
    // behind its chance to wake before the next checks.
    frames(1);
    EXPECT_EQ(engine.objectCount(), before);
    EXPECT_EQ(probeWakes(), 0);  // nothing of a failed level ever woke
    // Matters most for the map with two burglars, where the first one is sound and must not
    // outlive the load that the second one breaks.
    EXPECT_EQ(engine.find("_Player"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Loader, BrokenMaps,
    ::testing::Values(
        BrokenCase{"unknown type",
                   [] { return withObject(tiledPoint(5, "lamp", 1, 1, 6, {}, "l")); },
                   "object 5 (lamp 'l'): has the unknown type 'lamp'"},
        BrokenCase{"no type", [] { return withObject(tiledPoint(5, "", 1, 1, 6, {}, "x")); },
                   "object 5 (untyped 'x'): has no type"},
        BrokenCase{"value of the wrong kind",
                   [] { return withMoneyProps(json::array({tiledProp("value", "string", "50")})); },
                   "object 4 (money 'm'): property 'value' is a string, not an int"},
        BrokenCase{"required value missing", [] { return withMoneyProps(json::array()); },
                   "object 4 (money 'm'): property 'value' (int) is missing"},
        BrokenCase{"value not matching its declared type",
                   [] { return withMoneyProps(json::array({tiledProp("value", "int", 2.5)})); },
                   "object 4 (money 'm'): property 'value' of type int holds no whole number"},
        BrokenCase{"unknown property type",
                   [] { return withMoneyProps(json::array({tiledProp("value", "vector", 1)})); },
                   "object 4 (money 'm'): property 'value' has the unknown type 'vector'"},
        BrokenCase{"dangling reference",
                   [] {
                       // The builder of test_probe does not look at "target", so the refusal comes
                       // from the loader's own check of references and needs no help from the
                       // type.
                       return withObject(
                           tiledPoint(5, "test_probe", 1, 1, 6,
                                      json::array({tiledProp("target", "object", 42)}), "p2"));
                   },
                   "object 5 (test_probe 'p2'): property 'target' refers to object 42, which is "
                   "not in the map"},
        BrokenCase{"reference that a deferred step rejects",
                   [] {
                       // Object 5 exists, so the reference itself is good, but its type builds
                       // nothing. The failure has to come from the deferred step of object 6 and
                       // still name object 6.
                       json objs = goodObjects();
                       objs.push_back(tiledPoint(5, "test_marker", 1, 1, 6));
                       objs.push_back(tiledPoint(6, "test_linked", 1, 1, 6,
                                                 json::array({tiledProp("target", "object", 5)}),
                                                 "link"));
                       return test::tiledMap(8, 6, objs).dump();
                   },
                   "object 6 (test_linked 'link'): property 'target' names object 5, which has "
                   "no scene object"},
        BrokenCase{"unknown floor style",
                   [] {
                       // Two by two units is a sound floor, which leaves the style as the sole
                       // reason to refuse it.
                       return withObject(
                           tiledRect(5, "floor", 2, 2, 2, 2, 6,
                                     json::array({tiledProp("style", "string", "lava")}), "f"));
                   },
                   "object 5 (floor 'f'): property 'style' must be one of tiles, wood, carpet, "
                   "marble, concrete"},
        BrokenCase{"wall without a size",
                   [] { return withObject(tiledPoint(5, "wall", 1, 1, 6, {}, "w")); },
                   "object 5 (wall 'w'): needs a rectangle with a width and a height"},
        BrokenCase{"two burglars",
                   [] {
                       // The line has to name the second one, id 6. Neither has a name, which also
                       // shows how an unnamed object appears in a message: as ''.
                       json objs = goodObjects();
                       objs.push_back(tiledPoint(5, "burglar", 1, 1, 6));
                       objs.push_back(tiledPoint(6, "burglar", 2, 1, 6));
                       return test::tiledMap(8, 6, objs).dump();
                   },
                   "object 6 (burglar ''): is a second burglar; a level has one"},
        BrokenCase{"id used twice", [] { return withObject(tiledPoint(3, "key", 1, 1, 6)); },
                   "object id 3 is used twice"},
        BrokenCase{"object without an id",
                   [] {
                       // Built with an id and then stripped of it. With no number to report, the
                       // message falls back on the layer that holds the object.
                       json o = tiledPoint(5, "key", 1, 1, 6);
                       o.erase("id");
                       return withObject(o);
                   },
                   "an object of layer 'objects' has no id"},
        BrokenCase{"not orthogonal",
                   [] {
                       json m = test::tiledMap(8, 6, goodObjects());
                       m["orientation"] = "isometric";
                       return m.dump();
                   },
                   "only orthogonal maps are supported"},
        BrokenCase{"bad view property",
                   [] {
                       // The third argument holds properties of the map itself. They go through
                       // the same kind of check as an object's, with "map properties" in place of
                       // the object's name.
                       return test::tiledMap(8, 6, goodObjects(),
                                             json::array({tiledProp("view_size", "string", "big")}))
                           .dump();
                   },
                   "map properties: property 'view_size' is a string, not a number"},
        BrokenCase{"truncated JSON",
                   [] { return std::string("{\n  \"type\": \"map\",\n  \"width\": 8,\n"); },
                   "not valid JSON: parse error at line 4, column 1: syntax error while parsing "
                   "object key - unexpected end of input; expected string literal"},
        BrokenCase{"number given as text",
                   [] { return withRectProp("wall", tiledProp("height", "string", "tall")); },
                   "object 5 (wall 't'): property 'height' is a string, not a number"},
        BrokenCase{"flag given as a number",
                   [] {
                       // The int 1 is not taken as true: flags must be real booleans in the map.
                       return withRectProp("static_laser",
                                           tiledProp("requireKeyToShutdown", "int", 1));
                   },
                   "object 5 (static_laser 't'): property 'requireKeyToShutdown' is an int, not "
                   "a bool"},
        BrokenCase{"money of a fraction",
                   [] { return withMoneyProps(json::array({tiledProp("value", "float", 2.5)})); },
                   "object 4 (money 'm'): property 'value' is a float, not an int"},
        BrokenCase{"style given as a number",
                   [] { return withRectProp("floor", tiledProp("style", "int", 3)); },
                   "object 5 (floor 't'): property 'style' is an int, not a string"},
        BrokenCase{"flat wall",
                   [] { return withRectProp("wall", tiledProp("height", "float", 0)); },
                   "object 5 (wall 't'): property 'height' must be above 0 and at most 100 (it "
                   "is 0)"},
        BrokenCase{"sky-high wall",
                   [] { return withRectProp("wall", tiledProp("height", "float", 1e30)); },
                   "object 5 (wall 't'): property 'height' must be above 0 and at most 100 (it "
                   "is 1e+30)"},
        BrokenCase{"burglar too fast",
                   [] { return withProp("burglar", tiledProp("speed", "int", 25)); },
                   "object 5 (burglar 't'): property 'speed' must be above 0 and at most 10 (it "
                   "is 25)"},
        BrokenCase{"burglar speed beyond any float",
                   [] { return withProp("burglar", tiledProp("speed", "float", 1e300)); },
                   "object 5 (burglar 't'): property 'speed' of type float holds a number out of "
                   "range"},
        BrokenCase{"worthless money",
                   [] { return withMoneyProps(json::array({tiledProp("value", "int", 0)})); },
                   "object 4 (money 'm'): property 'value' must be above 0 and at most 100000 "
                   "(it is 0)"},
        BrokenCase{
            "a fortune in one pile",
            [] { return withMoneyProps(json::array({tiledProp("value", "int", 2000000000)})); },
            "object 4 (money 'm'): property 'value' must be above 0 and at most 100000 "
            "(it is 2000000000)"},
        BrokenCase{"camera turned past a full turn",
                   [] { return withProp("cctv", tiledProp("startingRotation", "float", 400)); },
                   "object 5 (cctv 't'): property 'startingRotation' must be at least -360 and "
                   "at most 360 (it is 400)"},
        BrokenCase{"rotary laser sense neither way",
                   [] { return withProp("rotary_laser", tiledProp("isreached", "int", 2)); },
                   "object 5 (rotary_laser 't'): property 'isreached' must be 1 or -1 (it is 2)"},
        BrokenCase{"coordinate beyond any float",
                   [] {
                       // The field is set in the JSON directly and holds a double. 1e300 is valid
                       // there but far above the largest float, about 3.4e38, so it has to be
                       // refused before it is narrowed.
                       json o = tiledPoint(5, "key", 1, 1, 6, {}, "k");
                       o["x"] = 1e300;
                       return withObject(o);
                   },
                   "object 5 (key 'k'): its x (1e+300) is out of range (at most 128000 either "
                   "way)"},
        BrokenCase{"size at the end of the doubles",
                   [] {
                       // Close to the largest double, about 1.8e308. Simple sums with such a width
                       // can reach infinity, so the range check has to come before the arithmetic
                       // on it.
                       json o = tiledRect(5, "wall", 2, 2, 2, 0.5f, 6, {}, "w");
                       o["width"] = 1e308;
                       return withObject(o);
                   },
                   "object 5 (wall 'w'): its width (1e+308) is out of range (at most 128000 "
                   "either way)"},
        BrokenCase{"rotation of many turns",
                   [] {
                       // A finite number, but neighbouring doubles of this size lie far more than
                       // a full turn apart, so no meaningful angle could be taken from it.
                       json o = tiledRect(5, "wall", 2, 2, 2, 0.5f, 6, {}, "w");
                       o["rotation"] = 1e300;
                       return withObject(o);
                   },
                   "object 5 (wall 'w'): its rotation (1e+300) is out of range (at most 360 "
                   "either way)"},
        BrokenCase{"object far outside the map",
                   [] { return withObject(tiledPoint(5, "key", 3125, 1, 6, {}, "k")); },
                   "object 5 (key 'k'): lies outside the world at x 3125, z 1 (keep it within "
                   "2000 units of the map)"},
        BrokenCase{
            "route point far outside the map",
            [] {
                // The route starts at pixel y (6 - 1) x 32 = 160 and goes down by 90000, which is
                // below the 128000 allowed for a raw coordinate. The world check catches it: z = 6
                // - 90160 / 32 = -2811.5.
                json o = tiledPoint(5, "officer", 1, 1, 6, {}, "o");
                // The helper marks its object as a point. The mark is taken off so that the object
                // is a line and nothing else.
                o.erase("point");
                o["polyline"] = json::array({{{"x", 0}, {"y", 0}}, {{"x", 0}, {"y", 90000}}});
                return withObject(o);
            },
            "object 5 (officer 'o'): lies outside the world at x 1, z -2811.5 (keep it "
            "within 2000 units of the map)"},
        BrokenCase{"wall wider than the world",
                   [] { return withObject(tiledRect(5, "wall", 2, 2, 3000, 0.5f, 6, {}, "w")); },
                   "object 5 (wall 'w'): is 3000 x 0.5 units, larger than the world (at most "
                   "2000 each way)"},
        BrokenCase{"layer offset beyond any float",
                   [] {
                       // Layer 0 is the one that holds the good objects. The error names the
                       // layer, as the objects in it are not at fault.
                       json m = test::tiledMap(8, 6, goodObjects());
                       m["layers"][0]["offsetx"] = 1e300;
                       return m.dump();
                   },
                   "layer 'objects': its offsetx (1e+300) is out of range (at most 128000 either "
                   "way)"},
        BrokenCase{"map of a hundred thousand tiles each way",
                   [] {
                       // The helper is given a huge size but just three objects, so the file is
                       // small and the declared size alone must be enough to refuse it.
                       json m = test::tiledMap(100000, 100000, goodObjects());
                       return m.dump();
                   },
                   "the map is 100000 x 100000 tiles of 32 x 32 pixels, larger than a level may "
                   "be (1000 x 1000 units, 32000 pixels each way)"},
        BrokenCase{"tiles of a billion pixels",
                   [] { return withMapField("tilewidth", 1000000000); },
                   "the map is 8 x 6 tiles of 1000000000 x 32 pixels, larger than a level may be "
                   "(1000 x 1000 units, 32000 pixels each way)"},
        BrokenCase{"map height of no whole number", [] { return withMapField("height", 1e300); },
                   "the map's height is not a positive whole number"},
        BrokenCase{"view of no size",
                   [] {
                       // The number has the right type and fails on its range, unlike the text
                       // "big" in the earlier case. A view of size 0 would show nothing.
                       return test::tiledMap(8, 6, goodObjects(),
                                             json::array({tiledProp("view_size", "float", 0)}))
                           .dump();
                   },
                   "map properties: property 'view_size' must be above 0 and at most 1000 (it "
                   "is 0)"},
        BrokenCase{"misspelt map property",
                   [] {
                       return test::tiledMap(8, 6, goodObjects(),
                                             json::array({tiledProp("view_sise", "float", 4)}))
                           .dump();
                   },
                   "map properties: has the unknown property 'view_sise' (known: view_x, view_z, "
                   "view_size)"},
        BrokenCase{"not a map", [] { return std::string("[1, 2, 3]"); }, "is not a Tiled map"},
        // Each of these once ran the loader out of stack, or the physics out of memory.
        BrokenCase{"groups nested one too deep", [] { return inNestedGroups(kMaxLayerDepth + 1); },
                   "its group layers nest deeper than 32, the most a level may nest them"},
        BrokenCase{"ten thousand nested groups", [] { return inNestedGroups(10000); },
                   "not a level map: its JSON nests deeper than 96 (group layers nest 32 deep at "
                   "most)"},
        BrokenCase{"one object too many", [] { return withWalls(kMaxLevelObjects - 2); },
                   "it holds more than 5000 objects, the most a level may hold"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
        // GoogleTest allows letters, digits and underscores in a parameter's name, so everything
        // else becomes an underscore. The cast matters because isalnum is undefined for a negative
        // char.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The counterpart of the three cases about limits above: the largest values allowed must load,
// which catches a check that is off by one on the strict side.
TEST_F(LoaderTest, AMapAtTheLimitsStillLoads) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"groups nested as deep as they may", inNestedGroups(kMaxLayerDepth)},
        {"as many objects as a level may hold", withWalls(kMaxLevelObjects - 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases write to the same file, so the second overwrites the first.
        const std::string path = dir.file("limits.tmj");
        test::writeBytes(path, c.text);
        std::string error;
        GameObject* root = loadLevelFile(engine, "Mode1/limits", path, &error);
        // A soft check, so that the second case is still tried when the first fails. For that
        // reason the root is tested again before it is destroyed.
        EXPECT_NE(root, nullptr) << error;
        // The level of 5000 objects should not share the engine with the one before it, so each is
        // removed and given a frame to go.
        if (root) engine.destroy(root);
        frames(1);
    }
}

// A pipe would hold the load until something wrote to it, and a device would be read forever.
TEST_F(LoaderTest, AFileThatCannotBeReadSaysSo) {
    // Gives a folder the name of a level, so the extension alone cannot make it pass for a map.
    std::filesystem::create_directories(dir.file("folder.tmj"));
    const test::NamedPipe pipe(dir.file("pipe.tmj"));
    // One byte more than 4 MiB: 4 << 20 is 4194304. The content is all spaces, so a loader that
    // read on would complain about the JSON instead of the size.
    test::writeBytes(dir.file("huge.tmj"), std::string((4u << 20) + 1, ' '));
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir.file("nowhere.tmj"), "No such file or directory"},
        {dir.file("folder.tmj"), "a folder, not a file"},
        {dir.file("pipe.tmj"), "a named pipe, not a file"},
        {"/dev/zero", "a device, not a file"},
        {dir.file("huge.tmj"), "larger than 4 MiB, the most a level map may hold"},
    };
    // Each case expects the same sentence with its own reason in brackets, and the path in each
    // message shows which file was meant.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(loadLevelFile(engine, "Mode1/x", c.path, &error), nullptr) << c.path;
        EXPECT_EQ(error, c.path + ": the level map cannot be read (" + c.reason + ")");
    }
}

// ---- every type's properties

// A designer's typo on each level type, and what the type does take.
struct Typo {
    // Names the test too, so a type may be listed here once: two entries of one type would give
    // two tests the same name.
    const char* type;
    const char* property;
    const char* known;  // the list the line names, "" for a type that takes none
};

void PrintTo(const Typo& t, std::ostream* os) {
    *os << t.type << "." << t.property;
}

// Besides plain misspellings there are names that differ in case alone, as "raylength" for
// "rayLength", and names that belong to other types, as "speed" on a gate. The known names are
// compared as one string, so their order must match the order in which the type declares them.
const Typo kTypos[] = {
    {"floor", "styel", "style"},
    {"wall", "heigth", "height"},
    {"burglar", "sped", "speed"},
    {"money", "vaule", "value"},
    {"key", "colour", ""},
    {"exit", "locked", ""},
    {"closed_door", "open", ""},
    {"gate", "speed", ""},
    {"computer", "zoen", "zone"},
    {"tutorial", "rol", "role"},
    {"cctv", "raylength",
     "startingRotation, rotationAngle, ccCamRotateSpeed, sideReachWait, rayLength"},
    {"officer", "flashlightRange",
     "speed, startDelay, flashlightAngle, flashlightRotateSpeed, flashlightSideReachWait, "
     "flashlightRayLength"},
    {"static_laser", "laserOffTime",
     "requireKeyToShutdown, howManyKeyRequired, laserOffTimeMin, laserOffTimeMax, startDelay"},
    {"moving_laser", "beamyaw", "speed, laserEffectiveDistance, beamYaw"},
    {"rotary_laser", "rotationspeed",
     "startingRotationY, rotationSpeed, direction, laserReach, isreached"},
    {"rotary_laser_corner", "reach",
     "startingRotationY, rotationSpeed, direction, laserReach, isreached"},
    {"press_machine", "closespeed", "isAutomatic, startDelay, closeSpeed, openSpeed"},
    {"noise_ring", "radius", "detectionRate, growSpeed"},
    {"turret", "range", "detectionRange, isRotate"},
};

// Runs once for each entry of kTypos, with the set-up of LoaderTest.
class UnknownProperties : public LoaderTest, public ::testing::WithParamInterface<Typo> {};

TEST_P(UnknownProperties, AreRefusedWithTheFileTheObjectAndTheProperty) {
    // The property is written as a float of 1 for every type. Its name is unknown, so neither its
    // kind nor its range comes into play.
    const Typo& t = GetParam();
    const std::string path = dir.file("typo.tmj");
    // The property check comes before any shape check, so a point serves every type.
    test::writeBytes(path, withProp(t.type, tiledProp(t.property, "float", 1)));
    std::string error;
    EXPECT_EQ(loadLevelFile(engine, "Mode1/typo", path, &error), nullptr);
    // The end of the line depends on the type: "wall" gives " (known: height)", and "key", whose
    // list is empty, gives " (it takes none)".
    const std::string known =
        *t.known ? std::string(" (known: ") + t.known + ")" : " (it takes none)";
    EXPECT_EQ(error, path + ": object 5 (" + t.type + " 't'): has the unknown property '" +
                         t.property + "'" + known);
}

INSTANTIATE_TEST_SUITE_P(EveryType, UnknownProperties, ::testing::ValuesIn(kTypos),
                         [](const ::testing::TestParamInfo<Typo>& info) {
                             return std::string(info.param.type);
                         });

// Guards the table above: it asks the registry for every type, so a new level type without a typo
// case fails here by name.
TEST_F(LoaderTest, EveryRegisteredTypeHasATypoCase) {
    for (const std::string& type : levelObjectTypeNames()) {
        // rfind with position 0 looks at the start of the string alone, so it is a test for a
        // prefix.
        if (type.rfind("test_", 0) == 0) continue;
        bool listed = false;
        // The comparison is between a std::string and a C string, so it is the characters that are
        // compared and not the addresses.
        for (const Typo& t : kTypos) listed = listed || type == t.type;
        EXPECT_TRUE(listed) << "add the type '" << type << "' to kTypos";
    }
}

// ---- levels to play

struct Unplayable {
    const char* what;
    const char* missing;  // the type left out of an otherwise winnable level
};

void PrintTo(const Unplayable& u, std::ostream* os) {
    *os << u.what;
}

class UnplayableLevels : public LoaderTest, public ::testing::WithParamInterface<Unplayable> {};

// A file may be sound as a map and still not be a level that can be won. This test holds the two
// apart: the same objects pass as content and fail when asked for as a level.
TEST_P(UnplayableLevels, AreRefusedByTheLevelLoaderAndLeaveNothingBehind) {
    json objs =
        json::array({tiledRect(1, "wall", 4, 0.25f, 8, 0.5f, 6), tiledPoint(2, "burglar", 2, 2, 6),
                     tiledPoint(3, "key", 4, 3, 6), tiledRect(4, "exit", 7, 5.75f, 1.5f, 0.5f, 6)});
    // Copies everything except the type under test, so each case lacks exactly one of burglar, key
    // and exit.
    json kept = json::array();
    for (const json& o : objs)
        if (o["type"] != GetParam().missing) kept.push_back(o);
    // Points the level folder at the test's own directory. The settings outlive this test's world,
    // so the last line sets the override back.
    ASSERT_TRUE(gameSettings().applyOverrides({"assets.levels=" + dir.path()}));
    std::filesystem::create_directories(dir.file("Mode1"));
    test::writeBytes(dir.file("Mode1/lack.tmj"), test::tiledMap(8, 6, kept).dump());
    // From here on engine.instantiate turns names such as "Mode1/lack" into level files. The
    // folder must be set by the time a level is asked for.
    registerLevelLoader(engine);
    frames(1);
    const std::size_t before = engine.objectCount();
    clearLog();

    EXPECT_EQ(engine.instantiate("Mode1/lack"), nullptr);
    frames(1);
    EXPECT_EQ(engine.objectCount(), before);
    EXPECT_EQ(lastLevelError(), dir.file("Mode1/lack.tmj") + ": the level has no " +
                                    GetParam().missing + "; a level needs one");
    // Stops the test before the next line would read the first element of an empty list.
    ASSERT_FALSE(logLines().empty());
    EXPECT_EQ(logLines()[0], lastLevelError());
    // The same map is fine as content, and as a level once it holds everything.
    EXPECT_NE(load(test::tiledMap(8, 6, kept)), nullptr);
    test::writeBytes(dir.file("Mode1/whole.tmj"), test::tiledMap(8, 6, objs).dump());
    // The complete map loads from the same folder through the same loader, so the refusal above
    // was due to the missing object and not to the set-up.
    EXPECT_NE(engine.instantiate("Mode1/whole"), nullptr) << lastLevelError();
    ASSERT_TRUE(gameSettings().applyOverrides({"assets.levels="}));
}

INSTANTIATE_TEST_SUITE_P(Loader, UnplayableLevels,
                         ::testing::Values(Unplayable{"no burglar", "burglar"},
                                           Unplayable{"no key", "key"},
                                           Unplayable{"no exit", "exit"}),
                         [](const ::testing::TestParamInfo<Unplayable>& info) {
                             // The names hold just letters and spaces, so replacing the spaces is
                             // enough here, unlike for the broken maps.
                             std::string n = info.param.what;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

// ---- the view

TEST_F(LoaderTest, TheCameraLooksStraightDownAtTheViewCentre) {
    // An empty map without view properties is framed whole: 20 x 12 units have their middle at x
    // 10, z 6, and the camera hangs 20 above it.
    ASSERT_NE(load(test::tiledMap(20, 12, json::array())), nullptr);
    expectVec(camera->transform().position(), {10.f, 20.f, 6.f});
    // The orthographic size is half the visible height, 12 / 2 = 6. An 800 x 480 screen is 5 : 3,
    // so half the width is 10 and the 20 units across fit exactly too.
    EXPECT_FLOAT_EQ(camera->orthographicSize, 6.f);  // the whole map, on an 800 x 480 screen
    expectVec(camera->transform().forward(), {0.f, -1.f, 0.f});
    expectVec(camera->transform().up(), {0.f, 0.f, 1.f});  // map up is screen up

    // The map may override centre and size. view_z is given as an int on purpose: whole numbers
    // count as numbers here as well.
    ASSERT_NE(load(test::tiledMap(
                  20, 12, json::array(),
                  json::array({tiledProp("view_x", "float", 5.5), tiledProp("view_z", "int", 4),
                               tiledProp("view_size", "float", 3)}))),
              nullptr);
    expectVec(camera->transform().position(), {5.5f, 20.f, 4.f});
    EXPECT_FLOAT_EQ(camera->orthographicSize, 3.f);
    // The floor point under the screen's centre is the view centre.
    const Vec3 c = camera->screenToWorldPoint(Vec3(400.f, 240.f, 0.f));
    EXPECT_NEAR(c.x, 5.5f, 1e-4f);
    EXPECT_NEAR(c.z, 4.f, 1e-4f);
}

// ---- the resource loader

TEST(LevelResources, OnlyModeFolderNamesAreLevels) {
    // The rows pin down the form of a name: "Mode" with a capital, at least one digit, one slash,
    // then letters, digits or underscores. A dot or a further slash is refused, which keeps a name
    // from leading out of the levels folder.
    struct Case {
        const char* path;
        bool level;
    } cases[] = {{"Mode1/mode1_lvl1", true},
                 {"Mode12/Level_7b", true},
                 {"key_particle", false},
                 {"Mode1/", false},
                 {"Mode/x", false},
                 {"ModeA/x", false},
                 {"Mode1/../../etc/passwd", false},
                 {"../Mode1/x", false},
                 {"Mode1/a.b", false},
                 {"Mode1/a/b", false},
                 {"mode1/x", false}};
    for (const Case& c : cases) EXPECT_EQ(isLevelResource(c.path), c.level) << c.path;
}

TEST_F(LoaderTest, LevelResourcesComeFromTheLevelsFolderAndABrokenOneGivesNothing) {
    // The same temporary folder as for the unplayable levels, set back at the end of the test.
    ASSERT_TRUE(gameSettings().applyOverrides({"assets.levels=" + dir.path()}));
    EXPECT_EQ(levelFilePath("Mode1/x"), dir.path() + "/Mode1/x.tmj");
    std::filesystem::create_directories(dir.file("Mode1"));
    // The smallest map that may be played: a key, a burglar and an exit, without which the loader
    // would refuse it.
    test::writeBytes(dir.file("Mode1/tiny.tmj"),
                     test::tiledMap(4, 3,
                                    json::array({tiledPoint(1, "key", 1, 1, 3),
                                                 tiledPoint(2, "burglar", 2, 1, 3),
                                                 tiledRect(3, "exit", 3, 2.75f, 1, 0.5f, 3)}))
                         .dump());
    test::writeBytes(dir.file("Mode1/bad.tmj"), "{");
    registerLevelLoader(engine);

    GameObject* level = engine.instantiate("Mode1/tiny");
    ASSERT_NE(level, nullptr);
    // The root is called after the last part of the resource name, without folder or extension.
    EXPECT_EQ(level->name(), "tiny");
    // The key has no name in the map, so it is found under its type.
    EXPECT_NE(level->transform().find("key"), nullptr);

    clearLog();
    EXPECT_EQ(engine.instantiate("Mode1/bad"), nullptr);
    ASSERT_FALSE(logLines().empty());
    // Checks the beginning of the line alone. What follows comes from the JSON parser, and its
    // wording is tested once among the broken maps.
    EXPECT_EQ(logLines()[0].rfind(dir.file("Mode1/bad.tmj") + ": not valid JSON: ", 0), 0u)
        << logLines()[0];
    // Mode1/tiny exists and has just loaded, but a name that starts with ".." is not a level name.
    EXPECT_EQ(engine.instantiate("../Mode1/tiny"), nullptr);
    // Taking the override away brings back the folder inside the source tree. The shipped levels
    // below are read from there, as they set no override.
    ASSERT_TRUE(gameSettings().applyOverrides({"assets.levels="}));
    EXPECT_EQ(levelsDir(), std::string(QB_SOURCE_DIR) + "/assets/levels");
}

// ---- the shipped levels

struct ShippedLevel {
    int level;
    std::vector<Vec3> route;  // waypoints on the floor, ending at the exit
    const char* extra;        // the object type the level introduces ("" for none)
};

void PrintTo(const ShippedLevel& l, std::ostream* os) {
    *os << "mode 1 level " << l.level;
}

// Adds ways to search a whole level, since the pieces of an object may hang several transforms
// below the root.
class ShippedLevels : public LoaderTest, public ::testing::WithParamInterface<ShippedLevel> {
  protected:
    // Goes the way the game does, from mode and number to a resource name and through the engine,
    // so the naming of the files is tested along with their content.
    GameObject* instantiateLevel() {
        registerLevelLoader(engine);
        return engine.instantiate(levelResourcePath(1, GetParam().level));
    }
    // Collects the components of one kind from the root and everything below it, each parent
    // before its children.
    template <class T>
    std::vector<T*> all(GameObject* root) {
        std::vector<T*> out;
        // A lambda that calls itself needs a name with a known type, hence std::function and the
        // capture by reference.
        std::function<void(Transform&)> walk = [&](Transform& t) {
            for (T* c : t.gameObject().getComponents<T>()) out.push_back(c);
            for (int i = 0; i < t.childCount(); ++i) walk(*t.child(i));
        };
        walk(root->transform());
        return out;
    }
    int countTag(GameObject* root, const std::string& tag) {
        int n = 0;
        std::function<void(Transform&)> walk = [&](Transform& t) {
            // compareTag gives a bool, which adds 1 for a match and 0 otherwise.
            n += t.gameObject().compareTag(tag);
            for (int i = 0; i < t.childCount(); ++i) walk(*t.child(i));
        };
        walk(root->transform());
        return n;
    }
};

// The target of a level is kept in the level tables and its money in the map file. This test ties
// the two together: too little money makes the level impossible, and too much makes the target
// wrong.
TEST_P(ShippedLevels, HoldExactlyTheTargetOneKeyOneExitAndOneBurglar) {
    const auto setting = levelSetting(1, GetParam().level);
    // The setting may be absent, so this must hold before it is dereferenced below.
    ASSERT_TRUE(setting);
    GameObject* root = instantiateLevel();
    ASSERT_NE(root, nullptr) << lastLevelError();
    int haul = 0;
    for (money_found* m : all<money_found>(root)) haul += m->value();
    EXPECT_EQ(haul, setting->target);
    EXPECT_EQ(countTag(root, "key"), 1);
    EXPECT_EQ(countTag(root, "exitdoor"), 1);
    EXPECT_EQ(countTag(root, "Player"), 1);
    EXPECT_NE(engine.find("_Player"), nullptr);
    // An empty string means that the level introduces nothing new, so there is nothing to look
    // for.
    if (*GetParam().extra) {
        EXPECT_NE(root->transform().find(GetParam().extra), nullptr);
    }
    // The same numbers as for the 20 x 12 map in the camera test, so every shipped level fills the
    // screen the same way.
    expectVec(camera->transform().position(), {10.f, 20.f, 6.f});
    EXPECT_FLOAT_EQ(camera->orthographicSize, 6.f);
}

// Plays the level through with touch input, one frame at a time. Walls in the way, money out of
// reach, an exit that does not open and a limit that is too tight would all show up here.
TEST_P(ShippedLevels, APlainWalkTakesEverythingAndLeavesWellWithinTheTime) {
    const auto setting = levelSetting(1, GetParam().level);
    ASSERT_TRUE(setting);
    ASSERT_NE(instantiateLevel(), nullptr) << lastLevelError();
    frames(1);
    // Counts over the whole route, not for each waypoint, because the time limit applies to the
    // level as a whole.
    int frame = 0;
    // The frames are counted as sixtieths of a second.
    const int limit = setting->seconds * 60;
    for (const Vec3& wp : GetParam().route) {
        // Puts the finger down at the waypoint and leaves it there, while the loop below lets the
        // burglar walk towards it.
        fingerAt(1, wp);
        Vec3 last = burglarPos();
        int still = 0;
        // Ends on time running out or on the level being completed. Either one also makes the
        // loops for any remaining waypoints end at once.
        while (frame < limit && !GamePlayScript::islevelCompleted) {
            frames(1);
            ++frame;
            // Height is left out of the distance, as the waypoints lie at y 0. A waypoint counts
            // as reached within about 0.35 units, the square root of 0.12, so the burglar need not
            // stand on it exactly.
            const Vec3 d = wp - burglarPos();
            // The last waypoint lies at the exit: walk on until the door is touched.
            if (&wp != &GetParam().route.back() && d.x * d.x + d.z * d.z <= 0.12f) break;
            // Counts frames in a row with almost no movement and starts again at 0 as soon as he
            // moves. It has to be worked out before `last` takes the new position, or the distance
            // would be 0 each time.
            still = glm::length(burglarPos() - last) < 1e-3f ? still + 1 : 0;
            last = burglarPos();
            // Ninety frames are one and a half seconds. A blocked route then fails early and says
            // where he stands, instead of running down the whole clock.
            ASSERT_LT(still, 90) << "stuck on the way to (" << wp.x << ", " << wp.z << ") at ("
                                 << burglarPos().x << ", " << burglarPos().z << ")";
        }
    }
    // The loops above also end when the time is up, so completion has to be checked by itself.
    EXPECT_TRUE(GamePlayScript::islevelCompleted);
    // Together with the test of the haul, which equals the target, this means that the route has
    // picked up every piece of money.
    EXPECT_EQ(GamePlayScript::currentGamePlayMoney, setting->target);
    EXPECT_EQ(BurglarState::totalKeyFound, 1);
    // A plain walk needs well under the limit, leaving room for the level's hazards.
    EXPECT_LT(frame, limit * 6 / 10) << frame / 60.f << " s of " << setting->seconds;
    // Writes the time into the test report, so the pace of a level can be read there even when the
    // test passes.
    RecordProperty("seconds", std::to_string(frame / 60.f));
}

INSTANTIATE_TEST_SUITE_P(
    Mode1, ShippedLevels,
    ::testing::Values(
        ShippedLevel{
            1, {{3, 0, 9}, {7, 0, 6}, {10, 0, 6}, {15, 0, 9}, {16, 0, 3}, {19.4f, 0, 6}}, ""},
        ShippedLevel{2,
                     {{9, 0, 3},
                      {5, 0, 5},
                      {5, 0, 7},
                      {2, 0, 10},
                      {9, 0, 9},
                      {14, 0, 9},
                      {17, 0, 3},
                      {19.4f, 0, 8}},
                     "vault_door"},
        ShippedLevel{3,
                     {{3, 0, 10},
                      {6, 0, 3},
                      {8, 0, 3},
                      {10, 0, 2},
                      {10, 0, 10},
                      {11.5f, 0, 8.4f},
                      {14.5f, 0, 8.4f},
                      {16, 0, 10},
                      {17, 0, 3},
                      {19.4f, 0, 6}},
                     "revolving_gate"}),
    [](const ::testing::TestParamInfo<ShippedLevel>& info) {
        // Gives names such as Level1, which are legal as they stand.
        return "Level" + std::to_string(info.param.level);
    });

}  // namespace
}  // namespace qb
