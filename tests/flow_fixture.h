#pragma once
// A level-flow fixture: a fresh preference store per test, the run context reset, and an
// engine with the real "mode1" and "home" scenes. Level content comes from a stand-in loader: a
// root named after the resource with a "Player" tagged burglar and its child "base"; resources
// listed in `broken` load as nothing, as a damaged map file does.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "ads/AdEngine.h"
#include "hud/HUDScript.h"
#include "level/level_controller.h"
#include "level/scenes.h"
#include "menus/home.h"
#include "menus/load_levels.h"
#include "platform/engine.h"
#include "platform/handoff.h"
#include "platform/local_game_services.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/run_context.h"
#include "platform/shared.h"
#include "platform/ui.h"
#include "state/GamePlayScript.h"
#include "state/SoundController.h"
#include "temp_dir.h"

namespace qb::test {

inline constexpr float kFrame = 1.f / 60.f;

class FlowTest : public ::testing::Test {
  protected:
    FlowTest() {
        resetRun();
        setLogEcho(false);
        setPrefsPath(dir_.file("prefs.sqlite"));
        const AdEngine& ads = AdEngine::get();
        adsBefore_ = {ads.unhideCalls, ads.hideCalls, ads.fullAdCalls};
        // Local services in memory (as the reset leaves them), the player signed in.
        localGameServices().setConsentCheck([] { return true; });
        localGameServices().setSignIn(LocalGameServices::SignIn::Succeed);
        localGameServices().authenticate({});
        mainThreadQueue().drain();
        registerGameplayScene(engine);
        registerHomeScene(engine);
        engine.setResourceLoader([this](Engine& e, const std::string& path) -> GameObject* {
            if (broken.count(path)) return nullptr;
            ++contentMade[path];
            GameObject* root = e.createObject(path);
            GameObject* player = e.createObject("_Player", root);
            player->setTag("Player");
            e.createObject("base", player);
            return root;
        });
    }
    ~FlowTest() override {
        prefStore().close();
        setLogEcho(true);
    }

    PrefStore& prefs() { return prefStore(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(kFrame);
    }
    // Whole seconds of 60 frames each.
    void seconds(float s) { frames(static_cast<int>(s * 60.f + 0.5f)); }
    // Steps until pred holds (true) or maxSeconds pass (false).
    bool runUntil(const std::function<bool()>& pred, float maxSeconds = 10.f) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60.f); ++i) {
            if (pred()) return true;
            engine.step(kFrame);
        }
        return pred();
    }

    // Enters a level as the level page does and runs its first frame.
    void enterLevel(int mode, int level) {
        load_levels::current_mode = mode;
        load_levels::currentLevel = level;
        load_levels::isLevelBtnPressed_mode1 = true;
        engine.loadSceneNow("mode1");
        frames(1);
    }
    // Enters a level that plays at once: a seasoned player's store (no prompt, tutorials done),
    // past the game state's start-up and the intro cover.
    void enterPlayedLevel(int mode, int level) {
        seasonedPlayer();
        enterLevel(mode, level);
        seconds(2.6f);
        ASSERT_FALSE(GamePlayScript::levelCompleted_stop_movement);
    }
    void seasonedPlayer() {
        prefs().setFlag("isSelectionPrompt", false);
        for (const char* k : {"isTutorial", "isTutorial_level2", "isTutorial_level3"})
            prefs().setFlag(k, false);
    }

    GameObject* find(const std::string& name) const { return engine.find(name); }
    bool active(const std::string& name) const { return engine.find(name) != nullptr; }
    // The first object of that name, active or not, and a child path under it.
    GameObject* anyNamed(const std::string& name, const std::string& path = "") const {
        GameObject* found = nullptr;
        engine.forEachObject([&](GameObject& o) {
            if (!found && o.name() == name) found = &o;
        });
        if (!found || path.empty()) return found;
        Transform* t = found->transform().find(path);
        return t ? &t->gameObject() : nullptr;
    }
    std::string text(const std::string& name) const {
        GameObject* o = anyNamed(name);
        Label* l = o ? o->getComponent<Label>() : nullptr;
        return l ? l->text : "<no label " + name + ">";
    }
    void setTimer(int secondsLeft) {
        GameObject* root = find("UI Root");
        root->getComponent<HUDScript>()->TimerCounter = secondsLeft;
        find("TimerLabel")->getComponent<Label>()->text = std::to_string(secondsLeft);
    }
    level_controller& controller() const {
        return *find("UI Root")->getComponent<level_controller>();
    }
    // Completes the level with the given result and waits until its buttons can be pressed.
    void completeLevel(int money, int secondsLeft = 10, int extraTimeUses = 0) {
        setTimer(secondsLeft);
        GamePlayScript::currentGamePlayMoney = money;
        GamePlayScript::noOfTimePowerCollected = extraTimeUses;
        GamePlayScript::islevelCompleted = true;
        ASSERT_TRUE(runUntil([&] { return endButtonsReady(); })) << "completion never finished";
    }
    bool endButtonsReady() const {
        GameObject* next = engine.find("Panel_levelComplete/btns/nxt_btn");
        return next && next->getComponent<Button>()->reacts();
    }
    bool click(const std::string& name) { return engine.ui().clickByName(name); }

    // Every entry of the store, for comparing what a step changed.
    std::map<std::string, std::string> storeDump() const {
        std::map<std::string, std::string> out;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(dir_.file("prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY,
                            nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot read the store";
            sqlite3_close(db);
            return out;
        }
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, kind, quote(value) FROM prefs", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))) + ":" +
                reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

    TempDir dir_;
    Engine engine;
    std::set<std::string> broken;
    std::map<std::string, int> contentMade;
    struct AdCounts {
        int unhide = 0, hide = 0, fullAd = 0;
    };
    // Ad engine calls made since the test began.
    AdCounts adCalls() const {
        const AdEngine& ads = AdEngine::get();
        return {ads.unhideCalls - adsBefore_.unhide, ads.hideCalls - adsBefore_.hide,
                ads.fullAdCalls - adsBefore_.fullAd};
    }
    AdCounts adsBefore_;
};

}  // namespace qb::test
