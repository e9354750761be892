/*
 * Builds the path as text from environment variables, testing for null before the leading slash,
 * and neither creates nor checks the folder.
 */
#include "platform/user_dirs.h"

#include <cstdlib>

namespace qb {

std::string userFilePath(const char* xdgVar, const char* homeSubdir, const std::string& file) {
    if (const char* xdg = std::getenv(xdgVar); xdg && xdg[0] == '/')
        return std::string(xdg) + "/quobblet/" + file;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/" + homeSubdir + "/quobblet/" + file;
    return "";
}

}  // namespace qb
