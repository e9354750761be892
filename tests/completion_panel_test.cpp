// The intro card names the level, its target and its time. The completion panel: its lines add up
// to the award the level banks, its notes come exactly when the level beat the best or opened a
// level or a mode, and a tap on it ends the count where the whole count would have.
#include <string>
#include <vector>

#include "flow_fixture.h"
#include "level/completion_panel.h"
#include "state/level_tables.h"

namespace qb::test {
namespace {

using G = GamePlayScript;

class CompletionPanelFlow : public FlowTest {
  protected:
    static constexpr const char* kPanel = "Panel_levelComplete/";
    std::string panelText(const std::string& path) {
        GameObject* o = anyNamed("Panel_levelComplete", path);
        Label* l = o ? o->getComponent<Label>() : nullptr;
        return l ? l->text : "<no label " + path + ">";
    }
    bool panelShows(const std::string& path) { return active(kPanel + path); }
    // A line's points as shown: "48", "−2" with the minus sign, or nothing before it counts.
    static int points(const std::string& shown) {
        const std::string minus = "\u2212";
        if (shown.empty()) return 0;
        if (shown.starts_with(minus)) return -std::stoi(shown.substr(minus.size()));
        return std::stoi(shown);
    }
    std::vector<std::string> lineNames() {
        std::vector<std::string> out;
        for (int i = 1; i <= 4; ++i)
            if (panelShows("lines/line" + std::to_string(i)))
                out.push_back(panelText("lines/line" + std::to_string(i) + "/name"));
        return out;
    }
    int linesSum() {
        int sum = 0;
        for (int i = 1; i <= 4; ++i)
            if (panelShows("lines/line" + std::to_string(i)))
                sum += points(panelText("lines/line" + std::to_string(i) + "/points"));
        return sum;
    }
    // What the panel shows, to compare two ends of the count.
    std::vector<std::string> panelState() {
        std::vector<std::string> out;
        for (int i = 1; i <= 4; ++i) {
            const std::string line = "lines/line" + std::to_string(i);
            out.push_back(panelShows(line)
                              ? panelText(line + "/name") + "=" + panelText(line + "/points")
                              : "-");
        }
        for (const char* l : {"title", "level_score", "best_note", "unlock_note"})
            out.push_back(panelShows(l) ? panelText(l) : "-");
        for (int n = 1; n <= 3; ++n)
            out.push_back(panelShows("star" + std::to_string(n) + "/star") ? "lit" : "off");
        out.push_back(panelShows("mode_ribbon") ? "ribbon" : "-");
        out.push_back(text("total_money"));
        return out;
    }
    void completeNow(int money, int secondsLeft, int extraTimeUses = 0) {
        setTimer(secondsLeft);
        G::currentGamePlayMoney = money;
        G::noOfTimePowerCollected = extraTimeUses;
        G::islevelCompleted = true;
        frames(1);
    }
};

struct SumCase {
    int mode, level, money, secondsLeft, extraTimeUses;
};

TEST_F(CompletionPanelFlow, TheLinesAddUpToTheAwardThatIsBanked) {
    const SumCase cases[] = {
        {1, 3, 150, 12, 1},   // the worked example: 60 + 48 + 150 - 2
        {1, 1, 100, 0, 0},    // no second left
        {2, 9, 1200, 37, 0},  // the exact target
        {3, 18, 0, 5, 3},     // nothing collected, three extra times
    };
    for (const SumCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        enterPlayedLevel(c.mode, c.level);
        const int cash = prefs().getInt("Total_cash");
        completeNow(c.money, c.secondsLeft, c.extraTimeUses);
        ASSERT_TRUE(runUntil([&] { return endButtonsReady(); }));
        const int banked = prefs().getInt("Total_cash") - cash;
        EXPECT_EQ(banked, levelScore(c.level, c.secondsLeft, c.money, c.extraTimeUses));
        EXPECT_EQ(linesSum(), banked);
        EXPECT_EQ(panelText("level_score"), std::to_string(banked));
        std::vector<std::string> names = {"Level " + std::to_string(c.level) + "  \u00d7 20",
                                          std::to_string(c.secondsLeft) + " seconds left  \u00d7 4",
                                          "Money collected"};
        if (c.extraTimeUses > 0)
            names.push_back("Extra time used " + std::to_string(c.extraTimeUses) +
                            "  \u00d7 \u22122");
        EXPECT_EQ(lineNames(), names);
    }
}

TEST_F(CompletionPanelFlow, ThePanelComesInWithItsContentAndCountsLineByLine) {
    enterPlayedLevel(1, 3);
    completeNow(150, 12);
    // The first frame of the panel: every line named, the score at 0, the buttons in place.
    ASSERT_TRUE(runUntil([&] { return active("Panel_levelComplete"); }, 0.1f));
    EXPECT_EQ(lineNames().size(), 3u);
    EXPECT_EQ(panelText("level_score"), "0");
    EXPECT_TRUE(panelShows("btns/nxt_btn"));
    EXPECT_FALSE(endButtonsReady());
    // Each line is counted in full before the next begins, and the score follows their sum.
    std::vector<int> scores;
    while (!endButtonsReady()) {
        frames(1);
        const std::string second = panelText("lines/line2/points");
        const std::string first = panelText("lines/line1/points");
        if (!second.empty()) {
            EXPECT_EQ(first, "60");
        }
        scores.push_back(points(panelText("level_score")));
        if (!endButtonsReady()) {
            EXPECT_EQ(scores.back(), linesSum());
        }
        ASSERT_LT(scores.size(), 600u);
    }
    EXPECT_TRUE(std::is_sorted(scores.begin(), scores.end()));
    EXPECT_GT(std::set<int>(scores.begin(), scores.end()).size(), 10u) << "a count, not a jump";
    EXPECT_EQ(scores.back(), 258);
}

struct NoteCase {
    const char* what;
    int mode, level;
    int bestBefore;          // the saved best score
    bool nextOpen;           // the next level (or mode) was open already
    const char* title;       // the panel's title at rest
    const char* bestNote;    // "" when not shown
    const char* unlockNote;  // "" when not shown
};

TEST_F(CompletionPanelFlow, BestAndUnlockNotesShowExactlyWhenEarned) {
    // Each case completes with 10 seconds left and no money: 20 x level + 40.
    const NoteCase cases[] = {
        {"first completion", 1, 4, 0, false, "Level Complete", "New best!", "Level 5 unlocked"},
        {"best beaten, next open", 1, 4, 100, true, "Level Complete", "New best!", ""},
        {"best not beaten", 1, 4, 5000, true, "Level Complete", "", ""},
        {"best equalled", 1, 4, 120, false, "Level Complete", "", "Level 5 unlocked"},
        {"mode 1 done", 1, 18, 5000, false, "Mode 1 complete!", "", "Mode 2 unlocked"},
        {"mode 1 done again", 1, 18, 5000, true, "Mode 1 complete!", "", ""},
        {"mode 2 done", 2, 18, 0, false, "Mode 2 complete!", "New best!", "Mode 3 unlocked"},
        {"mode 3 done", 3, 18, 0, false, "Mode 3 complete!", "New best!", "All modes done"},
    };
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(c.what);
        seasonedPlayer();
        prefs().setInt("ShowHighestScore", c.bestBefore);
        const int nextMode = c.level == 18 ? c.mode + 1 : c.mode;
        const int nextIndex = c.level == 18 ? 0 : c.level;
        enterPlayedLevel(c.mode, c.level);
        if (auto* t = load_levels::unlockTable(nextMode)) (*t)[nextIndex] = c.nextOpen;
        completeNow(0, 10);
        // Mid-count no note shows yet.
        seconds(1.5f);
        EXPECT_FALSE(panelShows("best_note"));
        EXPECT_FALSE(panelShows("unlock_note"));
        ASSERT_TRUE(runUntil([&] { return endButtonsReady(); }));
        EXPECT_EQ(panelText("title"), c.title);
        EXPECT_EQ(panelShows("best_note") ? panelText("best_note") : "", c.bestNote);
        EXPECT_EQ(panelShows("unlock_note") ? panelText("unlock_note") : "", c.unlockNote);
        EXPECT_EQ(panelShows("mode_ribbon"), c.level == 18);
        const LevelResult& r = controller().levelResult();
        EXPECT_EQ(r.newBest, std::string(c.bestNote) == "New best!");
    }
}

TEST_F(CompletionPanelFlow, ATapEndsTheCountWhereTheWholeCountEnds) {
    // Mode 1 level 18 with three stars, the best beaten and mode 2 opened: every moment the
    // panel has.
    auto run = [&](bool tap) {
        prefs().setInt("ShowHighestScore", 0);
        prefs().setInt("Total_cash", 1000);
        G::Total_cash = 1000;
        enterPlayedLevel(1, 18);
        (*load_levels::unlockTable(2))[0] = false;
        completeNow(950, 30, 1);
        if (tap) {
            seconds(0.4f);
            EXPECT_TRUE(click("skip_count"));
            frames(1);
            EXPECT_TRUE(endButtonsReady()) << "the buttons take taps at once";
        } else {
            EXPECT_TRUE(runUntil([&] { return endButtonsReady(); }));
        }
        return std::make_pair(panelState(), prefs().getInt("Total_cash"));
    };
    const auto whole = run(false);
    const auto skipped = run(true);
    EXPECT_EQ(skipped.first, whole.first);
    EXPECT_EQ(skipped.second, whole.second) << "the money banked is the same";
    EXPECT_EQ(whole.second, 1000 + 20 * 18 + 4 * 30 + 950 - 2);
    // Once at rest the tap area is out of the way of the buttons.
    EXPECT_FALSE(click("skip_count"));
    EXPECT_TRUE(click("nxt_btn"));
}

TEST_F(CompletionPanelFlow, TheIntroCardStatesTheLevelItsTargetAndItsTime) {
    struct IntroCase {
        int mode, level;
        const char* heading;
        const char* name;
        const char* target;
        const char* time;
    };
    const IntroCase cases[] = {
        {2, 18, "Mode 2 - Level 18", "The ring of six rooms", "Target $1900", "Time 2:00"},
        {1, 9, "Mode 1 - Level 9", "Office and showroom", "Target $500", "Time 2:25"},
        {3, 2, "Mode 3 - Level 2", "The pedestal gallery", "Target $2000", "Time 0:50"},
    };
    for (const IntroCase& c : cases) {
        SCOPED_TRACE(c.heading);
        seasonedPlayer();
        enterLevel(c.mode, c.level);
        ASSERT_TRUE(active("startingBlackScreen"));
        EXPECT_EQ(text("level_title"), c.heading);
        EXPECT_EQ(text("level_name"), c.name);
        EXPECT_EQ(text("level_target"), c.target);
        EXPECT_EQ(text("level_time"), c.time);
    }
    // Every level of the tables has a title of its own within its mode.
    for (int mode = 1; mode <= 3; ++mode) {
        std::set<std::string_view> titles;
        for (int level = 1; level <= 18; ++level) titles.insert(levelTitle(mode, level));
        EXPECT_EQ(titles.size(), 18u) << "mode " << mode;
        EXPECT_FALSE(titles.contains("")) << "mode " << mode;
    }
    EXPECT_EQ(levelTitle(4, 1), "");
    EXPECT_EQ(levelTitle(1, 19), "");
}

}  // namespace
}  // namespace qb::test
