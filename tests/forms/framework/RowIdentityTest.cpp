// Two users on one file, through the grid: whatever the other user deleted or
// renamed meanwhile, an edit or a delete acts on the row the user sees, found
// by its key, or on none with the record-deleted message; and the list's end
// and count stay those of the rows it holds.

#include "GridFixture.h"

#include "forms/framework/GridCell.h"
#include "forms/framework/GridLabel.h"
#include "platform/ui/MessageBox.h"

#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

namespace {

std::string Shown(CTableGrid& g, int row)
{
    return g.Cell(row, 0)->text().toStdString();
}

// The focus row shows the record the recordset stands on (owners read it),
// and the status line gives that record's place in the list.
void ExpectFocusOnRecordset(CTableGrid& g)
{
    ASSERT_FALSE(g.Recordset()->IsEOF());
    for (int j = 0; j < g.VisibleColumns(); ++j) {
        const int c = g.FirstColumn() + j;
        if (c <= 1) {
            EXPECT_EQ(g.Cell(g.FocusRow(), j)->text().toStdString(),
                      VariantText(g.Recordset()->GetFieldValue(c)));
        }
    }
    const long place = g.Recordset()->GetAbsolutePosition();
    EXPECT_TRUE(g.StatusLabel()->Text().endsWith(" rec: " + QString::number(place + 1)))
        << g.StatusLabel()->Text().toStdString() << " at " << place;
}

// The name of the row at a place of a list as a fresh read of it has it.
std::string NameAt(CDaoDatabase& db, const std::string& sql, long position)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, sql);
    if (position < 0) {
        rs.MoveLast();
        rs.Move(position + 1);
    } else
        rs.SetAbsolutePosition(position);
    return VariantText(rs.GetFieldValue(0));
}

const char* const RecordDeleted = "Record is deleted: another person or process deleted it.";
const char* const ChangedMeanwhile = "The record was changed by another person or process since you began "
                                     "editing it; your changes were not saved.";

struct RowIdentity : testing::Test
{
    TraceOwner owner;
    GridColumnSettings settings = EditableSettings();
    CMessageBoxHook boxes;

    struct Shared
    {
        GridTestDb db;
        CDaoDatabase other;
        std::unique_ptr<CDaoRecordset> rs;
        explicit Shared(int rows, const std::string& sql = "SELECT * FROM Supplier") : db(rows)
        {
            db.Share();
            other.Open(db.Path());
            rs = std::make_unique<CDaoRecordset>(&db.Db());
            rs->Open(dbOpenDynaset, sql);
        }
        ~Shared() { other.Close(); }
        void OtherDeletes(int i)
        {
            other.Execute("DELETE FROM Supplier WHERE SupplName = '" + SupplierName(i) + "'");
        }
    };
};

} // namespace

TEST_F(RowIdentity, ADeleteOfARowAnotherUserDeletedDeletesNoOtherRow)
{
    // The other user deletes the row before Delete is pressed, or while the
    // question waits.
    for (bool whileAsked : {false, true}) {
        SCOPED_TRACE(whileAsked ? "while asked" : "before");
        Shared s(5);
        auto grid = MakeGrid(owner, s.rs.get(), settings);
        grid->MoveNext();
        grid->MoveNext();
        ASSERT_EQ(Shown(*grid, grid->FocusRow()), SupplierName(2));
        if (!whileAsked) s.OtherDeletes(2);
        boxes.Clear();
        boxes.SetResponder([&](const MessageBoxRecord& box) {
            if (whileAsked && box.text == "Are You Sure ?") s.OtherDeletes(2);
            return IDYES;
        });
        grid->DeleteRow();
        boxes.SetResponder(nullptr);
        ASSERT_FALSE(boxes.Records().empty());
        EXPECT_TRUE(boxes.Last().text.startsWith(RecordDeleted)) << boxes.Last().text.toStdString();
        EXPECT_EQ(s.db.Count("Supplier"), 4);
        EXPECT_EQ(s.db.FieldOf(SupplierName(3), "SupplName"), SupplierName(3));
        // The list as it now stands, the focus where the gone row was.
        EXPECT_EQ(grid->LastPos(), 3);
        EXPECT_EQ(Shown(*grid, 2), SupplierName(3));
        ExpectFocusOnRecordset(*grid);
        grid.reset();
    }
}

TEST_F(RowIdentity, ADeleteNeverRemovesARowAnotherUserAddedInTheShownRowsPlace)
{
    // The other user deletes the shown row, the one with the highest key,
    // and adds one, before Delete is pressed; or a plain SQLite program
    // writes a new row under the shown row's very key while the question
    // waits. Either way the new row stays and the user is told.
    for (bool whileAsked : {false, true}) {
        SCOPED_TRACE(whileAsked ? "under its key while asked" : "before");
        Shared s(5);
        auto grid = MakeGrid(owner, s.rs.get(), settings);
        while (Shown(*grid, grid->FocusRow()) != SupplierName(4) && grid->CurrentPos() < grid->LastPos())
            grid->MoveNext();
        ASSERT_EQ(Shown(*grid, grid->FocusRow()), SupplierName(4));
        const auto replace = [&] {
            if (!whileAsked) {
                s.OtherDeletes(4);
                s.other.Execute("INSERT INTO Supplier (SupplName) VALUES ('Zenith Glass')");
                return;
            }
            sqlite3* raw = nullptr;
            ASSERT_EQ(sqlite3_open(s.db.Path().c_str(), &raw), SQLITE_OK);
            const std::string name = SupplierName(4);
            const std::string swap =
                "BEGIN; CREATE TEMP TABLE k AS SELECT rowid AS r FROM Supplier WHERE SupplName = '" + name +
                "'; DELETE FROM Supplier WHERE SupplName = '" + name +
                "'; INSERT INTO Supplier (rowid, SupplName, Rating) SELECT r, 'Zenith Glass', 5 FROM k; "
                "COMMIT";
            EXPECT_EQ(sqlite3_exec(raw, swap.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(raw);
            sqlite3_close(raw);
        };
        if (!whileAsked) replace();
        boxes.Clear();
        boxes.SetResponder([&](const MessageBoxRecord& box) {
            if (whileAsked && box.text == "Are You Sure ?") replace();
            return IDYES;
        });
        grid->DeleteRow();
        boxes.SetResponder(nullptr);
        EXPECT_EQ(s.db.FieldOf("Zenith Glass", "SupplName"), "Zenith Glass");
        EXPECT_EQ(s.db.Count("Supplier"), 5);
        ASSERT_FALSE(boxes.Records().empty());
        EXPECT_NE(boxes.Last().text.toStdString(), "Are You Sure ?");
        ExpectFocusOnRecordset(*grid);
        grid.reset();
    }
}

TEST_F(RowIdentity, ADeleteAsksItsQuestionsWhileOtherUsersCanWrite)
{
    Shared s(5);
    settings.SetLink(0, true);
    auto grid = MakeGrid(owner, s.rs.get(), settings);
    int written = 0;
    const auto otherWrites = [&] {
        try {
            s.other.Execute("INSERT INTO Log (Entry) VALUES ('meanwhile')");
            ++written;
        } catch (const CDaoException&) {
        }
    };
    // The owner's link check and the grid's question both wait for the user.
    owner.handler = [&](UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_GRID_PLANDELETE) otherWrites();
        return -1;
    };
    boxes.SetResponder([&](const MessageBoxRecord& box) {
        if (box.text == "Are You Sure ?") otherWrites();
        return IDYES;
    });
    grid->DeleteRow();
    EXPECT_EQ(written, 2);
    EXPECT_EQ(s.db.Count("Log"), 2);
    EXPECT_EQ(s.db.Count("Supplier"), 4);
    EXPECT_EQ(s.db.FieldOf(SupplierName(0), "SupplName"), "<none>");
}

TEST_F(RowIdentity, DeletingTheLastRecordAfterAnotherUsersDeleteLeavesTheFocusOnTheNewLastRecord)
{
    for (int rows : {300, 1200}) {
        SCOPED_TRACE(rows);
        Shared s(rows);
        // The list comes in the order of the name's index.
        const std::string sql = "SELECT * FROM Supplier";
        const std::string last = NameAt(s.db.Db(), sql, -1), before = NameAt(s.db.Db(), sql, -2),
                          third = NameAt(s.db.Db(), sql, -3);
        auto grid = MakeGrid(owner, s.rs.get(), settings);
        s.OtherDeletes(5); // not on the last screen
        grid->MoveLast();
        ASSERT_EQ(Shown(*grid, grid->FocusRow()), last);
        boxes.Answer(IDYES);
        grid->DeleteRow();
        EXPECT_EQ(s.db.Count("Supplier"), rows - 2);
        EXPECT_EQ(grid->LastPos(), rows - 3);
        EXPECT_EQ(grid->CurrentPos(), grid->LastPos());
        EXPECT_EQ(Shown(*grid, grid->FocusRow()), before);
        ExpectFocusOnRecordset(*grid);
        // An edit there and a second delete act on that record.
        grid->BeginEdit();
        Key(*grid, Qt::Key_Right);
        Type(*grid, "9");
        Key(*grid, Qt::Key_Down);
        EXPECT_TRUE(grid->EndEditPrompt(true, 2));
        EXPECT_EQ(s.db.FieldOf(before, "Rating"), "9");
        EXPECT_NE(s.db.FieldOf(third, "Rating"), "9");
        boxes.Clear();
        boxes.Answer(IDYES);
        grid->DeleteRow();
        EXPECT_EQ(boxes.Last().text.toStdString(), "Are You Sure ?");
        EXPECT_EQ(s.db.FieldOf(before, "SupplName"), "<none>");
        EXPECT_EQ(s.db.Count("Supplier"), rows - 3);
        EXPECT_EQ(Shown(*grid, grid->FocusRow()), third);
        ExpectFocusOnRecordset(*grid);
        grid.reset();
    }
}

TEST_F(RowIdentity, ASidewaysMoveAfterAnotherUserDeletedTheEditedRowWritesNoOtherRow)
{
    Shared s(5);
    GridSetup setup;
    settings.ColumnWidth(2) = 60;
    setup.ownerWidth = 370; // SupplName and Rating fit
    auto grid = MakeGrid(owner, s.rs.get(), settings, setup);
    ASSERT_TRUE(grid->ColumnsScroll());
    grid->MoveNext();
    grid->MoveNext();
    grid->BeginEdit();
    s.OtherDeletes(2);
    // To the Preferred column: the columns shift and the rows are read again.
    Key(*grid, Qt::Key_Right);
    Key(*grid, Qt::Key_Right);
    ASSERT_NE(grid->FirstColumn(), 0);
    Type(*grid, "No");
    boxes.Clear();
    Key(*grid, Qt::Key_Down);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.startsWith(RecordDeleted)) << boxes.Last().text.toStdString();
    EXPECT_EQ(s.db.FieldOf(SupplierName(3), "Preferred"), "False");
    EXPECT_EQ(s.db.FieldOf(SupplierName(3), "Rating"), "4");
    EXPECT_EQ(s.db.Count("Supplier"), 4);
    ExpectFocusOnRecordset(*grid);
    EXPECT_FALSE(grid->IsRowModified());
}

TEST_F(RowIdentity, ASaveAfterAnotherUserDeletedEveryRowSaysTheRecordIsDeleted)
{
    Shared s(3);
    auto grid = MakeGrid(owner, s.rs.get(), settings);
    grid->MoveNext();
    grid->BeginEdit();
    s.other.Execute("DELETE FROM Supplier");
    Key(*grid, Qt::Key_Right);
    Type(*grid, "7");
    boxes.Clear();
    Key(*grid, Qt::Key_Down);
    ASSERT_GE(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Records().front().text.startsWith(RecordDeleted))
        << boxes.Records().front().text.toStdString();
    EXPECT_EQ(s.db.Count("Supplier"), 0);
    EXPECT_EQ(grid->LastPos(), -1);
}

// An edit asked for on a list other users emptied, its columns scrolled:
// the add mode it falls into takes the new row from its first column, so
// what is typed first is the name.
TEST_F(RowIdentity, TheAddModeOfAListFoundEmptyStartsAtTheFirstColumn)
{
    Shared s(3);
    GridSetup narrow;
    narrow.ownerWidth = 370; // SupplName and Rating fit
    auto grid = MakeGrid(owner, s.rs.get(), settings, narrow);
    ASSERT_TRUE(grid->ColumnsScroll());
    for (int i = 0; i < 3; ++i)
        Key(*grid, Qt::Key_Right);
    ASSERT_GT(grid->FirstColumn(), 0);
    s.other.Execute("DELETE FROM Supplier");
    boxes.Clear();
    grid->BeginEdit();
    ASSERT_GE(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Records().front().text.startsWith(RecordDeleted));
    ASSERT_TRUE(grid->InAddMode());
    EXPECT_EQ(grid->FirstColumn(), 0);
    EXPECT_EQ(grid->FocusAbsoluteColumn(), 0);
    Type(*grid, "Typed first");
    ASSERT_TRUE(grid->EndEditPrompt(true, 2));
    EXPECT_EQ(s.db.Count("Supplier"), 1);
    EXPECT_EQ(s.db.FieldOf("Typed first", "Rating"), "5");
}

TEST_F(RowIdentity, ARowRenamedToSortLastLeavesTheWholeListReachable)
{
    const int rows = 1200;
    // Renamed by the user through the grid, or by the other user before the
    // list is counted.
    for (bool byOther : {false, true}) {
        SCOPED_TRACE(byOther ? "by the other user" : "by the user");
        // In the order of the name's index, as the Supplier form reads it.
        const std::string sql = "SELECT * FROM Supplier";
        Shared s(rows, sql);
        const std::string at600 = NameAt(s.db.Db(), sql, 600);
        auto grid = MakeGrid(owner, s.rs.get(), settings);
        if (byOther) {
            s.other.Execute("UPDATE Supplier SET SupplName = 'zzz' WHERE SupplName = '" + SupplierName(4) +
                            "'");
        } else {
            for (int i = 0; i < 4; ++i)
                grid->MoveNext();
            grid->BeginEdit();
            Type(*grid, "zzz");
            Key(*grid, Qt::Key_Down); // saved, the list not read again
            ASSERT_EQ(s.db.FieldOf("zzz", "SupplName"), "zzz");
        }
        grid->MoveLast();
        EXPECT_EQ(grid->LastPos(), rows - 1);
        EXPECT_EQ(grid->CurrentPos(), rows - 1);
        ExpectFocusOnRecordset(*grid);
        EXPECT_EQ(s.rs->GetRecordCount(), rows);
        grid->GoToRecord(600);
        EXPECT_EQ(Shown(*grid, grid->FocusRow()), at600);
        ExpectFocusOnRecordset(*grid);
        if (grid->InEditMode()) {
            EXPECT_TRUE(grid->EndEditPrompt(true, 1));
        }
        grid.reset();
    }
}

// A save writes what the user typed in this edit and nothing else: a column
// typed in an earlier edit of the row, and since changed by another user,
// keeps the other user's value.
TEST_F(RowIdentity, ASaveWritesOnlyWhatWasTypedInThisEdit)
{
    Shared s(5);
    auto grid = MakeGrid(owner, s.rs.get(), settings);
    grid->BeginEdit();
    Type(*grid, "Mine");
    ASSERT_TRUE(grid->EndEditPrompt(true, 2));
    ASSERT_EQ(s.db.FieldOf("Mine", "Rating"), "1");
    s.other.Execute("UPDATE Supplier SET SupplName = 'Theirs' WHERE SupplName = 'Mine'");
    grid->BeginEdit();
    boxes.Clear();
    boxes.Answer(IDOK);
    Key(*grid, Qt::Key_Left);
    Key(*grid, Qt::Key_Left);
    for (int i = 0; i < 6 && grid->FocusAbsoluteColumn() != 4; ++i)
        Key(*grid, grid->FocusAbsoluteColumn() < 4 ? Qt::Key_Right : Qt::Key_Left);
    ASSERT_EQ(grid->FocusAbsoluteColumn(), 4);
    Type(*grid, "typed now");
    EXPECT_EQ(boxes.Count(), 0);
    ASSERT_TRUE(grid->EndEditPrompt(true, 2));
    EXPECT_EQ(s.db.FieldOf("Mine", "SupplName"), "<none>");
    EXPECT_EQ(s.db.FieldOf("Theirs", "Notes"), "typed now");
}

// Another user deletes a row above the one being edited, and the save finds
// the row higher in the list. The column typed there leaves no mark on the
// screen row below: the next edit there, passing over the column in that
// place, does not write back the value it showed over the other user's
// newer one. Saved by a step down, the edit goes on into the next row and
// takes nothing typed in the row before with it.
TEST_F(RowIdentity, AColumnTypedInOneRowIsNotWrittenIntoTheNextRowsEdit)
{
    const long theirs = 2006L * 416 + 5 * 32 + 20;
    const std::string theirsText = std::to_string(theirs);
    for (bool savedByStep : {false, true}) {
        SCOPED_TRACE(savedByStep ? "saved by a step down" : "saved at the mode's end");
        Shared s(6);
        GridSetup setup;
        settings.ColumnWidth(2) = 60;
        setup.ownerWidth = 500; // four columns in view: Notes comes by a sideways move
        auto grid = MakeGrid(owner, s.rs.get(), settings, setup);
        ASSERT_EQ(grid->VisibleColumns(), 4);
        const auto sideways = [&](int key, int times) {
            for (int i = 0; i < times; ++i)
                grid->onMessage(WM_GRID_CELLKEY, key, 0);
        };
        for (int i = 0; i < 3; ++i)
            grid->MoveNext();
        grid->BeginEdit();
        sideways(GridKey::Right, 4);
        ASSERT_EQ(grid->FocusAbsoluteColumn(), 4);
        Type(*grid, "mine");
        // Deleted while the text waits: the save reads the page again, and the
        // edited row moves up a row of the screen.
        s.OtherDeletes(0);
        std::string name;
        long theirsRows = 5;
        if (!savedByStep) {
            ASSERT_TRUE(grid->EndEditPrompt(true, 2));
            ASSERT_EQ(s.db.Count("Supplier", "Notes = 'mine'"), 1);
            s.other.Execute("UPDATE Supplier SET PriceDate = " + theirsText);
            Key(*grid, Qt::Key_Down);
            name = Shown(*grid, grid->FocusRow());
            grid->BeginEdit();
            sideways(GridKey::Right, 1);
            Type(*grid, "8");
            sideways(GridKey::Right, 3); // over Preferred and PriceDate
        } else {
            // Changed before the step, the rows the step reads show it; the
            // edited row keeps its own, or its save would be refused.
            s.other.Execute("UPDATE Supplier SET PriceDate = " + theirsText + " WHERE SupplName <> '" +
                            SupplierName(3) + "'");
            theirsRows = 4;
            boxes.Clear();
            Key(*grid, Qt::Key_Down);
            ASSERT_EQ(boxes.Count(), 0);
            ASSERT_EQ(s.db.Count("Supplier", "Notes = 'mine'"), 1);
            ASSERT_TRUE(grid->InEditMode());
            name = grid->GetColumnText(0); // scrolled out of view
            ASSERT_EQ(name, SupplierName(4));
            sideways(GridKey::Left, 3); // over PriceDate and Preferred
            ASSERT_EQ(grid->FocusAbsoluteColumn(), 1);
            Type(*grid, "8");
        }
        boxes.Clear();
        ASSERT_TRUE(grid->EndEditPrompt(true, 2));
        EXPECT_EQ(boxes.Count(), 0);
        EXPECT_EQ(s.db.FieldOf(name, "Rating"), "8");
        EXPECT_EQ(s.db.FieldOf(name, "PriceDate"), theirsText);
        EXPECT_EQ(s.db.Count("Supplier", "PriceDate = " + theirsText), theirsRows);
        EXPECT_EQ(s.db.FieldOf(name, "Notes"), "note 4");
        EXPECT_EQ(s.db.Count("Supplier", "Notes = 'mine'"), 1);
        grid.reset();
    }
}

// Told of another user's change, the user is shown the row as the file now
// holds it before a second save can write; that save writes only the typed
// column over it. A row another user deleted and replaced takes no write.
TEST_F(RowIdentity, ASecondSaveAfterTheChangedMessageWritesOverTheRowAsShown)
{
    Shared s(5);
    auto grid = MakeGrid(owner, s.rs.get(), settings);
    grid->MoveNext();
    grid->BeginEdit();
    Key(*grid, Qt::Key_Right);
    Key(*grid, Qt::Key_Right);
    Key(*grid, Qt::Key_Right);
    Key(*grid, Qt::Key_Right);
    ASSERT_EQ(grid->FocusAbsoluteColumn(), 4);
    Type(*grid, "typed");
    s.other.Execute("UPDATE Supplier SET SupplName = 'Supplier 001b', Rating = 7 WHERE SupplName = '" +
                    SupplierName(1) + "'");
    boxes.Clear();
    Key(*grid, Qt::Key_Up);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.startsWith(ChangedMeanwhile)) << boxes.Last().text.toStdString();
    EXPECT_EQ(s.db.FieldOf("Supplier 001b", "Notes"), "note 1");
    // The row as it now stands, the typed text kept.
    EXPECT_EQ(Shown(*grid, 1), "Supplier 001b");
    EXPECT_EQ(grid->Cell(1, 1)->text().toStdString(), "7");
    EXPECT_EQ(grid->Cell(1, 4)->text().toStdString(), "typed");
    boxes.Clear();
    ASSERT_TRUE(grid->EndEditPrompt(true, 2));
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(s.db.FieldOf("Supplier 001b", "Notes"), "typed");
    EXPECT_EQ(s.db.FieldOf("Supplier 001b", "Rating"), "7");

    // The edited row deleted and another added in its place.
    grid->BeginEdit();
    Type(*grid, "typed again");
    s.other.Execute("DELETE FROM Supplier WHERE SupplName = 'Supplier 001b'");
    s.other.Execute("INSERT INTO Supplier (SupplName, Rating, Notes) VALUES ('Zenith Glass', 2, 'theirs')");
    boxes.Clear();
    Key(*grid, Qt::Key_Up);
    ASSERT_GE(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Records().front().text.startsWith(RecordDeleted)) << boxes.Last().text.toStdString();
    grid->EndEditPrompt(true, 2);
    Key(*grid, Qt::Key_Down);
    EXPECT_EQ(s.db.FieldOf("Zenith Glass", "Notes"), "theirs");
    EXPECT_EQ(s.db.Count("Supplier", "SupplName = 'typed again'"), 0);
    EXPECT_EQ(s.db.Count("Supplier"), 5);
}

// After the record-deleted message the grid browses the list as it now
// stands; the row that took the gone row's place is not in an edit, and
// nothing of it is written, its NULLs included.
TEST_F(RowIdentity, AfterTheEditedRowWasFoundDeletedTheGridBrowsesTheList)
{
    Shared s(5);
    s.other.Execute("UPDATE Supplier SET Notes = NULL, PriceDate = NULL");
    s.rs->Requery();
    auto grid = MakeGrid(owner, s.rs.get(), settings);
    grid->MoveNext();
    grid->MoveNext();
    grid->BeginEdit();
    Key(*grid, Qt::Key_Right);
    Type(*grid, "6");
    s.OtherDeletes(2);
    boxes.Clear();
    Key(*grid, Qt::Key_Down);
    ASSERT_GE(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Records().front().text.startsWith(RecordDeleted));
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_TRUE(grid->StatusLabel()->Text().contains(" - browse - rec: "))
        << grid->StatusLabel()->Text().toStdString();
    EXPECT_EQ(Shown(*grid, grid->FocusRow()), SupplierName(3));
    // Moves over the rows now write nothing.
    Key(*grid, Qt::Key_Right);
    Key(*grid, Qt::Key_Right);
    Key(*grid, Qt::Key_Down);
    Key(*grid, Qt::Key_Up);
    Key(*grid, Qt::Key_Up);
    grid->BeginEdit();
    Key(*grid, Qt::Key_Right);
    Key(*grid, Qt::Key_Down);
    EXPECT_TRUE(grid->EndEditPrompt(true, 2));
    EXPECT_EQ(s.db.Count("Supplier", "Notes IS NULL AND PriceDate IS NULL"), 4);
    EXPECT_EQ(s.db.Count("Supplier", "Rating = 6"), 0);
}

// A new row added after another user deleted a row of the last page stands
// right under the list's last row.
TEST_F(RowIdentity, AddModeAfterAnotherUsersDeleteOnTheLastPageShowsNoBlankRow)
{
    for (int rows : {4, 25}) {
        SCOPED_TRACE(rows);
        Shared s(rows);
        auto grid = MakeGrid(owner, s.rs.get(), settings);
        grid->MoveLast();
        s.OtherDeletes(rows - 2);
        grid->BeginAdd();
        ASSERT_TRUE(grid->InAddMode());
        const int row = grid->FocusRow();
        ASSERT_GT(row, 0);
        EXPECT_EQ(Shown(*grid, row - 1), SupplierName(rows - 1));
        EXPECT_EQ(grid->LastPos(), rows - 2);
        EXPECT_TRUE(grid->StatusLabel()->Text().endsWith(" rec: " + QString::number(rows)))
            << grid->StatusLabel()->Text().toStdString();
        Type(*grid, "New one");
        ASSERT_TRUE(grid->EndEditPrompt(true, 2));
        EXPECT_EQ(s.db.Count("Supplier"), rows);
        grid.reset();
    }
}

// Ending an edit reads the list again: the row the user was on stays the
// current row, at its new place, whatever another user deleted or re-sorted
// before it meanwhile; no other row is taken for it by its old place.
TEST_F(RowIdentity, EndingAnEditKeepsTheRowTheUserWasOnWhenTheRowsBeforeItMoved)
{
    struct Case
    {
        const char* what;
        const char* sql;
        const char* change;
    } cases[] = {
        {"an earlier row deleted", "SELECT * FROM Supplier",
         "DELETE FROM Supplier WHERE SupplName = 'Supplier 000'"},
        {"an earlier row re-sorted past it", "SELECT * FROM Supplier ORDER BY Rating",
         "UPDATE Supplier SET Rating = 9 WHERE SupplName = 'Supplier 000'"},
    };
    for (const Case& c : cases)
        for (bool typed : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (typed ? ", saved" : ", nothing typed"));
            Shared s(6, c.sql);
            auto grid = MakeGrid(owner, s.rs.get(), settings);
            for (int i = 0; i < 3; ++i)
                grid->MoveNext();
            ASSERT_EQ(Shown(*grid, grid->FocusRow()), SupplierName(3));
            grid->BeginEdit();
            if (typed) {
                for (int i = 0; i < 6 && grid->FocusAbsoluteColumn() != 4; ++i)
                    Key(*grid, Qt::Key_Right);
                ASSERT_EQ(grid->FocusAbsoluteColumn(), 4);
                Type(*grid, "typed");
            }
            s.other.Execute(c.change);
            boxes.Clear();
            ASSERT_TRUE(grid->EndEditPrompt(true, typed ? 2 : 1));
            EXPECT_EQ(boxes.Count(), 0);
            EXPECT_FALSE(grid->IsEditing());
            EXPECT_EQ(Shown(*grid, grid->FocusRow()), SupplierName(3));
            EXPECT_EQ(grid->CurrentPos(), 2);
            ExpectFocusOnRecordset(*grid);
            if (typed) {
                EXPECT_EQ(s.db.FieldOf(SupplierName(3), "Notes"), "typed");
            }
            EXPECT_EQ(s.db.Count("Supplier", "Notes = 'typed'"), typed ? 1 : 0);
            grid.reset();
        }
}

// Another user deletes a row above the one being edited; a sideways move
// that scrolls the columns reads the page again, and the row moves up. The
// focus row follows it: what the user types goes into the row shown.
TEST_F(RowIdentity, AnEditedRowMovedUpByAnotherUsersDeleteStaysTheFocusRowAsTheColumnsScroll)
{
    Shared s(6);
    GridSetup setup;
    settings.ColumnWidth(2) = 60;
    setup.ownerWidth = 500; // four columns in view: Notes comes by a sideways move
    auto grid = MakeGrid(owner, s.rs.get(), settings, setup);
    for (int i = 0; i < 3; ++i)
        grid->MoveNext();
    grid->BeginEdit();
    s.OtherDeletes(0);
    for (int i = 0; i < 4; ++i)
        grid->onMessage(WM_GRID_CELLKEY, GridKey::Right, 0);
    ASSERT_EQ(grid->FocusAbsoluteColumn(), 4);
    ASSERT_EQ(grid->FirstColumn(), 1);
    EXPECT_EQ(grid->Cell(grid->FocusRow(), 0)->text().toStdString(), "4"); // Supplier 003's Rating
    EXPECT_EQ(grid->Cell(grid->FocusRow(), 3)->text().toStdString(), "note 3");
    Type(*grid, "mine");
    ASSERT_TRUE(grid->EndEditPrompt(true, 2));
    EXPECT_EQ(s.db.FieldOf(SupplierName(3), "Notes"), "mine");
    EXPECT_EQ(s.db.Count("Supplier", "Notes = 'mine'"), 1);
}

// A delete refused because the row changed while the question waited leaves
// that row the current one, though another user's delete of an earlier row
// moved it up the list meanwhile: the user looks at it again, as told.
TEST_F(RowIdentity, ADeleteRefusedForAChangeKeepsTheRowAskedAboutAsTheCurrentRow)
{
    Shared s(6);
    auto grid = MakeGrid(owner, s.rs.get(), settings);
    for (int i = 0; i < 3; ++i)
        grid->MoveNext();
    ASSERT_EQ(Shown(*grid, grid->FocusRow()), SupplierName(3));
    boxes.Clear();
    boxes.SetResponder([&](const MessageBoxRecord& box) {
        if (box.text == "Are You Sure ?") {
            s.other.Execute("UPDATE Supplier SET Notes = 'theirs' WHERE SupplName = '" + SupplierName(3) +
                            "'");
            s.OtherDeletes(0);
        }
        return IDYES;
    });
    grid->DeleteRow();
    boxes.SetResponder(nullptr);
    ASSERT_FALSE(boxes.Records().empty());
    EXPECT_TRUE(boxes.Last().text.startsWith("The record was changed by another person or process while you "
                                             "were asked; nothing was deleted."))
        << boxes.Last().text.toStdString();
    EXPECT_EQ(s.db.FieldOf(SupplierName(3), "Notes"), "theirs");
    EXPECT_EQ(Shown(*grid, grid->FocusRow()), SupplierName(3));
    EXPECT_EQ(grid->CurrentPos(), 2);
    ExpectFocusOnRecordset(*grid);
}

namespace {

enum class Step
{
    Down,
    Up,
    PageDown,
    PageUp,
    BarDown,
    BarUp,
    BarPageDown,
    BarPageUp,
    ClickRow, // a press on a row of the page
};

void TakeStep(CTableGrid& g, Step step, int clickRow)
{
    QScrollBar* bar = g.RecordBar();
    switch (step) {
    case Step::Down:
        Key(g, Qt::Key_Down);
        break;
    case Step::Up:
        Key(g, Qt::Key_Up);
        break;
    case Step::PageDown:
        Key(g, Qt::Key_PageDown);
        break;
    case Step::PageUp:
        Key(g, Qt::Key_PageUp);
        break;
    case Step::BarDown:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Step::BarUp:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Step::BarPageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case Step::BarPageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Step::ClickRow:
        QTest::mouseClick(g.Cell(clickRow, 0), Qt::LeftButton);
        break;
    }
}

// The user on the record at place `at`, shown in row `row` of the page.
void GoTo(CTableGrid& g, long at, int row)
{
    g.GoToRecord(at - row);
    for (int i = 0; i < row; ++i)
        g.MoveNext();
    ASSERT_EQ(g.CurrentPos(), at);
    ASSERT_EQ(g.FocusRow(), row);
}

// The names of a list as a fresh read of it gives them, in its order.
std::vector<std::string> ListNow(CDaoDatabase& db, const std::string& sql)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, sql);
    std::vector<std::string> names;
    for (; !rs.IsEOF(); rs.MoveNext())
        names.push_back(VariantText(rs.GetFieldValue(0)));
    return names;
}

long PlaceIn(const std::vector<std::string>& names, const std::string& name)
{
    const auto at = std::find(names.begin(), names.end(), name);
    return at == names.end() ? -1 : long(at - names.begin());
}

} // namespace

// A step goes from the row the user is on, found by its key: Down and Up to
// the row after and before it, a page down or up to the row a page's rows
// from it, a press to the row pressed, in the list as it now stands, though
// another user deleted rows before it meanwhile. The status line gives the
// place of the row landed on: the list drops a deleted row as it comes to
// it, so a row it has not come to yet may still be counted.
TEST_F(RowIdentity, AStepGoesFromTheRowTheUserIsOnWhenAnotherUserDeletedRowsBeforeIt)
{
    struct Case
    {
        const char* what;
        long at;                  // the record the user is on,
        int row;                  // shown in this row of the page
        std::vector<int> deleted; // by the other user, by name
        Step step;
        int expected; // the name of the row the step lands on
        int clickRow = 0;
        // The user looks a while before the step: the rows the list read
        // last are no longer taken as they stand.
        bool pause = false;
    } cases[] = {
        {"down from the page's last row", 9, 9, {3}, Step::Down, 10},
        {"down from the page's last row, the next row gone too", 9, 9, {3, 10}, Step::Down, 11},
        {"down inside the page", 5, 5, {2}, Step::Down, 6},
        {"down inside the page, the next row gone", 5, 5, {2, 6}, Step::Down, 7, 0, true},
        {"up from the page's first row, the row before gone", 10, 0, {9}, Step::Up, 8},
        {"up from the page's first row", 10, 0, {5}, Step::Up, 9},
        {"up inside the page", 15, 5, {12}, Step::Up, 14},
        {"up inside the page, the row before gone", 15, 5, {14}, Step::Up, 13, 0, true},
        {"page down", 9, 9, {3, 12}, Step::PageDown, 19},
        {"page down from inside the page", 5, 5, {2}, Step::PageDown, 14},
        {"page up onto a gone row", 25, 5, {3, 16}, Step::PageUp, 15},
        {"page up over a gone row", 25, 5, {20}, Step::PageUp, 15},
        {"the bar's arrow down", 9, 9, {3}, Step::BarDown, 10},
        {"the bar's arrow up", 10, 0, {9}, Step::BarUp, 8},
        {"the bar below the thumb", 9, 9, {3, 12}, Step::BarPageDown, 19},
        {"the bar above the thumb", 25, 5, {20}, Step::BarPageUp, 15},
        {"a press on a row below", 25, 5, {21}, Step::ClickRow, 28, 8},
        {"a press on a row above", 25, 5, {21}, Step::ClickRow, 22, 2},
        {"up from the page's first row over more rows gone than a page",
         30,
         0,
         {18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29},
         Step::Up,
         17},
        // The row the user is on went: the row that followed it is the next,
        // the row before it the previous one.
        {"down inside the page, the row itself gone", 5, 5, {5}, Step::Down, 6, 0, true},
        {"down from the page's last row, the row itself gone", 9, 9, {9}, Step::Down, 10, 0, true},
        {"page down, the row itself gone", 5, 5, {5}, Step::PageDown, 14, 0, true},
        {"up inside the page, the row itself gone", 15, 5, {15}, Step::Up, 14, 0, true},
        {"up from the page's first row, the row itself gone", 10, 0, {10}, Step::Up, 9, 0, true},
    };
    const std::string sql = "SELECT * FROM Supplier";
    // A short list, read whole, and the middle of a long one, whose keys are
    // read as the moves come to them.
    for (const int rows : {40, 900})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(rows) + " rows, " + c.what);
            const int base = rows / 2 - 20;
            Shared s(rows, sql);
            auto grid = MakeGrid(owner, s.rs.get(), settings);
            GoTo(*grid, base + c.at, c.row);
            if (HasFatalFailure()) return;
            for (int i : c.deleted)
                s.OtherDeletes(base + i);
            if (c.pause) QTest::qWait(600);
            TakeStep(*grid, c.step, c.clickRow);
            const std::string expected = SupplierName(base + c.expected);
            EXPECT_EQ(Shown(*grid, grid->FocusRow()), expected);
            ExpectFocusOnRecordset(*grid);
            const long place = PlaceIn(ListNow(s.db.Db(), sql), expected);
            const long before =
                std::count_if(c.deleted.begin(), c.deleted.end(), [&](int i) { return i < c.expected; });
            EXPECT_GE(grid->CurrentPos(), place);
            EXPECT_LE(grid->CurrentPos(), place + before);
            grid.reset();
        }
}

// The page read again around the row the user is on (here as the columns
// shift) shows that row in the focus row however many rows before it other
// users deleted; a move to a row by its key comes to it wherever the list
// now has it, and moves nothing when it is gone.
TEST_F(RowIdentity, ThePageIsReadAroundTheCurrentRowHoweverManyRowsBeforeItWent)
{
    Shared s(300);
    GridSetup setup;
    settings.ColumnWidth(2) = 60;
    setup.ownerWidth = 370; // SupplName and Rating fit
    auto grid = MakeGrid(owner, s.rs.get(), settings, setup);
    ASSERT_TRUE(grid->ColumnsScroll());
    const int bottom = grid->VisibleRows() - 1;
    GoTo(*grid, 250, bottom);
    ASSERT_FALSE(HasFatalFailure());
    const std::optional<COleVariant> far = grid->CurrentKey();
    ASSERT_TRUE(far);
    GoTo(*grid, 200, bottom);
    ASSERT_FALSE(HasFatalFailure());
    s.other.Execute("DELETE FROM Supplier WHERE SupplName >= '" + SupplierName(100) + "' AND SupplName < '" +
                    SupplierName(200) + "'");
    Key(*grid, Qt::Key_Right);
    Key(*grid, Qt::Key_Right);
    ASSERT_NE(grid->FirstColumn(), 0);
    Key(*grid, Qt::Key_Left);
    Key(*grid, Qt::Key_Left);
    ASSERT_EQ(grid->FirstColumn(), 0);
    EXPECT_EQ(grid->FocusRow(), bottom);
    EXPECT_EQ(Shown(*grid, grid->FocusRow()), SupplierName(200));
    EXPECT_EQ(Shown(*grid, 0), SupplierName(100 - bottom));
    ExpectFocusOnRecordset(*grid);

    s.other.Execute("DELETE FROM Supplier WHERE SupplName >= '" + SupplierName(240) + "' AND SupplName < '" +
                    SupplierName(250) + "'");
    ASSERT_TRUE(grid->GoToRow(*far));
    EXPECT_EQ(Shown(*grid, grid->FocusRow()), SupplierName(250));
    ExpectFocusOnRecordset(*grid);
    grid->MovePrev();
    EXPECT_EQ(Shown(*grid, grid->FocusRow()), SupplierName(239));
    s.OtherDeletes(250);
    boxes.Clear();
    EXPECT_FALSE(grid->GoToRow(*far));
    EXPECT_EQ(Shown(*grid, grid->FocusRow()), SupplierName(239));
    EXPECT_EQ(boxes.Count(), 0);
}

// The single-record layout steps from the record shown in the same way.
TEST_F(RowIdentity, TheSingleRecordLayoutStepsFromTheRecordShown)
{
    struct Case
    {
        const char* what;
        std::vector<int> deleted;
        Qt::Key key;
        int expected;
    } cases[] = {
        {"the record after gone", {11}, Qt::Key_Right, 12},
        {"the record before gone", {9}, Qt::Key_Left, 8},
        {"the record before and one further up gone", {3, 9}, Qt::Key_Left, 8},
        {"the nine records before gone", {1, 2, 3, 4, 5, 6, 7, 8, 9}, Qt::Key_Left, 0},
        {"the nine records after gone", {11, 12, 13, 14, 15, 16, 17, 18, 19}, Qt::Key_Right, 20},
        {"the record itself gone, stepping on", {10}, Qt::Key_Right, 11},
        {"the record itself gone, stepping back", {10}, Qt::Key_Left, 9},
    };
    GridSetup setup;
    setup.visibleRows = 1;
    setup.columnsPerView = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shared s(40);
        auto grid = MakeGrid(owner, s.rs.get(), settings, setup);
        ASSERT_TRUE(grid->OneRowLayout());
        grid->GoToRecord(10);
        ASSERT_EQ(Shown(*grid, 0), SupplierName(10));
        for (int i : c.deleted)
            s.OtherDeletes(i);
        Key(*grid, c.key);
        EXPECT_EQ(Shown(*grid, 0), SupplierName(c.expected));
        ExpectFocusOnRecordset(*grid);
        grid.reset();
    }
}

// Another user's change of a sort value does not move the rows of the list
// until it is read again: a step goes to the row after the user's in the
// list as it opened. Once the list was read again (an edit ended), the row
// after is the one after the user's row in the new order.
TEST_F(RowIdentity, AStepAfterAnotherUserReSortedARowBeforeItGoesFromTheRowTheUserIsOn)
{
    const std::string sql = "SELECT * FROM Supplier ORDER BY Rating, SupplName";
    for (bool readAgain : {false, true})
        for (Step step : {Step::Down, Step::Up, Step::PageDown, Step::PageUp}) {
            SCOPED_TRACE(std::string(readAgain ? "read again, " : "") + std::to_string(int(step)));
            Shared s(40, sql);
            const std::vector<std::string> opened = ListNow(s.db.Db(), sql);
            auto grid = MakeGrid(owner, s.rs.get(), settings);
            const bool down = step == Step::Down || step == Step::PageDown;
            const bool page = step == Step::PageDown || step == Step::PageUp;
            GoTo(*grid, 20, down ? 9 : 0);
            if (HasFatalFailure()) return;
            const std::string mine = Shown(*grid, grid->FocusRow());
            // Two rows before the user's row sort last from now on.
            for (const std::string& name : {opened[13], opened[19]})
                s.other.Execute("UPDATE Supplier SET Rating = 10, SupplName = 'zz" + name +
                                "' WHERE SupplName = '" + name + "'");
            if (readAgain) {
                grid->BeginEdit();
                ASSERT_TRUE(grid->EndEditPrompt(true, 1));
                ASSERT_EQ(Shown(*grid, grid->FocusRow()), mine);
            }
            const std::vector<std::string> order = readAgain ? ListNow(s.db.Db(), sql) : opened;
            const long from = PlaceIn(order, mine);
            const long to = from + (down ? 1 : -1) * (page ? 9 : 1);
            TakeStep(*grid, step, 0);
            std::string expected = order[size_t(to)];
            if (!readAgain && (expected == opened[13] || expected == opened[19])) expected = "zz" + expected;
            EXPECT_EQ(Shown(*grid, grid->FocusRow()), expected);
            EXPECT_EQ(grid->CurrentPos(), to);
            ExpectFocusOnRecordset(*grid);
            grid.reset();
        }
}

// After a delete the row that followed the deleted one takes its place, found
// by its key in the list read again: where another user's deletes or adds
// before it moved it, the status line gives its new place.
TEST_F(RowIdentity, AfterADeleteTheRowThatFollowedIsTheCurrentRowWhereverTheListNowHasIt)
{
    const auto deletes = [](int i) {
        return "DELETE FROM Supplier WHERE SupplName = '" + SupplierName(i) + "'";
    };
    struct Case
    {
        const char* what;
        std::vector<std::string> changes; // the other user's, while the question waits
    } cases[] = {
        {"nothing changed", {}},
        {"a row of the page before it deleted", {deletes(497)}},
        {"a row far before it deleted", {deletes(200)}},
        {"rows added before it",
         {"INSERT INTO Supplier (SupplName) VALUES ('Supplier 000a')",
          "INSERT INTO Supplier (SupplName) VALUES ('Supplier 000b')"}},
    };
    const std::string sql = "SELECT * FROM Supplier";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shared s(900, sql);
        auto grid = MakeGrid(owner, s.rs.get(), settings);
        GoTo(*grid, 500, 5);
        if (HasFatalFailure()) return;
        boxes.Clear();
        boxes.SetResponder([&](const MessageBoxRecord& box) {
            if (box.text == "Are You Sure ?")
                for (const std::string& change : c.changes)
                    s.other.Execute(change);
            return IDYES;
        });
        grid->DeleteRow();
        boxes.SetResponder(nullptr);
        ASSERT_EQ(boxes.Last().text.toStdString(), "Are You Sure ?");
        EXPECT_EQ(s.db.FieldOf(SupplierName(500), "SupplName"), "<none>");
        EXPECT_EQ(Shown(*grid, grid->FocusRow()), SupplierName(501));
        EXPECT_EQ(grid->CurrentPos(), PlaceIn(ListNow(s.db.Db(), sql), SupplierName(501)));
        ExpectFocusOnRecordset(*grid);
        grid.reset();
    }
}

// Rows the user adds that the list's search does not take: after the save
// answer the list shows the search's rows as the file now holds them, or,
// where it takes none, stays empty for the next row to add; no error.
TEST_F(RowIdentity, OwnRowsSavedOutsideTheSearchLeaveTheListAsTheSearchHasIt)
{
    struct Case
    {
        const char* sql;
        long last; // of the list afterwards
    } cases[] = {
        {"SELECT * FROM Supplier WHERE SupplName = 'nobody'", -1},
        {"SELECT * FROM Supplier WHERE SupplName Like 'Supplier*'", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        Shared s(5, c.sql);
        auto grid = MakeGrid(owner, s.rs.get(), settings);
        if (!grid->InAddMode()) grid->BeginAdd();
        ASSERT_TRUE(grid->InAddMode());
        Type(*grid, "Zenith 1");
        Key(*grid, Qt::Key_Down);
        ASSERT_TRUE(grid->InAddMode());
        Type(*grid, "Zenith 2");
        boxes.Clear();
        ASSERT_TRUE(grid->EndEditPrompt(true, 2));
        EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.Last().text.toStdString() : "");
        EXPECT_EQ(s.db.Count("Supplier", "SupplName Like 'Zenith *'"), 2);
        EXPECT_EQ(grid->LastPos(), c.last);
        if (c.last == -1) {
            // Ready for the next row, which is saved as any other.
            EXPECT_TRUE(grid->InAddMode());
            Type(*grid, "Zenith 3");
            ASSERT_TRUE(grid->EndEditPrompt(true, 2));
            EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.Last().text.toStdString() : "");
            EXPECT_EQ(s.db.Count("Supplier", "SupplName Like 'Zenith *'"), 3);
        } else {
            EXPECT_FALSE(grid->IsEditing());
            EXPECT_EQ(Shown(*grid, grid->FocusRow()), SupplierName(int(c.last)));
            ExpectFocusOnRecordset(*grid);
        }
        grid.reset();
    }
}

// Edit was pressed on a row, nothing typed yet, and another user deleted the
// row: the next step ends the edit with the record-deleted message and shows
// the list as it stands, with no blank row and no place past its end.
TEST_F(RowIdentity, AnEditOfARowAnotherUserDeletedEndsAtTheNextStep)
{
    for (int rows : {5, 2}) {
        SCOPED_TRACE(rows);
        Shared s(rows);
        auto grid = MakeGrid(owner, s.rs.get(), settings);
        grid->MoveNext();
        grid->BeginEdit();
        ASSERT_TRUE(grid->InEditMode());
        if (rows == 2)
            s.other.Execute("DELETE FROM Supplier");
        else
            s.OtherDeletes(1);
        boxes.Clear();
        Key(*grid, Qt::Key_Down);
        ASSERT_GE(boxes.Count(), 1);
        EXPECT_TRUE(boxes.Records().front().text.startsWith(RecordDeleted))
            << boxes.Records().front().text.toStdString();
        EXPECT_FALSE(grid->InEditMode());
        EXPECT_EQ(grid->LastPos(), rows == 2 ? -1 : rows - 2);
        if (rows == 5) {
            EXPECT_TRUE(grid->StatusLabel()->Text().contains(" - browse - rec: "))
                << grid->StatusLabel()->Text().toStdString();
            for (int row = 0; row <= grid->LastPos(); ++row)
                EXPECT_FALSE(Shown(*grid, row).empty()) << "row " << row;
            EXPECT_EQ(Shown(*grid, grid->FocusRow()), SupplierName(2));
            ExpectFocusOnRecordset(*grid);
            // The list's end is its last row.
            grid->MoveLast();
            EXPECT_EQ(Shown(*grid, grid->FocusRow()), SupplierName(4));
            EXPECT_EQ(grid->CurrentPos(), 3);
        }
        grid.reset();
    }
}

// An owner moved the recordset away from the focus row (owners read other
// records through it), and another user deleted a row before the focus row:
// Edit edits the row the user sees.
TEST_F(RowIdentity, EditBeginsOnTheRowTheUserSeesWhereverTheRecordsetWas)
{
    Shared s(6);
    auto grid = MakeGrid(owner, s.rs.get(), settings);
    for (int i = 0; i < 3; ++i)
        grid->MoveNext();
    ASSERT_EQ(Shown(*grid, grid->FocusRow()), SupplierName(3));
    grid->Recordset()->MoveFirst();
    s.OtherDeletes(0);
    grid->BeginEdit();
    EXPECT_EQ(Shown(*grid, grid->FocusRow()), SupplierName(3));
    Type(*grid, "Edited");
    ASSERT_TRUE(grid->EndEditPrompt(true, 2));
    EXPECT_EQ(s.db.FieldOf("Edited", "Notes"), "note 3");
    EXPECT_EQ(s.db.FieldOf(SupplierName(4), "Notes"), "note 4");
}

// A find sees every row of the list, the user's own added rows among them
// where the list's search would not take them; the grid then shows the row
// found, though another user deleted rows before it meanwhile.
TEST_F(RowIdentity, AFindSeesTheUsersOwnRowsAndTheGridShowsTheRowFound)
{
    Shared s(8, "SELECT * FROM Supplier WHERE SupplName Like 'Supplier*'");
    auto grid = MakeGrid(owner, s.rs.get(), settings);
    grid->BeginAdd();
    Type(*grid, "Zenith");
    Key(*grid, Qt::Key_Down); // saved; the next new row waits
    CDaoRecordset& rs = *grid->Recordset();
    EXPECT_TRUE(rs.FindFirst("SupplName = 'Zenith'"));
    EXPECT_EQ(rs.GetAbsolutePosition(), 8);
    ASSERT_TRUE(grid->EndEditPrompt(true, 1));

    for (int i = 0; i < 3; ++i)
        grid->MoveNext();
    s.OtherDeletes(1);
    s.OtherDeletes(4);
    ASSERT_TRUE(rs.FindFirst("SupplName >= 'Supplier 002'"));
    ASSERT_TRUE(rs.FindNext("SupplName >= 'Supplier 005'"));
    ASSERT_EQ(VariantText(rs.GetFieldValue(0)), SupplierName(5));
    grid->GoToRecord(rs.GetAbsolutePosition());
    EXPECT_EQ(Shown(*grid, grid->FocusRow()), SupplierName(5));
    ExpectFocusOnRecordset(*grid);
}
