#include "platform/host_activity.h"

#include <optional>
#include <utility>

#include "platform/handoff.h"

namespace qb {
namespace {
HostActivity* g_host = nullptr;
// Main thread only.
std::function<void(const std::string&)> g_gameRequest;
std::optional<std::string> g_heldGameRequest;
}  // namespace

std::string describe(const HostCall& call) {
    std::string out = call.method + "(";
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        if (i) out += ", ";
        const HostArg& a = call.args[i];
        if (const bool* b = std::get_if<bool>(&a))
            out += *b ? "true" : "false";
        else if (const int* n = std::get_if<int>(&a))
            out += std::to_string(*n);
        else
            out += "\"" + std::get<std::string>(a) + "\"";
    }
    return out + ")";
}

RecordingHostActivity& recordingHostActivity() {
    static RecordingHostActivity host;
    return host;
}

HostActivity& HostActivity::get() {
    return g_host ? *g_host : recordingHostActivity();
}

void HostActivity::install(HostActivity* host) {
    g_host = host;
}

void setGameRequestHandler(std::function<void(const std::string& count)> handler) {
    g_gameRequest = std::move(handler);
    if (g_gameRequest && g_heldGameRequest) g_gameRequest(*std::exchange(g_heldGameRequest, {}));
}

void hostGameRequest(std::string count) {
    mainThreadQueue().post([count = std::move(count)] {
        if (g_gameRequest)
            g_gameRequest(count);
        else
            g_heldGameRequest = count;
    });
}

}  // namespace qb
