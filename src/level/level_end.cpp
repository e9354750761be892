// The end of a level: the failure when the burglar is caught or the time runs out (the catch beat,
// then the failure panel naming the cause), the completion when he leaves with a key, the end
// panels with their count-up, and the three end buttons.
#include <vector>

#include "ads/AdEngine.h"
#include "level/level_controller.h"
#include "level/show_me_the_way.h"
#include "menus/GPGSIds.h"
#include "menus/load_levels.h"
#include "platform/engine.h"
#include "platform/game_services.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "state/GamePlayScript.h"
#include "state/SoundController.h"
#include "state/caught.h"
#include "state/game_constants.h"
#include "state/level_tables.h"
#include "state/saved_keys.h"
#include "state/scene_flags.h"
#include "ui/label_number.h"
#include "ui/scene_objects.h"

namespace qb {

namespace {

using G = GamePlayScript;

// The name under which the end panels hold the world still.
constexpr const char* kHoldLevelEnd = "level_end";

}  // namespace

void level_controller::checkLevelFailed() {
    const bool outOfTime = textOf(TimerLabel) == "0" && !G::islevelCompleted;
    if (!G::isLevelOver && !outOfTime) return;
    // A level ends once: a catch after the completion began (or a time-out read from its frozen
    // timer) opens no second panel and banks nothing twice.
    if (levelEnded_) {
        G::isLevelOver = false;
        return;
    }
    if (!G::isLevelOver) catchBurglar(CaughtBy::Time, nullptr);
    levelEnded_ = true;
    failedBy_ = G::caughtBy;
    ShowMeTheWay::noteFailed(load_levels::current_mode, load_levels::currentLevel);
    setActive(Panel_tutorial, false);
    screen_.showJoystick(false);
    setAnimatorEnabled(timer_icon.get(), false);
    // Only the time-out empties the timer: after a catch it keeps the seconds that were left (the
    // countdown writes them again each second, so "00" would flash up as a false time-out).
    if (failedBy_ == CaughtBy::Time) setText(TimerLabel.get(), "00");
    screen_.muteMusic(true);
    // The money collected is banked even though the level failed, in the frame of the catch.
    G::Total_cash = G::cashPlus(G::currentGamePlayMoney);
    prefStore().setInt(key::Total_cash, G::Total_cash);
    G::isLevelOver = false;
    catchBeat_.begin(engine(), screen_, &gameObject(), failedBy_, G::catcher, TimerLabel.get());
    startRoutine("levelFailed_cooroutine", levelFailed_cooroutine());
    stopRoutine("counter_co");
}

void level_controller::checkLevelCompleted() {
    if (!G::islevelCompleted) return;
    // Reaching the exit in the frame the burglar was caught completes nothing: the failure began.
    if (levelEnded_) {
        G::islevelCompleted = false;
        return;
    }
    levelEnded_ = true;
    ShowMeTheWay::noteCompleted();
    AdEngine::get().UnHide_Ads();
    setAnimatorEnabled(timer_icon.get(), false);
    screen_.muteMusic(true);
    playEffect(&SoundController::PlaylevelCompleted);
    G::holdWorld(kHoldLevelEnd);
    G::islevelCompleted = false;
    setActive(screen_.bg_black, true);
    setActive(screen_.total_money_bg, true);
    screen_.showStoredCash();
    const int level = load_levels::currentLevel;
    const int mode = load_levels::current_mode;
    result_ = LevelResult{.mode = mode,
                          .level = level,
                          .secondsLeft = labelInt(textOf(TimerLabel)),
                          .money = G::currentGamePlayMoney,
                          .extraTimeUses = G::noOfTimePowerCollected};
    level_money_achieved =
        levelScore(level, result_.secondsLeft, result_.money, result_.extraTimeUses);
    result_.score = level_money_achieved;
    unlockNext(mode, level);
    current_levelStars = levelStars(G::currentGamePlayMoney, G::level_target);
    result_.stars = current_levelStars;
    saveBestStars();
    bankAward();
    stopRoutine("counter_co");
    startRoutine("level_complete_coroutine", level_complete_coroutine());
}

void level_controller::unlockNext(int mode, int level) {
    // The tables in memory must hold the saved unlocks before a whole table is saved
    load_levels::ensureTablesLoaded();
    auto* unlock = load_levels::unlockTable(mode);
    if (!unlock) return;
    PrefStore& p = prefStore();
    if (level >= 1 && level < kLevelsPerMode) {
        if (!(*unlock)[level]) result_.unlockedLevel = level + 1;
        (*unlock)[level] = true;
        p.setFlagArray(load_levels::unlockKey(mode),
                       std::vector<bool>(unlock->begin(), unlock->end()));
    } else if (level == kLevelsPerMode && mode < kModeCount) {
        auto& next = *load_levels::unlockTable(mode + 1);
        if (!next[0]) result_.unlockedMode = mode + 1;
        next[0] = true;
        p.setFlagArray(load_levels::unlockKey(mode + 1),
                       std::vector<bool>(next.begin(), next.end()));
    }
}

void level_controller::saveBestStars() {
    const int mode = load_levels::current_mode;
    const int i = load_levels::currentLevel - 1;
    auto* stars = load_levels::starTable(mode);
    if (!stars || i < 0 || i >= kLevelsPerMode || (*stars)[i] >= current_levelStars) return;
    // The table in memory may be behind the store; the stored best counts, so stars never go
    // down.
    load_levels::readStoredStars(mode);
    if ((*stars)[i] >= current_levelStars) return;
    (*stars)[i] = current_levelStars;
    prefStore().setIntArray(load_levels::starKey(mode),
                            std::vector<int>(stars->begin(), stars->end()));
}

// The award and the best score go into the store in the frame the level completes, beside the
// unlock and the stars: the store commits a frame's writes in one transaction, so a level's result
// is kept whole or not at all, whenever the game is killed. The count-up only shows it.
void level_controller::bankAward() {
    PrefStore& p = prefStore();
    G::Total_cash = G::cashPlus(level_money_achieved);
    p.setInt(key::Total_cash, G::Total_cash);
    if (level_money_achieved > p.getInt(key::ShowHighestScore)) {
        result_.newBest = true;
        G::ShowHighestScore = level_money_achieved;
        p.setInt(key::ShowHighestScore, level_money_achieved);
        GameServices::get().reportScore(GPGSIds::id(GPGSIds::leaderboard_best_score),
                                        p.getInt(key::ShowHighestScore));
    }
}

// ---- the end panels

Routine level_controller::levelFailed_cooroutine() {
    // The beat runs on real time, whatever the clock's scale.
    while (catchBeat_.show(engine().clock().unscaledTime)) co_await NextFrame{};
    AdEngine::get().UnHide_Ads();
    setActive(screen_.bg_black, true);
    setActive(screen_.total_money_bg, true);
    screen_.showStoredCash();
    G::holdWorld(kHoldLevelEnd);
    playEffect(&SoundController::PlaylevelFail);
    const Ref<GameObject>& panel = screen_.Panel_failPrompt;
    setText(childOf(panel, "caught_by_lbl"), caughtByText(failedBy_));
    GameObject* heart = childOf(panel, "Heart");
    setActive(panel, true);
    AdEngine::get().fullAd();
    if (heart) heart->setActive(false);
    if (GameObject* lbl = childOf(panel, "level_failed_lbl")) lbl->setActive(true);
    co_await WaitSeconds{0.2f};
    if (heart) heart->setActive(true);
    co_await WaitSeconds{0.7f};
    if (heart)
        if (auto* s = heart->getComponent<Sprite>()) s->sprite = level_fail_close;
    co_await WaitSeconds{0.2f};
    if (GameObject* lbl = childOf(panel, "level_failed_lbl")) lbl->setActive(true);
    co_await WaitSeconds{0.1f};
    // Replay and home come in together, replay the first choice.
    if (GameObject* reload = childOf(panel, "reload_btn")) reload->setActive(true);
    if (GameObject* home = childOf(panel, "home_btn")) home->setActive(true);
    if (ShowMeTheWay::offered(load_levels::current_mode, load_levels::currentLevel)) {
        co_await WaitSeconds{0.1f};
        if (GameObject* ghost = childOf(panel, "ghost_btn")) ghost->setActive(true);
    }
}

Routine level_controller::level_complete_coroutine() {
    screen_.showJoystick(false);
    setActive(screen_.levelComplete_prompt, true);
    AdEngine::get().fullAd();
    completion_.begin(screen_.levelComplete_prompt, result_,
                      {home_btnAnim, reload_btnAnim, nxt_btnAnim});
    // The panel's clock follows the game's, as every timed wait does; a tap may end it early.
    const double start = engine().clock().time;
    while (!completion_.play(engine().clock().time - start)) co_await NextFrame{};
    // At rest: the score and the cash banked when the level completed show, and the buttons
    // take taps.
    setText(level_score.get(), std::to_string(level_money_achieved));
    screen_.showStoredCash();
    for (const char* name : {"home_btn", "reload_btn", "nxt_btn"})
        setColliderEnabled(childOf(screen_.levelComplete_prompt, std::string("btns/") + name),
                           true);
    ++SceneFlags::rateUsCounter;
    if (rateus != 1 && SceneFlags::rateUsCounter >= 3) {
        SceneFlags::rateUsCounter = 0;
        setActive(Panel_rate_us, true);
    }
}

void level_controller::rate_Yes_btn() {
    // Whatever follows, the panel is not offered again after a level.
    prefStore().setInt(key::rateus, 1);
    rateus = 1;
    rate_.yes(childOf(Panel_rate_us, "rate_Yes_btn"));
}

// ---- the end buttons

void level_controller::reload_btn() {
    // A pause still on its way in must not stop the clock under the reload's wait.
    stopRoutine("pause_enter");
    engine().setTimeScale(1.f);
    playEffect(&SoundController::PlaypromptExit);
    setExit(levelCompleteAnim);
    setExit(levelFailAnim);
    setExit(pausePromptAnim);
    startRoutine("reload_btn_anim", reload_btn_anim());
}

Routine level_controller::reload_btn_anim() {
    co_await WaitSeconds{0.4f};
    if (GameObject* content = current_loadedLevel.get()) engine().destroy(content);
    engine().loadScene(kGameplayScene);
}

void level_controller::next_btn() {
    engine().setTimeScale(1.f);
    playEffect(&SoundController::PlaypromptExit);
    setExit(levelCompleteAnim);
    startRoutine("next_btn_anim", next_btn_anim());
}

Routine level_controller::next_btn_anim() {
    co_await WaitSeconds{0.4f};
    if (GameObject* content = current_loadedLevel.get()) engine().destroy(content);
    setActive(screen_.levelComplete_prompt, false);
    ++load_levels::currentLevel;
    const bool pastLastLevel = load_levels::currentLevel == kLevelsPerMode + 1;
    if (pastLastLevel && load_levels::current_mode == 1) {
        load_levels::currentLevel = 1;
        load_levels::current_mode = 2;
        SceneFlags::isNextModeOpen = true;
        engine().loadScene(kHomeScene);
    } else if (pastLastLevel && load_levels::current_mode == 2) {
        load_levels::currentLevel = 1;
        load_levels::current_mode = 3;
        SceneFlags::isNextModeOpen3 = true;
        engine().loadScene(kHomeScene);
    } else if (pastLastLevel && load_levels::current_mode == kModeCount) {
        engine().loadScene(kHomeScene);
    } else {
        engine().loadScene(kGameplayScene);
    }
}

void level_controller::home_btn() {
    AdEngine::get().Hide_Ads();
    stopRoutine("pause_enter");  // as for the reload
    engine().setTimeScale(1.f);
    playEffect(&SoundController::PlaypromptExit);
    setExit(levelCompleteAnim);
    setExit(levelFailAnim);
    setExit(pausePromptAnim);
    setActive(screen_.bg_black, false);
    Shared<bool>* const leftMode[] = {&SceneFlags::isMainBtn, &SceneFlags::isMainBtn2,
                                      &SceneFlags::isMainBtn3};
    const int mode = load_levels::current_mode;
    if (mode >= 1 && mode <= kModeCount) *leftMode[mode - 1] = true;
    startRoutine("home_btn_anim", home_btn_anim());
}

Routine level_controller::home_btn_anim() {
    co_await WaitSeconds{0.4f};
    engine().loadScene(kHomeScene);
}

}  // namespace qb
