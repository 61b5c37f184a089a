// The layer keeps the definitions a transaction reads; every change to a
// table must still be seen at once, and every change undone must be undone
// in what the recordsets and table definitions show.
#include "DaoFixture.h"

#include <sqlite3.h>

#include <optional>

namespace {

class TableCacheTest : public DaoTest
{
protected:
    // The fields a recordset over the whole table has, and the size of Town.
    static std::string Shape(CDaoDatabase& db)
    {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, "SELECT * FROM People");
        std::string out;
        for (int i = 0; i < rs.GetFieldCount(); ++i) {
            CDaoFieldInfo f;
            rs.GetFieldInfo(i, f);
            out += (i ? "," : "") + f.m_strName;
        }
        CDaoTableDef td(&db);
        td.Open("People");
        CDaoFieldInfo town;
        td.GetFieldInfo("Town", town);
        return out + " Town(" + std::to_string(town.m_lSize) + ") " + std::to_string(td.GetFieldCount());
    }
};

TEST_F(TableCacheTest, ChangesToATableInsideATransactionAreSeenAtOnceAndUndoneWithIt)
{
    const std::string path = MakePeople({{"Ann", "Perth", 30}});
    CDaoDatabase db;
    db.Open(path);
    const std::string before = "Name,Town,Age,TableID Town(20) 4";
    ASSERT_EQ(Shape(db), before);
    {
        CDaoTransaction outer(db);
        EXPECT_EQ(Shape(db), before);
        CDaoTableDef td(&db);
        td.Open("People");
        td.CreateField("Phone", dbText, 20);
        EXPECT_EQ(Shape(db), "Name,Town,Age,TableID,Phone Town(20) 5");
        db.Execute("UPDATE People SET Phone = '555' WHERE Name = 'Ann'");
        // A size kept only in the catalog, not in SQLite's own schema.
        db.Execute("ALTER TABLE People ALTER COLUMN Town TEXT(30)");
        EXPECT_EQ(Shape(db), "Name,Town,Age,TableID,Phone Town(30) 5");
        {
            CDaoTransaction inner(db);
            td.DeleteField("Age");
            EXPECT_EQ(Shape(db), "Name,Town,TableID,Phone Town(30) 4");
            inner.Rollback();
        }
        EXPECT_EQ(Shape(db), "Name,Town,Age,TableID,Phone Town(30) 5");
        outer.Rollback();
    }
    EXPECT_EQ(Shape(db), before);

    // What another copy of the program changes between two transactions is
    // seen in the next one.
    {
        CDaoTransaction tx(db);
        EXPECT_EQ(Shape(db), before);
        tx.Commit();
    }
    {
        CDaoDatabase other;
        other.Open(path);
        other.Execute("ALTER TABLE People ALTER COLUMN Town TEXT(25)");
    }
    CDaoTransaction tx(db);
    EXPECT_EQ(Shape(db), "Name,Town,Age,TableID Town(25) 4");
    tx.Commit();
}

// Outside a transaction the definitions are kept across opens too: another
// connection's change, whether to SQLite's own schema or only to the
// catalog's rows, and this connection's own change are each seen by the next
// open.
TEST_F(TableCacheTest, ChangesBetweenOpensAreSeenByTheNextOpen)
{
    const std::string path = MakePeople({{"Ann", "Perth", 30}});
    CDaoDatabase db, other;
    db.Open(path);
    other.Open(path);
    ASSERT_EQ(Shape(db), "Name,Town,Age,TableID Town(20) 4");
    ASSERT_EQ(Shape(db), "Name,Town,Age,TableID Town(20) 4");

    CDaoTableDef td(&other);
    td.Open("People");
    td.CreateField("Phone", dbText, 20);
    EXPECT_EQ(Shape(db), "Name,Town,Age,TableID,Phone Town(20) 5");
    other.Execute("ALTER TABLE People ALTER COLUMN Town TEXT(25)");
    EXPECT_EQ(Shape(db), "Name,Town,Age,TableID,Phone Town(25) 5");

    db.Execute("ALTER TABLE People ALTER COLUMN Town TEXT(30)");
    EXPECT_EQ(Shape(db), "Name,Town,Age,TableID,Phone Town(30) 5");
    CDaoTableDef own(&db);
    own.Open("People");
    own.DeleteField("Age");
    EXPECT_EQ(Shape(db), "Name,Town,TableID,Phone Town(30) 4");
    EXPECT_EQ(Shape(other), "Name,Town,TableID,Phone Town(30) 4");
}

} // namespace

namespace {

// Action statements that differ only in their values share one prepared
// form: each must still do its own work, and a failing one must say what it
// was and leave nothing.
TEST_F(TableCacheTest, StatementsOfOneShapeEachDoTheirOwnWorkAndFailAlone)
{
    const std::string path = MakePeople({{"Ann", "Perth", 30}, {"Bob", "Cork", 40}, {"O'Neil", "Derry", 50}});
    {
        sqlite3* raw = nullptr;
        sqlite3_open(path.c_str(), &raw);
        sqlite3_exec(raw,
                     "CREATE TRIGGER NoOld BEFORE UPDATE ON People WHEN NEW.Age > 120 "
                     "BEGIN SELECT RAISE(ABORT, 'too old'); END",
                     nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    CDaoDatabase db;
    db.Open(path);
    struct Step
    {
        const char* sql;
        long affected;
    } steps[] = {
        {"UPDATE People SET Age = 31, Town = 'Hobart' WHERE Name = 'Ann'", 1},
        {"UPDATE People SET Age = 41, Town = 'Galway' WHERE Name = 'Bob'", 1},
        {"UPDATE People SET Age = 51, Town = 'Sligo' WHERE Name = 'O''Neil'", 1},
        {"UPDATE People SET Age = 99, Town = 'Nowhere' WHERE Name = 'Nobody'", 0},
        {"DELETE FROM People WHERE Name IN ('Bob', 'x')", 1},
        {"DELETE FROM People WHERE Name IN ('Bob', 'y')", 0},
        {"INSERT INTO People (Name, Town, Age) VALUES ('Cy', '', 7)", 1},
    };
    for (const Step& step : steps) {
        db.Execute(step.sql);
        EXPECT_EQ(db.GetRecordsAffected(), step.affected) << step.sql;
    }
    std::string rows;
    {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, "SELECT Name, Town, Age FROM People ORDER BY Name");
        for (; !rs.IsEOF(); rs.MoveNext())
            rows += Text(rs.GetFieldValue(0)) + "/" + Text(rs.GetFieldValue(1)) + "/" +
                    Text(rs.GetFieldValue(2)) + " ";
    }
    EXPECT_EQ(rows, "Ann/Hobart/31 Cy//7 O'Neil/Sligo/51 ");

    // Refused by the trigger: the error names the statement with its own
    // values, apart from the message.
    try {
        db.Execute("UPDATE People SET Age = 130, Town = 'Perth' WHERE Name = 'Ann'");
        ADD_FAILURE() << "the trigger did not refuse";
    } catch (const CDaoException& e) {
        EXPECT_NE(e.Description().find("too old"), std::string::npos) << e.Description();
        EXPECT_NE(e.Statement().find("'Perth'"), std::string::npos) << e.Statement();
        EXPECT_EQ(e.Description().find("'Perth'"), std::string::npos) << e.Description();
    }
    // A duplicate key is refused the same way, and neither changed a row.
    EXPECT_THROW(db.Execute("UPDATE People SET Name = 'Ann' WHERE Name = 'Cy'"), CDaoException);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT Town, Age FROM People WHERE Name = 'Ann'");
    EXPECT_EQ(Text(rs.GetFieldValue(0)) + "/" + Text(rs.GetFieldValue(1)), "Hobart/31");
}

} // namespace

namespace {

// The list of tables is kept like the definitions: whoever creates, drops or
// renames a table, and whatever is undone, the next look at the list and at
// each table shows it.
class TableListTest : public DaoTest
{
protected:
    // Two copies of the program on one file of table People (TableID 12).
    void SetUp() override
    {
        DaoTest::SetUp();
        path = MakePeople({{"Ann", "Perth", 30}});
        db.Open(path);
        other.Open(path);
    }
    void TearDown() override
    {
        db.Close();
        other.Close();
        DaoTest::TearDown();
    }
    std::string path;
    CDaoDatabase db, other;

    // The names by index, each with the TableID default its definition gives
    // ("-" when it has none), as a form's scan of the tables reads them.
    static std::string Listed(CDaoDatabase& db)
    {
        std::string out;
        const int count = db.GetTableDefCount();
        for (int i = 0; i < count; ++i) {
            CDaoTableDefInfo info;
            db.GetTableDefInfo(i, info);
            CDaoTableDef td(&db);
            td.Open(info.m_strName);
            std::string id = "-";
            try {
                CDaoFieldInfo f;
                td.GetFieldInfo("TableID", f, AFX_DAO_ALL_INFO);
                id = f.m_strDefaultValue;
            } catch (const CDaoException&) {
            }
            out += (i ? " " : "") + info.m_strName + "=" + id;
        }
        return out;
    }

    static void MakeTagged(CDaoDatabase& db, const std::string& name, const std::string& tableId)
    {
        MakeTable(db, name, {Field("Code", dbText, 10), Field("TableID", dbLong, 0, false, tableId)});
    }
};

TEST_F(TableListTest, CreateDropAndRenameAreSeenOnThisAndAnotherConnection)
{
    ASSERT_EQ(Listed(db), "People=12");
    ASSERT_EQ(Listed(other), "People=12");

    MakeTagged(db, "Plant", "5");
    EXPECT_EQ(Listed(db), "People=12 Plant=5");
    EXPECT_EQ(Listed(other), "People=12 Plant=5");

    MakeTagged(other, "Skills", "7");
    other.Execute("CREATE TABLE Notes (Body MEMO)");
    EXPECT_EQ(Listed(db), "People=12 Plant=5 Skills=7 Notes=-");
    db.DeleteTableDef("Plant");
    other.Execute("DROP TABLE Notes");
    EXPECT_EQ(Listed(db), "People=12 Skills=7");
    EXPECT_EQ(Listed(other), "People=12 Skills=7");
    // Asked by index past the end of the list as it now stands.
    CDaoTableDefInfo info;
    EXPECT_THROW(db.GetTableDefInfo(2, info), CDaoException);

    // A rename by another program on the file, catalog row and table alike.
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
        sqlite3_busy_timeout(raw, 5000);
        EXPECT_EQ(sqlite3_exec(raw,
                               "BEGIN; ALTER TABLE Skills RENAME TO Trades;"
                               " UPDATE MSysObjects SET Name = 'Trades' WHERE Name = 'Skills'; COMMIT",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
    }
    EXPECT_EQ(Listed(db), "People=12 Trades=7");
    EXPECT_THROW(CDaoTableDef(&db).Open("Skills"), CDaoException);
}

TEST_F(TableListTest, ACreateRolledBackLeavesNoTableListed)
{
    ASSERT_EQ(Listed(db), "People=12");
    {
        CDaoTransaction outer(db);
        MakeTagged(db, "Plant", "5");
        EXPECT_EQ(Listed(db), "People=12 Plant=5");
        {
            CDaoTransaction inner(db);
            MakeTagged(db, "Skills", "7");
            db.DeleteTableDef("People");
            EXPECT_EQ(Listed(db), "Plant=5 Skills=7");
            inner.Rollback();
        }
        EXPECT_EQ(Listed(db), "People=12 Plant=5");
        outer.Rollback();
    }
    EXPECT_EQ(Listed(db), "People=12");
    EXPECT_EQ(Listed(other), "People=12");
    EXPECT_THROW(CDaoTableDef(&db).Open("Plant"), CDaoException);
    // The names rolled back are free again.
    MakeTagged(db, "Plant", "6");
    EXPECT_EQ(Listed(other), "People=12 Plant=6");
}

// A scan sees the file as it stood at its first read, lets other copies write
// again as it ends, and leaves an open transaction to itself.
TEST_F(TableListTest, AScanHoldsTheFileOnlyWhileItLives)
{
    {
        CDaoDatabase::ReadScope scan(db);
        EXPECT_EQ(Listed(db), "People=12");
        EXPECT_EQ(Listed(db), "People=12");
    }
    MakeTagged(other, "Plant", "5");
    {
        CDaoDatabase::ReadScope scan(db);
        EXPECT_EQ(Listed(db), "People=12 Plant=5");
    }
    db.Execute("UPDATE People SET Age = 31");
    EXPECT_EQ(Listed(other), "People=12 Plant=5");

    {
        CDaoTransaction tx(db);
        MakeTagged(db, "Skills", "7");
        {
            CDaoDatabase::ReadScope scan(db);
            EXPECT_EQ(Listed(db), "People=12 Plant=5 Skills=7");
        }
        db.Execute("UPDATE People SET Age = 32");
        tx.Commit();
    }
    EXPECT_EQ(Listed(other), "People=12 Plant=5 Skills=7");
    CDaoRecordset rs(&other);
    rs.Open(dbOpenDynaset, "SELECT Age FROM People");
    EXPECT_EQ(Text(rs.GetFieldValue(0)), "32");
}

// Before a message about a failed read the program ends the scope it is in:
// others may write while the box waits. A write ends it by itself. An ended
// scope leaves the next scope alone, and nothing ends a transaction but its
// own commit or rollback.
TEST_F(TableListTest, AReadScopeEndsBeforeAMessageOrAWriteAndNeverEndsATransaction)
{
    // Whether some connection reads the file now: nobody else may then take it alone.
    const auto held = [this] {
        sqlite3* probe = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &probe, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const bool busy = sqlite3_exec(probe, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK;
        sqlite3_exec(probe, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(probe);
        return busy;
    };
    std::optional<CDaoDatabase::ReadScope> first(std::in_place, db);
    ASSERT_EQ(Listed(db), "People=12");
    EXPECT_TRUE(held());
    db.EndReadScope();
    EXPECT_FALSE(held());
    db.EndReadScope();
    CDaoDatabase::ReadScope second(db);
    EXPECT_EQ(Listed(db), "People=12");
    EXPECT_TRUE(held());
    first.reset();
    EXPECT_TRUE(held());
    second.End();
    EXPECT_FALSE(held());
    {
        // A write in a scope ends it and is saved like any other.
        CDaoDatabase::ReadScope writing(db);
        EXPECT_EQ(Listed(db), "People=12");
        db.Execute("UPDATE People SET Age = 40");
        EXPECT_FALSE(held());
        CDaoRecordset rs(&other);
        rs.Open(dbOpenDynaset, "SELECT Age FROM People");
        EXPECT_EQ(Text(rs.GetFieldValue(0)), "40");
    }

    {
        CDaoTransaction tx(db);
        db.Execute("UPDATE People SET Age = 41");
        {
            CDaoDatabase::ReadScope inner(db);
            EXPECT_EQ(Listed(db), "People=12");
            db.EndReadScope();
            inner.End();
        }
        db.Execute("UPDATE People SET Age = 42");
        tx.Commit();
    }
    EXPECT_FALSE(held());
    CDaoRecordset rs(&other);
    rs.Open(dbOpenDynaset, "SELECT Age FROM People");
    EXPECT_EQ(Text(rs.GetFieldValue(0)), "42");
}

} // namespace
