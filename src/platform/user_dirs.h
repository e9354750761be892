#pragma once
// Where the game keeps files of its own: the preference store, the user's settings file, the
// picture cache. A front end that is given folders for the app (SDL_GetPrefPath on the desktop
// and on a phone) sets them before anything is read; otherwise, as in the headless runner, they
// follow the XDG rules ($XDG_DATA_HOME, $XDG_CONFIG_HOME, $XDG_CACHE_HOME, else under $HOME).
#include <string>

namespace qb {

// Each empty or a folder path ending in '/'.
struct AppFolders {
    std::string data;   // the store and the user's settings file
    std::string cache;  // what can be made again
};
// Kept in the run context for the whole process (resetRun() keeps them).
void setAppFolders(AppFolders folders);
const AppFolders& appFolders();

// A file of the game's own in one of the user's folders: $<xdgVar>/quobblet/<file>, else
// $HOME/<homeSubdir>/quobblet/<file>. Relative paths in either variable are invalid and ignored;
// empty when neither gives an absolute folder.
std::string userFilePath(const char* xdgVar, const char* homeSubdir, const std::string& file);

// <app data folder>/<file>, or, without one, the XDG path of `xdgVar`/`homeSubdir`. Where the app
// folder holds no such file and the XDG path holds one (the place the desktop game kept it before
// it had an app folder), that one: a player's store or settings are read where they are, never
// left behind.
std::string userDataFile(const char* xdgVar, const char* homeSubdir, const std::string& file);
// <app cache folder>/<file>, or $XDG_CACHE_HOME/quobblet/<file> (else ~/.cache/quobblet/<file>).
std::string userCacheFile(const std::string& file);

}  // namespace qb
