// The layer keeps the definitions a transaction reads; every change to a
// table must still be seen at once, and every change undone must be undone
// in what the recordsets and table definitions show.
#include "DaoFixture.h"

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

} // namespace
