#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string base64Encode(std::span<const std::uint8_t> bytes);

// Strict decoder: the text must be whole 4-character groups of the standard alphabet, padded
// with "=" only at the end, with the unused bits of the last group zero. Anything else
// (whitespace, URL-safe letters, missing padding) yields nullopt, so a damaged entry is never
// half-read. The empty text decodes to no bytes.
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

}  // namespace qb
