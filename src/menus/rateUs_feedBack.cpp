/*
 * Builds the feedback box and handles its two buttons. makeFeedbackBox() creates the children and
 * the behaviour finds them again by path, so their names must match on both sides. The buttons
 * call "SendEmail" and "feedBack_close" by name, which awake() ties to the methods. What the
 * player types goes from the text field to the label, from there into FeedBack, and then to send.
 */
#include "menus/rateUs_feedBack.h"

#include "menus/feedback_mail.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/ui_build.h"
#include "state/game_constants.h"
#include "ui/ui_style.h"

namespace qb {

void rateUs_feedBack::awake() {
    // Only an empty send gets the real mail, so a function set before awake() stays in use.
    if (!send) send = [](const std::string& text) { sendFeedback(text); };
    // The handler gets no argument, so it looks the button up at each tap. SendEmail() accepts
    // null and then only leaves out the warning.
    defineMethod("SendEmail", [this] {
        Transform* button = transform().find("Panel/rate_submit");
        SendEmail(button ? &button->gameObject() : nullptr);
    });
    defineMethod("feedBack_close", [this] { feedBack_close(); });
}

// Reads the label, not the field. A missing label counts as empty text and ends in the same
// refusal as a box nobody typed in.
void rateUs_feedBack::SendEmail(GameObject* g) {
    Transform* label = transform().find("Panel/mail_box/Label");
    FeedBack = label && label->gameObject().getComponent<Label>()
                   ? label->gameObject().getComponent<Label>()->text
                   : std::string();
    // The label shows the placeholder while nothing is typed, so that text has to be refused along
    // with the empty one.
    if (FeedBack.get().empty() || FeedBack.get() == kFeedbackPlaceholder) {
        // Showing the warning afresh restarts it.
        if (Transform* warning = g ? g->transform().find("feedBackText") : nullptr) {
            warning->gameObject().setActive(false);
            warning->gameObject().setActive(true);
        }
        return;
    }
    // The mail goes in the background; the boxes close at once whatever becomes of it.
    send(FeedBack);
    // makeFeedbackBox() leaves both page references unset, so the home scene has to fill them in;
    // the null tests cover a page that was not set.
    if (engine().activeSceneName() == kHomeScene) {
        if (home_pg) home_pg->setActive(true);
        if (level_pg) level_pg->setActive(true);
    }
    gameObject().setActive(false);
    if (rate_us_prompt_new) rate_us_prompt_new->setActive(false);
}

void rateUs_feedBack::feedBack_close() {
    // A child keeps its own active flag while its parent is hidden, so a warning left on would
    // show again at the next opening.
    if (Transform* warning = transform().find("Panel/rate_submit/feedBackText"))
        warning->gameObject().setActive(false);
    gameObject().setActive(false);
}

GameObject* makeFeedbackBox(Engine& e, GameObject* parent, GameObject* rateUsPanel) {
    GameObject* box =
        makeWidget(e, parent, {.name = "rate_us_Feedback_prompt", .size = Vec2(800.f, 480.f)});
    // The backdrop takes the taps meant for what lies under the box.
    makeHitBox(style::fillWindow(makeSprite(e, box,
                                            {.name = "shade",
                                             .size = style::kFullScreen,
                                             .sprite = "black",
                                             .color = Color{0.f, 0.f, 0.f, 0.6f}})));
    GameObject* panel = makeSprite(e, box,
                                   {.name = "Panel",
                                    .size = Vec2(520.f, 330.f),
                                    .sprite = "panel",
                                    .color = Color{0.16f, 0.18f, 0.26f, 1.f}});
    makeLabel(e, panel,
              {.name = "title",
               .anchor = anchor::kTop,
               .offset = Vec2(0.f, -36.f),
               .size = Vec2(460.f, 40.f),
               .text = "Tell us what to make better",
               .fontSize = 26.f,
               .color = Color{1.f, 0.80f, 0.26f, 1.f}});
    GameObject* mailBox = makeSprite(e, panel,
                                     {.name = "mail_box",
                                      .offset = Vec2(0.f, 20.f),
                                      .size = Vec2(460.f, 150.f),
                                      .sprite = "white",
                                      .color = Color{0.93f, 0.94f, 0.97f, 1.f}});
    GameObject* label = makeLabel(e, mailBox,
                                  {.name = "Label",
                                   .size = Vec2(440.f, 130.f),
                                   .text = kFeedbackPlaceholder,
                                   .fontSize = 22.f,
                                   .color = Color{0.25f, 0.27f, 0.33f, 1.f}});
    // The field: a tap on the box gives it the keyboard, and the label shows what is typed.
    makeHitBox(mailBox);
    auto* field = mailBox->addComponent<TextField>();
    field->label = label;
    // The same constant as in the label and in SendEmail(); if they differed, the untouched prompt
    // would be mailed as feedback.
    field->placeholder = kFeedbackPlaceholder;
    GameObject* submit = makeButton(e, panel,
                                    {.name = "rate_submit",
                                     .anchor = anchor::kBottom,
                                     .offset = Vec2(70.f, 44.f),
                                     .size = Vec2(180.f, 56.f),
                                     .target = box,
                                     .method = "SendEmail",
                                     .text = "Send"});
    submit->getComponent<Sprite>()->color = Color{0.30f, 0.72f, 0.42f, 1.f};
    // A child of the send button, because SendEmail() searches for it from the button it is given,
    // and feedBack_close() by the path through "rate_submit".
    GameObject* warning = makeLabel(e, submit,
                                    {.name = "feedBackText",
                                     .anchor = anchor::kTop,
                                     .offset = Vec2(0.f, 20.f),
                                     .size = Vec2(360.f, 30.f),
                                     .text = "Please write your feedback first",
                                     .fontSize = 20.f,
                                     .color = Color{1.f, 0.45f, 0.40f, 1.f}});
    warning->setActive(false);
    GameObject* close = makeButton(e, panel,
                                   {.name = "close",
                                    .anchor = anchor::kBottom,
                                    .offset = Vec2(-130.f, 44.f),
                                    .size = Vec2(140.f, 56.f),
                                    .target = box,
                                    .method = "feedBack_close",
                                    .text = "Close"});
    close->getComponent<Sprite>()->color = Color{0.42f, 0.46f, 0.58f, 1.f};
    // Sits on the box itself: the buttons name the box as target, and the paths the behaviour
    // searches start at "Panel".
    auto* behaviour = box->addComponent<rateUs_feedBack>();
    behaviour->rate_us_prompt_new = rateUsPanel;
    box->setActive(false);
    return box;
}

}  // namespace qb
