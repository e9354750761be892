#pragma once
// The desktop game: window, loop, drawing, sound, input, recording and replay, screenshots.
#include <string>
#include <vector>

namespace qb {

// Runs the game with the arguments after the program name; returns the exit code (0, 1 for a
// failure of the window or the GL context, 2 for bad arguments or a bad script).
int runDesktop(const std::vector<std::string>& args);

}  // namespace qb
