/*
 * Reads a database's schema through SQLite in two passes and stops at the first thing that is not
 * ours. The first pass compares object names with the given tables, the second the column sets of
 * those tables that were found. SQLite failures come back as the result code, findings through the
 * string.
 */
#include "platform/sqlite_schema.h"

#include <sqlite3.h>

namespace qb {

int findForeignSchema(sqlite3* db, const std::vector<OwnTable>& own, std::string* foreign) {
    foreign->clear();
    sqlite3_stmt* names = nullptr;
    int rc = sqlite3_prepare_v2(
        db, "SELECT name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%' ORDER BY name", -1,
        &names, nullptr);
    if (rc != SQLITE_OK) return rc;
    std::set<std::string> present;
    // A stranger ends the loop with rc still SQLITE_ROW, so foreign has to be looked at before rc
    // is compared with SQLITE_DONE below.
    while (foreign->empty() && (rc = sqlite3_step(names)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(names, 0));
        const std::string name = text ? text : "";
        bool ours = false;
        for (const OwnTable& t : own) ours = ours || t.name == name;
        if (ours)
            present.insert(name);
        else
            *foreign = "it holds \"" + name + "\", which is none of this file's tables";
    }
    sqlite3_finalize(names);
    if (!foreign->empty()) return SQLITE_OK;
    if (rc != SQLITE_DONE) return rc;

    for (const OwnTable& t : own) {
        // A given table that is absent is no mark against the file.
        if (!present.count(t.name)) continue;
        sqlite3_stmt* columns = nullptr;
        rc =
            sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1)", -1, &columns, nullptr);
        if (rc != SQLITE_OK) return rc;
        sqlite3_bind_text(columns, 1, t.name.c_str(), -1, SQLITE_TRANSIENT);
        std::set<std::string> found;
        while ((rc = sqlite3_step(columns)) == SQLITE_ROW)
            if (const auto* name = sqlite3_column_text(columns, 0))
                found.insert(reinterpret_cast<const char*>(name));
        sqlite3_finalize(columns);
        if (rc != SQLITE_DONE) return rc;
        if (found != t.columns) {
            *foreign = "its \"" + t.name + "\" table has other columns than this file's";
            return SQLITE_OK;
        }
    }
    return SQLITE_OK;
}

}  // namespace qb
