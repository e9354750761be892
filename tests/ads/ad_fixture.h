#pragma once
// The loopback ad server (tools/ad_server.py) in its own process, on 127.0.0.1 with a free port,
// following a scenario the test writes. It stops when the test ends (and by itself after a bound).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../temp_dir.h"

extern char** environ;

namespace qb::test {

class AdServer {
  public:
    // scenario: the JSON object from path to answer (see tools/ad_server.py).
    explicit AdServer(const nlohmann::json& scenario, const std::string& tlsCert = "",
                      const std::string& tlsKey = "") {
        const std::string scenarioFile = dir_.file("scenario.json");
        std::ofstream(scenarioFile) << scenario.dump();
        log_ = dir_.file("requests.jsonl");
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string script = QB_SOURCE_DIR "/tools/ad_server.py";
        std::vector<std::string> args = {"/usr/bin/python3", script, "--scenario", scenarioFile,
                                         "--port",           "0",    "--log",      log_,
                                         "--max-seconds",    "120"};
        if (!tlsCert.empty()) args.insert(args.end(), {"--cert", tlsCert, "--key", tlsKey});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        FILE* f = fdopen(out[0], "r");
        if (f && std::fscanf(f, "listening on 127.0.0.1:%d", &port_) != 1) port_ = 0;
        if (f) std::fclose(f);
        EXPECT_GT(port_, 0) << "the ad server did not start";
    }
    ~AdServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    AdServer(const AdServer&) = delete;
    AdServer& operator=(const AdServer&) = delete;

    std::string url(const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_);
    }
    // Every request the server has logged so far.
    std::vector<nlohmann::json> requests() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(nlohmann::json::parse(line));
        return out;
    }

  private:
    TempDir dir_;
    std::string log_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// A reply of the three configuration posts and the blank check.
inline nlohmann::json adReplies(const std::string& banner, const std::string& inter,
                                const std::string& video, const std::string& blank = "") {
    return {{"/sdk/banner.aspx", {{"body", banner}}},
            {"/sdk/inter.aspx", {{"body", inter}}},
            {"/sdk/reward.aspx", {{"body", video}}},
            {"/android/jsads1.aspx", {{"body", blank}}}};
}

}  // namespace qb::test
