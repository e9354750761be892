#pragma once
// The runner's arguments of a shipped replay: its input and what its "# run:" line says.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qb::test {

// `name` is the replay's path under assets/replays/ ("Mode1/mode1_lvl1.txt").
inline std::vector<std::string> replayArgs(const std::string& name) {
    const std::string replay = std::string(QB_SOURCE_DIR) + "/assets/replays/" + name;
    std::vector<std::string> args = {"--input", replay};
    std::ifstream in(replay);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("# run:", 0) == 0) {
            std::istringstream words(line.substr(6));
            for (std::string w; words >> w;) args.push_back(w);
        }
    return args;
}

}  // namespace qb::test
