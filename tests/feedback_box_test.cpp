// The feedback box of the rate-us flow: when a text is sent, what closes, and what each scene
// shows afterwards. The mail itself is replaced by a recorder here; tests/mail/ sends it for real.
#include <gtest/gtest.h>

#include <vector>

#include "feedback_scene.h"

namespace qb {
namespace {

constexpr float kFrame = 1.f / 60.f;

// Keeps each text in order of sending, so a double send shows up as an extra entry and not just as
// a set flag.
struct Sent {
    std::vector<std::string> texts;
};

TEST(FeedbackBox, SendsATypedTextAndClosesTheBoxes) {
    // The scene hides both pages at load, so pagesShown is true only where the send itself brought
    // them up: {"home", "x"} does, while "mode1" sends its text and leaves them hidden.
    struct Case {
        const char* scene;
        const char* text;  // nullptr: the placeholder is left as it is
        bool sent;
        bool pagesShown;
    } cases[] = {
        {"home", nullptr, false, false}, {"home", "", false, false},
        {"home", "x", true, true},       {"mode1", "Too dark in level 3", true, false},
        {"engine", "x", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " / " + (c.text ? c.text : "placeholder"));
        Engine e;
        test::FeedbackScene s;
        s.load(e, c.scene);
        Sent sent;
        // Set after load, since the behaviour is reached through the box that loading the scene
        // creates.
        s.behaviour()->send = [&](const std::string& t) { sent.texts.push_back(t); };
        s.open(c.text);
        e.step(kFrame);
        // A click returns false when the button cannot react; stopping here keeps the "nothing
        // sent" rows from passing without a real click.
        ASSERT_TRUE(e.ui().clickByName("rate_submit"));
        if (c.sent) {
            EXPECT_EQ(sent.texts, std::vector<std::string>{c.text});
            EXPECT_EQ(rateUs_feedBack::FeedBack, c.text);
            EXPECT_FALSE(s.box->activeSelf());
            EXPECT_FALSE(s.ratePanel->activeSelf());
            EXPECT_FALSE(s.warning()->activeSelf());
        } else {
            EXPECT_TRUE(sent.texts.empty());
            EXPECT_TRUE(s.box->activeSelf());
            EXPECT_TRUE(s.ratePanel->activeSelf());
            EXPECT_TRUE(s.warning()->activeSelf()) << "the warning asks for a text";
        }
        EXPECT_EQ(s.homePage->activeSelf(), c.pagesShown);
        EXPECT_EQ(s.levelPage->activeSelf(), c.pagesShown);
    }
}

TEST(FeedbackBox, ASecondEmptySendRestartsTheWarning) {
    Engine e;
    test::FeedbackScene s;
    s.load(e, "home");
    int enables = 0;
    struct Counter : Behaviour {
        int* n = nullptr;
        void onEnable() override { ++*n; }
    };
    // n is filled in only after addComponent returns, so the warning must still be hidden here: an
    // onEnable during the add would write through a null pointer.
    s.warning()->addComponent<Counter>()->n = &enables;
    s.behaviour()->send = [](const std::string&) { FAIL() << "nothing to send"; };
    s.open(nullptr);
    e.ui().clickByName("rate_submit");
    e.ui().clickByName("rate_submit");
    // The second click has to turn the warning off and on again; leaving it up would keep the
    // count at 1.
    EXPECT_EQ(enables, 2) << "each send without a text shows the warning afresh";
}

TEST(FeedbackBox, ShowingTheBoxForgetsTheLastTextAndCloseSendsNothing) {
    Engine e;
    test::FeedbackScene s;
    s.load(e, "mode1");
    Sent sent;
    s.behaviour()->send = [&](const std::string& t) { sent.texts.push_back(t); };
    s.open("first");
    e.ui().clickByName("rate_submit");
    ASSERT_EQ(rateUs_feedBack::FeedBack, "first");
    // The send closed the box, so this open activates it anew, and that is what empties the static
    // FeedBack.
    s.open(nullptr);
    EXPECT_EQ(rateUs_feedBack::FeedBack, "");
    e.ui().clickByName("rate_submit");  // placeholder: the warning shows
    ASSERT_TRUE(s.warning()->activeSelf());
    ASSERT_TRUE(e.ui().clickByName("close"));
    EXPECT_FALSE(s.warning()->activeSelf());
    EXPECT_FALSE(s.box->activeSelf());
    EXPECT_TRUE(s.ratePanel->activeSelf()) << "closing leaves the rate-us panel up";
    // Still one entry: neither the placeholder click nor the close added another.
    EXPECT_EQ(sent.texts, std::vector<std::string>{"first"});
}

}  // namespace
}  // namespace qb
