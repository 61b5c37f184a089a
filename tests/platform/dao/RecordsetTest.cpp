/*
 * Checks a DAO-style database and recordset layer from the outside, by what each call does to rows
 * in a file built fresh for the test. The areas covered are field conversion and validation on
 * Update, defaults on AddNew, keyset navigation, bookmarks and finds, requery after the
 * recordset's own writes and other connections' writes, nested transactions, translation of Jet
 * SQL and Like, and bulk writes through Execute and UpdateRows. Each test opens a CDaoDatabase on
 * its own path and drives CDaoRecordset objects through AddNew or Edit, SetFieldValue, then Update
 * or CancelUpdate. Values are compared through Text, which shows Null as NULL and currency as cy:
 * followed by the amount in ten-thousandths, and errors are compared as DAO codes through ErrorOf.
 * A second connection on the same file often stands for another user.
 */
#include "DaoFixture.h"
#include "platform/dao/JetSql.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>

namespace {

// Fixture adding the Items table to DaoTest, for the tests that need validation rules, defaults, a
// unique key and one field of each type.
class RecordsetTest : public DaoTest
{
protected:
    // Items(Name T10 required unique, Rating L rule, Flag B rule, Price C, Qty I, Status T10 rule+default,
    // Memo M, TableID L default 12)
    std::string MakeItems()
    {
        // Field takes name, type, size and required, then default, validation rule and rule text
        // as Jet expressions. That is why the Status default is the quoted text "\"Open\"" while
        // the numeric defaults are bare. The Rating rule text is what a refused Update later
        // reports as the exception's description.
        std::string path = PathOf("items.mdb");
        CDaoDatabase db;
        db.Create(path);
        MakeTable(db, "Items",
                  {Field("Name", dbText, 10, true),
                   Field("Rating", dbLong, 0, false, "5", "Between 1 And 10", "Rating must be 1 to 10"),
                   Field("Flag", dbBoolean, 0, false, "No", "In (Yes, No)"), Field("Price", dbCurrency),
                   Field("Qty", dbInteger),
                   Field("Status", dbText, 10, false, "\"Open\"", "In (\"Open\", \"Awarded\", \"Lost\")"),
                   Field("Memo", dbMemo), Field("TableID", dbLong, 0, false, "12")},
                  {"Name"});
        return path;
    }
};

// AddNew must load each field's default into the edit buffer before Update, so the defaults can be
// read back before anything is saved.
TEST_F(RecordsetTest, AddNewAppliesTheDefaultsSoANewRowGetsItsRole)
{
    std::string path = MakeItems();
    CDaoDatabase db;
    db.Open(path);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Items");
    // A new table has no rows, so the recordset opens both BOF and EOF with no current record.
    EXPECT_TRUE(rs.IsBOF() && rs.IsEOF());
    rs.AddNew();
    EXPECT_EQ(rs.GetEditMode(), dbEditAdd);
    // The defaults are readable straight after AddNew: TableID's 12, Status's "Open", and Flag's
    // "No" shown as the Boolean False.
    EXPECT_EQ(Text(rs.GetFieldValue("TableID")), "12");
    EXPECT_EQ(Text(rs.GetFieldValue("Status")), "Open");
    EXPECT_EQ(Text(rs.GetFieldValue("Flag")), "False");
    // Name is required and has no default, so it is the one value the test must set before Update
    // will take the row.
    rs.SetFieldValue("Name", "A1");
    rs.Update();
    EXPECT_EQ(rs.GetEditMode(), dbEditNone);
    // Requery reads the row back from the file. Rating was never set, so the 5 checked below can
    // only come from its default.
    rs.Requery();
    ASSERT_EQ(rs.GetRecordCount(), 1);
    EXPECT_EQ(Text(rs.GetFieldValue("TableID")), "12");
    EXPECT_EQ(Text(rs.GetFieldValue("Rating")), "5");
}

// Each case writes one text into one field of an existing row and expects it either stored in the
// field's type or refused with the row left as it was.
TEST_F(RecordsetTest, TextIsConvertedToTheFieldTypeOrRefusedWithNothingWritten)
{
    std::string path = MakeItems();
    CDaoDatabase db;
    db.Open(path);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Items");
    rs.AddNew();
    rs.SetFieldValue("Name", "Base");
    rs.Update();
    rs.Requery();

    // Flag takes Yes/No words in any case and -1/0. Price is currency kept in ten-thousandths, so
    // "12.3456" becomes cy:123456; "0.00005" and "0.00015" round half to even, to 0 and 2. Spaces,
    // including a no-break space, group digits, but a comma or a space before the point is
    // refused. Qty is a 16-bit Integer, so 32767 fits and 32768 overflows; padding is trimmed.
    // Empty text gives NULL, which Rating's rule lets pass.
    struct Case
    {
        const char* field;
        // Status is checked against its In list ignoring case but keeps the case it was given.
        // Name is limited to 10 characters, refuses "", and clashes with "Base" when given as
        // "base", because its unique key ignores case.
        const char* text;
        long error;         // 0 = accepted
        const char* stored; // as Text() shows it
    } cases[] = {
        {"Flag", "Yes", 0, "True"},
        {"Flag", "off", 0, "False"},
        {"Flag", "-1", 0, "True"},
        {"Flag", "0", 0, "False"},
        {"Flag", "maybe", daoErrTypeConversion, nullptr},
        {"Price", "12.3456", 0, "cy:123456"},
        {"Price", "0.00005", 0, "cy:0"},
        {"Price", "0.00015", 0, "cy:2"},
        {"Price", "-7.5", 0, "cy:-75000"},
        {"Price", "1 234.50", 0, "cy:12345000"},
        {"Price",
         "1\xC2\xA0"
         "234",
         0, "cy:12340000"},
        {"Price", "12 .5", daoErrTypeConversion, nullptr},
        {"Price", "12,50", daoErrTypeConversion, nullptr},
        {"Qty", "32767", 0, "32767"},
        {"Qty", "32768", daoErrNumericOverflow, nullptr},
        {"Qty", " 42 ", 0, "42"},
        {"Qty", "4x", daoErrTypeConversion, nullptr},
        {"Rating", "10", 0, "10"},
        {"Rating", "11", daoErrValidationRule, nullptr},
        {"Rating", "0", daoErrValidationRule, nullptr},
        {"Rating", "", 0, "NULL"},
        {"Status", "awarded", 0, "awarded"},
        {"Status", "Closed", daoErrValidationRule, nullptr},
        {"Name", "0123456789", 0, "0123456789"},
        {"Name", "0123456789X", daoErrFieldTooSmall, nullptr},
        {"Name", "", daoErrZeroLength, nullptr},
        {"Name", "base", daoErrDuplicateKey, nullptr},
        {"Memo", "a long text", 0, "a long text"},
    };
    // A second row to edit, so that the unique case meets "Base".
    rs.AddNew();
    // Every case edits this row, never Base. After the Name case renames it to 0123456789, the
    // check query below still finds it because it selects Name <> 'Base'.
    rs.SetFieldValue("Name", "Other");
    rs.Update();
    rs.Requery();
    ASSERT_TRUE(rs.FindFirst("Name = 'Other'"));
    // The cases run in order on the same row, so each one starts from whatever the last accepted
    // case stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- '" + c.text + "'");
        // Taken before Edit, this is the value the file holds now. A refused case must leave
        // exactly this in the file.
        COleVariant before = rs.GetFieldValue(c.field);
        rs.Edit();
        // SetFieldValue and Update run together, so a refusal counts whether conversion refuses at
        // the set or a rule or key refuses at the save.
        long error = ErrorOf([&] {
            rs.SetFieldValue(c.field, c.text);
            rs.Update();
        });
        EXPECT_EQ(error, c.error);
        if (error) {
            // Refused: still editing, the row in the file unchanged.
            EXPECT_EQ(rs.GetEditMode(), dbEditInProgress);
            // Ends the refused edit so the next case's Edit starts clean.
            rs.CancelUpdate();
            // A separate connection shows what the file holds rather than rs's edit buffer,
            // proving nothing was written.
            CDaoDatabase other;
            other.Open(path);
            CDaoRecordset check(&other);
            check.Open(dbOpenDynaset, "SELECT * FROM Items WHERE Name <> 'Base'");
            ASSERT_FALSE(check.IsEOF());
            EXPECT_EQ(check.GetFieldValue(c.field), before);
        } else {
            // Move(0) rereads the current row, so the stored form is compared and not the text
            // that was given.
            rs.Move(0);
            EXPECT_EQ(Text(rs.GetFieldValue(c.field)), c.stored);
        }
    }
}

TEST_F(RecordsetTest, ARefusedUpdateKeepsTheEditBuffer)
{
    std::string path = MakeItems();
    CDaoDatabase db;
    db.Open(path);
    CDaoRecordset rs(&db);
    // With this column list, index 0 is Name and index 1 is Rating for the SetFieldValue calls
    // below.
    rs.Open(dbOpenDynaset, "SELECT Name, Rating FROM Items");
    rs.AddNew();
    rs.SetFieldValue(0, "N1");
    rs.SetFieldValue(1, "99");
    try {
        // 99 converts to a Long without trouble; only the Rating rule "Between 1 And 10" refuses
        // it, and it does so at Update.
        rs.Update();
        FAIL() << "the rule should refuse 99";
    } catch (const CDaoException& e) {
        EXPECT_EQ(e.Description(), "Rating must be 1 to 10");
    }
    // The refusal must leave the recordset in add mode with its buffer, so the corrected value
    // below needs no second AddNew.
    EXPECT_EQ(rs.GetEditMode(), dbEditAdd);
    EXPECT_EQ(Text(rs.GetFieldValue(0)), "N1");
    rs.SetFieldValue(1, "9");
    rs.Update();
    rs.Requery();
    // Exactly one row: the refused attempt wrote nothing.
    EXPECT_EQ(rs.GetRecordCount(), 1);
}

TEST_F(RecordsetTest, RowsSavedInTurnWithOtherFieldsChangedOrAfterARefusedSaveEachStoreTheirOwnValues)
{
    std::string path = MakeItems();
    CDaoDatabase db;
    db.Open(path);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT Name, Qty, Price FROM Items");
    // The four rows are added in name order; after the requery the steps walk them in that same
    // order, A1 to A4.
    for (const char* name : {"A1", "A2", "A3", "A4"}) {
        rs.AddNew();
        rs.SetFieldValue(0, name);
        rs.Update();
    }
    rs.Requery();
    // Which fields each row's save changes, in turn: one set, another, the
    // first again, and a save the file refuses (a duplicate Name) before the
    // same fields are saved once more.
    struct Step
    {
        const char *name, *qty, *price;
        bool refused;
    } steps[] = {
        {"B1", nullptr, nullptr, false}, {nullptr, "7", "2.5", false}, {"B1", nullptr, nullptr, true},
        {"B3", nullptr, nullptr, false}, {"B4", "9", nullptr, false},
    };
    // Trace: A1 becomes B1; A2 gets Qty 7 and Price 2.5; A3's rename to B1 is refused and
    // cancelled; A3 then becomes B3; A4 becomes B4 with Qty 9. B3 still shows NULL Qty and Price,
    // so values set in earlier saves did not carry into later ones.
    for (const auto& step : steps) {
        rs.Edit();
        if (step.name) rs.SetFieldValue(0, step.name);
        if (step.qty) rs.SetFieldValue(1, step.qty);
        if (step.price) rs.SetFieldValue(2, step.price);
        if (step.refused) {
            EXPECT_THROW(rs.Update(), CDaoException);
            rs.CancelUpdate();
            // No MoveNext after a refusal, so the next step saves the same row, A3.
            continue;
        }
        rs.Update();
        // Moves to the next row only after a successful save.
        rs.MoveNext();
    }
    CDaoRecordset check(&db);
    // A separate snapshot sorted by Name reads the stored rows. Price 2.5 shows as cy:25000.
    check.Open(dbOpenSnapshot, "SELECT Name, Qty, Price FROM Items ORDER BY Name");
    std::vector<std::string> rows;
    for (; !check.IsEOF(); check.MoveNext())
        rows.push_back(Text(check.GetFieldValue(0)) + "|" + Text(check.GetFieldValue(1)) + "|" +
                       Text(check.GetFieldValue(2)));
    EXPECT_EQ(rows, (std::vector<std::string>{"A2|7|cy:25000", "B1|NULL|NULL", "B3|NULL|NULL", "B4|9|NULL"}));
}

// Saves the recordset's current row (or, adding, a new one) with the fields given.
void SaveRow(CDaoRecordset& rs, std::initializer_list<std::pair<const char*, const char*>> fields,
             bool add = false)
{
    // add picks AddNew for a new row; otherwise Edit acts on the recordset's current row. Nothing
    // here calls CancelUpdate, so if SetFieldValue or Update throws, the edit stays open for the
    // caller.
    if (add)
        rs.AddNew();
    else
        rs.Edit();
    for (const auto& [name, value] : fields)
        rs.SetFieldValue(name, value);
    rs.Update();
}

TEST_F(RecordsetTest, ARequeryAfterARowIsSavedShowsEveryChangeOfTheRowsItSelectsAndTheirOrder)
{
    // What follows the open of "People under 50 by name" (A x 1, B x 2, C x 3)
    // before its requery: its own saves, the connection's other writes and
    // another connection's.
    struct Case
    {
        const char* what;
        // change receives the connection, the recordset sitting on its first row, and the file
        // path so it can open another connection.
        std::function<void(CDaoDatabase&, CDaoRecordset&, const std::string&)> change;
        const char* rows;
    } cases[] = {
        {"own edit of a field that neither selects nor orders",
         [](CDaoDatabase&, CDaoRecordset& rs, const std::string&) {
             // The recordset is still on its first row, A, so every own edit in these cases
             // changes A.
             SaveRow(rs, {{"Town", "y"}});
         },
         "A y 1, B x 2, C x 3"},
        {"own edit of the field that orders",
         [](CDaoDatabase&, CDaoRecordset& rs, const std::string&) {
             // Renaming A to D moves it from first to last in the Name order.
             SaveRow(rs, {{"Name", "D"}});
         },
         "B x 2, C x 3, D x 1"},
        {"own edit of the field that selects",
         [](CDaoDatabase&, CDaoRecordset& rs, const std::string&) {
             // Age 60 fails Age < 50, so A drops out on requery.
             SaveRow(rs, {{"Age", "60"}});
         },
         "B x 2, C x 3"},
        {"own add",
         [](CDaoDatabase&, CDaoRecordset& rs, const std::string&) {
             // Town is not set, so the added row shows NULL there. Its name places it between A
             // and B.
             SaveRow(rs, {{"Name", "AB"}, {"Age", "5"}}, true);
         },
         "A x 1, AB NULL 5, B x 2, C x 3"},
        {"another recordset's add, after an own edit",
         [](CDaoDatabase& db, CDaoRecordset& rs, const std::string&) {
             SaveRow(rs, {{"Town", "y"}});
             // A second recordset on the same connection writes the row that rs must pick up on
             // requery.
             CDaoRecordset other(&db);
             other.Open(dbOpenDynaset, "SELECT * FROM People");
             SaveRow(other, {{"Name", "BB"}, {"Age", "7"}}, true);
         },
         "A y 1, B x 2, BB NULL 7, C x 3"},
        {"a statement that changes the selecting field of another row",
         [](CDaoDatabase& db, CDaoRecordset&, const std::string&) {
             db.Execute("UPDATE People SET Age = 70 WHERE Name = 'B'");
         },
         "A x 1, C x 3"},
        {"a statement that deletes every row",
         [](CDaoDatabase& db, CDaoRecordset&, const std::string&) { db.Execute("DELETE FROM People"); }, ""},
        {"an own edit rolled back with another write",
         [](CDaoDatabase& db, CDaoRecordset& rs, const std::string&) {
             // tx is never committed, so at the end of the lambda both the own edit and the delete
             // are rolled back together.
             CDaoTransaction tx(db);
             SaveRow(rs, {{"Town", "y"}});
             db.Execute("DELETE FROM People WHERE Name = 'C'");
         },
         "A x 1, B x 2, C x 3"},
        {"a delete undone with its transaction as a later write is cancelled",
         [](CDaoDatabase& db, CDaoRecordset& rs, const std::string&) {
             CDaoTransaction tx(db);
             db.Execute("DELETE FROM People WHERE Name = 'C'");
             // Inside the transaction, this requery already leaves C out. The rollback below must
             // bring it back.
             rs.Requery();
             // The engine itself rolls back a transaction whose write is interrupted.
             Interrupter interrupt(db);
             interrupt.Arm(true);
             // The interrupted UPDATE must report an error. The expected rows show C restored,
             // with no Town changed.
             EXPECT_NE(ErrorOf([&] { db.Execute("UPDATE People SET Town = 'z'"); }), 0);
         },
         "A x 1, B x 2, C x 3"},
        {"another connection's delete, after an own edit",
         [](CDaoDatabase&, CDaoRecordset& rs, const std::string& path) {
             SaveRow(rs, {{"Town", "y"}});
             // A separate connection commits its delete outside rs's connection; requery must
             // still drop B.
             CDaoDatabase other;
             other.Open(path);
             other.Execute("DELETE FROM People WHERE Name = 'B'");
         },
         "A y 1, C x 3"},
    };
    // n gives each case its own file, so every case starts from the same three rows.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = MakePeople({{"A", "x", 1}, {"B", "x", 2}, {"C", "x", 3}},
                                            "requery" + std::to_string(n++) + ".mdb");
        CDaoDatabase db;
        db.Open(path);
        CDaoRecordset rs(&db);
        // All three rows are under 50, so before the change the list is A, B, C by name.
        rs.Open(dbOpenDynaset, "SELECT Name, Town, Age FROM People WHERE Age < 50 ORDER BY Name");
        c.change(db, rs, path);
        rs.Requery();
        std::string rows;
        for (; !rs.IsEOF(); rs.MoveNext())
            rows += (rows.empty() ? "" : ", ") + Text(rs.GetFieldValue(0)) + " " + Text(rs.GetFieldValue(1)) +
                    " " + Text(rs.GetFieldValue(2));
        EXPECT_EQ(rows, c.rows);
        // The record count must match the rows walked: the commas plus one, or 0 when empty. "A x
        // 1, C x 3" has one comma, so 2.
        EXPECT_EQ(rs.GetRecordCount(), std::count(rows.begin(), rows.end(), ',') + (rows.empty() ? 0 : 1));
    }
}

TEST_F(RecordsetTest, ARequeryAfterAnOwnEditFollowsACriterionThatReadsAnotherTable)
{
    const std::string path = MakePeople({{"A", "x", 1}, {"B", "x", 2}, {"C", "x", 3}});
    CDaoDatabase db;
    db.Open(path);
    // Gone starts empty, so at open the subquery excludes no one.
    MakeTable(db, "Gone", {Field("Name", dbText, 20)});
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset,
            "SELECT Name, Town FROM People WHERE Name Not In (SELECT Name FROM Gone) ORDER BY Name");
    SaveRow(rs, {{"Town", "y"}});
    // Inserting B into Gone after the own edit must remove B on requery, as the subquery is
    // evaluated again and not taken from the keys held.
    db.Execute("INSERT INTO Gone (Name) VALUES ('B')");
    rs.Requery();
    std::string rows;
    for (; !rs.IsEOF(); rs.MoveNext())
        rows += Text(rs.GetFieldValue(0)) + Text(rs.GetFieldValue(1)) + " ";
    // A shows the edited Town y, B is gone, C is unchanged.
    EXPECT_EQ(rows, "Ay Cx ");
}

TEST_F(RecordsetTest, NavigationPositionsBookmarksAndFind)
{
    std::string path = MakePeople({{"Ann", "Durban", 30},
                                   {"bob", "Cape Town", 41},
                                   {"Cid", "durban", 25},
                                   {"Dee", "Pretoria", 52},
                                   {"Eve", "Durban", 19}});
    CDaoDatabase db;
    db.Open(path);
    CDaoRecordset rs(&db);
    // 'DURBAN' matches Durban and durban ignoring case, so Eve, Cid and Ann are selected, in that
    // DESC order.
    rs.Open(dbOpenDynaset, "SELECT Name, Age FROM People WHERE Town = 'DURBAN' ORDER BY [Name] DESC");
    EXPECT_EQ(rs.GetRecordCount(), 3);
    EXPECT_EQ(Text(rs.GetFieldValue("Name")), "Eve");
    rs.MoveLast();
    // Absolute positions are zero-based, so the third row, Ann, is at 2.
    EXPECT_EQ(rs.GetAbsolutePosition(), 2);
    EXPECT_EQ(Text(rs.GetFieldValue(0)), "Ann");
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    // Past the last row the position is -1, and a further MoveNext is an error, not a no-op.
    EXPECT_EQ(rs.GetAbsolutePosition(), -1);
    EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }), daoErrNoCurrentRecord);
    rs.SetAbsolutePosition(1);
    EXPECT_EQ(Text(rs.GetFieldValue(0)), "Cid");
    COleVariant mark = rs.GetBookmark();
    rs.MoveFirst();
    // MovePrev from the first row lands on BOF.
    rs.MovePrev();
    EXPECT_TRUE(rs.IsBOF());
    // The bookmark taken on Cid returns to it even from BOF.
    rs.SetBookmark(mark);
    EXPECT_EQ(Text(rs.GetFieldValue(0)), "Cid");
    // Move(-1) is relative to Cid, one row back, which is Eve.
    rs.Move(-1);
    EXPECT_EQ(Text(rs.GetFieldValue(0)), "Eve");

    // FindFirst searches from the first row whatever the current one is: Eve, at 19, fails; Cid,
    // at 25, is found.
    EXPECT_TRUE(rs.FindFirst("Age > 20"));
    EXPECT_EQ(Text(rs.GetFieldValue(0)), "Cid");
    EXPECT_TRUE(rs.FindNext("Age > 20"));
    EXPECT_EQ(Text(rs.GetFieldValue(0)), "Ann");
    EXPECT_FALSE(rs.FindNext("Age > 20"));
    EXPECT_EQ(Text(rs.GetFieldValue(0)), "Ann"); // a failed find stays put
    // The doubled quote is one quote inside the literal. Like 'e*' ignores case and matches Eve,
    // the first row in the order.
    EXPECT_TRUE(rs.FindFirst("Name = 'o''brien' Or Name Like 'e*'"));
    EXPECT_EQ(Text(rs.GetFieldValue(0)), "Eve");
}

TEST_F(RecordsetTest, DeleteLeavesTheKeysetAndTheNextMoveFindsItsNeighbour)
{
    std::string path = MakePeople({{"A", "x", 1}, {"B", "x", 2}, {"C", "x", 3}});
    CDaoDatabase db;
    db.Open(path);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM People ORDER BY Name");
    // On B, the second row by name.
    rs.MoveNext();
    rs.Delete();
    EXPECT_TRUE(rs.IsDeleted());
    // After Delete the row stays current, but reading any of its fields is refused.
    EXPECT_EQ(ErrorOf([&] { rs.GetFieldValue(0); }), daoErrRecordDeleted);
    rs.MoveNext();
    EXPECT_EQ(Text(rs.GetFieldValue(0)), "C");
    // The deleted row leaves the count, 3 down to 2.
    EXPECT_EQ(rs.GetRecordCount(), 2);
    rs.AddNew();
    rs.SetFieldValue(0, "0-first");
    rs.Update();
    // Added rows come at the end until the next requery.
    rs.MoveLast();
    EXPECT_EQ(Text(rs.GetFieldValue(0)), "0-first");
    rs.Requery();
    // Requery goes to the first row, and '0' sorts before 'A', so the added row is now first.
    EXPECT_EQ(Text(rs.GetFieldValue(0)), "0-first");
    EXPECT_EQ(rs.GetRecordCount(), 3);
}

TEST_F(RecordsetTest, AFailedReadLosesNoRowsOfTheKeyset)
{
    std::vector<std::tuple<std::string, std::string, int>> rows;
    // Names N100 to N139 sort the same way as i, so after 15 moves from N100 the current row is
    // N115.
    for (int i = 0; i < 40; ++i)
        rows.emplace_back("N" + std::to_string(100 + i), "x", i);
    std::string path = MakePeople(rows);
    CDaoDatabase db;
    db.Open(path);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM People ORDER BY Name");
    for (int i = 0; i < 15; ++i)
        rs.MoveNext();
    Interrupter interrupt(db);
    interrupt.Arm(false);
    EXPECT_NE(ErrorOf([&] { rs.MoveNext(); }), 0); // its batch is not read
    interrupt.Disarm();
    // The failed move did not advance. This move reaches N116, and all 40 keys are still held.
    rs.MoveNext();
    EXPECT_EQ(Text(rs.GetFieldValue("Name")), "N116");
    EXPECT_EQ(rs.GetRecordCount(), 40);
}

TEST_F(RecordsetTest, EachOpenHoldsOnlyItsOwnKeysAfterLargerRecordsetsClosed)
{
    std::vector<std::tuple<std::string, std::string, int>> rows;
    for (int i = 0; i < 40; ++i)
        rows.emplace_back("N" + std::to_string(100 + i), i % 4 ? "x" : "y", i);
    std::string path = MakePeople(rows);
    CDaoDatabase db;
    db.Open(path);
    {
        // This 40-key recordset is closed before the others open, so any keys it leaves behind
        // would show in their counts.
        CDaoRecordset all(&db);
        all.Open(dbOpenDynaset, "SELECT * FROM People ORDER BY Name");
        EXPECT_EQ(all.GetRecordCount(), 40);
    }
    // A clause that does not prepare fails with its text and leaves no keys behind.
    CDaoRecordset bad(&db);
    // The syntax error must surface as daoErrSyntax at Open.
    EXPECT_EQ(ErrorOf([&] { bad.Open(dbOpenDynaset, "SELECT * FROM People WHERE Age >"); }), daoErrSyntax);
    struct Case
    {
        const char* sql;
        long count;
        const char* last;
    } cases[] = {
        {"SELECT Name FROM People WHERE Town = 'y' ORDER BY Name", 10, "N136"},
        {"SELECT Name FROM People WHERE Age < 3 ORDER BY Name DESC", 3, "N100"},
        {"SELECT Name FROM People WHERE Age > 99", 0, nullptr},
        {"SELECT Name FROM People ORDER BY Age DESC", 40, "N100"},
    };
    // Age >= 38 selects only N138 and N139, checked once all the case recordsets have come and
    // gone.
    CDaoRecordset second(&db);
    second.Open(dbOpenDynaset, "SELECT Name FROM People WHERE Age >= 38");
    // Expected lasts: Age < 3 in DESC order ends with N100, and Age DESC ends at age 0, again
    // N100. Each count must also survive a requery.
    for (const auto& c : cases) {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, c.sql);
        EXPECT_EQ(rs.GetRecordCount(), c.count) << c.sql;
        if (c.last) {
            rs.MoveLast();
            EXPECT_EQ(Text(rs.GetFieldValue(0)), c.last) << c.sql;
        } else
            EXPECT_TRUE(rs.IsBOF() && rs.IsEOF()) << c.sql;
        rs.Requery();
        EXPECT_EQ(rs.GetRecordCount(), c.count) << c.sql << " (requeried)";
    }
    // The recordset left open all along keeps its own two rows.
    EXPECT_EQ(second.GetRecordCount(), 2);
    second.MoveLast();
    EXPECT_EQ(Text(second.GetFieldValue(0)), "N139");
}

// A recordset closed and opened again on other values of the same statement
// (a form's requery of the next project) keeps its prepared reads: it must
// show exactly what a recordset of its own shows, inside a read scope or not.
TEST_F(RecordsetTest, ARecordsetOpenedAgainOnOtherValuesShowsWhatAFreshOneShows)
{
    std::vector<std::tuple<std::string, std::string, int>> rows;
    // Town is O'Brien when i is a multiple of 3, which gives 14 rows, and Perth for the other 26.
    // Zed holds Town "42" as text.
    for (int i = 0; i < 40; ++i)
        rows.emplace_back("N" + std::to_string(100 + i), i % 3 ? "Perth" : "O'Brien", i);
    rows.emplace_back("Zed", "42", 7);
    std::string path = MakePeople(rows);
    CDaoDatabase db, other;
    db.Open(path);
    other.Open(path);
    // Returns "" for an empty recordset. Otherwise it gives the last row's position, one less than
    // the count, then every field of every row in order.
    const auto shown = [](CDaoRecordset& rs) {
        std::string out;
        if (rs.IsBOF() && rs.IsEOF()) return out;
        rs.MoveLast();
        out = std::to_string(rs.GetAbsolutePosition()) + ":";
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            for (int c = 0; c < rs.GetFieldCount(); ++c)
                out += " " + Text(rs.GetFieldValue(c));
        return out;
    };
    const char* statements[] = {
        "SELECT Name FROM People WHERE Town = 'Perth' AND Age < 12 ORDER BY Name",
        "SELECT Name FROM People WHERE Town = 'O''Brien' AND Age < 12 ORDER BY Name",
        "SELECT Name FROM People WHERE Town = 'o''brien' AND Age < 30 ORDER BY Name DESC",
        "SELECT Name FROM People WHERE Town = 42",
        "SELECT Name FROM People WHERE Town = 'Nowhere' AND Age < 12 ORDER BY Name",
        "SELECT Name, Age FROM People WHERE Name Like 'N10*' AND Age <> 3 ORDER BY Age DESC, Name",
        "SELECT Name, Age FROM People WHERE Name Like 'N12*' AND Age <> 25 ORDER BY Age DESC, Name",
        "SELECT Name FROM People WHERE Age IN (1, 2, 39) ORDER BY Name",
        // Two shapes in turn, as a list empty for one project is read again
        // by the never-matching retry.
        "SELECT Name FROM People WHERE Name = 'N101' AND Name <> 'N101'",
        "SELECT Name FROM People WHERE Town = 'O''Brien' AND Age < 12 ORDER BY Name",
        "SELECT Name FROM People WHERE Name = 'N102' AND Name <> 'N102'",
        "SELECT Name FROM People WHERE Town = 'Perth' AND Age < 12 ORDER BY Name",
    };
    // One recordset is closed and reopened for every statement across both passes, and compared
    // each time with a new one.
    CDaoRecordset reopened(&db);
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* sql : statements) {
            std::optional<CDaoDatabase::ReadScope> scope;
            // Only the second pass opens inside a ReadScope on db.
            if (pass == 1) scope.emplace(db);
            reopened.Close();
            reopened.Open(dbOpenDynaset, sql);
            const std::string got = shown(reopened);
            // The scope ends before the fresh recordset opens, so fresh always reads outside it.
            scope.reset();
            CDaoRecordset fresh(&db);
            fresh.Open(dbOpenDynaset, sql);
            EXPECT_EQ(got, shown(fresh)) << sql << " pass " << pass;
        }
        // What another user commits between two opens is in the next one.
        other.Execute("INSERT INTO People (Name, Town, Age) VALUES ('N0" + std::to_string(pass) + "', 'Perth', 1)");
    }
    // A statement that does not prepare still fails with its text, and the next opens as ever.
    EXPECT_EQ(ErrorOf([&] { reopened.Open(dbOpenDynaset, "SELECT Name FROM People WHERE Age = 'x' AND"); }),
              daoErrSyntax);
    // Opened straight after the failed Open, without Close.
    reopened.Open(dbOpenDynaset, statements[0]);
    // Perth rows with Age < 12 are i = 1, 2, 4, 5, 7, 8, 10, 11, plus N00 and N01 from the two
    // inserts: 10 rows, so the last position is 9.
    EXPECT_EQ(shown(reopened), "9: N00 N01 N101 N102 N104 N105 N107 N108 N110 N111");
    // The values compare as they did written into the text: text ignoring
    // case, a number against a Text field.
    reopened.Open(dbOpenDynaset, statements[2]);
    // 'o''brien' matches O'Brien ignoring case. Ages 0 to 27 in steps of 3 give 10 rows, and DESC
    // puts N127 first.
    EXPECT_EQ(shown(reopened).substr(0, 7), "9: N127");
    reopened.Open(dbOpenDynaset, statements[3]);
    // The number 42 compared with the Text field matches only Zed's "42", a single row at position
    // 0.
    EXPECT_EQ(shown(reopened), "0: Zed");
}

TEST_F(RecordsetTest, RowsReadInsideARolledBackTransactionAreReadAgain)
{
    std::string path = MakePeople({{"A", "x", 1}, {"B", "x", 2}, {"C", "x", 3}});
    CDaoDatabase db;
    db.Open(path);
    // Both recordsets share one connection, so rs can read other's write before it is committed.
    CDaoRecordset rs(&db), other(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM People ORDER BY Name");
    other.Open(dbOpenDynaset, "SELECT * FROM People ORDER BY Name");
    {
        CDaoTransaction tx(db);
        // other moves to B, the row its edit changes.
        other.MoveNext();
        other.Edit();
        other.SetFieldValue("Age", "99");
        other.Update();
        rs.MoveFirst(); // reads a batch that holds the unsaved 99
    }                   // rolled back
    rs.MoveNext();
    // After the rollback, B's Age must be read again from the file, 2, not served from the batch
    // that held 99.
    EXPECT_EQ(Text(rs.GetFieldValue("Age")), "2");
}

// A row saved through the recordset shows its saved values as the batch it
// was read with is walked again, the rows beside it as they were, whether
// the save stood alone or in a transaction that was then taken back; what
// another connection changed shows after a requery.
TEST_F(RecordsetTest, ASavedRowShowsItsValuesInItsBatchAndAnotherUsersChangeShowsOnRequery)
{
    // Each pass uses its own file, so the committed pass cannot affect the rolled-back one.
    for (bool rolledBack : {false, true}) {
        std::string path = MakePeople({{"A", "x", 1}, {"B", "x", 2}, {"C", "x", 3}},
                                      rolledBack ? "rolled.mdb" : "kept.mdb");
        CDaoDatabase mine, theirs;
        mine.Open(path);
        theirs.Open(path);
        CDaoRecordset rs(&mine);
        rs.Open(dbOpenDynaset, "SELECT Name, Town, Age FROM People ORDER BY Name");
        {
            CDaoTransaction tx(mine);
            // rs moves from A to B, the row saved in the transaction.
            rs.MoveNext();
            rs.Edit();
            rs.SetFieldValue("Age", "20");
            rs.SetFieldValue("Town", "Kelso");
            rs.Update();
            EXPECT_EQ(Text(rs.GetFieldValue("Age")), "20");
            rs.MoveNext();
            // Moving away and back must still show the saved Town and Age.
            rs.MovePrev();
            EXPECT_EQ(Text(rs.GetFieldValue("Town")), "Kelso");
            // Comparing variants checks the type too: Age comes back as a long 20, not as the text
            // that was set.
            EXPECT_EQ(rs.GetFieldValue("Age"), COleVariant(20L));
            rs.MovePrev();
            // A, beside the saved row, keeps its original Age.
            EXPECT_EQ(Text(rs.GetFieldValue("Age")), "1");
            // Without Commit, tx rolls back when the block ends.
            if (!rolledBack) tx.Commit();
        }
        // rs was left on A by the last MovePrev, so this lands on B.
        rs.MoveNext();
        EXPECT_EQ(Text(rs.GetFieldValue("Town")), rolledBack ? "x" : "Kelso") << rolledBack;
        EXPECT_EQ(Text(rs.GetFieldValue("Age")), rolledBack ? "2" : "20") << rolledBack;

        theirs.Execute("UPDATE People SET Age = 77 WHERE Name = 'B'");
        // Requery returns to A, so the next MoveNext is on B again and shows the other
        // connection's 77.
        rs.Requery();
        rs.MoveNext();
        EXPECT_EQ(Text(rs.GetFieldValue("Age")), "77") << rolledBack;
    }
}

TEST_F(RecordsetTest, AnotherUsersChangesAreSeenAndAConflictingEditIsRefused)
{
    std::string path = MakePeople({{"A", "x", 1}, {"B", "x", 2}, {"C", "x", 3}});
    CDaoDatabase mine, theirs;
    mine.Open(path);
    theirs.Open(path);
    CDaoRecordset rs(&mine), other(&theirs);
    rs.Open(dbOpenDynaset, "SELECT * FROM People ORDER BY Name");
    other.Open(dbOpenDynaset, "SELECT * FROM People ORDER BY Name");

    // Their edit is seen when my recordset reads the row again.
    other.Edit();
    other.SetFieldValue("Age", "100");
    other.Update();
    // Moving to position 0 rereads A and shows their committed 100.
    rs.SetAbsolutePosition(0);
    EXPECT_EQ(Text(rs.GetFieldValue("Age")), "100");

    // Their delete: the row leaves my keyset when I come to it.
    other.MoveNext();
    other.Delete();
    // Position 1 is now C, since the deleted B left rs's keyset; the count falls to 2.
    rs.SetAbsolutePosition(1);
    EXPECT_EQ(Text(rs.GetFieldValue("Name")), "C");
    EXPECT_EQ(rs.GetRecordCount(), 2);

    // I edit, they change the same row, my Update is refused and writes nothing.
    rs.Edit();
    rs.SetFieldValue("Town", "mine");
    // other moves from its deleted B on to C.
    other.MoveNext();
    ASSERT_EQ(Text(other.GetFieldValue("Name")), "C");
    other.Edit();
    other.SetFieldValue("Town", "theirs");
    other.Update();
    // Their save since rs's Edit makes rs's Update fail with daoErrDataChanged.
    EXPECT_EQ(ErrorOf([&] { rs.Update(); }), daoErrDataChanged);
    rs.CancelUpdate();
    // Move(0) rereads C and shows their Town.
    rs.Move(0);
    EXPECT_EQ(Text(rs.GetFieldValue("Town")), "theirs");

    // An edit of a row they deleted meanwhile is refused too.
    rs.Edit();
    other.Delete();
    // Their delete after rs's Edit makes Update fail with daoErrRecordDeleted.
    EXPECT_EQ(ErrorOf([&] { rs.Update(); }), daoErrRecordDeleted);
}

// A bookmark stands on its row as the file now holds it, in the recordset's
// own fields and order, and a move away and back shows the same.
TEST_F(RecordsetTest, ABookmarkShowsItsRowAsAnotherUserLeftItInTheRecordsetsFields)
{
    std::string path = MakePeople({{"A", "x", 1}, {"B", "x", 2}, {"C", "x", 3}});
    CDaoDatabase mine, theirs;
    mine.Open(path);
    theirs.Open(path);
    CDaoRecordset rs(&mine);
    // The column order is Age, Town, Name, so field indexes 0, 1 and 2 below follow it.
    rs.Open(dbOpenDynaset, "SELECT Age, Town, Name FROM People ORDER BY Name");
    // The bookmark is taken on B.
    rs.MoveNext();
    const COleVariant b = rs.GetBookmark();
    rs.MoveFirst();
    theirs.Execute("UPDATE People SET Age = 20, Town = 'y' WHERE Name = 'B'");
    theirs.Execute("UPDATE People SET Age = 30 WHERE Name = 'C'");

    // Returning by bookmark rereads B with their Age and Town, in this recordset's column order.
    rs.SetBookmark(b);
    EXPECT_EQ(Text(rs.GetFieldValue(0)), "20");
    EXPECT_EQ(Text(rs.GetFieldValue(1)), "y");
    EXPECT_EQ(Text(rs.GetFieldValue(2)), "B");
    EXPECT_EQ(rs.GetAbsolutePosition(), 1);
    // The neighbour also shows their change: C's Age 30.
    rs.MoveNext();
    EXPECT_EQ(Text(rs.GetFieldValue(2)), "C");
    EXPECT_EQ(Text(rs.GetFieldValue(0)), "30");
    rs.MovePrev();
    EXPECT_EQ(Text(rs.GetFieldValue(0)), "20");
    EXPECT_EQ(Text(rs.GetFieldValue(1)), "y");

    // Their delete of it: the bookmark is refused and no other row is taken.
    theirs.Execute("DELETE FROM People WHERE Name = 'B'");
    rs.MoveFirst();
    EXPECT_EQ(ErrorOf([&] { rs.SetBookmark(b); }), daoErrRecordDeleted);
}

// A recordset others point at takes over a list opened in another: each
// goes on with the other's rows, position and statement, and tells whether
// its keys still stand once another user has written.
TEST_F(RecordsetTest, SwappedRecordsetsGoOnWithEachOthersRowsAndTellWhenTheirKeysNoLongerStand)
{
    std::string path = MakePeople({{"A", "x", 1}, {"B", "y", 2}, {"C", "y", 3}});
    CDaoDatabase mine, theirs;
    mine.Open(path);
    theirs.Open(path);
    CDaoRecordset shown(&mine), kept(&mine);
    // shown selects Town x, which is only A.
    shown.Open(dbOpenDynaset, "SELECT * FROM People WHERE Town = 'x'");
    // kept selects Town y by name, B then C, and its MoveNext leaves it on C.
    kept.Open(dbOpenDynaset, "SELECT * FROM People WHERE Town = 'y' ORDER BY Name");
    kept.MoveNext();
    EXPECT_TRUE(shown.KeysStand());
    EXPECT_TRUE(kept.KeysStand());

    // After the swap, shown has kept's two rows and its place on C, and kept has shown's single
    // row, A.
    shown.Swap(kept);
    EXPECT_EQ(shown.GetRecordCount(), 2);
    EXPECT_EQ(Text(shown.GetFieldValue("Name")), "C");
    shown.MovePrev();
    EXPECT_EQ(Text(shown.GetFieldValue("Name")), "B");
    EXPECT_EQ(kept.GetRecordCount(), 1);
    EXPECT_EQ(Text(kept.GetFieldValue("Name")), "A");
    // Requery on shown runs the Town = 'y' statement it took over, so it still gives 2 rows.
    shown.Requery();
    EXPECT_EQ(shown.GetRecordCount(), 2);

    // Moving C from y to x changes the membership of both lists, and both report their keys no
    // longer stand.
    theirs.Execute("UPDATE People SET Town = 'x' WHERE Name = 'C'", dbFailOnError);
    EXPECT_FALSE(shown.KeysStand());
    EXPECT_FALSE(kept.KeysStand());
    // After requery, Town y holds only B, and its keys stand again.
    shown.Requery();
    EXPECT_EQ(shown.GetRecordCount(), 1);
    EXPECT_TRUE(shown.KeysStand());
    kept.Close();
    EXPECT_FALSE(kept.KeysStand());
}

// Rows read by their places come in the list's order whatever the current
// record, which stays; a place past the list, or of a row another user has
// deleted, gives none.
TEST_F(RecordsetTest, RowsReadByTheirPlacesLeaveTheCurrentRecordWhereItIs)
{
    std::string path = MakePeople({{"A", "x", 1}, {"B", "y", 2}, {"C", "y", 3}, {"D", "x", 4}});
    CDaoDatabase mine, theirs;
    mine.Open(path);
    theirs.Open(path);
    CDaoRecordset rs(&mine);
    // DESC order gives places 0 to 3 as D, C, B, A.
    rs.Open(dbOpenDynaset, "SELECT Name, Age FROM People ORDER BY Name DESC");
    // The current row is C, place 1, and it must stay there through ReadRowsAt.
    rs.MoveNext();
    theirs.Execute("DELETE FROM People WHERE Name = 'B'", dbFailOnError);
    // 3 is A and 0 is D; 2 is B, deleted by the other connection; 7 is past the four places and -1
    // is before them. The results come back in the order asked.
    const std::vector<long> places = {3, 0, 2, 7, -1};
    const char* const expected[] = {"A", "D", nullptr, nullptr, nullptr};
    const auto rows = rs.ReadRowsAt(places);
    ASSERT_EQ(rows.size(), places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        ASSERT_EQ(rows[i].has_value(), expected[i] != nullptr) << places[i];
        if (expected[i]) {
            // Each row holds the selected fields in order, so index 0 is Name.
            EXPECT_EQ(Text(rows[i]->at(0)), expected[i]) << places[i];
        }
    }
    EXPECT_EQ(Text(rs.GetFieldValue("Name")), "C");
}

// Many places at once (more than one list of keys a statement), some twice,
// out of order, some of rows gone: each gets its own row or none.
TEST_F(RecordsetTest, ManyRowsReadByTheirPlacesEachGetTheirOwnRow)
{
    std::vector<std::tuple<std::string, std::string, int>> people;
    char name[32];
    for (int i = 0; i < 150; ++i) {
        // Zero-padded names sort like their ages, P000 to P149.
        std::snprintf(name, sizeof name, "P%03d", i);
        people.emplace_back(name, "x", i);
    }
    std::string path = MakePeople(people);
    CDaoDatabase mine, theirs;
    mine.Open(path);
    theirs.Open(path);
    CDaoRecordset rs(&mine);
    // In DESC order, place p holds age 149 - p.
    rs.Open(dbOpenDynaset, "SELECT Name, Age FROM People ORDER BY Name DESC");
    // Walking to the end and back leaves rs on P149, the first row, before the other connection
    // deletes.
    rs.MoveLast();
    rs.MoveFirst();
    // Ages 7 and 100 sit at places 142 and 49. Only 49 is among the odd places asked for.
    theirs.Execute("DELETE FROM People WHERE Age IN (7, 100)", dbFailOnError);
    std::vector<long> places;
    // The odd places 149 down to 1 make 75 places, then 3 (age 146), 149 again (age 0) and 150,
    // one past the end.
    for (long p = 149; p >= 0; p -= 2)
        places.push_back(p);
    places.push_back(3);
    places.push_back(149);
    places.push_back(150);
    const auto rows = rs.ReadRowsAt(places);
    ASSERT_EQ(rows.size(), places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        const long age = 149 - places[i];
        // A place gives no row when it lies past the end or holds a deleted age: 150, and 49 (age
        // 100).
        const bool gone = places[i] >= 150 || age == 7 || age == 100;
        ASSERT_EQ(rows[i].has_value(), !gone) << places[i];
        if (gone) continue;
        std::snprintf(name, sizeof name, "P%03ld", age);
        EXPECT_EQ(Text(rows[i]->at(0)), name) << places[i];
    }
    // The current row is still the first, P149.
    EXPECT_EQ(Text(rs.GetFieldValue("Name")), "P149");
}

// Like gives the rows the engine's matcher gives, whether SQLite's own LIKE
// answers the pattern (ASCII, * and ?) or the layer's matcher does.
TEST_F(RecordsetTest, LikeFindsTheRowsTheEnginesMatcherFinds)
{
    std::string path = PathOf("like.mdb");
    // The names mix case, accents, the SQL wildcards % and _, a backslash, brackets, a newline and
    // an empty string. They also include letters whose case mapping goes beyond ASCII: a Kelvin
    // sign, a long s, and dotted and dotless i.
    const std::vector<std::string> names = {
        "Bravo Bricks", "bravo tiles",  "BRAVO",     "Brava",      "Alpha Bravo",
        "Café Olé",     "CAFÉ NOIR",    "café",      "Élan",       "élan vital",
        "50% off",      "500 off",      "a_b",       "axb",        "back\\slash",
        "B1 mix",       "b9",           "Zulu",      "",           "[x]",
        "Ölmühle",      "ölmühle GmbH", "Charlie's", "bravo\nnext", "\u212Ailo Works",
        "Ma\u017Fter",  "İnci",         "ışık",      "Kilo"};
    {
        CDaoDatabase db;
        db.Create(path);
        MakeTable(db, "Names", {Field("Name", dbText, 40), Field("Qty", dbLong)});
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, "Names");
        // Qty runs 7, 14, 21 and so on in insertion order, used by the numeric Like check at the
        // end.
        long qty = 0;
        for (const auto& n : names) {
            rs.AddNew();
            rs.SetFieldValue(0, n.c_str());
            rs.SetFieldValue(1, std::to_string(qty += 7).c_str());
            rs.Update();
        }
    }
    CDaoDatabase db;
    db.Open(path);
    const char* patterns[] = {"Bravo*", "bravo*",     "BRAV?",   "br*o*",    "*bravo*", "*o",    "B#*",
                              "b#",     "[a-c]*",     "[!a-c]*", "[B]ravo*", "Café*",   "café*", "caf?",
                              "CAFÉ*",  "élan*",      "Élan*",   "ölmühle*", "50%*",    "5_*",   "a_b",
                              "a?b",    "back\\*",    "*\\*",    "[[]x]",    "*'s",     "",      "*",
                              "?",      "bravo?next", "Zulu",    "kilo*",    "*S*",     "i*",    "?nci",
                              "*k"};
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        std::string expected;
        // The expected rows are the names the layer's own matcher accepts, in insertion order,
        // which is also the order the queries below return.
        for (const auto& n : names)
            if (dao::JetLikeMatch(pattern, n)) expected += n + "|";
        std::string literal;
        // Single quotes are doubled so the pattern stays one SQL literal; "*'s" becomes "*''s".
        for (const char* c = pattern; *c; ++c)
            literal += *c == '\'' ? std::string("''") : std::string(1, *c);
        // The negated form must pick the same rows as the plain form.
        for (const char* form : {"SELECT Name FROM Names WHERE Name Like '%s'",
                                 "SELECT Name FROM Names WHERE Not (Name Not Like '%s')"}) {
            char sql[256];
            std::snprintf(sql, sizeof sql, form, literal.c_str());
            CDaoRecordset rs(&db);
            rs.Open(dbOpenDynaset, sql);
            std::string got;
            for (; !rs.IsEOF(); rs.MoveNext())
                got += Text(rs.GetFieldValue(0)) + "|";
            EXPECT_EQ(got, expected) << sql;
        }
        // An action statement picks the same rows.
        CDaoTransaction tx(db);
        db.Execute("DELETE FROM Names WHERE Name Like '" + literal + "'");
        // The rows affected must equal the number of names expected, one '|' each.
        EXPECT_EQ(static_cast<std::size_t>(db.GetRecordsAffected()),
                  std::count(expected.begin(), expected.end(), '|'));
        tx.Rollback();
    }
    // Numbers are matched by their text, and a malformed pattern is refused.
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT Name FROM Names WHERE Qty Like '1*'");
    // "bravo tiles" is the second name, with Qty 14, the first row read whose Qty text begins with
    // 1.
    EXPECT_EQ(Text(rs.GetFieldValue(0)), "bravo tiles"); // Qty 14
    EXPECT_EQ(ErrorOf([&] {
                  CDaoRecordset bad(&db);
                  // The unclosed bracket makes the pattern malformed, and Open must fail.
                  bad.Open(dbOpenDynaset, "SELECT Name FROM Names WHERE Name Like '[abc'");
              }) != 0,
              true);
}

TEST_F(RecordsetTest, JetSqlIsTranslated)
{
    std::string path = PathOf("sql.mdb");
    {
        CDaoDatabase db;
        db.Create(path);
        MakeTable(db, "Flags",
                  {Field("Ref", dbText, 10), Field("On", dbBoolean), Field("Amount", dbCurrency)});
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, "Flags");
        // Yes and True both store as true, so b1 and a1 are the rows with On set.
        const char* rows[][3] = {{"b1", "Yes", "10.5"},
                                 {"A2", "No", "3"},
                                 {"a1", "True", "7.25"},
                                 {"50%", "No", "1"},
                                 {"x_y", "No", "2"}};
        for (auto& r : rows) {
            rs.AddNew();
            for (int i = 0; i < 3; ++i)
                rs.SetFieldValue(i, r[i]);
            rs.Update();
        }
    }
    CDaoDatabase db;
    db.Open(path);
    // Ref comparison and ordering ignore case: 'A1' finds a1, and Like 'a*' sorted gives a1 then
    // A2. % and _ are literal in Jet patterns, so '50%' matches only 50%, '5%' matches nothing,
    // and '*_*' matches only x_y. [ab]# takes a or b then one digit, excluding b1, A2 and a1.
    // Between includes both ends: 2, 3 and 7.25. The last case is a single literal containing
    // quotes and matches no Ref.
    struct Case
    {
        const char* sql;
        const char* names; // Ref values in order
    } cases[] = {
        {"SELECT Ref FROM Flags WHERE [On] = True ORDER BY Ref", "a1,b1"},
        {"SELECT Ref FROM Flags WHERE [On] = No And Amount > 2 ORDER BY Ref DESC", "A2"},
        {"SELECT Ref FROM Flags WHERE Ref = 'A1'", "a1"},
        {"SELECT Ref FROM Flags WHERE Ref Like 'a*' ORDER BY Ref", "a1,A2"},
        {"SELECT Ref FROM Flags WHERE Ref Like '50%'", "50%"},
        {"SELECT Ref FROM Flags WHERE Ref Like '5%'", ""},
        {"SELECT Ref FROM Flags WHERE Ref Like '*_*'", "x_y"},
        {"SELECT Ref FROM Flags WHERE Ref Not Like '[ab]#' ORDER BY Ref", "50%,x_y"},
        {"SELECT Ref FROM Flags WHERE Amount Between 2 And 7.25 ORDER BY Amount", "x_y,A2,a1"},
        {"SELECT Ref FROM Flags WHERE Ref In (\"b1\", 'x_y') ORDER BY Ref", "b1,x_y"},
        {"SELECT Ref FROM Flags WHERE Ref Is Not Null And Not ([On] = Yes) ORDER BY Ref", "50%,A2,x_y"},
        {"SELECT * FROM Flags WHERE Ref = '1'' OR ''1''=''1'", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, c.sql);
        std::string got;
        while (!rs.IsEOF()) {
            got += (got.empty() ? "" : ",") + Text(rs.GetFieldValue(0));
            rs.MoveNext();
        }
        EXPECT_EQ(got, c.names);
    }
    CDaoRecordset bad(&db);
    // An unknown column and an unknown table give distinct codes; an unclosed string literal gives
    // just some error.
    EXPECT_EQ(ErrorOf([&] { bad.Open(dbOpenDynaset, "SELECT Nope FROM Flags"); }), daoErrItemNotFound);
    EXPECT_EQ(ErrorOf([&] { bad.Open(dbOpenDynaset, "SELECT * FROM Missing"); }), daoErrTableNotFound);
    EXPECT_NE(ErrorOf([&] { bad.Open(dbOpenDynaset, "SELECT * FROM Flags WHERE Ref = 'open"); }), 0);
}

TEST_F(RecordsetTest, ExecuteDeletesAtomically)
{
    std::string path = MakePeople({{"A", "x", 1}, {"B", "y", 2}, {"C", "x", 3}, {"D", "y", 4}});
    CDaoDatabase db;
    db.Open(path);
    // 'X' matches x ignoring case, so A and C go, and 2 rows are affected.
    db.Execute("DELETE FROM People WHERE Town = 'X'", dbFailOnError);
    EXPECT_EQ(db.GetRecordsAffected(), 2);
    // The second row would duplicate the first: neither changes.
    EXPECT_EQ(ErrorOf([&] { db.Execute("UPDATE People SET Name = 'B'", 0); }), daoErrDuplicateKey);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM People ORDER BY Name");
    // B and D remain, with their names unchanged by the refused UPDATE.
    EXPECT_EQ(rs.GetRecordCount(), 2);
    EXPECT_EQ(Text(rs.GetFieldValue("Name")), "B");
    rs.MoveNext();
    EXPECT_EQ(Text(rs.GetFieldValue("Name")), "D");
    EXPECT_EQ(ErrorOf([&] { db.Execute("DELETE FROM Nowhere"); }), daoErrTableNotFound);
    // SQL text cannot put a value of the wrong type into a field either.
    EXPECT_EQ(ErrorOf([&] { db.Execute("UPDATE People SET Age = 'old'"); }), daoErrTypeConversion);
    // '7' converts to the Long field and is stored.
    db.Execute("UPDATE People SET Age = '7' WHERE Name = 'B'");
    rs.Requery();
    EXPECT_EQ(Text(rs.GetFieldValue("Age")), "7");
}

TEST_F(RecordsetTest, UpdateRowsWritesTheSelectedRowsConvertedAndCheckedOrNoneOfThem)
{
    std::string path = MakeItems();
    CDaoDatabase db;
    db.Open(path);
    for (const char* name : {"A", "B", "C"})
        AppendRow(db, "Items", {name, "NULL", "NULL", "1", "1", "NULL"}, NullText::KeepsDefault);
    // Reads one column of all rows by Name, joined with ';'.
    const auto stored = [&](const std::string& column) {
        std::string out;
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, "SELECT " + column + " FROM Items ORDER BY Name");
        for (; !rs.IsEOF(); rs.MoveNext())
            out += Text(rs.GetFieldValue(0)) + ";";
        return out;
    };

    // Text as the forms write it, into each field's own type; the WHERE in
    // the program's SQL, text compared ignoring case.
    EXPECT_EQ(
        db.UpdateRows("Items",
                      {{"Price", COleVariant(std::string("12.5"))}, {"Qty", COleVariant(std::string("7"))}},
                      "Name <> 'b'"),
        2);
    // 'b' matches B ignoring case, so only A and C get Price 12.5, which is cy:125000.
    EXPECT_EQ(stored("Price"), "cy:125000;cy:10000;cy:125000;");
    EXPECT_EQ(stored("Qty"), "7;1;7;");
    // No name starts with Z, so 0 rows change.
    EXPECT_EQ(db.UpdateRows("Items", {{"Memo", COleVariant::Null()}}, "Name Like 'Z*'"), 0);
    // An empty criterion selects all three rows.
    EXPECT_EQ(db.UpdateRows("Items", {{"Status", COleVariant(std::string("Lost"))}}, ""), 3);
    EXPECT_EQ(stored("Status"), "Lost;Lost;Lost;");

    // A value any row would refuse is refused before anything is written,
    // and a write that fails half-way keeps none of its rows.
    struct Case
    {
        // Each refused value is paired with Qty 9, which alone would succeed. "Same" would give A
        // and B one name, so it clashes only once both are written, and the whole write must still
        // be undone.
        const char* field;
        const char* text;
        long error;
    } refused[] = {
        {"Rating", "11", daoErrValidationRule},       {"Qty", "4x", daoErrTypeConversion},
        {"Name", "0123456789X", daoErrFieldTooSmall}, {"Name", "", daoErrZeroLength},
        {"Name", "Same", daoErrDuplicateKey},         {"Nowhere", "1", daoErrItemNotFound},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(ErrorOf([&] {
                      db.UpdateRows("Items",
                                    {{"Qty", COleVariant(std::string("9"))},
                                     {c.field, COleVariant(std::string(c.text))}},
                                    "Name <> 'C'");
                  }),
                  c.error)
            << c.field << " <- " << c.text;
        // Names and Qty are as before every refused call.
        EXPECT_EQ(stored("Name"), "A;B;C;") << c.field;
        EXPECT_EQ(stored("Qty"), "7;1;7;") << c.field;
    }
}

TEST_F(RecordsetTest, ARolledBackNestedTransactionLeavesNothing)
{
    std::string path = MakePeople({{"A", "x", 1}});
    CDaoDatabase db;
    db.Open(path);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM People");
    {
        CDaoTransaction outer(db);
        rs.AddNew();
        rs.SetFieldValue("Name", "kept");
        // "kept" is added at the outer level.
        rs.Update();
        {
            CDaoTransaction inner(db);
            rs.AddNew();
            rs.SetFieldValue("Name", "dropped");
            rs.Update();
            // The inner level adds "dropped" and deletes A; its rollback must undo both and leave
            // "kept".
            db.Execute("DELETE FROM People WHERE Name = 'A'");
        } // inner rolls back
        outer.Commit();
    }
    {
        CDaoTransaction outer(db);
        db.Execute("DELETE FROM People");
        // Locals are destroyed in reverse order, so inner commits before outer rolls back, and the
        // rollback must still restore every row.
        CDaoTransaction inner(db);
        inner.Commit();
    } // outer rolls back, taking the committed inner level with it
    rs.Requery();
    std::string names;
    while (!rs.IsEOF()) {
        names += Text(rs.GetFieldValue("Name")) + ";";
        rs.MoveNext();
    }
    // A survives both deletes, "kept" survives the inner rollback, and "dropped" is gone.
    EXPECT_EQ(names, "A;kept;");
    // With no transaction open, CommitTrans must report daoErrNoTransaction.
    EXPECT_EQ(ErrorOf([&] { db.m_pWorkspace->CommitTrans(); }), daoErrNoTransaction);
}

TEST_F(RecordsetTest, SnapshotsAndReadOnlyOpensCannotBeUpdated)
{
    std::string path = MakePeople({{"A", "x", 1}});
    CDaoDatabase db;
    // The third argument opens the file read-only, so no recordset or statement on it may write.
    db.Open(path, false, true);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM People");
    EXPECT_FALSE(rs.CanUpdate());
    EXPECT_EQ(ErrorOf([&] { rs.Edit(); }), daoErrNotUpdatable);
    EXPECT_EQ(ErrorOf([&] { db.Execute("DELETE FROM People"); }), daoErrNotUpdatable);
}

} // namespace

TEST_F(RecordsetTest, ANumberStoredIntoATextFieldKeepsEveryDigit)
{
    const std::string path = PathOf("numbers.mdb");
    CDaoDatabase db;
    db.Create(path);
    MakeTable(db, "Notes", {Field("Note", dbText, 50), Field("Weight", dbSingle)});
    // Each numeric variant is written into the Text field Note and read back. Doubles keep the
    // shortest text that reads back to the same double, so 0.1 + 0.2 keeps every digit. Floats are
    // written as floats: 0.1f gives "0.1", and 16777217.0f is already 16777216, since a float
    // holds only 24 bits of significand.
    struct Case
    {
        COleVariant value;
        const char* text;
    } cases[] = {
        {COleVariant(0.1 + 0.2), "0.30000000000000004"}, {COleVariant(1234.56789012345), "1234.56789012345"},
        {COleVariant(2.0 / 3), "0.6666666666666666"},    {COleVariant(0.1f), "0.1"},
        {COleVariant(16777217.0f), "16777216"},
    };
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Notes");
    for (const auto& c : cases) {
        rs.AddNew();
        rs.SetFieldValue("Note", c.value);
        rs.Update();
        // Rows added through the recordset sit at its end, so MoveLast reaches the one just saved.
        rs.MoveLast();
        EXPECT_EQ(Text(rs.GetFieldValue("Note")), c.text) << c.text;
    }
}

namespace {

// Recordsets on one list opened at once, one after another, and across a
// close of their database and an open of another file: each reads its own
// rows, from the file its database has open.
TEST_F(RecordsetTest, RecordsetsOnOneListEachReadTheirOwnRowsFromTheFileNowOpen)
{
    const std::string first = MakePeople({{"Ann", "a", 1}, {"Bob", "b", 2}, {"Cy", "c", 3}}, "first.mdb");
    const std::string second = MakePeople({{"Dee", "d", 4}, {"Eve", "e", 5}}, "second.mdb");
    const std::string sql = "SELECT * FROM People ORDER BY Name";
    // Walks from the first row and returns each Name with a trailing space.
    const auto names = [](CDaoRecordset& rs) {
        std::string out;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            out += Text(rs.GetFieldValue(0)) + " ";
        return out;
    };
    CDaoDatabase db;
    db.Open(first);
    {
        CDaoRecordset a(&db), b(&db);
        a.Open(dbOpenDynaset, sql);
        b.Open(dbOpenDynaset, sql);
        // In turns: neither steps the other's statements.
        a.MoveNext();
        b.MoveLast();
        a.MoveNext();
        EXPECT_EQ(Text(a.GetFieldValue(0)), "Cy");
        EXPECT_EQ(Text(b.GetFieldValue(0)), "Cy");
        b.MoveFirst();
        EXPECT_EQ(Text(b.GetFieldValue(0)), "Ann");
        EXPECT_EQ(a.GetRecordCount(), 3);
    }
    // kept is opened on the first file and stays alive across the Close below.
    CDaoRecordset kept(&db);
    kept.Open(dbOpenDynaset, sql);
    EXPECT_EQ(names(kept), "Ann Bob Cy ");
    // The database is closed while kept still refers to it, then reopened on the second file.
    db.Close();
    db.Open(second);
    {
        CDaoRecordset again(&db);
        again.Open(dbOpenDynaset, sql);
        EXPECT_EQ(names(again), "Dee Eve ");
        EXPECT_EQ(again.GetRecordCount(), 2);
    }
    // Opened again on the database it was made with, the older recordset
    // reads the file now open too.
    kept.Open(dbOpenDynaset, sql);
    EXPECT_EQ(names(kept), "Dee Eve ");
}

} // namespace
