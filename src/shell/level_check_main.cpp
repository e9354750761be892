/*
 * Turns the argument list into a set of levels and a set of skipped rules, runs checkLevel on each
 * level and writes its findings and summary to `out`. Settings options are taken out and applied
 * first, so the level checks and the challenge measure both run under them. Argument errors go
 * through one helper that prints the usage to `err` and gives exit code 2, before any level is
 * run. Skipping a rule filters the finished report; it does not stop the check from running.
 */
#include <algorithm>
#include <ostream>
#include <sstream>
#include <string_view>

#include "levelfile/level_loader.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/settings.h"
#include "shell/level_challenge.h"
#include "shell/level_checks.h"
#include "state/game_constants.h"

// The command line of quobblet-levelcheck: the checks of one level or all, or the challenge
// measure.
namespace qb {

// std::stoi stops at the first character that is not a digit, so the count of characters used must
// match the whole text: "12x" reads as 12 with 2 of 3 used and is refused. Text with no number, or
// one too big for int, throws and ends as false too. `*out` is written only on success.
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
    // The user file is loaded before the overrides are applied, and both come before anything
    // reads a level or picks the challenge branch.
    SettingsArgs settingsArgs = extractSettingsArgs(args);
    if (!settingsArgs.ok) return fail("a settings option lacks its value");
    if (!settingsArgs.userFile.empty() && !gameSettings().loadUser(settingsArgs.userFile, true))
        return fail("cannot read the settings file " + settingsArgs.userFile);
    gameSettings().applyOverrides(settingsArgs.overrides);
    // The flag may stand anywhere among the arguments; it is removed because levelChallengeMain
    // expects the list without it.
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
            // An empty item between commas ("reach,,hud") is refused as an unknown rule, while an
            // empty value yields no items and skips nothing.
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
    // Zero means not given, since the parser accepts nothing below 1. The two sides are equal when
    // both forms are given or neither is.
    if (all == (mode != 0 || level != 0)) return fail("give either --all or --mode and --level");
    if (!all && (mode == 0 || level == 0)) return fail("--mode and --level go together");

    std::vector<std::pair<int, int>> levels =
        all ? shippedLevels() : std::vector<std::pair<int, int>>{{mode, level}};
    if (levels.empty()) return fail("no level maps in " + levelsDir());

    // The HUD check sets preference flags as it runs, so the store is opened before the first
    // level.
    TempPrefStore store;
    if (std::string error; !store.open(&error)) return fail(error);
    setLogEcho(false);
    bool passed = true;
    for (const auto& [m, l] : levels) {
        LevelCheckReport report = checkLevel(m, l, replaysDir);
        // Findings go before the lines and the verdict are made, so a skipped rule neither prints
        // nor fails the level. With reach and hud skipped, the summary ends in "(not checked:
        // reach, hud)".
        std::erase_if(report.findings, [&](const LevelCheckFinding& f) {
            return std::find(skipped.begin(), skipped.end(), f.rule) != skipped.end();
        });
        for (const std::string& line : report.lines()) out << line << "\n";
        out << report.summary();
        for (std::size_t i = 0; i < skipped.size(); ++i)
            out << (i == 0 ? " (not checked: " : ", ") << skipped[i];
        out << (skipped.empty() ? "\n" : ")\n");
        // One failing level settles the exit code, but the loop still goes on to the rest.
        passed = passed && report.passed();
    }
    setLogEcho(true);
    return passed ? 0 : 1;
}

}  // namespace qb
