#pragma once
// The front end's files through SDL: every file the game reads comes through SDL's file functions
// (SDL_RWFromFile, SDL_RWsize, SDL_RWread), which on a phone read the package's assets, and the
// game's own files go in the folders SDL gives the app (SDL_GetPrefPath). The rules of the
// engine's reader hold here too: where the system can tell (every path on the desktop, an absolute
// one on a phone), only a regular file is opened, a named pipe or a device is refused before it
// is opened, and no kind is read past its size.
#include <SDL.h>

#include <string>

#include "platform/files.h"
#include "platform/user_dirs.h"

namespace qb {

// `path` opened to read as a file of `kind`, for a reader that takes it piece by piece (the
// music); the caller closes it. Null, with *error as fileError() makes it and *missing when
// nothing is there, for what is no regular file or is larger than the kind may be.
SDL_RWops* openSdlFile(const std::string& path, const FileKind& kind, std::string* error,
                       bool* missing = nullptr);

// readWholeFile() through openSdlFile(); the front end installs it for the whole run.
class SdlFileSource : public FileSource {
  public:
    FileRead read(const std::string& path, const FileKind& kind) override;
    bool exists(const std::string& path) override;
};

// The app's folders as SDL gives them: SDL_GetPrefPath's folder for the store and the settings,
// and "cache/" in it for the picture cache. Empty (the engine's own rules) when SDL gives none.
AppFolders sdlAppFolders();

}  // namespace qb
