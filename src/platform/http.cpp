/*
 * Turns a request into a libcurl transfer and hands it to the network worker. The transfer's
 * constructor sets every option, its write callback gathers the reply up to the cap, and
 * finished() condenses the outcome into one HttpResult for the caller's callback.
 */
#include "platform/http.h"

#include <memory>

namespace qb {
namespace {

// The length is passed along, so a NUL inside the text is escaped too. A failed escape yields an
// empty string.
std::string escape(CURL* easy, const std::string& text) {
    char* out = curl_easy_escape(easy, text.data(), static_cast<int>(text.size()));
    std::string result = out ? out : "";
    curl_free(out);
    return result;
}

class HttpTransfer : public NetTransfer {
  public:
    HttpTransfer(const HttpRequest& request, std::function<void(const HttpResult&)> done)
        : done_(std::move(done)), maxBytes_(request.maxBytes) {
        CURL* e = easy();
        curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, request.timeoutMs);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, request.timeoutMs);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpTransfer::write);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
        if (request.post) {
            // libcurl keeps only the pointer given as CURLOPT_POSTFIELDS, so the encoded form
            // lives in a member for as long as the transfer does.
            body_ = encodeForm(request.form);
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, body_.c_str());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(body_.size()));
        }
    }

    void finished(CURLcode code, const std::string& error) override {
        HttpResult r;
        curl_easy_getinfo(easy(), CURLINFO_RESPONSE_CODE, &r.status);
        // Tested before the code: stopping in write() also makes libcurl report a write error,
        // which would hide the real reason.
        if (tooLong_) {
            r.error = "reply longer than " + std::to_string(maxBytes_) + " bytes";
        } else if (code != CURLE_OK) {
            r.error = error;
        } else if (r.status < 200 || r.status > 299) {
            r.error = "HTTP status " + std::to_string(r.status);
        } else {
            r.ok = true;
            r.body = std::move(received_);
        }
        if (done_) done_(r);
    }

  private:
    static size_t write(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<HttpTransfer*>(self);
        const size_t n = size * count;
        // The cap is checked before appending, so received_ never exceeds it. With a cap of 65536
        // and 65000 bytes held, a chunk of 536 still fits and one of 537 ends the transfer.
        if (t->received_.size() + n > t->maxBytes_) {
            t->tooLong_ = true;
            return 0;  // libcurl ends the transfer with a write error
        }
        t->received_.append(data, n);
        return n;
    }

    std::function<void(const HttpResult&)> done_;
    std::size_t maxBytes_;
    std::string body_;
    std::string received_;
    bool tooLong_ = false;
};

}  // namespace

std::string encodeForm(const std::vector<std::pair<std::string, std::string>>& form) {
    CURL* easy = curl_easy_init();
    std::string out;
    for (const auto& [name, value] : form) {
        // Each field adds at least its '=', so an empty string here means the first field, even
        // when names and values are empty.
        if (!out.empty()) out += '&';
        out += escape(easy, name) + '=' + escape(easy, value);
    }
    curl_easy_cleanup(easy);
    return out;
}

void httpRequest(const HttpRequest& request, std::function<void(const HttpResult&)> done,
                 NetWorker& worker) {
    worker.start(std::make_unique<HttpTransfer>(request, std::move(done)));
}

}  // namespace qb
