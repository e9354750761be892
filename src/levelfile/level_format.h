#pragma once
// Level files: Tiled JSON maps (assets/levels/Mode<m>/mode<m>_lvl<l>.tmj) turned into level
// content.
//
// Units and axes: 32 map pixels make one world unit. Map x runs along world x; map y runs down the
// map, which is world -z, so the map's top edge is the far (+z) side and the map reads in Tiled
// exactly as the game shows it from above. World z = (map height in pixels - map y) / 32. A Tiled
// rotation (degrees, clockwise in the editor) is the object's yaw (clockwise seen from above),
// turned about the object's centre.
//
// Each object's type (Tiled `type` or `class`) names a builder registered by the subsystem that
// owns it, with the table of the custom properties it takes. Every property of the map is checked
// against that table before anything is built (unknown names, wrong kinds and values out of range
// are refused), and absent ones get the table's default, so a builder reads checked values only.
// Loading builds every object first, then runs the deferred steps that resolve object references
// (Tiled object properties hold the referenced object's id).
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/math.h"

namespace qb {

class Engine;
class GameObject;

inline constexpr float kMapPixelsPerUnit = 32.f;

// A problem with one object or property; the loader adds the file and the object to the message.
struct LevelError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ObjectRefId {
    int id = 0;
    bool operator==(const ObjectRefId&) const = default;
};
using PropValue = std::variant<bool, int, float, std::string, ObjectRefId>;

// One Tiled object, in world terms.
struct LevelObject {
    int id = 0;
    std::string name;
    std::string type;
    Vec3 position{0.f};  // world centre of the shape (y = 0); for a point, the point
    float yaw = 0.f;     // degrees
    Vec2 size{0.f};      // world width (x) and depth (z) of a rectangle or ellipse
    bool isPoint = false, isEllipse = false;
    std::vector<Vec3> polyline;  // world points of a polyline or polygon, in order
    bool isPolygon = false;
    std::map<std::string, PropValue> properties;

    bool has(const std::string& prop) const { return properties.count(prop) != 0; }
    // Typed reads of the checked properties (the type's defaults filled in). A property of another
    // kind, or one that is not set, throws LevelError naming it. Integers serve where numbers are
    // asked for.
    float getFloat(const std::string& prop) const;
    int getInt(const std::string& prop) const;
    bool getBool(const std::string& prop) const;
    std::string getString(const std::string& prop) const;
    // The referenced object's id, 0 when absent.
    int getObjectRef(const std::string& prop) const;
};

// ---- what a type takes

// What a property holds. A number takes a Tiled int or float.
enum class PropKind { Bool, Int, Number, Text, ObjectRef };

// The sane values of an int or a number, both ends inclusive unless `aboveMin`.
struct PropRange {
    double min = 0, max = 0;
    bool aboveMin = false;
};
constexpr PropRange atLeast(double min, double max) {
    return {min, max, false};
}
constexpr PropRange above(double min, double max) {
    return {min, max, true};
}

// One property of a type, declared once: its name, kind, default and sane values.
struct PropDecl {
    std::string name;
    PropKind kind = PropKind::Number;
    std::optional<PropValue> def;    // filled in when the map leaves the property out
    bool required = false;           // the map must give it
    PropRange range;                 // ints and numbers
    std::vector<PropValue> choices;  // when not empty, the only values allowed
};

PropDecl flagProp(std::string name, bool def);
PropDecl intProp(std::string name, int def, PropRange range);
PropDecl requiredIntProp(std::string name, PropRange range);
PropDecl intChoiceProp(std::string name, int def, std::vector<int> choices);
PropDecl numberProp(std::string name, float def, PropRange range);
// A number the map may leave out; the reader supplies what its absence means.
PropDecl optionalNumberProp(std::string name, PropRange range);
PropDecl textProp(std::string name, std::string def, std::vector<std::string> choices = {});
// A text the map must give, one of `choices`.
PropDecl requiredTextProp(std::string name, std::vector<std::string> choices);
PropDecl objectRefProp(std::string name);

// A number as the load errors write it ("2.5", "1e+06").
std::string levelNumberText(double v);

// Throws the LevelError for a property of the wrong kind: "property 'x' is a string, not an int".
[[noreturn]] void wrongPropertyKind(const std::string& prop, const PropValue& v,
                                    const char* wanted);
// Checks custom properties against a table: every one declared, of its kind and within its
// values; the absent ones get their defaults. Throws LevelError naming the property.
std::map<std::string, PropValue> checkProperties(const std::vector<PropDecl>& table,
                                                 std::map<std::string, PropValue> props);

// How far anything of a level may reach, in world units: a map spans at most kMaxMapUnits each
// way, and no object lies or reaches further than kMaxWorldUnits from the map's corner. Beyond
// that floats lose the precision the physics and the drawing need.
inline constexpr float kMaxMapUnits = 1000.f;
inline constexpr float kMaxWorldUnits = 2000.f;
// How much a map may hold: group layers nested this deep, and this many objects in all. The
// largest shipped level has 60 objects and no groups; a map past either is refused, so a hostile
// one cannot run the loader out of stack or the physics out of memory and time.
inline constexpr int kMaxLayerDepth = 32;
inline constexpr std::size_t kMaxLevelObjects = 5000;

// What a map is loaded as: content only, or a level to play, which must also hold every type that
// a level needs (the burglar, a key, the exit).
enum class MapUse { Content, PlayableLevel };

struct LevelContents;

// The state of one load, handed to every builder.
class LevelBuild {
  public:
    LevelBuild(Engine& engine, std::string file, GameObject* root)
        : engine_(engine), file_(std::move(file)), root_(root) {}
    Engine& engine() const { return engine_; }
    const std::string& file() const { return file_; }
    GameObject* root() const { return root_; }
    // The object built for a map object id (after the first pass), or null.
    GameObject* built(int id) const;
    const LevelObject* source(int id) const;
    // Runs after every object is built, in order; a LevelError thrown there names the object given
    // here.
    void defer(const LevelObject& obj, std::function<void()> step);
    // Map-wide custom properties (for example the view).
    const std::map<std::string, PropValue>& mapProperties() const { return mapProps_; }

  private:
    friend GameObject* loadLevelFile(Engine&, const std::string&, const std::string&, std::string*,
                                     MapUse, LevelContents*);
    Engine& engine_;
    std::string file_;
    GameObject* root_;
    std::map<int, GameObject*> built_;
    std::map<int, LevelObject> sources_;
    std::vector<std::pair<int, std::function<void()>>> deferred_;
    std::map<std::string, PropValue> mapProps_;
};

// Builds the scene object of one map object under build.root(). Throw LevelError for a bad value.
using LevelObjectBuilder = std::function<GameObject*(LevelBuild&, const LevelObject&)>;

struct LevelObjectType {
    std::vector<PropDecl> properties;  // everything it takes; any other property is an error
    LevelObjectBuilder build;
    bool neededInLevel = false;  // a playable level holds at least one
};
void registerLevelObjectType(const std::string& type, LevelObjectType def);
// The registered type, or null.
const LevelObjectType* levelObjectType(const std::string& type);
// The names of every registered type, in order.
std::vector<std::string> levelObjectTypeNames();

// What a load read and built, for tools that look at a level as a whole (the level checks): every
// map object as checked, and the scene object built for each id. The objects stay valid while the
// level root lives.
struct LevelContents {
    std::vector<LevelObject> objects;
    std::map<int, GameObject*> built;
    float width = 0, depth = 0;  // the map's size in world units
};

// Loads a map file into a new root object named after the resource. On any problem returns null and
// sets `error` to one line naming the file, the object id and the problem; nothing is left
// half-built. `contents`, when given, receives what was read and built.
GameObject* loadLevelFile(Engine& engine, const std::string& resourcePath, const std::string& file,
                          std::string* error, MapUse use = MapUse::Content,
                          LevelContents* contents = nullptr);
// "object 12 (money 'corner cash')", the way every line about one object names it.
std::string levelObjectLabel(const LevelObject& obj);
// The map file of a level resource ("Mode2/mode2_lvl7" -> <assets>/levels/Mode2/mode2_lvl7.tmj).
std::string levelFilePath(const std::string& resourcePath);
// The last load error, for the screen that reports it.
const std::string& lastLevelError();

}  // namespace qb
