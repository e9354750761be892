/*
 * Measures how demanding a level is by playing its stored replay through the headless runner. A
 * recorder hooked into the run notes the burglar's position and the reach of the active hazards
 * frame by frame; once the run is over, the encounters are counted from that record, because the
 * count also looks at later frames. For the timing margin the replay is run again with its waits
 * shifted. The measures make up a score, which the curve check compares from level to level, and
 * the command-line entry at the end ties these steps together.
 */
#include "shell/level_challenge.h"

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>

#include "hazards/hazard_readout.h"
#include "hud/HUDScript.h"
#include "level/level_controller.h"
#include "levelfile/level_loader.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/script.h"
#include "platform/sim.h"
#include "shell/level_checks.h"
#include "shell/sim_ads.h"
#include "shell/sim_levels.h"
#include "state/GamePlayScript.h"
#include "state/game_constants.h"
#include "state/level_tables.h"

namespace qb {

namespace {

// A moment counts as an encounter when the burglar's centre is this close to where a hazard
// reached within kWindowFrames before or after: the burglar's radius and a little.
constexpr float kSweptBy = 0.35f;
constexpr int kWindowFrames = 60;
// An officer counts as passed within this distance of the burglar.
constexpr float kGuardNear = 1.5f;
// Stretches of encounters with one hazard closer than this in time are one encounter.
constexpr int kEncounterGapFrames = 60;

// The same form that --off-curve takes, such as mode1_lvl14, so that names can be compared as
// plain text.
std::string levelName(int mode, int level) {
    return "mode" + std::to_string(mode) + "_lvl" + std::to_string(level);
}

// ---- what a hazard reaches in one frame

// A stretch of floor a hazard reaches: a segment and a radius about it (a point when a == b).
struct Reach {
    Vec2 a{0.f}, b{0.f};
    float radius = 0.f;

    float distanceTo(Vec2 p) const {
        const Vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        // The place along the segment nearest to p, held between its ends. With a = (0, 0), b =
        // (4, 0) and p = (6, 0) it is 24 / 16 = 1.5, cut to 1, so the distance is 2 less the
        // radius. A point-like segment would divide by zero and takes 0 instead.
        const float t = len2 > 0.f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
        return std::max(0.f, glm::length(p - (a + ab * t)) - radius);
    }
};

enum class Kind { Ray, Laser, Guard, Machine };

// A type without a case of its own counts as a ray, so a new hazard that is not a ray needs a line
// here.
Kind kindOf(const std::string& type) {
    if (type == "static_laser") return Kind::Laser;
    if (type == "officer") return Kind::Guard;
    if (type == "press_machine" || type == "noise_ring") return Kind::Machine;
    return Kind::Ray;  // cctv, flashlight, moving, rotary and corner lasers, turret
}

// A box collider as the segment along its longer floor side, with half its shorter side.
Reach reachOfBox(const BoxCollider& c) {
    const Transform& t = c.transform();
    const Vec3 scale = t.lossyScale();
    const Quat q = t.rotation();
    const Vec3 centre = t.position() + q * (c.center * scale);
    const Vec2 half = glm::abs(Vec2(c.size.x * scale.x, c.size.z * scale.z)) * 0.5f;
    // A box of 4 by 1 becomes a segment reaching 2 to either side of the centre with radius 0.5.
    // The rounded ends therefore stick out half the shorter side beyond the box.
    const Vec3 axis = half.x >= half.y ? q * kRight : q * kForward;
    const Vec2 along = glm::normalize(Vec2(axis.x, axis.z)) * std::max(half.x, half.y);
    const Vec2 mid(centre.x, centre.z);
    return {mid - along, mid + along, std::min(half.x, half.y)};
}

// What one hazard reaches now. Walks the hazard's object and its children, leaving out children
// that are hazards of their own (an officer's flashlight).
void reachOf(GameObject& hazard, const std::string& type, const std::string& state,
             std::vector<Reach>& out) {
    const Vec3 p = hazard.transform().position();
    if (type == "officer") {
        // countEncounters allows kSweptBy on top of every radius, so it is taken off here: 1.5 -
        // 0.35 = 1.15, and the officer counts from 1.5 in the end.
        out.push_back({Vec2(p.x, p.z), Vec2(p.x, p.z), kGuardNear - kSweptBy});
        return;
    }
    if (type == "noise_ring") {
        if (state == "silenced") return;
        // The ring's x scale is taken as its diameter.
        const float r = 0.5f * hazard.transform().lossyScale().x;
        out.push_back({Vec2(p.x, p.z), Vec2(p.x, p.z), r});
        return;
    }
    // A static laser that is not on reaches nothing in this frame, though its collider may still
    // be there.
    if (type == "static_laser" && state != "on") return;
    std::function<void(Transform&, bool)> walk = [&](Transform& t, bool self) {
        GameObject& g = t.gameObject();
        if (!g.activeInHierarchy()) return;
        // A child with a readout of its own is recorded by the recorder under its own entry;
        // walking into it here would count it twice. The hazard itself also has a readout, hence
        // the exception for the starting object.
        if (!self && !g.getComponents<HazardReadout>().empty()) return;
        for (LineRenderer* line : g.getComponents<LineRenderer>()) {
            // Only points in world space can be compared with the burglar's position, and a line
            // needs two points to have a segment.
            if (!line->enabled() || line->positions.size() < 2 || !line->useWorldSpace) continue;
            // A line of n points gives n - 1 segments. They have no radius, so a beam counts when
            // it passes within kSweptBy of the burglar.
            for (std::size_t i = 1; i < line->positions.size(); ++i) {
                const Vec3 a = line->positions[i - 1], b = line->positions[i];
                out.push_back({Vec2(a.x, a.z), Vec2(b.x, b.z), 0.f});
            }
        }
        // Only colliders with these tags are the harmful part; other colliders on the hazard are
        // left out of its reach.
        for (BoxCollider* c : g.getComponents<BoxCollider>())
            if (c->enabled() && (g.compareTag("staticLaser") || g.compareTag("pressWing") ||
                                 g.compareTag("innerPressWingDetector")))
                out.push_back(reachOfBox(*c));
        for (int i = 0; i < t.childCount(); ++i) walk(*t.child(i), false);
    };
    walk(hazard.transform(), true);
}

// The replay's route and what every hazard reached, frame by frame.
struct Recording {
    struct Hazard {
        Kind kind;
        // Indexed like `burglar`, but possibly shorter, when the hazard was last active before the
        // recording ended. Readers must check the size.
        std::vector<std::vector<Reach>> frames;  // by recorded frame
    };
    std::vector<Vec2> burglar;  // by recorded frame
    // The pointers only tell hazards apart. The count is made after the run and does not follow
    // them.
    std::map<const GameObject*, Hazard> hazards;
    std::string outcome = "running";
    int money = 0, target = 0, secondsLeft = 0;
    long firstFrame = -1, lastFrame = -1;  // run frames of the first and the last record

    // A completed panel is not enough: the money must match the target exactly.
    bool won() const { return outcome == "completed" && money == target; }
};

// Records a level run after each frame until its end panel shows, and ends the run there.
SimExtension recorder(Recording& rec, bool record) {
    SimExtension ext;
    // Holds `rec` by reference, so the recording must outlive the run.
    ext.isOver = [&rec, record](SimRun& run) {
        Engine& e = run.engine;
        if (e.find("Panel_levelComplete"))
            rec.outcome = "completed";
        else if (e.find("Panel_failPrompt"))
            rec.outcome = "failed";
        GameObject* player = e.findWithTag("Player");
        // Comes before the test for the burglar, so a finished run is noticed even if the burglar
        // is gone by then.
        if (rec.outcome != "running") {
            rec.money = GamePlayScript::currentGamePlayMoney.get();
            rec.target = GamePlayScript::level_target.get();
            rec.lastFrame = run.frame;
            if (const HUDScript* hud = e.findObjectOfType<HUDScript>())
                rec.secondsLeft = hud->TimerCounter;
            return true;
        }
        // Frames without a burglar, such as those before the level is built, are neither recorded
        // nor counted as play time.
        if (!player) return false;
        if (rec.firstFrame < 0) rec.firstFrame = run.frame;
        // The shifted replays need only the outcome, so they skip the search through the active
        // objects in each frame.
        if (!record) return false;
        const std::size_t at = rec.burglar.size();
        const Vec3 p = player->transform().position();
        rec.burglar.emplace_back(p.x, p.z);
        e.forEachActive([&](GameObject& o) {
            for (HazardReadout* h : o.getComponents<HazardReadout>()) {
                const std::string type = h->hazardType();
                Recording::Hazard& hz =
                    rec.hazards.try_emplace(&o, Recording::Hazard{kindOf(type), {}}).first->second;
                // Keeps the frame numbers in step with `burglar`. A hazard first active at record
                // 40 gets 40 empty frames in front, and frames in which it was inactive stay empty
                // too.
                hz.frames.resize(at + 1);
                reachOf(o, type, h->hazardState(), hz.frames[at]);
            }
        });
        return false;
    };
    return ext;
}

ChallengeEncounters countEncounters(const Recording& rec) {
    ChallengeEncounters out;
    const int n = static_cast<int>(rec.burglar.size());
    for (const auto& [object, hz] : rec.hazards) {
        // Starts far enough back for a hit in frame 0 to count as new: 0 - (-61) = 61, which is
        // more than 60.
        int count = 0, lastHit = -kEncounterGapFrames - 1;
        const int frames = static_cast<int>(hz.frames.size());
        for (int f = 0; f < n; ++f) {
            const Vec2 p = rec.burglar[f];
            bool hit = false;
            // Looks at where the hazard reached shortly before and after, so slipping past a beam
            // counts although it never touched the burglar. For frame 100 that is frames 40 to
            // 160, cut to those recorded.
            for (int g = std::max(0, f - kWindowFrames);
                 !hit && g <= std::min(frames - 1, f + kWindowFrames); ++g)
                for (const Reach& r : hz.frames[g])
                    if (r.distanceTo(p) <= kSweptBy) {
                        hit = true;
                        break;
                    }
            if (!hit) continue;
            // Only a hit more than the gap after the last one opens a new encounter. After a hit
            // at frame 130, one at 190 still belongs to the same encounter and one at 191 starts
            // the next. Hazards are counted apart, so two at once make two.
            if (f - lastHit > kEncounterGapFrames) ++count;
            lastHit = f;
        }
        switch (hz.kind) {
            case Kind::Ray:
                out.rays += count;
                break;
            case Kind::Laser:
                out.lasers += count;
                break;
            case Kind::Guard:
                out.guards += count;
                break;
            case Kind::Machine:
                out.machines += count;
                break;
        }
    }
    return out;
}

// ---- the replay

// The `# run:` line's arguments, split as a shell would (quotes, no expansions).
std::vector<std::string> splitRunLine(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (char c : text) {
        // Inside quotes everything but the closing quote is kept, blanks included, and a backslash
        // has no special meaning. A quote may open within a word: a'b c'd becomes the one word "ab
        // cd".
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            // An empty pair of quotes must still give an argument, so the word begins at the quote
            // and not at its first letter.
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (inWord) out.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) out.push_back(word);
    return out;
}

// The runner arguments of a replay from its `# run:` lines.
std::vector<std::string> runArgsOf(const std::string& text) {
    std::vector<std::string> args;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t hash = line.find_first_not_of(" \t");
        if (hash == std::string::npos || line[hash] != '#') continue;
        const std::size_t run = line.find_first_not_of(" \t", hash + 1);
        // Blanks are allowed around the hash sign. Several such lines add up, their arguments
        // joined in file order.
        if (run == std::string::npos || line.compare(run, 4, "run:") != 0) continue;
        for (std::string& a : splitRunLine(line.substr(run + 4))) args.push_back(std::move(a));
    }
    return args;
}

// A script file of its own for one run, removed afterwards.
class ScriptFile {
  public:
    explicit ScriptFile(const std::vector<ScriptStep>& steps) {
        static int counter = 0;
        std::error_code ec;
        // The process id keeps programs running side by side apart, and the counter separates the
        // files of one process.
        path_ = (std::filesystem::temp_directory_path(ec) /
                 ("quobblet-challenge-" + std::to_string(::getpid()) + "-" +
                  std::to_string(counter++) + ".txt"))
                    .string();
        std::ofstream f(path_);
        for (const ScriptStep& s : steps) f << formatStep(s) << "\n";
    }
    // The file goes with the object, so the object must live until the run has read it. A failed
    // removal is ignored.
    ~ScriptFile() {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

bool runReplay(const std::vector<std::string>& runArgs, const std::string& script, Recording& rec,
               bool record, std::string* error) {
    std::vector<std::string> args = runArgs;
    args.insert(args.end(), {"--input", script});
    std::ostringstream out, err;
    // Success means that the runner finished without an error, not that the level was won; callers
    // ask rec.won() for that.
    const int code =
        runSim(args, out, err, {levelSimExtension(), adsSimExtension(), recorder(rec, record)});
    if (code != 0 && error)
        *error = "the runner exited with " + std::to_string(code) + ": " + err.str();
    return code == 0;
}

// Touch and joystick steps. Steps of other kinds do not make a wait worth shifting.
bool isMove(StepKind k) {
    return k == StepKind::Down || k == StepKind::DownWorld || k == StepKind::Move ||
           k == StepKind::MoveWorld || k == StepKind::Up || k == StepKind::Joystick;
}

// Rounds a wait in seconds up to whole frames. The small amount taken off absorbs the error of the
// division: 30.00001 frames give 30 and not 31.
long framesOf(const ScriptStep& wait) {
    return wait.kind == StepKind::WaitFrames
               ? wait.frames
               : static_cast<long>(std::ceil(wait.seconds / kSimFrameTime - 1e-4));
}

// The largest shift in kMarginShiftFrames that every group of moves takes, late and early, up to
// `atMost` frames; a group is the moves after one wait, shifted by changing that wait.
int timingMargin(const std::vector<std::string>& runArgs, const std::vector<ScriptStep>& steps) {
    std::vector<std::size_t> waits;  // the wait before each group of moves
    // The size stands for "no wait yet". Moves before the first wait have nothing to shift and are
    // left out.
    std::size_t lastWait = steps.size();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const StepKind k = steps[i].kind;
        if (k == StepKind::WaitFrames || k == StepKind::WaitSeconds)
            lastWait = i;
        else if (isMove(k) && lastWait < steps.size() &&
                 (waits.empty() || waits.back() != lastWait))
            waits.push_back(lastWait);
    }
    // Starts at the largest shift and is only ever lowered, so the weakest group decides. This
    // relies on kMarginShiftFrames being in ascending order, as do the early exits below.
    int margin = kMarginShiftFrames[std::size(kMarginShiftFrames) - 1];
    for (std::size_t w : waits) {
        const long frames = framesOf(steps[w]);
        for (int shift : kMarginShiftFrames) {
            // A group that could take more than the margin found so far would not change the
            // result, so those replays are saved.
            if (shift > margin) break;
            bool holds = true;
            for (int sign : {1, -1}) {
                // A shift earlier than the wait allows is not tried and counts as held.
                if (frames + sign * shift < 0) continue;  // the moves cannot come earlier
                std::vector<ScriptStep> shifted = steps;
                // The wait is rewritten in frames whichever unit it had, so that the shift is
                // exact.
                shifted[w].kind = StepKind::WaitFrames;
                shifted[w].frames = frames + sign * shift;
                ScriptFile file(shifted);
                Recording rec;
                holds = holds && runReplay(runArgs, file.path(), rec, false, nullptr) && rec.won();
                if (!holds) break;
            }
            if (!holds) {
                // The largest shift below this one that held.
                int below = 0;
                for (int s : kMarginShiftFrames)
                    if (s < shift) below = s;
                // With shifts of, say, 3, 6 and 12, a group that fails at 6 brings the margin down
                // to 3, and one that fails at 3 brings it to 0.
                margin = std::min(margin, below);
                break;
            }
        }
        if (margin == 0) break;
    }
    return margin;
}

}  // namespace

// A level without a time limit set gives 0 here instead of a division by zero, and so does the
// share below.
float LevelChallenge::walkShare() const {
    return seconds > 0 ? walkSeconds / static_cast<float>(seconds) : 0.f;
}

float LevelChallenge::spareShare() const {
    return seconds > 0 ? static_cast<float>(secondsLeft) / static_cast<float>(seconds) : 0.f;
}

// Adds the percentage of time used, 4 points per encounter and up to 25 for tight timing. A level
// of 100 s with 20 s left and 5 encounters gets 80 + 20 = 100, plus 25 if its margin is 0 and
// nothing more at the largest shift. Without a measured margin that part is 0, so scores taken
// with and without it do not compare.
int LevelChallenge::score() const {
    const float used = 100.f * (1.f - spareShare());
    const float maxShift = kMarginShiftFrames[std::size(kMarginShiftFrames) - 1] * kSimFrameTime;
    const float tight =
        marginSeconds ? 25.f * (1.f - std::min(*marginSeconds, maxShift) / maxShift) : 0.f;
    return static_cast<int>(
        std::lround(used + 4.f * static_cast<float>(encounters.total()) + tight));
}

LevelChallenge measureChallenge(int mode, int level, const std::string& replaysDir,
                                bool withMargin) {
    // Each step needs the one before it. The first that fails leaves its reason in `problem` and
    // returns, with the later fields still at their defaults.
    LevelChallenge c;
    c.mode = mode;
    c.level = level;
    if (const auto setting = levelSetting(mode, level)) c.seconds = setting->seconds;
    {
        // The temporary preferences last for the level check alone; the block ends before the
        // replay is run.
        TempPrefStore store;
        if (std::string error; !store.open(&error)) {
            c.problem = error;
            return c;
        }
        const LevelCheckReport report = checkLevel(mode, level, replaysDir);
        c.walkSeconds = report.walkSeconds;
    }
    const std::string replay = replaysDir + "/" + levelResourcePath(mode, level) + ".txt";
    std::ifstream f(replay);
    if (!f) {
        c.problem = replay + ": no replay";
        return c;
    }
    std::stringstream text;
    text << f.rdbuf();
    std::vector<std::string> runArgs = runArgsOf(text.str());
    // A replay without run lines is played as the plain level.
    if (runArgs.empty())
        runArgs = {"--mode", std::to_string(mode), "--level", std::to_string(level)};
    std::string error;
    const auto steps = parseScript(text.str(), replay, &error);
    if (!steps) {
        c.problem = error;
        return c;
    }
    Recording rec;
    if (!runReplay(runArgs, replay, rec, true, &error)) {
        c.problem = replay + ": " + error;
        return c;
    }
    // Must hold before the margin is measured: shifted runs of a replay that does not win as it
    // stands would say nothing about its timing.
    if (!rec.won()) {
        c.problem = replay + ": the replay ends " + rec.outcome + " with " +
                    std::to_string(rec.money) + " of " + std::to_string(rec.target);
        return c;
    }
    c.secondsLeft = rec.secondsLeft;
    // From the first frame with a burglar to the frame in which the end panel shows, so loading is
    // left out.
    c.playSeconds = static_cast<float>(rec.lastFrame - rec.firstFrame) * kSimFrameTime;
    c.encounters = countEncounters(rec);
    if (withMargin)
        c.marginSeconds = static_cast<float>(timingMargin(runArgs, *steps)) * kSimFrameTime;
    return c;
}

// ---- the curve

std::vector<std::string> curveFindings(const std::vector<LevelChallenge>& levels,
                                       const std::vector<std::string>& offCurve) {
    // One line of text per finding; an empty list means that the curve holds.
    std::vector<std::string> out;
    auto isBreather = [](int mode, int level) {
        return std::any_of(
            std::begin(kCurveBreathers), std::end(kCurveBreathers),
            [&](const CurveBreather& b) { return b.mode == mode && b.level == level; });
    };
    auto isOff = [&](const LevelChallenge& c) {
        return std::find(offCurve.begin(), offCurve.end(), levelName(c.mode, c.level)) !=
               offCurve.end();
    };
    // Looks at the table of breathers itself, whatever levels were measured. Asking for a.level <
    // b.level takes each pair once and never a level with itself.
    for (const CurveBreather& a : kCurveBreathers)
        for (const CurveBreather& b : kCurveBreathers)
            if (a.mode == b.mode && a.level < b.level && b.level - a.level < kCurveBreatherGap)
                out.push_back("mode " + std::to_string(a.mode) + ": breathers at levels " +
                              std::to_string(a.level) + " and " + std::to_string(b.level) +
                              " are closer than " + std::to_string(kCurveBreatherGap) + " levels");
    std::vector<const LevelChallenge*> sorted;
    for (const LevelChallenge& c : levels) sorted.push_back(&c);
    // The pass below carries the best score forward, so it needs the levels in campaign order; the
    // caller may hand them over in any.
    std::sort(sorted.begin(), sorted.end(), [](const LevelChallenge* a, const LevelChallenge* b) {
        return std::pair(a->mode, a->level) < std::pair(b->mode, b->level);
    });
    // Kept across modes, unlike the best score, since each mode's first level is compared with
    // that of an earlier mode.
    const LevelChallenge* previousStart = nullptr;
    int mode = 0, best = 0, bestLevel = 0;
    for (const LevelChallenge* c : sorted) {
        const std::string name =
            "mode " + std::to_string(c->mode) + " level " + std::to_string(c->level);
        if (c->mode != mode) {
            mode = c->mode;
            best = 0;
            bestLevel = 0;
        }
        // Comes before the off-curve test, so a level that cannot be measured is reported even
        // when it is on that list.
        if (!c->measured()) {
            out.push_back(name + ": not measured: " + c->problem);
            continue;
        }
        // A level left out is not judged and does not serve as a measure for later ones either.
        if (isOff(*c)) continue;
        const int score = c->score();
        if (c->level == 1) {
            if (previousStart && score <= previousStart->score())
                out.push_back(name + ": scores " + std::to_string(score) + ", not above mode " +
                              std::to_string(previousStart->mode) + "'s first level (" +
                              std::to_string(previousStart->score()) + ")");
            previousStart = c;
        }
        // A breather may drop below the levels before it, and its score does not become the best.
        // The checks on first levels and spare time still apply to it.
        if (!isBreather(c->mode, c->level)) {
            // Compares with the best so far and not with the level just before, so a slow slide is
            // caught. With a slack of 5, scores of 60, 57 and 54 give a finding at 54, though each
            // step is only 3.
            if (bestLevel > 0 && score < best - kCurveSlack)
                out.push_back(name + ": scores " + std::to_string(score) + ", more than " +
                              std::to_string(kCurveSlack) + " below level " +
                              std::to_string(bestLevel) + " before it (" + std::to_string(best) +
                              ")");
            if (score > best) best = score, bestLevel = c->level;
        }
        // The first six levels of mode 1 may leave as much time as they like.
        if ((c->mode > 1 || c->level > 6) && c->spareShare() > kCurveMostSpare)
            out.push_back(name + ": leaves " + fixedDecimals(100 * c->spareShare(), 0) +
                          "% of its time on its replay, more than " +
                          fixedDecimals(100 * kCurveMostSpare, 0) + "%");
    }
    return out;
}

void printChallengeTable(const std::vector<LevelChallenge>& levels, int mode, std::ostream& out) {
    out << "| level | time | walk | replay left | rays | lasers | guards | machines | margin | "
           "score |\n|---|---|---|---|---|---|---|---|---|---|\n";
    for (const LevelChallenge& c : levels) {
        if (c.mode != mode) continue;
        out << "| " << c.level << " | " << c.seconds << " s | ";
        if (!c.measured()) {
            // One text and seven blanks fill the eight columns after level and time, which keeps
            // the row as wide as the header.
            out << "not measured | | | | | | | |\n";
            continue;
        }
        out << fixedDecimals(100 * c.walkShare(), 0) << "% | " << c.secondsLeft << " s, "
            << fixedDecimals(100 * c.spareShare(), 0) << "% | " << c.encounters.rays << " | "
            << c.encounters.lasers << " | " << c.encounters.guards << " | " << c.encounters.machines
            << " | " << (c.marginSeconds ? fixedDecimals(*c.marginSeconds, 2) + " s" : "-") << " | "
            << c.score() << " |\n";
    }
}

namespace {

std::string describe(const LevelChallenge& c) {
    std::string s = levelName(c.mode, c.level) + ": ";
    // The figures of a level that failed may be defaults, so only the reason is given.
    if (!c.measured()) return s + "not measured: " + c.problem;
    s += "walk " + fixedDecimals(c.walkSeconds, 1) + " s (" +
         fixedDecimals(100 * c.walkShare(), 0) + "% of " + std::to_string(c.seconds) +
         " s), replay " + fixedDecimals(c.playSeconds, 1) + " s with " +
         std::to_string(c.secondsLeft) + " s left (" + fixedDecimals(100 * c.spareShare(), 0) +
         "%), encounters " + std::to_string(c.encounters.total()) + " (rays " +
         std::to_string(c.encounters.rays) + ", lasers " + std::to_string(c.encounters.lasers) +
         ", guards " + std::to_string(c.encounters.guards) + ", machines " +
         std::to_string(c.encounters.machines) + ")";
    if (c.marginSeconds) s += ", margin " + fixedDecimals(*c.marginSeconds, 2) + " s";
    return s + ", score " + std::to_string(c.score());
}

constexpr const char* kUsage =
    "usage: quobblet-levelcheck --challenge (--all | --mode M [--level L]) [--replays DIR]\n"
    "                           [--no-margin] [--curve] [--off-curve LEVELS]\n"
    "                           [--set assets.levels=DIR] [--settings FILE]\n"
    "  --all             measure every level map of the levels folder\n"
    "  --mode M          the levels of mode M (1..3), or with --level L the one level\n"
    "  --replays DIR     the folder of the replays (default: the repository's assets/replays)\n"
    "  --no-margin       leave out the timing margin (the shifted replays)\n"
    "  --curve           check the campaign's curve over the levels measured\n"
    "  --off-curve L,..  levels waiting to be reworked (mode1_lvl14,...), left out of the curve\n"
    "Prints a line per level and a table per mode; exit code 1 when a level cannot be measured\n"
    "or the curve breaks, 2 for bad arguments.\n";

}  // namespace

int levelChallengeMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Prints the message with the usage and hands back exit code 2, so a caller can return its
    // result directly.
    auto fail = [&](const std::string& message) {
        err << "quobblet-levelcheck: " << message << "\n" << kUsage;
        return 2;
    };
    bool all = false, withMargin = true, curve = false;
    int mode = 0, level = 0;
    std::string replaysDir = defaultReplaysDir();
    std::vector<std::string> offCurve;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
        // The conditional on the left picks the variable to set. --no-margin is the one flag that
        // writes false; the other two write true.
        if (a == "--all" || a == "--no-margin" || a == "--curve") {
            (a == "--all" ? all : a == "--curve" ? curve : withMargin) = a != "--no-margin";
            continue;
        }
        if (a != "--mode" && a != "--level" && a != "--replays" && a != "--off-curve")
            return fail("unknown option " + a);
        if (i + 1 >= args.size()) return fail(a + " needs a value");
        // Steps past the value, so that the loop does not take it for an option.
        const std::string& v = args[++i];
        if (a == "--replays") {
            replaysDir = v;
        } else if (a == "--off-curve") {
            std::stringstream list(v);
            for (std::string name; std::getline(list, name, ',');)
                if (!name.empty()) offCurve.push_back(name);
        } else {
            if (!parseWholeNumber(v, 1, a == "--mode" ? kModeCount : kLevelsPerMode,
                                  a == "--mode" ? &mode : &level))
                return fail("bad value for " + a + ": '" + v + "' (mode 1..3, level 1..18)");
        }
    }
    // True when both were given or neither was, and both cases are refused.
    if (all == (mode != 0)) return fail("give either --all or --mode");
    if (level != 0 && mode == 0) return fail("--level needs --mode");

    std::vector<std::pair<int, int>> wanted = shippedLevels();
    // Starts from the level maps that exist and drops those not asked for, so a level without a
    // map ends in the message below and not in a failed measurement.
    std::erase_if(wanted, [&](const std::pair<int, int>& ml) {
        return !all && (ml.first != mode || (level != 0 && ml.second != level));
    });
    if (wanted.empty()) return fail("no level maps to measure in " + levelsDir());

    // Silences the log echo while the replays run, so that it does not mix with the result lines;
    // it is turned on again after the loop.
    setLogEcho(false);
    std::vector<LevelChallenge> measured;
    bool ok = true;
    for (const auto& [m, l] : wanted) {
        measured.push_back(measureChallenge(m, l, replaysDir, withMargin));
        // Flushed for each level, because the shifted replays can take long and the line shows how
        // far the run has come.
        out << describe(measured.back()) << "\n" << std::flush;
        // A level that cannot be measured does not stop the rest; it only turns the exit code to
        // 1.
        ok = ok && measured.back().measured();
    }
    setLogEcho(true);
    for (int m = 1; m <= kModeCount; ++m) {
        // A mode with no measured entry gets neither heading nor table.
        if (std::none_of(measured.begin(), measured.end(),
                         [&](const LevelChallenge& c) { return c.mode == m; }))
            continue;
        out << "\nMode " << m << "\n\n";
        printChallengeTable(measured, m, out);
    }
    if (curve) {
        // Judges only the levels chosen on the command line: with a single mode, its first level
        // has no earlier mode to be compared with.
        const std::vector<std::string> findings = curveFindings(measured, offCurve);
        out << "\n";
        for (const std::string& f : findings) out << "curve: " << f << "\n";
        if (findings.empty())
            out << "curve: holds over " << measured.size() << " levels"
                << (offCurve.empty() ? ""
                                     : ", leaving out " + std::to_string(offCurve.size()) +
                                           " waiting to be reworked")
                << "\n";
        ok = ok && findings.empty();
    }
    return ok ? 0 : 1;
}

}  // namespace qb
