#pragma once
// The one place the tests build their database files: a temporary folder, a
// file made through the database layer, tables whose fields are given as
// data, and rows. Only the database layer and the standard library, so that
// the database layer's own tests can use it too.

#include "platform/dao/Dao.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TestField
{
    std::string name;
    short type = dbText;
    long size = 50;
    long attributes = 0;
    std::string defaultValue{};
    bool required = false;
    bool allowZeroLength = true;
    std::string rule{};
    std::string ruleText{};
};

CDaoFieldInfo FieldInfo(const TestField& field);

// The attributes the layer gives a field of the type when none are asked for.
long AttributesOf(short type, bool updatable = true);

// The TableID column whose default tells the program which table this is.
TestField RoleField(int role, long attributes = 0);

// A unique index over the fields, when any are named.
void CreateTable(CDaoDatabase& db, const std::string& name, const std::vector<CDaoFieldInfo>& fields,
                 const std::vector<std::string>& uniqueOn = {}, const std::string& indexName = "Key");
void CreateTable(CDaoDatabase& db, const std::string& name, const std::vector<TestField>& fields,
                 const std::vector<std::string>& uniqueOn = {}, const std::string& indexName = "Key");

// "NULL" in a row either stores a null or leaves the column to its default.
enum class NullText
{
    StoresNull,
    KeepsDefault
};

// One row; values as text in column order.
void AppendRow(CDaoDatabase& db, const std::string& table, const std::vector<std::string>& values,
               NullText nulls = NullText::StoresNull);

// A table of the fields, numbered in their order, holding the rows.
void MakeTable(CDaoDatabase& db, const std::string& name, std::vector<CDaoFieldInfo> fields,
               const std::vector<std::vector<std::string>>& rows);

long CountRows(CDaoDatabase& db, const std::string& table, const std::string& where = "");

// The folder the build writes to, as ctest names it in PARLOWEN_BINARY_DIR;
// "." when the test is run by hand without it.
std::string BuildFolder();
// A database file the build makes: BuildFolder()/Tenderdb/name.
std::string BuiltDatabasePath(const std::string& name = "Sampledb.mdb");

// A stored value as the tests compare it: text as it stands, "NULL", whole
// numbers in decimal, "True"/"False", currency as "cy:" and its
// ten-thousandths; "?" for any other kind.
std::string VariantText(const COleVariant& value);

// Copies the sample database the build makes (BuiltDatabasePath()) into
// folder as Sampledb.mdb; the copy's path, empty when there is none.
std::string CopySampleDatabase(const std::string& folder);
// The same, then prepare, when given, run on the copy opened exclusively
// through the database layer, before the program opens it.
std::string CopySampleDatabase(const std::string& folder, const std::function<void(CDaoDatabase&)>& prepare);

// A fresh folder, removed with everything in it when this goes.
class TestFolder
{
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& Path() const { return dir; }
    std::string PathOf(const std::string& name) const { return (dir / name).string(); }

private:
    std::filesystem::path dir;
};

// A new database file in its own folder, open exclusively until Share().
class TestDatabase
{
public:
    explicit TestDatabase(const std::string& file = "test.mdb");
    ~TestDatabase();

    const std::string& Path() const { return path; }
    const TestFolder& Folder() const { return folder; }
    CDaoDatabase& Db() { return *db; }

    void AddTable(const std::string& name, const std::vector<TestField>& fields,
                  const std::vector<std::string>& uniqueOn = {}, const std::string& indexName = "Key");
    void AddRow(const std::string& table, const std::vector<std::string>& values,
                NullText nulls = NullText::StoresNull);
    long Count(const std::string& table, const std::string& where = "");
    // Reopens the file shared, so that the program can open it too. Tables
    // are added before, rows at any time.
    void Share();
    void Close();

private:
    TestFolder folder;
    std::string path;
    std::unique_ptr<CDaoDatabase> db;
};
