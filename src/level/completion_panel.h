#pragma once
// The completion panel: built with the gameplay scene, filled in when the level completes, and
// played as one timeline: the stars land, the score counts up line by line (the level, the seconds
// left, the money, the extra time used), then the new best and what the level opened. Every
// moment of it follows from the time since the panel came in, so a tap that jumps to the end
// leaves exactly the panel the whole count would have.
#include <string>
#include <vector>

#include "platform/components.h"
#include "platform/object.h"

namespace qb {

class Engine;

// What a completed level earned, worked out and saved in the frame it completes.
struct LevelResult {
    int mode = 0;
    int level = 0;
    int secondsLeft = 0;
    int money = 0;
    int extraTimeUses = 0;
    int score = 0;
    int stars = 0;
    bool newBest = false;   // the score beat the saved best
    int unlockedLevel = 0;  // the level of this mode it opened, 0 when none was locked
    int unlockedMode = 0;   // the mode its level 18 opened, 0 when none was locked
};

// One line of the count-up: what it is for and its points.
struct ScoreLine {
    std::string name;
    int points = 0;
};

// The lines the score is counted up from; their points add up to the level score. The extra
// time line shows only when the power was used.
std::vector<ScoreLine> scoreLines(const LevelResult& r);
// The notes under the score: "New best!", "Level 5 unlocked", "Mode 2 unlocked", "All modes done".
std::string bestNote(const LevelResult& r);
std::string unlockNote(const LevelResult& r);
// After a mode's last level the panel's title becomes "Mode 1 complete!".
bool modeComplete(const LevelResult& r);

// The sparkles on the three end buttons that the stars send away as they land.
struct EndSparkles {
    Ref<Animator> home, reload, next;
};

// "Panel_levelComplete" under `root`, whose buttons and skip tap call methods on `root`.
GameObject* buildCompletionPanel(Engine& e, GameObject* root, Ref<Animator>& panelAnim,
                                 EndSparkles& sparkles);

class CompletionPanel {
  public:
    // Lays the result out on the panel, everything in its place but not yet counted.
    void begin(const Ref<GameObject>& panel, const LevelResult& r, const EndSparkles& sparkles);
    // Shows the panel as it stands `elapsed` seconds after it came in, with the sounds of the
    // moments passed since the last call. True once it is at rest.
    bool play(double elapsed);
    // A tap on the panel: the count jumps to its end, without the sounds it skipped.
    void skip();
    bool atRest() const { return shown_ >= restAt_; }

  private:
    void show(double t, bool sounds);
    bool passed(double at) const { return at <= shown_; }

    Ref<GameObject> panel_;
    LevelResult result_;
    EndSparkles sparkles_;
    std::vector<ScoreLine> lines_;
    double linesAt_ = 0, lineGap_ = 0, notesAt_ = 0, unlockAt_ = 0, restAt_ = 0;
    double shown_ = -1;
};

}  // namespace qb
