// A key names one row for as long as the file lives: whoever adds a row
// after the row with the highest key was deleted, the new row gets a key
// never given before, so a key another copy still holds finds nothing.
#include "DaoFixture.h"
#include "support/RawSql.h"
#include "support/TableDump.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Runs SQL through a plain SQLite connection that bypasses the layer, opening read-write and
// waiting up to 5000 ms on a locked file. A failed ASSERT here returns from this helper only, and
// the calling test goes on.
void RawExec(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it; on success error stays null and the
    // copy is empty.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    // The connection is closed before the final check, so a failing statement still releases it.
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message << "\n" << sql;
}

// Reads the first number of a query's result, with -1 when there is no row. std::stoll stops at
// the newline that ends a row, so "3\n" gives 3.
long long RawNumber(const std::string& path, const std::string& sql)
{
    const std::string text = RawRows(path, sql);
    return text.empty() ? -1 : std::stoll(text);
}

long long HighestKey(const std::string& path, const std::string& table)
{
    // ifnull turns an empty table's NULL maximum into 0, so a table with no rows reads as 0 rather
    // than -1.
    return RawNumber(path, "SELECT ifnull(max(rowid), 0) FROM \"" + table + "\"");
}

long long KeyOf(const std::string& path, const std::string& table, const std::string& column,
                const std::string& value)
{
    // Gives -1 when no row holds the value, which the callers' EXPECT_GT then reports as a
    // failure.
    return RawNumber(path, "SELECT rowid FROM \"" + table + "\" WHERE \"" + column + "\" = '" + value + "'");
}

// The catalog's tables that still give a deleted row's key again.
std::vector<std::string> Reusing(const std::string& path)
{
    sqlite3* db = nullptr;
    // A read-only connection, so asking which tables reuse keys leaves the file as it was.
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<std::string> out = dao::TablesReusingKeys(db);
    sqlite3_close(db);
    return out;
}

class RowKeyTest : public DaoTest
{
protected:
    // Bills numbers its rows by a counter field; Names has none, SQLite does.
    std::string MakeFile()
    {
        // Each test that calls this gets the same file name under the fixture's paths.
        const std::string path = PathOf("keys.mdb");
        CDaoDatabase db;
        db.Create(path);
        CreateTable(db, "Bills",
                    std::vector<TestField>{{"BillID", dbLong, 4, dbFixedField | dbAutoIncrField},
                                           {"Item", dbText, 20},
                                           {"Qty", dbLong, 4}});
        CreateTable(db, "Names", std::vector<TestField>{{"Name", dbText, 20}, {"Town", dbText, 20}},
                    {"Name"});
        // Each table starts with the three rows a, b and c, so c is the row with the highest key.
        for (const char* item : {"a", "b", "c"}) {
            db.Execute(std::string("INSERT INTO Bills (Item, Qty) VALUES ('") + item + "', 1)");
            db.Execute(std::string("INSERT INTO Names (Name, Town) VALUES ('") + item + "', 'x')");
        }
        return path;
    }

    // The column a table's rows are told apart by in this test's SQL.
    static std::string ValueColumn(const std::string& table) { return table == "Bills" ? "Item" : "Name"; }
};

// The ways a row comes and goes: through the layer's recordset, its SQL, and
// a plain SQLite connection that knows nothing of the layer.
enum class Writer
{
    Recordset,
    LayerSql,
    PlainSqlite
};

std::string ValueOfHighest(const std::string& path, const std::string& table, const std::string& column)
{
    std::string text =
        RawRows(path, "SELECT \"" + column + "\" FROM \"" + table + "\" ORDER BY rowid DESC LIMIT 1");
    // RawRows ends each row with a newline; dropping it leaves the bare value, or empty text for
    // an empty table.
    if (!text.empty()) text.pop_back();
    return text;
}

// Removes the row holding the table's highest key in the way named by how, then checks that the
// highest key fell.
void DeleteHighest(const std::string& path, CDaoDatabase& db, const std::string& table,
                   const std::string& column, Writer how)
{
    const long long key = HighestKey(path, table);
    switch (how) {
    case Writer::Recordset: {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, "SELECT * FROM [" + table + "]");
        // The bookmark is the key's eight raw bytes in host order; on a little-endian machine key
        // 3 becomes 03 00 00 00 00 00 00 00.
        std::vector<std::uint8_t> bookmark(sizeof key);
        std::memcpy(bookmark.data(), &key, sizeof key);
        rs.SetBookmark(COleVariant(bookmark));
        rs.Delete();
        break;
    }
    case Writer::LayerSql:
        // The layer's SQL finds the row by its value rather than its key, so the values in these
        // tables must stay unique.
        db.Execute("DELETE FROM [" + table + "] WHERE [" + column + "] = '" +
                   ValueOfHighest(path, table, column) + "'");
        break;
    case Writer::PlainSqlite:
        RawExec(path, "DELETE FROM \"" + table + "\" WHERE rowid = " + std::to_string(key));
        break;
    }
    // With key 3 gone the maximum drops to 2, or to 0 if the table is empty; a row left in place
    // keeps it at 3 and fails here.
    ASSERT_LT(HighestKey(path, table), key);
}

using Values = std::vector<std::pair<std::string, std::string>>;

// Adds one row with the given text values through the chosen writer, leaving the key to whatever
// numbering the table has.
void AddRow(const std::string& path, CDaoDatabase& db, const std::string& table, const Values& values,
            Writer how)
{
    std::string names, texts;
    // For {{"Materials","New 1"},{"ProjNo","P1001"}} this builds names "Materials, ProjNo" and
    // texts "'New 1', 'P1001'"; the recordset path sets the fields by name instead.
    for (const auto& [column, value] : values) {
        names += (names.empty() ? "" : ", ") + column;
        texts += (texts.empty() ? "'" : ", '") + value + "'";
    }
    switch (how) {
    case Writer::Recordset: {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, "SELECT * FROM [" + table + "]");
        rs.AddNew();
        for (const auto& [column, value] : values)
            rs.SetFieldValue(column, COleVariant(value));
        rs.Update();
        break;
    }
    case Writer::LayerSql:
        db.Execute("INSERT INTO [" + table + "] (" + names + ") VALUES (" + texts + ")");
        break;
    case Writer::PlainSqlite:
        RawExec(path, "INSERT INTO \"" + table + "\"(" + names + ") VALUES(" + texts + ")");
        break;
    }
}

} // namespace

// Each table has every change applied in turn, and after each change every writer deletes the top
// row and adds one. The new key must exceed every key seen so far, so a table that handed out 3
// again after 3 was deleted fails at once.
TEST_F(RowKeyTest, AKeyIsNeverGivenAgainWhoeverWritesAndWhateverChangesTheTable)
{
    const std::string path = MakeFile();
    auto db = std::make_unique<CDaoDatabase>();
    db->Open(path, true);
    const std::string work = PathOf("work.mdb");
    struct Change
    {
        const char* what;
        std::function<void(const std::string& table)> apply;
    };
    // The order matters: the field must be added before it can be retyped and dropped, and after
    // the drop each table is back to its first fields.
    const std::vector<Change> changes = {
        {"nothing", [](const std::string&) {}},
        {"a field added",
         [&](const std::string& table) {
             CDaoTableDef td(db.get());
             td.Open(table);
             td.CreateField("Extra", dbText, 10, dbVariableField | dbUpdatableField);
         }},
        {"a field retyped",
         [&](const std::string& table) {
             CDaoTableDef td(db.get());
             td.Open(table);
             CDaoFieldInfo f;
             td.GetFieldInfo("Extra", f);
             f.m_nType = dbLong;
             td.AlterField("Extra", f);
         }},
        {"a field dropped",
         [&](const std::string& table) {
             CDaoTableDef td(db.get());
             td.Open(table);
             td.DeleteField("Extra");
         }},
        {"compaction",
         [&](const std::string&) {
             // Clears the work path so compaction has a free target, then reopens so the following
             // writers use the compacted file.
             fs::remove(work);
             db->CompactInPlace(work);
             db->Close();
             db->Open(path, true);
         }},
        {"the file closed and opened again",
         [&](const std::string&) {
             db->Close();
             db->Open(path, true);
         }},
    };
    // The counter is shared across tables and rounds, so every added value is unique and KeyOf
    // finds only the new row.
    int made = 0;
    for (const std::string table : {"Bills", "Names"}) {
        // Starts from the table's highest key before any change, 3 here, since c was the last row
        // added.
        long long highestEver = HighestKey(path, table);
        for (const Change& change : changes) {
            change.apply(table);
            for (Writer how : {Writer::Recordset, Writer::LayerSql, Writer::PlainSqlite}) {
                // The writer shows as a number: 0 for recordset, 1 for the layer's SQL, 2 for
                // plain SQLite.
                SCOPED_TRACE(table + " after " + change.what + ", writer " + std::to_string(int(how)));
                DeleteHighest(path, *db, table, ValueColumn(table), how);
                const std::string value = "n" + std::to_string(++made);
                AddRow(path, *db, table, {{ValueColumn(table), value}}, how);
                const long long key = KeyOf(path, table, ValueColumn(table), value);
                EXPECT_GT(key, highestEver);
                // Keeps the largest key seen, so a later writer reusing any earlier key still
                // fails the check.
                highestEver = std::max(highestEver, key);
            }
        }
        // Nothing of the key shows in the table's definition or a recordset.
        CDaoTableDef td(db.get());
        td.Open(table);
        // Field counts equal the created ones: Extra is gone, and the hidden key column adds none.
        EXPECT_EQ(td.GetFieldCount(), table == "Bills" ? 3 : 2);
        CDaoRecordset rs(db.get());
        rs.Open(dbOpenDynaset, "SELECT * FROM [" + table + "]");
        EXPECT_EQ(rs.GetFieldCount(), table == "Bills" ? 3 : 2);
        EXPECT_EQ(rs.GetFieldIndex(dao::kKeyColumn), -1);
    }
    // SQLite's integrity check gives the single row "ok" on a sound file.
    EXPECT_EQ(RawRows(path, "PRAGMA integrity_check"), "ok\n");
    EXPECT_TRUE(Reusing(path).empty());
    // The name is the layer's own: no field may take it.
    CDaoTableDef td(db.get());
    td.Open("Names");
    // The name is refused with daoErrSyntax even though only key columns are hidden from the
    // table.
    EXPECT_EQ(ErrorOf([&] { td.CreateField(dao::kKeyColumn, dbText, 10, dbVariableField); }), daoErrSyntax);
}

namespace {

// Everything of a file that must outlast its upgrade: every table's
// definition and rows with their keys as the layer reads them, the
// catalog's rows, and every index with its definition.
std::string Contents(const std::string& path)
{
    // Builds one text from the file that compares equal only if nothing changed. The layer's
    // tables are dumped first, then the catalog and index rows.
    std::string out;
    {
        CDaoDatabase db;
        // Test 263 checks that the file still reuses keys after this open, so it must not bring
        // the file up.
        db.Open(path, false, true);
        for (int i = 0; i < db.GetTableDefCount(); ++i) {
            CDaoTableDefInfo info;
            db.GetTableDefInfo(i, info);
            out += DumpTable(db, info.m_strName);
        }
    }
    // Every raw dump is ordered, so the two texts compare the same rows in the same order.
    out += RawRows(path, "SELECT * FROM MSysObjects ORDER BY Id");
    out += RawRows(path, "SELECT * FROM MSysColumns ORDER BY TableId, Seq");
    out += RawRows(path, "SELECT * FROM MSysIndexes ORDER BY rowid");
    out += RawRows(path, "SELECT * FROM MSysDb ORDER BY Property");
    // Indexes are compared by their SQL from sqlite_master, which also covers indexes made outside
    // the layer.
    out += RawRows(path, "SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name");
    return out;
}

} // namespace

TEST_F(RowKeyTest, AFileOfThePreviousBuildOpensWithNothingLostAndNeverGivesAKeyAgain)
{
    const std::string path = OlderSample(dir);
    // Without a file that still reuses keys, the upgrade checks below would prove nothing.
    ASSERT_FALSE(Reusing(path).empty()) << "the fixture is a file whose keys were given again";
    // What a plain SQLite tool made over the tables stays too.
    RawExec(path, "CREATE VIEW Names AS SELECT SupplName FROM Supplier;"
                  "CREATE INDEX ByPhone ON Supplier(Phone)");
    // The view's rows are added to the snapshot, so the view must still work after the upgrade.
    const std::string before = Contents(path) + RawRows(path, "SELECT * FROM Names ORDER BY 1");
    EXPECT_FALSE(Reusing(path).empty()) << "a read-only open changes nothing";
    // The highest keys before the upgrade are what the numbering must continue from.
    const long long suppliers = HighestKey(path, "Supplier"), bills = HighestKey(path, "MaterialBillList");
    {
        // An ordinary open with the file to itself brings it up; the block closes it again before
        // the checks.
        CDaoDatabase db;
        db.Open(path);
    }
    EXPECT_TRUE(Reusing(path).empty());
    EXPECT_EQ(Contents(path) + RawRows(path, "SELECT * FROM Names ORDER BY 1"), before);
    EXPECT_EQ(RawRows(path, "PRAGMA integrity_check"), "ok\n");
    // The numbering goes on past the highest key the file held.
    EXPECT_EQ(RawNumber(path, "SELECT seq FROM sqlite_sequence WHERE name = 'Supplier'"), suppliers);
    EXPECT_EQ(RawNumber(path, "SELECT seq FROM sqlite_sequence WHERE name = 'MaterialBillList'"), bills);

    CDaoDatabase db;
    db.Open(path, true);
    int made = 0;
    for (const std::string table : {"Supplier", "MaterialBillList"}) {
        const std::string column = table == "Supplier" ? "SupplName" : "Materials";
        long long highestEver = HighestKey(path, table);
        // Each round ends with compaction and a reopen, so the second round checks the numbering
        // after compaction.
        for (int round = 0; round < 2; ++round) {
            for (Writer how : {Writer::Recordset, Writer::PlainSqlite}) {
                SCOPED_TRACE(table + " round " + std::to_string(round) + " writer " +
                             std::to_string(int(how)));
                DeleteHighest(path, db, table, column, how);
                const std::string value = "New " + std::to_string(++made);
                Values values = {{column, value}};
                // Rows of this table are added with a ProjNo value as well as Materials.
                if (table == "MaterialBillList") values.emplace_back("ProjNo", "P1001");
                AddRow(path, db, table, values, how);
                const long long key = KeyOf(path, table, column, value);
                EXPECT_GT(key, highestEver);
                highestEver = std::max(highestEver, key);
            }
            const std::string work = PathOf("work.mdb");
            fs::remove(work);
            db.CompactInPlace(work);
            db.Close();
            db.Open(path, true);
        }
    }
}

// While any other copy holds the file, opens use it as it stands without bringing it up; the first
// copy to find it free does the upgrade.
TEST_F(RowKeyTest, AnOlderFileIsBroughtUpOnlyByACopyThatHasItAlone)
{
    const std::string path = OlderSample(dir);
    const std::string before = Contents(path);
    {
        CDaoDatabase reader, writer, another;
        reader.Open(path, false, true);
        writer.Open(path);
        // The writer opened while the reader held the file, so no upgrade may have happened.
        EXPECT_FALSE(Reusing(path).empty()) << "another copy has the file open";
        reader.Close();
        another.Open(path);
        // The reader is gone, but writer still holds the file when another opens, so again nothing
        // is brought up.
        EXPECT_FALSE(Reusing(path).empty()) << "another copy still has the file open";
        // The file is used as it stands meanwhile.
        another.Execute("INSERT INTO Supplier (SupplName) VALUES ('While shared')");
        EXPECT_EQ(CountRows(writer, "Supplier", "SupplName = 'While shared'"), 1);
        // The row is removed again so that it does not change the snapshot compared at the end.
        another.Execute("DELETE FROM Supplier WHERE SupplName = 'While shared'");
    }
    // The first open that finds the file free brings it up, and shares it
    // again at once: another copy opens it meanwhile.
    {
        CDaoDatabase alone, second;
        alone.Open(path);
        EXPECT_TRUE(Reusing(path).empty());
        // The upgrade must not keep the file to itself: a second open right after it must succeed.
        EXPECT_NO_THROW(second.Open(path));
    }
    // Neither the shared use nor the upgrade changed anything the snapshot covers.
    EXPECT_EQ(Contents(path), before);
}

namespace {

// Moves the recordset to a key with the same eight-byte bookmark layout that DeleteHighest uses.
void SetKey(CDaoRecordset& rs, long long key)
{
    std::vector<std::uint8_t> bookmark(sizeof key);
    std::memcpy(bookmark.data(), &key, sizeof key);
    rs.SetBookmark(COleVariant(bookmark));
}

} // namespace

// One copy holds the row with the highest key; another deletes it and adds
// a row, which once took the same key. Whatever the first copy then does
// with the key it holds, it hears that the row is deleted and writes nothing.
TEST_F(RowKeyTest, ARowAnotherCopyDeletedIsNeverTakenForTheRowAddedAfterIt)
{
    const std::string path = MakeFile();
    enum Act
    {
        Bookmark,
        EditAfter,
        UpdateAfter,
        DeleteAfter
    };
    for (const std::string table : {"Bills", "Names"}) {
        for (Act act : {Bookmark, EditAfter, UpdateAfter, DeleteAfter}) {
            SCOPED_TRACE(table + " act " + std::to_string(int(act)));
            const std::string column = ValueColumn(table);
            CDaoDatabase mine, theirs;
            mine.Open(path);
            theirs.Open(path);
            CDaoRecordset rs(&mine);
            rs.Open(dbOpenDynaset, "SELECT * FROM [" + table + "]");
            rs.MoveLast();
            // The held bookmark points at c, the row with the highest key, which the other copy
            // will delete.
            const COleVariant held = rs.GetBookmark();
            const long long key = HighestKey(path, table);
            const std::string value = ValueOfHighest(path, table, column);
            ASSERT_EQ(VariantText(rs.GetFieldValue(column)), value);
            if (act == UpdateAfter) {
                // The edit starts before the other copy acts, so the later Update writes to a row
                // that is no longer there.
                rs.Edit();
                rs.SetFieldValue(column, COleVariant(std::string("mine")));
            }

            // Snapshots with rowid show keys as well as values, so a row put back under an old key
            // would show up.
            const std::string before = RawRows(path, "SELECT rowid, * FROM \"" + table + "\" ORDER BY rowid");
            theirs.Execute("DELETE FROM [" + table + "] WHERE [" + column + "] = '" + value + "'");
            theirs.Execute("INSERT INTO [" + table + "] ([" + column + "]) VALUES ('theirs')");
            const std::string after = RawRows(path, "SELECT rowid, * FROM \"" + table + "\" ORDER BY rowid");
            // The other copy's new row must not take the deleted row's key.
            ASSERT_NE(KeyOf(path, table, column, "theirs"), key);

            long error = 0;
            switch (act) {
            case Bookmark:
                error = ErrorOf([&] { rs.SetBookmark(held); });
                break;
            case EditAfter:
                error = ErrorOf([&] { rs.Edit(); });
                break;
            case UpdateAfter:
                error = ErrorOf([&] { rs.Update(); });
                break;
            case DeleteAfter:
                error = ErrorOf([&] { rs.Delete(); });
                break;
            }
            EXPECT_EQ(error, daoErrRecordDeleted);
            // Whatever the act, the table must match the state the other copy left, down to the
            // keys.
            EXPECT_EQ(RawRows(path, "SELECT rowid, * FROM \"" + table + "\" ORDER BY rowid"), after);
            EXPECT_NE(after, before);
            // Asked again by the key, the recordset still finds no row.
            EXPECT_EQ(ErrorOf([&] { SetKey(rs, key); }), daoErrRecordDeleted);
            rs.Close();
            // Each round starts again from three rows of which the last is the one held.
            RawExec(path, "DELETE FROM \"" + table + "\" WHERE \"" + column + "\" = 'theirs'");
            RawExec(path, "INSERT INTO \"" + table + "\"(\"" + column + "\") VALUES('" + value + "')");
        }
    }
}
