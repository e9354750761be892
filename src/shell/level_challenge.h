#pragma once
// How hard a level is on its 3-star replay, measured by playing it: how much of the time limit the
// plain walk and the replay take, how many hazards the replay's route brushes past, and how late
// or early its moves may come and the run still win. `quobblet-levelcheck --challenge` prints it
// per level and as a table per mode, and checks the campaign's curve against the rule below.
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qb {

// Hazards the replay's route meets: a moment the burglar stands where a hazard reached, or will
// reach, within a second. Each stretch of such moments with one hazard counts once.
struct ChallengeEncounters {
    int rays = 0;    // camera and flashlight fans, sliding, turning and corner beams, turret lines
    int lasers = 0;  // flashing door lasers while lit
    int guards = 0;  // officers passed within 1.5 units
    int machines = 0;  // press wings and noise rings
    int total() const { return rays + lasers + guards + machines; }
};

struct LevelChallenge {
    int mode = 0, level = 0;
    int seconds = 0;        // the level's time limit
    float walkSeconds = 0;  // the shortest walk through every pickup (the level checks' walk)
    int secondsLeft = 0;    // on the clock when the replay finishes
    float playSeconds = 0;  // from the level's start to the finish on the replay
    ChallengeEncounters encounters;
    // The largest shift (seconds) that every group of the replay's moves takes, late and early,
    // with everything after it shifted too, and the run still ends completed at 3 stars; 0 when
    // even the smallest shift loses it. None when not measured.
    std::optional<float> marginSeconds;
    std::string problem;  // why the level could not be measured (no replay, a replay that loses)

    bool measured() const { return problem.empty(); }
    float walkShare() const;   // walk over the time limit
    float spareShare() const;  // seconds left over the time limit
    // One figure to rank levels by: the share of the time the replay uses (0..100), 4 per
    // encounter, and up to 25 for a tight timing margin (25 at 0 s, nothing from 0.8 s on).
    int score() const;
};

// The shifts the timing margin tries, in frames of 1/60 s, smallest first.
inline constexpr int kMarginShiftFrames[] = {3, 6, 12, 24, 48};

// Measures one level on its replay <replaysDir>/Mode<m>/mode<m>_lvl<l>.txt (the level from the
// levels folder, the setting assets.levels). Every run has a fresh store of its own.
LevelChallenge measureChallenge(int mode, int level, const std::string& replaysDir,
                                bool withMargin);

// The curve a campaign must follow. In each mode, every level but the breathers scores at least
// the best of the levels before it in the mode less kCurveSlack, and no level past the sixth of
// mode 1 leaves more than kCurveMostSpare of its time on its replay; each mode's first level
// scores above the previous mode's first. Breathers are listed per mode, never two within
// kCurveBreatherGap levels. Levels named in `offCurve` ("mode1_lvl14") wait to be reworked: they
// are neither checked nor counted as the best before.
struct CurveBreather {
    int mode, level;
};
inline constexpr CurveBreather kCurveBreathers[] = {{1, 10}, {2, 8}, {3, 7}};
inline constexpr int kCurveSlack = 10;
inline constexpr float kCurveMostSpare = 0.55f;
inline constexpr int kCurveBreatherGap = 4;

// One line per break of the curve ("mode 1 level 15: scores 40, below ..."); empty when it holds.
std::vector<std::string> curveFindings(const std::vector<LevelChallenge>& levels,
                                       const std::vector<std::string>& offCurve);

// A mode's levels as a Markdown table, one row per level.
void printChallengeTable(const std::vector<LevelChallenge>& levels, int mode, std::ostream& out);

// quobblet-levelcheck --challenge: the arguments after the program name, without --challenge and
// with the settings options (--set, --settings) already taken and applied.
int levelChallengeMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace qb
