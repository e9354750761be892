/*
 * Stores small pictures in a PictureCache, spoils or replaces the files on disk, and checks which
 * CacheLoad result a later load gives. A load depends on the file's content, the name asked for
 * and the stamp the cache was built with. Whatever made a load fail, storing the picture again
 * must make the next load a hit. The last test covers pictureStamp, which derives a stamp from a
 * driver string and the picture names.
 */
#include "desktop/picture_cache.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "../temp_dir.h"
#include "platform/log.h"

namespace qb {
namespace {

// A 2 by 2 picture needs 2 * 2 * 4 = 16 bytes of RGBA, and its single 1 by 1 mip needs 4. The
// tile, border and shadow values are set so that the round trip has something to bring back, while
// repeats is left alone and must come back false.
PictureLevels sample() {
    PictureLevels l;
    l.picture.width = 2;
    l.picture.height = 2;
    l.picture.rgba = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    l.picture.worldTile = 2.f;
    l.picture.sliceBorder = 3.f;
    l.picture.uiShadow = true;
    l.mips.push_back({1, 1, {7, 7, 7, 7}});
    return l;
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete before anything loads it.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(PictureCache, TellsHitMissingStaleAndDamaged) {
    const std::string dir = ::testing::TempDir() + "/picture_cache_test";
    using Spoil = std::function<void(const std::string& path)>;
    // Every file is written with stamp 1, so a readStamp of 2 stands for a different painter.
    // Spoil runs between the store and the load; null leaves the file as stored.
    const struct {
        const char* what;
        bool stored;
        std::uint64_t readStamp;
        Spoil spoil;
        CacheLoad want;
    } cases[] = {
        {"stored", true, 1, nullptr, CacheLoad::Hit},
        {"never stored", false, 1, nullptr, CacheLoad::Missing},
        {"another painter", true, 2, nullptr, CacheLoad::Stale},
        {"cut short", true, 1,
         [](const std::string& p) { writeBytes(p, bytesOf(p).substr(0, 40)); }, CacheLoad::Damaged},
        {"one byte short", true, 1,
         [](const std::string& p) {
             const std::string b = bytesOf(p);
             writeBytes(p, b.substr(0, b.size() - 1));
         },
         CacheLoad::Damaged},
        {"a pixel changed", true, 1,
         [](const std::string& p) {
             std::string b = bytesOf(p);
             // Flipping one bit always changes the byte and keeps the file's length, so a size
             // check alone would not notice this damage.
             b[b.size() - 10] ^= 0x40;
             writeBytes(p, b);
         },
         CacheLoad::Damaged},
        {"empty", true, 1, [](const std::string& p) { writeBytes(p, ""); }, CacheLoad::Damaged},
        {"not a cache file", true, 1,
         [](const std::string& p) { writeBytes(p, std::string(200, 'x')); }, CacheLoad::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without the directory. "never stored" depends on that, and the store
        // has to create both dir and "nested" itself.
        std::filesystem::remove_all(dir);
        const PictureCache writer(dir + "/nested", 1);
        std::string error;
        if (c.stored) {
            ASSERT_TRUE(writer.store("coin_icon", sample(), &error)) << error;
        }
        if (c.spoil) c.spoil(writer.pathOf("coin_icon"));
        PictureLevels got;
        // A fresh cache object does the reading, so the result comes from the file and not from
        // anything the writer remembers.
        EXPECT_EQ(PictureCache(dir + "/nested", c.readStamp).load("coin_icon", &got), c.want);
        if (c.want != CacheLoad::Hit) {
            EXPECT_TRUE(got.picture.rgba.empty());  // nothing half read
            // Painted again and stored over whatever was there, the picture is found next time.
            ASSERT_TRUE(
                PictureCache(dir + "/nested", c.readStamp).store("coin_icon", sample(), &error));
            EXPECT_EQ(PictureCache(dir + "/nested", c.readStamp).load("coin_icon", &got),
                      CacheLoad::Hit);
        }
        // Both paths meet here: got was filled either by the first load or by the one after the
        // picture was stored again.
        const PictureLevels want = sample();
        EXPECT_EQ(got.picture.rgba, want.picture.rgba);
        EXPECT_EQ(got.picture.width, 2);
        EXPECT_EQ(got.picture.worldTile, 2.f);
        EXPECT_EQ(got.picture.sliceBorder, 3.f);
        EXPECT_TRUE(got.picture.uiShadow);
        EXPECT_FALSE(got.picture.repeats);
        ASSERT_EQ(got.mips.size(), 1u);
        EXPECT_EQ(got.mips[0].rgba, want.mips[0].rgba);
    }
    std::filesystem::remove_all(dir);
}

TEST(PictureCache, AFileOfAnotherNameIsNotTaken) {
    const std::string dir = ::testing::TempDir() + "/picture_cache_names";
    const PictureCache cache(dir, 1);
    std::string error;
    ASSERT_TRUE(cache.store("heart", sample(), &error)) << error;
    // The copy is intact and has the right stamp; only its name is wrong. Without a check of the
    // name, the heart would be shown as star_on.
    std::filesystem::copy_file(cache.pathOf("heart"), cache.pathOf("star_on"));
    PictureLevels got;
    EXPECT_EQ(cache.load("star_on", &got), CacheLoad::Damaged);
    std::filesystem::remove_all(dir);
}

// In place of a cache file: a named pipe once held the start forever, a device such as /dev/zero
// was read until the memory ran out. Each is taken as damaged, and painting stores a file over it.
TEST(PictureCache, WhatIsNoFileIsDamagedAndAStoredPictureReplacesIt) {
    test::TempDir dir;
    const PictureCache cache(dir.path(), 1);
    std::string error;
    PictureLevels got;
    {
        const test::NamedPipe pipe(cache.pathOf("heart"));
        // The log is emptied first because the whole of it is compared below: the load must write
        // exactly this one line.
        clearLog();
        EXPECT_EQ(cache.load("heart", &got), CacheLoad::Damaged);
        EXPECT_EQ(logLines(),
                  std::vector<std::string>{
                      pipe.path() +
                      ": the picture cache file cannot be read (a named pipe, not a file)"});
    }
    ASSERT_TRUE(cache.store("heart", sample(), &error)) << error;
    EXPECT_EQ(cache.load("heart", &got), CacheLoad::Hit);

    std::filesystem::create_symlink("/dev/zero", cache.pathOf("star_on"));
    // In a child whose memory is bounded, so a reader that reads on does not take the machine's.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 1u << 30 is 1 GiB of address space, set as both the soft and the hard limit. It applies
        // to the child alone.
        const rlimit limit{1u << 30, 1u << 30};
        setrlimit(RLIMIT_AS, &limit);
        PictureLevels zero;
        // The result travels back as the exit status. _exit skips the exit handlers and stream
        // flushing inherited from the test process, which the parent will still run itself.
        _exit(static_cast<int>(cache.load("star_on", &zero)));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WEXITSTATUS means something only for a child that exited normally, so this has to be
    // asserted before the status is read.
    ASSERT_TRUE(WIFEXITED(status)) << "the reader was ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(CacheLoad::Damaged));
    ASSERT_TRUE(cache.store("star_on", sample(), &error)) << error;
    EXPECT_EQ(cache.load("star_on", &got), CacheLoad::Hit);
    // symlink_status looks at the entry itself without following it, so a store that wrote through
    // the link and left it in place would fail here.
    EXPECT_TRUE(
        std::filesystem::is_regular_file(std::filesystem::symlink_status(cache.pathOf("star_on"))));
}

// Equal inputs must give equal stamps, or no stored picture would be found again; a change of
// driver or of the list of names must give a different one.
TEST(PictureCache, StampFollowsTheDriver) {
    const std::vector<std::string> names = {"white", "coin_icon"};
    EXPECT_EQ(pictureStamp("llvmpipe 4.5", names), pictureStamp("llvmpipe 4.5", names));
    EXPECT_NE(pictureStamp("llvmpipe 4.5", names), pictureStamp("another 4.6", names));
    EXPECT_NE(pictureStamp("llvmpipe 4.5", names), pictureStamp("llvmpipe 4.5", {"white"}))
        << "a picture added or gone makes the cache stale";
}

}  // namespace
}  // namespace qb
