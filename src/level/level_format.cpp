/*
 * Turns a Tiled JSON map into live game objects in two passes. The first walks the nested layers,
 * converts each object to world units and checks ids and references, so a bad map is refused
 * before anything is created. The second runs the builder registered for each object's type, then
 * the steps the builders deferred, and finally aims the main camera. Builders must be registered
 * before a load, since an unknown type is an error. Failures travel as exceptions that gain
 * context on the way up, and end as one line in the last error with a null result.
 */
#include "level/level_format.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace qb {

using nlohmann::json;

namespace {

// A function-local static is created on first use, so a registration made during static
// initialisation finds the map ready whatever the order.
std::map<std::string, LevelObjectBuilder>& builders() {
    static std::map<std::string, LevelObjectBuilder> b;
    return b;
}

std::string& lastError() {
    static std::string e;
    return e;
}

// The case numbers follow the order of the alternatives in PropValue; reordering that variant
// means changing them here too.
const char* kindOf(const PropValue& v) {
    switch (v.index()) {
        case 0:
            return "a bool";
        case 1:
            return "an int";
        case 2:
            return "a float";
        case 3:
            return "a string";
        default:
            return "an object reference";
    }
}

// The pointer leads into the map itself. Null means only that the property is absent, which
// callers answer with a default; a property of the wrong kind is their error to raise.
const PropValue* findProp(const std::map<std::string, PropValue>& props, const std::string& name) {
    auto it = props.find(name);
    return it == props.end() ? nullptr : &it->second;
}

// Being noreturn lets the typed readers end on this call without a return value.
[[noreturn]] void wrongKind(const std::string& prop, const PropValue& v, const char* wanted) {
    throw LevelError("property '" + prop + "' is " + kindOf(v) + ", not " + wanted);
}

// A whole number is accepted too, so a property typed int with value 8 reads as 8.0. The reverse
// does not hold: getInt refuses a float.
float readFloat(const std::map<std::string, PropValue>& props, const std::string& prop, float def) {
    const PropValue* v = findProp(props, prop);
    if (!v) return def;
    if (auto* f = std::get_if<float>(v)) return *f;
    if (auto* i = std::get_if<int>(v)) return static_cast<float>(*i);
    wrongKind(prop, *v, "a number");
}

// Messages name the problem in one line; nlohmann's own texts carry a "[json.exception...] " tag.
std::string plainWhat(const std::exception& e) {
    std::string s = e.what();
    if (s.rfind("[json.exception.", 0) == 0)
        if (auto end = s.find("] "); end != std::string::npos) s = s.substr(end + 2);
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

// Tiled custom properties: [{"name": ..., "type": ..., "value": ...}]. A missing type means string.
std::map<std::string, PropValue> parseProperties(const json& node) {
    // Errors thrown here name only the property; the caller adds which object, or the map, it
    // belongs to. If a name occurs twice, the later value wins.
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
        // Builds the error without throwing it, so each check below keeps its own visible throw.
        auto bad = [&](const char* what) {
            return LevelError("property '" + name + "' of type " + type + " holds " + what);
        };
        if (type == "bool") {
            if (!v.is_boolean()) throw bad("no true or false");
            out[name] = v.get<bool>();
        } else if (type == "int") {
            if (!v.is_number_integer()) throw bad("no whole number");
            // Read wide first and narrowed only after the range check: 3000000000 is refused here
            // instead of turning into some other int.
            const auto i = v.get<long long>();
            if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
                throw bad("a number out of range");
            out[name] = static_cast<int>(i);
        } else if (type == "float") {
            // Any JSON number will do, so a float property written as 3 is fine.
            if (!v.is_number() || !std::isfinite(v.get<double>())) throw bad("no number");
            out[name] = v.get<float>();
        } else if (type == "string" || type == "color" || type == "file") {
            // Colours and file paths stay plain text and are read back with getString.
            if (!v.is_string()) throw bad("no text");
            out[name] = v.get<std::string>();
        } else if (type == "object") {
            // Zero passes: it stands for "no object", and the reference check in loadLevelFile
            // skips it.
            if (!v.is_number_integer() || v.get<long long>() < 0 ||
                v.get<long long>() > std::numeric_limits<int>::max())
                throw bad("no object id");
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

// Only an absent key gives the default. A key that is present but null or text is an error, so a
// damaged value cannot pass for a missing one.
float number(const json& node, const char* key, float def) {
    if (!node.contains(key)) return def;
    const json& v = node[key];
    if (!v.is_number() || !std::isfinite(v.get<double>()))
        throw LevelError(std::string("its ") + key + " is not a number");
    return v.get<float>();
}

std::string text(const json& node, const char* key) {
    if (!node.contains(key)) return "";
    const json& v = node[key];
    if (!v.is_string()) throw LevelError(std::string("its ") + key + " is not text");
    return v.get<std::string>();
}

// Map pixels to world: 32 pixels a unit, map y down is world -z from the map's top edge.
struct MapFrame {
    float heightPx = 0;
    Vec3 toWorld(Vec2 m) const {
        // On a map 640 pixels high, the point (64, 608) becomes x = 2 and z = (640 - 608) / 32 =
        // 1; the bottom edge lies at z = 0.
        return {m.x / kMapPixelsPerUnit, 0.f, (heightPx - m.y) / kMapPixelsPerUnit};
    }
};

// A clockwise turn on the map (y down) by `degrees`.
Vec2 turnOnMap(Vec2 v, float degrees) {
    // With y pointing down, the usual rotation formula turns clockwise as seen: (1, 0) by 90
    // degrees gives (0, 1), from right to down.
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Filled in before the rest of an object is parsed, so that an error halfway through can still say
// which object it concerns.
struct ObjectHeader {
    int id = 0;
    std::string type, name;
};

// "object 12 (money 'corner cash'): ", the way every line about one object begins.
std::string objectLabel(const ObjectHeader& h) {
    return "object " + std::to_string(h.id) + " (" + (h.type.empty() ? "untyped" : h.type) + " '" +
           h.name + "'): ";
}

// Reads one Tiled object. `origin` is the sum of the offsets of the layers it lies in.
LevelObject parseObject(const json& o, const MapFrame& frame, Vec2 origin, ObjectHeader& h) {
    LevelObject obj;
    obj.id = h.id;
    obj.name = h.name;
    obj.type = h.type;
    if (h.type.empty()) throw LevelError("has no type");
    // Checked here so that the lookup of the builder in the second pass cannot miss.
    if (!hasLevelObjectType(h.type)) throw LevelError("has the unknown type '" + h.type + "'");
    if (o.contains("template"))
        throw LevelError("uses an object template; embed the object in the map instead");
    if (!o.contains("x") || !o.contains("y")) throw LevelError("has no position");
    // Still in map pixels. Rotation has to be applied in this space, before toWorld flips the
    // vertical axis.
    const Vec2 at = origin + Vec2(number(o, "x", 0.f), number(o, "y", 0.f));
    const float w = number(o, "width", 0.f), hgt = number(o, "height", 0.f);
    if (w < 0 || hgt < 0) throw LevelError("has a negative size");
    obj.yaw = number(o, "rotation", 0.f);
    auto flag = [&](const char* key) {
        if (!o.contains(key)) return false;
        if (!o[key].is_boolean()) throw LevelError(std::string("its ") + key + " is not a flag");
        return o[key].get<bool>();
    };
    obj.isPoint = flag("point");
    obj.isEllipse = flag("ellipse");
    const bool isPolygon = o.contains("polygon");
    // If an object carries both keys, the polygon is used.
    if (isPolygon || o.contains("polyline")) {
        const json& pts = o[isPolygon ? "polygon" : "polyline"];
        if (!pts.is_array() || pts.empty()) throw LevelError("has a shape without points");
        obj.isPolygon = isPolygon;
        // The bounds start inside out, so the first point sets both corners.
        Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (const json& p : pts) {
            if (!p.is_object()) throw LevelError("has a shape point that is not a point");
            // Shape points are relative to the object's position, so they are turned about it
            // first and moved by it afterwards.
            const Vec2 local(number(p, "x", 0.f), number(p, "y", 0.f));
            const Vec3 wp = frame.toWorld(at + turnOnMap(local, obj.yaw));
            obj.polyline.push_back(wp);
            lo = glm::min(lo, wp);
            hi = glm::max(hi, wp);
        }
        // For a polygon or polyline the position is the centre of the bounding box, and the size
        // is that box along the world axes. Both are taken after the turn, so the stored points
        // already include yaw.
        obj.position = (lo + hi) * 0.5f;
        obj.size = Vec2(hi.x - lo.x, hi.z - lo.z);
    } else if (obj.isPoint) {
        obj.position = frame.toWorld(at);
    } else {
        // Tiled turns a shape about its origin: the top-left corner, or the bottom-left one for a
        // tile object. The world position is the centre of the shape as drawn.
        const bool tileObject = o.contains("gid");
        // A 64 by 32 rectangle at (100, 100) has its centre at (132, 116), or at (132, 84) as a
        // tile object. Turned by 90 degrees, the rectangle's offset (32, 16) becomes (-16, 32) and
        // the centre (84, 132).
        const Vec2 toCentre(w * 0.5f, tileObject ? -hgt * 0.5f : hgt * 0.5f);
        obj.position = frame.toWorld(at + turnOnMap(toCentre, obj.yaw));
        // Unlike the polygon case, this is the size before the turn, to be read together with yaw.
        obj.size = Vec2(w, hgt) / kMapPixelsPerUnit;
    }
    obj.properties = parseProperties(o);
    return obj;
}

// A problem whose text is complete but for the file name. It is separate from LevelError so that
// the handlers which add an object or layer label do not catch it and label it again.
struct FileError {
    std::string problem;
};

// Recurses into groups depth first, so objects land in `out` in file order, which is also the
// order they are built in.
void collectLayers(const json& layers, const MapFrame& frame, Vec2 origin,
                   std::vector<LevelObject>& out) {
    if (!layers.is_array()) throw FileError{"its layers are not a list"};
    for (const json& layer : layers) {
        if (!layer.is_object() || !layer.contains("type") || !layer["type"].is_string())
            throw FileError{"a layer has no type"};
        const std::string type = layer["type"].get<std::string>();
        // Offsets add up down the tree: a group shifted by 32 pixels holding a layer shifted by 16
        // places its objects 48 pixels over.
        Vec2 at = origin;
        try {
            at += Vec2(number(layer, "offsetx", 0.f), number(layer, "offsety", 0.f));
        } catch (const LevelError& e) {
            throw FileError{"layer '" + layer.value("name", std::string()) + "': " + e.what()};
        }
        if (type == "group") {
            if (!layer.contains("layers")) continue;
            collectLayers(layer["layers"], frame, at, out);
        } else if (type == "objectgroup") {
            if (!layer.contains("objects")) continue;
            const json& objects = layer["objects"];
            if (!objects.is_array())
                throw FileError{"the objects of layer '" + layer.value("name", std::string()) +
                                "' are not a list"};
            for (const json& o : objects) {
                // Ids start at 1, which leaves 0 free to mean "no object" in references.
                if (!o.is_object() || !o.contains("id") || !o["id"].is_number_integer() ||
                    o["id"].get<long long>() <= 0 ||
                    o["id"].get<long long>() > std::numeric_limits<int>::max())
                    throw FileError{"an object of layer '" + layer.value("name", std::string()) +
                                    "' has no id"};
                ObjectHeader h;
                h.id = static_cast<int>(o["id"].get<long long>());
                try {
                    h.name = text(o, "name");
                    h.type = text(o, "type");
                    // Tiled has written an object's type under either key, depending on its
                    // version; "type" takes precedence when it is not empty.
                    if (h.type.empty()) h.type = text(o, "class");
                    out.push_back(parseObject(o, frame, at, h));
                } catch (const LevelError& e) {
                    // The label uses whatever the header held when the error struck, so an object
                    // whose type was not read yet shows as "untyped".
                    throw FileError{objectLabel(h) + e.what()};
                }
            }
        }
        // Tile and image layers are pictures for the editor; the level is made of objects.
    }
}

std::string baseName(const std::string& resourcePath) {
    // "levels/a/3" gives "3"; a path without a slash is returned whole.
    const auto slash = resourcePath.find_last_of('/');
    return slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1);
}

}  // namespace

// ---- LevelObject

float LevelObject::getFloat(const std::string& prop, float def) const {
    return readFloat(properties, prop, def);
}

int LevelObject::getInt(const std::string& prop, int def) const {
    const PropValue* v = findProp(properties, prop);
    if (!v) return def;
    if (auto* i = std::get_if<int>(v)) return *i;
    wrongKind(prop, *v, "an int");
}

bool LevelObject::getBool(const std::string& prop, bool def) const {
    const PropValue* v = findProp(properties, prop);
    if (!v) return def;
    if (auto* b = std::get_if<bool>(v)) return *b;
    wrongKind(prop, *v, "a bool");
}

std::string LevelObject::getString(const std::string& prop, const std::string& def) const {
    const PropValue* v = findProp(properties, prop);
    if (!v) return def;
    if (auto* s = std::get_if<std::string>(v)) return *s;
    wrongKind(prop, *v, "a string");
}

int LevelObject::getObjectRef(const std::string& prop) const {
    const PropValue* v = findProp(properties, prop);
    // Zero is returned both for an absent property and for one set to no object, so callers need a
    // single test.
    if (!v) return 0;
    if (auto* r = std::get_if<ObjectRefId>(v)) return r->id;
    wrongKind(prop, *v, "an object reference");
}

// ---- LevelBuild

GameObject* LevelBuild::built(int id) const {
    // Null until that object's builder has run, and afterwards too if the builder returned null.
    // As building follows file order, a builder that needs a later object should look it up in a
    // deferred step.
    auto it = built_.find(id);
    return it == built_.end() ? nullptr : it->second;
}

const LevelObject* LevelBuild::source(int id) const {
    // Filled for the whole map before the first builder runs, so any object's data can be read at
    // any time during the build.
    auto it = sources_.find(id);
    return it == sources_.end() ? nullptr : &it->second;
}

void LevelBuild::defer(const LevelObject& obj, std::function<void()> step) {
    // The id is kept with the step so that a failure in it is reported against the object that
    // asked for it.
    deferred_.emplace_back(obj.id, std::move(step));
}

// ---- registry

void registerLevelObjectType(const std::string& type, LevelObjectBuilder builder) {
    // Registering a type again replaces its earlier builder.
    builders()[type] = std::move(builder);
}

bool hasLevelObjectType(const std::string& type) {
    return builders().count(type) != 0;
}

const std::string& lastLevelError() {
    // Refers to shared text that the next load overwrites or clears; copy it to keep it.
    return lastError();
}

// ---- loading

GameObject* loadLevelFile(Engine& engine, const std::string& resourcePath, const std::string& file,
                          std::string* error) {
    // The one way out for failures: it records the line for lastLevelError, hands it to the caller
    // if asked, and yields the null result.
    auto fail = [&](const std::string& line) -> GameObject* {
        lastError() = line;
        if (error) *error = line;
        return nullptr;
    };

    std::ifstream in(file, std::ios::binary);
    if (!in) return fail(file + ": cannot be read");
    json doc;
    try {
        doc = json::parse(in);
    } catch (const json::exception& e) {
        return fail(file + ": not valid JSON: " + plainWhat(e));
    }

    // First pass: every object in world terms, checked, before anything is built.
    std::vector<LevelObject> objects;
    std::map<std::string, PropValue> mapProps;
    float mapW = 0, mapH = 0;
    try {
        if (!doc.is_object()) throw FileError{"is not a Tiled map"};
        if (doc.value("infinite", false)) throw FileError{"infinite maps are not supported"};
        // A map that does not state its orientation is taken as orthogonal.
        if (doc.contains("orientation") && doc["orientation"] != "orthogonal")
            throw FileError{"only orthogonal maps are supported"};
        for (const char* key : {"width", "height", "tilewidth", "tileheight"})
            if (!doc.contains(key) || !doc[key].is_number_integer() ||
                doc[key].get<long long>() <= 0 || doc[key].get<long long>() > 100000)
                throw FileError{std::string("the map's ") + key +
                                " is not a positive whole number"};
        // Tiles times pixels per tile: 40 tiles of 16 pixels make 640 pixels, or 20 world units.
        mapW = static_cast<float>(doc["width"].get<int>() * doc["tilewidth"].get<int>());
        mapH = static_cast<float>(doc["height"].get<int>() * doc["tileheight"].get<int>());
        try {
            mapProps = parseProperties(doc);
        } catch (const LevelError& e) {
            throw FileError{std::string("map properties: ") + e.what()};
        }
        if (!doc.contains("layers")) throw FileError{"the map has no layers"};
        MapFrame frame{mapH};
        collectLayers(doc["layers"], frame, Vec2(0.f), objects);
    } catch (const FileError& e) {
        return fail(file + ": " + e.problem);
    } catch (const std::exception& e) {
        // Catches what the JSON library throws when a value has an unexpected type, so that too
        // ends as a one-line error.
        return fail(file + ": " + plainWhat(e));
    }

    // Ids are unique, and every object reference points at an object of the map.
    std::set<int> ids;
    // Uniqueness matters because the build keys objects by id: a second object with the same id
    // would never get its own entry.
    for (const LevelObject& o : objects)
        if (!ids.insert(o.id).second)
            return fail(file + ": object id " + std::to_string(o.id) + " is used twice");
    // Runs only after all ids are gathered, so an object may refer to one that comes later in the
    // file.
    for (const LevelObject& o : objects)
        for (const auto& [name, v] : o.properties)
            if (auto* r = std::get_if<ObjectRefId>(&v); r && r->id != 0 && !ids.count(r->id))
                return fail(file + ": " + objectLabel({o.id, o.type, o.name}) + "property '" +
                            name + "' refers to object " + std::to_string(r->id) +
                            ", which is not in the map");

    // The view: a centre on the floor and the camera's half-height, by default the whole map.
    const float worldW = mapW / kMapPixelsPerUnit, worldH = mapH / kMapPixelsPerUnit;
    const float aspect = static_cast<float>(engine.input().screenWidth()) /
                         static_cast<float>(engine.input().screenHeight());
    float viewX = 0, viewZ = 0, viewSize = 0;
    try {
        viewX = readFloat(mapProps, "view_x", worldW * 0.5f);
        viewZ = readFloat(mapProps, "view_z", worldH * 0.5f);
        // The larger half-height wins so that both directions fit. For a map of 40 by 20 units at
        // aspect 1.6, height needs 10 and width needs 20 / 1.6 = 12.5, so 12.5 is used.
        viewSize =
            readFloat(mapProps, "view_size", std::max(worldH * 0.5f, worldW * 0.5f / aspect));
    } catch (const LevelError& e) {
        return fail(file + ": map properties: " + e.what());
    }
    // Written as a negation so that a NaN would be refused as well.
    if (!(viewSize > 0)) return fail(file + ": map property 'view_size' is not above 0");

    // Second pass: build every object, then the deferred steps. Any failure takes the whole
    // level down again before a single behaviour has woken.
    GameObject* root = nullptr;
    std::string problem;
    {
        Engine::BuildScope scope(engine);
        root = engine.createObject(baseName(resourcePath));
        LevelBuild build(engine, file, root);
        build.mapProps_ = mapProps;
        for (const LevelObject& o : objects) build.sources_.emplace(o.id, o);
        const LevelObject* current = nullptr;
        try {
            for (const LevelObject& o : objects) {
                // Tracks the object being worked on, so the handlers below can name it. It points
                // into `build`, which outlives the try block.
                current = &build.sources_.at(o.id);
                if (GameObject* g = builders().at(o.type)(build, *current)) build.built_[o.id] = g;
            }
            // Index loop: a deferred step may defer another.
            for (std::size_t i = 0; i < build.deferred_.size(); ++i) {
                current = build.source(build.deferred_[i].first);
                // Copied out before the call: if the step defers another, the list may grow and
                // move its entries while this one is still running.
                auto step = build.deferred_[i].second;
                step();
            }
        } catch (const std::exception& e) {
            problem = file + ": " +
                      (current ? objectLabel({current->id, current->type, current->name}) : "") +
                      plainWhat(e);
        } catch (...) {
            problem = file + ": the level could not be built";
        }
        // An empty text is the sign of success, so each handler above must set one.
        if (!problem.empty()) {
            root->setActive(false);  // nothing of it wakes when the build ends
            engine.destroy(root);
            root = nullptr;
        }
    }
    if (!root) return fail(problem);

    // Reached only after a successful build, so a failed load leaves the view as it was. A missing
    // camera is not an error.
    if (Camera* cam = Camera::main(engine)) {
        cam->transform().setPosition(Vec3(viewX, 20.f, viewZ));
        cam->transform().setRotation(quatFromEuler(Vec3(90.f, 0.f, 0.f)));
        cam->orthographicSize = viewSize;
    }
    // Clears the line left by an earlier failed load, so an empty text means the latest load
    // succeeded.
    lastError().clear();
    if (error) error->clear();
    return root;
}

}  // namespace qb
