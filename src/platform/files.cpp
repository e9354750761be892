#include "platform/files.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace qb {

std::optional<std::string> readWholeFile(const std::string& path, std::string* problem) {
    // A folder opens as a stream on Linux, and reading it throws from inside the stream.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        *problem = "is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *problem = "cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace qb
