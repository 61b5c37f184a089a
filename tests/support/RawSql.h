#pragma once
// SQL run on a file with SQLite itself, past the database layer: for states
// the layer would refuse to write, and for another program's changes
// (triggers, rows) while this one has the file open.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

inline void RunRawSql(const std::string& path, const std::string& sql)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    sqlite3_close(raw);
}

// Every row of the query, columns joined by '|', NULL as "NULL": a plain
// SQLite tool's view of the file.
inline std::string RawRows(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) out = sqlite3_errmsg(db);
    while (s && sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            out += (c ? "|" : "") + std::string(text ? text : "NULL");
        }
        out += "\n";
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}
