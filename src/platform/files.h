#pragma once
// The one way the game reads a file whole: level maps, input scripts, settings, the ad network
// script, the clip manifest, cached pictures. Only a regular file is read, and only up to the
// size its kind may have, so a named pipe, a device such as /dev/zero or a huge file given in
// place of one fails at once with a line naming the file and the reason, instead of waiting
// forever or filling the memory.
#include <cstddef>
#include <string>

namespace qb {

// What a file is to its reader: the name its errors use ("level map", "input script") and the
// most bytes a sound file of that kind can hold. Each reader keeps its kind beside its format.
struct FileKind {
    const char* name;
    std::size_t maxBytes;
};

struct FileRead {
    std::string bytes;
    // Empty when the file was read; else "<path>: the <kind> cannot be read (<reason>)".
    std::string error;
    // Nothing is at the path (a reader may take that as "none given").
    bool missing = false;
    explicit operator bool() const { return error.empty(); }
};

FileRead readWholeFile(const std::string& path, const FileKind& kind);

// From now on a write past the process's file-size limit (ulimit -f) fails as a write to a full
// disk does, with EFBIG, and takes the same way as any failed save; by default the signal sent
// for it ends the process without a word. The programs call it first thing.
void failWritesPastTheFileSizeLimit();

}  // namespace qb
