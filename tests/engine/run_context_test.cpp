// The run context: one reset puts every part back as a fresh process has it, and at exit the
// parts go in the reverse order they were made, the log last, so what closes can still log.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/components.h"
#include "platform/device.h"
#include "platform/game_services.h"
#include "platform/handoff.h"
#include "platform/host_activity.h"
#include "platform/local_game_services.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/reply_pacer.h"
#include "platform/run_context.h"
#include "platform/shared.h"
#include "temp_dir.h"

namespace qb {
namespace {

struct Counter : RunPart {
    int value = 0;
    int resets = 0;
    void reset() override {
        value = 0;
        ++resets;
    }
};

struct Probe {
    static inline Shared<int> level{1};
};

TEST(RunContext, ResetPutsEveryPartBackAsAFreshProcessHasIt) {
    test::TempDir dir;
    ASSERT_TRUE(setPrefsPath(dir.file("prefs.sqlite")));
    setLogEcho(false);
    logLine("a line of the last run");
    bool ran = false;
    mainThreadQueue().post([&] { ran = true; });
    replyPacer().setFrames(30);
    replyPacer().expect(0);
    HostActivity::get().call("hideAds", {true});
    RecordingHostActivity other;
    HostActivity::install(&other);
    Device device;
    Device::install(&device);
    LocalGameServices services;
    GameServices::install(&services);
    localGameServices().setConsentCheck([] { return true; });
    localGameServices().setSignIn(LocalGameServices::SignIn::Never);
    localGameServices().authenticate({});
    ASSERT_EQ(localGameServices().signInRequests(), 1);
    AudioClips::set("walk", 0.4f);
    Probe::level = 5;
    runPart<Counter>().value = 7;
    const int resetsBefore = runPart<Counter>().resets;
    prefStore().setInt("Total_cash", 40);

    resetRun();

    EXPECT_TRUE(logLines().empty());
    EXPECT_EQ(mainThreadQueue().pending(), 0u);
    EXPECT_FALSE(ran) << "a task of the last run ran";
    EXPECT_EQ(replyPacer().outstanding(), 0u);
    EXPECT_EQ(replyPacer().frames(), 0);
    EXPECT_TRUE(recordingHostActivity().calls.empty());
    EXPECT_EQ(&HostActivity::get(), &recordingHostActivity());
    EXPECT_NE(&Device::get(), &device);
    EXPECT_EQ(&GameServices::get(), &localGameServices());
    EXPECT_EQ(localGameServices().signInRequests(), 0);
    EXPECT_EQ(AudioClips::length("walk"), 1.f);
    EXPECT_EQ(Probe::level, 1);
    EXPECT_EQ(runPart<Counter>().value, 0);
    EXPECT_EQ(runPart<Counter>().resets, resetsBefore + 1);
    // The store is the run's own choice: it stays open, with what was written.
    EXPECT_EQ(prefStore().path(), dir.file("prefs.sqlite"));
    EXPECT_EQ(prefStore().getInt("Total_cash"), 40);
    prefStore().close();
    setLogEcho(true);
}

// Logs as it goes at exit, after everything made before it.
struct LastWords : RunPart {
    ~LastWords() override { logLine("the game's part is gone"); }
    void reset() override {}
};

TEST(RunContext, AtExitThePartsGoLastMadeFirstAndTheLogOutlivesThem) {
    test::TempDir dir;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        // A store that cannot be written: the values stay in memory and are lost as it closes.
        close(fds[0]);
        dup2(fds[1], STDERR_FILENO);
        test::writeBytes(dir.file("not-a-folder"), "plain file");
        setPrefsPath(dir.file("not-a-folder/prefs.sqlite"));
        prefStore().setInt("Total_cash", 5);
        runPart<LastWords>();
        setLogEcho(true);
        std::exit(3);
    }
    close(fds[1]);
    std::string err;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) err.append(buf, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << err;
    EXPECT_EQ(WEXITSTATUS(status), 3) << err;
    const auto gone = err.find("the game's part is gone");
    const auto lost = err.find("1 unsaved values were lost");
    ASSERT_NE(gone, std::string::npos) << err;
    ASSERT_NE(lost, std::string::npos) << err;
    EXPECT_LT(gone, lost) << "the game's parts go before the engine's";
}

}  // namespace
}  // namespace qb
