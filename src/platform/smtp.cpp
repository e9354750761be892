/*
 * Turns a message into mail text and uploads it with libcurl as one transfer on a NetWorker.
 * sendMail() formats first and passes the finished bytes to sendMailData(), which runs checkMail()
 * and then either posts the refusal to the worker's queue or starts an SmtpTransfer. The transfer
 * owns the bytes and the recipient list, and libcurl pulls the bytes out of it through a read
 * callback.
 */
#include "platform/smtp.h"

#include <cstdint>
#include <random>
#include <span>

#include "platform/base64.h"

namespace qb {
namespace {

constexpr std::size_t kMaxEncodedLine = 76;

// The bytes are read as unsigned: as signed char, UTF-8 bytes from 0x80 up would be negative and
// count as control characters.
bool hasControl(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

std::string checkAddress(const char* what, const std::string& address) {
    if (address.empty()) return std::string("no ") + what + " address";
    if (hasControl(address))
        return std::string("the ") + what + " address holds a control character";
    // The address is later wrapped in angle brackets for the envelope and the headers, so a
    // bracket inside it would end it early.
    if (address.find_first_of("<> ") != std::string::npos || address.find('@') == std::string::npos)
        return std::string("the ") + what + " address is not of the form name@domain";
    return "";
}

bool isAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// A header value that is not plain ASCII goes as one RFC 2047 encoded word.
std::string headerText(const std::string& text) {
    // ASCII text with a control character is encoded too, since a CR LF left in the subject would
    // start a new header line. "Hé" is the bytes 48 C3 A9 and becomes =?UTF-8?B?SMOp?=.
    if (isAscii(text) && !hasControl(text)) return text;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return "=?UTF-8?B?" + base64Encode(std::span(bytes, text.size())) + "?=";
}

std::string hexByte(unsigned char c) {
    static const char* digits = "0123456789ABCDEF";
    return {'=', digits[c >> 4], digits[c & 15]};
}

// One line of text (no line break in it) as quoted-printable lines joined by soft breaks.
void encodeLine(const std::string& line, std::string& out) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        // A space or tab that ends the line is escaped, because white space there may be stripped
        // on the way.
        const bool last = i + 1 == line.size();
        std::string piece;
        // A dot opening a line is escaped so no relay mistakes it for the end of the data.
        if ((c == ' ' || c == '\t') && !last)
            piece = std::string(1, static_cast<char>(c));
        else if (c >= 33 && c <= 126 && c != '=' && !(c == '.' && width == 0))
            piece = std::string(1, static_cast<char>(c));
        else
            piece = hexByte(c);
        // One column stays free for the "=" of the soft break: at width 72 an escaped byte still
        // fits (75), at 73 it moves to the next line.
        if (width + piece.size() > kMaxEncodedLine - 1) {
            out += "=\r\n";
            width = 0;
            // The dot was judged at its old position; after the break it opens a line and needs
            // the escape after all.
            if (piece == ".") piece = hexByte(c);
        }
        out += piece;
        width += piece.size();
    }
}

// The names are fixed English ones, as the mail format wants whatever the locale; strftime() would
// follow the locale. Time 0 gives "Thu, 01 Jan 1970 00:00:00 +0000".
std::string rfc5322Date(std::time_t t) {
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[tm.tm_wday],
                  tm.tm_mday, months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                  tm.tm_sec);
    return buf;
}

// One upload of a finished mail. The easy handle keeps raw pointers to this object and to
// recipients_, so the object must stay alive at one address while the transfer runs; moving the
// unique_ptr that holds it does not move it.
class SmtpTransfer : public NetTransfer {
  public:
    SmtpTransfer(std::string data, std::function<void(const MailResult&)> done)
        : data_(std::move(data)), done_(std::move(done)) {}
    ~SmtpTransfer() override { curl_slist_free_all(recipients_); }

    void setUp(const SmtpConfig& config, const std::string& from, const std::string& to) {
        CURL* e = easy();
        const std::string url =
            std::string(config.tls && config.implicitTls ? "smtps://" : "smtp://") + config.host +
            ":" + std::to_string(config.port);
        // libcurl copies string options, so the local URL and the temporary strings below may go
        // away after each call.
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        if (config.tls) {
            curl_easy_setopt(e, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
            if (!config.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, config.caFile.c_str());
        }
        if (!config.user.empty()) {
            curl_easy_setopt(e, CURLOPT_USERNAME, config.user.c_str());
            curl_easy_setopt(e, CURLOPT_PASSWORD, config.password.c_str());
        }
        curl_easy_setopt(e, CURLOPT_MAIL_FROM, ("<" + from + ">").c_str());
        // Unlike strings, a list is not copied by libcurl, so it is kept in a member until the
        // destructor frees it.
        recipients_ = curl_slist_append(nullptr, ("<" + to + ">").c_str());
        curl_easy_setopt(e, CURLOPT_MAIL_RCPT, recipients_);
        curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data_.size()));
        curl_easy_setopt(e, CURLOPT_READFUNCTION, &SmtpTransfer::read);
        curl_easy_setopt(e, CURLOPT_READDATA, this);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, config.timeoutMs);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, config.timeoutMs);
    }

    void finished(CURLcode code, const std::string& error) override {
        if (done_) done_(MailResult{code == CURLE_OK, code == CURLE_OK ? "" : error});
    }

  private:
    // Gets the object through CURLOPT_READDATA. offset_ never passes the end of data_, so the
    // subtraction cannot wrap. With 40000 bytes and room for 16384, calls give 16384, 16384 and
    // 7232; a further one gives 0, which libcurl reads as the end.
    static std::size_t read(char* buffer, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<SmtpTransfer*>(self);
        const std::size_t n = std::min(size * count, t->data_.size() - t->offset_);
        t->data_.copy(buffer, n, t->offset_);
        t->offset_ += n;
        return n;
    }

    std::string data_;
    std::size_t offset_ = 0;
    curl_slist* recipients_ = nullptr;
    std::function<void(const MailResult&)> done_;
};

}  // namespace

std::string checkMail(const SmtpConfig& config, const std::string& from, const std::string& to) {
    if (config.host.empty()) return "no mail server host";
    // The host is pasted into a URL, where these characters would start another part: "a@b" would
    // be read as user a on host b.
    if (hasControl(config.host) || config.host.find_first_of("/?#@\\ ") != std::string::npos)
        return "the mail server host is not a host name";
    if (config.port < 1 || config.port > 65535) return "the mail server port is not 1..65535";
    if (!config.user.empty() && !config.tls) return "a login needs TLS, which is switched off";
    if (hasControl(config.user)) return "the account name holds a control character";
    if (std::string e = checkAddress("sender", from); !e.empty()) return e;
    if (std::string e = checkAddress("recipient", to); !e.empty()) return e;
    return "";
}

std::string formatMail(const MailMessage& message, std::time_t date, const std::string& messageId) {
    std::string out;
    out += "Date: " + rfc5322Date(date) + "\r\n";
    out += "From: <" + message.from + ">\r\n";
    out += "To: <" + message.to + ">\r\n";
    out += "Subject: " + headerText(message.subject) + "\r\n";
    out += "Message-ID: " + messageId + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: quoted-printable\r\n";
    out += "\r\n";
    // Line ends of the text (LF or CRLF) become the mail's CRLF; a lone CR is kept as a byte.
    const std::string& body = message.body;
    // Each pass takes the text up to the next LF; the last pass finds none and adds no CRLF.
    // "a\r\nb" gives "a" from index 0, then "b" from index 3. An empty body makes one pass with an
    // empty line.
    std::size_t start = 0;
    for (;;) {
        std::size_t lf = body.find('\n', start);
        const bool lastLine = lf == std::string::npos;
        std::size_t end = lastLine ? body.size() : lf;
        if (!lastLine && end > start && body[end - 1] == '\r') --end;
        encodeLine(body.substr(start, end - start), out);
        if (lastLine) break;
        out += "\r\n";
        start = lf + 1;
    }
    // A closing soft break ends the data with CRLF without adding a line end to the text.
    out += "=\r\n";
    return out;
}

std::string makeMessageId(const std::string& from) {
    std::random_device device;
    std::uniform_int_distribution<std::uint32_t> word;
    char id[40];
    std::snprintf(id, sizeof id, "%08x%08x%08x", word(device), word(device), word(device));
    // A sender without '@' can get here, because sendMail() makes the id before checkMail() has
    // seen the address.
    const std::size_t at = from.rfind('@');
    const std::string domain = at == std::string::npos ? "localhost" : from.substr(at + 1);
    return "<" + std::string(id) + "@" + domain + ">";
}

void sendMail(NetWorker& worker, const SmtpConfig& config, const MailMessage& message,
              std::function<void(const MailResult&)> done) {
    sendMailData(worker, config, message.from, message.to,
                 formatMail(message, std::time(nullptr), makeMessageId(message.from)),
                 std::move(done));
}

void sendMailData(NetWorker& worker, const SmtpConfig& config, const std::string& from,
                  const std::string& to, std::string data,
                  std::function<void(const MailResult&)> done) {
    // done is moved away only on this path, which returns, so it is still whole for the transfer
    // below.
    if (std::string error = checkMail(config, from, to); !error.empty()) {
        worker.queue().post([done = std::move(done), error] {
            if (done) done(MailResult{false, error});
        });
        return;
    }
    auto transfer = std::make_unique<SmtpTransfer>(std::move(data), std::move(done));
    transfer->setUp(config, from, to);
    worker.start(std::move(transfer));
}

}  // namespace qb
