#pragma once
// HTTP requests on the network worker (net_worker.h): a plain GET or a URL-encoded form POST. The
// answer comes back on the main thread. Only http and https are spoken, redirects are not followed,
// an https peer and its host name are always verified, every request has a time-out, a reply is cut
// off at a size cap, and a status outside 200..299 is an error.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/net_worker.h"

namespace qb {

struct HttpRequest {
    std::string url;
    // A POST with this form as its body when post is set, fields in the order given.
    bool post = false;
    std::vector<std::pair<std::string, std::string>> form;
    long timeoutMs = 10000;            // the whole exchange, connection included
    std::size_t maxBytes = 64 * 1024;  // a longer reply is an error
};

struct HttpResult {
    bool ok = false;  // a complete 2xx reply within the cap and the time-out
    long status = 0;  // 0 when no status line arrived
    std::string body;
    std::string error;  // why it is not ok
};

// "a=1&b=x%20y": each name and value percent-encoded.
std::string encodeForm(const std::vector<std::pair<std::string, std::string>>& form);

// Starts the request and returns at once; done runs on the main thread when it ends.
void httpRequest(const HttpRequest& request, std::function<void(const HttpResult&)> done,
                 NetWorker& worker = netWorker());

}  // namespace qb
