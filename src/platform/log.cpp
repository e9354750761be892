#include "platform/log.h"

#include <cstdio>

namespace qb {
namespace {
std::vector<std::string>& lines() {
    static std::vector<std::string> all;
    return all;
}
bool g_echo = true;
}  // namespace

void Log(const std::string& line) {
    // Keep memory bounded on long runs; tests only look at recent lines.
    if (lines().size() > 10000) lines().erase(lines().begin(), lines().begin() + 5000);
    lines().push_back(line);
    if (g_echo) std::fprintf(stderr, "%s\n", line.c_str());
}
const std::vector<std::string>& LogLines() { return lines(); }
void ClearLog() { lines().clear(); }
void SetLogEcho(bool echo) { g_echo = echo; }

}  // namespace qb
