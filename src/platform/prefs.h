#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qb {

// The preference store: a persistent map from a text key to an integer, a float or a string,
// kept in one SQLite file (WAL journal, synchronous=FULL).
//
// Writes are gathered in memory and reach the file together when commit() runs: one transaction
// and one sync for all of them. The engine commits the game's store at the end of every frame,
// so a frame waits on at most one sync and every write of a frame is on disk before the next
// frame starts. Reads see a write at once, committed or not. close() commits what is left.
//
// A commit that fails (disk full, the store not open) keeps every unsaved value in memory, where
// reads still find it, and the next commit writes it again. saveFailing() tells the game so it
// can tell the player; one log line marks the start of a failing run and one its end.
//
// Reading never fails: an absent key reads as 0, 0.0f, "" or an empty array. An entry stored
// under another kind (getInt on a string entry, for example) also reads as absent; the first
// such read of a key writes one log line. Setters replace the entry whatever kind it had.
//
// Flags are integer entries holding 1 or 0 and read true exactly when the integer is 1.
// Flag arrays and integer arrays are string entries holding the Base64 text of a little-endian
// record (type code 2, int32 count, bits LSB first; or type code 1, int32 elements). Empty
// arrays are never written. A damaged record reads as an empty array and logs one line naming
// the key.
//
// Reads are kept in memory until the key is written or deleted, or the store reopened: one game
// process owns its store, so reads never pay for a query after the first.
//
// open() checks the file. A file that is not a database or fails the integrity check is moved
// aside to "<path>.damaged-<UTC time>" (with its -wal/-shm companions), one log line says
// where, and a fresh store starts at the path. A sound database that belongs to another program
// (tables other than this store's, or a `prefs` table of another shape) is refused and left
// exactly as it is. A store that can be read but not written (a read-only file or folder) is
// opened to read: its values read as stored, saveFailing() is true from the start, and writes
// are kept in memory only. Refusals and other failures (no permission to read, locked) make
// open() return false; reads then give absent values or what was written since, and commits fail.
inline constexpr char kInMemoryStore[] = ":memory:";  // the path of a store in memory

class PrefStore {
  public:
    PrefStore();
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // Opens (creating the file and its missing parent folders) the store at path, closing any
    // store that was open before.
    bool open(const std::string& path);
    // Opens a store that lives in memory only and is gone when it closes.
    bool openInMemory();
    void close();
    bool isOpen() const { return db_ != nullptr; }
    // The path of the last open(), even when it failed.
    const std::string& path() const { return path_; }

    // Moves on whenever a value may read differently (a write, a delete, an open or close, a
    // failed read), and differs between stores: a reader may keep what it read while it stays.
    std::uint64_t revision() const { return revision_; }

    bool hasKey(const std::string& key) const;
    int getInt(const std::string& key) const;
    bool setInt(const std::string& key, int value);
    float getFloat(const std::string& key) const;
    bool setFloat(const std::string& key, float value);
    std::string getString(const std::string& key) const;
    bool setString(const std::string& key, const std::string& value);
    bool deleteKey(const std::string& key);
    bool deleteAll();

    // Setters return false when the store is not open or its last commit failed: the value is
    // kept and read back all the same, and written by a later commit when the store can.
    bool getFlag(const std::string& key) const;
    bool setFlag(const std::string& key, bool value);
    bool setFlagArray(const std::string& key, const std::vector<bool>& flags);
    std::vector<bool> getFlagArray(const std::string& key) const;
    bool setIntArray(const std::string& key, const std::vector<int>& values);
    std::vector<int> getIntArray(const std::string& key) const;

    // Writes every value set or deleted since the last commit in one transaction. Nothing to
    // write is a success.
    bool commit();
    bool saveFailing() const { return failing_; }
    // Keys written or deleted and not yet on disk, in key order.
    std::vector<std::string> unsavedKeys() const;

    // Runs SQLite's full integrity check on the open store.
    bool checkIntegrity() const;

  private:
    enum class Kind { Int, Float, String };
    enum class OpenResult { Ok, Damaged, Foreign, ReadOnly, Failed };
    // How a connection opens the file: to read and write; to read a file that cannot be written;
    // to read one whose folder cannot be written either (no shared-memory file can be made).
    enum class Access { ReadWrite, ReadOnly, Immutable };

    bool openStore(const std::string& path);
    OpenResult openConnection(Access access, std::string& reason);
    bool moveAside(const std::string& reason);
    // A stored entry as read from the file. Reads are served from these until the key is
    // written or deleted, so per-frame flag checks cost a lookup, not a query.
    struct Row {
        bool present = false;
        std::string kind;
        int type = 0;  // SQLite's type of the stored value
        long long i = 0;
        double d = 0;
        std::string text;
    };
    const Row& row(const std::string& key) const;
    // Setters and deletes: the row is read back at once and waits in pending_ for commit().
    bool write(const std::string& key, Row r);
    bool writeRow(const std::string& key, const Row& r);
    enum class Found { Absent, OtherKind, Yes };
    static Found found(const Row& r, Kind kind);
    // Scalar getters: the entry of key in the wanted kind (null otherwise), logging a mistyped
    // entry once.
    const Row* fetchScalar(const std::string& key, Kind kind) const;
    void logSqlError(const std::string& what) const;

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    // Uncommitted writes by key; an entry that is not present is a delete. clearAll_ marks a
    // deleteAll() that comes before them.
    std::map<std::string, Row> pending_;
    bool clearAll_ = false;
    bool failing_ = false;
    bool readOnly_ = false;  // opened to read only: every commit fails
    mutable std::set<std::string> mistypedLogged_;
    mutable std::uint64_t revision_;
    mutable std::unordered_map<std::string, Row> rows_;
};

// A record whose count asks for more flags than this is taken as damaged rather than padded, so a
// broken entry cannot make a reader allocate gigabytes.
inline constexpr std::int32_t kMaxFlagCount = 1 << 16;

// The stored text of array entries, as described above. A decoder gives nullopt, with *problem
// ("holds a record of type 1", ...) when given, for text that is not such a record.
std::string encodeFlagArray(const std::vector<bool>& flags);
std::optional<std::vector<bool>> decodeFlagArray(std::string_view text, std::string* problem);
std::string encodeIntArray(const std::vector<int>& values);
std::optional<std::vector<int>> decodeIntArray(std::string_view text, std::string* problem);

// The store the game uses. Opened lazily at defaultPrefsPath() unless setPrefsPath() opened
// another one first.
PrefStore& prefStore();
// Commits the game's store if it was opened; the engine calls it at the end of every frame.
void commitPrefs();
// Opens the game's store at path (for a --prefs option or store.path setting, and for tests).
bool setPrefsPath(const std::string& path);
// prefs.sqlite in the app's data folder where the front end set one (user_dirs.h), else
// $XDG_DATA_HOME/quobblet/prefs.sqlite, else $HOME/.local/share/quobblet/prefs.sqlite, else
// prefs.sqlite in the working folder.
std::string defaultPrefsPath();

// A preference store in a fresh temporary folder that is gone afterwards, so a headless run or a
// tool never touches the player's own preferences. open() makes it the game's store.
class TempPrefStore {
  public:
    TempPrefStore() = default;
    TempPrefStore(const TempPrefStore&) = delete;
    TempPrefStore& operator=(const TempPrefStore&) = delete;
    ~TempPrefStore();
    bool open(std::string* error);

  private:
    std::string dir_;
};

}  // namespace qb
