/*
 * Shared fixture and helpers for the database-layer tests. DaoTest gives each test a fresh
 * TestFolder and builds field descriptions and sample tables with Field, MakeTable and MakePeople.
 * ErrorOf turns a thrown CDaoException into its error code. Interrupter stops statements on an
 * open connection through SQLite's progress handler. OlderSample copies a stored sample file into
 * a test folder.
 */
#pragma once

#include "platform/dao/Dao.h"
#include "platform/dao/DaoInternal.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// A fresh folder per test, removed afterwards.
class DaoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::make_unique<TestFolder>();
        dir = folder->Path();
    }
    void TearDown() override { folder.reset(); }

    std::string PathOf(const std::string& name) const { return (dir / name).string(); }

    // Takes the attributes from the type. Only non-required Text and Memo fields allow zero-length
    // values, and the dumps show such fields as "zero-length".
    static CDaoFieldInfo Field(const std::string& name, short type, long size = 0, bool required = false,
                               const std::string& defaultValue = "", const std::string& rule = "",
                               const std::string& ruleText = "")
    {
        return FieldInfo({name, type, size, AttributesOf(type), defaultValue, required,
                          !required && (type == dbText || type == dbMemo), rule, ruleText});
    }

    static void MakeTable(CDaoDatabase& db, const std::string& name, std::vector<CDaoFieldInfo> fields,
                          const std::vector<std::string>& uniqueOn = {})
    {
        // Overwrites any position already set, so the fields are numbered 0, 1, 2, … in list
        // order.
        short pos = 0;
        for (auto& f : fields)
            f.m_nOrdinalPosition = pos++;
        CreateTable(db, name, fields, uniqueOn);
    }

    // A database with table People(Name T20 unique, Town T20, Age L) and the given rows.
    std::string MakePeople(const std::vector<std::tuple<std::string, std::string, int>>& rows,
                           const std::string& file = "people.mdb")
    {
        std::string path = PathOf(file);
        CDaoDatabase db;
        db.Create(path);
        MakeTable(db, "People",
                  {Field("Name", dbText, 20, true), Field("Town", dbText, 20), Field("Age", dbLong),
                   Field("TableID", dbLong, 0, false, "12")},
                  {"Name"});
        for (const auto& [name, town, age] : rows)
            AppendRow(db, "People", {name, town, std::to_string(age)});
        // Closed so each test reopens the file in the mode it needs.
        db.Close();
        return path;
    }

    static std::string Text(const COleVariant& v) { return VariantText(v); }

    std::unique_ptr<TestFolder> folder;
    std::filesystem::path dir;
};

// Runs f and gives the engine error number it threw (0 when none).
template <typename F> long ErrorOf(F&& f)
{
    // Any other exception passes through. An error must also carry a non-empty description, or the
    // test fails here.
    try {
        f();
    } catch (const CDaoException& e) {
        EXPECT_FALSE(e.Description().empty());
        return e.ErrorCode();
    }
    return 0;
}

// Interrupts the connection's next statement, or only its next writing one.
struct Interrupter
{
    // Borrows the connection's raw handle, so an Interrupter must not outlive the database it was
    // built from.
    explicit Interrupter(CDaoDatabase& db) : raw(db.Impl().db) {}
    // Removes the handler so it is not left pointing at a destroyed object.
    ~Interrupter() { Disarm(); }
    void Arm(bool writesOnly)
    {
        onlyWrites = writesOnly;
        // With a period of 1, SQLite calls Tick on every step of the running statement. A non-zero
        // return interrupts that statement.
        sqlite3_progress_handler(raw, 1, &Interrupter::Tick, this);
    }
    void Disarm() { sqlite3_progress_handler(raw, 0, nullptr, nullptr); }
    static int Tick(void* self)
    {
        auto& me = *static_cast<Interrupter*>(self);
        if (!me.onlyWrites) return 1;
        // In writes-only mode, walks every prepared statement of the connection and interrupts
        // only while a busy statement that writes is running, so plain reads go on.
        for (sqlite3_stmt* s = sqlite3_next_stmt(me.raw, nullptr); s; s = sqlite3_next_stmt(me.raw, s))
            if (sqlite3_stmt_busy(s) && !sqlite3_stmt_readonly(s)) return 1;
        return 0;
    }
    sqlite3* raw;
    bool onlyWrites = false;
};

// A copy of the sample database as the build before permanent keys made
// it, writable, in folder.
inline std::string OlderSample(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    const char* source = std::getenv("PARLOWEN_SOURCE_DIR");
    // Uses PARLOWEN_SOURCE_DIR when it is set, else the folder of this header taken from __FILE__.
    const fs::path from =
        (source ? fs::path(source) / "tests/platform/dao" : fs::path(__FILE__).parent_path()) /
        "data/OlderSampledb.mdb";
    const fs::path to = folder / "Sampledb.mdb";
    fs::copy_file(from, to);
    // Adds owner write so the copy is writable whatever the stored file's permissions.
    fs::permissions(to, fs::perms::owner_write, fs::perm_options::add);
    return to.string();
}
