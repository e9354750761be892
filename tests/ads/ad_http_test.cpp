// HTTP against the loopback ad server: the form post arrives field by field, and every fault ends
// as an error the caller sees (never as a reply), within the request's time-out.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <set>
#include <thread>

#include "ad_fixture.h"
#include "ads/ad_server.h"
#include "platform/handoff.h"
#include "platform/http.h"

namespace qb::test {
namespace {

// Runs the request and drains the hand-off queue until its answer came (bounded).
HttpResult fetch(HttpRequest req) {
    std::optional<HttpResult> got;
    // The callback writes to a local without a lock, which works because drain() runs it on this
    // thread.
    httpRequest(req, [&](const HttpResult& r) { got = r; });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!got && std::chrono::steady_clock::now() < until) {
        mainThreadQueue().drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A fatal ASSERT cannot be used in a function that returns a value, so a missing answer is
    // recorded here and a default result goes back to the caller.
    EXPECT_TRUE(got) << "no answer within 30 s";
    return got.value_or(HttpResult{});
}

TEST(AdHttp, FormPostArrivesAsSevenFieldsInOrder) {
    AdServer server(nlohmann::json{{"/sdk/banner.aspx", {{"body", "6#4"}}}});
    DeviceValues v{"abc", "1234", "0.1", "Linux 6.1", "x86_64", "Quobblet", "English"};
    HttpRequest req;
    req.url = server.url() + kBannerPath;
    req.post = true;
    req.form = configurationForm(v);
    const HttpResult r = fetch(req);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, "6#4");
    const auto log = server.requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(log[0].contains("problem")) << log[0].dump();
    // Index 3 is the fourth field; its value has a space, so this also covers the form encoding.
    EXPECT_EQ(log[0]["fields"][3], (nlohmann::json{"osver", "Linux 6.1"}));
}

TEST(AdHttp, ServerRefusesAFormWithFieldsOutOfOrder) {
    AdServer server(nlohmann::json{{"/sdk/banner.aspx", {{"body", "6#4"}}}});
    HttpRequest req;
    req.url = server.url() + kBannerPath;
    req.post = true;
    // The first two fields are swapped. The server still logs the request, with a "problem" entry,
    // and answers 400.
    req.form = {{"AppId", "1"}, {"id", "x"}};
    const HttpResult r = fetch(req);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 400);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(server.requests()[0].contains("problem"));
}

struct Fault {
    const char* name;
    nlohmann::json answer;
    // An empty text is found in any string, so for the dropped connection only ok and the body are
    // really tested. "imed out" leaves off the first letter to match either case.
    const char* error;  // part of the error text
};

class AdHttpFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(AdHttpFaults, EndsAsAnError) {
    const Fault& f = GetParam();
    AdServer server(nlohmann::json{{kBlankCheckPath, f.answer}});
    HttpRequest req;
    req.url = server.url() + kBlankCheckPath;
    // Shorter than the delayed answer takes. The slow drip keeps sending data, so it ends here
    // only because the limit covers the whole transfer and not just the gaps.
    req.timeoutMs = 400;
    // 64 * 1024 is 65536 bytes, far below the 10485760 repeats of the oversized row but ample for
    // the short bodies.
    req.maxBytes = 64 * 1024;
    const HttpResult r = fetch(req);
    EXPECT_FALSE(r.ok);
    // Some faults strike after part of the body has come; that part must not reach the caller, who
    // could parse it as a list.
    EXPECT_TRUE(r.body.empty());
    EXPECT_NE(r.error.find(f.error), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, AdHttpFaults,
    ::testing::Values(
        Fault{"time_out", {{"body", "6#4"}, {"delay", 2}}, "imed out"},
        Fault{"status_500", {{"body", "6#4"}, {"status", 500}}, "HTTP status 500"},
        Fault{"ten_megabytes", {{"body", "6#"}, {"repeat", 10 * 1024 * 1024}}, "longer than"},
        Fault{"slow_drip", {{"body", "6#4#5#1#6#4"}, {"drip", 0.2}}, "imed out"},
        Fault{"dropped_connection", {{"drop", true}}, ""},
        Fault{"not_found", nullptr, "HTTP status 404"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdHttp, GarbageIsAReplyThatParsesToNothing) {
    AdServer server(nlohmann::json{{kBlankCheckPath, {{"body", "<html>\x01\x02 oops"}}}});
    HttpRequest req;
    req.url = server.url() + kBlankCheckPath;
    // The transfer itself succeeded, so bad content is not an HTTP error; it is the parser that
    // turns it into an empty list.
    const HttpResult r = fetch(req);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(parseCodeList(r.body).empty());
}

// The server would keep a connection open for reuse. Each transfer closes its own instead, while
// it is still there to hear of it, so a worker that stops later touches nothing left behind.
TEST(AdHttp, EveryRequestClosesItsConnection) {
    AdServer server(nlohmann::json{{kBlankCheckPath, {{"body", "ok"}}}});
    {
        // The queue is declared before the worker that refers to it, so the worker is destroyed
        // first. Both end with this block, while the server is still running.
        HandOffQueue queue;
        NetWorker worker(queue);
        HttpRequest req;
        req.url = server.url() + kBlankCheckPath;
        for (int i = 0; i < 3; ++i) {
            bool done = false;
            httpRequest(
                req, [&](const HttpResult& r) { done = r.ok; }, worker);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!done && std::chrono::steady_clock::now() < until) {
                queue.drain();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            // Stops before the next round, so the three requests run strictly one after another
            // and could have shared a connection.
            ASSERT_TRUE(done);
        }
    }
    // A reused connection would show the same client port again and shrink the set; three distinct
    // ports mean three connections.
    std::set<int> ports;
    for (const auto& r : server.requests()) ports.insert(r["client_port"].get<int>());
    EXPECT_EQ(ports.size(), 3u);
}

TEST(AdHttp, HttpsPeerIsVerified) {
    TempDir dir;
    const std::string cert = dir.file("cert.pem"), key = dir.file("key.pem");
    const std::string cmd =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost"
        " -addext subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + cert + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "openssl failed";
    AdServer server(nlohmann::json{{"/sdk/banner.aspx", {{"body", "6#4"}}}}, cert, key);
    HttpRequest req;
    req.url = server.url("https") + kBannerPath;
    const HttpResult r = fetch(req);
    EXPECT_FALSE(r.ok) << "a self-signed server was trusted";
    // Without this check a refused connection would pass the test as well.
    EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace qb::test
