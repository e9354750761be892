#pragma once
// The feedback mail: the text a player writes after a low rating, sent to the support mailbox
// with the account of the mail settings ([mail] in assets/settings.toml; the password is the
// secret mail.password, from QUOBBLET_MAIL_PASSWORD or the user's own settings file).
#include <chrono>
#include <functional>
#include <string>

#include "platform/net_worker.h"
#include "platform/settings.h"
#include "platform/shared.h"
#include "platform/smtp.h"

namespace qb {

inline constexpr const char* kFeedbackSubject = "Quobblet/Android";
inline constexpr const char* kMailPasswordEnv = "QUOBBLET_MAIL_PASSWORD";

SmtpConfig mailConfig(const Settings& settings);
MailMessage feedbackMessage(const Settings& settings, const std::string& text);

// Sends the text in the background and returns at once; a failure is dropped, the text with it.
// The outcome goes to the log as one line (never with the password), then to done, on the main
// thread.
void sendFeedback(const std::string& text, NetWorker& worker = netWorker(),
                  const Settings& settings = gameSettings(),
                  std::function<void(const MailResult&)> done = {});

// This run's feedback mails by outcome, counted on the main thread: sent, not sent, and still on
// their way (sent off, no outcome yet).
struct FeedbackMails {
    static inline Shared<int> sent{0};
    static inline Shared<int> notSent{0};
    static inline Shared<int> pending{0};
};

// Runs the main thread's hand-offs until no feedback mail is on its way or `bound` has passed, for
// a run that ends while a mail is still with the server; returns at once when none is. True when
// none is left.
bool waitForFeedbackMails(std::chrono::milliseconds bound);

}  // namespace qb
