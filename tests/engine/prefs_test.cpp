/*
 * Tests the Base64 codec and the SQLite-backed PrefStore, from the exact bytes of array records to
 * survival of a killed process. Array setters pack values into a binary record and keep it as a
 * Base64 string entry, so the codec is checked first. Writes show at once in their own store but
 * reach the file at commit(), close() or destruction, so a second store on the same path serves to
 * see what the file holds. The log is shared by the tests, and those that count lines call
 * clearLog() before the step they check. prefStore() and the app folders outlive a test, so tests
 * that use them close or reset them.
 */
#include "platform/prefs.h"
#include "platform/user_dirs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "file_limit.h"
#include "platform/base64.h"
#include "platform/log.h"
#include "temp_dir.h"

namespace qb {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Copies by length, so zero bytes and bytes above 0x7f pass through unchanged.
std::string toText(const Bytes& b) {
    return std::string(b.begin(), b.end());
}
Bytes toBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Matches a plain substring among the lines logged since the last clearLog(), so callers put
// quotes around a key to avoid matching a longer one.
std::vector<std::string> logLinesWith(const std::string& part) {
    std::vector<std::string> found;
    for (const auto& line : logLines())
        if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
}

// ---- Base64 ----

TEST(Base64, EncodesTheStandardVectorsAndDecodesThemBack) {
    // The plain lengths 0 to 6 cover each padding form twice: "f" needs two '=', "fo" one and
    // "foo" none. The last case yields '/' and checks bytes with the high bit set.
    const struct {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"},
                 {"\xff\xfe\xfd", "//79"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(base64Encode(toBytes(c.plain)), c.encoded);
        const auto decoded = base64Decode(c.encoded);
        // Empty text must decode to an empty value, which is different from a failed decode.
        ASSERT_TRUE(decoded);
        EXPECT_EQ(toText(*decoded), c.plain);
    }
}

// A decoder may accept only text the encoder could have produced. "Zh==" has the right length and
// letters, but 'h' is 33, so its low four bits, which belong to no byte, are not zero; "Zg==" with
// 'g' as 32 is the one valid form. "Zm9=" fails the same way, as '9' is 61 and its low two bits
// must be zero.
TEST(Base64, RejectsTextNoEncoderWrites) {
    for (const char* bad : {"Zg=", "Zg", "Zg=a", "Z===", "====", "Zh==", "Zm9=", "Zg==Zg==",
                            "Zm9v\n", " Zm9v", "Zm-v", "Zm_v", "Zm9\xc3"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(base64Decode(bad));
    }
}

TEST(Base64, RandomBytesRoundTripAndRandomTextNeverDecodesLoosely) {
    // The fixed seed gives the same bytes and texts on every run, so a failure can be repeated.
    std::mt19937 rng(12345);
    for (std::size_t len = 0; len < 70; ++len) {
        Bytes bytes(len);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
        const std::string text = base64Encode(bytes);
        // Integer division rounds up to whole groups of three bytes: a length of 4 gives 6 / 3 * 4
        // = 8 characters.
        EXPECT_EQ(text.size(), (len + 2) / 3 * 4);
        EXPECT_EQ(base64Decode(text), bytes);
    }
    // Whatever random text decodes must be exactly what the encoder gives for those bytes.
    const std::string letters = "AZaz09+/=-_ \n\x80";
    for (int i = 0; i < 20000; ++i) {
        // Lengths of 4, 8 or 12 keep the length rule satisfied, so a rejection has to come from
        // the letters, the padding or the unused bits.
        std::string text(4 * (1 + rng() % 3), ' ');
        for (auto& ch : text) ch = letters[rng() % letters.size()];
        if (const auto decoded = base64Decode(text)) {
            EXPECT_EQ(base64Encode(*decoded), text);
        }
    }
}

// ---- Store ----

class PrefStoreTest : public ::testing::Test {
  protected:
    // The log is cleared before the open, so a test that expects an empty log also covers opening
    // a new store. If the open fails, the assertion ends SetUp and the test body is not run, but
    // TearDown still is.
    void SetUp() override {
        setLogEcho(false);
        clearLog();
        ASSERT_TRUE(store.open(path));
    }
    void TearDown() override { setLogEcho(true); }

    // The order of these members matters: path is built from dir, and store is destroyed first, so
    // it lets go of its file before dir goes away.
    test::TempDir dir;
    std::string path = dir.file("prefs.sqlite");
    PrefStore store;
};

// An int record is the type byte 1 and four little-endian bytes per value, with no count: 18 ints
// take 1 + 18 * 4 = 73 bytes. A flag record is the type byte 2, a four-byte little-endian count
// and the bits packed lowest first: 18 flags take 1 + 4 + 3 = 8 bytes.
TEST_F(PrefStoreTest, ArraysAreStoredAsTheExactRecord) {
    std::vector<bool> firstOf18(18, false);
    firstOf18[0] = true;
    // The ninth flag starts a second byte at its lowest bit, so the set ends of this array become
    // 0x01, 0x01.
    const std::vector<bool> nine = {true, false, false, false, false, false, false, false, true};
    std::vector<int> ints18(18);
    // Runs from -9000027 to 8000024, so both signs and the upper bytes of each value take part.
    for (int i = 0; i < 18; ++i) ints18[i] = (i - 9) * 1000003;
    const std::vector<int> extremes = {INT_MIN, -1, 0, INT_MAX};

    const struct {
        const char* name;
        std::vector<bool> flags;
        std::vector<int> ints;
        Bytes record;  // expected bytes; when empty only the length is checked
        std::size_t length;
    } cases[] = {
        {"18 flags, first set", firstOf18, {}, {0x02, 0x12, 0, 0, 0, 0x01, 0, 0}, 8},
        {"9 flags", nine, {}, {0x02, 0x09, 0, 0, 0, 0x01, 0x01}, 7},
        {"1 flag", {true}, {}, {0x02, 0x01, 0, 0, 0, 0x01}, 6},
        {"18 ints", {}, ints18, {}, 73},
        {"int extremes",
         {},
         extremes,
         {0x01, 0, 0, 0, 0x80, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f},
         17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case fills just one of the two vectors, and the filled one picks the setter and
        // getter.
        const bool isFlags = !c.flags.empty();
        ASSERT_TRUE(isFlags ? store.setFlagArray(c.name, c.flags)
                            : store.setIntArray(c.name, c.ints));
        const auto record = base64Decode(store.getString(c.name));
        ASSERT_TRUE(record);
        EXPECT_EQ(record->size(), c.length);
        if (!c.record.empty()) {
            EXPECT_EQ(*record, c.record);
        }
        if (isFlags)
            EXPECT_EQ(store.getFlagArray(c.name), c.flags);
        else
            EXPECT_EQ(store.getIntArray(c.name), c.ints);
    }
    // Pins the stored text itself, which the loop above checks only through base64Decode. The 8
    // bytes make 12 characters with one '='.
    EXPECT_EQ(store.getString("18 flags, first set"), "AhIAAAABAAA=");
    EXPECT_TRUE(logLines().empty());
}

// A malformed record must read as an empty array, never as a partial one, and the log line must
// say which key was at fault. The cases cover a wrong type byte, a wrong length, a bad count,
// broken Base64 and an entry that is not a string.
TEST_F(PrefStoreTest, UnreadableArrayEntriesReadEmptyWithOneLineNamingTheKey) {
    auto b64 = [](Bytes b) { return base64Encode(b); };
    // The type byte leaves 71 bytes, which is not a whole number of four-byte ints.
    Bytes ints72(72, 0);
    ints72[0] = 1;
    const struct {
        const char* name;
        std::string stored;  // string entry; empty means an int entry of 7
        bool asFlags;
    } cases[] = {
        {"int record of 72 bytes", b64(ints72), false},
        {"int record with type 2", b64({2, 1, 0, 0, 0}), false},
        {"int record of the float type", b64({0, 0, 0, 0x80, 0x3f}), false},
        {"int record of no bytes", "", false},
        {"int record not Base64", "AQAAAA", false},
        {"int array held in an int entry", "", false},
        {"flag record of 5 bytes", b64({2, 0, 0, 0, 0}), true},
        {"flag record with type 1", b64({1, 2, 0, 0, 0, 3}), true},
        {"flag record with a negative count", b64({2, 0xff, 0xff, 0xff, 0xff, 1}), true},
        {"flag record with a count of 2^31-1", b64({2, 0xff, 0xff, 0xff, 0x7f, 1}), true},
        {"flag record not Base64", "AhIAAAABAAA", true},
        {"flag array held in an int entry", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        // The case name decides which entry is written. An empty stored text cannot decide it,
        // because "int record of no bytes" needs a real string entry that is empty.
        if (std::string(c.name).find("in an int entry") != std::string::npos)
            ASSERT_TRUE(store.setInt(c.name, 7));
        else
            ASSERT_TRUE(store.setString(c.name, c.stored));
        if (c.asFlags)
            EXPECT_TRUE(store.getFlagArray(c.name).empty());
        else
            EXPECT_TRUE(store.getIntArray(c.name).empty());
        // Asserted rather than expected, because the next check reads element 0.
        ASSERT_EQ(logLines().size(), 1u);
        EXPECT_NE(logLines()[0].find(std::string("\"") + c.name + "\""), std::string::npos)
            << logLines()[0];
    }
}

// The count in the record decides the length of the array, not the number of bytes that follow.
// Too many bits are cut and missing ones read false, and neither is logged as damage.
TEST_F(PrefStoreTest, FlagCountCutsOrPadsTheStoredBits) {
    // count 3 over a byte of eight set bits; count 12 over one byte (padded with false).
    ASSERT_TRUE(store.setString("cut", base64Encode(Bytes{2, 3, 0, 0, 0, 0xff})));
    // 0x81 sets bits 0 and 7, so flags 0 and 7 are true; flags 8 to 11 have no byte behind them.
    ASSERT_TRUE(store.setString("pad", base64Encode(Bytes{2, 12, 0, 0, 0, 0x81})));
    EXPECT_EQ(store.getFlagArray("cut"), std::vector<bool>({true, true, true}));
    std::vector<bool> padded(12, false);
    padded[0] = padded[7] = true;
    EXPECT_EQ(store.getFlagArray("pad"), padded);
    EXPECT_TRUE(logLines().empty());
}

// Setting an empty array returns false and changes nothing, so it neither clears an existing entry
// nor creates a new one. A caller that wants the entry gone has to use deleteKey().
TEST_F(PrefStoreTest, EmptyArraysAreNotWrittenAndTheOldValueStays) {
    ASSERT_TRUE(store.setFlagArray("flags", {true, false, true}));
    ASSERT_TRUE(store.setIntArray("ints", {4, 5}));
    const std::string flagsBefore = store.getString("flags");
    const std::string intsBefore = store.getString("ints");
    EXPECT_FALSE(store.setFlagArray("flags", {}));
    EXPECT_FALSE(store.setIntArray("ints", {}));
    EXPECT_FALSE(store.setFlagArray("never", {}));
    EXPECT_EQ(store.getString("flags"), flagsBefore);
    EXPECT_EQ(store.getString("ints"), intsBefore);
    EXPECT_FALSE(store.hasKey("never"));
    // Absent arrays read empty without a log line.
    EXPECT_TRUE(store.getFlagArray("never").empty());
    EXPECT_TRUE(store.getIntArray("never").empty());
    EXPECT_TRUE(logLines().empty());
}

// A flag is an int entry that is true only when it equals 1, so other nonzero numbers read false.
// The setter writes exactly 1 or 0, and a false flag is still a present key.
TEST_F(PrefStoreTest, FlagsReadTrueOnlyForOne) {
    const struct {
        int stored;
        bool reads;
    } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {INT_MAX, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(store.setInt("flag", c.stored));
        EXPECT_EQ(store.getFlag("flag"), c.reads) << c.stored;
    }
    EXPECT_TRUE(store.setFlag("flag", true));
    EXPECT_EQ(store.getInt("flag"), 1);
    EXPECT_TRUE(store.setFlag("flag", false));
    EXPECT_EQ(store.getInt("flag"), 0);
    EXPECT_TRUE(store.hasKey("flag"));
    EXPECT_FALSE(store.getFlag("absent"));
}

TEST_F(PrefStoreTest, ValuesSurviveReopeningAndKeysAreNeverSql) {
    // The quotes, semicolon and comment dashes would end or change a statement if the key were
    // pasted into SQL text.
    const std::string odd = "it's \"quoted\"; DROP TABLE prefs; --";
    ASSERT_TRUE(store.setInt("Total_cash", 1000));
    ASSERT_TRUE(store.setInt("negative", INT_MIN));
    ASSERT_TRUE(store.setFloat("musicVolume", 0.3f));
    // The explicit length keeps the zero byte inside the value; without it the string would stop
    // after "a".
    ASSERT_TRUE(store.setString(odd, std::string("a\0b", 3)));
    ASSERT_TRUE(store.setString("empty", ""));
    std::vector<bool> many(1000);
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = i % 3 == 0;
    ASSERT_TRUE(store.setFlagArray("many", many));
    ASSERT_TRUE(store.setInt("gone", 5));
    ASSERT_TRUE(store.deleteKey("gone"));

    // There is no commit() before this, so close() itself has to write the pending values.
    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("Total_cash"), 1000);
    EXPECT_EQ(store.getInt("negative"), INT_MIN);
    // Compared exactly on purpose: the float must come back as the same value, not a near one.
    EXPECT_EQ(store.getFloat("musicVolume"), 0.3f);
    EXPECT_EQ(store.getString(odd), std::string("a\0b", 3));
    // getString() gives "" for an absent key too, so only hasKey() can show that the empty string
    // was stored.
    EXPECT_TRUE(store.hasKey("empty"));
    EXPECT_EQ(store.getFlagArray("many"), many);
    EXPECT_FALSE(store.hasKey("gone"));
    EXPECT_EQ(store.getInt("absent"), 0);
    EXPECT_EQ(store.getFloat("absent"), 0.0f);
    EXPECT_EQ(store.getString("absent"), "");

    EXPECT_TRUE(store.deleteAll());
    EXPECT_FALSE(store.hasKey("Total_cash"));
    EXPECT_TRUE(store.checkIntegrity());
    EXPECT_TRUE(logLines().empty());
}

// Kinds are not converted: the string "1" does not read as 1, and 12.5 does not read as 12.
// "isMute" is read six times through two getters, yet it may log only once, so a read repeated in
// every frame cannot flood the log.
TEST_F(PrefStoreTest, AnEntryOfAnotherKindReadsAsAbsentAndIsLoggedOnce) {
    ASSERT_TRUE(store.setString("isMute", "1"));
    ASSERT_TRUE(store.setFloat("Total_cash", 12.5f));
    ASSERT_TRUE(store.setInt("name", 3));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(store.getInt("isMute"), 0);
        EXPECT_FALSE(store.getFlag("isMute"));
        EXPECT_EQ(store.getInt("Total_cash"), 0);
        EXPECT_EQ(store.getString("name"), "");
    }
    EXPECT_EQ(logLinesWith("\"isMute\"").size(), 1u);
    EXPECT_EQ(logLinesWith("\"Total_cash\"").size(), 1u);
    EXPECT_EQ(logLinesWith("\"name\"").size(), 1u);
    // A setter replaces the entry whatever kind it had.
    ASSERT_TRUE(store.setFlag("isMute", true));
    EXPECT_TRUE(store.getFlag("isMute"));
}

// Reads are kept in memory between writes; every write, delete and reopen must show through.
TEST_F(PrefStoreTest, ReadsFollowEveryWriteDeleteAndReopen) {
    EXPECT_FALSE(store.hasKey("Total_cash"));  // an absent key is kept as absent too
    ASSERT_TRUE(store.setInt("Total_cash", 1000));
    EXPECT_EQ(store.getInt("Total_cash"), 1000);
    ASSERT_TRUE(store.setInt("Total_cash", 1080));
    EXPECT_EQ(store.getInt("Total_cash"), 1080);
    ASSERT_TRUE(store.setString("Total_cash", "x"));  // another kind replaces it
    EXPECT_EQ(store.getInt("Total_cash"), 0);
    ASSERT_TRUE(store.setFlagArray("isLevelUnock1", {true, false}));
    // This read puts the two-flag array in memory, so the next write has to replace the kept value
    // as well as the entry.
    ASSERT_EQ(store.getFlagArray("isLevelUnock1").size(), 2u);
    ASSERT_TRUE(store.setFlagArray("isLevelUnock1", {true, true, true}));
    // The extra parentheses keep the preprocessor from splitting the macro argument at the commas
    // inside the braces.
    EXPECT_EQ(store.getFlagArray("isLevelUnock1"), (std::vector<bool>{true, true, true}));
    ASSERT_TRUE(store.deleteKey("isLevelUnock1"));
    EXPECT_FALSE(store.hasKey("isLevelUnock1"));
    ASSERT_TRUE(store.setFloat("musicVolume", 0.5f));
    EXPECT_FLOAT_EQ(store.getFloat("musicVolume"), 0.5f);
    ASSERT_TRUE(store.deleteAll());
    EXPECT_FALSE(store.hasKey("musicVolume"));

    // Another store on the same file writes; reopening reads what the file holds.
    ASSERT_TRUE(store.setInt("rateus", 0));
    EXPECT_EQ(store.getInt("rateus"), 0);
    // Without this commit the 0 would still be pending in this store while the other one writes
    // its 1.
    ASSERT_TRUE(store.commit());
    {
        // The inner scope matters: other has no explicit commit, and its destructor writes the 1
        // before the first store reopens.
        PrefStore other;
        ASSERT_TRUE(other.open(path));
        ASSERT_TRUE(other.setInt("rateus", 1));
    }
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("rateus"), 1);
}

TEST(PrefStoreOpen, CreatesMissingFoldersAndServesTheGameStore) {
    test::TempDir dir;
    const std::string path = dir.file("a/b/c/prefs.sqlite");
    ASSERT_TRUE(setPrefsPath(path));
    EXPECT_EQ(prefStore().path(), path);
    EXPECT_TRUE(prefStore().setInt("Total_Stars", 9));
    EXPECT_TRUE(fs::exists(path));
    // The second store reads the file, so the value has to be committed before it opens.
    commitPrefs();
    PrefStore other;
    ASSERT_TRUE(other.open(path));
    EXPECT_EQ(other.getInt("Total_Stars"), 9);
    // The shared store outlives this test, so it is closed before the temporary folder goes away.
    prefStore().close();
}

TEST(PrefStoreOpen, DefaultPathIsInTheUserDataFolder) {
    test::ScopedEnv home("HOME", "/home/tester");
    test::ScopedEnv xdg("XDG_DATA_HOME", "/data/x");
    EXPECT_EQ(defaultPrefsPath(), "/data/x/quobblet/prefs.sqlite");
    // A relative folder is not used; the path falls back to the one under HOME, just as it does
    // when the variable is unset.
    xdg.set("relative/ignored");
    EXPECT_EQ(defaultPrefsPath(), "/home/tester/.local/share/quobblet/prefs.sqlite");
    xdg.set(nullptr);
    EXPECT_EQ(defaultPrefsPath(), "/home/tester/.local/share/quobblet/prefs.sqlite");
}

// A front end that is given an app folder keeps its store there; a player's store at the place the
// game kept it before is read where it is until the app folder holds one, so no progress is lost.
TEST(PrefStoreOpen, WithAnAppFolderTheStoreAtTheOldPlaceIsReadUntilTheNewPlaceHoldsOne) {
    test::TempDir dir;
    test::ScopedEnv xdg("XDG_DATA_HOME", dir.file("data").c_str());
    const std::string old = dir.file("data/quobblet/prefs.sqlite");
    EXPECT_EQ(defaultPrefsPath(), old);
    {
        PrefStore before;
        ASSERT_TRUE(before.open(old));
        ASSERT_TRUE(before.setInt("Total_Stars", 31));
        ASSERT_TRUE(before.commit());
    }
    const std::string fresh = dir.file("app/prefs.sqlite");
    setAppFolders({dir.file("app/"), dir.file("app/cache/")});
    // Resets the app folders on every way out, including a failed assertion. Otherwise later tests
    // would get their default path from this test's folder.
    struct Unset {
        ~Unset() { setAppFolders({}); }
    } unset;
    EXPECT_EQ(defaultPrefsPath(), old);
    ASSERT_TRUE(setPrefsPath(defaultPrefsPath()));
    EXPECT_EQ(prefStore().getInt("Total_Stars"), 31);
    // Closes the file before the test removes it further down.
    prefStore().close();

    // Once the app folder has a store of its own (or anything by that name), it is the one.
    fs::create_directories(dir.file("app"));
    // An empty file is enough: the choice goes by whether the name exists, not by what it holds.
    test::writeBytes(fresh, "");
    EXPECT_EQ(defaultPrefsPath(), fresh);
    // No store anywhere: the new place.
    fs::remove(old);
    fs::remove(fresh);
    EXPECT_EQ(defaultPrefsPath(), fresh);
}

TEST(PrefStoreOpen, AStoreThatCannotOpenKeepsWritesInMemoryAndLeavesFilesAlone) {
    setLogEcho(false);
    clearLog();
    test::TempDir dir;
    // A regular file stands where the folder should be, so the store can neither create its folder
    // nor open its file.
    test::writeBytes(dir.file("not-a-folder"), "plain file");
    PrefStore store;
    EXPECT_FALSE(store.open(dir.file("not-a-folder/prefs.sqlite")));
    EXPECT_FALSE(store.isOpen());
    // The setters return false because the value is not going to disk, yet they still keep it in
    // memory, as the reads below show.
    EXPECT_FALSE(store.setFlag("isMute", true));
    EXPECT_FALSE(store.setInt("Total_cash", 5));
    EXPECT_FALSE(store.setFlagArray("isLevelUnock1", {true}));
    // The game plays on with what it wrote, and knows none of it is saved.
    EXPECT_TRUE(store.getFlag("isMute"));
    EXPECT_EQ(store.getInt("Total_cash"), 5);
    // Failed setters alone do not raise this state; it takes a commit that fails.
    EXPECT_FALSE(store.saveFailing());
    EXPECT_FALSE(store.commit());
    EXPECT_TRUE(store.saveFailing());
    // The keys come back sorted by byte value, capitals first, and not in the order they were
    // written.
    EXPECT_EQ(store.unsavedKeys(),
              (std::vector<std::string>{"Total_cash", "isLevelUnock1", "isMute"}));
    EXPECT_FALSE(store.commit());
    // Two commits have failed by now, but only the first one logs.
    EXPECT_EQ(logLinesWith("could not be saved").size(), 1u);
    EXPECT_FALSE(logLinesWith("not-a-folder").empty());
    EXPECT_EQ(test::readBytes(dir.file("not-a-folder")), "plain file");
    // One entry means that only the plain file is there, with no moved copy or leftover beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    setLogEcho(true);
}

// ---- Damaged files ----

std::vector<std::string> damagedCopies(const test::TempDir& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        // The companion files are left out, so each damaged store counts once even when its -wal
        // was moved with it.
        if (name.starts_with("prefs.sqlite.damaged-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm"))
            found.push_back(e.path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A real store big enough to span many pages, closed so that everything is in the main file.
void writeRealStore(const std::string& path) {
    // The store has no explicit commit: its destructor writes the entries and closes the file at
    // return, so callers can then cut or overwrite the file directly.
    PrefStore store;
    ASSERT_TRUE(store.open(path));
    for (int i = 0; i < 3000; ++i) ASSERT_TRUE(store.setString("key" + std::to_string(i), "value"));
}

TEST(PrefStoreDamage, ADamagedFileIsMovedAsideWithItsBytesAndAFreshStoreStarts) {
    setLogEcho(false);
    const struct {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture and get all they need from
        // the path.
        void (*damage)(const std::string& path);
        bool withWal;  // a -wal companion that must travel with the file
    } cases[] = {
        {"garbage bytes",
         [](const std::string& p) {
             std::mt19937 rng(7);
             std::string junk(9000, '\0');
             for (auto& c : junk) c = static_cast<char>(rng());
             test::writeBytes(p, junk);
         },
         false},
        {"text file with a wal", [](const std::string& p) { test::writeBytes(p, "width = 3\n"); },
         true},
        {"truncated store",
         [](const std::string& p) {
             writeRealStore(p);
             fs::resize_file(p, fs::file_size(p) / 2);
         },
         false},
        {"overwritten pages",
         [](const std::string& p) {
             writeRealStore(p);
             std::string bytes = test::readBytes(p);
             // Overwrites bytes 12288 to 20479 and leaves the SQLite header at the start intact,
             // so the damage cannot be found from the header alone.
             for (std::size_t i = 4096 * 3; i < 4096 * 5 && i < bytes.size(); ++i)
                 bytes[i] = static_cast<char>(i * 31);
             test::writeBytes(p, bytes);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir.file("prefs.sqlite");
        c.damage(path);
        if (c.withWal) test::writeBytes(path + "-wal", "wal bytes");
        // Taken after the damage, since the copy must hold the file exactly as the store found it.
        const std::string original = test::readBytes(path);
        ASSERT_FALSE(original.empty());
        clearLog();

        PrefStore store;
        ASSERT_TRUE(store.open(path));
        const auto copies = damagedCopies(dir);
        ASSERT_EQ(copies.size(), 1u);
        // Compared as a flag: a failure must not print kilobytes of binary.
        EXPECT_TRUE(test::readBytes(copies[0]) == original) << "the copy's bytes differ";
        if (c.withWal) {
            EXPECT_EQ(test::readBytes(copies[0] + "-wal"), "wal bytes");
        }
        ASSERT_EQ(logLines().size(), 1u);
        EXPECT_NE(logLines()[0].find("moved it to " + copies[0]), std::string::npos)
            << logLines()[0];

        // Two of the cases held "key1" before the damage, so its absence shows that the store at
        // this path is a new one.
        EXPECT_FALSE(store.hasKey("key1"));
        EXPECT_TRUE(store.setInt("Total_cash", 1000));
        store.close();
        clearLog();
        // The second open proves that the replacement is a sound store: it keeps its value, logs
        // nothing and makes no further copy.
        ASSERT_TRUE(store.open(path));
        EXPECT_EQ(store.getInt("Total_cash"), 1000);
        EXPECT_TRUE(store.checkIntegrity());
        EXPECT_TRUE(logLines().empty());
        EXPECT_EQ(damagedCopies(dir).size(), 1u);
    }
    setLogEcho(true);
}

// Each copy needs a name of its own, or the second damage would replace the first copy. The second
// junk overwrites the fresh store that the first round left at the same path.
TEST(PrefStoreDamage, ASecondDamageKeepsTheFirstCopy) {
    setLogEcho(false);
    test::TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    for (const char* junk : {"first junk that is no database", "second junk, also none"}) {
        test::writeBytes(path, junk);
        PrefStore store;
        ASSERT_TRUE(store.open(path));
    }
    const auto copies = damagedCopies(dir);
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::string> contents = {test::readBytes(copies[0]), test::readBytes(copies[1])};
    // Sorted because the test does not rely on which copy's name comes first.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, std::vector<std::string>(
                            {"first junk that is no database", "second junk, also none"}));
    setLogEcho(true);
}

// ---- Another program's database ----

TEST(PrefStoreForeign, AnotherProgramsDatabaseIsRefusedAndLeftAsItIs) {
    setLogEcho(false);
    const struct {
        const char* name;
        const char* sql;
    } cases[] = {
        {"other tables",
         "CREATE TABLE photos (id INTEGER PRIMARY KEY, data BLOB);"
         "INSERT INTO photos VALUES (1, x'00ff')"},
        {"prefs table of another shape",
         "CREATE TABLE prefs (name TEXT, data BLOB);"
         "INSERT INTO prefs VALUES ('a', x'01')"},
        {"our table beside others",
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL);"
         "CREATE VIEW totals AS SELECT count(*) FROM prefs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir.file("prefs.sqlite");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        // Closed before the bytes are read, so the comparison below starts from the finished file.
        sqlite3_close(db);
        const std::string original = test::readBytes(path);
        clearLog();

        PrefStore store;
        EXPECT_FALSE(store.open(path));
        // The result is ignored; the write is there to give the commit something it must not put
        // into the other program's file.
        store.setInt("Total_cash", 7);
        EXPECT_FALSE(store.commit());
        EXPECT_TRUE(store.saveFailing());
        store.close();
        EXPECT_TRUE(test::readBytes(path) == original) << "the database was changed";
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << "files were added or moved";
        EXPECT_FALSE(logLinesWith("another program's database").empty());
    }
    setLogEcho(true);
}

// ---- Commits ----

TEST_F(PrefStoreTest, WritesReachTheFileTogetherAtTheCommit) {
    PrefStore reader;
    ASSERT_TRUE(store.setInt("Total_cash", 5));
    ASSERT_TRUE(store.setFlag("isMute", true));
    ASSERT_TRUE(store.setInt("gone", 1));
    ASSERT_TRUE(store.commit());
    ASSERT_TRUE(store.setInt("Total_cash", 6));
    ASSERT_TRUE(store.deleteKey("gone"));
    // A deleted key counts as unsaved too, since its removal has not reached the file yet.
    EXPECT_EQ(store.unsavedKeys(), (std::vector<std::string>{"Total_cash", "gone"}));
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.getInt("Total_cash"), 5);
    EXPECT_TRUE(reader.hasKey("gone"));
    ASSERT_TRUE(store.commit());
    EXPECT_TRUE(store.unsavedKeys().empty());
    // Reads are kept in memory, so the reader has to open the path again to see the new commit.
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.getInt("Total_cash"), 6);
    EXPECT_FALSE(reader.hasKey("gone"));
    EXPECT_TRUE(reader.getFlag("isMute"));

    // A cleared store reads empty at once and on disk only after the commit.
    ASSERT_TRUE(store.deleteAll());
    // Written after deleteAll() but before the commit: the commit must clear the old entries first
    // and then add this one, or the new key would be lost.
    ASSERT_TRUE(store.setInt("after", 1));
    EXPECT_FALSE(store.hasKey("isMute"));
    EXPECT_TRUE(store.hasKey("after"));
    ASSERT_TRUE(reader.open(path));
    EXPECT_TRUE(reader.hasKey("isMute"));
    ASSERT_TRUE(store.commit());
    ASSERT_TRUE(reader.open(path));
    EXPECT_FALSE(reader.hasKey("isMute"));
    EXPECT_TRUE(reader.hasKey("after"));
}

TEST_F(PrefStoreTest, AFailedCommitKeepsTheValuesAndWritesThemWhenItCan) {
    ASSERT_TRUE(store.setInt("Total_cash", 10));
    ASSERT_TRUE(store.commit());
    const std::string big(300000, 'x');  // more than the file may grow by
    {
        // The limit leaves 16384 bytes of growth while the pending string has 300000, so the
        // commit cannot fit. The limit ends with this block, and the same store can then save.
        test::FileSizeLimit full(fs::file_size(path) + 16384);
        ASSERT_TRUE(store.setInt("Total_cash", 1080));
        ASSERT_TRUE(store.setString("big", big));
        EXPECT_FALSE(store.commit());
        EXPECT_TRUE(store.saveFailing());
        EXPECT_FALSE(store.setFlag("isMute", true));  // the caller learns it is not saved
        EXPECT_FALSE(store.commit());
        EXPECT_EQ(store.getInt("Total_cash"), 1080);
        // The values from the failed commits and the one set afterwards all stay pending, so the
        // later commit can write them together.
        EXPECT_EQ(store.unsavedKeys(), (std::vector<std::string>{"Total_cash", "big", "isMute"}));
    }
    EXPECT_EQ(logLinesWith("could not be saved").size(), 1u);
    // Nothing is set again here: the retry alone must write all that was kept.
    EXPECT_TRUE(store.commit());
    EXPECT_FALSE(store.saveFailing());
    EXPECT_EQ(logLinesWith("saved again").size(), 1u);
    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("Total_cash"), 1080);
    EXPECT_EQ(store.getString("big"), big);
    EXPECT_TRUE(store.getFlag("isMute"));
    EXPECT_TRUE(store.checkIntegrity());
}

// ---- Durability ----

int valueFor(int round, std::uint32_t i) {
    return round * 1000003 + static_cast<int>(i) * 7 - 3;
}
std::string keyFor(int round, std::uint32_t i) {
    return "r" + std::to_string(round) + ".k" + std::to_string(i);
}
// Frame f of a round writes keys firstKey(f) up to firstKey(f + 1): two to six of them.
std::uint32_t firstKey(std::uint32_t frame) {
    return frame * 4 + (frame * frame) % 3;
}

// The child writes frames until it is killed, telling the parent after each frame's commit.
[[noreturn]] void writeUntilKilled(const std::string& path, int round, int reportFd) {
    PrefStore store;
    // _exit() leaves at once, without running the test framework's code a second time in the
    // child. The different codes show in the parent's status message which step failed.
    if (!store.open(path)) _exit(2);
    for (std::uint32_t f = 0;; ++f) {
        // Every fourth key is a string and the rest are ints, so a frame mixes kinds; the check in
        // the parent uses the same i % 4 == 3 rule.
        for (std::uint32_t i = firstKey(f); i < firstKey(f + 1); ++i)
            i % 4 == 3 ? store.setString(keyFor(round, i), std::to_string(i))
                       : store.setInt(keyFor(round, i), valueFor(round, i));
        if (!store.commit()) _exit(3);
        // Sent only after the commit has returned, so the parent may demand every frame it hears
        // of. The kill can still fall between the two, leaving one committed frame unreported.
        if (write(reportFd, &f, sizeof f) != sizeof f) _exit(4);
    }
}

TEST(PrefStoreDurability, EveryCommittedFrameSurvivesSigkillAndNoFrameIsHalfWritten) {
    setLogEcho(false);
    test::TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    // A new seed on each run varies the kill points, and the trace prints it with a failure.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::vector<std::uint32_t> reported;  // frames committed per round

    // The rounds share one file, so each child opens what an earlier kill left behind, and the
    // frames of earlier rounds are checked again.
    for (int round = 0; round < 6; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            writeUntilKilled(path, round, fds[1]);
        }
        // The parent must drop its own write end, or the reads below would never reach the end of
        // the pipe after the child has died.
        close(fds[1]);
        std::uint32_t done = 0, index = 0;
        // Kill at a random point after the first committed frame.
        ASSERT_EQ(read(fds[0], &index, sizeof index), static_cast<ssize_t>(sizeof index));
        // done counts frames while index numbers them from 0, so a report of frame 0 makes it 1.
        done = index + 1;
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 40000));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "child stopped by itself, status " << status;
        // Reports sent before the kill are still in the pipe. They must follow on without a gap,
        // and the loop stops at the end of the pipe.
        while (read(fds[0], &index, sizeof index) == static_cast<ssize_t>(sizeof index)) {
            EXPECT_EQ(index, done);
            done = index + 1;
        }
        close(fds[0]);

        // Lives only within this round, so no open database is carried into the next fork().
        PrefStore store;
        clearLog();
        ASSERT_TRUE(store.open(path));
        EXPECT_TRUE(logLines().empty()) << logLines()[0];
        EXPECT_TRUE(store.checkIntegrity());
        // The frame being written when the kill came is all there or not at all.
        const std::uint32_t last = firstKey(done + 1) - 1;
        if (store.hasKey(keyFor(round, last))) ++done;
        reported.push_back(done);
        for (int r = 0; r <= round; ++r) {
            // Goes one frame past the committed ones, so the loop also proves that no key of the
            // next frame got into the file.
            for (std::uint32_t i = 0; i < firstKey(reported[r] + 1); ++i) {
                const std::string key = keyFor(r, i);
                if (i >= firstKey(reported[r])) {
                    ASSERT_FALSE(store.hasKey(key)) << key << " of a frame never committed";
                } else if (i % 4 == 3) {
                    ASSERT_EQ(store.getString(key), std::to_string(i)) << key;
                } else {
                    ASSERT_EQ(store.getInt(key), valueFor(r, i)) << key;
                }
            }
        }
    }
    // A kill must leave a store that opens as it is; a moved copy would mean that it had been
    // taken for damaged.
    EXPECT_TRUE(damagedCopies(dir).empty());
    setLogEcho(true);
}

}  // namespace
}  // namespace qb
