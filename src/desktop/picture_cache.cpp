/*
 * Keeps finished pictures on disk, one binary file for each name. store builds the whole file in
 * memory with Writer, ends it with a CRC-32 and renames a temporary into place; load reads the
 * file whole, checks its length, magic and checksum, then walks the fields with Reader. Both must
 * handle the same fields in the same order and types: magic, stamp, name, picture settings, level
 * sizes, pixels. The stamp is compared before the fields after it are read, so a file of another
 * build or driver comes back as Stale, not as Damaged.
 */
#include "desktop/picture_cache.h"

#include <zlib.h>

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/user_dirs.h"

#ifndef QB_PAINTER_HASH
#error "the build passes QB_PAINTER_HASH, the hash of the painter's source"
#endif

namespace qb {

namespace {

constexpr char kMagic[8] = {'Q', 'B', 'P', 'I', 'C', 'S', '1', '\n'};
constexpr std::uint32_t kMaxSide = 4096;
// A side of 4096 halved down to 1 gives 13 levels (4096, 2048, ... 1), so 16 leaves room.
constexpr std::uint32_t kMaxLevels = 16;
// A picture of the largest side with all its smaller levels takes some 86 MiB.
constexpr FileKind kCacheFile{"picture cache file", 96u << 20};

// Takes the running hash in h, so calls chain over several texts. The bytes are read as unsigned:
// a sign-extended one would flip the high bits of the hash.
std::uint64_t fnv1a(std::uint64_t h, const std::string& text) {
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

// Appends values as their raw bytes in memory, unpadded and in the machine's byte order. The
// template fits plain values only; an object that holds a pointer would have the pointer written,
// not what it points to.
class Writer {
  public:
    template <class T>
    void put(const T& v) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof v);
    }
    // Chosen over the template for byte vectors, so the elements are written. No length goes with
    // them: load works it out from the level's width and height.
    void put(const std::vector<std::uint8_t>& v) { bytes.insert(bytes.end(), v.begin(), v.end()); }
    std::vector<std::uint8_t> bytes;
};

// Reads from the front up to end, which leaves out the checksum. It keeps a reference to the
// string, so the string must outlive it.
class Reader {
  public:
    Reader(const std::string& b, std::size_t end) : b_(b), end_(end) {}
    template <class T>
    bool get(T* v) {
        // at_ never passes end_, so the difference cannot wrap; at_ + n could, for a huge n.
        if (end_ - at_ < sizeof(T)) return false;
        std::memcpy(v, b_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    bool get(std::size_t n, std::vector<std::uint8_t>* out) {
        if (end_ - at_ < n) return false;
        out->assign(b_.begin() + static_cast<std::ptrdiff_t>(at_),
                    b_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
        at_ += n;
        return true;
    }
    bool done() const { return at_ == end_; }

  private:
    const std::string& b_;
    std::size_t end_, at_ = 0;
};

// zlib takes the length as a uInt, so a long buffer goes in pieces of at most 1 GiB; the running
// value makes the result that of a single pass.
std::uint32_t crcOf(const std::uint8_t* p, std::size_t n) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (n > 0) {
        const uInt chunk = static_cast<uInt>(std::min<std::size_t>(n, 1u << 30));
        crc = crc32(crc, p, chunk);
        p += chunk;
        n -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

}  // namespace

PictureCache::PictureCache(std::string dir, std::uint64_t stamp)
    : dir_(std::move(dir)), stamp_(stamp) {}

std::string PictureCache::pathOf(const std::string& name) const {
    return dir_ + "/" + name + ".pic";
}

CacheLoad PictureCache::load(const std::string& name, PictureLevels* out) const {
    if (dir_.empty()) return CacheLoad::Missing;
    const FileRead read = readWholeFile(pathOf(name), kCacheFile);
    if (read.missing) return CacheLoad::Missing;
    if (!read) {
        logLine(read.error);
        return CacheLoad::Damaged;
    }
    const std::string& bytes = read.bytes;
    // The checksum closes the file: a file cut short or changed anywhere fails it.
    if (bytes.size() < sizeof kMagic + sizeof stamp_ + 4) return CacheLoad::Damaged;
    // At least 8 + 8 + 4 = 20 bytes are there, so taking 4 from the size cannot wrap, and the
    // magic and the stamp can be read below without a check.
    std::uint32_t crc = 0;
    std::memcpy(&crc, bytes.data() + bytes.size() - 4, 4);
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return CacheLoad::Damaged;
    if (crcOf(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() - 4) != crc)
        return CacheLoad::Damaged;

    Reader r(bytes, bytes.size() - 4);
    char magic[sizeof kMagic];
    std::uint64_t stamp = 0;
    r.get(&magic);
    r.get(&stamp);
    if (stamp != stamp_) return CacheLoad::Stale;
    std::uint32_t nameLen = 0, levels = 0;
    std::vector<std::uint8_t> storedName;
    // Moved to *out only at the end, so a file that fails half way leaves the caller's picture as
    // it was.
    PictureLevels got;
    art::Picture& pic = got.picture;
    std::uint8_t repeats = 0, shadow = 0;
    // The chain stops at the first read that fails. An overlong nameLen is refused before anything
    // is allocated, and the name is compared so that a file moved to another picture's path does
    // not load as that picture.
    if (!r.get(&nameLen) || !r.get(nameLen, &storedName) ||
        std::string(storedName.begin(), storedName.end()) != name || !r.get(&pic.worldTile) ||
        !r.get(&repeats) || !r.get(&pic.sliceBorder) || !r.get(&pic.sliceVirtual) ||
        !r.get(&shadow) || !r.get(&levels) || levels < 1 || levels > kMaxLevels)
        return CacheLoad::Damaged;
    pic.repeats = repeats != 0;
    pic.uiShadow = shadow != 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes(levels);
    for (auto& [w, h] : sizes)
        if (!r.get(&w) || !r.get(&h) || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
            return CacheLoad::Damaged;
    for (std::uint32_t i = 0; i < levels; ++i) {
        const auto [w, h] = sizes[i];
        // Level 0 goes into the picture itself, each later one into a new entry of mips. The
        // reference is used within this pass only, as the next emplace_back may move the entries.
        std::vector<std::uint8_t>& rgba = i == 0 ? pic.rgba : got.mips.emplace_back().rgba;
        if (!r.get(static_cast<std::size_t>(w) * h * 4, &rgba)) return CacheLoad::Damaged;
        if (i == 0) {
            pic.width = static_cast<int>(w);
            pic.height = static_cast<int>(h);
        } else {
            got.mips.back().width = static_cast<int>(w);
            got.mips.back().height = static_cast<int>(h);
        }
    }
    // Bytes left over mean that the sizes do not describe the file.
    if (!r.done()) return CacheLoad::Damaged;
    *out = std::move(got);
    return CacheLoad::Hit;
}

bool PictureCache::store(const std::string& name, const PictureLevels& levels,
                         std::string* error) const {
    // Without a folder nothing is kept, and that counts as success.
    if (dir_.empty()) return true;
    const art::Picture& pic = levels.picture;
    Writer w;
    w.put(kMagic);
    w.put(stamp_);
    w.put(static_cast<std::uint32_t>(name.size()));
    // put would take the template for a string and write the string object, so the characters are
    // appended here.
    w.bytes.insert(w.bytes.end(), name.begin(), name.end());
    w.put(pic.worldTile);
    w.put(static_cast<std::uint8_t>(pic.repeats));
    w.put(pic.sliceBorder);
    w.put(pic.sliceVirtual);
    w.put(static_cast<std::uint8_t>(pic.uiShadow));
    w.put(static_cast<std::uint32_t>(1 + levels.mips.size()));
    w.put(static_cast<std::uint32_t>(pic.width));
    w.put(static_cast<std::uint32_t>(pic.height));
    for (const PictureLevels::Level& l : levels.mips) {
        w.put(static_cast<std::uint32_t>(l.width));
        w.put(static_cast<std::uint32_t>(l.height));
    }
    w.put(pic.rgba);
    for (const PictureLevels::Level& l : levels.mips) w.put(l.rgba);
    // The sum is taken before put appends it, so it covers all but its own 4 bytes, just as load
    // checks it.
    w.put(crcOf(w.bytes.data(), w.bytes.size()));

    std::error_code ec;
    // A failure here needs no check: the fopen below then fails and is reported.
    std::filesystem::create_directories(dir_, ec);
    const std::string path = pathOf(name);
    // Another copy of the game may store the same picture at once: each writes its own
    // temporary, and the rename puts one whole file in place.
    const std::string temp = path + ".tmp" + std::to_string(getpid());
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    bool ok = f && std::fwrite(w.bytes.data(), 1, w.bytes.size(), f) == w.bytes.size();
    // fclose writes out what is still buffered, so a full disk may show only here. It stands
    // before ok so that the file is closed after a failed write too.
    if (f) ok = std::fclose(f) == 0 && ok;
    if (ok) {
        std::filesystem::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        std::filesystem::remove(temp, ec);
        if (error) *error = "cannot write the picture cache file " + path;
    }
    return ok;
}

std::string pictureCacheDir() {
    return userCacheFile("pictures");
}

// The newline after each name keeps the lists "ab", "c" and "a", "bc" from hashing alike; the
// order of the names counts too.
std::uint64_t pictureStamp(const std::string& driver, const std::vector<std::string>& names) {
    std::uint64_t h = fnv1a(0xcbf29ce484222325ull, QB_PAINTER_HASH);
    for (const std::string& name : names) h = fnv1a(h, name + "\n");
    return fnv1a(h, driver);
}

}  // namespace qb
