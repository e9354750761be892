// The feedback mail against a real SMTP server on loopback (tests/mail/smtp_server.py), with a
// certificate made for the run.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "../feedback_scene.h"
#include "../temp_dir.h"
#include "menus/feedback_mail.h"
#include "platform/engine.h"
#include "platform/handoff.h"
#include "platform/log.h"
#include "platform/net_worker.h"
#include "platform/script.h"
#include "platform/settings.h"
#include "platform/sim.h"
#include "platform/smtp.h"
#include "shell/sim_levels.h"

extern char** environ;

namespace qb {
namespace {

using test::readBytes;
using test::TempDir;

constexpr const char* kUser = "player";
constexpr const char* kPassword = "right-pass";

// A certificate and key for 127.0.0.1, made by openssl in dir.
void makeCertificate(const std::string& dir, const std::string& name) {
    const std::string cmd =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost"
        " -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout " +
        dir + "/" + name + "-key.pem -out " + dir + "/" + name + "-cert.pem 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "openssl failed";
}

// The loopback SMTP server in its own process; closing its stdin stops it.
class MailServer {
  public:
    MailServer(const std::string& mode, const std::string& dir, const std::string& certDir) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string script = QB_SOURCE_DIR "/tests/mail/smtp_server.py";
        const std::string cert = certDir + "/good-cert.pem", key = certDir + "/good-key.pem";
        std::vector<const char*> argv = {
            "/usr/bin/python3", script.c_str(), mode.c_str(), dir.c_str(),
            cert.c_str(),       key.c_str(),    nullptr};
        posix_spawn(&pid_, argv[0], &actions, nullptr, const_cast<char**>(argv.data()), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        stdin_ = in[1];
        FILE* f = fdopen(out[0], "r");
        if (f && std::fscanf(f, "%d", &port_) != 1) port_ = 0;
        if (f) std::fclose(f);
    }
    ~MailServer() {
        if (stdin_ >= 0) close(stdin_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    int port() const { return port_; }

  private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int port_ = 0;
};

// A loopback port that takes connections into its backlog and never says a word.
class SilentServer {
  public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        bind(fd_, reinterpret_cast<sockaddr*>(&a), len);
        listen(fd_, 4);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~SilentServer() { close(fd_); }
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// A loopback port nobody listens on.
int closedPort() {
    SilentServer s;
    return s.port();
}

class MailTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        certs_ = new TempDir;
        makeCertificate(certs_->path(), "good");
        makeCertificate(certs_->path(), "other");
    }
    static void TearDownTestSuite() { delete certs_; }

    SmtpConfig config(int port) const {
        SmtpConfig c;
        c.host = "127.0.0.1";
        c.port = port;
        c.user = kUser;
        c.password = kPassword;
        c.caFile = certs_->file("good-cert.pem");
        c.timeoutMs = 10000;
        return c;
    }

    // Runs frames until the send ends, at most about 15 s of waiting; the frames count.
    std::optional<MailResult> runUntilDone(NetWorker& worker, long* frames = nullptr) {
        std::optional<MailResult> got;
        result_ = &got;
        for (int i = 0; i < 1500 && !got; ++i) {
            engine_.step(1.f / 60.f);
            if (frames) ++*frames;
            if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return got;
    }
    std::function<void(const MailResult&)> catcher() {
        return [this](const MailResult& r) {
            if (result_) *result_ = r;
        };
    }

    // The game's mail settings for a server on port, trusting the named certificate.
    Settings settings(int port, const std::string& trust = "good", int timeoutMs = 10000) const {
        Settings s;
        EXPECT_TRUE(s.loadDefaults(defaultSettingsPath()));
        EXPECT_TRUE(s.applyOverrides({"mail.host=127.0.0.1", "mail.port=" + std::to_string(port),
                                      "mail.user=player", "mail.from=game@example.test",
                                      "mail.to=support@example.test",
                                      "mail.ca_file=" + certs_->file(trust + "-cert.pem"),
                                      "mail.timeout_ms=" + std::to_string(timeoutMs)}));
        return s;
    }

    // The feedback box in a gameplay scene, mailing through worker with settings.
    void openBox(NetWorker& worker, const Settings& settings, const char* text) {
        if (!scene_.box) scene_.load(engine_, "mode1");
        scene_.behaviour()->send = [this, &worker, &settings](const std::string& t) {
            sendFeedback(t, worker, settings, catcher());
        };
        scene_.open(text);
        engine_.step(1.f / 60.f);
    }
    // Presses send; the boxes are closed when it returns, whatever the server does later.
    void pressSend() {
        ASSERT_TRUE(engine_.ui().clickByName("rate_submit"));
        EXPECT_FALSE(scene_.box->activeSelf());
        EXPECT_FALSE(scene_.ratePanel->activeSelf());
    }

    static TempDir* certs_;
    Engine engine_;
    test::FeedbackScene scene_;
    TempDir dir_;
    std::optional<MailResult>* result_ = nullptr;
};
TempDir* MailTest::certs_ = nullptr;

const MailMessage kMessage{"game@example.test", "support@example.test", "Quobblet/Android", "x"};

TEST_F(MailTest, TheServerReceivesTheMessageByteForByteOverStartTls) {
    MailServer server("starttls", dir_.path(), certs_->path());
    ASSERT_NE(server.port(), 0);
    MailMessage message = kMessage;
    message.body = "Level 4 is too hard \xC3\xA9\xC3\xA9!\n" + std::string(120, 'a') + "\n.end";
    const std::string data = formatMail(message, 1798000000, "<id-1@example.test>");
    NetWorker worker;
    sendMailData(worker, config(server.port()), message.from, message.to, data, catcher());
    const auto result = runUntilDone(worker);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->sent) << result->error;
    EXPECT_EQ(readBytes(dir_.file("message-1.eml")), data);
    EXPECT_EQ(readBytes(dir_.file("logins.txt")), "PLAIN tls=True\n");
    EXPECT_EQ(worker.unfinished(), 0u);
}

// Every failure closes the boxes at once and ends the send with an error and no mail, while the
// frames keep running; the text is dropped, nothing is tried again, and the login never goes
// over a connection without TLS.
TEST_F(MailTest, FailuresCloseTheBoxesAndDropTheText) {
    struct Case {
        const char* name;
        const char* server;  // "starttls", "plain", "silent", "down"
        const char* password;
        const char* trust;     // certificate the client trusts
        const char* errorHas;  // what the error says, in libcurl's words
    };
    const Case cases[] = {
        {"server down", "down", kPassword, "good", "connect"},
        {"server never answers", "silent", kPassword, "good", "timed out"},
        {"server without STARTTLS", "plain", kPassword, "good", "STARTTLS"},
        {"wrong certificate", "starttls", kPassword, "other", "certificate"},
        {"wrong password", "starttls", "wrong-pass", "good", "Login denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::unique_ptr<MailServer> server;
        std::unique_ptr<SilentServer> silent;
        int port = 0;
        if (std::string(c.server) == "down") {
            port = closedPort();
        } else if (std::string(c.server) == "silent") {
            silent = std::make_unique<SilentServer>();
            port = silent->port();
        } else {
            server = std::make_unique<MailServer>(c.server, dir.path(), certs_->path());
            port = server->port();
        }
        ASSERT_NE(port, 0);
        test::ScopedEnv password(kMailPasswordEnv, c.password);
        // Only the silent server needs the short time-out; the others fail on their own, and a
        // short limit there could turn a slow start of the server into a time-out.
        const bool silentCase = std::string(c.server) == "silent";
        const Settings mail = settings(port, c.trust, silentCase ? 1500 : 10000);
        NetWorker worker;
        openBox(worker, mail, "The lasers are unfair");
        pressSend();
        long frames = 0;
        const auto result = runUntilDone(worker, &frames);
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->sent);
        EXPECT_NE(result->error.find(c.errorHas), std::string::npos) << result->error;
        // The frame went on while the worker tried. A refused connection can fail within the frame
        // of the tap and be handed over in it; every other failure takes a round trip.
        if (std::string(c.server) != "down") {
            EXPECT_GT(frames, 1);
        }
        for (int i = 0; i < 30; ++i) engine_.step(1.f / 60.f);
        EXPECT_EQ(worker.unfinished(), 0u) << "nothing is queued or tried again";
        EXPECT_FALSE(std::filesystem::exists(dir.file("message-1.eml")));
        if (std::string(c.server) == "plain") {
            EXPECT_FALSE(std::filesystem::exists(dir.file("logins.txt")));
        }
        if (std::string(c.server) == "starttls" && std::string(c.trust) == "good") {
            EXPECT_EQ(readBytes(dir.file("logins.txt")), "PLAIN tls=True\n");
        }
        EXPECT_EQ(result->error.find(c.password), std::string::npos);
    }
}

// Without a text nothing is sent, not even a connection made, and the box stays open.
TEST_F(MailTest, PlaceholderOrEmptyFieldSendsNothing) {
    MailServer server("starttls", dir_.path(), certs_->path());
    ASSERT_NE(server.port(), 0);
    test::ScopedEnv password(kMailPasswordEnv, kPassword);
    const Settings mail = settings(server.port());
    NetWorker worker;
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        openBox(worker, mail, text);
        ASSERT_TRUE(engine_.ui().clickByName("rate_submit"));
        EXPECT_TRUE(scene_.box->activeSelf());
        EXPECT_TRUE(scene_.warning()->activeSelf());
        EXPECT_EQ(worker.unfinished(), 0u);
    }
    // Something that is sent afterwards is the first and only mail the server sees.
    openBox(worker, mail, "z");
    pressSend();
    const auto result = runUntilDone(worker);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->sent) << result->error;
    EXPECT_TRUE(readBytes(dir_.file("message-1.eml")).ends_with("\r\n\r\nz=\r\n"));
    EXPECT_FALSE(std::filesystem::exists(dir_.file("message-2.eml")));
    EXPECT_EQ(readBytes(dir_.file("logins.txt")), "PLAIN tls=True\n");
}

// A server that holds the send for 30 s: every frame runs while it is pending, and stopping the
// worker (quitting the game) returns with the send still open.
TEST_F(MailTest, AStalledServerDelaysNoFrameAndQuittingDoesNotWait) {
    SilentServer silent;
    test::ScopedEnv password(kMailPasswordEnv, kPassword);
    const Settings mail = settings(silent.port(), "good", 30000);
    std::optional<MailResult> got;
    result_ = &got;
    std::int64_t before = 0;
    {
        NetWorker worker;
        openBox(worker, mail, "Level 9 stalls");
        before = engine_.clock().frameCount;
        pressSend();
        for (int i = 0; i < 120; ++i) {
            engine_.step(1.f / 60.f);
            ASSERT_EQ(worker.unfinished(), 1u) << "frame " << i;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    EXPECT_EQ(engine_.clock().frameCount - before, 120);
    mainThreadQueue().drain();
    EXPECT_FALSE(got) << "the abandoned send reports nothing";
}

// Quitting the game with a mail on its way: the program ends through the game's own worker and
// the usual exit path while the server still holds the send (its time-out is far off).
TEST_F(MailTest, QuittingWithAMailOnItsWayEndsTheProgram) {
    SilentServer silent;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test::ScopedEnv password(kMailPasswordEnv, kPassword);
            const Settings mail = settings(silent.port(), "good", 1000000);
            openBox(netWorker(), mail, "bye");
            pressSend();
            for (int i = 0; i < 60; ++i) {
                engine_.step(1.f / 60.f);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            std::exit(netWorker().unfinished() == 1 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

// A headless run that ends right after the send button: the runner gives the mail its time
// (sim.mail_wait_ms) and its report says what became of it, a mail the server still holds
// included.
TEST_F(MailTest, TheRunnerReportsWhatBecameOfAFeedbackMailSentAtItsEnd) {
    MailServer server("starttls", dir_.path(), certs_->path());
    SilentServer silent;
    ASSERT_NE(server.port(), 0);
    test::ScopedEnv password(kMailPasswordEnv, kPassword);
    const std::string script = dir_.file("feedback.txt");
    test::writeBytes(script,
                     "wait_frames 5\n"
                     "tap rate_btn\n"
                     "wait_frames 30\n"
                     "tap Panel_rate_us/rate_us/rate/1\n"
                     "wait_frames 2\n"
                     "tap rate_Yes_btn\n"
                     "wait_frames 30\n"
                     "tap rate_us_Feedback_prompt/Panel/mail_box\n"
                     "wait_frames 1\n"
                     "type Level 4 is too hard\n"
                     "wait_frames 1\n"
                     "tap rate_submit\n"
                     "wait_frames 1\n");
    struct Case {
        const char* name;
        int port;
        const char* waitMs;
        nlohmann::json outcome;
    } cases[] = {
        {"the server takes it",
         server.port(),
         "10000",
         {{"sent", 1}, {"not_sent", 0}, {"pending", 0}}},
        {"the server holds it past the wait",
         silent.port(),
         "300",
         {{"sent", 0}, {"not_sent", 0}, {"pending", 1}}},
        {"nobody listens", closedPort(), "10000", {{"sent", 0}, {"not_sent", 1}, {"pending", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out, err;
        const int code = runSim({"--scene", "home",
                                 "--pref",  "isPrivacyPolicy=0",
                                 "--input", script,
                                 "--set",   "mail.host=127.0.0.1",
                                 "--set",   "mail.port=" + std::to_string(c.port),
                                 "--set",   "mail.user=player",
                                 "--set",   "mail.from=game@example.test",
                                 "--set",   "mail.to=support@example.test",
                                 "--set",   "mail.ca_file=" + certs_->file("good-cert.pem"),
                                 "--set",   "mail.timeout_ms=20000",
                                 "--set",   std::string("sim.mail_wait_ms=") + c.waitMs},
                                out, err, {levelSimExtension()});
        ASSERT_EQ(code, 0) << err.str();
        const auto report = nlohmann::json::parse(out.str());
        EXPECT_EQ(report["feedback_mail"], c.outcome);
    }
    EXPECT_TRUE(readBytes(dir_.file("message-1.eml")).find("Level 4 is too hard") !=
                std::string::npos);
}

TEST(MailFormat, BodiesAreQuotedPrintableAndDecodeToTheText) {
    struct Case {
        std::string text, body;
    } cases[] = {
        {"x", "x=\r\n"},
        {"", "=\r\n"},
        {"two\nlines", "two\r\nlines=\r\n"},
        {"crlf\r\nends\n", "crlf\r\nends\r\n=\r\n"},
        {"lone\rcr", "lone=0Dcr=\r\n"},
        {"caf\xC3\xA9 = 1", "caf=C3=A9 =3D 1=\r\n"},
        {"trailing \nspace\t", "trailing=20\r\nspace=09=\r\n"},
        {".dot\n..two", "=2Edot\r\n=2E.two=\r\n"},
        {std::string(80, 'a'), std::string(75, 'a') + "=\r\n" + std::string(5, 'a') + "=\r\n"},
        {std::string(74, 'a') + "\xC3\xA9", std::string(74, 'a') + "=\r\n=C3=A9=\r\n"},
    };
    for (const Case& c : cases) {
        MailMessage m = kMessage;
        m.body = c.text;
        const std::string mail = formatMail(m, 0, "<id@example.test>");
        const std::size_t split = mail.find("\r\n\r\n");
        ASSERT_NE(split, std::string::npos);
        EXPECT_EQ(mail.substr(split + 4), c.body) << c.text;
    }
}

TEST(MailFormat, HeadersCarryDateIdAndCharset) {
    MailMessage m = kMessage;
    m.subject = "R\xC3\xA9sum\xC3\xA9";
    EXPECT_EQ(formatMail(m, 1798000000, "<abc@example.test>"),
              "Date: Wed, 23 Dec 2026 04:26:40 +0000\r\n"
              "From: <game@example.test>\r\n"
              "To: <support@example.test>\r\n"
              "Subject: =?UTF-8?B?UsOpc3Vtw6k=?=\r\n"
              "Message-ID: <abc@example.test>\r\n"
              "MIME-Version: 1.0\r\n"
              "Content-Type: text/plain; charset=UTF-8\r\n"
              "Content-Transfer-Encoding: quoted-printable\r\n"
              "\r\n"
              "x=\r\n");
    const std::string id = makeMessageId("game@example.test");
    EXPECT_TRUE(id.starts_with("<") && id.ends_with("@example.test>")) << id;
    EXPECT_NE(id, makeMessageId("game@example.test"));
}

TEST(MailFormat, UnsafeSettingsAreRefusedBeforeAnyConnection) {
    SmtpConfig ok;
    ok.host = "mail.example.test";
    ok.user = "u";
    struct Case {
        const char* name;
        std::function<void(SmtpConfig&, std::string&, std::string&)> change;
    } cases[] = {
        {"CR in sender", [](auto&, auto& from, auto&) { from = "a@b.c\rRCPT TO:<x@y.z>"; }},
        {"LF in recipient", [](auto&, auto&, auto& to) { to = "s@b.c\nBcc: x@y.z"; }},
        {"empty recipient", [](auto&, auto&, auto& to) { to = ""; }},
        {"no domain", [](auto&, auto& from, auto&) { from = "nobody"; }},
        {"angle bracket", [](auto&, auto&, auto& to) { to = "s@b.c> <x@y.z"; }},
        {"login without TLS", [](auto& c, auto&, auto&) { c.tls = false; }},
        {"no host", [](auto& c, auto&, auto&) { c.host = ""; }},
        {"host with a path", [](auto& c, auto&, auto&) { c.host = "a.test/x"; }},
        {"port out of range", [](auto& c, auto&, auto&) { c.port = 70000; }},
    };
    std::string from = "a@b.c", to = "s@b.c";
    EXPECT_EQ(checkMail(ok, from, to), "");
    for (const Case& c : cases) {
        SmtpConfig cfg = ok;
        std::string f = from, t = to;
        c.change(cfg, f, t);
        EXPECT_NE(checkMail(cfg, f, t), "") << c.name;
    }
    SmtpConfig open = ok;
    open.tls = false;
    open.user = "";
    EXPECT_EQ(checkMail(open, from, to), "") << "a relay without login may go unsecured";
}

// One character typed in the box goes out as the whole mail the settings describe (only its date
// and id are the run's own); the password comes from the environment and no log line holds it.
// A script taps the field, types (erasing a slip) and sends: the server gets what was typed.
TEST_F(MailTest, AScriptTypesTheFeedbackIntoTheFieldAndItIsMailed) {
    MailServer server("starttls", dir_.path(), certs_->path());
    ASSERT_NE(server.port(), 0);
    test::ScopedEnv password(kMailPasswordEnv, kPassword);
    const Settings mail = settings(server.port());
    NetWorker worker;
    openBox(worker, mail, nullptr);
    std::string error;
    auto steps = parseScript(
        "tap rate_us_Feedback_prompt/Panel/mail_box\n"
        "wait_frames 1\n"
        "type Level 4 is too hard\n"
        "wait_frames 1\n"
        "erase 4\n"
        "type easy \\#1\n"
        "wait_frames 1\n"
        "tap rate_submit\n"
        "wait_frames 1\n",
        "feedback.txt", &error);
    ASSERT_TRUE(steps) << error;
    ScriptPlayer player(std::move(*steps), "feedback.txt");
    while (!player.finished() && !player.failed()) {
        player.beforeFrame(engine_);
        engine_.step(1.f / 60.f);
    }
    ASSERT_FALSE(player.failed()) << player.error();
    EXPECT_FALSE(scene_.box->activeSelf());
    EXPECT_EQ(rateUs_feedBack::FeedBack.get(), "Level 4 is too easy #1");
    const auto result = runUntilDone(worker);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->sent) << result->error;
    EXPECT_TRUE(
        readBytes(dir_.file("message-1.eml")).ends_with("\r\n\r\nLevel 4 is too easy #1=\r\n"));
}

TEST_F(MailTest, OneCharacterIsMailedAndThePasswordIsNeverLogged) {
    MailServer server("starttls", dir_.path(), certs_->path());
    ASSERT_NE(server.port(), 0);
    test::ScopedEnv password(kMailPasswordEnv, kPassword);
    const Settings mail = settings(server.port());
    clearLog();
    NetWorker worker;
    openBox(worker, mail, "y");
    pressSend();
    const auto result = runUntilDone(worker);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->sent) << result->error;
    const std::string got = readBytes(dir_.file("message-1.eml"));
    const auto header = [&](const std::string& name) {
        const std::size_t at = got.find(name + ": ");
        return at == std::string::npos ? std::string()
                                       : got.substr(at, got.find("\r\n", at) + 2 - at);
    };
    const std::string id = header("Message-ID");
    ASSERT_TRUE(id.ends_with("@example.test>\r\n")) << id;
    std::string want = formatMail(
        MailMessage{"game@example.test", "support@example.test", "Quobblet/Android", "y"}, 0,
        id.substr(12, id.size() - 14));
    want.replace(0, want.find("\r\n") + 2, header("Date"));
    EXPECT_EQ(got, want);
    ASSERT_FALSE(logLines().empty());
    EXPECT_EQ(logLines().back(), "feedback mail sent");

    password.set("wrong-pass");
    openBox(worker, mail, "z");
    pressSend();
    const auto failed = runUntilDone(worker);
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->sent);
    EXPECT_EQ(logLines().back(), "feedback mail not sent: " + failed->error);
    for (const std::string& line : logLines()) {
        EXPECT_EQ(line.find("right-pass"), std::string::npos) << line;
        EXPECT_EQ(line.find("wrong-pass"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace qb
