// Reading a file whole: regular files only, up to the size of their kind, with one line naming the
// file and the reason otherwise; and the engine's readers that go through it.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/components.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "temp_dir.h"

namespace qb {
namespace {

constexpr FileKind kSmall{"test file", 16};

TEST(ReadWholeFile, ReadsARegularFileUpToItsKindsSize) {
    test::TempDir dir;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"with a NUL inside", std::string("a\0b", 3)},
        {"exactly as large as the kind may be", std::string(kSmall.maxBytes, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeBytes(dir.file("f"), c.bytes);
        const FileRead read = readWholeFile(dir.file("f"), kSmall);
        EXPECT_TRUE(read) << read.error;
        EXPECT_EQ(read.bytes, c.bytes);
    }
}

// Each of these once held a reader forever (a pipe nobody writes to) or filled the memory (a
// device that never ends); now each fails at once.
TEST(ReadWholeFile, WhatIsNoFileOrTooLargeFailsWithOneLineNamingTheFileAndWhy) {
    test::TempDir dir;
    const test::UnreadablePaths paths(dir.path(), kSmall.name, kSmall.maxBytes);
    for (const auto& c : paths.cases()) {
        SCOPED_TRACE(c.path);
        const FileRead read = readWholeFile(c.path, kSmall);
        EXPECT_FALSE(read);
        EXPECT_EQ(read.error, c.path + ": the test file cannot be read (" + c.reason + ")");
        EXPECT_EQ(read.missing, c.missing);
        EXPECT_TRUE(read.bytes.empty());
    }
}

TEST(FileReaders, SettingsAndTheClipManifestNameAFileTheyCannotRead) {
    setLogEcho(false);
    test::TempDir dir;
    const test::NamedPipe pipe(dir.file("pipe"));
    const struct {
        const char* what;
        std::function<bool()> read;
        std::string line;
    } cases[] = {
        {"a settings file named on the command line",
         [&] { return Settings().loadUser(pipe.path(), true); },
         "settings: " + pipe.path() +
             ": the settings file cannot be read (a named pipe, not a file); its settings are "
             "not used"},
        {"the settings defaults", [&] { return Settings().loadDefaults(pipe.path()); },
         "settings: " + pipe.path() +
             ": the settings file cannot be read (a named pipe, not a file); its settings are "
             "not used"},
        {"the clip manifest", [&] { return AudioClips::loadManifest(pipe.path()); },
         pipe.path() + ": the clip manifest cannot be read (a named pipe, not a file)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearLog();
        EXPECT_FALSE(c.read());
        EXPECT_EQ(logLines(), std::vector<std::string>{c.line});
    }
    setLogEcho(true);
}

}  // namespace
}  // namespace qb
