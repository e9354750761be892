// The tutorials on the real "mode1" scene: the card chains of mode 1 levels 1 to 3, the computer
// card, the controls prompt, and what a finished or abandoned tutorial leaves for later levels.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow_fixture.h"
#include "objects/money_found.h"

namespace qb::test {
namespace {

using G = GamePlayScript;

// Plays the tutorials through the scene: a test writes the stored flags, enters a level, then
// moves it on with frames, seconds, clicks and event flags set by hand. After each move it
// compares the cards on screen and the freeze flag with what should be there. The stored flags are
// set before enterLevel, since they decide which tutorial the level runs. Event and freeze flags
// are static members of GamePlayScript, while progress that must last is read back through prefs.
class Tutorials : public FlowTest {
  protected:
    // A new player's store as the boot leaves it: every tutorial to come, no controls prompt.
    void newPlayer() {
        for (const char* k :
             {"isTutorial", "isTutorial_level2", "isTutorial_level3", "isTutorial_mode3"})
            prefs().setFlag(k, true);
        prefs().setFlag("isSelectionPrompt", false);
    }
    // The tutorial cards on screen.
    std::vector<std::string> cards() const {
        std::vector<std::string> out;
        // A missing panel gives the same empty list as a panel with no active card, so an empty
        // result does not prove that the panel exists.
        GameObject* panel = find("Panel_tutorial");
        if (!panel) return out;
        for (int i = 0; i < panel->transform().childCount(); ++i) {
            GameObject& c = panel->transform().child(i)->gameObject();
            if (c.activeSelf()) out.push_back(c.name());
        }
        return out;
    }
    using Cards = std::vector<std::string>;
    bool frozen() const { return G::levelCompleted_stop_movement; }
};

TEST_F(Tutorials, TheFirstTutorialShowsItsCardsInOrderAndClearsItsFlagAtTheKey) {
    newPlayer();
    enterLevel(1, 1);
    frames(1);
    EXPECT_FALSE(active("pause_btn"));
    EXPECT_FALSE(active("powers"));
    EXPECT_FALSE(find("Panel_startingBlackScreen")) << "no cover over a tutorial";
    // Each step: what the player or the burglar does, then the card on screen and the freeze.
    struct Step {
        std::function<void()> act;
        Cards card;
        bool frozen;
    };
    // Taps and events take turns: closing a card that ends an explanation frees the world, and the
    // next event brings a new card and freezes it again. The events are raised by setting their
    // flags, so no burglar has to walk anywhere.
    const std::vector<Step> steps = {
        {[] {}, {"tut_welcome"}, true},
        {[&] { click("tut_welcom_btn"); }, {"tut_description"}, true},
        {[&] { click("tut_description_btn"); }, {"tut_touch"}, true},
        {[&] { click("tut_movement_btn"); }, {}, false},
        {[] { G::isTutCollide = true; }, {"tut_vision"}, true},
        {[&] { click("tut_vision_btn"); }, {}, false},
        {[] { G::isTutMoneyCollider = true; }, {"tut_collectMoney"}, true},
        {[&] { click("tut_money_btn"); }, {}, false},
        {[] { money_found::isMoneyTook = true; }, {"tut_collectKey"}, true},
        {[&] { click("tut_key_btn"); }, {}, false},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        steps[i].act();
        frames(2);
        // The whole list is compared, so an old card left open beside the new one fails too.
        EXPECT_EQ(cards(), steps[i].card);
        EXPECT_EQ(frozen(), steps[i].frozen);
    }
    // Both the running flag and the stored one must be cleared, or a later visit would start the
    // tutorial again.
    EXPECT_FALSE(G::isTutorial);
    EXPECT_FALSE(prefs().getFlag("isTutorial"));
    EXPECT_TRUE(active("pause_btn"));
}

TEST_F(Tutorials, EventsBeforeTheirTurnWaitAndAWalkPastAColliderSkipsItsCard) {
    newPlayer();
    enterLevel(1, 1);
    frames(2);  // the game state has started
    // The cash collider touched while the welcome card is up: no card jumps in.
    G::isTutMoneyCollider = true;
    frames(2);
    EXPECT_EQ(cards(), Cards{"tut_welcome"});
    // No frame runs between these taps. The cash flag raised earlier is still set when the
    // movement card closes, and that brings up the cash card.
    click("tut_welcom_btn");
    click("tut_description_btn");
    click("tut_movement_btn");
    frames(2);
    // The sight collider was walked round: the chain goes on to the cash card.
    EXPECT_EQ(cards(), Cards{"tut_collectMoney"});
}

TEST_F(Tutorials, TheMovementCardTalksOfTheJoystickInTheJoystickScheme) {
    for (bool joystick : {false, true}) {
        newPlayer();
        // Set on every pass, because newPlayer does not touch this flag.
        prefs().setFlag("isJoystick", joystick);
        enterLevel(1, 1);
        click("tut_welcom_btn");
        click("tut_description_btn");
        frames(1);
        // The result of the comparison is itself compared, so without the joystick any other text
        // passes, but this one fails.
        EXPECT_EQ(text("lbl") == "Touch on Joystick to move in any direction.", joystick);
    }
}

TEST_F(Tutorials, AReplayOfATutorialLevelKeepsTheWorldFrozenUnderItsCard) {
    newPlayer();
    enterLevel(1, 1);
    frames(2);
    // Name and scene load together take the place of a tap on the reload button. The first
    // tutorial is unfinished, so its flag is still set and the welcome card returns.
    Ui::BtnName = "reload_btn";
    engine.loadSceneNow("mode1");
    frames(3);
    EXPECT_EQ(cards(), Cards{"tut_welcome"});
    EXPECT_TRUE(frozen());
}

TEST_F(Tutorials, TheSecondTutorialGivesEachPowerAsksForItAndStopsTheClockUnderTheTimeCard) {
    newPlayer();
    // With the first tutorial's flag cleared, the second one's is the next still set.
    prefs().setFlag("isTutorial", false);
    enterLevel(1, 2);
    EXPECT_FALSE(active("pause_btn"));
    EXPECT_TRUE(active("powers"));
    seconds(2.1f);
    EXPECT_EQ(cards(), Cards{"tut_level2_vision"});
    EXPECT_TRUE(frozen());
    EXPECT_EQ(prefs().getInt("invisiblePowerValue"), 1);
    // Asserted, since every later step depends on this tap: a button that cannot be tapped stops
    // the test here.
    ASSERT_TRUE(click("InvisiblePowerButton"));
    frames(1);
    EXPECT_EQ(cards(), Cards{"tut_level2_vision_time"});
    // Under the time card the clock itself stands still, not just the movement. Frames can still
    // be run, which lets the tap below take effect.
    EXPECT_EQ(engine.clock().timeScale, 0.f);
    click("cameraPowerTime_btn");
    frames(1);
    EXPECT_EQ(engine.clock().timeScale, 1.f);
    EXPECT_FALSE(frozen());
    // The wait for the laser card comes after the clock is running again.
    seconds(3.1f);
    EXPECT_EQ(cards(), Cards{"tut_level2_laser"});
    EXPECT_EQ(prefs().getInt("shieldPowerValue"), 1);
    ASSERT_TRUE(click("ShieldPowerButton"));
    frames(1);
    EXPECT_EQ(cards(), Cards{"tut_level2_laser_time"});
    click("laser_time_prompt");
    frames(1);
    EXPECT_EQ(cards(), Cards{});
    EXPECT_FALSE(frozen());
    EXPECT_FALSE(prefs().getFlag("isTutorial_level2"));
    EXPECT_TRUE(active("pause_btn"));
}

TEST_F(Tutorials, APowerUsedBeforeItsCardMovesNoCard) {
    newPlayer();
    prefs().setFlag("isTutorial", false);
    prefs().setInt("shieldPowerValue", 1);  // bought in the shop
    enterLevel(1, 2);
    frames(2);
    // The shield's turn comes second in this tutorial, so this use must not count as the answer to
    // a card that has yet to appear.
    ASSERT_TRUE(click("ShieldPowerButton"));  // before any card
    seconds(2.1f);
    EXPECT_EQ(cards(), Cards{"tut_level2_vision"}) << "the shield's time card does not jump in";
    // Ten more frames give a late card the chance to show up.
    frames(10);
    EXPECT_EQ(cards(), Cards{"tut_level2_vision"});
}

TEST_F(Tutorials, ClosingTheLaserCardEndsTheTutorialSoLaterLevelsKeepTheirControls) {
    newPlayer();
    prefs().setFlag("isTutorial", false);
    enterLevel(1, 2);
    // Same way to the laser card as in the test above, but there the shield is used and its time
    // card follows. Here the card's own button closes it with the shield unused, and the tutorial
    // must still end.
    seconds(2.1f);
    click("InvisiblePowerButton");
    frames(1);
    click("cameraPowerTime_btn");
    seconds(3.1f);
    ASSERT_EQ(cards(), Cards{"tut_level2_laser"});
    ASSERT_TRUE(click("camera_laser_tut_btn"));
    frames(1);
    EXPECT_EQ(cards(), Cards{});
    EXPECT_FALSE(frozen());
    EXPECT_FALSE(prefs().getFlag("isTutorial_level2"));
    EXPECT_TRUE(active("pause_btn"));
    // The next level: the powers button takes taps; the back key pauses once level 3's is done.
    prefs().setFlag("isTutorial_level3", false);
    enterLevel(1, 4);
    seconds(2.6f);
    EXPECT_TRUE(find("more_btn")->getComponent<BoxCollider>()->enabled());
    engine.input().pressBack();
    frames(2);
    EXPECT_TRUE(active("Panel_pausePrompt"));
}

TEST_F(Tutorials, TheThirdTutorialEndsWithTheExtraTimeCardAndCompletesTheTutorials) {
    newPlayer();
    prefs().setFlag("isTutorial", false);
    prefs().setFlag("isTutorial_level2", false);
    enterLevel(1, 3);
    struct Step {
        float wait;
        const char* tap;
        Cards card;
    };
    // Each row waits, taps if it names a button, runs one frame and then compares. The waits stand
    // only at the start and after rows that leave no card, when the world is moving. Closing the
    // freeze time card leads straight to the extra time card, with no wait between.
    const Step steps[] = {{3.1f, nullptr, {"tut_level3_noiseDect"}},
                          {0.f, "NoisePowerButton", {"tut_level3_noise_time"}},
                          {0.f, "noise_time_prompt", {}},
                          {2.1f, nullptr, {"tut_level3_both"}},
                          {0.f, "GluePowerButton", {"tut_level3_both_time"}},
                          {0.f, "both_power_time_btn", {}},
                          {2.1f, nullptr, {"tut_level3_freeze"}},
                          {0.f, "FreezePowerButton", {"tut_level3_freeze_time"}},
                          {0.f, "freeze_power_time_btn", {"tut_level3_time"}},
                          {0.f, "time_power_btn", {}}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tap ? s.tap : "wait");
        seconds(s.wait);
        if (s.tap) {
            ASSERT_TRUE(click(s.tap));
        }
        frames(1);
        EXPECT_EQ(cards(), s.card);
        // In this tutorial the world is frozen exactly while a card is up.
        EXPECT_EQ(frozen(), !s.card.empty());
    }
    EXPECT_EQ(prefs().getInt("extraLifeValue"), 1);
    EXPECT_FALSE(prefs().getFlag("isTutorial_level3"));
    // The completed flag is looked at one frame after the level's own flag has gone.
    frames(1);
    EXPECT_TRUE(prefs().getFlag("isTutorialCompleted"));
}

TEST_F(Tutorials, ALevelPlayedAgainAfterItsTutorialShowsNoCard) {
    seasonedPlayer();
    enterLevel(1, 2);
    // Longer than the 2.1 seconds within which the first card shows when this tutorial is still to
    // come.
    seconds(6.f);
    EXPECT_EQ(cards(), Cards{});
    EXPECT_TRUE(active("pause_btn"));
    EXPECT_FALSE(active("powers"));
    // The power that the tutorial hands out must not be given again.
    EXPECT_EQ(prefs().getInt("invisiblePowerValue"), 0);
}

TEST_F(Tutorials, TheComputerCardShowsOncePerInstallation) {
    seasonedPlayer();
    prefs().setFlag("isTutorial_mode3", true);
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        enterLevel(1, 10);
        seconds(2.6f);
        // Raised on both visits, so only the stored flag can make the difference between them.
        G::isComputerTutorial = true;
        frames(1);
        EXPECT_EQ(cards(), visit == 0 ? Cards{"tut_mode3_computer_tut"} : Cards{});
        EXPECT_EQ(frozen(), visit == 0);
        // Already cleared while the card is still up, before its button is tapped. Leaving the
        // level at this point would not bring the card back.
        EXPECT_FALSE(prefs().getFlag("isTutorial_mode3"));
        if (visit == 0) click("computer_tutorial_btn");
        frames(1);
        EXPECT_FALSE(frozen());
    }
}

TEST_F(Tutorials, ATickedPromptAnsweredWithTheJoystickIsNotAskedAgain) {
    seasonedPlayer();
    prefs().setFlag("isSelectionPrompt", true);
    enterLevel(1, 5);
    ASSERT_TRUE(active("Panel_selectControl"));
    // The box is ticked before the answer, because the choice of joystick is what closes the
    // prompt.
    click("chkBtn");
    click("joystick_btn");
    EXPECT_FALSE(prefs().getFlag("isSelectionPrompt"));
    EXPECT_TRUE(prefs().getFlag("isJoystick"));
    // A different level shows that the answer was stored and not just kept for the one where it
    // was given.
    enterLevel(1, 6);
    seconds(2.6f);
    EXPECT_FALSE(active("Panel_selectControl"));
    EXPECT_FALSE(frozen());
}

TEST_F(Tutorials, ATutorialLevelNeverOpensWithTheControlsPrompt) {
    newPlayer();
    // Turns the prompt back on after newPlayer switched it off, so prompt and tutorial both want
    // the opening, and the welcome card must win.
    prefs().setFlag("isSelectionPrompt", true);
    enterLevel(1, 1);
    frames(1);
    EXPECT_FALSE(active("Panel_selectControl"));
    EXPECT_EQ(cards(), Cards{"tut_welcome"});
}

}  // namespace
}  // namespace qb::test
