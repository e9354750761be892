#include "shell/level_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <queue>
#include <set>
#include <sstream>
#include <string_view>

#include "level/level_controller.h"
#include "levelfile/level_format.h"
#include "levelfile/level_loader.h"
#include "platform/asset_root.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/run_context.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "player/PlayerManager.h"
#include "shell/game.h"
#include "shell/level_challenge.h"
#include "state/GamePlayScript.h"
#include "state/game_constants.h"
#include "state/level_tables.h"
#include "state/saved_keys.h"

namespace qb {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Grid cells of the path search, in world units: fine enough for a doorway a little wider than
// the burglar. A map so large that it would take more than kMaxCells gets coarser cells.
constexpr float kCell = 0.1f;
constexpr float kMaxCells = 2e6f;
// The most frames the gameplay scene runs before its HUD is read: the level content is made on
// the first frame and the intro cover lifts after about 2.5 seconds.
constexpr int kFramesToPlay = 60 * 10;

std::string number(double v, int decimals = 1) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(decimals);
    s << v;
    return s.str();
}

// ---- floor geometry

// A collider's rectangle on the floor plane.
struct FloorBox {
    Vec2 centre{0.f}, axisX{1.f, 0.f}, axisZ{0.f, 1.f}, half{0.f};

    float distanceTo(Vec2 p) const {
        const Vec2 d = p - centre;
        const Vec2 local(glm::dot(d, axisX), glm::dot(d, axisZ));
        return glm::length(glm::max(glm::abs(local) - half, Vec2(0.f)));
    }
    // Half the size of the world-aligned box around it.
    Vec2 extent() const { return glm::abs(axisX) * half.x + glm::abs(axisZ) * half.y; }
};

FloorBox floorBoxOf(const BoxCollider& c) {
    const Transform& t = c.transform();
    const Vec3 scale = t.lossyScale();
    const Quat q = t.rotation();
    const Vec3 centre = t.position() + q * (c.center * scale);
    const Vec3 ax = q * kRight, az = q * kForward;
    FloorBox b;
    b.centre = Vec2(centre.x, centre.z);
    b.axisX = glm::normalize(Vec2(ax.x, ax.z));
    b.axisZ = glm::normalize(Vec2(az.x, az.z));
    b.half = glm::abs(Vec2(c.size.x * scale.x, c.size.z * scale.z)) * 0.5f;
    return b;
}

// The rectangles of the box colliders of a built object and its children; solid ones only
// unless `withTriggers`.
std::vector<FloorBox> floorBoxes(GameObject* g, bool withTriggers) {
    std::vector<FloorBox> out;
    if (!g) return out;
    std::function<void(Transform&)> walk = [&](Transform& t) {
        for (BoxCollider* c : t.gameObject().getComponents<BoxCollider>())
            if (c->enabled() && (withTriggers || !c->isTrigger)) out.push_back(floorBoxOf(*c));
        for (int i = 0; i < t.childCount(); ++i) walk(*t.child(i));
    };
    walk(g->transform());
    return out;
}

// ---- the path search

// The floor as cells a burglar's centre may stand on. A cell is blocked when the burglar's circle
// around its centre would overlap a wall.
class FloorGrid {
  public:
    FloorGrid(Vec2 lo, Vec2 hi) : origin_(lo) {
        const Vec2 span = glm::max(hi - lo, Vec2(kCell));
        cell_ = std::max(kCell, std::sqrt(span.x * span.y / kMaxCells));
        nx_ = std::max(1, static_cast<int>(std::ceil(span.x / cell_)));
        nz_ = std::max(1, static_cast<int>(std::ceil(span.y / cell_)));
        blocked_.assign(static_cast<std::size_t>(nx_) * nz_, 0);
    }

    Vec2 centre(int cell) const {
        return origin_ + Vec2((cell % nx_ + 0.5f) * cell_, (cell / nx_ + 0.5f) * cell_);
    }
    bool free(int cell) const { return !blocked_[cell]; }
    std::size_t size() const { return blocked_.size(); }

    void block(const FloorBox& b, float radius) {
        forCellsNear(b, radius, [&](int cell) {
            if (b.distanceTo(centre(cell)) < radius) blocked_[cell] = 1;
        });
    }

    // The cell under a point, or -1 off the grid.
    int cellAt(Vec2 p) const {
        const int i = static_cast<int>(std::floor((p.x - origin_.x) / cell_));
        const int k = static_cast<int>(std::floor((p.y - origin_.y) / cell_));
        return (i < 0 || k < 0 || i >= nx_ || k >= nz_) ? -1 : k * nx_ + i;
    }

    // The free cells from which a burglar of `radius` touches the rectangle.
    std::vector<int> touching(const FloorBox& b, float radius) const {
        std::vector<int> out;
        forCellsNear(b, radius + cell_, [&](int cell) {
            if (free(cell) && b.distanceTo(centre(cell)) <= radius + cell_) out.push_back(cell);
        });
        return out;
    }

    // Walking distance from the nearest source to every cell (infinity where none leads). Moves go
    // to the 16 cells around (straight, diagonal and knight's moves) through free cells only,
    // which keeps a path within 3% of the straight line.
    std::vector<float> distances(const std::vector<int>& sources) const {
        struct Move {
            int di, dk;
            float length;
            int via[2][2];  // cells the move sweeps past, relative to the start
        };
        std::vector<Move> moves;
        for (int si : {-1, 1})
            for (int sk : {-1, 1}) {
                moves.push_back({si, 0, cell_, {{si, 0}, {si, 0}}});
                moves.push_back({0, sk, cell_, {{0, sk}, {0, sk}}});
                moves.push_back({si, sk, cell_ * std::sqrt(2.f), {{si, 0}, {0, sk}}});
                moves.push_back({2 * si, sk, cell_ * std::sqrt(5.f), {{si, 0}, {si, sk}}});
                moves.push_back({si, 2 * sk, cell_ * std::sqrt(5.f), {{0, sk}, {si, sk}}});
            }
        std::vector<float> dist(size(), kInfinity);
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        for (int s : sources)
            if (s >= 0 && free(s)) {
                dist[s] = 0.f;
                open.emplace(0.f, s);
            }
        auto freeAt = [&](int i, int k) {
            return i >= 0 && k >= 0 && i < nx_ && k < nz_ && free(k * nx_ + i);
        };
        while (!open.empty()) {
            const auto [d, cell] = open.top();
            open.pop();
            if (d > dist[cell]) continue;
            const int i = cell % nx_, k = cell / nx_;
            for (const Move& m : moves) {
                if (!freeAt(i + m.di, k + m.dk) || !freeAt(i + m.via[0][0], k + m.via[0][1]) ||
                    !freeAt(i + m.via[1][0], k + m.via[1][1]))
                    continue;
                const int next = (k + m.dk) * nx_ + i + m.di;
                if (d + m.length < dist[next]) {
                    dist[next] = d + m.length;
                    open.emplace(dist[next], next);
                }
            }
        }
        return dist;
    }

  private:
    template <class F>
    void forCellsNear(const FloorBox& b, float margin, F&& f) const {
        const Vec2 lo = b.centre - b.extent() - Vec2(margin),
                   hi = b.centre + b.extent() + Vec2(margin);
        const int i0 = std::max(0, static_cast<int>(std::floor((lo.x - origin_.x) / cell_)));
        const int k0 = std::max(0, static_cast<int>(std::floor((lo.y - origin_.y) / cell_)));
        const int i1 = std::min(nx_ - 1, static_cast<int>(std::floor((hi.x - origin_.x) / cell_)));
        const int k1 = std::min(nz_ - 1, static_cast<int>(std::floor((hi.y - origin_.y) / cell_)));
        for (int k = k0; k <= k1; ++k)
            for (int i = i0; i <= i1; ++i) f(k * nx_ + i);
    }

    Vec2 origin_;
    float cell_ = kCell;
    int nx_ = 1, nz_ = 1;
    std::vector<std::uint8_t> blocked_;
};

float nearest(const std::vector<float>& dist, const std::vector<int>& cells) {
    float best = kInfinity;
    for (int c : cells) best = std::min(best, dist[c]);
    return best;
}

// Something the burglar walks to: a key, a money pile or the exit.
struct Target {
    const LevelObject* source = nullptr;
    std::vector<FloorBox> boxes;
    bool isKey = false;
    std::vector<int> goalClosed, goalOpen;  // the cells touching it, doors closed and open
    // Where the walk takes it: the reachable touching cell nearest its centre, doors closed and
    // open; -1 when there is none.
    int takenClosed = -1, takenOpen = -1;
};

std::vector<int> touchingAny(const FloorGrid& grid, const Target& t, float radius) {
    std::vector<int> out;
    for (const FloorBox& b : t.boxes) {
        const auto cells = grid.touching(b, radius);
        out.insert(out.end(), cells.begin(), cells.end());
    }
    return out;
}

// The shortest walk from the start through every pickup to the exit. `leg(from, to, keyHeld)`
// gives a leg's length, `from` -1 for the start and `to` -1 for the exit; the doors open once a
// key is among the visited. Exact by subsets up to kExactPickups, else the best order found by
// nearest-next and reversals of parts of it.
constexpr int kExactPickups = 16;

float shortestWalk(const std::vector<Target>& pickups,
                   const std::function<float(int, int, bool)>& leg, bool* exact) {
    const int n = static_cast<int>(pickups.size());
    if (n <= kExactPickups) {
        *exact = true;
        std::uint32_t keyMask = 0;
        for (int i = 0; i < n; ++i)
            if (pickups[i].isKey) keyMask |= 1u << i;
        const std::uint32_t full = (1u << n) - 1;
        std::vector<float> best(static_cast<std::size_t>(full + 1) * n, kInfinity);
        for (int j = 0; j < n; ++j) best[(1u << j) * n + j] = leg(-1, j, false);
        for (std::uint32_t mask = 1; mask <= full; ++mask)
            for (int last = 0; last < n; ++last) {
                const float here = best[mask * n + last];
                if (!(mask & (1u << last)) || here == kInfinity) continue;
                const bool keyHeld = (mask & keyMask) != 0;
                for (int j = 0; j < n; ++j) {
                    if (mask & (1u << j)) continue;
                    float& to = best[(mask | (1u << j)) * n + j];
                    to = std::min(to, here + leg(last, j, keyHeld));
                }
            }
        float walk = kInfinity;
        for (int last = 0; last < n; ++last)
            walk = std::min(walk, best[full * n + last] + leg(last, -1, true));
        return walk;
    }
    *exact = false;
    auto cost = [&](const std::vector<int>& order) {
        float sum = 0.f;
        int at = -1;
        bool keyHeld = false;
        for (int j : order) {
            sum += leg(at, j, keyHeld);
            keyHeld = keyHeld || pickups[j].isKey;
            at = j;
        }
        return sum + leg(at, -1, keyHeld);
    };
    std::vector<int> order;
    std::vector<bool> taken(n, false);
    int at = -1;
    bool keyHeld = false;
    for (int step = 0; step < n; ++step) {
        int pick = -1;
        float pickLeg = kInfinity;
        for (int j = 0; j < n; ++j)
            if (!taken[j] && leg(at, j, keyHeld) < pickLeg) pickLeg = leg(at, j, keyHeld), pick = j;
        if (pick < 0) return kInfinity;
        taken[pick] = true;
        order.push_back(pick);
        keyHeld = keyHeld || pickups[pick].isKey;
        at = pick;
    }
    float walk = cost(order);
    for (bool better = true; better;) {
        better = false;
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b) {
                std::reverse(order.begin() + a, order.begin() + b + 1);
                if (const float c = cost(order); c < walk - 1e-4f) {
                    walk = c;
                    better = true;
                } else {
                    std::reverse(order.begin() + a, order.begin() + b + 1);
                }
            }
    }
    return walk;
}

// ---- the checks

// The hazards, computers and the burglar: what the HUD may not cover.
const std::set<std::string> kWatchedTypes = {
    "cctv",     "static_laser",  "moving_laser", "rotary_laser", "rotary_laser_corner",
    "computer", "press_machine", "turret",       "burglar"};
// A thing of the level without a shape of its own is about this far across.
constexpr float kThingHalfSide = 0.3f;

// Where a watched thing shows: a door laser by its two emitters at the ends of its beam, a shaped
// object by its rectangle, anything else by a square about its point.
std::vector<FloorBox> watchedBoxes(const LevelObject& o) {
    const float yaw = glm::radians(o.yaw);
    // Tiled turns clockwise seen from above: +x towards -z.
    const Vec2 axisX(std::cos(yaw), -std::sin(yaw)), axisZ(std::sin(yaw), std::cos(yaw));
    const Vec2 centre(o.position.x, o.position.z);
    auto box = [&](Vec2 at, Vec2 half) {
        FloorBox b;
        b.centre = at;
        b.axisX = axisX;
        b.axisZ = axisZ;
        b.half = half;
        return b;
    };
    const Vec2 small(kThingHalfSide);
    if (o.type == "static_laser" && !o.isPoint) {
        const bool alongX = o.size.x >= o.size.y;
        const Vec2 end = (alongX ? axisX * o.size.x : axisZ * o.size.y) * 0.5f;
        return {box(centre - end, small), box(centre + end, small)};
    }
    if (o.isPoint || o.size.x <= 0.f || o.size.y <= 0.f) return {box(centre, small)};
    return {box(centre, glm::max(o.size * 0.5f, small))};
}

struct Checker {
    LevelCheckReport& report;
    const LevelContents& level;
    GameObject* root;
    std::vector<Target> placed;  // the keys, the money and the exits, as built
    // What the player must see from the start: the placed targets, the hazards and the burglar.
    std::vector<Target> inView;
    // What the HUD covers: per object and control, the screens ("800 x 480") and their schemes.
    struct HudHit {
        const LevelObject* source;
        std::string control;
        std::vector<std::pair<std::string, std::vector<std::string>>> screens;
    };
    std::vector<HudHit> hudHits;

    void find(const std::string& rule, const LevelObject* obj, std::string problem) {
        report.findings.push_back({rule, obj ? levelObjectLabel(*obj) : "", std::move(problem)});
    }
    const LevelObject* first(const std::string& type) const {
        for (const LevelObject& o : level.objects)
            if (o.type == type) return &o;
        return nullptr;
    }
    GameObject* built(const LevelObject& o) const {
        auto it = level.built.find(o.id);
        return it == level.built.end() ? nullptr : it->second;
    }

    void findTargets() {
        std::vector<Target>& out = placed;
        for (const LevelObject& o : level.objects) {
            if (o.type != "key" && o.type != "money" && o.type != "exit") continue;
            Target t{&o, floorBoxes(built(o), true), o.type == "key", {}, {}};
            if (t.boxes.empty()) {
                FloorBox point;
                point.centre = Vec2(o.position.x, o.position.z);
                t.boxes.push_back(point);
            }
            out.push_back(std::move(t));
        }
        inView = placed;
        for (const LevelObject& o : level.objects) {
            if (!kWatchedTypes.count(o.type)) continue;
            // One rectangle each: a door laser's beam between its emitters may cross the HUD.
            for (const FloorBox& b : watchedBoxes(o)) inView.push_back({&o, {b}, false, {}, {}});
        }
    }

    void money() {
        const auto setting = levelSetting(report.mode, report.level);
        if (!setting) return;
        report.target = setting->target;
        report.seconds = setting->seconds;
        for (const LevelObject& o : level.objects)
            if (o.type == "money") report.money += o.getInt("value");
        if (report.money != report.target)
            find("money", nullptr,
                 "the money adds up to " + std::to_string(report.money) +
                     ", the level's target is " + std::to_string(report.target) + " (" +
                     (report.money < report.target ? "short by " : "over by ") +
                     std::to_string(std::abs(report.money - report.target)) + ")");
    }

    void computers() {
        std::function<void(Transform&)> walk = [&](Transform& t) {
            report.computers += t.gameObject().compareTag("ComputerHack");
            for (int i = 0; i < t.childCount(); ++i) walk(*t.child(i));
        };
        walk(root->transform());
        for (const LevelObject& o : level.objects) {
            if (o.type != "static_laser" || !o.getBool("requireKeyToShutdown")) continue;
            ++report.lasersNeedingComputers;
            const int needed = o.getInt("howManyKeyRequired");
            if (needed > report.computers)
                find("computers", &o,
                     "needs " + std::to_string(needed) + " hacked computer" +
                         (needed == 1 ? "" : "s") + " to shut down, the level holds " +
                         std::to_string(report.computers));
        }
    }

    void replay(const std::string& replaysDir) {
        const std::string m = std::to_string(report.mode);
        const std::string path =
            replaysDir + "/Mode" + m + "/mode" + m + "_lvl" + std::to_string(report.level) + ".txt";
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            find("replay", nullptr, "has no replay (" + path + ")");
    }

    void walk() {
        const LevelObject* burglar = first("burglar");
        GameObject* player = burglar ? built(*burglar) : nullptr;
        auto* body = player ? player->getComponent<CircleCollider>() : nullptr;
        if (!body) return;  // the loader refuses a level without one
        const Vec3 scale = player->transform().lossyScale();
        const float radius = body->radius * std::max(std::abs(scale.x), std::abs(scale.z));
        // The touch scheme's walking speed, as the level set it on the player controller.
        const auto* controller = player->getComponent<PlayerManager>();
        report.speed = controller ? controller->speed : burglar->getFloat("speed");

        std::vector<FloorBox> walls, doors;
        for (const LevelObject& o : level.objects) {
            if (o.type == "wall")
                for (const FloorBox& b : floorBoxes(built(o), false)) walls.push_back(b);
            if (o.type == "closed_door")
                for (const FloorBox& b : floorBoxes(built(o), false)) doors.push_back(b);
        }
        std::vector<Target> all = placed;

        // The grid spans the map and everything in it, with a border to walk round the outside.
        Vec2 lo(0.f), hi(level.width, level.depth);
        const Vec2 start(burglar->position.x, burglar->position.z);
        lo = glm::min(lo, start);
        hi = glm::max(hi, start);
        auto spread = [&](const FloorBox& b) {
            lo = glm::min(lo, b.centre - b.extent());
            hi = glm::max(hi, b.centre + b.extent());
        };
        for (const FloorBox& b : walls) spread(b);
        for (const FloorBox& b : doors) spread(b);
        for (const Target& t : all)
            for (const FloorBox& b : t.boxes) spread(b);
        lo -= Vec2(1.f);
        hi += Vec2(1.f);
        FloorGrid closed(lo, hi), open(lo, hi);
        for (const FloorBox& b : walls) {
            closed.block(b, radius);
            open.block(b, radius);
        }
        for (const FloorBox& b : doors) closed.block(b, radius);

        const int startCell = closed.cellAt(start);
        if (startCell < 0 || !closed.free(startCell)) {
            find("reach", burglar,
                 "stands where it cannot move: its circle overlaps a wall or a door");
            return;
        }
        for (Target& t : all) {
            t.goalClosed = touchingAny(closed, t, radius);
            t.goalOpen = touchingAny(open, t, radius);
        }
        const std::vector<float> fromStartClosed = closed.distances({startCell});
        const std::vector<float> fromStartOpen = open.distances({startCell});

        bool keyInReach = false;
        for (const Target& t : all)
            keyInReach =
                keyInReach || (t.isKey && nearest(fromStartClosed, t.goalClosed) < kInfinity);
        bool allInReach = keyInReach;
        for (const Target& t : all) {
            if (t.isKey && !keyInReach) {
                find("reach", t.source,
                     "cannot be reached from the burglar's start: walls or closed doors are in the "
                     "way (doors open only once a key is taken)");
            } else if (keyInReach && nearest(fromStartOpen, t.goalOpen) == kInfinity) {
                find("reach", t.source,
                     "cannot be reached from the burglar's start, even with every door opened by "
                     "the key");
                allInReach = false;
            }
        }
        if (!allInReach) return;  // no walk to measure

        // The walk goes through the middle of each pickup, which a burglar can walk since a
        // pickup goes at the first touch; where the middle is too near a wall, through the
        // touching cell nearest it.
        for (Target& t : all) {
            const Vec2 middle(t.source->position.x, t.source->position.z);
            auto takenAt = [&](const FloorGrid& grid, const std::vector<int>& cells,
                               const std::vector<float>& fromStart) {
                int best = -1;
                float bestDistance = kInfinity;
                for (int c : cells) {
                    const float d = glm::length(grid.centre(c) - middle);
                    if (fromStart[c] < kInfinity && d < bestDistance) best = c, bestDistance = d;
                }
                return best;
            };
            t.takenClosed = takenAt(closed, t.goalClosed, fromStartClosed);
            t.takenOpen = takenAt(open, t.goalOpen, fromStartOpen);
        }
        // Pickups are the keys and the money; the walk ends at the first exit.
        std::vector<Target> pickups;
        const Target* exit = nullptr;
        for (const Target& t : all)
            if (t.source->type == "exit") {
                if (!exit) exit = &t;
            } else {
                pickups.push_back(t);
            }
        if (!exit) return;
        // Every leg once: from the start (row 0) or a pickup to a pickup or the exit (the last
        // column), with the doors closed (before any key) and open. One distance field at a time,
        // so a large map holds no more than two.
        const int n = static_cast<int>(pickups.size());
        std::vector<float> legs(static_cast<std::size_t>(n + 1) * (n + 1) * 2, kInfinity);
        auto legAt = [&](int from, int to, bool keyHeld) -> float& {
            return legs[((from + 1) * (n + 1) + (to < 0 ? n : to)) * 2 + keyHeld];
        };
        for (int from = -1; from < n; ++from)
            for (bool keyHeld : {false, true}) {
                // A key is held once it has been taken.
                if (from >= 0 && pickups[from].isKey && !keyHeld) continue;
                std::vector<float> own;
                if (from >= 0) {
                    const int at = keyHeld ? pickups[from].takenOpen : pickups[from].takenClosed;
                    if (at < 0) continue;
                    own = keyHeld ? open.distances({at}) : closed.distances({at});
                }
                const std::vector<float>& field =
                    from >= 0 ? own : (keyHeld ? fromStartOpen : fromStartClosed);
                if (field.empty()) continue;
                for (int to = -1; to < n; ++to) {
                    if (to < 0) {
                        legAt(from, to, keyHeld) =
                            nearest(field, keyHeld ? exit->goalOpen : exit->goalClosed);
                        continue;
                    }
                    const int at = keyHeld ? pickups[to].takenOpen : pickups[to].takenClosed;
                    if (at >= 0) legAt(from, to, keyHeld) = field[at];
                }
            }
        report.walkUnits = shortestWalk(
            pickups, [&](int from, int to, bool keyHeld) { return legAt(from, to, keyHeld); },
            &report.walkExact);
        if (report.walkUnits == kInfinity || report.seconds <= 0) {
            report.walkUnits = 0;
            return;
        }
        report.walkSeconds = report.walkUnits / report.speed;
        const float allowed = kWalkShareOfTimeLimit * static_cast<float>(report.seconds);
        if (report.walkSeconds > allowed)
            find("time", nullptr,
                 "the shortest walk through every pickup to the exit is " +
                     number(report.walkUnits) + " units, " + number(report.walkSeconds) +
                     " s at speed " + number(report.speed) + ", more than " +
                     number(kWalkShareOfTimeLimit * 100, 0) + "% of the " +
                     std::to_string(report.seconds) + " s limit (" + number(allowed) + " s)");
    }

    // The HUD's controls on one screen in one control scheme, as laid out once the intro is over
    // for a player who has chosen the scheme and done the tutorials: every button that takes taps,
    // and the joystick pads in the joystick scheme or the touch zones of the corner buttons in the
    // touch scheme.
    void hud(const ReferenceScreen& screen, bool joystick) {
        resetRun();
        PrefStore& prefs = prefStore();
        prefs.setFlag(key::isSelectionPrompt, false);
        prefs.setFlag(key::isJoystick, joystick);
        for (const char* k : {key::isTutorial, key::isTutorial_level2, key::isTutorial_level3,
                              key::isTutorial_mode3})
            prefs.setFlag(k, false);
        Engine engine;
        registerGame(engine);
        engine.input().setScreenSize(screen.width, screen.height);
        if (!chooseLevel(report.mode, report.level)) return;
        engine.loadSceneNow(kGameplayScene);
        for (int frame = 0; frame < kFramesToPlay; ++frame) {
            engine.step(1.f / 60.f);
            if (frame >= 1 && !GamePlayScript::levelCompleted_stop_movement &&
                !engine.find("startingBlackScreen"))
                break;
        }
        Camera* cam = Camera::main(engine);
        GameObject* uiRoot = engine.find("UI Root");
        if (!cam || !uiRoot) {
            find("hud", nullptr, "the gameplay scene has no camera or no \"UI Root\"");
            return;
        }
        const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
        std::vector<std::pair<std::string, Rect>> controls;
        std::function<void(Transform&)> walk = [&](Transform& t) {
            GameObject& g = t.gameObject();
            if (!g.activeInHierarchy()) return;
            auto* widget = g.getComponent<Widget>();
            auto* button = g.getComponent<Button>();
            auto* pad = g.getComponent<TouchJoystick>();
            auto* sprite = g.getComponent<Sprite>();
            auto* label = g.getComponent<Label>();
            // What the HUD shows: its buttons and pads, and its counters and icons.
            const bool shown = (button && button->reacts()) || (pad && pad->isActiveAndEnabled()) ||
                               (sprite && sprite->enabled() && sprite->color.a > 0.f) ||
                               (label && label->enabled() && !label->visibleText().empty());
            if (widget && shown) controls.emplace_back("'" + g.name() + "'", widget->screenRect());
            for (int i = 0; i < t.childCount(); ++i) walk(*t.child(i));
        };
        walk(uiRoot->transform());
        if (!joystick)
            for (const Rect& zone : PlayerManager::hudTouchZones(w, h, false))
                controls.emplace_back("touch zone of the corner buttons", zone);

        const std::string screenName =
            std::to_string(screen.width) + " x " + std::to_string(screen.height);
        const std::string scheme = joystick ? "joystick" : "touch";
        for (const Target& t : inView) {
            // The target's rectangle on the screen.
            Vec2 lo(kInfinity), hi(-kInfinity);
            for (const FloorBox& b : t.boxes)
                for (float sx : {-1.f, 1.f})
                    for (float sz : {-1.f, 1.f}) {
                        const Vec2 p =
                            b.centre + b.axisX * (sx * b.half.x) + b.axisZ * (sz * b.half.y);
                        const Vec3 s = cam->worldToScreenPoint(Vec3(p.x, 0.f, p.y));
                        lo = glm::min(lo, Vec2(s.x, s.y));
                        hi = glm::max(hi, Vec2(s.x, s.y));
                    }
            for (const auto& [name, r] : controls) {
                if (!(lo.x < r.x + r.w && hi.x > r.x && lo.y < r.y + r.h && hi.y > r.y)) continue;
                auto hit = std::find_if(hudHits.begin(), hudHits.end(), [&](const HudHit& h) {
                    return h.source == t.source && h.control == name;
                });
                if (hit == hudHits.end()) hit = hudHits.insert(hudHits.end(), {t.source, name, {}});
                if (hit->screens.empty() || hit->screens.back().first != screenName)
                    hit->screens.push_back({screenName, {}});
                hit->screens.back().second.push_back(scheme);
            }
        }
    }

    // One line per object and control: "lies under the HUD's 'pause_btn' on 800 x 480 (touch and
    // joystick schemes), 1280 x 720 (touch scheme)".
    void reportHud() {
        for (const HudHit& h : hudHits) {
            std::string where;
            for (const auto& [screen, schemes] : h.screens) {
                where += (where.empty() ? "" : ", ") + screen + " (" + schemes[0];
                for (std::size_t i = 1; i < schemes.size(); ++i) where += " and " + schemes[i];
                where += schemes.size() == 1 ? " scheme)" : " schemes)";
            }
            find("hud", h.source, "lies under the HUD's " + h.control + " on " + where);
        }
    }
};

}  // namespace

std::vector<std::string> LevelCheckReport::lines() const {
    std::vector<std::string> out;
    for (const LevelCheckFinding& f : findings)
        out.push_back(file + ": " + (f.object.empty() ? "" : f.object + ": ") + f.rule + ": " +
                      f.problem);
    return out;
}

std::string LevelCheckReport::summary() const {
    std::string s = file + ": " + (passed() ? "passes" : "fails") + ": money " +
                    std::to_string(money) + " of " + std::to_string(target);
    if (walkUnits > 0)
        s += ", walk " + number(walkUnits) + " units, " + number(walkSeconds) + " s at speed " +
             number(speed) + " of " + std::to_string(seconds) + " s" +
             (walkExact ? "" : " (best order found)");
    s += ", lasers needing computers " + std::to_string(lasersNeedingComputers) + ", computers " +
         std::to_string(computers);
    return s;
}

std::string defaultReplaysDir() {
    return assetPath("replays");
}

LevelCheckReport checkLevel(int mode, int level, const std::string& replaysDir) {
    LevelCheckReport report;
    report.mode = mode;
    report.level = level;
    const std::string resource = levelResourcePath(mode, level);
    report.file = levelFilePath(resource);

    LevelContents contents;
    Checker check{report, contents, nullptr, {}, {}, {}};
    {
        // The level as the loader builds it, for everything but the HUD; gone before the
        // gameplay scenes of the HUD check are made.
        resetRun();
        Engine engine;
        registerGame(engine);
        std::string error;
        check.root =
            loadLevelFile(engine, resource, report.file, &error, MapUse::PlayableLevel, &contents);
        if (!check.root) {
            // The loader's line already names the file.
            const std::string prefix = report.file + ": ";
            report.findings.push_back(
                {"load", "", error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error});
            check.replay(replaysDir);
            return report;
        }
        check.findTargets();
        check.money();
        check.computers();
        check.walk();
        check.root = nullptr;
    }
    for (const ReferenceScreen& screen : kReferenceScreens)
        for (bool joystick : {false, true}) check.hud(screen, joystick);
    check.reportHud();
    check.replay(replaysDir);
    return report;
}

// Every level map in the levels folder named as the game asks for it.
std::vector<std::pair<int, int>> shippedLevels() {
    std::vector<std::pair<int, int>> out;
    for (int m = 1; m <= kModeCount; ++m)
        for (int l = 1; l <= kLevelsPerMode; ++l) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(levelFilePath(levelResourcePath(m, l)), ec))
                out.emplace_back(m, l);
        }
    return out;
}

bool parseWholeNumber(const std::string& text, int lo, int hi, int* out) {
    try {
        std::size_t used = 0;
        const int v = std::stoi(text, &used);
        if (used != text.size() || v < lo || v > hi) return false;
        *out = v;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// The load rule cannot be left out: nothing else can be checked on a map that does not load.
constexpr std::string_view kSkippableRules[] = {"reach", "money", "computers",
                                                "hud",   "time",  "replay"};

constexpr const char* kUsage =
    "usage: quobblet-levelcheck (--all | --mode M --level L) [--replays DIR] [--skip RULES]\n"
    "                           [--set assets.levels=DIR] [--settings FILE]\n"
    "  --all           check every level map of the levels folder (Mode<m>/mode<m>_lvl<l>.tmj)\n"
    "  --mode M        the mode of the one level to check (1..3)\n"
    "  --level L       its level (1..18)\n"
    "  --replays DIR   the folder of the replays (default: the repository's assets/replays)\n"
    "  --skip RULES    leave out rules, comma-separated: reach, money, computers, hud, time,\n"
    "                  replay (the summary says which)\n"
    "Prints a line per broken rule and a summary per level; exit code 1 when a level breaks a\n"
    "rule, 2 for bad arguments. With --challenge it measures how hard the levels are instead\n"
    "(quobblet-levelcheck --challenge --help).\n";

}  // namespace

int levelCheckMain(const std::vector<std::string>& argsIn, std::ostream& out, std::ostream& err) {
    std::vector<std::string> args = argsIn;
    auto fail = [&](const std::string& message) {
        err << "quobblet-levelcheck: " << message << "\n" << kUsage;
        return 2;
    };
    SettingsArgs settingsArgs = extractSettingsArgs(args);
    if (!settingsArgs.ok) return fail("a settings option lacks its value");
    if (!settingsArgs.userFile.empty() && !gameSettings().loadUser(settingsArgs.userFile, true))
        return fail("cannot read the settings file " + settingsArgs.userFile);
    gameSettings().applyOverrides(settingsArgs.overrides);
    if (const auto at = std::find(args.begin(), args.end(), "--challenge"); at != args.end()) {
        args.erase(at);
        return levelChallengeMain(args, out, err);
    }

    bool all = false;
    int mode = 0, level = 0;
    std::string replaysDir = defaultReplaysDir();
    std::vector<std::string> skipped;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
        if (a == "--all") {
            all = true;
            continue;
        }
        if (a != "--mode" && a != "--level" && a != "--replays" && a != "--skip")
            return fail("unknown option " + a);
        if (i + 1 >= args.size()) return fail(a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--replays") {
            replaysDir = v;
        } else if (a == "--skip") {
            std::stringstream list(v);
            for (std::string rule; std::getline(list, rule, ',');) {
                if (std::find(std::begin(kSkippableRules), std::end(kSkippableRules), rule) ==
                    std::end(kSkippableRules))
                    return fail("--skip takes reach, money, computers, hud, time or replay, not '" +
                                rule + "'");
                skipped.push_back(rule);
            }
        } else if (!parseWholeNumber(v, 1, a == "--mode" ? kModeCount : kLevelsPerMode,
                                     a == "--mode" ? &mode : &level)) {
            return fail("bad value for " + a + ": '" + v + "' (mode 1..3, level 1..18)");
        }
    }
    if (all == (mode != 0 || level != 0)) return fail("give either --all or --mode and --level");
    if (!all && (mode == 0 || level == 0)) return fail("--mode and --level go together");

    std::vector<std::pair<int, int>> levels =
        all ? shippedLevels() : std::vector<std::pair<int, int>>{{mode, level}};
    if (levels.empty()) return fail("no level maps in " + levelsDir());

    TempPrefStore store;
    if (std::string error; !store.open(&error)) return fail(error);
    setLogEcho(false);
    bool passed = true;
    for (const auto& [m, l] : levels) {
        LevelCheckReport report = checkLevel(m, l, replaysDir);
        std::erase_if(report.findings, [&](const LevelCheckFinding& f) {
            return std::find(skipped.begin(), skipped.end(), f.rule) != skipped.end();
        });
        for (const std::string& line : report.lines()) out << line << "\n";
        out << report.summary();
        for (std::size_t i = 0; i < skipped.size(); ++i)
            out << (i == 0 ? " (not checked: " : ", ") << skipped[i];
        out << (skipped.empty() ? "\n" : ")\n");
        passed = passed && report.passed();
    }
    setLogEcho(true);
    return passed ? 0 : 1;
}

}  // namespace qb
