#include "shell/level_challenge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qb {
namespace {

// A level that used (100 - left)% of a 100 s limit, with `encounters` rays crossed and a margin
// of 0.8 s, so its score is 100 - left + 4 * encounters.
LevelChallenge level(int mode, int number, int left, int encounters = 0) {
    LevelChallenge c;
    c.mode = mode;
    c.level = number;
    c.seconds = 100;
    c.secondsLeft = left;
    c.encounters.rays = encounters;
    c.marginSeconds = 0.8f;
    return c;
}

// Mode 1 rising from 40 to 57 over levels 1 to 18, with its breather at level 10.
std::vector<LevelChallenge> risingMode1() {
    std::vector<LevelChallenge> out;
    for (int l = 1; l <= 18; ++l) out.push_back(level(1, l, l == 10 ? 55 : 60 - l, 0));
    return out;
}

TEST(CurveRule, ScoresUseTheTimeTheEncountersAndTheMargin) {
    LevelChallenge c = level(1, 1, 30, 2);
    EXPECT_EQ(c.score(), 78);
    c.marginSeconds = 0.f;
    EXPECT_EQ(c.score(), 103);
    c.marginSeconds.reset();
    EXPECT_EQ(c.score(), 78);
}

TEST(CurveRule, HoldsOnARisingModeWithItsBreather) {
    EXPECT_EQ(curveFindings(risingMode1(), {}), std::vector<std::string>{});
}

TEST(CurveRule, NamesTheLevelThatBreaksIt) {
    struct Case {
        const char* what;
        int index;  // into mode 1
        int left;
        const char* finding;  // the start of the one finding
    };
    const Case cases[] = {
        {"a late level made easy", 16, 80,
         "mode 1 level 17: scores 20, more than 10 below level 16 before it (56)"},
        {"too much time left past level 6", 7, 56,
         "mode 1 level 8: leaves 56% of its time on its replay"},
        {"a breather too easy to leave its time", 9, 70, "mode 1 level 10: leaves 70% of its time"},
    };
    for (const Case& c : cases) {
        std::vector<LevelChallenge> levels = risingMode1();
        levels[c.index].secondsLeft = c.left;
        const std::vector<std::string> findings = curveFindings(levels, {});
        ASSERT_FALSE(findings.empty()) << c.what;
        EXPECT_EQ(findings[0].rfind(c.finding, 0), 0u) << c.what << ": " << findings[0];
    }
}

TEST(CurveRule, LeavesOutTheLevelsOffTheCurve) {
    std::vector<LevelChallenge> levels = risingMode1();
    levels[16].secondsLeft = 90;  // level 17
    levels[4].secondsLeft = 0;    // level 5 scores 100: no later level comes near it
    EXPECT_EQ(curveFindings(levels, {"mode1_lvl17", "mode1_lvl5"}), std::vector<std::string>{});
    EXPECT_EQ(curveFindings(levels, {"mode1_lvl17"}).size(), 11u);  // levels 6..18 but 10 and 17
}

TEST(CurveRule, EachModeStartsAboveThePreviousOne) {
    std::vector<LevelChallenge> levels = risingMode1();
    levels.push_back(level(2, 1, 50));  // 50 against mode 1's 41
    EXPECT_EQ(curveFindings(levels, {}), std::vector<std::string>{});
    levels.back().secondsLeft = 60;  // 40: leaves too much time and starts below
    const std::vector<std::string> findings = curveFindings(levels, {});
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0], "mode 2 level 1: scores 40, not above mode 1's first level (41)");
}

TEST(CurveRule, AnUnmeasuredLevelBreaksIt) {
    std::vector<LevelChallenge> levels = risingMode1();
    levels[3].problem = "mode1_lvl4.txt: no replay";
    EXPECT_EQ(curveFindings(levels, {"mode1_lvl4"}),
              std::vector<std::string>{"mode 1 level 4: not measured: mode1_lvl4.txt: no replay"});
}

}  // namespace
}  // namespace qb
