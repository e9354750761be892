#include "shell/level_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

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
#include "shell/floor_walk.h"
#include "shell/game.h"
#include "shell/level_challenge.h"
#include "state/GamePlayScript.h"
#include "state/game_constants.h"
#include "state/level_tables.h"
#include "state/saved_keys.h"

namespace qb {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// The most frames the gameplay scene runs before its HUD is read: the level content is made on
// the first frame and the intro cover lifts after about 2.5 seconds.
constexpr int kFramesToPlay = 60 * 10;

// Something the burglar walks to: a key, a money pile or the exit.
struct Target {
    // Points into the objects of the LevelContents that checkLevel owns; that list must not grow
    // or go while targets are in use.
    const LevelObject* source = nullptr;
    std::vector<FloorBox> boxes;
    bool isKey = false;
    std::vector<int> goalClosed, goalOpen;  // the cells touching it, doors closed and open
    // Where the walk takes it: the reachable touching cell nearest its centre, doors closed and
    // open; -1 when there is none.
    int takenClosed = -1, takenOpen = -1;
};

// Overlapping boxes can put a cell in the list twice, which does no harm because the callers look
// for a minimum.
std::vector<int> touchingAny(const FloorGrid& grid, const Target& t, float radius) {
    std::vector<int> out;
    for (const FloorBox& b : t.boxes) {
        const auto cells = grid.touching(b, radius);
        out.insert(out.end(), cells.begin(), cells.end());
    }
    return out;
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
    // Gathers over all screens and schemes, so that reportHud can write one finding for an object
    // and control instead of one per screen.
    std::vector<HudHit> hudHits;

    // A null object marks a finding about the level as a whole; its empty label is left out of the
    // printed line.
    void find(const std::string& rule, const LevelObject* obj, std::string problem) {
        report.findings.push_back({rule, obj ? levelObjectLabel(*obj) : "", std::move(problem)});
    }
    const LevelObject* first(const std::string& type) const {
        for (const LevelObject& o : level.objects)
            if (o.type == type) return &o;
        return nullptr;
    }
    // Gives null when nothing was recorded for the object's id; floorBoxes accepts that.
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
        // The whole tree is counted before any laser is looked at, since a laser is compared with
        // the final number.
        std::function<void(Transform&)> walk = [&](Transform& t) {
            report.computers += t.gameObject().compareTag("ComputerHack");
            for (int i = 0; i < t.childCount(); ++i) walk(*t.child(i));
        };
        walk(root->transform());
        for (const LevelObject& o : level.objects) {
            if (o.type != "static_laser" || !o.getBool("requireKeyToShutdown")) continue;
            ++report.lasersNeedingComputers;
            const int needed = o.getInt("howManyKeyRequired");
            // Each laser is held against all computers of the level, not against a share of them:
            // two lasers that need 2 each are both satisfied by the same 2 computers.
            if (needed > report.computers)
                find("computers", &o,
                     "needs " + std::to_string(needed) + " hacked computer" +
                         (needed == 1 ? "" : "s") + " to shut down, the level holds " +
                         std::to_string(report.computers));
        }
    }

    void replay(const std::string& replaysDir) {
        const std::string path =
            replaysDir + "/" + levelResourcePath(report.mode, report.level) + ".txt";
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
        std::vector<bool> keys;
        for (const Target& t : pickups) keys.push_back(t.isKey);
        report.walkUnits = shortestWalk(
            keys, [&](int from, int to, bool keyHeld) { return legAt(from, to, keyHeld); },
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
                     fixedDecimals(report.walkUnits) + " units, " +
                     fixedDecimals(report.walkSeconds) + " s at speed " +
                     fixedDecimals(report.speed) + ", more than " +
                     fixedDecimals(kWalkShareOfTimeLimit * 100, 0) + "% of the " +
                     std::to_string(report.seconds) + " s limit (" + fixedDecimals(allowed) +
                     " s)");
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
            // A screen entry is given its first scheme in the step that creates it, so schemes[0]
            // exists.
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

std::string fixedDecimals(double v, int decimals) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(decimals);
    s << v;
    return s.str();
}

std::vector<std::string> LevelCheckReport::lines() const {
    std::vector<std::string> out;
    // The parts read file, object, rule, problem; a finding about the whole level goes from the
    // file straight to the rule.
    for (const LevelCheckFinding& f : findings)
        out.push_back(file + ": " + (f.object.empty() ? "" : f.object + ": ") + f.rule + ": " +
                      f.problem);
    return out;
}

std::string LevelCheckReport::summary() const {
    std::string s = file + ": " + (passed() ? "passes" : "fails") + ": money " +
                    std::to_string(money) + " of " + std::to_string(target);
    if (walkUnits > 0)
        s += ", walk " + fixedDecimals(walkUnits) + " units, " + fixedDecimals(walkSeconds) +
             " s at speed " + fixedDecimals(speed) + " of " + std::to_string(seconds) + " s" +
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

}  // namespace qb
