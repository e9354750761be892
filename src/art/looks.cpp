#include "art/looks.h"

#include <toml++/toml.h>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "art/art.h"
#include "platform/asset_root.h"
#include "platform/canvas.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/run_context.h"

namespace qb::art {

namespace {

constexpr FileKind kLookTableFile{"look table", 256u << 10};

// The furniture a look may set, with its size on the floor (width along x, depth along z, its
// back against the wall), the size its picture is painted for.
struct PropKind {
    const char* picture;
    float width, depth;
};
constexpr PropKind kPropKinds[] = {
    {"prop_plant", 0.8f, 0.8f},    {"prop_crate", 0.9f, 0.9f},      {"prop_barrel", 0.7f, 0.7f},
    {"prop_armchair", 0.9f, 0.9f}, {"prop_cabinet", 1.2f, 0.6f},    {"prop_showcase", 1.4f, 0.7f},
    {"prop_rack", 1.4f, 0.7f},     {"prop_card_table", 1.6f, 0.8f}, {"prop_bookcase", 1.8f, 0.45f},
};

const PropKind* propKind(const std::string& picture) {
    for (const PropKind& k : kPropKinds)
        if (picture == k.picture) return &k;
    return nullptr;
}

bool painted(const std::string& picture) {
    const auto& names = catalogue();
    return std::find(names.begin(), names.end(), picture) != names.end();
}

bool isFloorPicture(const std::string& picture) {
    return picture.rfind("floor", 0) == 0;
}

// The pictures of walls and floors: what a look restyles, and what it may draw instead.
bool wallOrFloor(const std::string& picture) {
    return picture == "wall" || picture.rfind("wall_", 0) == 0 || isFloorPicture(picture);
}

// ---- reading the table

struct Fault {
    std::string line;
};

Color readColour(const toml::node* node, const std::string& where) {
    const toml::array* a = node ? node->as_array() : nullptr;
    if (!a || a->size() != 3)
        throw Fault{where + ": 'colour' must be three numbers from 0 to 1 (red, green, blue)"};
    float rgb[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const std::optional<double> v = a->get(i)->value<double>();
        if (!v || !(*v >= 0.0 && *v <= 1.0))
            throw Fault{where + ": 'colour' must be three numbers from 0 to 1 (red, green, blue)"};
        rgb[i] = static_cast<float>(*v);
    }
    return Color{rgb[0], rgb[1], rgb[2], 1.f};
}

Restyle readRestyle(const std::string& key, const toml::node& node, const std::string& where) {
    if (!wallOrFloor(key) || !painted(key))
        throw Fault{where + ": '" + key +
                    "' is not a picture walls or floors are laid with (wall, floor, floor_...)"};
    const toml::table* t = node.as_table();
    if (!t) throw Fault{where + ": '" + key + "' must be a table { picture = ..., colour = ... }"};
    Restyle r{key, Color{}};
    for (const auto& [k, v] : *t) {
        if (k == "picture") {
            const std::optional<std::string> name = v.value<std::string>();
            if (!name || !painted(*name) || !wallOrFloor(*name))
                throw Fault{where + ": '" + key + "' names the picture '" + name.value_or("?") +
                            "', which is no wall or floor picture the game paints"};
            r.picture = *name;
        } else if (k == "colour") {
            r.colour = readColour(&v, where + ": '" + key + "'");
        } else {
            throw Fault{where + ": '" + key + "' has the unknown key '" + std::string(k.str()) +
                        "' (known: picture, colour)"};
        }
    }
    return r;
}

Look readLook(const std::string& name, const toml::node& node, const std::string& file) {
    const std::string where = file + ": look '" + name + "'";
    const toml::table* t = node.as_table();
    if (!t) throw Fault{where + ": must be a table"};
    Look look{name, {}, {}};
    for (const auto& [k, v] : *t) {
        const std::string key(k.str());
        if (key != "props") {
            look.pictures[key] = readRestyle(key, v, where);
            continue;
        }
        const toml::array* props = v.as_array();
        if (!props) throw Fault{where + ": 'props' must be a list of furniture pictures"};
        for (const toml::node& p : *props) {
            const std::optional<std::string> prop = p.value<std::string>();
            if (!prop || !propKind(*prop))
                throw Fault{where + ": 'props' holds '" + prop.value_or("?") +
                            "', which is no furniture picture (prop_...)"};
            look.props.push_back(*prop);
        }
    }
    return look;
}

// A mode or level number of the table: a whole number from 1.
int readNumber(std::string_view text, const std::string& where) {
    int n = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9' || n > 1000) throw Fault{where};
        n = n * 10 + (ch - '0');
    }
    if (text.empty() || n < 1) throw Fault{where};
    return n;
}

void readMode(int mode, const toml::table& t, const std::string& file, LookTable& out) {
    const std::string where = file + ": [mode" + std::to_string(mode) + "]";
    for (const auto& [k, v] : t) {
        if (k == "look") {
            const std::optional<std::string> look = v.value<std::string>();
            if (!look) throw Fault{where + ": 'look' must be the name of a look"};
            out.modeLooks[mode] = *look;
        } else if (k == "levels") {
            const toml::table* levels = v.as_table();
            if (!levels) throw Fault{where + ": 'levels' must be a table of level = \"look\""};
            for (const auto& [lk, lv] : *levels) {
                const int level =
                    readNumber(lk.str(), where + ": the level '" + std::string(lk.str()) +
                                             "' is not a level number");
                const std::optional<std::string> look = lv.value<std::string>();
                if (!look)
                    throw Fault{where + ": level " + std::to_string(level) + " must name a look"};
                out.levelLooks[{mode, level}] = *look;
            }
        } else {
            throw Fault{where + ": has the unknown key '" + std::string(k.str()) +
                        "' (known: look, levels)"};
        }
    }
}

LookTable readTable(const toml::table& root, const std::string& file) {
    LookTable out;
    for (const auto& [k, v] : root) {
        const std::string key(k.str());
        if (key == "looks") {
            const toml::table* looks = v.as_table();
            if (!looks) throw Fault{file + ": 'looks' must be a table of looks"};
            for (const auto& [name, look] : *looks) {
                const std::string n(name.str());
                out.looks.emplace(n, readLook(n, look, file));
            }
        } else if (key.rfind("mode", 0) == 0 && v.is_table()) {
            const int mode = readNumber(std::string_view(key).substr(4),
                                        file + ": [" + key + "] is no mode (mode1, mode2 ...)");
            readMode(mode, *v.as_table(), file, out);
        } else {
            throw Fault{file + ": has the unknown entry '" + key +
                        "' (known: looks, and a table mode<number> per mode)"};
        }
    }
    for (const auto& [mode, look] : out.modeLooks)
        if (!out.looks.count(look))
            throw Fault{file + ": [mode" + std::to_string(mode) + "]: the look '" + look +
                        "' is not in [looks]"};
    for (const auto& [at, look] : out.levelLooks)
        if (!out.looks.count(look))
            throw Fault{file + ": [mode" + std::to_string(at.first) + "] level " +
                        std::to_string(at.second) + ": the look '" + look + "' is not in [looks]"};
    return out;
}

// ---- laying the furniture

// What a square of the floor plan holds.
enum Cell : std::uint8_t { kFloor = 1, kWall = 2, kKeepClear = 4 };

// A rectangle on the floor plan, along the world's axes.
struct Area {
    Vec2 lo, hi;
};

constexpr float kCell = 0.125f;        // the floor plan's squares, in world units
constexpr float kClearance = 0.9f;     // furniture keeps this far from anything of play
constexpr float kWayClearance = 0.6f;  // and this far from the line the level is walked along
constexpr float kPropSpacing = 3.f;    // and this far from the next piece (centre to centre)
constexpr int kMaxProps = 10;          // a few per level: a handful of extra quads to draw
// The largest plan drawn up, 250 x 250 units (the largest shipped level spans 30 x 18): a larger
// map, which the format allows up to 1000 units a side, is not furnished rather than planned in
// tens of megabytes.
constexpr std::size_t kMaxPlanCells = 2000u * 2000u;
constexpr float kPropHeight = 0.018f;  // over every floor, under the open doors' boards

// The world area of an object's unit mesh when it stands square to the axes; nullopt when turned.
std::optional<Area> squareArea(const Transform& t) {
    const Vec3 at = t.position(), size = glm::abs(t.lossyScale());
    const float yaw = std::fmod(std::fmod(t.eulerAngles().y, 180.f) + 180.f, 180.f);
    Vec2 half(size.x * 0.5f, size.z * 0.5f);
    if (std::abs(yaw - 90.f) < 0.5f)
        std::swap(half.x, half.y);
    else if (yaw > 0.5f && yaw < 179.5f)
        return std::nullopt;
    return Area{Vec2(at.x, at.z) - half, Vec2(at.x, at.z) + half};
}

// The area an object covers however it is turned: the circle round its footprint.
Area roundArea(const Transform& t) {
    const Vec3 at = t.position(), size = glm::abs(t.lossyScale());
    const float r = 0.5f * std::hypot(size.x, size.z);
    return Area{Vec2(at.x, at.z) - Vec2(r), Vec2(at.x, at.z) + Vec2(r)};
}

const MeshRenderer* meshOf(const GameObject& g) {
    return g.getComponent<MeshRenderer>();
}

class FloorPlan {
  public:
    FloorPlan(const GameObject& level, const std::vector<Vec2>& way) {
        std::vector<std::pair<Area, Cell>> marks;
        walk(level, marks, true);
        // The plan spans the walls and floors, its squares on a grid of their own size from the
        // world's origin, so walls drawn on the map's grid have their faces on square edges.
        bool any = false;
        Vec2 hi(0.f);
        for (const auto& [a, cell] : marks) {
            if (cell == kKeepClear) continue;
            lo_ = any ? glm::min(lo_, a.lo) : a.lo;
            hi = any ? glm::max(hi, a.hi) : a.hi;
            any = true;
        }
        if (!any) return;
        lo_ = glm::floor(lo_ / kCell) * kCell;
        const double nx = std::ceil((hi.x - lo_.x) / kCell) + 1,
                     nz = std::ceil((hi.y - lo_.y) / kCell) + 1;
        if (nx * nz > static_cast<double>(kMaxPlanCells)) return;  // no squares: no corners
        nx_ = static_cast<int>(nx);
        nz_ = static_cast<int>(nz);
        cells_.assign(static_cast<std::size_t>(nx_) * nz_, 0);
        for (const auto& [a, cell] : marks) mark(a, cell);
        for (std::size_t k = 1; k < way.size(); ++k) markNear(way[k - 1], way[k], kWayClearance);
    }

    bool has(int i, int j, std::uint8_t what) const {
        if (i < 0 || j < 0 || i >= nx_ || j >= nz_) return what == 0;
        return (cells_[static_cast<std::size_t>(j) * nx_ + i] & what) != 0;
    }
    bool open(int i, int j) const { return has(i, j, kFloor) && !has(i, j, kWall | kKeepClear); }
    int nx() const { return nx_; }
    int nz() const { return nz_; }
    float x(int i) const { return lo_.x + kCell * static_cast<float>(i); }
    float z(int j) const { return lo_.y + kCell * static_cast<float>(j); }

  private:
    void walk(const GameObject& g, std::vector<std::pair<Area, Cell>>& marks, bool isLevel) {
        const Transform& t = g.transform();
        const MeshRenderer* r = meshOf(g);
        const bool wall = r && r->mesh == Mesh::Box && r->material.texture == "wall";
        const bool floor = r && r->mesh == Mesh::Quad && isFloorPicture(r->material.texture);
        if (wall || floor) {
            if (const auto a = squareArea(t))
                marks.push_back({*a, wall ? kWall : kFloor});
            else if (wall)
                marks.push_back({grown(roundArea(t)), kKeepClear});
        } else if (!isLevel) {
            marks.push_back({grown(roundArea(t)), kKeepClear});
        }
        for (int i = 0; i < t.childCount(); ++i) walk(t.child(i)->gameObject(), marks, false);
    }
    static Area grown(Area a) { return Area{a.lo - Vec2(kClearance), a.hi + Vec2(kClearance)}; }

    // Marks every square whose middle lies inside the area.
    void mark(const Area& a, Cell cell) {
        const int i0 = std::max(0, static_cast<int>(std::ceil((a.lo.x - lo_.x) / kCell - 0.5f)));
        const int i1 =
            std::min(nx_ - 1, static_cast<int>(std::floor((a.hi.x - lo_.x) / kCell - 0.5f)));
        const int j0 = std::max(0, static_cast<int>(std::ceil((a.lo.y - lo_.y) / kCell - 0.5f)));
        const int j1 =
            std::min(nz_ - 1, static_cast<int>(std::floor((a.hi.y - lo_.y) / kCell - 0.5f)));
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) cells_[static_cast<std::size_t>(j) * nx_ + i] |= cell;
    }

    // Keeps clear every square whose middle lies within `r` of the segment from a to b.
    void markNear(Vec2 a, Vec2 b, float r) {
        const Vec2 lo = glm::min(a, b) - Vec2(r), hi = glm::max(a, b) + Vec2(r);
        const int i0 = std::max(0, static_cast<int>(std::floor((lo.x - lo_.x) / kCell)));
        const int i1 = std::min(nx_ - 1, static_cast<int>(std::ceil((hi.x - lo_.x) / kCell)));
        const int j0 = std::max(0, static_cast<int>(std::floor((lo.y - lo_.y) / kCell)));
        const int j1 = std::min(nz_ - 1, static_cast<int>(std::ceil((hi.y - lo_.y) / kCell)));
        const Vec2 ab = b - a;
        const float len2 = std::max(glm::dot(ab, ab), 1e-6f);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                const Vec2 p(x(i) + 0.5f * kCell, z(j) + 0.5f * kCell);
                const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f);
                if (glm::distance(p, a + t * ab) <= r)
                    cells_[static_cast<std::size_t>(j) * nx_ + i] |= kKeepClear;
            }
    }

    Vec2 lo_{0.f};
    int nx_ = 0, nz_ = 0;
    std::vector<std::uint8_t> cells_;
};

struct Placement {
    const PropKind* kind;
    Vec2 centre;
    bool backUp;  // its back against a wall at +z (else at -z)
};

// A room corner: its open square, the side of its flank wall (+1: +x) and of its back wall.
struct Corner {
    int i, j, sx, bz;
    float order;  // corners are furnished in a shuffled order, the same every time
};

// Where a piece of `kind` fits into the corner whose square is (i, j), its back against a wall
// on the side `bz` (+1: +z) and its flank against one on the side `sx` (+1: +x): every square it
// covers open floor, a wall along the whole of its back and of its flank.
std::optional<Vec2> fitInCorner(const FloorPlan& plan, const PropKind& kind, int i, int j, int sx,
                                int bz) {
    const int w = static_cast<int>(std::ceil(kind.width / kCell - 1e-3f));
    const int d = static_cast<int>(std::ceil(kind.depth / kCell - 1e-3f));
    for (int a = 0; a < w; ++a) {
        const int ci = i - sx * a;
        if (!plan.has(ci, j + bz, kWall)) return std::nullopt;
        for (int b = 0; b < d; ++b)
            if (!plan.open(ci, j - bz * b)) return std::nullopt;
    }
    for (int b = 0; b < d; ++b)
        if (!plan.has(i + sx, j - bz * b, kWall)) return std::nullopt;
    // Flush with the walls' faces: the edges of the corner square that touch them.
    const float sideFace = sx > 0 ? plan.x(i) + kCell : plan.x(i);
    const float backFace = bz > 0 ? plan.z(j) + kCell : plan.z(j);
    return Vec2(sideFace - sx * kind.width * 0.5f, backFace - bz * kind.depth * 0.5f);
}

std::vector<Placement> placeProps(const GameObject& level, const Look& look,
                                  const std::vector<Vec2>& way) {
    std::vector<Placement> out;
    if (look.props.empty()) return out;
    const FloorPlan plan(level, way);
    std::vector<Corner> corners;
    for (int j = 0; j < plan.nz(); ++j)
        for (int i = 0; i < plan.nx(); ++i) {
            if (!plan.open(i, j)) continue;
            for (const int bz : {1, -1})
                for (const int sx : {1, -1})
                    if (plan.has(i + sx, j, kWall) && plan.has(i, j + bz, kWall))
                        corners.push_back(
                            {i, j, sx, bz, hash01(i * 2 + (sx > 0), j * 2 + (bz > 0), 607)});
        }
    std::stable_sort(corners.begin(), corners.end(),
                     [](const Corner& a, const Corner& b) { return a.order < b.order; });
    // The pieces take turns in the look's order, so each is seen; a corner too small for the
    // piece whose turn it is takes the next that fits.
    const std::size_t n = look.props.size();
    for (const Corner& c : corners) {
        if (static_cast<int>(out.size()) == kMaxProps) break;
        for (std::size_t k = 0; k < n; ++k) {
            const PropKind* kind = propKind(look.props[(out.size() + k) % n]);
            const auto at = fitInCorner(plan, *kind, c.i, c.j, c.sx, c.bz);
            if (!at) continue;
            const bool crowded = std::any_of(out.begin(), out.end(), [&](const Placement& o) {
                return glm::distance(o.centre, *at) < kPropSpacing;
            });
            if (!crowded) out.push_back({kind, *at, c.bz > 0});
            break;
        }
    }
    return out;
}

constexpr char kPropsRoot[] = "look_props";

void restyle(GameObject& g, const Look& look) {
    for (MeshRenderer* r : g.getComponents<MeshRenderer>()) {
        const auto it = look.pictures.find(r->material.texture);
        if (it == look.pictures.end()) continue;
        r->material.texture = it->second.picture;
        Color& c = r->material.color;
        c = Color{c.r * it->second.colour.r, c.g * it->second.colour.g, c.b * it->second.colour.b,
                  c.a};
    }
    Transform& t = g.transform();
    for (int i = 0; i < t.childCount(); ++i) restyle(t.child(i)->gameObject(), look);
}

}  // namespace

const Look* LookTable::lookOf(int mode, int level) const {
    auto own = levelLooks.find({mode, level});
    const std::string* name = nullptr;
    if (own != levelLooks.end())
        name = &own->second;
    else if (auto m = modeLooks.find(mode); m != modeLooks.end())
        name = &m->second;
    if (!name) return nullptr;
    auto it = looks.find(*name);
    return it == looks.end() ? nullptr : &it->second;
}

std::optional<LookTable> readLookTable(const std::string& text, const std::string& file,
                                       std::string* error) {
    try {
        return readTable(toml::parse(text, file), file);
    } catch (const toml::parse_error& err) {
        if (error)
            *error = file + ": not valid TOML at line " + std::to_string(err.source().begin.line) +
                     ": " + std::string(err.description());
    } catch (const Fault& f) {
        if (error) *error = f.line;
    }
    return std::nullopt;
}

const LookTable& lookTable() {
    static const LookTable table = [] {
        const std::string path = assetPath("looks.toml");
        const FileRead read = readWholeFile(path, kLookTableFile);
        std::string error = read.error;
        std::optional<LookTable> t;
        if (read) t = readLookTable(read.bytes, path, &error);
        if (!t) {
            logLine(error + "; every level is drawn with the plain pictures");
            return LookTable{};
        }
        return *t;
    }();
    return table;
}

namespace {

struct Furnishing : RunPart {
    bool on = false;
    void reset() override { on = false; }
};

}  // namespace

void setFurnishing(bool on) {
    runPart<Furnishing>().on = on;
}

bool furnishing() {
    return runPart<Furnishing>().on;
}

void dressLevel(GameObject& level, const Look& look, bool furnish, const std::vector<Vec2>& way) {
    // Placed on the level as built, before any restyle, so the plan sees the builders' pictures.
    const std::vector<Placement> props =
        furnish ? placeProps(level, look, way) : std::vector<Placement>{};
    restyle(level, look);
    if (props.empty()) return;
    Engine& engine = level.engine();
    GameObject* root = engine.createObject(kPropsRoot, &level);
    for (const Placement& p : props) {
        GameObject* g = engine.createObject(p.kind->picture, root);
        g->transform().setPosition(Vec3(p.centre.x, kPropHeight, p.centre.y));
        g->transform().setLocalEulerAngles(Vec3(0.f, p.backUp ? 0.f : 180.f, 0.f));
        g->transform().setLocalScale(Vec3(p.kind->width, 1.f, p.kind->depth));
        auto* r = g->addComponent<MeshRenderer>();
        r->mesh = Mesh::Quad;
        r->material.texture = p.kind->picture;
        r->material.transparent = true;  // its soft shadow
    }
}

std::vector<const GameObject*> levelProps(const GameObject& level) {
    std::vector<const GameObject*> out;
    const Transform* root = level.transform().find(kPropsRoot);
    if (!root) return out;
    for (int i = 0; i < root->childCount(); ++i) out.push_back(&root->child(i)->gameObject());
    return out;
}

}  // namespace qb::art
