// The feedback box in the boot, home and gameplay scenes opens over the rate-us panel: a finger
// reaches its field and its send button, not the panel under it.
#include <gtest/gtest.h>

#include "flow_fixture.h"
#include "menus/home.h"
#include "shell/vintaro_engine.h"

namespace qb::test {
namespace {

class FeedbackPlacement : public FlowTest {};

TEST_F(FeedbackPlacement, TheBoxTakesTheTapsOverTheRatePanelInEveryScene) {
    registerEngineScene(engine);
    prefs().setFlag("isPrivacyPolicy", true);  // the boot scene stays up behind its prompt
    // The boot scene last: its shell object stays for the scenes after it.
    for (const char* scene : {"home", "mode1", "engine"}) {
        SCOPED_TRACE(scene);
        engine.loadSceneNow(scene);
        frames(2);
        GameObject* panel = anyNamed("Panel_rate_us");
        GameObject* box = anyNamed("rate_us_Feedback_prompt");
        ASSERT_TRUE(panel && box);
        panel->setActive(true);
        box->setActive(true);
        GameObject* send = anyNamed("rate_us_Feedback_prompt", "Panel/rate_submit");
        GameObject* field = anyNamed("rate_us_Feedback_prompt", "Panel/mail_box");
        ASSERT_TRUE(send && field);
        EXPECT_EQ(engine.ui().buttonAt(send->getComponent<Widget>()->screenRect().centre()),
                  send->getComponent<Button>());
        // A finger on the field gives it the keyboard.
        engine.input().fingerDown(0, field->getComponent<Widget>()->screenRect().centre());
        frames(1);
        engine.input().fingerUp(0);
        frames(1);
        EXPECT_EQ(engine.ui().focusedField(), field->getComponent<TextField>());
    }
}

}  // namespace
}  // namespace qb::test
