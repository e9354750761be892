#include "menus/feedback_mail.h"

#include "platform/log.h"

namespace qb {

SmtpConfig mailConfig(const Settings& settings) {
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
    sendMail(
        worker, mailConfig(settings), feedbackMessage(settings, text),
        [done = std::move(done)](const MailResult& result) {
            Log(result.sent ? "feedback mail sent" : "feedback mail not sent: " + result.error);
            if (done) done(result);
        });
}

}  // namespace qb
