/*
 * Chooses the path of a file the game keeps, from the app's own folder first and then from the XDG
 * variables or $HOME, without creating any folder.
 */
#include "platform/user_dirs.h"

#include <sys/stat.h>

#include <cstdlib>

namespace qb {

std::string userFilePath(const char* xdgVar, const char* homeSubdir, const std::string& file) {
    if (const char* xdg = std::getenv(xdgVar); xdg && xdg[0] == '/')
        return std::string(xdg) + "/quobblet/" + file;
    // With HOME=/home/me and the XDG variable unset, `.cache` and `a.png` give
    // /home/me/.cache/quobblet/a.png.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/" + homeSubdir + "/quobblet/" + file;
    return "";
}

std::string userDataFile(const char* xdgVar, const char* homeSubdir, const std::string& file) {
    const std::string old = userFilePath(xdgVar, homeSubdir, file);
    const std::string& folder = appFolders().data;
    if (folder.empty()) return old;
    const std::string path = folder + file;
    struct stat st {};
    // lstat: a link at the new place is something the player put there.
    if (old.empty() || old == path || ::lstat(path.c_str(), &st) == 0) return path;
    // stat follows links, so a link to a regular file counts at the old place; a folder there does
    // not.
    return ::stat(old.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? old : path;
}

std::string userCacheFile(const std::string& file) {
    const std::string& folder = appFolders().cache;
    return folder.empty() ? userFilePath("XDG_CACHE_HOME", ".cache", file) : folder + file;
}

}  // namespace qb
