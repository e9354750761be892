#include "desktop/sdl_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace qb {

namespace {

// On a phone a relative path names an asset inside the package, which only SDL can open; the
// system can tell nothing of it.
bool systemCanTell(const std::string& path) {
#ifdef __ANDROID__
    return !path.empty() && path[0] == '/';
#else
    (void)path;
    return true;
#endif
}

}  // namespace

SDL_RWops* openSdlFile(const std::string& path, const FileKind& kind, std::string* error,
                       bool* missing) {
    if (missing) *missing = false;
    const bool told = systemCanTell(path);
    if (told) {
        // Before opening: SDL opens a named pipe by waiting for a writer that may never come.
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            const int err = errno;
            if (missing) *missing = err == ENOENT;
            *error = fileError(path, kind, std::generic_category().message(err));
            return nullptr;
        }
        if (const char* why = notRegularFile(st.st_mode); *why) {
            *error = fileError(path, kind, why);
            return nullptr;
        }
        if (static_cast<unsigned long long>(st.st_size) > kind.maxBytes) {
            *error = fileError(path, kind, tooLargeReason(kind));
            return nullptr;
        }
    }
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        // A package asset that does not open is one the package lacks.
        if (missing && !told) *missing = true;
        *error = fileError(path, kind, SDL_GetError());
        return nullptr;
    }
    if (const Sint64 size = SDL_RWsize(file);
        size >= 0 && static_cast<unsigned long long>(size) > kind.maxBytes) {
        SDL_RWclose(file);
        *error = fileError(path, kind, tooLargeReason(kind));
        return nullptr;
    }
    return file;
}

FileRead SdlFileSource::read(const std::string& path, const FileKind& kind) {
    FileRead out;
    SDL_RWops* file = openSdlFile(path, kind, &out.error, &out.missing);
    if (!file) return out;
    struct Closer {
        SDL_RWops* file;
        ~Closer() { SDL_RWclose(file); }
    } closer{file};
    // Unknown (-1) where SDL cannot tell the size.
    const Sint64 size = SDL_RWsize(file);
    return readUpToTheCap(path, kind, static_cast<std::size_t>(std::max<Sint64>(size, 0)),
                          [&](char* into, std::size_t n, std::string* why) -> long long {
                              SDL_ClearError();
                              const std::size_t got = SDL_RWread(file, into, 1, n);
                              // SDL tells an error from the end only by its message.
                              if (const char* e = SDL_GetError(); got == 0 && e && *e) {
                                  *why = e;
                                  return -1;
                              }
                              return static_cast<long long>(got);
                          });
}

bool SdlFileSource::exists(const std::string& path) {
    if (systemCanTell(path)) return SystemFileSource().exists(path);
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file) SDL_RWclose(file);
    return file != nullptr;
}

AppFolders sdlAppFolders() {
    // No organisation folder: on the desktop SDL's folder is then $XDG_DATA_HOME/quobblet/ (else
    // ~/.local/share/quobblet/), where the game always kept its store, so nothing has to move. A
    // phone gives the app's own storage whatever the names.
    char* pref = SDL_GetPrefPath("", "quobblet");
    if (!pref) return {};
    AppFolders folders;
    folders.data = pref;
    folders.cache = folders.data + "cache/";
    SDL_free(pref);
    return folders;
}

}  // namespace qb
