#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace qb::test {

// Sets (or, with null, unsets) an environment variable and puts the old value back at the end.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        set(value);
    }
    ~ScopedEnv() {
        had_ ? (void)setenv(name_.c_str(), old_.c_str(), 1) : (void)unsetenv(name_.c_str());
    }
    void set(const char* value) {
        value ? (void)setenv(name_.c_str(), value, 1) : (void)unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_, old_;
    bool had_ = false;
};

// A fresh folder under the test temp folder, removed with everything in it at the end.
class TempDir {
  public:
    TempDir() {
        std::string pattern = ::testing::TempDir() + "qb-XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
        EXPECT_FALSE(path_.empty()) << "cannot create a temp folder";
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// A named pipe nobody writes to, in place of a file. A reader that waits on it is let go: the
// pipe is opened for writing and closed again while any reader has it open, so such a reader sees
// an empty file and its test fails instead of hanging.
class NamedPipe {
  public:
    explicit NamedPipe(std::string path) : path_(std::move(path)) {
        EXPECT_EQ(mkfifo(path_.c_str(), 0600), 0) << path_;
        watch_ = std::thread([this] {
            while (!done_) {
                if (const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~NamedPipe() {
        done_ = true;
        watch_.join();
    }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::atomic<bool> done_{false};
    std::thread watch_;
};

// Paths in `dir` that no file reader may read for a kind of `maxBytes` named `kind`: nothing, a
// folder, a named pipe, /dev/zero itself and through a link, a file one byte too large; each with
// the reason the reader's line gives and whether it counts as missing.
class UnreadablePaths {
  public:
    struct Case {
        std::string path;
        std::string reason;
        bool missing;
    };
    UnreadablePaths(const std::string& dir, const char* kind, std::size_t maxBytes)
        : pipe_(dir + "/pipe") {
        std::filesystem::create_directories(dir + "/folder");
        std::ofstream(dir + "/big", std::ios::binary) << std::string(maxBytes + 1, 'x');
        std::filesystem::create_symlink("/dev/zero", dir + "/zero");
        cases_ = {
            {dir + "/nothing", "No such file or directory", true},
            {dir + "/folder", "a folder, not a file", false},
            {pipe_.path(), "a named pipe, not a file", false},
            {"/dev/zero", "a device, not a file", false},
            {dir + "/zero", "a device, not a file", false},
            {dir + "/big",
             "larger than " + std::to_string(maxBytes) + " bytes, the most a " + kind + " may hold",
             false},
        };
    }
    const std::vector<Case>& cases() const { return cases_; }
    // The one of them that is a regular file.
    const std::string& tooLarge() const { return cases_.back().path; }

  private:
    NamedPipe pipe_;
    std::vector<Case> cases_;
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace qb::test
