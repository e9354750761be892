#pragma once
// Calls into the host application around the game. On a phone that is the Java activity the game
// runs in: a call names one of its methods and passes boxed Java values (jni/jni_host_activity.h).
// The desktop has no host; there every call is recorded so runs and tests can see it.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qb {

// The host activity's Java class, and its static field that holds the running activity.
inline constexpr const char* kHostActivityClass = "com.games.apps.main.MainPanelActivity";
inline constexpr const char* kHostActivityField = "ctx";

// One argument: a java.lang.Boolean, java.lang.Integer or java.lang.String on the Java side.
using HostArg = std::variant<bool, int, std::string>;

struct HostCall {
    std::string method;
    std::vector<HostArg> args;
};
// "setAdLayout(1, 0)", "hideAds(true)", "set_AppId(\"1234\")".
std::string describe(const HostCall& call);

class HostActivity {
  public:
    virtual ~HostActivity() = default;
    // Calls the method on the running activity, no result read. "" when it ran; otherwise what
    // failed (no class, no activity, no such method, or the exception the method threw), and
    // the caller ends what it was doing.
    virtual std::string call(const std::string& method, const std::vector<HostArg>& args) = 0;

    // The installed host, or the recording one when none is.
    static HostActivity& get();
    static void install(HostActivity* host);
};

// The desktop's host: takes every call and keeps it.
class RecordingHostActivity : public HostActivity {
  public:
    std::string call(const std::string& method, const std::vector<HostArg>& args) override {
        calls.push_back({method, args});
        return "";
    }
    std::vector<HostCall> calls;
};

// The one used when nothing else is installed.
RecordingHostActivity& recordingHostActivity();

// The game-request handler and a report kept while none is set; a part of the run context.
struct GameRequests {
    std::function<void(const std::string&)> handler;  // main thread only
    std::optional<std::string> held;
};
GameRequests& gameRequests();

// The host's one call into the game: the number of friends the player invited, as decimal text.
// The host makes it on a thread of its own; hostGameRequest hands it to the main thread, where the
// handler set last takes it when the engine drains the hand-off queue. A report that arrives while
// no handler is set is kept for the next one set (the latest report only).
void setGameRequestHandler(std::function<void(const std::string& count)> handler);
void hostGameRequest(std::string count);  // any thread

}  // namespace qb
