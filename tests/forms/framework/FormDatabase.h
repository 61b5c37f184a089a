#pragma once
// A small database file for the record-form tests: only the tables and
// columns a case needs, made through the database layer in a temporary folder.

#include "platform/dao/Dao.h"

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

struct FixtureColumn
{
    std::string name;
    short type = dbText;
    long size = 50;
    long attributes = 0;
    std::string defaultValue;
};

class FormDatabase
{
public:
    FormDatabase();
    ~FormDatabase();

    const std::string& Path() const { return path; }
    CDaoDatabase& Db() { return *db; }

    // A table whose TableID column (last) carries the role; role 0: none.
    void AddTable(const std::string& name, std::vector<FixtureColumn> columns, int role);
    // One row; values as text in column order, "NULL" for none.
    void AddRow(const std::string& table, const std::vector<std::string>& values);
    // The Supplier and Materials tables of the sample, with a few rows.
    void AddSupplierAndMaterials();
    // Reopens the file shared, so that the program can open it too. Tables
    // are added before, rows at any time.
    void Share();
    long Count(const std::string& table, const std::string& where = "");

private:
    QTemporaryDir dir;
    std::string path;
    std::unique_ptr<CDaoDatabase> db;
};
