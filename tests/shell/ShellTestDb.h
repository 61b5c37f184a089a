#pragma once
// Small real database files for the shell's tests.

#include "platform/dao/Dao.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

struct TestColumn
{
    std::string name;
    short type = dbText;
    long size = 50;
    std::string defaultValue;
};

// Makes a database file with the given tables (each with its columns) and
// leaves it closed.
void MakeDatabase(const std::string& path,
                  const std::vector<std::pair<std::string, std::vector<TestColumn>>>& tables,
                  const std::string& password = "");

// Appends one row of texts, in column order; "NULL" leaves a column empty.
void AddRow(const std::string& path, const std::string& table, const std::vector<std::string>& values,
            const std::string& password = "");

// The eleven data tables, each with a TableID column of its role.
std::vector<std::pair<std::string, std::vector<TestColumn>>> DataTables();

// Sets or clears the immutable flag, which binds the super-user too (file
// modes do not); false where the file system or the rights do not allow it.
bool SetImmutable(const std::string& path, bool on);
