/*
 * Reads whole files into memory under a size limit set by their kind, and words each failure as a
 * message naming the path and the kind. The free functions pass through FileSource::get(), so the
 * source installed there decides where bytes come from. The system source opens the path, checks
 * what it opened, then lends readUpToTheCap a callback over the descriptor; that function owns the
 * buffer and enforces the limit. A failed read comes back with its bytes cleared and its error
 * set.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <system_error>

namespace qb {
namespace {

// Uses a larger unit only when it divides evenly, so a limit is never rounded: 2097152 gives "2
// MiB", but 1536 stays "1536 bytes".
std::string sizeText(std::size_t bytes) {
    constexpr std::size_t kKiB = 1024, kMiB = kKiB * kKiB;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string fileError(const std::string& path, const FileKind& kind, const std::string& reason) {
    return path + ": the " + kind.name + " cannot be read (" + reason + ")";
}

// The result is never null, so read() can look at its first character directly.
const char* notRegularFile(unsigned mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "a folder, not a file";
    if (S_ISFIFO(mode)) return "a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
    if (S_ISSOCK(mode)) return "a socket, not a file";
    return "not a regular file";
}

std::string tooLargeReason(const FileKind& kind) {
    return "larger than " + sizeText(kind.maxBytes) + ", the most a " + kind.name + " may hold";
}

FileRead readWholeFile(const std::string& path, const FileKind& kind) {
    return FileSource::get().read(path, kind);
}

bool fileExists(const std::string& path) {
    return FileSource::get().exists(path);
}

// stat follows symbolic links, so a link to a regular file counts, while a folder or a failed
// lookup does not.
bool SystemFileSource::exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FileRead SystemFileSource::read(const std::string& path, const FileKind& kind) {
    FileRead out;
    auto fail = [&](const std::string& reason) {
        out.bytes.clear();
        out.error = fileError(path, kind, reason);
        return out;
    };
    auto systemReason = [](int err) { return std::generic_category().message(err); };

    // Without O_NONBLOCK, opening a named pipe waits for a writer that may never come; the kind
    // of file is known only once it is open (a check before could be raced).
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Saved first, since later calls may change errno.
        const int err = errno;
        out.missing = err == ENOENT;
        return fail(systemReason(err));
    }
    // Closes the descriptor on every return below, and only after readUpToTheCap has finished with
    // it.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(systemReason(errno));
    if (const char* why = notRegularFile(st.st_mode); *why) return fail(why);
    // Refuses early, before any buffer is allocated; a file of exactly maxBytes passes.
    if (static_cast<unsigned long long>(st.st_size) > kind.maxBytes)
        return fail(tooLargeReason(kind));

    return readUpToTheCap(path, kind, static_cast<std::size_t>(st.st_size),
                          [&](char* into, std::size_t n, std::string* why) -> long long {
                              for (;;) {
                                  const ssize_t got = ::read(fd, into, n);
                                  if (got >= 0) return got;
                                  // A signal can interrupt a read before any data arrives; that is
                                  // no failure, so the read is tried again.
                                  if (errno != EINTR) {
                                      *why = systemReason(errno);
                                      return -1;
                                  }
                              }
                          });
}

FileRead readUpToTheCap(
    const std::string& path, const FileKind& kind, std::size_t sizeHint,
    const std::function<long long(char*, std::size_t, std::string*)>& readSome) {
    FileRead out;
    auto fail = [&](const std::string& reason) {
        out.bytes.clear();
        out.error = fileError(path, kind, reason);
        return out;
    };
    // The size is only a hint: the file may grow or shrink while it is read.
    out.bytes.resize(std::min(sizeHint, kind.maxBytes) + 1);
    // The spare byte in the buffer lets the end be met without growing: a hint of 100 gives 101
    // bytes, and after 100 are read the next call asks for one and gets 0.
    std::size_t have = 0;
    for (;;) {
        if (have == out.bytes.size()) {
            if (have > kind.maxBytes) return fail(tooLargeReason(kind));
            // Here have is at most maxBytes, so the new size is always larger and readSome is
            // never asked for 0 bytes, whose answer would look like the end. A full 101 grows to
            // 4298, or to maxBytes + 1 if that is less.
            out.bytes.resize(std::min(kind.maxBytes + 1, have * 2 + 4096));
        }
        std::string why;
        const long long n = readSome(out.bytes.data() + have, out.bytes.size() - have, &why);
        if (n < 0) return fail(why);
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    if (have > kind.maxBytes) return fail(tooLargeReason(kind));
    out.bytes.resize(have);
    return out;
}

void failWritesPastTheFileSizeLimit() {
    // The signal's default action ends the process; once ignored, such a write fails with EFBIG
    // and the writer can handle it. This holds for the whole process.
    signal(SIGXFSZ, SIG_IGN);
}

}  // namespace qb
