// The table grid on real database files: display, navigation, commit and save
// in the owner's message order, modes, new rows, delete and the close save.

#include "GridFixture.h"

#include "forms/framework/DeletePlan.h"
#include "forms/framework/GridCell.h"
#include "forms/framework/GridLabel.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/core/DateCode.h"
#include "platform/ui/ApplicationStyle.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace {

std::string Text(CTableGrid& g, int row, int column)
{
    return g.Cell(row, column)->text().toStdString();
}

// The window shown and active: the keyboard can go into its grids.
bool ShownActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

long RecordsetPos(CTableGrid& g)
{
    return g.Recordset()->GetAbsolutePosition();
}

// The time each of the raster engine's helper threads has run so far, in
// nanoseconds, by thread id. Qt names the threads of its pools alike.
std::map<std::string, long long> PooledThreadsRunTime()
{
    std::map<std::string, long long> runTime;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        long long ns = 0;
        std::ifstream(task.path() / "schedstat") >> ns;
        if (name == "Thread (pooled)") runTime[task.path().filename().string()] = ns;
    }
    return runTime;
}

struct GridTest : testing::Test
{
    GridTestDb data{300};
    TraceOwner owner;
    GridColumnSettings settings = EditableSettings();
    std::unique_ptr<CDaoRecordset> rs = data.OpenSupplier();
    CMessageBoxHook boxes;
};

} // namespace

TEST_F(GridTest, ShowsTheFirstPageInCellsMadeFromTheFieldInformation)
{
    auto grid = MakeGrid(owner, rs.get(), settings);
    EXPECT_EQ(grid->ColumnCount(), 5);
    EXPECT_EQ(grid->LastPos(), 299);
    EXPECT_EQ(grid->CurrentPos(), 0);
    EXPECT_FALSE(grid->InAddMode());
    EXPECT_EQ(settings.ColumnWidth(0), 200); // Text(50), written back
    EXPECT_EQ(settings.ColumnWidth(1), 80);
    EXPECT_EQ(settings.ColumnWidth(3), 68); // a Long date
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(Text(*grid, r, 0), SupplierName(r));
    EXPECT_EQ(Text(*grid, 0, 2), "Yes");
    EXPECT_EQ(Text(*grid, 1, 2), "No");
    EXPECT_EQ(Text(*grid, 0, 3),
              DateCodeToText(std::to_string(2006L * 416 + 4 * 32 + 1), FieldKind::Date, grid->DateOrder()));
    EXPECT_EQ(grid->StatusLabel()->Text().toStdString(), "Supplier Table - browse - rec: 1");
    EXPECT_EQ(grid->HeaderLabel(0)->Text(), "SupplName");
    EXPECT_EQ(RecordsetPos(*grid), 0);
    EXPECT_EQ(grid->RecordBar()->maximum(), 299);
    EXPECT_EQ(grid->GridWidth(), 11 + 200 + 80 + 4 + 68 + 80 + 5 + 18);
    EXPECT_EQ(grid->GridHeight(), 10 * 17 + 32 + 6);
    EXPECT_TRUE(boxes.Records().empty());
}

TEST_F(GridTest, ShortTablesBlankTheRowsBelowAndRefuseClicksThere)
{
    GridTestDb small(3);
    auto rs3 = small.OpenSupplier();
    auto grid = MakeGrid(owner, rs3.get(), settings);
    EXPECT_EQ(Text(*grid, 2, 0), SupplierName(2));
    for (int r = 3; r < 10; ++r)
        EXPECT_EQ(Text(*grid, r, 0), "");
    EXPECT_EQ(grid->RecordBar()->maximum(), 9);

    QTest::mouseClick(grid->Cell(5, 1), Qt::LeftButton);
    EXPECT_EQ(grid->FocusRow(), 0);
    EXPECT_TRUE(owner.Has("1130")); // a refused click still tells the owner

    QTest::mouseClick(grid->Cell(2, 1), Qt::LeftButton);
    EXPECT_EQ(grid->FocusRow(), 2);
    EXPECT_EQ(grid->FocusVisibleColumn(), 1);
    EXPECT_EQ(grid->CurrentPos(), 2);
    EXPECT_EQ(RecordsetPos(*grid), 2);
    EXPECT_TRUE(grid->RowMarker(2)->BitmapShown());
    EXPECT_FALSE(grid->RowMarker(0)->BitmapShown());

    owner.Clear();
    Key(*grid, Qt::Key_Down); // at the last record: nothing moves, the position is reported
    EXPECT_EQ(grid->CurrentPos(), 2);
    EXPECT_EQ(owner.Joined(), "1131:0 1128:1 1134:20@1");
}

TEST_F(GridTest, KeysMoveWithinThePageAndRefillPastItsEdges)
{
    auto grid = MakeGrid(owner, rs.get(), settings);
    struct Step
    {
        Qt::Key key;
        long pos;
        int row;
        const char* top;
    } steps[] = {
        {Qt::Key_Down, 1, 1, "Supplier 000"},    {Qt::Key_PageDown, 10, 9, "Supplier 001"},
        {Qt::Key_Down, 11, 9, "Supplier 002"},   {Qt::Key_PageDown, 20, 9, "Supplier 011"},
        {Qt::Key_PageUp, 11, 0, "Supplier 011"}, {Qt::Key_Up, 10, 0, "Supplier 010"},
        {Qt::Key_PageUp, 1, 0, "Supplier 001"},  {Qt::Key_PageUp, 0, 0, "Supplier 000"},
        {Qt::Key_Up, 0, 0, "Supplier 000"},
    };
    for (const auto& s : steps) {
        Key(*grid, s.key);
        const int row = std::min(s.row, 9);
        EXPECT_EQ(grid->CurrentPos(), s.pos) << QTest::toString(s.key);
        EXPECT_EQ(grid->FocusRow(), row) << s.pos;
        EXPECT_EQ(Text(*grid, 0, 0), s.top) << s.pos;
        EXPECT_EQ(Text(*grid, row, 0), SupplierName(int(s.pos))) << s.pos;
        EXPECT_EQ(RecordsetPos(*grid), s.pos);
        EXPECT_EQ(grid->RecordBar()->value(), s.pos);
    }
    grid->MoveLast();
    EXPECT_EQ(grid->CurrentPos(), 299);
    EXPECT_EQ(grid->FocusRow(), 9);
    EXPECT_EQ(Text(*grid, 0, 0), SupplierName(290));
    EXPECT_EQ(grid->StatusLabel()->Text().toStdString(), "Supplier Table - browse - rec: 300");
    grid->MoveFirst();
    EXPECT_EQ(grid->CurrentPos(), 0);
    EXPECT_EQ(Text(*grid, 0, 0), SupplierName(0));

    Key(*grid, Qt::Key_Right); // Right and Left leave an untyped cell at once
    EXPECT_EQ(grid->FocusVisibleColumn(), 1);
    Key(*grid, Qt::Key_Left);
    Key(*grid, Qt::Key_Left); // past the first column: the last column of the previous record (none here)
    EXPECT_EQ(grid->FocusVisibleColumn(), 4);
    EXPECT_EQ(grid->CurrentPos(), 0);
}

TEST_F(GridTest, ScrollBarMovesRecordsAndAThumbJumps)
{
    auto grid = MakeGrid(owner, rs.get(), settings);
    QScrollBar* bar = grid->RecordBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(grid->CurrentPos(), 1);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(grid->CurrentPos(), 10);
    EXPECT_EQ(bar->value(), 10);
    // A thumb dragged with the focus in the bottom row lands on the record.
    bar->setSliderPosition(150);
    EXPECT_EQ(grid->CurrentPos(), 150);
    EXPECT_EQ(grid->FocusRow(), 9);
    EXPECT_EQ(Text(*grid, 9, 0), SupplierName(150));
    EXPECT_EQ(RecordsetPos(*grid), 150);
    EXPECT_EQ(bar->value(), 150);
    bar->setSliderPosition(0);
    EXPECT_EQ(grid->FocusRow(), 8); // one MovePrev while the focus is below the top row
}

TEST(GridScrollScale, MoreThan32766RecordsAreScaledOntoTheBar)
{
    GridTestDb big(33000);
    TraceOwner owner;
    GridColumnSettings settings = EditableSettings();
    auto rs = big.OpenSupplier();
    auto grid = MakeGrid(owner, rs.get(), settings);
    QScrollBar* bar = grid->RecordBar();
    EXPECT_EQ(bar->maximum(), 32766);
    grid->MoveLast();
    EXPECT_EQ(grid->CurrentPos(), 32999);
    EXPECT_EQ(bar->value(), 32766);
    grid->GoToRecord(16500);
    EXPECT_EQ(bar->value(), int(16500LL * 32766 / 32999));
    EXPECT_EQ(Text(*grid, grid->FocusRow(), 0), big.NameAt(16500));
}

TEST_F(GridTest, EditingSavesTheRowBeforeTheMoveInTheOwnersOrder)
{
    auto grid = MakeGrid(owner, rs.get(), settings);
    owner.Clear();
    grid->BeginEdit();
    EXPECT_EQ(owner.Joined(), "1128:0 1134:20@0 1127");
    EXPECT_EQ(grid->StatusLabel()->Text().toStdString(), "Supplier Table - edit - rec: 1");
    Key(*grid, Qt::Key_Right);
    owner.Clear();
    long positionAtBeforeUpdate = -1;
    owner.handler = [&](UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_GRID_BEFOREUPDATE) positionAtBeforeUpdate = grid->Recordset()->GetAbsolutePosition();
        return -1;
    };
    Type(*grid, "7");
    Key(*grid, Qt::Key_Down);
    EXPECT_EQ(owner.Joined(), "1134:20@1 1132 1133 1131:0 1127 1128:1 1134:20@1");
    EXPECT_EQ(positionAtBeforeUpdate, 0);
    EXPECT_EQ(data.FieldOf(SupplierName(0), "Rating"), "7");
    EXPECT_EQ(Text(*grid, 0, 1), "7");
    EXPECT_EQ(grid->CurrentPos(), 1);
    EXPECT_FALSE(grid->IsRowModified());
    EXPECT_EQ(grid->PendingValue(1), "NULL");

    // The owner's own edits: asked before the save, told to put them in.
    owner.Clear();
    owner.ownerEdits = 1;
    Key(*grid, Qt::Key_Down);
    EXPECT_EQ(owner.Joined(), "1134:20@1 1132 1132 1131:0 1133 1131:0 1127 1128:1 1134:20@1");
}

TEST_F(GridTest, ARefusedValueKeepsTheFocusAndTheTypedText)
{
    auto grid = MakeGrid(owner, rs.get(), settings);
    grid->BeginEdit();
    Key(*grid, Qt::Key_Right);
    Type(*grid, "11");
    boxes.Clear();
    Key(*grid, Qt::Key_Down);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text.toStdString(),
              "Invalid Entry !!\nNumbr not within the Validation Rule range.");
    EXPECT_TRUE(grid->InvalidEntry());
    EXPECT_EQ(grid->CurrentPos(), 0);
    EXPECT_EQ(grid->FocusVisibleColumn(), 1);
    EXPECT_EQ(Text(*grid, 0, 1), "11");
    EXPECT_EQ(data.FieldOf(SupplierName(0), "Rating"), "1");

    // A link column whose change the owner vetoes shows the stored value again.
    settings.SetLink(1, true);
    owner.vetoKeyChange = 1;
    Type(*grid, "3");
    owner.Clear();
    Key(*grid, Qt::Key_Down);
    EXPECT_EQ(owner.trace.front(), "1134:10@1");
    EXPECT_EQ(Text(*grid, 0, 1), "1");
    EXPECT_EQ(grid->CurrentPos(), 0);
}

// The check is of the cell's text, typed or not: a stored date with no month
// holds the focus when the user passes over it, and the row is not written
// until the date is put right or the edit is cancelled.
TEST_F(GridTest, AStoredValueTheCheckRefusesHoldsTheFocusTypedOrNot)
{
    data.Db().Execute("UPDATE Supplier SET PriceDate = " + std::to_string(2006L * 416 + 11) +
                      " WHERE SupplName = '" + SupplierName(0) + "'");
    rs->Requery();
    auto grid = MakeGrid(owner, rs.get(), settings);
    grid->BeginEdit();
    Key(*grid, Qt::Key_Right);
    Type(*grid, "7");
    for (int i = 0; i < 2; ++i)
        grid->onMessage(WM_GRID_CELLKEY, GridKey::Right, 0);
    ASSERT_EQ(grid->FocusAbsoluteColumn(), 3);
    EXPECT_EQ(Text(*grid, 0, 3), "11/00/2006");
    boxes.Clear();
    grid->onMessage(WM_GRID_CELLKEY, GridKey::Right, 0);
    Key(*grid, Qt::Key_Down);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(boxes.Last().text.startsWith("Date not in correct format or invalid !!"))
        << boxes.Last().text.toStdString();
    EXPECT_EQ(grid->FocusAbsoluteColumn(), 3);
    EXPECT_EQ(grid->FocusRow(), 0);
    EXPECT_EQ(data.FieldOf(SupplierName(0), "Rating"), "1");
    EXPECT_TRUE(grid->EndEditPrompt(true, 1));
    EXPECT_EQ(data.FieldOf(SupplierName(0), "Rating"), "1");
}

TEST_F(GridTest, TypingIntoTheHighlightedCellReplacesItsTextAndHomeOrEndEditItInPlace)
{
    auto grid = MakeGrid(owner, rs.get(), settings);
    const struct
    {
        Qt::Key first; // pressed before typing; Key_unknown for none
        const char* typed;
        const char* shown;
    } cases[] = {{Qt::Key_unknown, "4", "4"}, {Qt::Key_Home, "4", "41"}, {Qt::Key_End, "4", "14"}};
    for (const auto& c : cases) {
        grid->BeginEdit();
        Key(*grid, Qt::Key_Right);
        CGridCell* cell = Focus(*grid);
        ASSERT_TRUE(cell->IsSelected());
        ASSERT_EQ(cell->text().toStdString(), "1");
        if (c.first != Qt::Key_unknown) QTest::keyClick(cell, c.first);
        QTest::keyClicks(cell, QString::fromUtf8(c.typed));
        EXPECT_EQ(cell->text().toStdString(), c.shown) << int(c.first);
        grid->EndEditPrompt(true, 1); // left unsaved
    }
    EXPECT_EQ(data.FieldOf(SupplierName(0), "Rating"), "1");
}

TEST_F(GridTest, ATextTooLongForItsCellShowsFromItsStartOnceTypedOrPutInByCode)
{
    auto grid = MakeGrid(owner, rs.get(), settings);
    const std::string name(45, 'W');
    // Shown from the start: the caret at the text's start, left in view.
    const auto fromStart = [](CGridCell* cell) {
        cell->grab(); // lays the text out as a paint does
        return cell->cursorPosition() == 0 &&
               cell->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < 8;
    };
    grid->BeginEdit();
    Type(*grid, name.c_str());
    Key(*grid, Qt::Key_Down); // saved as the user moves on
    EXPECT_EQ(data.FieldOf(name, "Rating"), "1");
    EXPECT_TRUE(fromStart(grid->Cell(0, 0)));

    grid->SetColumnText(name + "X", 0);
    EXPECT_TRUE(fromStart(grid->Cell(1, 0)));
    grid->EndEditPrompt(true, 1);
}

// A value the owner sets into the focus row is committed as the user's
// typing would be; refused in the focus cell, it stays there typed, and the
// move that would commit it is refused too.
TEST_F(GridTest, AValueTheOwnerSetsIsCommittedLikeTypingAndARefusedOneStaysInTheFocusCell)
{
    auto grid = MakeGrid(owner, rs.get(), settings);
    grid->BeginEdit();
    Key(*grid, Qt::Key_Right);
    ASSERT_EQ(grid->FocusAbsoluteColumn(), 1);
    struct Case
    {
        int column;
        const char* text;
        bool refused;
    } cases[] = {{1, "7", false}, {2, "No", false}, {1, "80", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        boxes.Clear();
        grid->SetColumnText(c.text, c.column);
        EXPECT_EQ(boxes.Count(), c.refused ? 1 : 0);
        EXPECT_EQ(grid->Cell(0, c.column)->text().toStdString(), c.text);
        EXPECT_EQ(grid->FocusCellTyped(), c.refused);
        if (!c.refused) {
            EXPECT_EQ(grid->PendingValue(c.column), c.text);
        }
    }
    EXPECT_EQ(grid->PendingValue(1), "7");
    boxes.Clear();
    Key(*grid, Qt::Key_Down);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(grid->FocusRow(), 0);
    EXPECT_EQ(Focus(*grid)->text().toStdString(), "80");
    EXPECT_EQ(data.FieldOf(SupplierName(0), "Rating"), "1");
    Type(*grid, "9");
    Key(*grid, Qt::Key_Down);
    EXPECT_EQ(grid->FocusRow(), 1);
    EXPECT_EQ(data.FieldOf(SupplierName(0), "Rating"), "9");
    EXPECT_EQ(data.FieldOf(SupplierName(0), "Preferred"), "False"); // was True
    grid->EndEditPrompt(true, 1);
}

TEST_F(GridTest, AFailedSaveRollsBackTheOwnersWritesAndKeepsTheRow)
{
    auto grid = MakeGrid(owner, rs.get(), settings);
    owner.handler = [&](UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_GRID_BEFOREUPDATE) data.Db().Execute("INSERT INTO Log (Entry) VALUES ('cascade')");
        return -1;
    };
    grid->BeginEdit();
    Type(*grid, SupplierName(5).c_str()); // a duplicate of a unique key
    boxes.Clear();
    owner.Clear();
    Key(*grid, Qt::Key_Down);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text.toStdString().find("RECORD NOT CHANGED"), std::string::npos);
    EXPECT_TRUE(grid->SaveFailed());
    EXPECT_EQ(owner.Joined(), "1134:20@0 1132 1133 1131:0 1128:0 1134:20@0");
    EXPECT_EQ(grid->CurrentPos(), 0);
    EXPECT_EQ(Text(*grid, 0, 0), SupplierName(5));
    EXPECT_EQ(grid->PendingValue(0), SupplierName(5));
    EXPECT_EQ(data.Count("Log"), 0);
    EXPECT_EQ(data.FieldOf(SupplierName(0), "SupplName"), SupplierName(0));

    // Corrected, the same row saves, and the owner's write is kept with it.
    Type(*grid, "Renamed");
    Key(*grid, Qt::Key_Down);
    EXPECT_EQ(data.FieldOf("Renamed", "SupplName"), "Renamed");
    EXPECT_EQ(data.Count("Log"), 1);
    EXPECT_EQ(grid->CurrentPos(), 1);
}

TEST_F(GridTest, EditsOnAReadOnlyRecordsetAreRefusedNotDropped)
{
    auto readOnly = data.OpenSupplier(dbReadOnly);
    auto grid = MakeGrid(owner, readOnly.get(), settings);
    grid->BeginEdit();
    Type(*grid, "Changed");
    boxes.Clear();
    Key(*grid, Qt::Key_Down);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_NE(boxes.Last().text.toStdString().find("______RECORD NOT CHANGED !!______"), std::string::npos);
    EXPECT_TRUE(grid->SaveFailed());
    EXPECT_EQ(grid->CurrentPos(), 0);
    EXPECT_EQ(Text(*grid, 0, 0), "Changed");
}

TEST_F(GridTest, AddModeFillsDefaultsSavesOnMoveAndAsksAtTheEnd)
{
    GridTestDb small(3);
    auto rs3 = small.OpenSupplier();
    auto grid = MakeGrid(owner, rs3.get(), settings);
    owner.Clear();
    grid->BeginAdd();
    EXPECT_TRUE(grid->InAddMode());
    EXPECT_EQ(grid->FocusRow(), 3);
    EXPECT_EQ(Text(*grid, 3, 1), "5");  // the field's default
    EXPECT_EQ(Text(*grid, 3, 2), "No"); // a Boolean default as the rule writes it
    EXPECT_EQ(Text(*grid, 3, 3), GetTodayText(grid->DateOrder(), CurrentLocalClock()));
    EXPECT_EQ(grid->StatusLabel()->Text().toStdString(), "Supplier Table - add new - rec: 4");
    EXPECT_EQ(owner.Joined(), "1128:0 1134:20@0 1127 1131:1");

    Type(*grid, "New One");
    Key(*grid, Qt::Key_Down); // saves the row and opens another
    EXPECT_EQ(small.FieldOf("New One", "Rating"), "5");
    EXPECT_EQ(small.FieldOf("New One", "Preferred"), "False");
    EXPECT_EQ(small.FieldOf("New One", "TableID"), "10");
    EXPECT_EQ(grid->LastPos(), 3);
    EXPECT_EQ(grid->FocusRow(), 4);
    EXPECT_EQ(Text(*grid, 3, 0), "New One");
    EXPECT_TRUE(grid->InAddMode());

    // A required column cleared to empty fails the Required check on leaving.
    Type(*grid, "x");
    Type(*grid, "");
    boxes.Clear();
    Key(*grid, Qt::Key_Down);
    ASSERT_GE(boxes.Count(), 1);
    EXPECT_EQ(boxes.Records().front().text.toStdString(),
              "This is a required field !!\nPlease fill this field..");
    EXPECT_EQ(small.Count("Supplier"), 4);

    // Cancel keeps the mode; "CANCEL" goes out while the mode is still on.
    Type(*grid, "Second");
    boxes.Clear();
    boxes.Answer(IDCANCEL);
    owner.Clear();
    bool addModeAtCancel = false;
    owner.handler = [&](UINT msg, WPARAM, LPARAM l) -> LRESULT {
        if (msg == WM_GRID_COLUMNNOTIFY && l == reinterpret_cast<LPARAM>(GridCancelText))
            addModeAtCancel = grid->InAddMode();
        return -1;
    };
    EXPECT_FALSE(grid->EndEditPrompt(true));
    EXPECT_EQ(boxes.Last().text.toStdString(), "Save Added New Rec.No: 5 ?");
    EXPECT_TRUE(addModeAtCancel);
    EXPECT_TRUE(grid->InAddMode());

    // Yes saves and leaves; "CANCEL" then comes with the flags already cleared.
    boxes.Answer(IDYES);
    owner.Clear();
    EXPECT_TRUE(grid->EndEditPrompt(true));
    EXPECT_FALSE(addModeAtCancel);
    EXPECT_FALSE(grid->InAddMode());
    EXPECT_EQ(small.Count("Supplier"), 5);
    EXPECT_EQ(grid->CurrentPos(), 4);
    EXPECT_EQ(grid->FocusRow(), 4);
    EXPECT_EQ(owner.trace.back(), "1131:0");
    EXPECT_TRUE(owner.Has("1128:CANCEL"));

    // Leaving an unchanged edit asks nothing.
    grid->BeginEdit();
    boxes.Clear();
    EXPECT_TRUE(grid->EndEditPrompt(true));
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_FALSE(grid->InEditMode());
}

TEST_F(GridTest, DeleteAsksPositionsFirstAndRollsBackAVetoedCascade)
{
    auto grid = MakeGrid(owner, rs.get(), settings);
    grid->MoveNext();
    grid->MoveNext();
    std::string nameAtBeforeUpdate;
    owner.handler = [&](UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_GRID_BEFOREUPDATE) nameAtBeforeUpdate = grid->Recordset()->GetFieldValue(0).strVal;
        return -1;
    };
    boxes.Answer(IDNO);
    grid->DeleteRow();
    EXPECT_EQ(boxes.Last().text.toStdString(), "Are You Sure ?");
    EXPECT_EQ(data.Count("Supplier"), 300);

    boxes.Answer(IDYES);
    owner.Clear();
    grid->DeleteRow();
    EXPECT_EQ(nameAtBeforeUpdate, SupplierName(2));
    EXPECT_EQ(data.Count("Supplier"), 299);
    EXPECT_EQ(data.FieldOf(SupplierName(2), "SupplName"), "<none>");
    EXPECT_EQ(Text(*grid, 2, 0), SupplierName(3));
    EXPECT_EQ(grid->LastPos(), 298);
    EXPECT_EQ(RecordsetPos(*grid), 2);
    EXPECT_EQ(owner.Joined(), "1133 1127 1128:0 1134:20@0 1131:0");

    // Column 0 a link column: the owner is asked, and its veto ends the delete.
    settings.SetLink(0, true);
    owner.vetoDelete = 1;
    boxes.Clear();
    grid->DeleteRow();
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(data.Count("Supplier"), 299);

    // What the owner writes for the delete goes with it when it fails.
    owner.vetoDelete = 0;
    owner.handler = [&](UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_GRID_BEFOREUPDATE) {
            data.Db().Execute("INSERT INTO Log (Entry) VALUES ('cascade')");
            throw CDaoException(daoErrEngine, "The cascade failed.");
        }
        return -1;
    };
    boxes.Answer(IDYES);
    grid->DeleteRow();
    EXPECT_EQ(boxes.Last().text.toStdString(), "The cascade failed.");
    EXPECT_EQ(data.Count("Supplier"), 299);
    EXPECT_EQ(data.Count("Log"), 0);
    boxes.Clear();

    // An owner that asked its own question skips the grid's, for that delete only.
    owner.vetoDelete = 0;
    bool ownQuestion = true;
    owner.handler = [&](UINT msg, WPARAM, LPARAM l) -> LRESULT {
        if (msg == WM_GRID_PLANDELETE) reinterpret_cast<DeletePlan*>(l)->asked = ownQuestion;
        return -1;
    };
    grid->DeleteRow();
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(data.Count("Supplier"), 298);
    ownQuestion = false;
    boxes.Answer(IDNO);
    grid->DeleteRow();
    EXPECT_EQ(boxes.Last().text.toStdString(), "Are You Sure ?");
    EXPECT_EQ(data.Count("Supplier"), 298);
    boxes.Clear();

    // No delete while a mode is on.
    grid->BeginEdit();
    grid->DeleteRow();
    EXPECT_EQ(boxes.Last().caption.toStdString(), "Table in Edit Mode !!");
    EXPECT_EQ(boxes.Last().text.toStdString(), "Cancel mode before continuing");
}

// An Add whose owner prepares the new row's layout first, asked while an
// edit is under way, keeps that edit and what was typed in it.
TEST_F(GridTest, AnAddWithTheOwnersPreparationKeepsAnEditUnderWay)
{
    for (const bool addMode : {false, true}) {
        SCOPED_TRACE(addMode ? "add mode" : "edit mode");
        GridTestDb small(3);
        auto rs3 = small.OpenSupplier();
        auto grid = MakeGrid(owner, rs3.get(), settings);
        if (addMode)
            grid->BeginAdd();
        else
            grid->BeginEdit();
        Type(*grid, "Typed before the add");
        boxes.Clear();
        bool prepared = false;
        grid->BeginAddAfter([&] { prepared = true; });
        EXPECT_FALSE(prepared);
        EXPECT_EQ(grid->InAddMode(), addMode);
        EXPECT_EQ(grid->InEditMode(), !addMode);
        EXPECT_EQ(Text(*grid, grid->FocusRow(), 0), "Typed before the add");
        if (!addMode) {
            ASSERT_EQ(boxes.Count(), 1);
            EXPECT_EQ(boxes.Last().text.toStdString(), "Cancel mode before continuing");
        }
        ASSERT_TRUE(grid->EndEditPrompt(true, 2)); // saved without asking
        EXPECT_EQ(small.Count("Supplier"), addMode ? 4 : 3);
        EXPECT_EQ(small.FieldOf("Typed before the add", "Rating"), addMode ? "5" : "1");
    }
}

TEST_F(GridTest, DeletingTheLastRowEntersAddModeOnlyWhenTheUserMayAdd)
{
    for (bool allowed : {true, false}) {
        GridTestDb one(1);
        auto rs1 = one.OpenSupplier();
        TraceOwner own;
        GridSetup setup;
        setup.addAllowed = allowed;
        auto grid = MakeGrid(own, rs1.get(), settings, setup);
        boxes.Answer(IDYES);
        grid->DeleteRow();
        EXPECT_EQ(one.Count("Supplier"), 0);
        EXPECT_EQ(grid->LastPos(), -1);
        EXPECT_EQ(grid->InAddMode(), allowed);
        EXPECT_EQ(Text(*grid, 0, 1), allowed ? "5" : "");
        if (allowed) {
            grid->BeginEdit(); // adding to an empty table: Edit does nothing
            EXPECT_FALSE(grid->InEditMode());
        }

        // A new grid on an empty table starts in add mode likewise.
        auto again = one.OpenSupplier();
        TraceOwner own2;
        auto second = MakeGrid(own2, again.get(), settings, setup);
        EXPECT_EQ(second->InAddMode(), allowed);
        EXPECT_EQ(second->StatusLabel()->Text().toStdString(),
                  std::string("Supplier Table - ") + (allowed ? "add new" : "browse") + " - rec: 1");
        if (allowed) { // the right refused after creation takes the list out of add mode too
            second->SetAddAllowed(false);
            EXPECT_FALSE(second->InAddMode());
            EXPECT_EQ(second->Cell(0, 1)->text().toStdString(), "");
            second->SetAddAllowed(true);
        }
    }
}

TEST_F(GridTest, TheCloseSaveChecksTheValueAndSkipsARowOfDefaults)
{
    {
        TraceOwner own;
        auto grid = MakeGrid(own, rs.get(), settings);
        grid->BeginEdit();
        Key(*grid, Qt::Key_Right);
        Type(*grid, "9");
        grid->SaveOnClose();
        EXPECT_EQ(data.FieldOf(SupplierName(0), "Rating"), "9");
    }
    {
        TraceOwner own;
        auto grid = MakeGrid(own, rs.get(), settings);
        grid->BeginEdit();
        Key(*grid, Qt::Key_Right);
        Type(*grid, "99");
        boxes.Clear();
        grid->SaveOnClose();
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().text.toStdString(),
                  "Invalid Entry !!\nNumbr not within the Validation Rule range.");
        EXPECT_EQ(data.FieldOf(SupplierName(0), "Rating"), "9");
    }
    {
        TraceOwner own;
        auto grid = MakeGrid(own, rs.get(), settings);
        grid->BeginAdd();
        grid->SaveOnClose();
        EXPECT_EQ(data.Count("Supplier"), 300);
    }
    {
        // Torn down through the platform's close step: a typed new row is written.
        auto own = new TraceOwner;
        auto rs2 = data.OpenSupplier();
        auto grid = MakeGrid(*own, rs2.get(), settings).release(); // owned by its window now
        grid->BeginAdd();
        Type(*grid, "Closing Row");
        DestroyWindow(own);
        EXPECT_EQ(data.FieldOf("Closing Row", "Rating"), "5");
    }
}

TEST(GridStorageWarning, AWrongStorageIsToldOncePerColumnOnDisplayAndEveryCommitIsRefused)
{
    GridTestDb data(30, "DeliveryDate"); // a date kind stored as Text
    TraceOwner owner;
    GridColumnSettings settings = EditableSettings();
    auto rs = data.OpenSupplier();
    CMessageBoxHook boxes;
    auto grid = MakeGrid(owner, rs.get(), settings);
    grid->MoveLast();
    grid->MoveFirst();
    int warnings = 0;
    for (const auto& b : boxes.Records())
        if (b.caption == "ERROR") ++warnings;
    EXPECT_EQ(warnings, 1);
    grid->BeginEdit();
    grid->FocusColumn(5);
    boxes.Clear();
    Key(*grid, Qt::Key_Down);
    Key(*grid, Qt::Key_Down);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Last().caption.toStdString(), "ERROR");
    EXPECT_EQ(
        boxes.Last().text.toStdString(),
        "Field type incorrect for \"DELIVERYDATE\". Must be \"Long \" !!\n Use menu commands to correct.");
    EXPECT_EQ(grid->CurrentPos(), 0);
}

TEST_F(GridTest, ColumnsThatDoNotFitScrollAndShiftWithTheFocus)
{
    GridSetup setup;
    settings.ColumnWidth(2) = 60;
    setup.ownerWidth = 370; // SupplName and Rating fit
    auto grid = MakeGrid(owner, rs.get(), settings, setup);
    EXPECT_TRUE(grid->ColumnsScroll());
    EXPECT_EQ(grid->VisibleColumns(), 2);
    EXPECT_EQ(grid->VisibleRows(), 9); // a row gave way to the column bar
    ASSERT_NE(grid->ColumnBar(), nullptr);
    Key(*grid, Qt::Key_Right);
    Key(*grid, Qt::Key_Right); // past the view's edge: the columns shift
    EXPECT_EQ(grid->FocusAbsoluteColumn(), 2);
    EXPECT_EQ(grid->HeaderLabel(grid->FocusVisibleColumn())->Text(), "Preferred");
    EXPECT_EQ(Text(*grid, 0, grid->FocusVisibleColumn()), "Yes");
    EXPECT_EQ(grid->ColumnBar()->value(), 2);

    owner.Clear();
    QTest::mouseDClick(grid->Cell(0, 1), Qt::LeftButton);
    EXPECT_TRUE(owner.Has("1129:" + std::to_string(grid->FirstColumn() + 1)));

    grid->MoveNext();
    grid->FocusColumn(0);
    while (grid->FirstColumn() != 0)
        Key(*grid, Qt::Key_Left);
    Key(*grid, Qt::Key_Left); // column 0 of record 1: the last columns of record 0
    EXPECT_EQ(grid->CurrentPos(), 0);
    EXPECT_EQ(grid->FocusAbsoluteColumn(), 4);
    EXPECT_EQ(grid->FirstColumn(), 3);
}

TEST_F(GridTest, SingleRecordLayoutMovesColumnsUpAndDownAndRecordsSideways)
{
    GridSetup setup;
    setup.visibleRows = 1;
    setup.columnsPerView = 3;
    auto grid = MakeGrid(owner, rs.get(), settings, setup);
    EXPECT_TRUE(grid->OneRowLayout());
    EXPECT_EQ(grid->GridWidth(), 3 * 120 + 17);
    EXPECT_EQ(grid->GridHeight(), 17 * 3 + 16 + 6 + 12);
    EXPECT_EQ(grid->RecordBar()->orientation(), Qt::Horizontal);
    EXPECT_EQ(grid->ColumnBar()->orientation(), Qt::Vertical);
    Key(*grid, Qt::Key_Down);
    EXPECT_EQ(grid->FocusVisibleColumn(), 1);
    Key(*grid, Qt::Key_Right);
    EXPECT_EQ(grid->CurrentPos(), 1);
    EXPECT_EQ(Text(*grid, 0, 0), SupplierName(1));
    Key(*grid, Qt::Key_Left);
    EXPECT_EQ(grid->CurrentPos(), 0);

    GridSetup lookup = setup;
    lookup.readOnly = true;
    TraceOwner own2;
    auto rs2 = data.OpenSupplier();
    auto list = MakeGrid(own2, rs2.get(), settings, lookup);
    Key(*list, Qt::Key_Right);
    EXPECT_EQ(list->CurrentPos(), 0);
}

TEST_F(GridTest, AddingToALongTableOpensTheNewRowAtTheBottomOfTheLastPage)
{
    auto grid = MakeGrid(owner, rs.get(), settings);
    grid->BeginAdd();
    EXPECT_EQ(grid->FocusRow(), 9);
    EXPECT_EQ(Text(*grid, 8, 0), SupplierName(299));
    EXPECT_EQ(Text(*grid, 9, 0), "");
    EXPECT_EQ(Text(*grid, 9, 1), "5");
    EXPECT_EQ(RecordsetPos(*grid), 299); // the recordset rests on the last record
    EXPECT_EQ(grid->StatusLabel()->Text().toStdString(), "Supplier Table - add new - rec: 301");
    owner.Clear();
    grid->RecordBar()->triggerAction(QAbstractSlider::SliderPageStepSub); // inert in add mode
    EXPECT_EQ(grid->FocusRow(), 9);
    EXPECT_TRUE(owner.trace.empty());

    Type(*grid, "Zeta");
    Key(*grid, Qt::Key_PageDown); // saves, and the next new row takes the bottom row again
    EXPECT_EQ(data.Count("Supplier"), 301);
    EXPECT_EQ(Text(*grid, 8, 0), "Zeta");
    EXPECT_EQ(grid->FocusRow(), 9);
    EXPECT_EQ(grid->LastPos(), 300);

    boxes.Answer(IDNO); // MovePrev offers to end the mode first; No drops the new row
    Type(*grid, "Dropped");
    Key(*grid, Qt::Key_Up);
    EXPECT_EQ(boxes.Last().text.toStdString(), "Save Added New Rec.No: 302 ?");
    EXPECT_FALSE(grid->InAddMode());
    EXPECT_EQ(data.Count("Supplier"), 301);
    EXPECT_EQ(grid->CurrentPos(), 299);
    EXPECT_EQ(Text(*grid, grid->FocusRow(), 0), SupplierName(299));
}

TEST_F(GridTest, AResetAfterARequeryReturnsToTheFirstRecordAndAnEmptyResultStaysInBrowseMode)
{
    for (bool allowed : {true, false}) {
        TraceOwner own;
        auto rsReset = data.OpenSupplier();
        GridSetup setup;
        setup.addAllowed = allowed;
        auto grid = MakeGrid(own, rsReset.get(), settings, setup);
        grid->MoveLast();
        grid->FocusColumn(2);
        rsReset->Close();
        rsReset->Open(dbOpenDynaset, "SELECT * FROM Supplier WHERE SupplName = 'nobody'");
        own.Clear();
        grid->ResetToFirst(false);
        EXPECT_EQ(grid->LastPos(), -1);
        EXPECT_FALSE(grid->InAddMode()) << allowed;
        EXPECT_EQ(grid->StatusLabel()->Text().toStdString(), "Supplier Table - browse - rec: 1");
        EXPECT_EQ(Text(*grid, 0, 0), "");
        EXPECT_EQ(own.trace.back(), "1131:0");

        rsReset->Close();
        rsReset->Open(dbOpenDynaset, "SELECT * FROM Supplier");
        grid->ResetToFirst(true);
        EXPECT_FALSE(grid->InAddMode());
        EXPECT_EQ(grid->LastPos(), 299);
        EXPECT_EQ(grid->CurrentPos(), 0);
        EXPECT_EQ(grid->FocusRow(), 0);
        EXPECT_EQ(grid->FocusVisibleColumn(), 0);
        EXPECT_EQ(Text(*grid, 0, 0), SupplierName(0));
        EXPECT_EQ(RecordsetPos(*grid), 0);
    }
}

TEST_F(GridTest, AUserClicksIntoPaintedCellsAndTypesThroughTheGridsOneEdit)
{
    auto grid = MakeGrid(owner, rs.get(), settings);
    ASSERT_TRUE(ShownActive(owner));
    const auto place = [&](int row, int column) { return grid->CellState(row, column)->rect.center(); };
    grid->BeginEdit();

    QTest::mouseClick(grid.get(), Qt::LeftButton, {}, place(3, 1));
    EXPECT_EQ(grid->FocusRow(), 3);
    EXPECT_EQ(grid->FocusVisibleColumn(), 1);
    EXPECT_EQ(RecordsetPos(*grid), 3);
    ASSERT_EQ(QApplication::focusWidget(), grid->FocusEdit());
    EXPECT_EQ(grid->FocusEdit()->geometry(), grid->CellState(3, 1)->rect);
    EXPECT_TRUE(grid->FocusEdit()->IsSelected());
    QTest::keyClicks(QApplication::focusWidget(), "7"); // replaces the highlighted text
    EXPECT_EQ(grid->FocusEdit()->text().toStdString(), "7");

    // Another row: the typed row is saved and painted as saved.
    QTest::mouseClick(grid.get(), Qt::LeftButton, {}, place(5, 0));
    EXPECT_EQ(data.FieldOf(SupplierName(3), "Rating"), "7");
    EXPECT_EQ(grid->FocusRow(), 5);
    EXPECT_EQ(QApplication::focusWidget(), grid->FocusEdit());
    EXPECT_EQ(grid->CellState(3, 1)->edit, nullptr);
    EXPECT_EQ(grid->CellState(3, 1)->text.toStdString(), "7");

    // A click on the focus cell edits its text in place.
    QTest::mouseClick(grid.get(), Qt::LeftButton, {}, place(5, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), "x");
    EXPECT_EQ(grid->FocusEdit()->text().toStdString(), SupplierName(5) + "x");

    // A double click on a painted cell of the row is passed on; no cell of
    // the grid but the one worked in ever became an edit.
    owner.Clear();
    // A double click begins with a click.
    QTest::mouseClick(grid.get(), Qt::LeftButton, {}, place(5, 4));
    QTest::mouseDClick(grid.get(), Qt::LeftButton, {}, place(5, 4));
    EXPECT_TRUE(owner.Has("1129:4")) << owner.Joined();
    EXPECT_EQ(grid->FocusVisibleColumn(), 4);
    EXPECT_EQ(grid->findChildren<CGridCell*>().size(), 1);
    grid->EndEditPrompt(true, 1);
}

TEST(GridClicks, AClickBelowTheLastRowLeavesTheKeyboardInTheFocusCell)
{
    GridTestDb data(2);
    TraceOwner owner;
    GridColumnSettings settings = EditableSettings();
    auto rs = data.OpenSupplier();
    CMessageBoxHook boxes;
    auto grid = MakeGrid(owner, rs.get(), settings);
    QLineEdit elsewhere(&owner);
    elsewhere.setGeometry(600, 10, 100, 20);
    ASSERT_TRUE(ShownActive(owner));
    grid->BeginEdit();
    elsewhere.setFocus(Qt::MouseFocusReason);

    // Refused: nothing moves, and what the user types goes into the cell the
    // grid edits, not into the empty one clicked.
    QTest::mouseClick(grid.get(), Qt::LeftButton, {}, grid->CellState(5, 0)->rect.center());
    EXPECT_EQ(grid->FocusRow(), 0);
    ASSERT_EQ(QApplication::focusWidget(), grid->FocusEdit());
    QTest::keyClicks(QApplication::focusWidget(), "New name");
    grid->MoveNext();
    EXPECT_EQ(data.FieldOf("New name", "Rating"), "1");
    EXPECT_EQ(grid->CellState(5, 0)->text.toStdString(), "");
}

TEST_F(GridTest, AListReadAgainLeavesTheKeyboardInTheOtherListTheUserIsIn)
{
    TraceOwner own;
    auto masterRs = data.OpenSupplier();
    auto detailRs = data.OpenSupplier();
    auto master = MakeGrid(own, masterRs.get(), settings);
    GridColumnSettings detailSettings = EditableSettings();
    auto detail = MakeGrid(own, detailRs.get(), detailSettings);
    detail->move(5, 330);
    QLineEdit search(&own);
    search.setGeometry(600, 10, 100, 20);
    ASSERT_TRUE(ShownActive(own));

    // The user walks the master list; the detail list follows it.
    detail->MoveLast();
    QTest::mouseClick(master->Cell(2, 1), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), master->Cell(2, 1));
    detail->ResetToFirst(true);
    EXPECT_EQ(QApplication::focusWidget(), master->Cell(2, 1));
    EXPECT_TRUE(detail->Cell(0, 0)->IsCurrent());
    EXPECT_TRUE(detail->Cell(0, 0)->IsSelected());
    EXPECT_EQ(detail->CurrentPos(), 0);

    // Read again while the user is in it, or while the keyboard is in no list,
    // the list takes the keyboard at its first row.
    // Only the cell the user works in is an edit: the user clicks into it.
    struct Case
    {
        const char* where;
        QWidget* focus;
        bool click;
    } cases[] = {{"in the list", detail->Cell(1, 2), true}, {"outside the lists", &search, false}};
    for (const auto& c : cases) {
        if (c.click)
            QTest::mouseClick(c.focus, Qt::LeftButton);
        else
            c.focus->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), c.focus) << c.where;
        detail->ResetToFirst(true);
        EXPECT_EQ(QApplication::focusWidget(), detail->Cell(0, 0)) << c.where;
    }
}

TEST_F(GridTest, TheHintLineShowsTheFocusColumnsRuleOrFormatWhileEditing)
{
    settings[GridColumnSettings::HintLine] = 1;
    auto grid = MakeGrid(owner, rs.get(), settings);
    EXPECT_EQ(grid->GridHeight(), 10 * 17 + 32 + 6 + 16);
    ASSERT_NE(grid->HintLabel(), nullptr);
    EXPECT_EQ(grid->HintLabel()->Text(), "");
    grid->BeginEdit();
    Key(*grid, Qt::Key_Right);
    EXPECT_EQ(grid->HintLabel()->Text().toStdString(), "Between 1 And 10");
    Key(*grid, Qt::Key_Right);
    Key(*grid, Qt::Key_Right);
    EXPECT_EQ(grid->HintLabel()->Text().toStdString(), DateFormatHint(grid->DateOrder()));
    grid->EndEditPrompt(true);
    EXPECT_EQ(grid->HintLabel()->Text(), "");
}

TEST_F(GridTest, GivenCaptionsNameTheGridAndLimitItsColumns)
{
    const std::vector<std::string> names{"Suppliers", "Name", "Score", ""};
    owner.resize(900, 600);
    GridCreateParams p;
    p.owner = &owner;
    p.gridId = 7;
    p.recordset = rs.get();
    p.visibleRows = 5;
    p.columnSettings = &settings;
    p.headerNames = &names;
    CTableGrid grid(p);
    EXPECT_EQ(grid.ColumnCount(), 2);
    EXPECT_EQ(grid.HeaderLabel(1)->Text(), "Score");
    EXPECT_EQ(grid.StatusLabel()->Text().toStdString(), "Suppliers - browse - rec: 1");
    EXPECT_EQ(grid.Cell(0, 1)->text().toStdString(), "1");
}

TEST_F(GridTest, VisibleRowsStayWithinWhatTheGridHolds)
{
    for (int asked : {0, 50}) {
        TraceOwner own;
        GridSetup setup;
        setup.visibleRows = asked;
        auto grid = MakeGrid(own, rs.get(), settings, setup);
        EXPECT_EQ(grid->VisibleRows(), asked == 0 ? 2 : 35);
        EXPECT_NE(grid->Cell(grid->VisibleRows() - 1, 0), nullptr);
        EXPECT_EQ(Text(*grid, grid->VisibleRows() - 1, 0), SupplierName(grid->VisibleRows() - 1));
    }
}

TEST_F(GridTest, PageKeysOfASingleRecordGridPageOverItsColumns)
{
    GridSetup setup;
    setup.visibleRows = 1;
    setup.columnsPerView = 3;
    auto grid = MakeGrid(owner, rs.get(), settings, setup);
    ASSERT_TRUE(grid->ColumnsScroll());
    Key(*grid, Qt::Key_PageDown); // first to the last visible column
    EXPECT_EQ(grid->FocusAbsoluteColumn(), 2);
    Key(*grid, Qt::Key_PageDown); // then on, by one column here: a view less one would pass the last
    EXPECT_EQ(grid->FirstColumn(), 1);
    EXPECT_EQ(grid->FocusAbsoluteColumn(), 3);
    EXPECT_EQ(grid->HeaderLabel(2)->Text().toStdString(), "PriceDate");
    EXPECT_EQ(Text(*grid, 0, 0), "1");
    Key(*grid, Qt::Key_PageUp);
    EXPECT_EQ(grid->FirstColumn(), 0);
    EXPECT_EQ(grid->FocusAbsoluteColumn(), 0);
    EXPECT_EQ(grid->CurrentPos(), 0);

    // The column thumb moves one column per step towards where it is dragged.
    grid->ColumnBar()->setSliderPosition(4);
    EXPECT_EQ(grid->FocusAbsoluteColumn(), 1);
    EXPECT_EQ(grid->ColumnBar()->value(), 1);
}

TEST_F(GridTest, WhenTheOwnerWritesTheRowItFindsTheTypedValuesInTheRecordAndTheGridWritesNothing)
{
    auto grid = MakeGrid(owner, rs.get(), settings, {.ownerWrites = true});
    std::string ratingAtBeforeUpdate, nameAtBeforeUpdate;
    owner.handler = [&](UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_GRID_BEFOREUPDATE) {
            ratingAtBeforeUpdate = VariantToText(grid->Recordset()->GetFieldValue(1));
            nameAtBeforeUpdate = VariantToText(grid->Recordset()->GetFieldValue(0));
        }
        return -1;
    };
    grid->BeginEdit();
    Key(*grid, Qt::Key_Right);
    Type(*grid, "7");
    boxes.Clear();
    Key(*grid, Qt::Key_Down);
    EXPECT_EQ(ratingAtBeforeUpdate, "7");
    EXPECT_EQ(data.FieldOf(SupplierName(0), "Rating"), "1");
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_FALSE(grid->SaveFailed());
    EXPECT_EQ(grid->CurrentPos(), 1);
    EXPECT_EQ(grid->PendingValue(1), "NULL");
    EXPECT_FALSE(grid->IsRowModified());
    EXPECT_EQ(Text(*grid, 0, 1), "1"); // the rows show what is stored
    EXPECT_TRUE(grid->EndEditPrompt(true));

    // A new row reaches the owner in the record being added; no row is inserted.
    grid->BeginAdd();
    Type(*grid, "Never Stored");
    Key(*grid, Qt::Key_Down);
    EXPECT_EQ(nameAtBeforeUpdate, "Never Stored");
    EXPECT_EQ(data.Count("Supplier"), 300);
    EXPECT_EQ(data.FieldOf("Never Stored", "SupplName"), "<none>");
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(GridTest, AnOwnerClaimingEditsIsAskedAboutAtTheEndOfTheModeAndWritesThemWithTheRow)
{
    auto grid = MakeGrid(owner, rs.get(), settings);
    grid->BeginEdit();
    owner.ownerEdits = 1;
    bool editModeWhenTold = false;
    owner.handler = [&](UINT msg, WPARAM, LPARAM l) -> LRESULT {
        // Told to put its edits in: the edit buffer of the row is open.
        if (msg == WM_GRID_ROWCHANGED && l == 0 && grid->InEditMode()) {
            editModeWhenTold = true;
            grid->Recordset()->SetFieldValue(4, COleVariant(std::string("kept by the form")));
        }
        return -1;
    };
    boxes.Clear();
    boxes.Answer(IDYES);
    owner.Clear();
    EXPECT_TRUE(grid->EndEditPrompt(true));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text.toStdString(), "Save Edited Rec.No: 1 ?");
    EXPECT_EQ(owner.Joined(), "1132 1134:20@0 1132 1132 1131:0 1133 1127 1127 1128:CANCEL 1134:20@0 1131:0");
    EXPECT_TRUE(editModeWhenTold);
    EXPECT_FALSE(grid->InEditMode());
    EXPECT_EQ(data.FieldOf(SupplierName(0), "Notes"), "kept by the form");

    // No drops the row's edits: nothing is written, the owner is not told to put its own in.
    grid->BeginEdit();
    boxes.Clear();
    boxes.Answer(IDNO);
    owner.Clear();
    editModeWhenTold = false;
    EXPECT_TRUE(grid->EndEditPrompt(true));
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_FALSE(owner.Has("1133"));
    EXPECT_FALSE(editModeWhenTold);
    EXPECT_FALSE(grid->InEditMode());

    // A forced answer asks nothing.
    grid->BeginEdit();
    boxes.Clear();
    EXPECT_TRUE(grid->EndEditPrompt(true, 1));
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_FALSE(grid->InEditMode());
}

TEST_F(GridTest, DottedLinesShowBetweenTheRowsAndTheColumns)
{
    for (int hintLine : {0, 1}) {
        settings[GridColumnSettings::HintLine] = hintLine;
        TraceOwner own;
        auto grid = MakeGrid(own, rs.get(), settings);
        const QImage image = grid->grab().toImage();
        const QRect cell = grid->Cell(3, 1)->geometry();
        int underRow = 0, besideColumn = 0;
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (qGray(image.pixel(x, cell.bottom() + 1)) < 128) ++underRow;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            if (qGray(image.pixel(cell.right() + 1, y)) < 128) ++besideColumn;
        EXPECT_GE(underRow, cell.width() / 4) << hintLine;
        EXPECT_GE(besideColumn, cell.height() / 4) << hintLine;
    }
}

// A column's dots are copied in pieces: each goes on with the pattern, a dot
// on every third pixel down from the line's top.
TEST_F(GridTest, TheDotsBesideAColumnKeepTheirStepDownTheWholeGrid)
{
    GridSetup tall;
    tall.visibleRows = 15;
    auto grid = MakeGrid(owner, rs.get(), settings, tall);
    const QImage image = grid->grab().toImage();
    const QRect first = grid->Cell(0, 1)->geometry();
    const QRect last = grid->Cell(tall.visibleRows - 1, 1)->geometry();
    const int x = first.right() + 1;
    std::set<int> underRows; // where the lines under the rows cross the column's
    for (int row = 0; row < tall.visibleRows; ++row)
        underRows.insert(grid->Cell(row, 1)->geometry().bottom() + 1);
    const auto dark = [&](int y) { return qGray(image.pixel(x, y)) < 128; };
    int top = first.top();
    while (top < first.top() + 3 && !dark(top))
        ++top;
    ASSERT_LT(top, first.top() + 3) << "no dot at the top of the column";
    ASSERT_GT(last.bottom() - top, 3 * 64) << "the column is no longer than one piece";
    for (int y = top; y <= last.bottom(); ++y) {
        if (!underRows.count(y)) {
            EXPECT_EQ(dark(y), (y - top) % 3 == 0) << y;
        }
    }
}

// A grid's paint is a few hundred pixels of dots and text: handed to the
// raster engine's helper threads it costs their wake-ups, many times the
// pixels, and the painting thread waits for them.
TEST_F(GridTest, TheGridPaintsOnTheScreensThreadAlone)
{
    CApplicationStyle::Install(); // the program's style, which copies its bars from pictures
    GridSetup tall;
    tall.visibleRows = 15;
    auto grid = MakeGrid(owner, rs.get(), settings, tall);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QApplication::processEvents();
    // The helper threads that drew the window's first paint may still be
    // finishing it: the paints below are timed from when they are all idle.
    auto before = PooledThreadsRunTime();
    for (int i = 0; i < 100; ++i) {
        QThread::msleep(20);
        const auto now = PooledThreadsRunTime();
        if (now == before) break;
        before = now;
    }
    for (int i = 0; i < 3; ++i)
        grid->repaint();
    for (const auto& [thread, ns] : PooledThreadsRunTime()) {
        const auto was = before.find(thread);
        EXPECT_TRUE(was != before.end() && was->second == ns) << "a helper thread ran, " << thread;
    }
}

TEST_F(GridTest, OtherUsersMayWriteWhileTheDeleteQuestionWaitsForTheUser)
{
    GridTestDb shared(5);
    shared.Share(); // made for this process alone: opened again as the users share it
    auto rsShared = shared.OpenSupplier();
    auto grid = MakeGrid(owner, rsShared.get(), settings);
    CDaoDatabase otherUser;
    otherUser.Open(shared.Path());
    bool otherUserWrote = false;
    boxes.SetResponder([&](const MessageBoxRecord& box) {
        if (box.text == "Are You Sure ?") {
            try {
                otherUser.Execute("INSERT INTO Log (Entry) VALUES ('meanwhile')");
                otherUserWrote = true;
            } catch (const CDaoException&) {
            }
        }
        return IDYES;
    });
    grid->DeleteRow();
    EXPECT_TRUE(otherUserWrote);
    EXPECT_EQ(shared.Count("Supplier"), 4);
    EXPECT_EQ(shared.Count("Log"), 1);
    otherUser.Close();
}

// The row being edited deleted by another user: the save says the record is
// deleted, puts the typed value into no other row, and the grid shows the
// list as it now stands, its focus row on the record the recordset is on.
TEST_F(GridTest, ASaveOfARowAnotherUserDeletedSaysItIsDeletedAndShowsTheListAsItStands)
{
    GridTestDb shared(5);
    shared.Share(); // opened again as the users share it
    auto rsShared = shared.OpenSupplier();
    auto grid = MakeGrid(owner, rsShared.get(), settings);
    CDaoDatabase otherUser;
    otherUser.Open(shared.Path());
    std::vector<std::string> ratings;
    for (int i = 1; i < 5; ++i)
        ratings.push_back(shared.FieldOf(SupplierName(i), "Rating"));
    for (int i = 0; i < 10 && grid->FocusVisibleColumn() != 1; ++i)
        Key(*grid, grid->FocusVisibleColumn() > 1 ? Qt::Key_Left : Qt::Key_Right);
    ASSERT_EQ(grid->FocusVisibleColumn(), 1);
    grid->BeginEdit();
    Type(*grid, "8");
    Key(*grid, Qt::Key_Right); // committed, the row not saved yet
    otherUser.Execute("DELETE FROM Supplier WHERE SupplName = '" + SupplierName(0) + "'");
    boxes.Clear();
    Key(*grid, Qt::Key_Down);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.startsWith("Record is deleted: another person or process deleted it."))
        << boxes.Last().text.toStdString();
    EXPECT_EQ(grid->CurrentPos(), 0);
    EXPECT_EQ(grid->LastPos(), 3);
    EXPECT_EQ(Text(*grid, 0, 0), SupplierName(1));
    EXPECT_EQ(grid->GetFieldText(0, true, false), SupplierName(1));
    EXPECT_FALSE(grid->IsRowModified());
    // A second save has nothing of the gone row's to write: it moves on.
    boxes.Clear();
    Key(*grid, Qt::Key_Down);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(grid->GetFieldText(0, true, false), SupplierName(2));
    EXPECT_TRUE(grid->EndEditPrompt(true, 1));
    EXPECT_EQ(shared.Count("Supplier"), 4);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(shared.FieldOf(SupplierName(i), "Rating"), ratings[std::size_t(i - 1)]) << SupplierName(i);
    otherUser.Close();
}

// Two users on one row: the save finds that the other user changed the row
// since this user began to edit it, says so in the layer's words and keeps
// the typed value for a second save or a cancel.
TEST_F(GridTest, AnotherUsersChangeOfTheRowBeingEditedIsNotOverwritten)
{
    GridTestDb shared(5);
    shared.Share(); // opened again as the users share it
    auto rsShared = shared.OpenSupplier();
    auto grid = MakeGrid(owner, rsShared.get(), settings);
    CDaoDatabase otherUser;
    otherUser.Open(shared.Path());
    struct Case
    {
        const char* otherChange; // of the first row, between this user's typing and save
        bool saveAgain;          // after the refusal; else the edit is cancelled
    } cases[] = {
        {"Rating = 9", true},
        {"Notes = 'the other user''s note'", false},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 10 && grid->CurrentPos() > 0; ++i)
            Key(*grid, Qt::Key_Up);
        for (int i = 0; i < 10 && grid->FocusVisibleColumn() != 1; ++i)
            Key(*grid, grid->FocusVisibleColumn() > 1 ? Qt::Key_Left : Qt::Key_Right);
        ASSERT_EQ(grid->FocusVisibleColumn(), 1);
        grid->BeginEdit();
        Type(*grid, "8");
        Key(*grid, Qt::Key_Right); // committed, the row not saved yet
        otherUser.Execute(std::string("UPDATE Supplier SET ") + c.otherChange + " WHERE SupplName = '" +
                          SupplierName(0) + "'");
        const std::string theirs = shared.FieldOf(SupplierName(0), "Rating");
        boxes.Clear();
        Key(*grid, Qt::Key_Down);
        ASSERT_EQ(boxes.Count(), 1) << c.otherChange;
        EXPECT_TRUE(boxes.Last().text.startsWith("The record was changed by another person or process since "
                                                 "you began editing it; your changes were not saved."))
            << boxes.Last().text.toStdString();
        EXPECT_EQ(shared.FieldOf(SupplierName(0), "Rating"), theirs) << c.otherChange;
        EXPECT_EQ(grid->CurrentPos(), 0);
        EXPECT_EQ(Text(*grid, 0, 1), "8");
        EXPECT_TRUE(grid->IsRowModified());
        boxes.Clear();
        if (c.saveAgain) {
            Key(*grid, Qt::Key_Down);
            EXPECT_EQ(boxes.Count(), 0);
            EXPECT_EQ(shared.FieldOf(SupplierName(0), "Rating"), "8");
        }
        EXPECT_TRUE(grid->EndEditPrompt(true, 1));
        EXPECT_EQ(shared.FieldOf(SupplierName(0), "Rating"), c.saveAgain ? "8" : theirs);
    }
    EXPECT_EQ(shared.FieldOf(SupplierName(0), "Notes"), "the other user's note");
    otherUser.Close();
}

// A long list is counted just after its first screen is painted; until then
// its scroll range is an estimate, and a step that goes by the end of the
// list (the last record, a thumb dragged to the bottom) counts it first, also
// after another user's delete and insert.
TEST(GridLongList, TheCountComesBehindTheFirstScreenOrBeforeAStepThatNeedsIt)
{
    GridColumnSettings settings = EditableSettings();
    struct Open
    {
        GridTestDb data{1200};
        TraceOwner owner;
        std::unique_ptr<CDaoRecordset> rs;
        std::unique_ptr<CTableGrid> grid;
        explicit Open(GridColumnSettings& settings)
        {
            data.Share();
            rs = std::make_unique<CDaoRecordset>(&data.Db());
            // A WHERE leaves only the keys read for the estimate.
            rs->Open(dbOpenDynaset, "SELECT * FROM Supplier WHERE Rating >= 1");
            grid = MakeGrid(owner, rs.get(), settings);
        }
    };
    {
        Open o(settings);
        CTableGrid& grid = *o.grid;
        EXPECT_EQ(grid.LastPos(), 255);
        EXPECT_EQ(grid.RecordBar()->maximum(), 255);
        EXPECT_EQ(Text(grid, 0, 0), SupplierName(0));
        o.owner.show();
        // The count behind the paint, once the list is left alone a moment.
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid.LastPosCounted(); }, 20000));
        EXPECT_EQ(grid.LastPos(), 1199);
        EXPECT_EQ(grid.RecordBar()->maximum(), 1199);
        EXPECT_EQ(grid.RecordBar()->value(), 0);
        EXPECT_EQ(grid.CurrentPos(), 0);
    }
    const struct
    {
        const char* step;
        std::function<void(CTableGrid&)> run;
    } steps[] = {
        {"the last record", [](CTableGrid& g) { g.Navigate(NavigatorCommand::Last); }},
        {"the thumb dragged to the bottom",
         [](CTableGrid& g) {
             QScrollBar* bar = g.RecordBar();
             bar->setSliderDown(true);
             // The thumb moves over the whole list from the press on.
             EXPECT_EQ(bar->maximum(), g.LastPos());
             // Down to the bottom row of the page, then to the end.
             for (int p = 1; p < g.VisibleRows(); ++p)
                 bar->setSliderPosition(p);
             bar->setSliderPosition(bar->maximum());
             bar->setSliderDown(false);
         }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        for (bool othersWrote : {false, true}) {
            Open o(settings);
            long lastPos = 1199;
            if (othersWrote) {
                // The list keeps the rows it opened with that are still there.
                CDaoDatabase otherUser;
                otherUser.Open(o.data.Path());
                otherUser.Execute("INSERT INTO Supplier (SupplName, Rating) VALUES ('Supplier 999x', 3)");
                otherUser.Execute("DELETE FROM Supplier WHERE SupplName = '" + SupplierName(700) + "'");
                otherUser.Close();
                lastPos = 1198;
            }
            s.run(*o.grid);
            CTableGrid& grid = *o.grid;
            EXPECT_EQ(grid.LastPos(), lastPos);
            EXPECT_EQ(grid.CurrentPos(), lastPos);
            EXPECT_EQ(grid.RecordBar()->maximum(), lastPos);
            EXPECT_EQ(grid.RecordBar()->value(), lastPos);
            EXPECT_EQ(Text(grid, grid.FocusRow(), 0), SupplierName(1199));
            EXPECT_EQ(RecordsetPos(grid), lastPos);
        }
    }
    {
        // A row added before the count: its number on the status line, and
        // it is saved after the last row.
        Open o(settings);
        CTableGrid& grid = *o.grid;
        grid.BeginAdd();
        EXPECT_EQ(grid.StatusLabel()->Text().toStdString(), "Supplier Table - add new - rec: 1201");
        EXPECT_EQ(Text(grid, grid.FocusRow() - 1, 0), SupplierName(1199));
        Type(grid, "Zeta");
        Key(grid, Qt::Key_PageDown);
        EXPECT_EQ(o.data.Count("Supplier"), 1201);
        EXPECT_EQ(grid.LastPos(), 1200);
        EXPECT_EQ(Text(grid, grid.FocusRow() - 1, 0), "Zeta");
    }
}

// Another user deletes rows of the list the grid shows: the last row, or one
// in the middle that a page down to the end goes by. The recordset drops a
// gone row as it comes to it; the grid's row count, scroll range, current
// row and status line follow, and the grid ends on the real last record, in
// a short list and in a long one, counted or not yet.
TEST(GridOthersDeletes, TheGridEndsOnTheRealLastRecordAfterAnotherUsersDelete)
{
    GridColumnSettings settings = EditableSettings();
    const auto pageDownToTheEnd = [](CTableGrid& g) {
        for (int i = 0; i < 200 && g.CurrentPos() < g.LastPos(); ++i)
            Key(g, Qt::Key_PageDown);
    };
    const struct
    {
        int rows;
        bool counted; // a long list counted behind its first screen
    } lists[] = {{300, true}, {1200, true}, {1200, false}};
    const struct
    {
        const char* name;
        bool middle;
        std::function<void(CTableGrid&)> run;
    } cases[] = {
        {"the last row gone, then Last", false, [](CTableGrid& g) { g.Navigate(NavigatorCommand::Last); }},
        {"the last row gone, then Page Down to the end", false, pageDownToTheEnd},
        {"a middle row gone, then Page Down to the end", true, pageDownToTheEnd},
        {"a middle row gone and gone by, then Last", true,
         [](CTableGrid& g) {
             g.GoToRecord(140);
             for (int i = 0; i < 3; ++i)
                 Key(g, Qt::Key_PageDown);
             g.Navigate(NavigatorCommand::Last);
         }},
    };
    for (const auto& list : lists)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(list.rows) + (list.counted ? " rows, " : " rows uncounted, ") +
                         c.name);
            GridTestDb data{list.rows};
            data.Share();
            TraceOwner owner;
            auto rs = data.OpenSupplier();
            auto grid = MakeGrid(owner, rs.get(), settings);
            if (list.counted) {
                owner.show();
                QApplication::processEvents();
                QApplication::processEvents();
            }
            const std::string gone = data.NameAt(c.middle ? 145 : list.rows - 1);
            CDaoDatabase otherUser;
            otherUser.Open(data.Path());
            otherUser.Execute("DELETE FROM Supplier WHERE SupplName = '" + gone + "'");
            otherUser.Close();

            c.run(*grid);
            CTableGrid& g = *grid;
            // The list's last two rows as it is now.
            const std::string lastName = data.NameAt(list.rows - 2);
            const std::string lastButOne = data.NameAt(list.rows - 3);
            // Each step comes to the gone row: it is no longer counted.
            EXPECT_EQ(g.LastPos(), list.rows - 2);
            EXPECT_EQ(g.CurrentPos(), g.LastPos());
            EXPECT_EQ(rs->GetRecordCount(), list.rows - 1);
            EXPECT_EQ(RecordsetPos(g), g.CurrentPos());
            EXPECT_EQ(g.RecordBar()->maximum(), g.LastPos());
            EXPECT_EQ(g.RecordBar()->value(), g.LastPos());
            EXPECT_EQ(g.StatusLabel()->Text().toStdString(),
                      "Supplier Table - browse - rec: " + std::to_string(g.LastPos() + 1));
            EXPECT_EQ(Text(g, g.FocusRow(), 0), lastName);
            EXPECT_EQ(rs->GetFieldValue(0).strVal, lastName);
            if (g.FocusRow() > 0) {
                EXPECT_EQ(Text(g, g.FocusRow() - 1, 0), lastButOne);
            }
            if (g.FocusRow() + 1 < g.VisibleRows()) {
                EXPECT_EQ(Text(g, g.FocusRow() + 1, 0), "");
            }
        }
}

TEST_F(GridTest, ABrowseModeCellTakesNoTypingAndAnEditedCellKeepsEveryCharacterTyped)
{
    auto grid = MakeGrid(owner, rs.get(), settings);
    ASSERT_TRUE(ShownActive(owner));
    CGridCell* cell = Focus(*grid);
    cell->setFocus();
    const QString stored = cell->text();
    // Nothing typed in browse mode shows: it would never be written.
    QTest::keyClicks(cell, QStringLiteral("0"));
    QTest::keyClick(cell, Qt::Key_Backspace);
    QTest::keyClick(cell, Qt::Key_Delete);
    QTest::keyClick(cell, Qt::Key_End);
    QTest::keyClicks(cell, QStringLiteral("x"));
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("\u00e9"));
    QApplication::sendEvent(cell, &composed);
    EXPECT_EQ(cell->text(), stored);
    EXPECT_FALSE(grid->IsRowModified());
    // A click places no typing caret: the cursor keys still move between cells.
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(4, 4));
    Key(*grid, Qt::Key_Right);
    EXPECT_EQ(grid->FocusVisibleColumn(), 1);
    Key(*grid, Qt::Key_Left);
    ASSERT_EQ(grid->FocusVisibleColumn(), 0);

    // In edit mode keys and a character composed by an input method alike
    // are typed, and written with the row.
    grid->BeginEdit();
    cell = Focus(*grid);
    QTest::keyClick(cell, Qt::Key_End);
    QTest::keyClicks(cell, QStringLiteral("x"));
    QInputMethodEvent composedInEdit;
    composedInEdit.setCommitString(QStringLiteral("\u00e9"));
    QApplication::sendEvent(cell, &composedInEdit);
    const QString typed = stored + QStringLiteral("x\u00e9");
    EXPECT_EQ(cell->text(), typed);
    Key(*grid, Qt::Key_Down);
    EXPECT_EQ(data.FieldOf(typed.toStdString(), "SupplName"), typed.toStdString());
    EXPECT_TRUE(grid->EndEditPrompt(true));
}

// Owners read other records through the shared recordset while they answer
// (a total, a pick list's row), and between events: whatever they left it
// on, every notice finds the recordset on the current row again, and the
// steps still go from the row the user sees.
TEST_F(GridTest, EveryNoticeFindsTheRecordsetOnTheCurrentRowWhereverTheOwnerLeftIt)
{
    auto grid = MakeGrid(owner, rs.get(), settings);
    CDaoRecordset& r = *grid->Recordset();
    grid->MoveNext();
    int checked = 0;
    std::vector<std::string> off;
    owner.handler = [&](UINT msg, WPARAM, LPARAM) -> LRESULT {
        // A pending write holds its record; add mode's new row is no stored one.
        if (grid->InAddMode() || !grid->CurrentKey() || r.GetEditMode() != dbEditNone) return -1;
        ++checked;
        if (CurrentRowKey(&r) != grid->CurrentKey())
            off.push_back(
                std::to_string(msg) + " on " +
                (r.IsEOF() || r.IsBOF() ? std::string("no record") : VariantText(r.GetFieldValue(0))));
        if (msg == WM_GRID_STATECHANGED || msg == WM_GRID_COLUMNNOTIFY || msg == WM_GRID_ROWCHANGED)
            r.MoveLast();
        return -1;
    };
    struct Step
    {
        const char* what;
        std::function<void()> step;
        long pos;
        int column;
    } steps[] = {
        {"a column move", [&] { Key(*grid, Qt::Key_Right); }, 1, 1},
        {"a step down", [&] { Key(*grid, Qt::Key_Down); }, 2, 1},
        {"a page down", [&] { Key(*grid, Qt::Key_PageDown); }, 11, 1},
        {"edit begins", [&] { grid->BeginEdit(); }, 11, 1},
        {"a typed cell left sideways",
         [&] {
             Type(*grid, "7");
             // The caret goes to the text's start first.
             for (int i = 0; i < 3 && grid->FocusAbsoluteColumn() != 0; ++i)
                 Key(*grid, Qt::Key_Left);
         },
         11, 0},
        {"the edit ends saved", [&] { ASSERT_TRUE(grid->EndEditPrompt(true, 2)); }, 11, 0},
        {"a step up", [&] { Key(*grid, Qt::Key_Up); }, 10, 0},
        {"a mode change asked for outside a mode", [&] { grid->EndEditPrompt(true); }, 10, 0},
        {"the first record", [&] { grid->MoveFirst(); }, 0, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        r.MoveLast();
        checked = 0;
        off.clear();
        s.step();
        EXPECT_GT(checked, 0);
        EXPECT_TRUE(off.empty()) << off.front();
        EXPECT_EQ(grid->CurrentPos(), s.pos);
        EXPECT_EQ(grid->FocusAbsoluteColumn(), s.column);
        EXPECT_EQ(Text(*grid, grid->FocusRow(), 0), SupplierName(int(s.pos)));
    }
    EXPECT_EQ(data.FieldOf(SupplierName(11), "Rating"), "7");
    // The record the owner left the recordset on took nothing of the edit.
    EXPECT_EQ(data.FieldOf(SupplierName(299), "Rating"), "10");
}
