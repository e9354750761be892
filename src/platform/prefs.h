#pragma once
#include <cstdint>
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
// kept in one SQLite file (WAL journal, synchronous=FULL). Every write is one autocommit
// statement, so a value is on disk when its setter returns and survives the process being
// killed right afterwards.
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
// open() checks the file. A file that is not a database, fails the integrity check or holds a
// foreign `prefs` table is moved aside to "<path>.damaged-<UTC time>" (with its -wal/-shm
// companions), one log line says where, and a fresh store starts at the path. Other failures
// (no permission, locked) leave the file alone: open() returns false, reads give absent values
// and writes return false.
class PrefStore {
  public:
    PrefStore() = default;
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // Opens (creating the file and its missing parent folders) the store at path, closing any
    // store that was open before.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    // The path of the last open(), even when it failed.
    const std::string& path() const { return path_; }

    bool hasKey(const std::string& key) const;
    int getInt(const std::string& key) const;
    bool setInt(const std::string& key, int value);
    float getFloat(const std::string& key) const;
    bool setFloat(const std::string& key, float value);
    std::string getString(const std::string& key) const;
    bool setString(const std::string& key, const std::string& value);
    bool deleteKey(const std::string& key);
    bool deleteAll();

    // Setters return true once the value is stored; false (with a log line) only when the
    // store cannot write, so a caller never takes a lost write for a saved one.
    bool getFlag(const std::string& key) const;
    bool setFlag(const std::string& key, bool value);
    bool setFlagArray(const std::string& key, const std::vector<bool>& flags);
    std::vector<bool> getFlagArray(const std::string& key) const;
    bool setIntArray(const std::string& key, const std::vector<int>& values);
    std::vector<int> getIntArray(const std::string& key) const;

    // Runs SQLite's full integrity check on the open store.
    bool checkIntegrity() const;

  private:
    enum class Kind { Int, Float, String };
    enum class OpenResult { Ok, Damaged, Failed };

    OpenResult openConnection(std::string& reason);
    bool moveAside(const std::string& reason);
    // A write binds key and kind, the setter binds the value (parameter 3), then commitWrite.
    sqlite3_stmt* beginWrite(const std::string& key, Kind kind);
    bool commitWrite(const std::string& key);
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
    mutable std::set<std::string> mistypedLogged_;
    mutable std::unordered_map<std::string, Row> rows_;
};

// The stored text of array entries, as described above. A decoder gives nullopt, with *problem
// ("holds a record of type 1", ...) when given, for text that is not such a record.
std::string encodeFlagArray(const std::vector<bool>& flags);
std::optional<std::vector<bool>> decodeFlagArray(std::string_view text, std::string* problem);
std::string encodeIntArray(const std::vector<int>& values);
std::optional<std::vector<int>> decodeIntArray(std::string_view text, std::string* problem);

// The store the game uses. Opened lazily at defaultPrefsPath() unless setPrefsPath() opened
// another one first.
PrefStore& Prefs();
// Opens the game's store at path (for a --prefs option or store.path setting, and for tests).
bool setPrefsPath(const std::string& path);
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
