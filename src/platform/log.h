#pragma once
#include <string>
#include <vector>

namespace qb {

// Plain log lines, no levels. Lines go to stderr and are kept in memory so tests can read them.
void logLine(const std::string& line);
const std::vector<std::string>& logLines();
void clearLog();
// When false, lines are only kept in memory (the headless runner keeps stdout/stderr clean).
void setLogEcho(bool echo);

}  // namespace qb
