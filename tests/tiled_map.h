#pragma once
// Small Tiled maps written on the fly for tests: objects in world terms, through the real loader.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

namespace qb::test {

using nlohmann::json;

// ---- Tiled map pieces, written in world terms (32 map pixels a unit, map y down = world -z).

// A Tiled property list: `{tiledProp(...), ...}` or a json array. A plain json parameter would take
// a braced single property as a list of one under GCC and as the property itself under Clang.
struct TiledProps {
    json list = json::array();
    TiledProps() = default;
    TiledProps(std::initializer_list<json> props) {
        for (const json& p : props) list.push_back(p);
    }
    TiledProps(json array) : list(std::move(array)) {}
};

inline json tiledProp(const std::string& name, const std::string& type, json value) {
    return {{"name", name}, {"type", type}, {"value", std::move(value)}};
}

// A rectangle by its world centre and size.
inline json tiledRect(int id, const std::string& type, float cx, float cz, float w, float d,
                      float mapHeightUnits, TiledProps props = {}, const std::string& name = "") {
    json o = {{"id", id},
              {"name", name},
              {"type", type},
              {"x", (cx - w / 2) * 32.f},
              {"y", (mapHeightUnits - (cz + d / 2)) * 32.f},
              {"width", w * 32.f},
              {"height", d * 32.f},
              {"rotation", 0},
              {"visible", true}};
    if (!props.list.empty()) o["properties"] = std::move(props.list);
    return o;
}

inline json tiledPoint(int id, const std::string& type, float x, float z, float mapHeightUnits,
                       TiledProps props = {}, const std::string& name = "") {
    json o = {{"id", id},
              {"name", name},
              {"type", type},
              {"x", x * 32.f},
              {"y", (mapHeightUnits - z) * 32.f},
              {"point", true},
              {"rotation", 0},
              {"width", 0},
              {"height", 0},
              {"visible", true}};
    if (!props.list.empty()) o["properties"] = std::move(props.list);
    return o;
}

inline json tiledMap(int widthTiles, int heightTiles, json objects, TiledProps mapProps = {}) {
    json m = {{"type", "map"},
              {"version", "1.10"},
              {"orientation", "orthogonal"},
              {"renderorder", "right-down"},
              {"infinite", false},
              {"width", widthTiles},
              {"height", heightTiles},
              {"tilewidth", 32},
              {"tileheight", 32},
              {"nextlayerid", 2},
              {"nextobjectid", 100},
              {"tilesets", json::array()},
              {"layers", json::array({{{"id", 1},
                                       {"name", "objects"},
                                       {"type", "objectgroup"},
                                       {"visible", true},
                                       {"opacity", 1},
                                       {"x", 0},
                                       {"y", 0},
                                       {"objects", std::move(objects)}}})}};
    if (!mapProps.list.empty()) m["properties"] = std::move(mapProps.list);
    return m;
}

}  // namespace qb::test
