/*
 * Checks how settings are layered and reported: a defaults file, a user file over it, command-line
 * overrides over both, and secrets that may also come from the environment. The fixture writes
 * TOML text into a temporary directory, loads the defaults and empties the log, so its tests start
 * from known values. They then load further layers, read values back and inspect the captured log
 * lines, which are shared state and must be cleared before they are counted. Plain tests at the
 * end cover the repository's own defaults, the extraction of command-line options and the choice
 * of the user file's path.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "temp_dir.h"

namespace qb {
namespace {

// These keys and value types are the yardstick for the tests: a user or command-line key that is
// not here counts as unknown. secret_keys stands before the first header because a TOML key after
// a header belongs to that table. mail.password is listed as secret but gets no value here.
constexpr const char* kDefaults = R"(
secret_keys = ["mail.password"]
[display]
width = 1280
height = 720
fullscreen = false
[text]
font = "/fonts/a.ttf"
[audio]
effects_volume = 1.0
[mail]
host = "localhost"
user = ""
)";

class SettingsTest : public ::testing::Test {
  protected:
    // Echo is switched off because many tests provoke log lines on purpose. A failed ASSERT here
    // keeps the test body from running on missing defaults. The log is cleared last, so a test
    // counts just the lines it causes itself.
    void SetUp() override {
        setLogEcho(false);
        test::writeBytes(defaultsPath, kDefaults);
        ASSERT_TRUE(settings.loadDefaults(defaultsPath));
        clearLog();
    }
    // GoogleTest runs this even when an ASSERT ended the body early, so echo comes back on for the
    // tests that follow.
    void TearDown() override { setLogEcho(true); }

    // Writes to the same path on each call and returns it, so the call can stand as the argument
    // of loadUser.
    std::string writeUser(const std::string& text) {
        test::writeBytes(userPath, text);
        return userPath;
    }

    // The directory must stay declared before the two paths: members are initialised in
    // declaration order, and both paths call dir.file().
    test::TempDir dir;
    std::string defaultsPath = dir.file("defaults.toml");
    std::string userPath = dir.file("user.toml");
    Settings settings;
};

TEST_F(SettingsTest, CommandLineBeatsUserFileBeatsDefaults) {
    // Overrides first: the layers do not depend on the order they are loaded in.
    ASSERT_TRUE(settings.applyOverrides(
        {"display.height=1080", "text.font=/fonts/cli b.ttf", "audio.effects_volume=0.25"}));
    ASSERT_TRUE(
        settings.loadUser(writeUser("[display]\nwidth = 1920\nheight = 900\n"
                                    "fullscreen = true\n[audio]\neffects_volume = 0\n")));
    EXPECT_EQ(settings.getInt("display.width", 1), 1920);
    EXPECT_EQ(settings.getInt("display.height", 1), 1080);
    EXPECT_TRUE(settings.getBool("display.fullscreen", false));
    EXPECT_EQ(settings.getString("text.font"), "/fonts/cli b.ttf");
    // 0.25 is exact in binary, so strict equality holds. The fallback 9.0 matches no layer, so it
    // cannot pass for a loaded value.
    EXPECT_EQ(settings.getFloat("audio.effects_volume", 9.0f), 0.25f);
    EXPECT_EQ(settings.getString("mail.host"), "localhost");
    // Absent keys and keys asked for with another type give the caller's fallback.
    EXPECT_EQ(settings.getInt("display.depth", 32), 32);
    EXPECT_EQ(settings.getInt("text.font", 5), 5);
    EXPECT_FALSE(settings.has("display.depth"));
    // Reading an absent key or asking for the wrong type is silent; the fallback is the whole
    // answer.
    EXPECT_TRUE(logLines().empty());

    // A new user file replaces the old one; an integer is fine where a number is expected.
    ASSERT_TRUE(settings.loadUser(writeUser("[audio]\neffects_volume = 1\n")));
    // The second file does not mention the width, so it drops from 1920 to the default 1280:
    // loading replaces the user layer and does not merge into it.
    EXPECT_EQ(settings.getInt("display.width", 1), 1280);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(SettingsTest, RejectedValuesLogOneLineNamingKeyAndSourceAndKeepTheDefault) {
    // In each row either userText or item is set and the other is null; that choice picks the
    // loader and the source name expected in the log line.
    const struct {
        const char* name;
        const char* userText;  // or nullptr for a command-line item
        const char* item;
        const char* key;  // named in the line; keeps its default
        const char* says;
    } cases[] = {
        {"unknown key in the user file", "[display]\nwidht = 3\n", nullptr, "display.widht",
         "unknown key"},
        {"unknown section in the user file", "[sound]\nvolume = 3\n", nullptr, "sound.volume",
         "unknown key"},
        {"string for an integer", "[display]\nwidth = \"wide\"\n", nullptr, "display.width",
         "must be a 32-bit integer"},
        {"integer beyond 32 bits", "[display]\nwidth = 5000000000\n", nullptr, "display.width",
         "must be a 32-bit integer"},
        {"number for a flag", "[display]\nfullscreen = 1\n", nullptr, "display.fullscreen",
         "must be true or false"},
        {"array for a string", "[text]\nfont = [\"a\"]\n", nullptr, "text.font",
         "must be a string"},
        {"unknown key on the command line", nullptr, "display.dpi=3", "display.dpi", "unknown key"},
        {"word for an integer", nullptr, "display.width=abc", "display.width",
         "must be a 32-bit integer"},
        {"fraction for an integer", nullptr, "display.width=1.5", "display.width",
         "must be a 32-bit integer"},
        {"yes for a flag", nullptr, "display.fullscreen=yes", "display.fullscreen",
         "must be true or false"},
        {"no value", nullptr, "display.width", "display.width", "section.key=value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case works on a copy, so a layer loaded by one row cannot affect the next.
        Settings s = settings;
        clearLog();
        const bool taken =
            c.userText ? s.loadUser(writeUser(c.userText)) : s.applyOverrides({c.item});
        EXPECT_FALSE(taken);
        // This has to be an ASSERT because the next line indexes the first log entry.
        ASSERT_EQ(logLines().size(), 1u);
        const std::string& line = logLines()[0];
        // The key is searched for with its quotes, so a longer name that merely contains it does
        // not match.
        EXPECT_NE(line.find(std::string("\"") + c.key + "\""), std::string::npos) << line;
        EXPECT_NE(line.find(c.userText ? userPath : "command line"), std::string::npos) << line;
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
        // The fallbacks here (1, true, empty) differ from the defaults, so these checks pass only
        // if the default value is still being read.
        EXPECT_EQ(s.getInt("display.width", 1), 1280);
        EXPECT_FALSE(s.getBool("display.fullscreen", true));
        EXPECT_EQ(s.getString("text.font"), "/fonts/a.ttf");
    }
}

TEST_F(SettingsTest, SecretsComeFromTheEnvironmentOrUserFileAndNeverReachTheLog) {
    const char* env = "QB_TEST_MAIL_PASSWORD";
    // A value inherited from the shell would win over the file's password and spoil the first
    // getSecret check.
    unsetenv(env);
    ASSERT_TRUE(settings.loadUser(writeUser("[mail]\npassword = \"file-pw-123\"\nuser = \"u\"\n")));
    EXPECT_TRUE(settings.isSecret("mail.password"));
    EXPECT_EQ(settings.getSecret("mail.password", env), "file-pw-123");
    // The last argument 1 lets setenv overwrite an existing value. The variable then wins although
    // the user file still holds a password.
    setenv(env, "env-pw-456", 1);
    EXPECT_EQ(settings.getSecret("mail.password", env), "env-pw-456");
    unsetenv(env);
    // Not readable as a plain setting, and refused on the command line.
    EXPECT_EQ(settings.getString("mail.password", "none"), "none");
    EXPECT_FALSE(settings.applyOverrides({"mail.password=cli-pw-789"}));
    // The refused override changes nothing: with the variable unset, the user file's password is
    // read again.
    EXPECT_EQ(settings.getSecret("mail.password", env), "file-pw-123");
    // A secret of the wrong type and a broken file around a secret are reported without it.
    EXPECT_FALSE(settings.loadUser(writeUser("[mail]\npassword = 4711\n")));
    EXPECT_FALSE(settings.loadUser(writeUser("[mail]\npassword = \"pw-broken-1\n")));
    // The parser would quote the first letter after the string ("saw 'Q'").
    EXPECT_FALSE(settings.loadUser(writeUser("[mail]\npassword = \"pw\" Qtail\n")));
    // The failed loads have also dropped the earlier user file, and the defaults give no password,
    // so the result is empty.
    EXPECT_EQ(settings.getSecret("mail.password", env), "");
    // One line comes from the refused override and one from each of the three rejected files.
    EXPECT_EQ(logLines().size(), 4u);
    for (const auto& line : logLines())
        for (const char* secret :
             {"file-pw-123", "env-pw-456", "cli-pw-789", "4711", "pw-broken", "'Q'", "Qtail"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST_F(SettingsTest, ABrokenFileIsNamedWithThePositionAndTheDefaultsKeepWorking) {
    ASSERT_TRUE(settings.loadUser(writeUser("[display]\nwidth = 1600\n")));
    // The doubled equals sign is on the third line of the text, which is the position the log line
    // must give.
    EXPECT_FALSE(settings.loadUser(writeUser("[display]\nwidth = 1600\nheight = = 3\n")));
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find(userPath), std::string::npos) << logLines()[0];
    EXPECT_NE(logLines()[0].find("line 3"), std::string::npos) << logLines()[0];
    // Nothing of the broken file is used, and the earlier user file is gone with it.
    EXPECT_EQ(settings.getInt("display.width", 1), 1280);
    EXPECT_EQ(settings.getInt("display.height", 1), 720);

    // A broken or missing defaults file leaves the callers' fallbacks.
    clearLog();
    test::writeBytes(defaultsPath, "[display\nwidth = 1\n");
    EXPECT_FALSE(settings.loadDefaults(defaultsPath));
    EXPECT_FALSE(settings.loadDefaults(dir.file("missing.toml")));
    // The defaults loaded by SetUp are gone after the failed loads; otherwise this would read
    // 1280.
    EXPECT_EQ(settings.getInt("display.width", 640), 640);
    ASSERT_EQ(logLines().size(), 2u);
    EXPECT_NE(logLines()[0].find(defaultsPath), std::string::npos) << logLines()[0];
    EXPECT_NE(logLines()[1].find("missing.toml"), std::string::npos) << logLines()[1];

    // A missing user file is normal unless it was named explicitly.
    clearLog();
    EXPECT_TRUE(settings.loadUser(dir.file("none.toml")));
    EXPECT_TRUE(logLines().empty());
    // The second argument marks the file as explicitly named, which turns its absence into an
    // error with one log line.
    EXPECT_FALSE(settings.loadUser(dir.file("none.toml"), true));
    EXPECT_EQ(logLines().size(), 1u);
}

TEST(SettingsFile, TheRepositoryDefaultsLoadCleanlyWithTheEngineKeys) {
    setLogEcho(false);
    clearLog();
    Settings s;
    ASSERT_TRUE(s.loadDefaults(defaultSettingsPath()));
    EXPECT_TRUE(logLines().empty());
    // Sentinel fallbacks show each key is present with the type its reader uses.
    EXPECT_NE(s.getString("store.path", "?"), "?");
    EXPECT_NE(s.getInt("display.width", -1), -1);
    EXPECT_NE(s.getInt("display.height", -1), -1);
    // A flag has no spare value to act as a sentinel, so it is read with both fallbacks; equal
    // answers mean neither fallback was used.
    EXPECT_EQ(s.getBool("display.fullscreen", true), s.getBool("display.fullscreen", false));
    EXPECT_EQ(s.getBool("display.vsync", true), s.getBool("display.vsync", false));
    EXPECT_NE(s.getString("text.font", "?"), "?");
    EXPECT_GE(s.getFloat("audio.effects_volume", -1.0f), 0.0f);
    EXPECT_NE(s.getInt("sim.seed", -1), -1);
    EXPECT_NE(s.getInt("mail.port", -1), -1);
    for (const char* key : {"mail.host", "mail.user", "mail.from", "mail.to"})
        EXPECT_NE(s.getString(key, "?"), "?") << key;
    EXPECT_TRUE(s.isSecret("mail.password"));
    EXPECT_FALSE(s.has("mail.password"));
    setLogEcho(true);
}

// Options are accepted both as two arguments and joined with an equals sign, and --prefs becomes
// an override of store.path. --setting stays in the rest, so names must match whole. A final --set
// without a value is removed and clears ok.
TEST(SettingsArgsTest, PullsOutSettingsOptionsAndLeavesTheRest) {
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> rest;
        std::vector<std::string> overrides;
        std::string userFile;
        bool ok;
    } cases[] = {
        {{"game", "--level", "3"}, {"game", "--level", "3"}, {}, "", true},
        {{"game", "--set", "display.width=800", "--headless", "--set=sim.seed=4"},
         {"game", "--headless"},
         {"display.width=800", "sim.seed=4"},
         "",
         true},
        {{"game", "--settings", "/tmp/u.toml", "--prefs", "/tmp/p.sqlite", "x"},
         {"game", "x"},
         {"store.path=/tmp/p.sqlite"},
         "/tmp/u.toml",
         true},
        {{"game", "--settings=/tmp/v.toml", "--prefs=/tmp/q"},
         {"game"},
         {"store.path=/tmp/q"},
         "/tmp/v.toml",
         true},
        {{"game", "--setting", "a"}, {"game", "--setting", "a"}, {}, "", true},
        {{"game", "--set"}, {"game"}, {}, "", false},
    };
    setLogEcho(false);
    for (const auto& c : cases) {
        // extractSettingsArgs removes what it recognises from the vector it is given, so it gets a
        // copy of the constant row.
        std::vector<std::string> args = c.args;
        const SettingsArgs got = extractSettingsArgs(args);
        EXPECT_EQ(args, c.rest);
        EXPECT_EQ(got.overrides, c.overrides);
        EXPECT_EQ(got.userFile, c.userFile);
        EXPECT_EQ(got.ok, c.ok);
    }
    setLogEcho(true);
}

TEST(SettingsPaths, UserFileFollowsXdgThenHome) {
    // Both variables are pinned so that the result does not depend on the machine running the
    // test. HOME matters once XDG_CONFIG_HOME is cleared, and .config is then added to the path.
    test::ScopedEnv home("HOME", "/home/tester");
    test::ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(userSettingsPath(), "/cfg/quobblet/settings.toml");
    xdg.set(nullptr);
    EXPECT_EQ(userSettingsPath(), "/home/tester/.config/quobblet/settings.toml");
}

}  // namespace
}  // namespace qb
