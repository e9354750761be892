/*
 * Renders host calls as text and carries game-request reports to the main thread. A posted report
 * goes through the hand-off queue, then to the handler or into the shared held slot.
 */
#include "platform/host_activity.h"

#include <utility>

#include "platform/handoff.h"

namespace qb {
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

void setGameRequestHandler(std::function<void(const std::string& count)> handler) {
    GameRequests& r = gameRequests();
    r.handler = std::move(handler);
    // The exchange empties the slot before the handler runs, so a held report is delivered once; a
    // null handler leaves it there.
    if (r.handler && r.held) r.handler(*std::exchange(r.held, {}));
}

void hostGameRequest(std::string count) {
    mainThreadQueue().post([count = std::move(count)] {
        GameRequests& r = gameRequests();
        if (r.handler)
            r.handler(count);
        else
            r.held = count;
    });
}

}  // namespace qb
