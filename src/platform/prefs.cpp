/*
 * Keeps typed key/value entries in an SQLite file. Setters change the cached rows and queue the
 * same change, so getters see it at once, while the file changes only when commit() writes the
 * whole queue in one transaction. Opening checks the file first, then falls back to reading only,
 * moves a damaged file aside or refuses a foreign one. After a failed commit the queue is kept for
 * the next try, and close() makes the last one. The revision is renewed by opening, closing,
 * changes and failed reads.
 */
#include "platform/prefs.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/log.h"
#include "platform/sqlite_schema.h"
#include "platform/user_dirs.h"

namespace qb {
namespace {

namespace fs = std::filesystem;

// Companion files SQLite keeps beside the store; they travel with it when it is moved aside.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// The kind's number is the index, so the order here must match the enumerators of Kind. The
// table's CHECK accepts the same three words, and found() compares stored rows with them.
const char* kindName(int kind) {
    static const char* names[] = {"int", "float", "string"};
    return names[kind];
}

// Only digits, a T and a Z, so the stamp can be part of a file name. It is 16 characters long.
std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// The store's path as an SQLite file name with the given query ("mode=ro"); "%", "?" and "#" in
// the path are escaped so that they stay part of it.
std::string sqliteFileUri(const std::string& path, const std::string& query) {
    // An absolute path goes after an empty authority, so one that starts "//" is no host name.
    std::string uri = path.starts_with('/') ? "file://" : "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    return query.empty() ? uri : uri + "?" + query;
}

// Takes the pointer by reference to clear it, so a statement cannot be finalized twice. A null
// statement is fine too, which lets close() run after an open that stopped halfway.
void finalize(sqlite3_stmt*& stmt) {
    sqlite3_finalize(stmt);
    stmt = nullptr;
}

}  // namespace

namespace {

// Revisions count up over every store of the process, so two stores never share one.
std::uint64_t nextRevision() {
    static std::uint64_t last = 0;
    return ++last;
}

// SQLite's own check of the whole file: SQLITE_OK with its verdict ("ok" for a sound file).
int integrityVerdict(sqlite3* db, std::string* verdict) {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return rc;
    // A damaged file can give several rows, one per problem; they are joined into one text. The
    // verdict must come in empty, or the caller's comparison with "ok" fails.
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (!verdict->empty()) *verdict += "; ";
        *verdict += text ? text : "";
    }
    sqlite3_finalize(check);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Asks for the write-ahead journal: SQLITE_OK, with whether the file took it.
int askForWal(sqlite3* db, bool* wal) {
    sqlite3_stmt* mode = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(mode);
    *wal = rc == SQLITE_ROW &&
           std::string(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0))) == "wal";
    // Must come after the comparison above, because the column's text belongs to the statement.
    sqlite3_finalize(mode);
    return rc == SQLITE_ROW ? SQLITE_OK : rc;
}

}  // namespace

PrefStore::PrefStore() : revision_(nextRevision()) {}

PrefStore::~PrefStore() {
    close();
}

// Makes a last attempt to save, reports what is still queued, then returns the object to its
// unopened state except for the path. It is also called between attempts to open; the queue is
// empty then, so commit() returns before it needs a statement.
void PrefStore::close() {
    if (db_) commit();
    if (const auto lost = unsavedKeys(); !lost.empty())
        logLine("prefs: " + std::to_string(lost.size()) +
                " unsaved values were lost when the store " + path_ + " closed");
    pending_.clear();
    clearAll_ = false;
    failing_ = false;
    readOnly_ = false;
    // The statements go before the connection: sqlite3_close refuses to close while one of them is
    // alive.
    finalize(select_);
    finalize(upsert_);
    finalize(delete_);
    finalize(deleteAll_);
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    mistypedLogged_.clear();
    rows_.clear();
    revision_ = nextRevision();
}

// The revision changes even when opening fails, because the previous store has been closed by then
// and its values are gone.
bool PrefStore::open(const std::string& path) {
    const bool ok = openStore(path);
    revision_ = nextRevision();
    return ok;
}

bool PrefStore::openInMemory() {
    return open(kInMemoryStore);
}

// Tries the path for writing first and lets the result pick the next step. Each retry needs a
// close() before it, since a failed openConnection() can leave a connection and statements behind.
bool PrefStore::openStore(const std::string& path) {
    close();
    path_ = path;
    const fs::path parent = fs::path(path).parent_path();
    std::error_code ec;
    // The in-memory name is not a path, so no folder is made for it. The error code then stays
    // clear and the check below passes.
    if (!parent.empty() && path != kInMemoryStore) fs::create_directories(parent, ec);
    if (ec) {
        logLine("prefs: cannot create the folder " + parent.string() + " for " + path + ": " +
                ec.message());
        return false;
    }
    std::string reason;
    OpenResult result = openConnection(Access::ReadWrite, reason);
    if (result == OpenResult::ReadOnly) {
        // What the player has is read all the same; only saving fails.
        const std::string why = reason;
        // Also resets readOnly_ and failing_, so they can be set only once an attempt has
        // succeeded.
        close();
        result = openConnection(Access::ReadOnly, reason);
        // A folder that cannot be written has no room for SQLite's shared-memory file. With no
        // journal beside the store, everything is in the store itself and can be read as it is.
        if (result == OpenResult::ReadOnly && !fs::exists(path + "-wal", ec)) {
            close();
            result = openConnection(Access::Immutable, reason);
        }
        if (result == OpenResult::Ok) {
            readOnly_ = true;
            // Set from the start, so setters return false and commit() does not log the failure a
            // second time.
            failing_ = true;
            logLine("prefs: the store " + path + " cannot be written (" + why +
                    "); what it holds is read, and progress is kept only while the game runs");
            return true;
        }
    }
    // The file is moved only after the connection is closed. The second attempt then finds the
    // path free and creates a new store; if that fails as well, the last check below reports it.
    if (result == OpenResult::Damaged) {
        close();
        if (!moveAside(reason)) return false;
        result = openConnection(Access::ReadWrite, reason);
    }
    if (result == OpenResult::Foreign) {
        close();
        logLine("prefs: " + path + " holds another program's database (" + reason +
                "); it is left as it is and progress is not saved");
        return false;
    }
    if (result != OpenResult::Ok) {
        close();
        logLine("prefs: cannot open the store " + path + ": " + reason);
        return false;
    }
    return true;
}

// Opens the file and judges it before changing it: integrity first, then the schema, and only then
// the journal mode and the table. On failure the reason is filled in and the caller has to call
// close().
PrefStore::OpenResult PrefStore::openConnection(Access access, std::string& reason) {
    const bool writable = access == Access::ReadWrite;
    auto classify = [&](int rc) {
        reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // The low byte of an extended code is its primary code: 267 & 0xff is 11, SQLITE_CORRUPT.
        // Without the mask, the more detailed codes switched on below would match none of these
        // cases.
        const int primary = rc & 0xff;
        if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return OpenResult::Damaged;
        // A file that cannot be opened counts as read-only too. If it cannot be read either, the
        // next attempt finds that out.
        if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM)
            return OpenResult::ReadOnly;
        return OpenResult::Failed;
    };

    const std::string uri = path_ == kInMemoryStore
                                ? std::string("file::memory:")
                                : sqliteFileUri(path_, access == Access::ReadOnly    ? "mode=ro"
                                                       : access == Access::Immutable ? "immutable=1"
                                                                                     : "");
    // SQLITE_OPEN_URI makes SQLite read the name as a URI; otherwise the query and the escapes
    // would be taken as part of a file name.
    const int flags = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    if (const int rc = sqlite3_open_v2(uri.c_str(), &db_, flags | SQLITE_OPEN_URI, nullptr);
        rc != SQLITE_OK)
        return classify(rc);
    // SQLite opens a file it may not write for reading only, without a word.
    if (writable && sqlite3_db_readonly(db_, "main") == 1) {
        reason = "the file is read-only";
        return OpenResult::ReadOnly;
    }
    // A damaged file must keep its bytes until it is moved aside: no checkpoint on close
    // while it is being checked.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Waits up to two seconds for another connection's lock before a call fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    sqlite3_extended_result_codes(db_, 1);

    std::string verdict;
    // Opening does not read the file's contents yet, so a file that is no database at all is first
    // noticed here.
    int rc = integrityVerdict(db_, &verdict);
    if (rc != SQLITE_OK) return classify(rc);
    if (verdict != "ok") {
        reason = "integrity check: " + verdict.substr(0, 200);
        return OpenResult::Damaged;
    }

    // Tables other than prefs, or a prefs table of another shape, mean this is some other
    // program's database; it is recognised before anything (even the journal mode) is written.
    rc = findForeignSchema(db_, {{"prefs", {"key", "kind", "value"}}}, &reason);
    if (rc != SQLITE_OK) return classify(rc);
    if (!reason.empty()) return OpenResult::Foreign;

    // Only the lookup is prepared. The three writing statements stay null, and commit() keeps away
    // from them by testing readOnly_. A file without the prefs table fails here, as it cannot be
    // created.
    if (!writable) {
        const int rc = sqlite3_prepare_v2(db_, "SELECT kind, value FROM prefs WHERE key = ?1", -1,
                                          &select_, nullptr);
        return rc == SQLITE_OK ? OpenResult::Ok : classify(rc);
    }

    bool wal = false;
    rc = askForWal(db_, &wal);
    if (rc != SQLITE_OK) return classify(rc);
    if (!wal && path_ != kInMemoryStore)
        logLine("prefs: " + path_ + " cannot use the WAL journal; writes stay durable");

    // The value column has no declared type, so SQLite keeps each value in the type it was bound
    // with, and found() relies on that. FULL makes a commit wait until its data has been synced to
    // disk.
    rc = sqlite3_exec(db_,
                      "PRAGMA synchronous=FULL;"
                      "CREATE TABLE IF NOT EXISTS prefs ("
                      " key TEXT PRIMARY KEY NOT NULL,"
                      " kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')),"
                      " value NOT NULL) WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return classify(rc);

    const struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {
        {&select_, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&upsert_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
    };
    // Preparing checks the table's name and columns, so this has to follow its creation.
    for (const auto& s : statements) {
        rc = sqlite3_prepare_v2(db_, s.sql, -1, s.stmt, nullptr);
        if (rc != SQLITE_OK) return classify(rc);
    }
    // From here on the file has passed its checks, and closing may fold the journal back into it.
    // The early returns above skip this, so close() then leaves the bytes alone.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenResult::Ok;
}

// Renames the store and its companions to a name with a time stamp. The connection must be closed
// already. False means that the path is not ready for a new store, and openStore() gives up.
bool PrefStore::moveAside(const std::string& reason) {
    std::error_code ec;
    const std::string stamp = path_ + ".damaged-" + utcStamp();
    std::string aside = stamp;
    // Never overwrite an earlier damaged copy, nor its companions.
    auto taken = [&](const std::string& name) {
        if (fs::exists(name, ec)) return true;
        for (const char* c : kCompanions)
            if (fs::exists(name + c, ec)) return true;
        return false;
    };
    // Two moves within one second get the same stamp; the second one ends in -2, the next in -3.
    for (int n = 2; taken(aside); ++n) aside = stamp + "-" + std::to_string(n);

    // The store itself goes first: if this rename fails, nothing has been moved yet and the
    // message below holds.
    fs::rename(path_, aside, ec);
    if (ec) {
        logLine("prefs: the store " + path_ + " is damaged (" + reason +
                ") and could not be moved aside: " + ec.message() + "; it was left untouched");
        return false;
    }
    for (const char* c : kCompanions) {
        if (fs::exists(path_ + c, ec)) fs::rename(path_ + c, aside + c, ec);
        // A missing companion leaves the error code clear. One that stays behind stops the
        // opening, because SQLite could take an old journal for the new store's own.
        if (ec) {
            logLine("prefs: the store " + path_ + " is damaged (" + reason + "); moved it to " +
                    aside + " but could not move " + path_ + c + ": " + ec.message());
            return false;
        }
    }
    logLine("prefs: the store " + path_ + " is damaged (" + reason + "); moved it to " + aside +
            " and started a fresh store");
    return true;
}

// Uses the connection's latest error, so call it before another SQLite call replaces that.
void PrefStore::logSqlError(const std::string& what) const {
    logLine("prefs: " + what + " in " + path_ +
            " failed: " + (db_ ? sqlite3_errmsg(db_) : "the store is not open"));
}

// Looks in rows_ first, which holds unsaved changes as well as rows read earlier, and asks the
// file only for a key not seen yet. A key missing from the file is cached as absent, so polling it
// costs one query. Changes another program makes to a cached key are not noticed until the cache
// is cleared. The reference points into rows_ and is good only until that entry is replaced or
// cleared.
const PrefStore::Row& PrefStore::row(const std::string& key) const {
    static const Row kAbsent;
    if (auto it = rows_.find(key); it != rows_.end()) return it->second;
    // After an uncommitted deleteAll() the file still holds what is gone.
    if (!db_ || clearAll_) return kAbsent;
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(select_);
    Row r;
    if (rc == SQLITE_ROW) {
        r.present = true;
        if (const auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0)))
            r.kind = kind;
        // The type must be asked for before the text is read, as that may convert the value.
        r.type = sqlite3_column_type(select_, 1);
        r.i = sqlite3_column_int64(select_, 1);
        r.d = sqlite3_column_double(select_, 1);
        if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 1)))
            r.text.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(select_, 1)));
    }
    // Makes the statement ready for the next key and ends its read of the file. The values were
    // copied into r before this.
    sqlite3_reset(select_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        logSqlError("reading key \"" + key + "\"");
        revision_ = nextRevision();  // the next read asks the file again
        return kAbsent;
    }
    return rows_.emplace(key, std::move(r)).first->second;
}

// An entry counts only if both its kind word and the type SQLite stored agree with the request.
PrefStore::Found PrefStore::found(const Row& r, Kind kind) {
    if (!r.present) return Found::Absent;
    if (r.kind != kindName(static_cast<int>(kind))) return Found::OtherKind;
    switch (kind) {
        case Kind::Int:
            // Something other than this game may have written a value outside 32 bits.
            return r.type == SQLITE_INTEGER && r.i >= std::numeric_limits<std::int32_t>::min() &&
                           r.i <= std::numeric_limits<std::int32_t>::max()
                       ? Found::Yes
                       : Found::OtherKind;
        case Kind::Float:
            // A whole number under the float kind is accepted: a stored 3 reads as 3.0 through the
            // row's double.
            return r.type == SQLITE_FLOAT || r.type == SQLITE_INTEGER ? Found::Yes
                                                                      : Found::OtherKind;
        case Kind::String:
            return r.type == SQLITE_TEXT ? Found::Yes : Found::OtherKind;
    }
    return Found::OtherKind;
}

// Gives null both for an absent key and for an entry of another kind, so the getters fall back to
// their zero or empty value in either case.
const PrefStore::Row* PrefStore::fetchScalar(const std::string& key, Kind kind) const {
    const Row& r = row(key);
    const Found f = found(r, kind);
    // Readers of flags poll every frame; one line per key is enough to find the bad entry.
    if (f == Found::OtherKind && mistypedLogged_.insert(key).second)
        logLine("prefs: key \"" + key + "\" does not hold an entry of kind " +
                kindName(static_cast<int>(kind)) + "; it reads as absent");
    return f == Found::Yes ? &r : nullptr;
}

// Does not look at the kind: an entry can be present here and still read as 0 in getInt().
bool PrefStore::hasKey(const std::string& key) const {
    return row(key).present;
}

int PrefStore::getInt(const std::string& key) const {
    const Row* r = fetchScalar(key, Kind::Int);
    // The cast loses nothing, because found() has already refused values outside 32 bits.
    return r ? static_cast<int>(r->i) : 0;
}

float PrefStore::getFloat(const std::string& key) const {
    const Row* r = fetchScalar(key, Kind::Float);
    return r ? static_cast<float>(r->d) : 0.0f;
}

std::string PrefStore::getString(const std::string& key) const {
    const Row* r = fetchScalar(key, Kind::String);
    return r ? r->text : std::string();
}

// False means that saving does not work at the moment, not that the value was refused: it can
// still be read and stays queued.
bool PrefStore::write(const std::string& key, Row r) {
    revision_ = nextRevision();
    rows_[key] = r;
    // A later change to the same key replaces the queued one, so setting a key five times before a
    // commit writes one row.
    pending_[key] = std::move(r);
    return db_ && !failing_;
}

bool PrefStore::setInt(const std::string& key, int value) {
    return write(key, Row{true, "int", SQLITE_INTEGER, value, static_cast<double>(value), {}});
}

bool PrefStore::setFloat(const std::string& key, float value) {
    // A float fits exactly in a double, so getFloat() returns the very value that was set. The
    // integer field is not read for this kind.
    return write(key, Row{true, "float", SQLITE_FLOAT, 0, value, {}});
}

bool PrefStore::setString(const std::string& key, const std::string& value) {
    return write(key, Row{true, "string", SQLITE_TEXT, 0, 0, value});
}

bool PrefStore::deleteKey(const std::string& key) {
    // A row that is not present stands for a deletion: row() reports the key as absent at once,
    // and writeRow() picks the DELETE statement for it.
    return write(key, Row{});
}

bool PrefStore::deleteAll() {
    revision_ = nextRevision();
    rows_.clear();
    // Queued changes are older than this call and would be wiped anyway. Those made after it queue
    // up again, and commit() writes them after the deletion.
    pending_.clear();
    clearAll_ = true;
    return db_ && !failing_;
}

// Runs one queued change inside the transaction commit() has begun. Deleting a key the file does
// not have succeeds too.
bool PrefStore::writeRow(const std::string& key, const Row& r) {
    sqlite3_stmt* s = r.present ? upsert_ : delete_;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (r.present) {
        sqlite3_bind_text(s, 2, r.kind.c_str(), -1, SQLITE_TRANSIENT);
        if (r.type == SQLITE_INTEGER)
            sqlite3_bind_int64(s, 3, r.i);
        else if (r.type == SQLITE_FLOAT)
            sqlite3_bind_double(s, 3, r.d);
        else
            sqlite3_bind_text(s, 3, r.text.data(), static_cast<int>(r.text.size()),
                              SQLITE_TRANSIENT);
    }
    const int rc = sqlite3_step(s);
    // A statement must be reset before it can take the next row's values. Clearing the bindings
    // also lets go of the copied texts.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE;
}

// Writes everything queued or nothing. The queue is emptied only after COMMIT has succeeded, so a
// failure at any step leaves it whole for the next call.
bool PrefStore::commit() {
    if (pending_.empty() && !clearAll_) return true;
    std::string error = readOnly_ ? "the store cannot be written" : "the store is not open";
    if (db_ && !readOnly_) {
        // IMMEDIATE takes the write lock at the start, so a wait for another writer happens here
        // and not halfway through the rows.
        bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (ok && clearAll_) {
            // The deletion has to run before the queued rows, or it would remove them as well.
            ok = sqlite3_step(deleteAll_) == SQLITE_DONE;
            sqlite3_reset(deleteAll_);
        }
        for (auto it = pending_.begin(); ok && it != pending_.end(); ++it)
            ok = writeRow(it->first, it->second);
        if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (ok) {
            pending_.clear();
            clearAll_ = false;
            if (failing_) logLine("prefs: progress is saved again to " + path_);
            failing_ = false;
            return true;
        }
        // Read before the rollback, which would replace the message.
        error = sqlite3_errmsg(db_);
        // SQLite ends the transaction by itself on some errors, and there is none if BEGIN failed.
        // Autocommit is on again in both cases, and a ROLLBACK would only fail.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // One line per failing run; the values stay in pending_ for the next commit.
    if (!failing_)
        logLine("prefs: progress could not be saved to " + path_ + ": " + error + "; " +
                std::to_string(unsavedKeys().size()) + " values are kept and written again later");
    failing_ = true;
    return false;
}

// Queued deletions are listed too, but a waiting deleteAll() has no key and does not show up here.
std::vector<std::string> PrefStore::unsavedKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, r] : pending_) keys.push_back(key);
    return keys;
}

bool PrefStore::getFlag(const std::string& key) const {
    // Only 1 is true; an absent key, an entry of another kind or a 2 reads as false.
    return getInt(key) == 1;
}

bool PrefStore::setFlag(const std::string& key, bool value) {
    return setInt(key, value ? 1 : 0);
}

bool PrefStore::setFlagArray(const std::string& key, const std::vector<bool>& flags) {
    // Refuses the lists decodeFlagArray() would not read back. Nothing is queued then, and the key
    // keeps its earlier value.
    if (flags.empty() || flags.size() > static_cast<std::size_t>(kMaxFlagCount)) return false;
    return setString(key, encodeFlagArray(flags));
}

std::vector<bool> PrefStore::getFlagArray(const std::string& key) const {
    const Row& r = row(key);
    if (!r.present) return {};
    // This wording stands when the entry is not text at all, since the decoder does not run then.
    // Otherwise the decoder replaces it with its own reason.
    std::string problem = "does not hold Base64 text";
    std::optional<std::vector<bool>> flags;
    if (found(r, Kind::String) == Found::Yes) flags = decodeFlagArray(r.text, &problem);
    if (!flags) {
        logLine("prefs: key \"" + key + "\" " + problem + ", not a flag array; it reads as empty");
        return {};
    }
    return *flags;
}

bool PrefStore::setIntArray(const std::string& key, const std::vector<int>& values) {
    // An empty list is not stored and the old one stays; deleteKey() is the way to make the key
    // read as empty.
    if (values.empty()) return false;
    return setString(key, encodeIntArray(values));
}

std::vector<int> PrefStore::getIntArray(const std::string& key) const {
    // Uses row() and not fetchScalar(), so a bad entry gives a single line with the decoder's
    // reason, repeated at each call.
    const Row& r = row(key);
    if (!r.present) return {};
    std::string problem = "does not hold Base64 text";
    std::optional<std::vector<int>> values;
    if (found(r, Kind::String) == Found::Yes) values = decodeIntArray(r.text, &problem);
    if (!values) {
        logLine("prefs: key \"" + key + "\" " + problem +
                ", not an integer array; it reads as empty");
        return {};
    }
    return *values;
}

// Sound means exactly one row saying "ok" and then the end. The text is read only after a row has
// arrived, so the order of the tests matters. Queued changes are not covered, only what the file
// holds.
bool PrefStore::checkIntegrity() const {
    if (!db_) return false;
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr) != SQLITE_OK)
        return false;
    const bool ok =
        sqlite3_step(check) == SQLITE_ROW &&
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok" &&
        sqlite3_step(check) == SQLITE_DONE;
    sqlite3_finalize(check);
    return ok;
}

std::string defaultPrefsPath() {
    const std::string path = userDataFile("XDG_DATA_HOME", ".local/share", "prefs.sqlite");
    // With no user folder to use, the store is a file in the current working directory.
    return path.empty() ? "prefs.sqlite" : path;
}

bool TempPrefStore::open(std::string* error) {
    std::error_code ec;
    const auto base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        *error = "no temporary folder for the preference store: " + ec.message();
        return false;
    }
    std::string pattern = (base / "quobblet-prefs-XXXXXX").string();
    // Replaces the six X characters in the string itself and creates the folder under that name,
    // so the buffer must be writable.
    if (!mkdtemp(pattern.data())) {
        *error = "cannot make a temporary folder for the preference store";
        return false;
    }
    // Set once the folder exists and before the store is opened, so the destructor removes the
    // folder even if opening fails, and nothing if none was made.
    dir_ = pattern;
    return setPrefsPath(dir_ + "/prefs.sqlite") ||
           (*error = "cannot open a temporary preference store", false);
}

TempPrefStore::~TempPrefStore() {
    if (dir_.empty()) return;
    // Closing makes a last commit and lets go of the files, so it must happen while the folder is
    // still there.
    prefStore().close();
    std::error_code ec;
    // The error code is ignored on purpose: it keeps a failed removal from throwing out of the
    // destructor.
    std::filesystem::remove_all(dir_, ec);
}

}  // namespace qb
