// Saves at a level end: what the completion banks reaches the disk frame by frame, survives the
// process being killed at any moment, and a store that cannot be written is shown to the player.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "flow_fixture.h"
#include "hud/SaveNotice.h"

namespace qb {
namespace {

namespace fs = std::filesystem;
using Dump = std::map<std::string, std::string>;

bool writeAll(int fd, const void* data, std::size_t n) {
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = write(fd, p, n);
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}
bool readAll(int fd, void* data, std::size_t n) {
    auto* p = static_cast<char*>(data);
    while (n > 0) {
        const ssize_t r = read(fd, p, n);
        if (r <= 0) return false;
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

class LevelEndSaves : public test::FlowTest {
  protected:
    std::string storePath() const { return dir_.file("prefs.sqlite"); }
    void removeStore() {
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(storePath() + suffix);
    }

    // Plays level 1 to the end of its completion, writing each ended frame's number to fd and,
    // with dumps, the store's entries as the file holds them after that frame.
    [[noreturn]] void playLevelEnd(int fd, bool dumps) {
        if (!setPrefsPath(storePath())) _exit(2);
        std::int32_t frame = 0;
        auto ended = [&] {
            if (!writeAll(fd, &frame, sizeof frame)) _exit(4);
            ++frame;
            if (!dumps) return;
            std::string text;
            for (const auto& [k, v] : storeDump()) text += k + "=" + v + "\n";
            const auto n = static_cast<std::uint32_t>(text.size());
            if (!writeAll(fd, &n, sizeof n) || !writeAll(fd, text.data(), n)) _exit(4);
        };
        auto step = [&] {
            engine.step(test::kFrame);
            ended();
        };
        seasonedPlayer();
        enterLevel(1, 1);
        ended();
        for (int i = 0; i < 156; ++i) step();
        setTimer(30);
        GamePlayScript::currentGamePlayMoney = 1200;
        GamePlayScript::islevelCompleted = true;
        for (int i = 0; i < 60 * 12 && !endButtonsReady(); ++i) step();
        for (int i = 0; i < 10; ++i) step();
        prefStore().close();
        _exit(endButtonsReady() ? 0 : 5);
    }

    // The store after each frame of an uninterrupted run.
    std::vector<std::string> referenceRun() {
        std::vector<std::string> byFrame;
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            playLevelEnd(fds[1], true);
        }
        close(fds[1]);
        std::int32_t frame = 0;
        std::uint32_t n = 0;
        while (readAll(fds[0], &frame, sizeof frame) && readAll(fds[0], &n, sizeof n)) {
            std::string text(n, '\0');
            if (!readAll(fds[0], text.data(), n)) break;
            EXPECT_EQ(frame, static_cast<std::int32_t>(byFrame.size()));
            byFrame.push_back(std::move(text));
        }
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        return byFrame;
    }

    std::string fileDump() const {
        std::string text;
        for (const auto& [k, v] : storeDump()) text += k + "=" + v + "\n";
        return text;
    }
};

TEST_F(LevelEndSaves, AKillAtAnyMomentLosesNoWriteOfAnEndedFrame) {
    prefStore().close();
    removeStore();
    const std::vector<std::string> reference = referenceRun();
    ASSERT_GT(reference.size(), 200u);
    // The frames that changed the store: kills are aimed around them as often as anywhere.
    std::vector<std::size_t> writing;
    for (std::size_t f = 1; f < reference.size(); ++f)
        if (reference[f] != reference[f - 1]) writing.push_back(f);
    ASSERT_GE(writing.size(), 2u) << "the level end wrote nothing";
    ASSERT_NE(reference.back().find("Total_cash"), std::string::npos) << reference.back();

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        removeStore();
        const std::size_t target =
            round % 2 ? writing[rng() % writing.size()] - 1 + rng() % 3 : rng() % reference.size();
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            playLevelEnd(fds[1], false);
        }
        close(fds[1]);
        std::int32_t frame = -1, last = -1;
        while (last < static_cast<std::int32_t>(target) && readAll(fds[0], &frame, sizeof frame))
            last = frame;
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 1500));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        while (readAll(fds[0], &frame, sizeof frame)) last = frame;
        close(fds[0]);
        ASSERT_GE(last, 0);

        const std::string onDisk = fileDump();
        const auto f = static_cast<std::size_t>(last);
        // The frame under way at the kill is on disk whole or not at all.
        const bool matches =
            onDisk == reference[f] || (f + 1 < reference.size() && onDisk == reference[f + 1]);
        EXPECT_TRUE(matches) << "after frame " << last << " the store holds\n"
                             << onDisk << "expected\n"
                             << reference[f];
        PrefStore store;
        ASSERT_TRUE(store.open(storePath()));
        EXPECT_TRUE(store.checkIntegrity());
        store.close();
        for (const auto& e : fs::directory_iterator(dir_.path()))
            EXPECT_EQ(e.path().filename().string().find(".damaged-"), std::string::npos);
    }
}

TEST_F(LevelEndSaves, AStoreThatCannotBeWrittenIsShownToThePlayerAndTheGamePlaysOn) {
    // Another program's database at the store path: refused, so nothing the level banks is saved.
    prefStore().close();
    removeStore();
    const std::string foreign = dir_.file("photos.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE photos (id INTEGER)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string before = test::readBytes(foreign);
    EXPECT_FALSE(setPrefsPath(foreign));

    enterPlayedLevel(1, 1);
    GameObject* notice = find(std::string("UI Root/") + SaveNotice::kName);
    ASSERT_NE(notice, nullptr) << "no notice while saving fails";
    EXPECT_EQ(text(SaveNotice::kName), SaveNotice::kText);
    completeLevel(1200, 30);
    EXPECT_GT(prefs().getInt("Total_cash"), 0);  // the game reads what it banked
    EXPECT_TRUE(active(std::string("UI Root/") + SaveNotice::kName));
    EXPECT_TRUE(test::readBytes(foreign) == before) << "the other program's database changed";

    // A store that works again: the next frame's commit succeeds and the notice goes.
    ASSERT_TRUE(setPrefsPath(storePath()));
    prefs().setInt("Total_cash", 5);
    frames(2);
    EXPECT_FALSE(active(std::string("UI Root/") + SaveNotice::kName));
    EXPECT_EQ(storeDump().at("Total_cash"), "int:5");
}

}  // namespace
}  // namespace qb
