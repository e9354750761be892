#pragma once
// Shared by the fuzz targets: each defines LLVMFuzzerTestOneInput. Built with libFuzzer they
// explore; built with replay_main.cpp they play the seeds and the kept crash cases as a test.
#include <cstddef>
#include <cstdint>
#include <string>

namespace qb::fuzz {

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A file holding the input, for readers that take a path; one per process, rewritten each run.
std::string writeInput(const std::uint8_t* data, std::size_t size, const char* extension);

}  // namespace qb::fuzz
