/*
 * Builds the feedback mail and the server configuration from the settings, sends the mail through
 * the worker and counts its outcome. The counters in FeedbackMails are what waitForFeedbackMails
 * watches when a run is about to end.
 */
#include "menus/feedback_mail.h"

#include <thread>

#include "platform/handoff.h"
#include "platform/log.h"

namespace qb {

SmtpConfig mailConfig(const Settings& settings) {
    // The defaults of a fresh SmtpConfig are passed as fallbacks below, so a missing port, TLS or
    // timeout setting keeps them.
    SmtpConfig c;
    c.host = settings.getString("mail.host");
    c.port = settings.getInt("mail.port", c.port);
    c.tls = settings.getBool("mail.tls", c.tls);
    c.implicitTls = settings.getBool("mail.implicit_tls", c.implicitTls);
    c.timeoutMs = settings.getInt("mail.timeout_ms", static_cast<int>(c.timeoutMs));
    c.user = settings.getString("mail.user");
    c.password = settings.getSecret("mail.password", kMailPasswordEnv);
    c.caFile = settings.getString("mail.ca_file");
    return c;
}

MailMessage feedbackMessage(const Settings& settings, const std::string& text) {
    return MailMessage{settings.getString("mail.from"), settings.getString("mail.to"),
                       kFeedbackSubject, text};
}

void sendFeedback(const std::string& text, NetWorker& worker, const Settings& settings,
                  std::function<void(const MailResult&)> done) {
    // Counted before sending: were the outcome to come first, the test for zero would skip the
    // decrement and the mail would stay pending for good.
    ++FeedbackMails::pending;
    sendMail(
        worker, mailConfig(settings), feedbackMessage(settings, text),
        [done = std::move(done)](const MailResult& result) {
            // A mail of an earlier run in this process (tests) may end after the counts were reset.
            if (FeedbackMails::pending > 0) --FeedbackMails::pending;
            ++(result.sent ? FeedbackMails::sent : FeedbackMails::notSent);
            // The + binds tighter than ?:, so the error text joins only the failure line.
            logLine(result.sent ? "feedback mail sent" : "feedback mail not sent: " + result.error);
            if (done) done(result);
        });
}

bool waitForFeedbackMails(std::chrono::milliseconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (FeedbackMails::pending > 0 && std::chrono::steady_clock::now() < until) {
        // The outcomes are themselves hand-offs in this queue, so pending would never fall without
        // draining it. The pause applies only when nothing was waiting.
        if (mainThreadQueue().drain() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return FeedbackMails::pending == 0;
}

}  // namespace qb
