// The screenshot writer's files decode back to the same pixels (chunks, CRCs, zlib stream).
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "desktop/png.h"

namespace qb {
namespace {

// Joins four bytes with the most significant first, the order PNG uses for lengths, sizes and
// CRCs: 00 00 00 0D gives 13. The caller must keep at + 3 inside the buffer.
std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) |
           (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}

TEST(Png, DecodesToTheSamePixels) {
    const int w = 5, h = 3;
    std::vector<std::uint8_t> px(w * h * 4);
    // The step of 37 is odd, so the 60 bytes all differ even where the sum wraps at 256, and a
    // swapped channel or row shows.
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const auto path = std::filesystem::temp_directory_path() / "qb_png_test.png";
    std::string error;
    ASSERT_TRUE(writePng(path.string(), w, h, px, &error)) << error;

    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(path);
    ASSERT_GT(file.size(), 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
    std::vector<std::uint8_t> idat;
    std::vector<std::string> types;
    // A chunk is length, type, data and CRC, 12 bytes besides its data. IHDR's 13 data bytes move
    // the position from 8 to 33.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t len = be32(file, at);
        const std::string type(file.begin() + at + 4, file.begin() + at + 8);
        types.push_back(type);
        // The CRC covers the type and the data but not the length field.
        const uLong crc = crc32(0L, file.data() + at + 4, len + 4);
        EXPECT_EQ(crc, be32(file, at + 8 + len)) << type;
        if (type == "IHDR") {
            EXPECT_EQ(be32(file, at + 8), std::uint32_t(w));
            EXPECT_EQ(be32(file, at + 12), std::uint32_t(h));
            EXPECT_EQ(file[at + 16], 8);  // bit depth
            EXPECT_EQ(file[at + 17], 6);  // RGBA
        }
        if (type == "IDAT")
            idat.insert(idat.end(), file.begin() + at + 8, file.begin() + at + 8 + len);
        at += 12 + len;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    std::vector<std::uint8_t> raw((w * 4 + 1) * h);
    // uncompress reads this as the room available and writes back the length produced, here 3 rows
    // of 21 bytes, or 63.
    uLongf rawLen = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawLen, idat.data(), idat.size()), Z_OK);
    ASSERT_EQ(rawLen, raw.size());
    for (int y = 0; y < h; ++y) {
        EXPECT_EQ(raw[y * (w * 4 + 1)], 0);  // filter: none
        for (int i = 0; i < w * 4; ++i) EXPECT_EQ(raw[y * (w * 4 + 1) + 1 + i], px[y * w * 4 + i]);
    }
}

TEST(Png, RefusesABadSizeAndAnUnwritablePath) {
    std::string error;
    EXPECT_FALSE(writePng("/tmp/x.png", 2, 2, std::vector<std::uint8_t>(3), &error));
    // Four bytes are right for one pixel, so only the path can fail here.
    EXPECT_FALSE(writePng("/nonexistent-dir/x.png", 1, 1, std::vector<std::uint8_t>(4), &error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

}  // namespace
}  // namespace qb
