// Column changes of an opened table definition: every row and key stays,
// and a change that cannot be made leaves the table as it was.

#include "DaoFixture.h"
#include "support/TableDump.h"

// Each test starts from People holding Anna (key 1) and Cleo (key 3). The fixture opens it with
// the second argument true, the form the exclusive-open test uses.
class ColumnChangeTest : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        // Cleo's town "12" is text that reads as a number, beside the non-numeric "Leeds".
        path = MakePeople({{"Anna", "Leeds", 30}, {"Bert", "York", 41}, {"Cleo", "12", 7}});
        db.Open(path, true);
        // A gap in the keys: they must survive as they are, not be renumbered.
        db.Execute("DELETE FROM People WHERE Name = 'Bert'");
    }
    void TearDown() override
    {
        db.Close();
        DaoTest::TearDown();
    }
    // Text form of the table's definition and rows. Comparing it before and after a call shows
    // whether anything changed.
    std::string Dump() { return DumpTable(db, "People"); }

    std::string path;
    CDaoDatabase db;
};

TEST_F(ColumnChangeTest, RetypingConvertsEveryValueAndKeepsTheKeys)
{
    CDaoTableDef td(&db);
    td.Open("People");
    CDaoFieldInfo age = Field("Age", dbText, 6);
    td.AlterField("Age", age);
    // Size 5 is just long enough for "Leeds"; the next test shows that 4 is refused.
    CDaoFieldInfo town = Field("Town", dbText, 5);
    town.m_strName = "Place";
    td.AlterField("Town", town);
    // The retyped Age now holds '30' as text. The keys keep their gap (#1, #3), and TableID keeps
    // its default 12.
    EXPECT_EQ(Dump(), "People\n"
                      "  0 Name Text(20) attr 34 required\n"
                      "  1 Place Text(5) attr 34 zero-length\n"
                      "  2 Age Text(6) attr 34 zero-length\n"
                      "  3 TableID Long attr 33 =12\n"
                      "  #1|'Anna'|'Leeds'|'30'|12\n"
                      "  #3|'Cleo'|'12'|'7'|12\n");
    // The rows read through a recordset as the new definition says.
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM People");
    EXPECT_EQ(rs.GetFieldCount(), 4);
    EXPECT_EQ(Text(rs.GetFieldValue("Age")), "30");
    EXPECT_EQ(Text(rs.GetFieldValue("Place")), "Leeds");
}

// Each case must give its error and leave the dump exactly as it was before any change.
TEST_F(ColumnChangeTest, AChangeAValueCannotTakeIsRefusedWithNothingChanged)
{
    const std::string before = Dump();
    struct Case
    {
        const char* field;
        short type;
        long size;
        const char* newName;
        long error;
    } cases[] = {
        {"Town", dbLong, 0, "Town", daoErrTypeConversion}, // "Leeds" is no number
        {"Town", dbText, 4, "Town", daoErrFieldTooSmall},  // "Leeds" is five long
        {"Age", dbText, 1, "Age", daoErrFieldTooSmall},    // "30" as text is two long
        {"Name", dbLong, 0, "Name", daoErrCantAppend},     // the index keeps its type
        {"Town", dbText, 20, "Age", daoErrCantAppend},     // the name is taken
        {"Town", dbText, 20, "Bad.Name", daoErrSyntax},    // not a name
        {"Nobody", dbText, 20, "Nobody", daoErrItemNotFound},
    };
    CDaoTableDef td(&db);
    td.Open("People");
    for (const auto& c : cases) {
        // The info carries the new name and type, while c.field names the column to change. The
        // rename-to-Age case is refused because Age already exists.
        CDaoFieldInfo f = Field(c.newName, c.type, c.size);
        EXPECT_EQ(ErrorOf([&] { td.AlterField(c.field, f); }), c.error) << c.field << " to " << c.newName;
        EXPECT_EQ(Dump(), before) << c.field;
    }
    // A rule the layer could not enforce is not stored either.
    CDaoFieldInfo ruled = Field("Age", dbLong, 0, false, "", "Age is older");
    EXPECT_EQ(ErrorOf([&] { td.AlterField("Age", ruled); }), daoErrBadValidationRule);
    EXPECT_EQ(Dump(), before);
}

TEST_F(ColumnChangeTest, ARenamedIndexedFieldKeepsItsIndexAcrossAReopen)
{
    CDaoTableDef td(&db);
    td.Open("People");
    CDaoFieldInfo name = Field("FullName", dbText, 20, true);
    // Field with required true keeps Name's required setting while renaming it to FullName.
    td.AlterField("Name", name);
    td.Close();
    db.Close();
    // The reopen reads the definition back from the file rather than from this connection's
    // memory.
    db.Open(path);
    td.Open("People");
    CDaoIndexInfo ix;
    td.GetIndexInfo(0, ix);
    ASSERT_EQ(ix.m_pFieldInfos.size(), 1u);
    EXPECT_EQ(ix.m_pFieldInfos[0].m_strName, "FullName");
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM People");
    rs.AddNew();
    rs.SetFieldValue("FullName", "Anna");
    // The index renamed with its field still refuses a second "Anna".
    EXPECT_EQ(ErrorOf([&] { rs.Update(); }), daoErrDuplicateKey);
}

TEST_F(ColumnChangeTest, MovingAFieldChangesOnlyTheOrderAndNumbersThePositions)
{
    CDaoTableDef td(&db);
    td.Open("People");
    // Position 0 moves Age to the front, and 99, past the end, places Name last. Each row's values
    // follow their columns.
    td.MoveField("Age", 0);
    td.MoveField("Name", 99);
    EXPECT_EQ(Dump(), "People\n"
                      "  0 Age Long attr 33\n"
                      "  1 Town Text(20) attr 34 zero-length\n"
                      "  2 TableID Long attr 33 =12\n"
                      "  3 Name Text(20) attr 34 required\n"
                      "  #1|30|'Leeds'|12|'Anna'\n"
                      "  #3|7|'12'|12|'Cleo'\n");
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM People");
    CDaoFieldInfo first;
    rs.GetFieldInfo(0, first);
    EXPECT_EQ(first.m_strName, "Age");
}

TEST_F(ColumnChangeTest, ReservedWordsServeAsColumnNames)
{
    CDaoTableDef td(&db);
    td.Open("People");
    CDaoFieldInfo order = Field("Order", dbLong);
    // Position 9 lies past the four existing fields.
    order.m_nOrdinalPosition = 9;
    td.CreateField(order);
    CDaoFieldInfo select = Field("Select", dbText, 10);
    td.AlterField("Order", select);
    td.MoveField("Select", 1);
    CDaoRecordset rs(&db);
    // The bracketed reserved words work in both the select list and ORDER BY.
    rs.Open(dbOpenDynaset, "SELECT [Select], [Name] FROM People ORDER BY [Select]");
    EXPECT_EQ(rs.GetFieldCount(), 2);
    td.DeleteField("Select");
    // After the delete, only the four fields of the fixture remain.
    EXPECT_EQ(td.GetFieldCount(), 4);
}

TEST_F(ColumnChangeTest, ChangesInsideOneTransactionGoWholeOnARollback)
{
    const std::string before = Dump();
    {
        CDaoTransaction tx(db);
        CDaoTableDef td(&db);
        td.Open("People");
        CDaoFieldInfo added = Field("Extra", dbLong);
        td.CreateField(added);
        td.MoveField("Extra", 1);
        CDaoFieldInfo age = Field("Years", dbDouble);
        td.AlterField("Age", age);
        td.DeleteField("Town");
        td.MoveField("TableID", 99);
        // Adding, moving, retyping and deleting fields all show in the dump while the transaction
        // is open.
        EXPECT_NE(Dump(), before);
    } // not committed
    EXPECT_EQ(Dump(), before);
}
