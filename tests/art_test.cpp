// The named pictures: every one is painted, none is blank, no two are the same, and the art
// docs describe each of them.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "art/art.h"

namespace qb {
namespace {

TEST(Art, EveryPictureIsPaintedAndDistinct) {
    // Keyed by the bytes alone, with the name kept so that a clash can say which earlier picture
    // it matches.
    std::map<std::vector<std::uint8_t>, std::string> seen;
    for (const std::string& name : art::catalogue()) {
        auto pic = art::makePicture(name);
        ASSERT_TRUE(pic) << name;
        // Four bytes a pixel; the loops below step by four and rely on this.
        ASSERT_EQ(pic->rgba.size(), static_cast<std::size_t>(pic->width) * pic->height * 4) << name;
        std::size_t covered = 0;
        for (std::size_t i = 3; i < pic->rgba.size(); i += 4) covered += pic->rgba[i] > 0;
        // More than a twentieth of the pixels must have some alpha: for 64 x 64 that is over 204
        // of 4096.
        EXPECT_GT(covered, pic->rgba.size() / 4 / 20) << name << " is (nearly) empty";
        if (name != "black" && name != "white") {
            auto [it, fresh] = seen.emplace(pic->rgba, name);
            EXPECT_TRUE(fresh) << name << " looks exactly like " << it->second;
        }
        // Premultiplied: no colour above its alpha.
        for (std::size_t i = 0; i < pic->rgba.size(); i += 4)
            for (int k = 0; k < 3; ++k) ASSERT_LE(pic->rgba[i + k], pic->rgba[i + 3]) << name;
    }
    EXPECT_FALSE(art::makePicture("no_such_picture"));
}

TEST(Art, TheWalkSheetHasFourFramesThatDiffer) {
    auto sheet = art::makePicture("burglar");
    ASSERT_TRUE(sheet);
    // Four square frames side by side, so the height also serves as the frame width below.
    ASSERT_EQ(sheet->width, 4 * sheet->height);
    auto frame = [&](int f) {
        std::vector<std::uint8_t> out;
        for (int y = 0; y < sheet->height; ++y) {
            // Skips y whole sheet rows, then f frames: at height 64, row 1 of frame 2 starts at
            // byte (256 + 128) * 4 = 1536.
            const auto* row =
                &sheet->rgba[(static_cast<std::size_t>(y) * sheet->width + f * sheet->height) * 4];
            out.insert(out.end(), row, row + sheet->height * 4);
        }
        return out;
    };
    EXPECT_NE(frame(0), frame(1));
    EXPECT_NE(frame(1), frame(3));
    EXPECT_EQ(frame(0), frame(2));  // both stand
}

TEST(Art, TheDocsDescribeEveryPicture) {
    // If the file cannot be opened the text stays empty, and every lookup fails.
    std::ifstream in(QB_SOURCE_DIR "/docs/art.md");
    std::stringstream text;
    text << in.rdbuf();
    // The backquotes keep a name from matching inside a longer one.
    for (const std::string& name : art::catalogue())
        EXPECT_NE(text.str().find("`" + name + "`"), std::string::npos) << name;
}

}  // namespace
}  // namespace qb
