#include "platform/host_activity.h"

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

}  // namespace qb
