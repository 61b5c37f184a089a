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
