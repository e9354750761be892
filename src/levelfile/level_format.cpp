/*
 * Turns a Tiled JSON map into a tree of scene objects in two passes. The first parses the JSON,
 * walks the layers, converts pixels to world units and checks the properties, filling a flat list
 * without touching the scene. The second hands each entry to the builder registered for its type,
 * then runs the steps those builders deferred, so types must be registered before a load. Problems
 * travel upwards as exceptions, gain the object, layer and file on the way, and leave the loader
 * as one line that is also kept as the last error.
 */
#include "levelfile/level_format.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/run_context.h"

namespace qb {

using nlohmann::json;

namespace {

// The registered level object types and the loader's last error, kept in the run context.
struct LevelTypesState : RunPart {
    std::map<std::string, LevelObjectType> types;
    std::string lastError;
    // The types go as well, so they must be registered again before a map with objects can load.
    void reset() override {
        types.clear();
        lastError.clear();
    }
};

std::map<std::string, LevelObjectType>& types() {
    return runPart<LevelTypesState>().types;
}

std::string& lastError() {
    return runPart<LevelTypesState>().lastError;
}

const PropValue* findProp(const std::map<std::string, PropValue>& props, const std::string& name) {
    auto it = props.find(name);
    return it == props.end() ? nullptr : &it->second;
}

// `def` covers only an absent property; one of another kind throws. An int 16 reads as 16.0.
float readFloat(const std::map<std::string, PropValue>& props, const std::string& prop, float def) {
    const PropValue* v = findProp(props, prop);
    if (!v) return def;
    if (auto* f = std::get_if<float>(v)) return *f;
    if (auto* i = std::get_if<int>(v)) return static_cast<float>(*i);
    wrongPropertyKind(prop, *v, "a number");
}

// Messages name the problem in one line; nlohmann's own texts carry a "[json.exception...] " tag.
std::string plainWhat(const std::exception& e) {
    std::string s = e.what();
    // Searching backwards from position 0 tests the prefix only. "[json.exception.type_error.302]
    // type must be string" becomes "type must be string".
    if (s.rfind("[json.exception.", 0) == 0)
        if (auto end = s.find("] "); end != std::string::npos) s = s.substr(end + 2);
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

// Tiled custom properties: [{"name": ..., "type": ..., "value": ...}]. A missing type means string.
std::map<std::string, PropValue> parseProperties(const json& node) {
    // A name listed twice keeps its last value, since each entry assigns into the map.
    std::map<std::string, PropValue> out;
    if (!node.contains("properties")) return out;
    const json& list = node["properties"];
    if (list.is_null()) return out;  // written by some tools for "none"
    if (!list.is_array()) throw LevelError("its properties are not a list");
    for (const json& p : list) {
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
            throw LevelError("a property has no name");
        const std::string name = p["name"].get<std::string>();
        std::string type = "string";
        if (p.contains("type")) {
            if (!p["type"].is_string())
                throw LevelError("property '" + name + "' has a type that is not a name");
            type = p["type"].get<std::string>();
        }
        if (!p.contains("value")) throw LevelError("property '" + name + "' has no value");
        const json& v = p["value"];
        // Returns the error instead of throwing it, so the `throw` stays visible at each check
        // below.
        auto bad = [&](const char* what) {
            return LevelError("property '" + name + "' of type " + type + " holds " + what);
        };
        if (type == "bool") {
            if (!v.is_boolean()) throw bad("no true or false");
            out[name] = v.get<bool>();
        } else if (type == "int") {
            if (!v.is_number_integer()) throw bad("no whole number");
            // Read as 64 bits first, so that 3000000000 is refused below instead of being mangled
            // by the cast to int.
            const auto i = v.get<long long>();
            if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
                throw bad("a number out of range");
            out[name] = static_cast<int>(i);
        } else if (type == "float") {
            if (!v.is_number() || !std::isfinite(v.get<double>())) throw bad("no number");
            // 1e300 is finite as a double but has no float value, so the size is tested before
            // narrowing.
            if (std::abs(v.get<double>()) > std::numeric_limits<float>::max())
                throw bad("a number out of range");
            out[name] = v.get<float>();
        } else if (type == "string" || type == "color" || type == "file") {
            if (!v.is_string()) throw bad("no text");
            // Colours and file paths stay plain text; from here on they cannot be told apart from
            // strings.
            out[name] = v.get<std::string>();
        } else if (type == "object") {
            if (!v.is_number_integer() || v.get<long long>() < 0 ||
                v.get<long long>() > std::numeric_limits<int>::max())
                throw bad("no object id");
            // Id 0 passes: it means "no object", and the loader's reference check skips it.
            out[name] = ObjectRefId{static_cast<int>(v.get<long long>())};
        } else if (type == "class") {
            throw LevelError("property '" + name +
                             "' is a class property, which levels do not use");
        } else {
            throw LevelError("property '" + name + "' has the unknown type '" + type + "'");
        }
    }
    return out;
}

// A map number; `limit` bounds its size either way (a value past it would break the world).
float number(const json& node, const char* key, float def, double limit) {
    if (!node.contains(key)) return def;
    const json& v = node[key];
    if (!v.is_number() || !std::isfinite(v.get<double>()))
        throw LevelError(std::string("its ") + key + " is not a number");
    const double d = v.get<double>();
    if (std::abs(d) > limit)
        throw LevelError(std::string("its ") + key + " (" + levelNumberText(d) +
                         ") is out of range (at most " + levelNumberText(limit) + " either way)");
    return static_cast<float>(d);
}

// Map pixels of any coordinate or size: twice the world's reach, so that the world checks below
// see finite values and name the object's place.
constexpr double kMaxPixels = 2.0 * kMaxWorldUnits * kMapPixelsPerUnit;
// The limit applies either way, so both -90 and 270 are accepted.
constexpr double kMaxRotation = 360.0;

std::string text(const json& node, const char* key) {
    if (!node.contains(key)) return "";
    const json& v = node[key];
    if (!v.is_string()) throw LevelError(std::string("its ") + key + " is not text");
    return v.get<std::string>();
}

// Map pixels to world: 32 pixels a unit, map y down is world -z from the map's top edge.
struct MapFrame {
    float heightPx = 0;
    // On a map 640 pixels high, pixel (64, 160) lands at x = 64 / 32 = 2 and z = (640 - 160) / 32
    // = 15.
    Vec3 toWorld(Vec2 m) const {
        return {m.x / kMapPixelsPerUnit, 0.f, (heightPx - m.y) / kMapPixelsPerUnit};
    }
};

// A clockwise turn on the map (y down) by `degrees`.
Vec2 turnOnMap(Vec2 v, float degrees) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    // With y pointing down, the usual rotation formula turns clockwise: (10, 0) by 90 degrees
    // becomes (0, 10), from right to down.
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Kept apart from LevelObject so that an error thrown while the object is still being parsed can
// name it.
struct ObjectHeader {
    int id = 0;
    std::string type, name;
};

// "object 12 (money 'corner cash'): ", the way every line about one object begins.
std::string objectLabel(const ObjectHeader& h) {
    return "object " + std::to_string(h.id) + " (" + (h.type.empty() ? "untyped" : h.type) + " '" +
           h.name + "'): ";
}

// Everything of an object within reach of the map's corner, and no larger than the world.
void checkInWorld(const LevelObject& obj) {
    auto refuse = [](const Vec3& p) {
        throw LevelError("lies outside the world at x " + levelNumberText(p.x) + ", z " +
                         levelNumberText(p.z) + " (keep it within " +
                         levelNumberText(kMaxWorldUnits) + " units of the map)");
    };
    auto near = [](const Vec3& p) {
        // Height is not tested, because toWorld puts everything on the floor at y = 0.
        return std::abs(p.x) <= kMaxWorldUnits && std::abs(p.z) <= kMaxWorldUnits;
    };
    if (!near(obj.position)) refuse(obj.position);
    for (const Vec3& p : obj.polyline)
        if (!near(p)) refuse(p);
    // Written as a negated comparison, so a size that is not a number is refused too.
    if (!(obj.size.x <= kMaxWorldUnits && obj.size.y <= kMaxWorldUnits))
        throw LevelError("is " + levelNumberText(obj.size.x) + " x " + levelNumberText(obj.size.y) +
                         " units, larger than the world (at most " +
                         levelNumberText(kMaxWorldUnits) + " each way)");
}

// Reads one Tiled object. `origin` is the sum of the offsets of the layers it lies in.
LevelObject parseObject(const json& o, const MapFrame& frame, Vec2 origin, ObjectHeader& h) {
    LevelObject obj;
    obj.id = h.id;
    obj.name = h.name;
    obj.type = h.type;
    if (h.type.empty()) throw LevelError("has no type");
    // Looked up before the geometry is read; the same entry supplies the property table at the
    // end.
    const LevelObjectType* type = levelObjectType(h.type);
    if (!type) throw LevelError("has the unknown type '" + h.type + "'");
    if (o.contains("template"))
        throw LevelError("uses an object template; embed the object in the map instead");
    if (!o.contains("x") || !o.contains("y")) throw LevelError("has no position");
    // Layer offsets are added in map pixels, before the flip to world z. Each number may reach 2 *
    // 2000 * 32 = 128000 pixels either way.
    const Vec2 at = origin + Vec2(number(o, "x", 0.f, kMaxPixels), number(o, "y", 0.f, kMaxPixels));
    const float w = number(o, "width", 0.f, kMaxPixels), hgt = number(o, "height", 0.f, kMaxPixels);
    if (w < 0 || hgt < 0) throw LevelError("has a negative size");
    obj.yaw = number(o, "rotation", 0.f, kMaxRotation);
    auto flag = [&](const char* key) {
        if (!o.contains(key)) return false;
        if (!o[key].is_boolean()) throw LevelError(std::string("its ") + key + " is not a flag");
        return o[key].get<bool>();
    };
    obj.isPoint = flag("point");
    obj.isEllipse = flag("ellipse");
    const bool isPolygon = o.contains("polygon");
    if (isPolygon || o.contains("polyline")) {
        // A polygon wins if the object carries both keys.
        const json& pts = o[isPolygon ? "polygon" : "polyline"];
        if (!pts.is_array() || pts.empty()) throw LevelError("has a shape without points");
        obj.isPolygon = isPolygon;
        // Starting from the extremes makes the first point replace both corners. It has to be
        // lowest(), since min() of a float is its smallest positive value.
        Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (const json& p : pts) {
            if (!p.is_object()) throw LevelError("has a shape point that is not a point");
            // Shape points are relative to the object's own x and y, so they are turned about that
            // spot first and shifted by it afterwards.
            const Vec2 local(number(p, "x", 0.f, kMaxPixels), number(p, "y", 0.f, kMaxPixels));
            const Vec3 wp = frame.toWorld(at + turnOnMap(local, obj.yaw));
            obj.polyline.push_back(wp);
            lo = glm::min(lo, wp);
            hi = glm::max(hi, wp);
        }
        // The centre and size are those of the box around the turned points. On a map 640 pixels
        // high, points (0, 0), (64, 0), (64, 32) of an unturned object at (320, 320) span x 10 to
        // 12 and z 9 to 10, giving centre (11, 0, 9.5) and size 2 x 1. The yaw is already worked
        // into the points, so turning them by it again would be wrong.
        obj.position = (lo + hi) * 0.5f;
        obj.size = Vec2(hi.x - lo.x, hi.z - lo.z);
    } else if (obj.isPoint) {
        obj.position = frame.toWorld(at);
    } else {
        // Tiled turns a shape about its origin: the top-left corner, or the bottom-left one for a
        // tile object. The world position is the centre of the shape as drawn.
        const bool tileObject = o.contains("gid");
        const Vec2 toCentre(w * 0.5f, tileObject ? -hgt * 0.5f : hgt * 0.5f);
        // A 64 x 32 rectangle at (100, 100) turned by 90 degrees has its centre offset (32, 16)
        // become (-16, 32), so the centre is at pixel (84, 132).
        obj.position = frame.toWorld(at + turnOnMap(toCentre, obj.yaw));
        // The size is that of the unturned shape; unlike a polygon's, it needs the yaw to tell
        // what floor it covers.
        obj.size = Vec2(w, hgt) / kMapPixelsPerUnit;
    }
    checkInWorld(obj);
    // Fills in the table's defaults as well, so the typed getters find them as if the map had
    // given them.
    obj.properties = checkProperties(type->properties, parseProperties(o));
    return obj;
}

// Not derived from std::exception, so the LevelError handlers on the way up let it pass and its
// text reaches the loader with no second label.
struct FileError {
    std::string problem;
};

// The largest shipped map is some 19 KB; 4 MiB holds thousands of objects drawn in the editor.
constexpr FileKind kLevelMapFile{"level map", 4u << 20};
// Each group layer nests its layers two deep in the JSON; the rest of a map (objects, their
// properties and class values) needs far fewer than the margin left here.
constexpr int kMaxJsonDepth = 2 * kMaxLayerDepth + 32;
// Thrown from the parser's callback past depth 2 * 32 + 32 = 96. As a type of its own it gets its
// own message instead of passing for bad JSON syntax.
struct JsonTooDeep {};

// `depth` counts the group layers around `layers`.
void collectLayers(const json& layers, const MapFrame& frame, Vec2 origin, int depth,
                   std::vector<LevelObject>& out) {
    if (!layers.is_array()) throw FileError{"its layers are not a list"};
    // Tested on entry, which bounds the recursion. The map's own layers are depth 0, so 32 nested
    // groups pass and the layers of a 33rd are refused.
    if (depth > kMaxLayerDepth)
        throw FileError{"its group layers nest deeper than " + std::to_string(kMaxLayerDepth) +
                        ", the most a level may nest them"};
    for (const json& layer : layers) {
        if (!layer.is_object() || !layer.contains("type") || !layer["type"].is_string())
            throw FileError{"a layer has no type"};
        const std::string type = layer["type"].get<std::string>();
        // Offsets add up on the way down: a group shifted by 32 pixels holding a layer shifted by
        // 16 moves that layer's objects by 48. Starting from `origin` for each layer keeps
        // siblings from shifting one another.
        Vec2 at = origin;
        try {
            at += Vec2(number(layer, "offsetx", 0.f, kMaxPixels),
                       number(layer, "offsety", 0.f, kMaxPixels));
        } catch (const LevelError& e) {
            throw FileError{"layer '" + layer.value("name", std::string()) + "': " + e.what()};
        }
        if (type == "group") {
            if (!layer.contains("layers")) continue;
            collectLayers(layer["layers"], frame, at, depth + 1, out);
        } else if (type == "objectgroup") {
            if (!layer.contains("objects")) continue;
            const json& objects = layer["objects"];
            if (!objects.is_array())
                throw FileError{"the objects of layer '" + layer.value("name", std::string()) +
                                "' are not a list"};
            for (const json& o : objects) {
                // Ids start at 1 because 0 stands for "no object" in a reference. The range is
                // tested on the 64-bit value, before the cast to int below.
                if (!o.is_object() || !o.contains("id") || !o["id"].is_number_integer() ||
                    o["id"].get<long long>() <= 0 ||
                    o["id"].get<long long>() > std::numeric_limits<int>::max())
                    throw FileError{"an object of layer '" + layer.value("name", std::string()) +
                                    "' has no id"};
                // `out` is shared by the whole recursion, so the limit counts the objects of all
                // layers together; the 5001st is refused before it is parsed.
                if (out.size() == kMaxLevelObjects)
                    throw FileError{"it holds more than " + std::to_string(kMaxLevelObjects) +
                                    " objects, the most a level may hold"};
                // Filled step by step outside the `try`, so the handler can label the object with
                // whatever was read so far: a bad name still reports the id.
                ObjectHeader h;
                h.id = static_cast<int>(o["id"].get<long long>());
                try {
                    h.name = text(o, "name");
                    h.type = text(o, "type");
                    // `type` wins when both are given; `class` only stands in for an empty or
                    // absent one.
                    if (h.type.empty()) h.type = text(o, "class");
                    out.push_back(parseObject(o, frame, at, h));
                } catch (const LevelError& e) {
                    throw FileError{objectLabel(h) + e.what()};
                }
            }
        }
        // Tile and image layers are pictures for the editor; the level is made of objects.
    }
}

// The map's own properties: the view.
const std::vector<PropDecl>& mapPropertyTable() {
    // These have no defaults in the table because their fallbacks depend on the map's size and the
    // screen's shape, which the loader knows only later.
    static const std::vector<PropDecl> table = {
        optionalNumberProp("view_x", atLeast(-kMaxWorldUnits, kMaxWorldUnits)),
        optionalNumberProp("view_z", atLeast(-kMaxWorldUnits, kMaxWorldUnits)),
        optionalNumberProp("view_size", above(0, kMaxMapUnits))};
    return table;
}

// "Mode2/mode2_lvl7" gives "mode2_lvl7"; a path without a slash comes back whole.
std::string baseName(const std::string& resourcePath) {
    const auto slash = resourcePath.find_last_of('/');
    return slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1);
}

}  // namespace

// ---- LevelObject

namespace {

// Separates "not set" from "wrong kind", which the getters report themselves. The reference points
// into `props` and lives no longer than it.
const PropValue& setProp(const std::map<std::string, PropValue>& props, const std::string& prop) {
    const PropValue* v = findProp(props, prop);
    if (!v) throw LevelError("property '" + prop + "' is not set");
    return *v;
}

}  // namespace

float LevelObject::getFloat(const std::string& prop) const {
    const PropValue& v = setProp(properties, prop);
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
    wrongPropertyKind(prop, v, "a number");
}

// A float is not cut down to an int: even 3.0 throws.
int LevelObject::getInt(const std::string& prop) const {
    const PropValue& v = setProp(properties, prop);
    if (auto* i = std::get_if<int>(&v)) return *i;
    wrongPropertyKind(prop, v, "an int");
}

bool LevelObject::getBool(const std::string& prop) const {
    const PropValue& v = setProp(properties, prop);
    if (auto* b = std::get_if<bool>(&v)) return *b;
    wrongPropertyKind(prop, v, "a bool");
}

std::string LevelObject::getString(const std::string& prop) const {
    const PropValue& v = setProp(properties, prop);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    wrongPropertyKind(prop, v, "a string");
}

// Unlike the other getters, an absent property is no error here: it reads as 0, the same as a
// reference to nothing.
int LevelObject::getObjectRef(const std::string& prop) const {
    const PropValue* v = findProp(properties, prop);
    if (!v) return 0;
    if (auto* r = std::get_if<ObjectRefId>(v)) return r->id;
    wrongPropertyKind(prop, *v, "an object reference");
}

// ---- LevelBuild

GameObject* LevelBuild::built(int id) const {
    // While the builders run, this finds only objects that came earlier in the map, and an object
    // whose builder returned null stays absent for good. Code that needs another object should
    // look it up in a deferred step.
    auto it = built_.find(id);
    return it == built_.end() ? nullptr : it->second;
}

// Filled before the first builder runs, so it also answers for objects that are not built yet.
const LevelObject* LevelBuild::source(int id) const {
    auto it = sources_.find(id);
    return it == sources_.end() ? nullptr : &it->second;
}

void LevelBuild::defer(const LevelObject& obj, std::function<void()> step) {
    // Only the id of `obj` is kept, for the error label; whatever the step itself captures must
    // stay alive until the steps run.
    deferred_.emplace_back(obj.id, std::move(step));
}

// ---- registry

void registerLevelObjectType(const std::string& type, LevelObjectType def) {
    // Registering a name again replaces its earlier definition.
    types()[type] = std::move(def);
}

// The pointer leads into the registry, so it must not be kept across a reset of the run context.
const LevelObjectType* levelObjectType(const std::string& type) {
    auto it = types().find(type);
    return it == types().end() ? nullptr : &it->second;
}

std::vector<std::string> levelObjectTypeNames() {
    // The registry is a sorted map, so the names come out in alphabetical order, not in the order
    // of registration.
    std::vector<std::string> names;
    for (const auto& [name, def] : types()) names.push_back(name);
    return names;
}

// Empty after a load that succeeded. It refers to the live string, so the next load changes what a
// kept reference shows.
const std::string& lastLevelError() {
    return lastError();
}

// ---- loading

std::string levelObjectLabel(const LevelObject& obj) {
    std::string label = objectLabel({obj.id, obj.type, obj.name});
    return label.substr(0, label.size() - 2);  // without the ": " a message goes on after
}

GameObject* loadLevelFile(Engine& engine, const std::string& resourcePath, const std::string& file,
                          std::string* error, MapUse use, LevelContents* contents) {
    // Failed returns go through here, so the caller's `error`, which may be null, and the stored
    // last error carry the same line.
    auto fail = [&](const std::string& line) -> GameObject* {
        lastError() = line;
        if (error) *error = line;
        return nullptr;
    };

    const FileRead read = readWholeFile(file, kLevelMapFile);
    if (!read) return fail(read.error);
    json doc;
    try {
        // Nesting is refused while parsing: a file of nothing but brackets would otherwise take
        // some eighty times its size in memory before any check could see it.
        doc = json::parse(read.bytes, [](int depth, json::parse_event_t, json&) {
            if (depth > kMaxJsonDepth) throw JsonTooDeep{};
            return true;
        });
    } catch (const json::exception& e) {
        return fail(file + ": not valid JSON: " + plainWhat(e));
    } catch (const JsonTooDeep&) {
        return fail(file + ": not a level map: its JSON nests deeper than " +
                    std::to_string(kMaxJsonDepth) + " (group layers nest " +
                    std::to_string(kMaxLayerDepth) + " deep at most)");
    }

    // First pass: every object in world terms, checked, before anything is built.
    std::vector<LevelObject> objects;
    std::map<std::string, PropValue> mapProps;
    float mapW = 0, mapH = 0;
    try {
        if (!doc.is_object()) throw FileError{"is not a Tiled map"};
        // A value of the wrong kind here makes the JSON library throw, which the std::exception
        // handler below turns into a plain message.
        if (doc.value("infinite", false)) throw FileError{"infinite maps are not supported"};
        if (doc.contains("orientation") && doc["orientation"] != "orthogonal")
            throw FileError{"only orthogonal maps are supported"};
        for (const char* key : {"width", "height", "tilewidth", "tileheight"})
            if (!doc.contains(key) || !doc[key].is_number_integer() ||
                doc[key].get<long long>() <= 0)
                throw FileError{std::string("the map's ") + key +
                                " is not a positive whole number"};
        const long long tilesW = doc["width"].get<long long>(),
                        tilesH = doc["height"].get<long long>();
        const long long tileW = doc["tilewidth"].get<long long>(),
                        tileH = doc["tileheight"].get<long long>();
        // Each factor is bounded before the product is taken, so the product cannot overflow.
        constexpr long long kMaxMapPixels =
            static_cast<long long>(kMaxMapUnits * kMapPixelsPerUnit);
        // The limit is 1000 * 32 = 32000 pixels: 250 tiles of 128 just fit, 251 make 32128 and do
        // not. The first two tests stop the evaluation before a huge product is formed.
        auto tooWide = [&](long long tiles, long long size) {
            return tiles > kMaxMapPixels || size > kMaxMapPixels || tiles * size > kMaxMapPixels;
        };
        if (tooWide(tilesW, tileW) || tooWide(tilesH, tileH))
            throw FileError{"the map is " + std::to_string(tilesW) + " x " +
                            std::to_string(tilesH) + " tiles of " + std::to_string(tileW) + " x " +
                            std::to_string(tileH) + " pixels, larger than a level may be (" +
                            levelNumberText(kMaxMapUnits) + " x " + levelNumberText(kMaxMapUnits) +
                            " units, " + std::to_string(kMaxMapPixels) + " pixels each way)"};
        mapW = static_cast<float>(tilesW * tileW);
        mapH = static_cast<float>(tilesH * tileH);
        try {
            mapProps = checkProperties(mapPropertyTable(), parseProperties(doc));
        } catch (const LevelError& e) {
            throw FileError{std::string("map properties: ") + e.what()};
        }
        if (!doc.contains("layers")) throw FileError{"the map has no layers"};
        // The map's height must be known by now, because each conversion flips y against it.
        MapFrame frame{mapH};
        collectLayers(doc["layers"], frame, Vec2(0.f), 0, objects);
    } catch (const FileError& e) {
        return fail(file + ": " + e.problem);
    } catch (const std::exception& e) {
        return fail(file + ": " + plainWhat(e));
    }

    // A level to play holds what winning it takes.
    if (use == MapUse::PlayableLevel)
        for (const auto& [type, def] : types()) {
            // The types come in alphabetical order, so with several missing the first by name is
            // reported.
            if (!def.neededInLevel) continue;
            bool found = false;
            for (const LevelObject& o : objects) found = found || o.type == type;
            if (!found) return fail(file + ": the level has no " + type + "; a level needs one");
        }

    // Ids are unique, and every object reference points at an object of the map.
    std::set<int> ids;
    // The build keeps its sources and built objects in maps keyed by id, where a second object
    // with the same id would be lost or would replace the first.
    for (const LevelObject& o : objects)
        if (!ids.insert(o.id).second)
            return fail(file + ": object id " + std::to_string(o.id) + " is used twice");
    // Runs once the id set is complete, so a reference may point forward in the map.
    for (const LevelObject& o : objects)
        for (const auto& [name, v] : o.properties)
            if (auto* r = std::get_if<ObjectRefId>(&v); r && r->id != 0 && !ids.count(r->id))
                return fail(file + ": " + objectLabel({o.id, o.type, o.name}) + "property '" +
                            name + "' refers to object " + std::to_string(r->id) +
                            ", which is not in the map");

    // The view: a centre on the floor and the camera's half-height, by default the whole map
    // fitted to the part of the screen the camera's view keeps (clear of the HUD).
    const float worldW = mapW / kMapPixelsPerUnit, worldH = mapH / kMapPixelsPerUnit;
    Camera* const viewCam = Camera::main(engine);
    // Without a main camera the safe part of the screen supplies the shape, so the view can still
    // be worked out though nothing is moved.
    const Rect viewArea = viewCam ? viewCam->viewRect() : safeScreenRect(engine.input());
    const float aspect = viewArea.w / viewArea.h;
    float viewX = 0, viewZ = 0, viewSize = 0;
    try {
        viewX = readFloat(mapProps, "view_x", worldW * 0.5f);
        viewZ = readFloat(mapProps, "view_z", worldH * 0.5f);
        // The larger half-height wins, so the map fits both ways. For a 40 x 20 map at aspect 1.6
        // the depth needs 10 and the width 20 / 1.6 = 12.5, so the size is 12.5.
        viewSize =
            readFloat(mapProps, "view_size", std::max(worldH * 0.5f, worldW * 0.5f / aspect));
    } catch (const LevelError& e) {
        return fail(file + ": map properties: " + e.what());
    }

    // Second pass: build every object, then the deferred steps. Any failure takes the whole
    // level down again before a single behaviour has woken.
    GameObject* root = nullptr;
    // Stays empty on success; the cleanup below relies on that.
    std::string problem;
    // Copied out of `build`, which ends with the block below.
    std::map<int, GameObject*> builtIds;
    {
        // Behaviours wait until this block closes, so builders and deferred steps can finish the
        // wiring first. The cleanup after a failure has to stay inside the block for the same
        // reason.
        Engine::BuildScope scope(engine);
        root = engine.createObject(baseName(resourcePath));
        LevelBuild build(engine, file, root);
        build.mapProps_ = mapProps;
        // Copies, because `objects` may be moved into `contents` at the end. All are entered
        // before the first builder runs.
        for (const LevelObject& o : objects) build.sources_.emplace(o.id, o);
        const LevelObject* current = nullptr;
        try {
            for (const LevelObject& o : objects) {
                // Tracks the object at work, so the handler below can name it whether a builder or
                // a deferred step throws.
                current = &build.sources_.at(o.id);
                // at() finds the type because parseObject refused unknown ones. A builder may
                // return null, and then the id has no built object.
                if (GameObject* g = types().at(o.type).build(build, *current))
                    build.built_[o.id] = g;
            }
            // Index loop: a deferred step may defer another.
            for (std::size_t i = 0; i < build.deferred_.size(); ++i) {
                current = build.source(build.deferred_[i].first);
                // Copied out of the list: a step that defers another may make the vector move its
                // elements while this one is still running.
                auto step = build.deferred_[i].second;
                step();
            }
            builtIds = build.built_;
        } catch (const std::exception& e) {
            problem = file + ": " +
                      (current ? objectLabel({current->id, current->type, current->name}) : "") +
                      plainWhat(e);
        } catch (...) {
            problem = file + ": the level could not be built";
        }
        if (!problem.empty()) {
            root->setActive(false);  // nothing of it wakes when the build ends
            engine.destroy(root);
            root = nullptr;
        }
    }
    if (!root) return fail(problem);

    // Reached only after a successful build, so a failed load leaves the camera where it was.
    if (Camera* cam = viewCam) {
        cam->transform().setPosition(Vec3(viewX, 20.f, viewZ));
        // Pitched by 90 degrees to look straight down from 20 units above the view's centre.
        cam->transform().setRotation(quatFromEuler(Vec3(90.f, 0.f, 0.f)));
        cam->orthographicSize = viewSize;
    }
    // Clears what an earlier failed load left behind, so an old message is not taken for this
    // one's.
    lastError().clear();
    if (error) error->clear();
    if (contents) {
        // Moving is fine here because nothing below reads `objects` and the build worked on its
        // own copies.
        contents->objects = std::move(objects);
        contents->built = std::move(builtIds);
        contents->width = worldW;
        contents->depth = worldH;
    }
    return root;
}

}  // namespace qb
