#pragma once
// Sending one mail over SMTP with libcurl, on the network worker (net_worker.h).
//
// The connection is secured unless TLS is switched off: with STARTTLS the send fails when the
// server does not offer it, before any login is sent; with implicit TLS the session is encrypted
// from the first byte. The server's certificate and host name are always verified. A login is
// never sent over an unsecured connection. The password is never logged or put in a message.
#include <ctime>
#include <functional>
#include <string>

#include "platform/net_worker.h"

namespace qb {

struct SmtpConfig {
    std::string host;
    int port = 3535;
    bool tls = true;           // secure the connection (STARTTLS unless implicitTls)
    bool implicitTls = false;  // TLS from the first byte instead of STARTTLS
    long timeoutMs = 1000000;  // the whole send, connection included
    std::string user;          // empty: no login
    std::string password;
    std::string caFile;  // certificates to trust; empty: the system's
};

struct MailMessage {
    std::string from;
    std::string to;  // one recipient
    std::string subject;
    std::string body;  // UTF-8 plain text
};

struct MailResult {
    bool sent = false;
    std::string error;  // why not, when not sent
};

// "" when the mail may be sent with this configuration, else the reason it may not: a missing
// or malformed host or address (a CR or LF in one would let it add commands or headers), a
// port out of range, a login without TLS.
std::string checkMail(const SmtpConfig& config, const std::string& from, const std::string& to);

// The message as sent: CRLF line ends, Date, Message-ID, UTF-8 plain text in quoted-printable
// (so long lines are wrapped and any byte survives). The body decodes to the text exactly.
std::string formatMail(const MailMessage& message, std::time_t date, const std::string& messageId);
// A fresh "<random@domain>" id, the domain taken from the sender address.
std::string makeMessageId(const std::string& from);

// Sends the message, dated now with a fresh id, on the worker; done runs on the main thread (the
// worker's queue) when the send ended. A mail checkMail() refuses is not sent and done gets the
// reason through the same queue.
void sendMail(NetWorker& worker, const SmtpConfig& config, const MailMessage& message,
              std::function<void(const MailResult&)> done);
// The same for a message already formatted (formatMail()) as data.
void sendMailData(NetWorker& worker, const SmtpConfig& config, const std::string& from,
                  const std::string& to, std::string data,
                  std::function<void(const MailResult&)> done);

}  // namespace qb
