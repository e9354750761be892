// The player's journey: boot with the privacy prompt, the home menu and its level page, the shop,
// and pause, settings and the rate panel inside a level.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

#include "ads/loadingScript.h"
#include "flow_fixture.h"
#include "level/level_controller.h"
#include "levelfile/level_loader.h"
#include "menus/home.h"
#include "platform/device.h"
#include "platform/host_activity.h"
#include "platform/settings.h"
#include "shell/vintaro_engine.h"
#include "state/level_tables.h"
#include "state/scene_flags.h"
#include "store/store_script.h"

namespace qb::test {
namespace {

using G = GamePlayScript;
using LC = level_controller;

class Journey : public FlowTest {
  protected:
    // Device and host activity are installed by address and point at members of this object. The
    // ad engine is reached through a shared instance whose login count may already be above zero,
    // so the count at the start is kept and logins() works with the difference.
    Journey() {
        Device::install(&device);
        HostActivity::install(&activity);
        registerEngineScene(engine);
        loginsBefore_ = AdEngine::get().loginCalls;
    }
    // Uninstalling comes first because the members are destroyed as soon as this body ends. A
    // pointer left installed would lead the next caller to a dead object.
    ~Journey() override {
        Device::install(nullptr);
        HostActivity::install(nullptr);
    }

    // Two frames are enough to get through the boot scene once the privacy prompt has been
    // answered, so this ends in "home" then. With the prompt still due it ends in "engine".
    void boot() {
        engine.loadSceneNow("engine");
        frames(2);
    }
    // Goes to the home scene without passing through boot, so no consent or login step runs here.
    void openHome() {
        engine.loadSceneNow("home");
        frames(1);
    }
    int logins() const { return AdEngine::get().loginCalls - loginsBefore_; }
    // Compares the method name and ignores the arguments. The record grows for the whole test, so
    // true means the call came at some point so far, not that it came just now.
    bool activityCalled(const std::string& method) const {
        for (const HostCall& call : activity.calls)
            if (call.method == method) return true;
        return false;
    }
    // The sound switch shows its state by mirroring its picture: the tests expect 1 for muted and
    // -1 for sound on.
    float scaleX(const std::string& name) const {
        return anyNamed(name)->transform().localScale().x;
    }
    // Builds the path below the scroll view, so mode 2, level 7 is looked up as "mode2/7".
    GameObject* levelButton(int mode, int level) const {
        return anyNamed("Scroll View", "mode" + std::to_string(mode) + "/" + std::to_string(level));
    }
    bool reacts(GameObject* button) const { return button->getComponent<Button>()->reacts(); }
    Vec2 scroll() const {
        return anyNamed("Scroll View")->getComponent<ScrollView>()->scrollOffset;
    }
    // A finger put down at a point of the named element (0..1 across and up its rectangle) and
    // lifted again, as a player's tap: it reaches only what is on top there.
    void tap(const std::string& name, Vec2 at = Vec2(0.5f)) {
        // A failed assertion here leaves this helper but not the calling test, which goes on to
        // its own checks.
        GameObject* o = find(name);
        ASSERT_TRUE(o) << name;
        const Rect r = o->getComponent<Widget>()->screenRect();
        // The fractions of at are scaled to the rectangle: with x 100 and width 200, an at.x of
        // 0.25 puts the finger at 150. A frame runs between down and up so that the engine sees
        // the press before the lift.
        engine.input().fingerDown(1, Vec2(r.x + at.x * r.w, r.y + at.y * r.h));
        frames(1);
        engine.input().fingerUp(1);
        frames(1);
    }

    Device device;
    RecordingHostActivity activity;
    int loginsBefore_ = 0;
};

// ---- boot

TEST_F(Journey, FirstLaunchAsksForConsentBeforeAnythingIsSent) {
    boot();
    EXPECT_TRUE(active("privacy_policy_prompt"));
    EXPECT_TRUE(prefs().getFlag("isPrivacyPolicy"));
    // The defaults are written at boot, so the first level asks for the controls.
    EXPECT_EQ(prefs().getInt("Total_cash"), 1000);
    EXPECT_TRUE(prefs().getFlag("isSelectionPrompt"));
    EXPECT_FLOAT_EQ(prefs().getFloat("musicVolume"), 1.f);
    // The login and the application id are what must wait for consent. Both are checked again
    // after accept_privacy, where they must have happened.
    EXPECT_EQ(logins(), 0);
    EXPECT_FALSE(activityCalled("set_AppId"));
    // The host's splash view is taken down within this time even though the prompt is still open,
    // but the boot scene must not move on without an answer.
    seconds(1.6f);
    EXPECT_TRUE(activityCalled("hideSplashView"));
    EXPECT_EQ(engine.activeSceneName(), "engine");

    ASSERT_TRUE(click("accept_privacy"));
    frames(2);
    EXPECT_EQ(engine.activeSceneName(), "home");
    EXPECT_FALSE(prefs().getFlag("isPrivacyPolicy"));
    EXPECT_EQ(logins(), 1);
    EXPECT_TRUE(activityCalled("set_AppId"));
    EXPECT_FALSE(active("privacy_policy_prompt"));
}

TEST_F(Journey, LaterLaunchesGoStraightHome) {
    prefs().setFlag("isPrivacyPolicy", false);
    // Loads the scene by hand instead of through boot(), so that the state after the first frame
    // can be looked at before the second one leads home.
    engine.loadSceneNow("engine");
    frames(1);
    EXPECT_FALSE(active("privacy_policy_prompt"));
    frames(1);
    EXPECT_EQ(engine.activeSceneName(), "home");
    EXPECT_EQ(logins(), 1);
    EXPECT_EQ(device.sleepTimeout, -1);
}

TEST_F(Journey, MusicFollowsTheSavedVolumeInEveryScene) {
    prefs().setFlag("isPrivacyPolicy", false);
    prefs().setFloat("musicVolume", 0.25f);
    boot();
    // The pointer is taken in the home scene and read again inside the level, so it relies on the
    // vintaro_engine object living through the scene change.
    AudioSource* bg = anyNamed("vintaro_engine", "SoundController/BG")->getComponent<AudioSource>();
    EXPECT_FALSE(bg->mute);
    EXPECT_FLOAT_EQ(bg->volume, 0.25f);
    seasonedPlayer();
    enterLevel(1, 2);
    frames(1);
    // Inside a level the menu music is muted and the camera's own source plays at the saved volume
    // instead.
    EXPECT_TRUE(bg->mute);
    EXPECT_FLOAT_EQ(find("Camera1")->getComponent<AudioSource>()->volume, 0.25f);
}

TEST_F(Journey, HostReportsInvitedFriends) {
    const struct {
        const char* text;
        int count;
    } cases[] = {{"7", 7}, {"0", 0}, {"12x", 0}, {"", 0}, {"99999999999", 0}, {"-3", -3}};
    // Text that is not a whole number from end to end counts as 0, as "12x" does, and so does a
    // number too large for an int, such as 99999999999. A negative number is taken as it stands.
    for (const auto& c : cases) {
        // The behaviour is used on its own, without a scene object, and gameRequest must write the
        // count before it returns.
        vintaro_engine v;
        SceneFlags::invited_friends = 0;
        v.gameRequest(c.text);
        EXPECT_EQ(SceneFlags::invited_friends, c.count) << c.text;
    }
}

// ---- the level page

TEST_F(Journey, FreshLevelPageOffersOnlyTheFirstLevel) {
    openHome();
    EXPECT_TRUE(reacts(levelButton(1, 1)));
    // Samples the next level, one further on, the first level of another mode and the very last
    // level, since a fresh player may start nothing but mode 1, level 1.
    for (auto [mode, level] : {std::pair{1, 2}, {1, 9}, {2, 1}, {3, 18}})
        EXPECT_FALSE(reacts(levelButton(mode, level))) << mode << "/" << level;
    EXPECT_TRUE(childAt(levelButton(1, 2), "lock")->activeSelf());
    // Opening the page must leave full tables of 18 entries behind, even though nothing was stored
    // before.
    EXPECT_EQ(prefs().getFlagArray("isLevelUnock2"), std::vector<bool>(18, false));
    EXPECT_EQ(prefs().getIntArray("NoOfStars_1"), std::vector<int>(18, 0));
    EXPECT_EQ(load_levels::current_mode, 0);
}

TEST_F(Journey, LevelButtonsShowStarsLocksAndLevelsNotShippedYet) {
    std::vector<bool> unlocked(18, false);
    // Index 0 is level 1, so this unlocks levels 1 to 12 and makes 13 the first locked one in the
    // cases below.
    for (int i = 0; i < 12; ++i) unlocked[i] = true;
    prefs().setFlagArray("isLevelUnock1", unlocked);
    // Level 5 holds 7, which is outside 0 to 3. Its button must show no star at all rather than
    // three.
    prefs().setIntArray("NoOfStars_1", {3, 2, 1, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    openHome();
    const struct {
        int level;
        bool playable, lock, soon;
        int stars;
    } cases[] = {{1, true, false, false, 3},  {2, true, false, false, 2},
                 {3, true, false, false, 1},  {5, true, false, false, 0},
                 {9, true, false, false, 0},  {10, true, false, false, 0},
                 {12, true, false, false, 0}, {13, false, true, false, 0}};
    for (const auto& c : cases) {
        GameObject* b = levelButton(1, c.level);
        EXPECT_EQ(reacts(b), c.playable) << c.level;
        EXPECT_EQ(childAt(b, "lock")->activeSelf(), c.lock) << c.level;
        EXPECT_EQ(childAt(b, "soon")->activeSelf(), c.soon) << c.level;
        // An active star adds 1, so this compares how many stars are lit and not which ones.
        int shownStars = 0;
        for (int s = 1; s <= 3; ++s)
            shownStars += childAt(b, "unlock/str" + std::to_string(s))->activeSelf();
        EXPECT_EQ(shownStars, c.stars) << c.level;
    }
    // Every level of mode 1 is shipped; a mode 2 level shows "Soon" until its map is shipped.
    for (int level = 1; level <= 18; ++level) {
        // The expectation is worked out from what is shipped, so the loop stays right when more
        // mode 2 maps are added.
        const bool shipped = levelShipped(levelResourcePath(2, level));
        EXPECT_EQ(childAt(levelButton(2, level), "soon")->activeSelf(), !shipped) << level;
    }
    // Two fixed answers back up the loop above, which would still pass if levelShipped said no to
    // every mode 2 level.
    EXPECT_FALSE(childAt(levelButton(2, 1), "soon")->activeSelf());
    EXPECT_FALSE(childAt(levelButton(1, 18), "soon")->activeSelf());
    // The star total grows to what the tables hold (7 is no star count) and the hint is on the
    // next level to play.
    EXPECT_EQ(prefs().getInt("Total_Stars"), 6);
    // Level 12 is the highest unlocked level, so its animator runs and that of level 1 does not.
    EXPECT_TRUE(levelButton(1, 12)->getComponent<Animator>()->enabled());
    EXPECT_FALSE(levelButton(1, 1)->getComponent<Animator>()->enabled());
}

TEST_F(Journey, StarTotalNeverGoesDownOnTheLevelPage) {
    prefs().setInt("Total_Stars", 40);
    // These stars add up to 6, well below the stored 40, and the larger number has to stay.
    prefs().setIntArray("NoOfStars_1", {3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    openHome();
    EXPECT_EQ(prefs().getInt("Total_Stars"), 40);
}

TEST_F(Journey, TappingALevelButtonStartsThatLevel) {
    prefs().setFlagArray("isLevelUnock1", std::vector<bool>(18, true));
    seasonedPlayer();
    openHome();
    ASSERT_TRUE(engine.ui().click(*levelButton(1, 7)->getComponent<Button>()));
    EXPECT_EQ(load_levels::current_mode, 1);
    EXPECT_EQ(load_levels::currentLevel, 7);
    EXPECT_TRUE(levelButton(1, 7)->getComponent<Animator>()->enabled());
    // The choice is stored at once but the scene change waits: after 0.2 s the home scene is still
    // up, and after 0.4 s and a frame the level has replaced it.
    seconds(0.2f);
    EXPECT_EQ(engine.activeSceneName(), "home");
    seconds(0.2f);
    frames(1);
    EXPECT_EQ(engine.activeSceneName(), "mode1");
    // The count tells how often the level's content was made, so 1 also rules out a second build
    // during the scene change.
    EXPECT_EQ(contentMade["Mode1/mode1_lvl7"], 1);
    EXPECT_EQ(text("TimerLabel"), "75");
}

// ---- the home menu

TEST_F(Journey, ComingBackFromALevelOpensTheLevelPageAtItsMode) {
    const struct {
        Shared<bool>* flag;
        Vec2 page;
    } cases[] = {{&SceneFlags::isMainBtn, Vec2(0.f)},
                 {&SceneFlags::isMainBtn2, home::kMode2Page},
                 {&SceneFlags::isMainBtn3, home::kMode3Page},
                 {&SceneFlags::isNextModeOpen, home::kMode2Page},
                 {&SceneFlags::isNextModeOpen3, home::kMode3Page}};
    for (const auto& c : cases) {
        *c.flag = true;
        // The hide count runs on across the cases, so each case compares with its own starting
        // value.
        const int hides = adCalls().hide;
        openHome();
        // The flag is a request for one visit and opening the page uses it up. If it stayed set,
        // the next case would start with two flags up and could land on the wrong page.
        EXPECT_FALSE(c.flag->get());
        EXPECT_FALSE(active("home_panel"));
        EXPECT_TRUE(active("level_panel"));
        EXPECT_EQ(scroll(), c.page);
        EXPECT_GT(adCalls().hide, hides);
    }
}

TEST_F(Journey, PlaySequenceLeadsToTheLevelPageAndSwallowsTaps) {
    openHome();
    ASSERT_TRUE(click("play_btn"));
    frames(1);
    // While the play sequence runs, an invisible blocker lies over the menu and the buttons stop
    // reacting, so a second tap cannot start something else.
    EXPECT_TRUE(active("box collider"));
    EXPECT_FALSE(find("home_panel/store_btn")->getComponent<Button>()->reacts());
    // A tap anywhere lands on the blocker.
    const Vec2 middle(400.f, 240.f);
    EXPECT_EQ(engine.ui().buttonAt(middle), nullptr);
    // The blocker has to go together with the home panel. If it stayed, the level page would come
    // up but take no taps.
    seconds(6.5f);
    EXPECT_FALSE(active("home_panel"));
    EXPECT_FALSE(active("box collider"));
    EXPECT_TRUE(active("level_panel"));
    seconds(1.1f);
    EXPECT_FALSE(active("clouds"));
}

TEST_F(Journey, BackKeyInTheHomeMenu) {
    struct Case {
        const char* name;
        std::function<void()> open;
        bool reloads;  // else the exit panel stays or comes up
    };
    const Case cases[] = {
        {"home page", [] {}, false},
        {"shop", [&] { click("store_btn"); }, true},
        {"help", [&] { click("help_btn"); }, true},
        {"level page", [&] { find("home_panel")->setActive(false); }, true},
    };
    for (const auto& c : cases) {
        openHome();
        c.open();
        frames(1);
        // A reload makes new objects, so a changed "UI Root" pointer tells that the scene was
        // loaded again and not merely switched to another panel.
        GameObject* rootBefore = find("UI Root");
        engine.input().pressBack();
        frames(2);
        if (c.reloads) {
            EXPECT_NE(find("UI Root"), rootBefore) << c.name;
            frames(1);
            EXPECT_TRUE(active("home_panel")) << c.name;
        } else {
            EXPECT_TRUE(active("exit_panel")) << c.name;
            EXPECT_FALSE(active("home_panel")) << c.name;
            engine.input().pressBack();
            frames(2);
            EXPECT_TRUE(active("exit_panel")) << "a second back leaves the question up";
        }
    }
}

// A dialog over the home menu is what the back key closes, the topmost first, before the menu
// under it would bring up the exit question.
TEST_F(Journey, BackKeyClosesADialogOverTheHomeMenuFirst) {
    // Made once, before the loop. The last case still finds the prompt after five loads of the
    // home scene, so it has to live through them.
    makeAdPrompts(engine);
    auto sorry = [&] { return anyNamed("AdLoading", "SorryPrompt"); };
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<bool()> up;
    };
    const Case cases[] = {
        {"privacy page", [&] { click("privacy_btn"); }, [&] { return active("privacy_panel"); }},
        {"rate panel", [&] { click("rate_btn"); }, [&] { return active("Panel_rate_us"); }},
        {"feedback box",
         [&] {
             // Two stars followed by yes lead to the feedback box, which then lies over the rate
             // panel. This is the case with two dialogs up, where back must take the upper one.
             click("rate_btn");
             click("Panel_rate_us/rate_us/rate/2");
             click("rate_Yes_btn");
         },
         [&] { return active("rate_us_Feedback_prompt"); }},
        {"achievements", [&] { click("achivementBtn"); },
         [&] { return active("GameServicesAchievements"); }},
        {"sorry prompt", [&] { sorry()->setActive(true); },
         [&] { return sorry()->activeInHierarchy(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openHome();
        c.open();
        frames(2);
        ASSERT_TRUE(c.up());
        engine.input().pressBack();
        frames(2);
        EXPECT_FALSE(c.up());
        EXPECT_FALSE(active("exit_panel"));
    }
    // Once nothing is over it, the home page asks whether to quit.
    engine.input().pressBack();
    frames(2);
    EXPECT_TRUE(active("exit_panel"));
}

// A dialog over a page that stays up behind it brings its own dim shade: a dark, see-through
// cover over the whole screen, drawn between that page and the dialog's box.
TEST_F(Journey, DialogsDimThePageTheyOpenOver) {
    prefs().setFlag("isPrivacyPolicy", true);  // the boot scene stays up behind its prompt
    prefs().setInt("Total_cash", 499);         // a buy in the shop is refused
    const struct {
        const char* scene;
        std::function<void()> open;
        const char* behind;
        const char* box;
    } cases[] = {
        {"home", [&] { click("rate_btn"); }, "home_panel", "Panel_rate_us/rate_us"},
        {"engine", [&] { anyNamed("Panel_rate_us")->setActive(true); }, "splash",
         "Panel_rate_us/rate_us"},
        {"home",
         [&] {
             // A failed assertion leaves just this lambda. The check that page and box are both
             // active stops the test in that case.
             ASSERT_TRUE(click("store_btn"));
             frames(1);
             ASSERT_TRUE(click("double_power_buy_btn"));
         },
         "store_panel", "store_panel/sry_prompt/box"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        engine.loadSceneNow(c.scene);
        frames(2);
        c.open();
        frames(20);  // past the pop-in
        ASSERT_TRUE(active(c.behind) && active(c.box));
        // The list runs from back to front, so what lies between two entries is drawn over the
        // first and under the second.
        const std::vector<GameObject*> order = engine.ui().drawOrder();
        auto at = [&](GameObject* obj) { return std::find(order.begin(), order.end(), obj); };
        const auto behind = at(find(c.behind)), box = at(find(c.box));
        // Needed before the loop, which walks from the page towards the box and would never meet
        // the box if it came first. A page that is not in the list gives end() and fails here too.
        ASSERT_TRUE(behind < box);
        const Rect screen{0.f, 0.f, static_cast<float>(engine.input().screenWidth()),
                          static_cast<float>(engine.input().screenHeight())};
        bool shaded = false;
        for (auto it = behind + 1; it != box; ++it) {
            const Rect r = (*it)->getComponent<Widget>()->screenRect();
            const Sprite* s = (*it)->getComponent<Sprite>();
            // Elements without a sprite are passed over. A black cover with alpha 0.6 counts as a
            // shade; the same cover with alpha 1 does not, because it would hide the page. One
            // match is enough, and later elements cannot undo it.
            shaded |= s && r.x <= screen.x && r.y <= screen.y && r.x + r.w >= screen.w &&
                      r.y + r.h >= screen.h && s->color.a >= 0.4f && s->color.a < 1.f &&
                      s->color.r < 0.2f && s->color.g < 0.2f && s->color.b < 0.2f;
        }
        EXPECT_TRUE(shaded);
    }
}

TEST_F(Journey, SettingsFromTheLevelPageReturnToIt) {
    openHome();
    find("home_panel")->setActive(false);
    ASSERT_TRUE(click("level_panel/setting_btn"));
    EXPECT_TRUE(active("settingPrompt"));
    ASSERT_TRUE(click("mute_btn"));
    // The second click shows that mute_btn sets the mute and does not toggle it; sound_btn is the
    // one that turns the sound back on.
    ASSERT_TRUE(click("mute_btn"));
    EXPECT_TRUE(prefs().getFlag("isMute"));
    EXPECT_FLOAT_EQ(scaleX("sound_img"), 1.f);
    ASSERT_TRUE(click("joystick_btn"));
    EXPECT_TRUE(prefs().getFlag("isJoystick"));
    // Without a dialog, back on the level page reloads the home scene. Here the same root has to
    // survive, which proves that back closed the settings and did nothing more.
    GameObject* rootBefore = find("UI Root");
    engine.input().pressBack();
    seconds(0.6f);
    EXPECT_EQ(find("UI Root"), rootBefore);
    EXPECT_FALSE(active("settingPrompt"));
    EXPECT_TRUE(active("level_panel"));
}

TEST_F(Journey, ExitYesQuits) {
    openHome();
    engine.input().pressBack();
    frames(1);
    // Answering no first shows that the question alone does not quit and that it can be asked
    // again.
    ASSERT_TRUE(click("exit_no"));
    EXPECT_TRUE(active("home_panel"));
    EXPECT_FALSE(device.quitRequested);
    engine.input().pressBack();
    frames(1);
    ASSERT_TRUE(click("exit_yes"));
    EXPECT_TRUE(device.quitRequested);
}

// ---- the shop

TEST_F(Journey, BuyingNeedsTheFullPriceAndSpendsItOncePerTap) {
    const struct {
        int cash, taps;
        int cashAfter, stockAfter;
        bool sorry;
    } cases[] = {{499, 1, 499, 0, true}, {500, 1, 0, 1, false}, {1200, 3, 200, 2, true}};
    // One item costs 500. With 499 the buy is refused and with 500 it leaves 0. From 1200, three
    // taps go to 700, to 200 and then to a refusal, so the stock is 2 and the sorry prompt is up.
    for (const auto& c : cases) {
        prefs().setInt("Total_cash", c.cash);
        prefs().setInt("gluePowerValue", 0);
        openHome();
        ASSERT_TRUE(click("store_btn"));
        frames(1);
        // Taken after the shop has opened, so that whatever opening it writes does not count as a
        // change made by the refused buy.
        const auto before = storeDump();
        for (int i = 0; i < c.taps; ++i) ASSERT_TRUE(click("double_power_buy_btn"));
        EXPECT_EQ(prefs().getInt("Total_cash"), c.cashAfter) << c.cash;
        EXPECT_EQ(prefs().getInt("gluePowerValue"), c.stockAfter) << c.cash;
        // The stock lives both in the preferences and in the running game's own value, and a buy
        // has to update the two together.
        EXPECT_EQ(G::gluePowerValue, c.stockAfter);
        EXPECT_EQ(text("total_cash"), std::to_string(c.cashAfter));
        EXPECT_EQ(
            childAt(find("store_panel"), "double_powerUp/quantity")->getComponent<Label>()->text,
            std::to_string(c.stockAfter));
        EXPECT_EQ(active("store_panel/sry_prompt"), c.sorry) << c.cash;
        if (c.cash == 499) {
            EXPECT_EQ(storeDump(), before) << "a refused buy changes nothing";
        }
    }
}

// The OK of "Not enough cash", tapped with a finger, closes the prompt and leaves the shop open.
TEST_F(Journey, NotEnoughCashClosesOnItsOkAndTheShopGoesOn) {
    prefs().setInt("Total_cash", 499);
    openHome();
    ASSERT_TRUE(click("store_btn"));
    frames(1);
    // A finger is used instead of click() because it goes through what lies on top. If the prompt
    // left a cover behind, the last tap of this test would not reach the buy button.
    tap("double_power_buy_btn");
    ASSERT_TRUE(active("store_panel/sry_prompt"));
    tap("store_panel/sry_prompt/box/sryNoBtn");
    seconds(0.5f);
    EXPECT_FALSE(active("store_panel/sry_prompt"));
    EXPECT_TRUE(active("store_panel/double_powerUp"));
    EXPECT_EQ(prefs().getInt("Total_cash"), 499);
    // The cash changes while the shop is open, so this buy works only if the price is checked
    // against the stored value at the moment of the tap.
    prefs().setInt("Total_cash", 500);
    tap("double_power_buy_btn");
    EXPECT_EQ(prefs().getInt("gluePowerValue"), 1) << "the shop no longer takes a tap";
}

// The home page's settings, worked with a finger: the sound switch both ways, and the music
// slider, which the menu music follows at once.
TEST_F(Journey, HomeSoundSwitchAndMusicSliderTakeEffectAtOnce) {
    // With consent given, boot() goes on to the home scene and also brings up vintaro_engine,
    // whose music source is read further down.
    prefs().setFlag("isPrivacyPolicy", false);
    boot();
    ASSERT_EQ(engine.activeSceneName(), "home");
    tap("home_panel/setting_btn");
    ASSERT_TRUE(active("settingPrompt"));
    tap("mute_btn");
    EXPECT_TRUE(prefs().getFlag("isMute"));
    EXPECT_TRUE(G::isMute);
    EXPECT_FLOAT_EQ(scaleX("sound_img"), 1.f);
    tap("sound_btn");
    EXPECT_FALSE(prefs().getFlag("isMute"));
    EXPECT_FALSE(G::isMute);
    EXPECT_FLOAT_EQ(scaleX("sound_img"), -1.f);

    // A quarter of the way across stands for volume 0.25. The preference, the game's own value and
    // the playing source must agree, with a little room for where exactly the finger lands.
    tap("music_slider", Vec2(0.25f, 0.5f));
    EXPECT_NEAR(prefs().getFloat("musicVolume"), 0.25f, 0.01f);
    EXPECT_NEAR(G::musicVolume, 0.25f, 0.01f);
    AudioSource* bg = anyNamed("vintaro_engine", "SoundController/BG")->getComponent<AudioSource>();
    EXPECT_NEAR(bg->volume, 0.25f, 0.01f);
    // The finger lands exactly on the right edge, which must still hit the slider and give the
    // full volume without any tolerance.
    tap("music_slider", Vec2(1.f, 0.5f));
    EXPECT_FLOAT_EQ(prefs().getFloat("musicVolume"), 1.f);
    EXPECT_FLOAT_EQ(bg->volume, 1.f);
}

TEST_F(Journey, FullStockIsNotSoldAgain) {
    prefs().setInt("Total_cash", 5000);
    // There is plenty of cash, so the full stock is the one reason left for refusing the buy.
    prefs().setInt("noisePowerValue", G::kMaxStock);
    openHome();
    ASSERT_TRUE(click("store_btn"));
    frames(1);
    // The noise page is the sixth, so it takes five steps to get there from the first.
    for (const char* next : {"doublePower_nxtBtn", "freeze_next_btn", "hide_camera_next_btn",
                             "extra_life_next_btn", "laser_range_next_btn"})
        ASSERT_TRUE(click(next)) << next;
    EXPECT_TRUE(active("store_panel/noise_power_up"));
    EXPECT_FALSE(active("store_panel/double_powerUp"));
    EXPECT_NE(find("store_panel/noise_power_up/noise_power_back_btn"), nullptr);
    ASSERT_TRUE(click("noise_power_buy_btn"));
    EXPECT_TRUE(active("store_panel/itemOwnedPrompt"));
    EXPECT_EQ(prefs().getInt("Total_cash"), 5000);
    EXPECT_EQ(prefs().getInt("noisePowerValue"), G::kMaxStock);
    ASSERT_TRUE(click("itemOwned_okbtn"));
    seconds(0.4f);
    EXPECT_FALSE(active("store_panel/itemOwnedPrompt"));
}

TEST_F(Journey, ShopPagesRunOneWayEachEnd) {
    openHome();
    ASSERT_TRUE(click("store_btn"));
    frames(1);
    // The first page has no back button and the last has no next button, so the pages cannot be
    // walked round in a circle.
    EXPECT_EQ(childAt(find("store_panel"), "double_powerUp/doublePower_back_btn"), nullptr);
    EXPECT_EQ(childAt(find("store_panel"), "noise_power_up/noise_power_next_btn"), nullptr);
    ASSERT_TRUE(click("doublePower_nxtBtn"));
    ASSERT_TRUE(click("freeze_back_btn"));
    EXPECT_TRUE(active("store_panel/double_powerUp"));
}

// ---- in a level

class InLevel : public Journey {
  protected:
    void SetUp() override { enterPlayedLevel(1, 4); }
    bool paused() const { return active("Panel_pausePrompt"); }
    float timeScale() const { return engine.clock().timeScale; }
    void back() {
        engine.input().pressBack();
        frames(1);
    }
};

TEST_F(InLevel, PauseHoldsTheCountdownAndResumeLetsItGo) {
    const std::string before = text("TimerLabel");
    ASSERT_TRUE(click("pause_btn"));
    // The flag stops movement at once, while the clock runs on until the panel has come in. The
    // wait of 0.9 s below gets past the moment when it stops.
    EXPECT_TRUE(G::levelCompleted_stop_movement);
    EXPECT_TRUE(paused());
    EXPECT_TRUE(active("total_money_bg"));
    seconds(0.9f);
    EXPECT_EQ(timeScale(), 0.f);
    seconds(3.f);
    EXPECT_EQ(text("TimerLabel"), before);
    ASSERT_TRUE(click("resume_btn"));
    // The clock starts again with the click itself, but movement stays blocked until the panel has
    // gone.
    EXPECT_EQ(timeScale(), 1.f);
    seconds(0.5f);
    EXPECT_FALSE(G::levelCompleted_stop_movement);
    EXPECT_FALSE(paused());
    seconds(2.f);
    EXPECT_NE(text("TimerLabel"), before);
}

// Leaving the pause panel while it is still coming in (before the clock stops) still leaves.
TEST_F(InLevel, ReloadOrHomeRightAfterPausingStillLeaves) {
    const struct {
        const char* button;
        const char* scene;
        int levelMadeAgain;
    } cases[] = {{"Panel_pausePrompt/reload_btn", "mode1", 1},
                 {"Panel_pausePrompt/home_btn", "home", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The first case uses the level from SetUp. A later one enters the level again only if the
        // case before it left no pause button on screen.
        if (!active("pause_btn")) enterPlayedLevel(1, 4);
        // Forgets earlier builds, so the count covers what the button causes: 1 for a reload, 0
        // for going home.
        contentMade.clear();
        ASSERT_TRUE(click("pause_btn"));
        seconds(0.5f);  // the clock stops at 0.8 s, inside the buttons' own 0.4 s wait
        ASSERT_TRUE(click(c.button));
        // The click comes at 0.5 s and its wait ends at 0.9 s, with the clock stopping at 0.8 s in
        // between. A wait that followed the stopped clock would never end, and a scale left at 0
        // would freeze the next scene.
        seconds(2.f);
        EXPECT_EQ(timeScale(), 1.f);
        EXPECT_EQ(engine.activeSceneName(), c.scene);
        EXPECT_EQ(contentMade["Mode1/mode1_lvl4"], c.levelMadeAgain);
    }
}

TEST_F(InLevel, BackKeyPausesButNeverResumes) {
    back();
    EXPECT_TRUE(paused());
    seconds(1.f);
    back();
    EXPECT_TRUE(paused());
    EXPECT_EQ(timeScale(), 0.f);
    // The shop over the pause panel: back closes it only.
    ASSERT_TRUE(click("store_btn_"));
    // The clock runs while the shop is open, so closing the shop has to stop it again; otherwise
    // the level would go on behind the pause panel.
    EXPECT_EQ(timeScale(), 1.f);
    back();
    EXPECT_FALSE(active("store_panel"));
    EXPECT_TRUE(paused());
    EXPECT_EQ(timeScale(), 0.f);
    back();
    EXPECT_TRUE(paused());
    // The settings likewise, after their closing animation.
    ASSERT_TRUE(click("setting_btn"));
    back();
    seconds(0.6f);
    EXPECT_FALSE(active("settingPrompt"));
    EXPECT_TRUE(paused());
    EXPECT_EQ(timeScale(), 0.f);
}

TEST_F(InLevel, BackKeyLeavesEndPanelsAndTutorialsAlone) {
    // A completed level is the end state tried here; the tutorial has its own test further down.
    completeLevel(10);
    back();
    EXPECT_FALSE(paused());
}

TEST_F(Journey, BackKeyOverTheErrorPanelDoesNotPause) {
    // Marks the level's content as failing, which has to be done before the level is entered. Back
    // and the loss of focus are then both sent, since either would pause a level in play.
    broken.insert("Mode1/mode1_lvl4");
    seasonedPlayer();
    enterLevel(1, 4);
    ASSERT_TRUE(active("level_error_panel"));
    engine.input().pressBack();
    engine.input().loseFocus();
    frames(2);
    EXPECT_FALSE(active("Panel_pausePrompt"));
    EXPECT_TRUE(active("level_error_panel"));
}

TEST_F(Journey, BackKeyDuringAMode1TutorialDoesNothing) {
    seasonedPlayer();
    // Set after seasonedPlayer(), so this value stands whatever that call stores.
    prefs().setFlag("isTutorial_level2", true);
    enterLevel(1, 2);
    seconds(2.6f);
    engine.input().pressBack();
    frames(2);
    EXPECT_FALSE(active("Panel_pausePrompt"));
}

TEST_F(InLevel, LosingFocusPausesThePlayingLevel) {
    engine.input().loseFocus();
    frames(1);
    EXPECT_TRUE(paused());
    seconds(1.f);
    EXPECT_EQ(timeScale(), 0.f);
}

TEST_F(InLevel, SettingsActAtOnce) {
    ASSERT_TRUE(click("pause_btn"));
    seconds(1.f);
    ASSERT_TRUE(click("setting_btn"));
    Slider* slider = find("music_slider")->getComponent<Slider>();
    // Setting the value moves the slider, and the message then runs the handler that saves the
    // value and passes it to the music.
    slider->value = 0.3f;
    find("UI Root")->sendMessage("music_slider_btn");
    EXPECT_FLOAT_EQ(prefs().getFloat("musicVolume"), 0.3f);
    EXPECT_FLOAT_EQ(find("Camera1")->getComponent<AudioSource>()->volume, 0.3f);
    ASSERT_TRUE(click("mute_btn"));
    EXPECT_TRUE(prefs().getFlag("isMute"));
    EXPECT_FLOAT_EQ(scaleX("sound_img"), 1.f);
    ASSERT_TRUE(click("sound_btn"));
    EXPECT_FALSE(prefs().getFlag("isMute"));
    EXPECT_FLOAT_EQ(scaleX("sound_img"), -1.f);
    // The joystick shows only after the resume.
    ASSERT_TRUE(click("joystick_btn_setting"));
    EXPECT_TRUE(prefs().getFlag("isJoystick"));
    EXPECT_FALSE(active("Left Pad"));
    ASSERT_TRUE(click("setting_cross_btn"));
    seconds(0.6f);
    ASSERT_TRUE(click("resume_btn"));
    EXPECT_TRUE(active("Left Pad"));
}

TEST_F(InLevel, ShopInsideTheLevelShowsTheNewCashOnThePausePanel) {
    prefs().setInt("Total_cash", 800);
    ASSERT_TRUE(click("pause_btn"));
    ASSERT_TRUE(click("store_btn_"));
    frames(1);
    ASSERT_TRUE(click("doublePower_nxtBtn"));
    // The freeze power costs 500, so 800 becomes 300. The label on the pause panel has to show
    // that as soon as the shop closes.
    ASSERT_TRUE(click("freeze_power_buy_btn"));
    ASSERT_TRUE(click("store_back_btn"));
    EXPECT_EQ(text("total_money"), "300");
    EXPECT_EQ(prefs().getInt("allFreezePowerValue"), 1);
}

// The settings open over the pause panel below the cash and the reward-video button, which stay
// up above it, instead of cutting through them.
TEST_F(InLevel, SettingsOverThePauseLeaveTheCashClear) {
    ASSERT_TRUE(click("pause_btn"));
    seconds(1.f);
    ASSERT_TRUE(click("Panel_pausePrompt/setting_btn"));
    // Lets the opening animation finish, so that the rectangle read next is the final one.
    seconds(0.5f);
    const Rect settings = find("settingPrompt")->getComponent<Widget>()->screenRect();
    for (const char* above : {"total_money_bg", "adcoBtn"}) {
        SCOPED_TRACE(above);
        ASSERT_TRUE(active(above));
        // Screen y grows upwards: y + h is the top edge of the settings, and it may touch but not
        // pass the bottom edge of the element above.
        EXPECT_LE(settings.y + settings.h, find(above)->getComponent<Widget>()->screenRect().y);
    }
}

TEST_F(InLevel, MoreButtonOpensAndClosesThePowersMenu) {
    ASSERT_TRUE(click("more_btn"));
    EXPECT_TRUE(active("powers"));
    EXPECT_TRUE(G::isMoreBtnActive);
    ASSERT_TRUE(click("more_btn"));
    // The flag drops with the click, while the menu itself stays a little longer for its closing
    // movement.
    EXPECT_FALSE(G::isMoreBtnActive);
    seconds(0.3f);
    EXPECT_FALSE(active("powers"));
}

TEST_F(InLevel, RatePanelOutcomes) {
    anyNamed("Panel_rate_us")->setActive(true);
    ASSERT_TRUE(click("rate_Yes_btn"));
    EXPECT_EQ(prefs().getInt("rateus"), 1) << "yes without a star still counts as accepted";
    EXPECT_TRUE(active("Panel_rate_us/rate_Yes_btn/Label2"));
    ASSERT_TRUE(click("Panel_rate_us/rate_us/rate/3"));
    // Choosing a lower star after a higher one takes the rating back down: star 1 is filled and
    // star 2 is not.
    ASSERT_TRUE(click("Panel_rate_us/rate_us/rate/1"));
    EXPECT_TRUE(active("Panel_rate_us/rate_us/rate/1/fill"));
    EXPECT_FALSE(active("Panel_rate_us/rate_us/rate/2/fill"));
    ASSERT_TRUE(click("Panel_rate_us/rate_us/rate/2"));
    ASSERT_TRUE(click("rate_Yes_btn"));
    EXPECT_TRUE(active("rate_us_Feedback_prompt"));
    // Taps wait while the feedback box is up.
    click("Panel_rate_us/rate_us/rate/5");
    EXPECT_EQ(controller().starGiven(), 2);
    ASSERT_TRUE(click("rate_us_Feedback_prompt/Panel/close"));
    EXPECT_FALSE(active("rate_us_Feedback_prompt"));
    ASSERT_TRUE(click("Panel_rate_us/rate_us/rate/5"));
    ASSERT_TRUE(click("rate_Yes_btn"));
    // Stops the test before the first entry is read from an empty list. Exactly one address also
    // means that yes without a star and yes with two stars opened nothing.
    ASSERT_EQ(device.openedUrls.size(), 1u);
    EXPECT_EQ(device.openedUrls[0].rfind("https://", 0), 0u);
    EXPECT_FALSE(active("Panel_rate_us"));
}

TEST_F(Journey, StorePageOpensOnlyForSafeAddresses) {
    const struct {
        const char* url;
        bool opened;
    } cases[] = {{"https://example.org/game", true}, {"market://details?id=x", true},
                 {"http://example.org/game", false}, {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},     {"", false}};
    // The settings are shared by the whole process, so the shipped address is kept here and put
    // back at the end for later tests.
    const std::string shipped = gameSettings().getString("shell.store_url");
    for (const auto& c : cases) {
        device.openedUrls.clear();
        ASSERT_TRUE(gameSettings().applyOverrides({std::string("shell.store_url=") + c.url}));
        EXPECT_EQ(openStorePage(), c.opened) << c.url;
        EXPECT_EQ(device.openedUrls.size(), c.opened ? 1u : 0u) << c.url;
    }
    gameSettings().applyOverrides({"shell.store_url=" + shipped});
}

// A stored cash outside 0..kMaxCash (another program wrote it) is taken as the nearest end and
// logged; no sum overflows, whether the level completes or fails.
TEST_F(Journey, CashNeverOverflowsAndAStoredCashOutOfRangeIsLogged) {
    const struct {
        int stored;
        bool completed;
        int cash;
        bool logged;
    } cases[] = {
        {G::kMaxCash - 10, true, G::kMaxCash, false},
        {std::numeric_limits<int>::max(), true, G::kMaxCash, true},
        {std::numeric_limits<int>::max(), false, G::kMaxCash, true},
        {-500, false, 100, true},
    };
    // The level adds 100. From ten below the limit the sum is cut to the limit, and the largest
    // int is first lowered to the limit and then stays there. A stored -500 counts as 0 and ends
    // as 100. The first case starts in range, so it logs nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + (c.completed ? " completed" : " failed"));
        prefs().setInt("Total_cash", c.stored);
        enterPlayedLevel(1, 4);
        // Cleared after the level has been entered, so the count below covers the lines written
        // when the level ends.
        clearLog();
        if (c.completed) {
            completeLevel(100);
        } else {
            // Fails the level by hand: the money earned and the end flag are set, and the next
            // frames let the game settle the cash.
            G::currentGamePlayMoney = 100;
            G::isLevelOver = true;
            frames(2);
        }
        EXPECT_EQ(prefs().getInt("Total_cash"), c.cash);
        EXPECT_EQ(G::Total_cash, c.cash);
        // The logged value is the one before the level's money is added, so for -500 the line ends
        // in "taken as 0". It must appear exactly once.
        const std::string line = "Total_cash held " + std::to_string(c.stored) +
                                 ", outside 0 to 999999999; taken as " +
                                 std::to_string(std::clamp(c.stored, 0, G::kMaxCash));
        EXPECT_EQ(std::count(logLines().begin(), logLines().end(), line), c.logged ? 1 : 0);
    }
}

}  // namespace
}  // namespace qb::test
