#pragma once
// Telling a file of our own from another program's SQLite database before anything is written to
// it: the preference store and the desktop's game services both refuse a file that holds more than
// their own tables, and leave it exactly as it is.
#include <set>
#include <string>
#include <vector>

struct sqlite3;

namespace qb {

// One table a file of ours may hold, with the names of its columns.
struct OwnTable {
    std::string name;
    std::set<std::string> columns;
};

// Looks for what marks db as another program's: anything in its schema (table, view, index,
// trigger) besides the tables given and SQLite's own, or one of the given tables with other
// columns. An empty database is ours. Returns SQLite's result code; with SQLITE_OK, *foreign is
// what was found ("it holds \"photos\", ...") or empty.
int findForeignSchema(sqlite3* db, const std::vector<OwnTable>& own, std::string* foreign);

}  // namespace qb
