/*
 * Puts a fuzz input on disk, for code that takes a path; each call overwrites the same per-process
 * file.
 */
#include "fuzz_input.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace qb::fuzz {

std::string writeInput(const std::uint8_t* data, std::size_t size, const char* extension) {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("qb-fuzz-" + std::to_string(getpid()) + extension))
                                        .string();
    // The temporary stream closes when this statement ends, flushing the bytes before the path is
    // returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace qb::fuzz
