// The label font is read through the game's one file reader: a path that is no font file turns text
// off with one line naming it, where a named pipe once held the start forever.
#include "desktop/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../temp_dir.h"
#include "platform/log.h"

namespace qb {
namespace {

TEST(TextCache, AFontPathThatIsNoFontFileTurnsTextOffWithALineNamingIt) {
    setLogEcho(false);
    test::TempDir dir;
    const test::NamedPipe pipe(dir.file("pipe.ttf"));
    std::filesystem::create_directories(dir.file("folder.ttf"));
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir.file("missing.ttf"), "No such file or directory"},
        {dir.file("folder.ttf"), "a folder, not a file"},
        {pipe.path(), "a named pipe, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        clearLog();
        TextCache text;
        EXPECT_FALSE(text.init(c.path));
        EXPECT_EQ(logLines(),
                  std::vector<std::string>{"Text is off: " + c.path +
                                           ": the font file cannot be read (" + c.reason + ")"});
    }
    setLogEcho(true);
}

TEST(TextCache, TheShippedFontOpens) {
    const std::string font = QB_SOURCE_DIR "/assets/fonts/DejaVuSans.ttf";
    TextCache text;
    EXPECT_TRUE(text.init(font));
}

}  // namespace
}  // namespace qb
