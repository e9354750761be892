#include "level/show_me_the_way.h"

#include <string>

#include "ads/AdEngine.h"
#include "menus/load_levels.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "state/GamePlayScript.h"
#include "state/ghost_price.h"
#include "state/saved_keys.h"
#include "ui/scene_objects.h"

namespace qb {

namespace {

// How long the ghost's end panel stays up before the player's level starts again.
constexpr float kGhostEndSeconds = 2.f;

}  // namespace

void ShowMeTheWay::noteFailed(int mode, int level) {
    if (failedMode != mode || failedLevel != level) {
        failedMode = mode;
        failedLevel = level;
        failsInARow = 0;
    }
    ++failsInARow;
}

void ShowMeTheWay::noteCompleted() {
    failedMode = failedLevel = failsInARow = 0;
}

bool ShowMeTheWay::offered(int mode, int level) {
    return failedMode == mode && failedLevel == level && failsInARow >= 2;
}

void ShowMeTheWay::awake() {
    defineMethod("show_me_the_way_btn", [this] { show_me_the_way_btn(); });
    defineMethod("ghost_stop_btn", [this] { ghost_stop_btn(); });
}

void ShowMeTheWay::show_me_the_way_btn() {
    if (ghost_) return;
    // A cash price is paid only once the ghost has started, so a route that cannot be read costs
    // nothing.
    if (const int price = ghostCashPrice(); price > 0) {
        PrefStore& p = prefStore();
        if (const int cash = p.getInt(key::Total_cash); cash >= price) {
            if (startGhost()) {
                GamePlayScript::Total_cash = cash - price;
                p.setInt(key::Total_cash, GamePlayScript::Total_cash);
            }
            return;
        }
    }
    asked_ = true;
    AdEngine::ghostVideo = true;
    AdEngine::get().videoAd();
}

void ShowMeTheWay::update() {
    // The video's reward is the ghost; a video refused, closed early or not to be had never
    // raises it, so the ghost is neither shown nor paid for.
    if (asked_ && AdEngine::ghostVideo && AdEngine::startappReward) {
        AdEngine::startappReward = false;
        AdEngine::ghostVideo = false;
        asked_ = false;
        startGhost();
    }
    if (!ghost_) return;
    ghost_->step(engine().clock().unscaledDeltaTime);
    if (!ghost_->over()) return;
    overFor_ += engine().clock().unscaledDeltaTime;
    if (overFor_ >= kGhostEndSeconds) ghost_stop_btn();
}

bool ShowMeTheWay::startGhost() {
    const int mode = load_levels::current_mode, level = load_levels::currentLevel;
    std::string error;
    auto route = loadGhostRoute(mode, level, &error);
    if (!route) {
        logLine("ghost: " + error);
        return false;
    }
    ghost_ = std::make_unique<GhostWorld>(engine(), mode, level, std::move(*route));
    ++ghostRuns;
    lastGhostFinished = false;
    lastGhostStars = 0;
    overFor_ = 0;
    engine().showWorld(&ghost_->world());
    // Only the ghost bar stays over the ghost world: the level starts afresh when it is left.
    if (GameObject* bar = Panel_ghost.get()) {
        Transform& ui = gameObject().transform();
        for (int i = 0; i < ui.childCount(); ++i)
            if (&ui.child(i)->gameObject() != bar) ui.child(i)->gameObject().setActive(false);
        bar->setActive(true);
    }
    return true;
}

void ShowMeTheWay::ghost_stop_btn() {
    if (!ghost_) return;
    lastGhostStars = ghost_->stars();
    lastGhostFinished = ghost_->over() && ghost_->error().empty();
    if (!ghost_->error().empty()) logLine("ghost: the route stopped: " + ghost_->error());
    engine().showWorld(nullptr);
    ghost_.reset();
    gameObject().sendMessage("reload_btn");
}

}  // namespace qb
