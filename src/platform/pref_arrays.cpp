/*
 * Packs flag and integer lists into Base64 text and unpacks them again. The encoders build a byte
 * record and encode it. The decoders check the record's size and type before reading an element,
 * and answer a bad one with nullopt and a short reason worded to follow a key's name in a log
 * line.
 */
#include <cstdint>

#include "platform/base64.h"
#include "platform/prefs.h"

// Arrays saved as one text value: a Base64 record of a type byte and little-endian 32-bit words
// (an int array), or a count and packed bits (a flag array).
namespace qb {

namespace {

constexpr std::uint8_t kIntArrayType = 1;
constexpr std::uint8_t kFlagArrayType = 2;

// Shifts the unsigned form, lowest byte first: 258 becomes the bytes 2, 1, 0, 0.
void putInt32(std::vector<std::uint8_t>& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

// Does not check the range: the caller must know that four bytes start at this position.
std::int32_t readInt32(const std::vector<std::uint8_t>& in, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(in[at + i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

}  // namespace

std::string encodeFlagArray(const std::vector<bool>& flags) {
    std::vector<std::uint8_t> record{kFlagArrayType};
    // The count is stored because the bits fill whole bytes: 10 flags take two bytes, and six bits
    // are left over.
    putInt32(record, static_cast<std::int32_t>(flags.size()));
    // Five bytes come before the bits, the type and the count. The new bytes start at zero, so
    // only true flags need setting.
    record.resize(5 + (flags.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (flags[i]) record[5 + i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    return base64Encode(record);
}

std::optional<std::vector<bool>> decodeFlagArray(std::string_view text, std::string* problem) {
    const auto record = base64Decode(text);
    std::string why;
    if (!record) {
        why = "does not hold Base64 text";
    } else if (record->size() <= 5) {
        // This size check must come first, since the later ones read the type and the count. It
        // also refuses a record with no flag bytes, which is what an empty list encodes to.
        why = "holds a record of " + std::to_string(record->size()) + " bytes";
    } else if ((*record)[0] != kFlagArrayType) {
        why = "holds a record of type " + std::to_string((*record)[0]);
    } else if (const std::int32_t n = readInt32(*record, 1); n < 0 || n > kMaxFlagCount) {
        why = "holds a flag count of " + std::to_string(n);
    }
    if (!why.empty()) {
        if (problem) *problem = why;
        return std::nullopt;
    }
    const std::int32_t count = readInt32(*record, 1);
    // The stored bits are cut to the count, or padded with false when the count is larger.
    std::vector<bool> flags(static_cast<std::size_t>(count), false);
    const std::size_t stored = (record->size() - 5) * 8;
    for (std::size_t i = 0; i < flags.size() && i < stored; ++i)
        flags[i] = ((*record)[5 + i / 8] >> (i % 8)) & 1;
    return flags;
}

std::string encodeIntArray(const std::vector<int>& values) {
    std::vector<std::uint8_t> record{kIntArrayType};
    record.reserve(1 + 4 * values.size());
    for (int v : values) putInt32(record, v);
    return base64Encode(record);
}

std::optional<std::vector<int>> decodeIntArray(std::string_view text, std::string* problem) {
    const auto record = base64Decode(text);
    std::string why;
    if (!record) {
        // The empty case is tested first because 0 - 1 would wrap around. Nine bytes hold two
        // values; a type byte alone is an empty list.
        why = "does not hold Base64 text";
    } else if (record->empty() || (record->size() - 1) % 4 != 0) {
        why = "holds a record of " + std::to_string(record->size()) + " bytes";
    } else if ((*record)[0] != kIntArrayType) {
        why = "holds a record of type " + std::to_string((*record)[0]);
    }
    if (!why.empty()) {
        if (problem) *problem = why;
        return std::nullopt;
    }
    std::vector<int> values;
    for (std::size_t at = 1; at < record->size(); at += 4) values.push_back(readInt32(*record, at));
    return values;
}

}  // namespace qb
