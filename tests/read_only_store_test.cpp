// A store the player's account may read but not write: the game reads what it holds, says on the
// first screen that progress cannot be saved, and plays on in memory. The game runs in a child
// process as a user for whom the file is read-only (root may write any file, so a child of root
// gives itself up as "nobody" first).
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "flow_fixture.h"
#include "hud/SaveNotice.h"
#include "platform/device.h"
#include "platform/host_activity.h"
#include "shell/vintaro_engine.h"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

class ReadOnlyStore : public FlowTest {
  protected:
    ReadOnlyStore() {
        Device::install(&device);
        HostActivity::install(&activity);
        registerEngineScene(engine);
    }
    ~ReadOnlyStore() override {
        Device::install(nullptr);
        HostActivity::install(nullptr);
        fs::permissions(dir_.path(), fs::perms::owner_all, fs::perm_options::add);
    }

    std::string notice(const std::string& root) const {
        GameObject* n = find(root + "/" + SaveNotice::kName);
        return n ? n->getComponent<Label>()->text : "";
    }

    // What the player sees from the boot to a level and home again; "" when all is as it should.
    std::string playOn(const std::string& store) {
        if (!setPrefsPath(store)) return "the store did not open";
        if (!prefs().saveFailing()) return "the store does not say it cannot save";
        engine.loadSceneNow("engine");
        frames(3);
        if (engine.activeSceneName() != "home") return "not home but " + engine.activeSceneName();
        if (text("coin_lbl") != "1234") return "the home menu shows cash " + text("coin_lbl");
        if (notice("first_screen_notice") != SaveNotice::kText) return "no notice on the home menu";

        enterPlayedLevel(1, 4);
        if (!notice("first_screen_notice").empty())
            return "the first screen's notice is in a level";
        if (notice("UI Root") != SaveNotice::kText) return "no notice in the level";
        completeLevel(100);
        if (prefs().getInt("Total_cash") <= 1234) return "the level banked nothing in memory";

        engine.loadSceneNow("home");
        frames(2);
        if (!notice("first_screen_notice").empty()) return "the notice came back on the home menu";
        if (text("coin_lbl") != std::to_string(prefs().getInt("Total_cash")))
            return "home shows cash " + text("coin_lbl") + " after the level";
        return "";
    }

    Device device;
    RecordingHostActivity activity;
};

// Once the game showed 0 cash on such a store and said nothing until a level, while the runner
// refused to start on it.
TEST_F(ReadOnlyStore, IsReadTheFirstScreenSaysProgressCannotBeSavedAndPlayGoesOnInMemory) {
    const struct {
        const char* what;
        fs::perms folder;
    } cases[] = {
        {"in a folder that can be written", fs::perms::all},
        {"in a folder that cannot", fs::perms::owner_read | fs::perms::owner_exec |
                                        fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec},
    };
    const std::string store = dir_.file("player.sqlite");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::permissions(dir_.path(), fs::perms::owner_all, fs::perm_options::add);
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(store + suffix);
        {
            PrefStore writer;
            ASSERT_TRUE(writer.open(store));
            writer.setInt("Total_cash", 1234);
            writer.setFlag("isPrivacyPolicy", false);
            writer.setFlag("isSelectionPrompt", false);
            for (const char* k : {"isTutorial", "isTutorial_level2", "isTutorial_level3"})
                writer.setFlag(k, false);
        }
        const std::string before = readBytes(store);
        fs::permissions(store,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        fs::permissions(dir_.path(), c.folder);

        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            std::string problem;
            if (geteuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
                problem = "cannot become nobody";
            if (problem.empty()) problem = playOn(store);
            const ssize_t written = write(fds[1], problem.data(), problem.size());
            _exit(written == static_cast<ssize_t>(problem.size()) ? 0 : 1);
        }
        close(fds[1]);
        std::string problem;
        char buf[256];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) problem.append(buf, n);
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_EQ(problem, "");
        EXPECT_TRUE(readBytes(store) == before) << "the store changed";
    }
}

}  // namespace
}  // namespace qb::test
