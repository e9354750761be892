#pragma once
// The one way the game reads a file whole: level maps, input scripts, settings, the ad network
// script, the clip manifest, the font, cached pictures, sound clips. Only a regular file is read,
// and only up to the size its kind may have, so a named pipe, a device such as /dev/zero or a huge
// file given in place of one fails at once with a line naming the file and the reason, instead of
// waiting forever or filling the memory. Where the bytes come from is the installed FileSource:
// the system's files by default, SDL's file functions in the front end (which on a phone read
// from the package's assets).
#include <cstddef>
#include <functional>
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

// Reads through the installed source.
FileRead readWholeFile(const std::string& path, const FileKind& kind);
// Whether the installed source has a regular file at `path` (on a phone, a package asset).
bool fileExists(const std::string& path);

// "<path>: the <kind> cannot be read (<reason>)", the error line of every source.
std::string fileError(const std::string& path, const FileKind& kind, const std::string& reason);
// Why a file of this stat mode is no file to read ("a named pipe, not a file"), or "" for a
// regular file; and the reason a file is refused for its size.
const char* notRegularFile(unsigned mode);
std::string tooLargeReason(const FileKind& kind);
// The reading every source shares, once the file is open and known to be regular: `readSome`
// gives up to n bytes into the buffer, 0 at the end, -1 with *why at an error. `sizeHint` is the
// size the file claims; however the file grows, no more than kind.maxBytes + 1 bytes are read.
FileRead readUpToTheCap(const std::string& path, const FileKind& kind, std::size_t sizeHint,
                        const std::function<long long(char*, std::size_t, std::string*)>& readSome);

// Where the game's files are read from. A source keeps the rules above: regular files only (where
// the platform can tell), at most kind.maxBytes, errors made with fileError().
class FileSource {
  public:
    virtual ~FileSource() = default;
    virtual FileRead read(const std::string& path, const FileKind& kind) = 0;
    virtual bool exists(const std::string& path) = 0;

    // The installed source, or the system's files (SystemFileSource) when none is. The program
    // installs its own before it reads anything and puts nullptr back before the source goes;
    // resetRun() keeps it, like the settings, as the program's choice for the whole process.
    static FileSource& get();
    static void install(FileSource* source);
};

// The system's files, through open/fstat/read: a named pipe is opened without waiting for a
// writer and refused once its kind is known.
class SystemFileSource : public FileSource {
  public:
    FileRead read(const std::string& path, const FileKind& kind) override;
    bool exists(const std::string& path) override;
};

// From now on a write past the process's file-size limit (ulimit -f) fails as a write to a full
// disk does, with EFBIG, and takes the same way as any failed save; by default the signal sent
// for it ends the process without a word. The programs call it first thing.
void failWritesPastTheFileSizeLimit();

}  // namespace qb
