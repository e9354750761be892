/*
 * Builds the panel for a completed level and plays its count-up. buildCompletionPanel makes the
 * widgets under fixed names, and CompletionPanel finds them again by those names, so a renamed
 * widget must be renamed on both sides. begin resets the panel and works out the moments of the
 * timeline from the star count. play and skip then both go through show, which works out the panel
 * for a given time instead of adding to what is there. The last time shown, shown_, decides which
 * sounds are due and when the panel is at rest.
 */
#include "level/completion_panel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/ui_build.h"
#include "state/SoundController.h"
#include "state/game_constants.h"
#include "ui/scene_objects.h"
#include "ui/ui_style.h"

namespace qb {

namespace {

using namespace style;

// Has to cover the longest list scoreLines returns: its three fixed lines and the extra time line.
// A line beyond the slots would be added to the score without a row to show it.
constexpr int kLineSlots = 4;
// The timeline, in seconds from the panel coming in: a star every 0.32 s from 0.5 s, then the
// lines, each counted up in turn within 1.5 s, then the two notes 0.3 s apart and a last 0.3 s to
// read them. One, two or three stars rest after 3.2, 3.52 or 3.84 s, as the count always took.
constexpr double kFirstStar = 0.5, kStarGap = 0.32, kSparkleAfter = 0.12;
// A line spends kCountShare of its turn counting and the rest standing still. With three lines a
// turn is 0.5 s and the count takes 0.4 s; with four it is 0.375 s and 0.3 s.
constexpr double kLinesAfterStar = 0.6, kLinesSpan = 1.5, kCountShare = 0.8, kNoteGap = 0.3;

// Path of a row below the panel. It counts from 1, so index 0 gives "lines/line1", matching the
// names lineRow hands out.
std::string lineSlot(int i) {
    return "lines/line" + std::to_string(i + 1);
}

std::string signedPoints(int points) {
    return points < 0 ? "\u2212" + std::to_string(-points) : std::to_string(points);
}

// Makes row `i`, counted from 0, at 14, 40, 66 or 92 below the top of the 106 high block. Both
// labels stay without text here; begin writes the name and show the points.
GameObject* lineRow(Engine& e, GameObject* lines, int i) {
    GameObject* row = makeWidget(e, lines,
                                 {.name = "line" + std::to_string(i + 1),
                                  .anchor = anchor::kTop,
                                  .offset = Vec2(0.f, -14.f - 26.f * i),
                                  .size = Vec2(360.f, 26.f)});
    makeLabel(e, row,
              {.name = "name",
               .anchor = anchor::kLeft,
               .offset = Vec2(130.f, 0.f),
               .size = Vec2(260.f, 26.f),
               .fontSize = 19.f,
               .color = palette::kDim})
        ->getComponent<Label>()
        ->align = TextAlign::Left;
    makeLabel(e, row,
              {.name = "points",
               .anchor = anchor::kRight,
               .offset = Vec2(-50.f, 0.f),
               .size = Vec2(100.f, 26.f),
               .fontSize = 19.f,
               .color = palette::kText})
        ->getComponent<Label>()
        ->align = TextAlign::Right;
    return row;
}

// A tap anywhere while the score counts jumps to its end; it lies under the end buttons, which
// take their taps once the count is over.
void skipArea(Engine& e, GameObject* panel, GameObject* root) {
    GameObject* area =
        fillWindow(makeWidget(e, panel, {.name = "skip_count", .size = kFullScreen}));
    makeHitBox(area);
    // The tap reaches the panel through `root`, which has to answer to this method name.
    auto* b = area->addComponent<Button>();
    b->target = root;
    b->method = "levelComplete_skip";
}

// The end buttons each carry a small sparkle that the stars send away as they land.
GameObject* endButton(Engine& e, GameObject* btns, const std::string& name, float x,
                      const std::string& sprite, GameObject* root, const std::string& method,
                      Ref<Animator>& sparkle) {
    GameObject* b = iconButton(e, btns, name, Vec2(x, 0.f), sprite, root, method);
    GameObject* s = makeSprite(e, b,
                               {.name = "sparkle",
                                .anchor = anchor::kTopRight,
                                .offset = Vec2(-6.f, -6.f),
                                .size = Vec2(22.f),
                                .sprite = "star_on"});
    // The animator goes back to the caller through `sparkle`, because show needs it later to send
    // the sparkle away.
    sparkle = addAnimator(s, AnimClip::Pulse, true);
    return b;
}

}  // namespace

// Level 5 with 30 seconds left, 40 money and two uses of extra time gives 100, 120, 40 and -4, so
// 256. The count-up ends on this sum and does not read `score` from the result, so a change to the
// scoring has to be made here as well.
std::vector<ScoreLine> scoreLines(const LevelResult& r) {
    std::vector<ScoreLine> lines = {
        {"Level " + std::to_string(r.level) + "  \u00d7 20", 20 * r.level},
        {std::to_string(r.secondsLeft) + (r.secondsLeft == 1 ? " second" : " seconds") +
             " left  \u00d7 4",
         4 * r.secondsLeft},
        {"Money collected", r.money}};
    if (r.extraTimeUses > 0)
        lines.push_back({"Extra time used " + std::to_string(r.extraTimeUses) + "  \u00d7 \u22122",
                         -2 * r.extraTimeUses});
    return lines;
}

std::string bestNote(const LevelResult& r) {
    return r.newBest ? "New best!" : std::string();
}

// The first case that fits wins, so an opened level hides an opened mode. Replaying the last level
// of an earlier mode when the next mode is already open gives an empty note, though modeComplete
// still holds; show allows for that.
std::string unlockNote(const LevelResult& r) {
    if (r.unlockedLevel > 0) return "Level " + std::to_string(r.unlockedLevel) + " unlocked";
    if (r.unlockedMode > 0) return "Mode " + std::to_string(r.unlockedMode) + " unlocked";
    if (r.level == kLevelsPerMode && r.mode == kModeCount) return "All modes done";
    return {};
}

bool modeComplete(const LevelResult& r) {
    return r.level == kLevelsPerMode;
}

GameObject* buildCompletionPanel(Engine& e, GameObject* root, Ref<Animator>& panelAnim,
                                 EndSparkles& sparkles) {
    // Below the cash chip at the top of the screen, inside the 800 x 480 middle.
    GameObject* p = panel(e, root, "Panel_levelComplete", Vec2(480.f, 372.f), kDepthPanel);
    p->getComponent<Widget>()->offset.y = -46.f;
    panelAnim = addAnimator(p, AnimClip::PopIn, true, 0.25f);
    skipArea(e, p, root);
    GameObject* ribbon = makeSprite(e, p,
                                    {.name = "mode_ribbon",
                                     .anchor = anchor::kTop,
                                     .offset = Vec2(0.f, -28.f),
                                     .size = Vec2(440.f, 46.f),
                                     .sprite = "panel",
                                     .color = palette::kGold});
    addAnimator(ribbon, AnimClip::PopIn, true, 0.3f);
    title(e, p, "title", "Level Complete", -28.f, palette::kGold);
    const Vec2 starAt[3] = {{-80.f, 94.f}, {0.f, 104.f}, {80.f, 94.f}};
    const float starSide[3] = {52.f, 64.f, 52.f};
    for (int i = 0; i < 3; ++i) {
        GameObject* slot = makeSprite(e, p,
                                      {.name = "star" + std::to_string(i + 1),
                                       .offset = starAt[i],
                                       .size = Vec2(starSide[i]),
                                       .sprite = "star_off"});
        // The lit star is a child of its unlit slot, so show reaches it as "star1/star" and the
        // slot stays visible behind it.
        GameObject* lit =
            makeSprite(e, slot, {.name = "star", .size = Vec2(starSide[i]), .sprite = "star_on"});
        addAnimator(lit, AnimClip::PopIn, true, 0.2f);
    }
    GameObject* lines =
        makeWidget(e, p, {.name = "lines", .offset = Vec2(0.f, 18.f), .size = Vec2(360.f, 106.f)});
    // All the slots are built up front, before any result is known; begin hides those a result
    // does not need.
    for (int i = 0; i < kLineSlots; ++i) lineRow(e, lines, i);
    makeSprite(e, p,
               {.name = "rule",
                .offset = Vec2(0.f, -38.f),
                .size = Vec2(360.f, 2.f),
                .sprite = "white",
                .color = palette::kLocked});
    makeLabel(e, p,
              {.name = "level_score_lbl",
               .offset = Vec2(-90.f, -60.f),
               .size = Vec2(180.f, 36.f),
               .text = "SCORE",
               .fontSize = 22.f,
               .color = palette::kDim})
        ->getComponent<Label>()
        ->align = TextAlign::Left;
    makeLabel(e, p,
              {.name = "level_score",
               .offset = Vec2(90.f, -60.f),
               .size = Vec2(180.f, 40.f),
               .text = "0",
               .fontSize = 34.f,
               .color = palette::kGold,
               .bold = true,
               .align = TextAlign::Right});
    GameObject* best = makeLabel(e, p,
                                 {.name = "best_note",
                                  .offset = Vec2(-120.f, -96.f),
                                  .size = Vec2(200.f, 28.f),
                                  .fontSize = 22.f,
                                  .color = palette::kGold,
                                  .bold = true});
    addAnimator(best, AnimClip::PopIn, true, 0.2f);
    GameObject* unlock = makeLabel(e, p,
                                   {.name = "unlock_note",
                                    .offset = Vec2(90.f, -96.f),
                                    .size = Vec2(240.f, 28.f),
                                    .fontSize = 22.f,
                                    .color = palette::kGood,
                                    .bold = true});
    addAnimator(unlock, AnimClip::PopIn, true, 0.2f);
    GameObject* btns = makeWidget(e, p,
                                  {.name = "btns",
                                   .anchor = anchor::kBottom,
                                   .offset = Vec2(0.f, 44.f),
                                   .size = Vec2(320.f, 70.f)});
    endButton(e, btns, "home_btn", -96.f, "btn_home", root, "home_btn", sparkles.home);
    endButton(e, btns, "reload_btn", 0.f, "btn_reload", root, "reload_btn", sparkles.reload);
    // The object is called "nxt_btn" but the method it calls is "next_btn". begin looks the button
    // up by the object's name.
    endButton(e, btns, "nxt_btn", 96.f, "btn_next", root, "next_btn", sparkles.next);
    return p;
}

void CompletionPanel::begin(const Ref<GameObject>& panel, const LevelResult& r,
                            const EndSparkles& sparkles) {
    panel_ = panel;
    result_ = r;
    sparkles_ = sparkles;
    lines_ = scoreLines(r);
    // Lies before every moment of the timeline, so the first play, even at 0 seconds, is shown and
    // no moment counts as passed.
    shown_ = -1;
    // A result without stars is timed as one star, and show clamps the same way, so the two must
    // change together.
    const int stars = std::clamp(r.stars, 1, 3);
    // One star starts the lines at 1.1 s, two at 1.42 s and three at 1.74 s.
    linesAt_ = kFirstStar + kStarGap * (stars - 1) + kLinesAfterStar;
    // scoreLines returns at least three lines, so this never divides by zero. A fourth line
    // shortens each turn but not the whole span.
    lineGap_ = kLinesSpan / static_cast<double>(lines_.size());
    notesAt_ = linesAt_ + kLinesSpan;
    // The notes keep their moments whether they show or not, so the count's length depends on
    // the stars alone.
    unlockAt_ = notesAt_ + kNoteGap;
    restAt_ = unlockAt_ + kNoteGap;

    // Everything in its place from the first frame: the lines' names, the score at 0, the end
    // buttons shown but not clickable before the count is over.
    for (int i = 0; i < kLineSlots; ++i) {
        GameObject* row = childOf(panel_, lineSlot(i));
        if (!row) continue;
        const bool used = i < static_cast<int>(lines_.size());
        // The fourth row shows only when extra time was used.
        row->setActive(used);
        if (used) setText(childOf(panel_, lineSlot(i) + "/name"), lines_[i].name);
        setText(childOf(panel_, lineSlot(i) + "/points"), "");
    }
    // The title's text and colour are put back because show changes both when a mode is completed.
    GameObject* title = childOf(panel_, "title");
    setText(title, "Level Complete");
    if (auto* l = title ? title->getComponent<Label>() : nullptr) l->color = palette::kGold;
    setActive(Ref<GameObject>(childOf(panel_, "mode_ribbon")), false);
    for (const char* note : {"best_note", "unlock_note"})
        setActive(Ref<GameObject>(childOf(panel_, note)), false);
    setActive(Ref<GameObject>(childOf(panel_, "level_score_lbl")), true);
    setActive(Ref<GameObject>(childOf(panel_, "level_score")), true);
    setText(childOf(panel_, "level_score"), "0");
    for (const char* name : {"home_btn", "reload_btn", "nxt_btn"}) {
        GameObject* b = childOf(panel_, std::string("btns/") + name);
        if (!b) continue;
        b->setActive(true);
        // Nothing in this class turns these colliders on again. The caller learns from play or
        // atRest that the count is over.
        setColliderEnabled(b, false);
    }
    setColliderEnabled(childOf(panel_, "skip_count"), true);
}

// Time only moves forward here: an `elapsed` that is not past the last one shown changes nothing.
// After a skip the last time is infinite, so later calls just return true.
bool CompletionPanel::play(double elapsed) {
    if (elapsed > shown_) show(elapsed, true);
    return atRest();
}

void CompletionPanel::skip() {
    if (atRest()) return;
    // An infinite time lies past every moment, so one call lights the remaining stars, completes
    // each line and brings up the notes that apply.
    show(std::numeric_limits<double>::infinity(), false);
}

void CompletionPanel::show(double t, bool sounds) {
    // Kept before shown_ is overwritten, since `reached` needs the old time while atRest at the
    // end needs the new one.
    const double last = shown_;
    // A moment is reached in this call when it lies after the last time shown and by `t`.
    auto reached = [&](double at) { return at > last && at <= t; };
    // After a long frame several moments can fall into one call, and each of them still plays its
    // sound.
    auto sound = [&](double at, void (SoundController::*effect)()) {
        if (sounds && reached(at)) playEffect(effect);
    };
    shown_ = t;

    // The order in which stars send sparkles away, which is not the order of the buttons on
    // screen: one star clears home, a second next, a third reload.
    const Ref<Animator>* sparkle[3] = {&sparkles_.home, &sparkles_.next, &sparkles_.reload};
    for (int i = 0; i < std::clamp(result_.stars, 1, 3); ++i) {
        const double at = kFirstStar + kStarGap * i;
        // A star has two moments, such as 0.5 s for landing and 0.62 s for its sparkle. Calls that
        // reach neither are passed over, so setExit runs once for each star and not on every
        // frame.
        if (!reached(at) && !reached(at + kSparkleAfter)) continue;
        sound(at, &SoundController::PlayStar);
        if (at <= t)
            setActive(Ref<GameObject>(childOf(panel_, "star" + std::to_string(i + 1) + "/star")),
                      true);
        if (at + kSparkleAfter <= t) setExit(*sparkle[i]);
    }

    int total = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const double at = linesAt_ + lineGap_ * static_cast<double>(i);
        // Lines start in order, so once one has not started the later ones have not either.
        if (t < at) break;
        sound(at, &SoundController::PlaycoinIncrease);
        // For one star and three lines, the first line starts at 1.1 s and counts for 0.4 s. At
        // 1.3 s the part is 0.5, so a line worth 100 shows 50. The cap at 1 holds the exact points
        // through the rest of the turn and after an infinite time.
        const double part = std::min(1.0, (t - at) / (lineGap_ * kCountShare));
        const int points = static_cast<int>(std::lround(lines_[i].points * part));
        setText(childOf(panel_, lineSlot(static_cast<int>(i)) + "/points"), signedPoints(points));
        // Adds the rounded points as shown, so the score always matches the rows above it. It
        // drops while the extra time line counts.
        total += points;
    }
    if (t >= linesAt_) setText(childOf(panel_, "level_score"), signedPoints(total));

    if (result_.newBest && t >= notesAt_) {
        sound(notesAt_, &SoundController::PlayStar);
        GameObject* best = childOf(panel_, "best_note");
        // begin hid the note, so its text is written once, when it first shows.
        if (best && !best->activeSelf()) {
            setText(best, bestNote(result_));
            best->setActive(true);
        }
    }
    const std::string unlock = unlockNote(result_);
    // The end of a mode passes even without a note, because the title and the ribbon still have to
    // change.
    if ((!unlock.empty() || modeComplete(result_)) && t >= unlockAt_) {
        // The end of a mode is the panel's big moment; a level unlocked is a small one.
        sound(unlockAt_, modeComplete(result_) ? &SoundController::PlaylevelCompleted
                                               : &SoundController::PlayStar);
        GameObject* note = childOf(panel_, "unlock_note");
        if (note && !note->activeSelf() && !unlock.empty()) {
            setText(note, unlock);
            note->setActive(true);
        }
        if (modeComplete(result_)) {
            GameObject* title = childOf(panel_, "title");
            setText(title, "Mode " + std::to_string(result_.mode) + " complete!");
            // The ribbon that comes in behind the title is gold, as the title was until now, so
            // the text needs another colour to be readable.
            if (auto* l = title ? title->getComponent<Label>() : nullptr)
                l->color = palette::kPanel;
            GameObject* ribbon = childOf(panel_, "mode_ribbon");
            if (ribbon && !ribbon->activeSelf()) ribbon->setActive(true);
        }
    }
    // Tested against the time just shown, so a skip turns the tap area off in the same call. begin
    // turns it on for the next count.
    if (atRest()) setColliderEnabled(childOf(panel_, "skip_count"), false);
}

}  // namespace qb
