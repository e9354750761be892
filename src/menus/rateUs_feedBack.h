#pragma once
// The feedback box of the rate-us flow: a player who gave one to three stars writes a text, and
// the send button mails it to the support mailbox (feedback_mail.h). The box is the same in the
// boot, home and gameplay scenes; makeFeedbackBox() builds it.
#include <functional>
#include <string>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/shared.h"

namespace qb {

class Engine;

inline constexpr const char* kFeedbackPlaceholder = "Press here to Write";

class rateUs_feedBack : public Behaviour {
  public:
    // The text last taken from the text field; emptied whenever the box is shown.
    static inline Shared<std::string> FeedBack{std::string()};

    // Designer-set: the rate-us panel closed after sending, and the home menu's pages shown
    // again after sending in "home".
    Ref<GameObject> rate_us_prompt_new;
    Ref<GameObject> home_pg, level_pg;

    // Where the text goes; the real mail unless a test puts something else here.
    std::function<void(const std::string& text)> send;

    void awake() override;
    void onEnable() override { FeedBack = ""; }

    // The send button's handler; g is the send button's own object.
    void SendEmail(GameObject* g);
    // Closing without sending: hides the warning, then the box.
    void feedBack_close();
};

// The box, inactive, under parent: "rate_us_Feedback_prompt" with "Panel/mail_box" (the text
// field) and its "Label" (what is typed, or the placeholder), "Panel/rate_submit" (send, with its
// warning "feedBackText", hidden) and "Panel/close". rateUsPanel is the rate-us panel to close
// after sending.
GameObject* makeFeedbackBox(Engine& engine, GameObject* parent, GameObject* rateUsPanel);

}  // namespace qb
