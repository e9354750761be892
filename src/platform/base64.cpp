/*
 * Converts between bytes and text by packing each group of three bytes into a 24-bit number and
 * cutting it into four 6-bit digits, or the reverse. Both directions rest on one alphabet, from
 * which the reverse table is built at compile time, so they cannot disagree.
 */
#include "platform/base64.h"

#include <array>

namespace qb {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Reverse table: 6-bit value of each alphabet character, -1 for every other byte.
constexpr std::array<std::int8_t, 256> makeReverse() {
    // All 256 byte values have an entry, so a lookup through unsigned char cannot leave the table.
    std::array<std::int8_t, 256> table{};
    for (auto& v : table) v = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr auto kReverse = makeReverse();

}  // namespace

std::string base64Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The bytes of "Man" make 0x4D616E, whose digits 19, 22, 5 and 46 spell "TWFu".
        const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        const std::uint32_t v = bytes[i] << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t g = 0; g < text.size(); g += 4) {
        const bool last = g + 4 == text.size();
        int pad = 0;
        // A "=" in third place counts as padding only if the fourth is one too; otherwise it meets
        // the table and is rejected.
        if (last) pad = (text[g + 3] == '=') + (text[g + 2] == '=' && text[g + 3] == '=');
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            int d = 0;
            if (k < 4 - pad) {
                d = kReverse[static_cast<unsigned char>(text[g + k])];
                if (d < 0) return std::nullopt;  // also rejects a stray "=" inside the text
            }
            // Padding shifts in zeros, so "TWE=" gives 0x4D6100 and yields two bytes, while "TWF="
            // gives 0x4D6140 and fails the check below.
            v = (v << 6) | static_cast<std::uint32_t>(d);
        }
        // Non-zero leftover bits mean the text was not produced by an encoder.
        if ((pad == 1 && (v & 0xff)) || (pad == 2 && (v & 0xffff))) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        if (pad < 2) out.push_back(static_cast<std::uint8_t>(v >> 8));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

}  // namespace qb
