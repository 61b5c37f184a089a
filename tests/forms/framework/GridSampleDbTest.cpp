// Every table of the sample database in both layouts, and a form-like owner
// that drives its grid from the navigator.

#include "GridFixture.h"

#include "forms/framework/GridCell.h"
#include "forms/framework/RecordNavigator.h"
#include "forms/framework/RecordValues.h"
#include "platform/ui/MessageBox.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

TEST(GridSampleDb, EveryTableShowsInBothLayoutsAndBrowsesToItsEnd)
{
    // The test is skipped, not failed, when the sample database has not been built.
    if (!QFile::exists(QString::fromStdString(BuiltDatabasePath())))
        GTEST_SKIP() << "no sample database built";
    QTemporaryDir dir;
    // It works on a copy in a temporary directory so the recordsets opened below cannot change the
    // built file; an empty path means the copy failed.
    const std::string copy = CopySampleDatabase(dir.path().toStdString());
    ASSERT_FALSE(copy.empty());
    CDaoDatabase db;
    db.Open(copy);
    // Boxes raised while grids load are caught here and reported as failures at the end instead of
    // blocking the run.
    CMessageBoxHook boxes;
    int tables = 0;
    for (int t = 0; t < db.GetTableDefCount(); ++t) {
        CDaoTableDefInfo info;
        db.GetTableDefInfo(t, info);
        // rfind from position 0 only tests the prefix, so tables whose names start with MSys are
        // left out.
        if (info.m_strName.rfind("MSys", 0) == 0) continue;
        ++tables;
        // Each table is shown twice: once with ten visible rows and once with a single row.
        for (int rows : {10, 1}) {
            CDaoRecordset rs(&db);
            rs.Open(dbOpenDynaset, "SELECT * FROM [" + info.m_strName + "]");
            const int fields = rs.GetFieldCount();
            TraceOwner owner;
            GridColumnSettings settings = EditableSettings();
            settings.ColumnWidth(4) = 0;
            // Only the first 16 fields get columns, and memo, long binary and Boolean ones among
            // them are set to width 60; for example, 20 fields give 4 hidden trailing fields,
            // while 10 fields give max(0, -6) = 0.
            for (int c = 0; c < 16; ++c)
                if (c < fields) {
                    CDaoFieldInfo f;
                    rs.GetFieldInfo(c, f);
                    if (f.m_nType == dbMemo || f.m_nType == dbLongBinary || f.m_nType == dbBoolean)
                        settings.ColumnWidth(c) = 60;
                }
            GridSetup setup;
            setup.visibleRows = rows;
            setup.hiddenTrailingFields = std::max(0, fields - 16);
            auto grid = MakeGrid(owner, &rs, settings, setup);
            ASSERT_TRUE(grid->IsValid()) << info.m_strName;
            // A last position of -1 means an empty table: the grid must then be in add mode, and
            // the record checks below are skipped.
            const long last = GetLastRecordPosition(&rs);
            rs.MoveFirst();
            if (last >= 0) grid->GoToRecord(0);
            EXPECT_EQ(grid->LastPos(), last) << info.m_strName;
            EXPECT_EQ(grid->InAddMode(), last == -1) << info.m_strName;
            if (last >= 0) {
                EXPECT_EQ(grid->Cell(0, 0)->text().toStdString(), GetFieldDisplayText(&rs, 0))
                    << info.m_strName;
                // After MoveLast, the grid's position and the recordset's absolute position must
                // both be the last, and the focus row must show that record's first field.
                grid->MoveLast();
                EXPECT_EQ(grid->CurrentPos(), last) << info.m_strName;
                EXPECT_EQ(rs.GetAbsolutePosition(), last) << info.m_strName;
                EXPECT_EQ(grid->Cell(grid->FocusRow(), 0)->text().toStdString(), GetFieldDisplayText(&rs, 0))
                    << info.m_strName;
            }
        }
    }
    // At least 13 tables must remain once the MSys ones are skipped.
    EXPECT_GE(tables, 13);
    for (const auto& b : boxes.Records())
        ADD_FAILURE() << "unexpected box: " << b.text.toStdString();
}

namespace {
// Keeps its navigator in step with the grid, as the record forms do.
struct NavigatingOwner : TraceOwner
{
    std::unique_ptr<CRecordNavigator> navigator;
    NavigatingOwner()
    {
        // The owner is the navigator's parent, so the navigator's clicks come back to the handler
        // below as WM_NAVIGATE.
        navigator = std::make_unique<CRecordNavigator>(this, 32782, 6, 60);
        // The grid is checked because messages can arrive before it is set; every message returns
        // -1.
        handler = [this](UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
            if (msg == WM_NAVIGATE && grid) {
                switch (int(wParam)) {
                case NavigatorCommand::First:
                    grid->MoveFirst();
                    break;
                case NavigatorCommand::Next:
                    grid->MoveNext();
                    break;
                case NavigatorCommand::Prev:
                    grid->MovePrev();
                    break;
                case NavigatorCommand::Last:
                    grid->MoveLast();
                    break;
                }
            }
            // A move started from the navigator raises a row change here in turn, which is how the
            // navigator's greying follows the grid.
            if ((msg == WM_GRID_ROWCHANGED || msg == WM_GRID_STATECHANGED) && grid)
                navigator->SetState(grid->CurrentPos(), grid->LastPos());
            return -1;
        };
    }
};
} // namespace

TEST(GridNavigator, TheNavigatorMovesTheGridAndGreysWithIt)
{
    GridTestDb data(25);
    NavigatingOwner owner;
    GridColumnSettings settings = EditableSettings();
    auto rs = data.OpenSupplier();
    auto grid = MakeGrid(owner, rs.get(), settings);
    // No row change message has arrived yet, so the navigator is given its first state by hand.
    owner.navigator->SetState(grid->CurrentPos(), grid->LastPos());
    EXPECT_FALSE(owner.navigator->IsActive(2)); // Prev grey on the first record
    // Face 3 is Last: with 25 records the grid goes to position 24; faces 2, 0 and 1 below are
    // Prev, First and Next.
    owner.navigator->ActiveFace(3)->click();
    EXPECT_EQ(grid->CurrentPos(), 24);
    EXPECT_FALSE(owner.navigator->IsActive(1));
    EXPECT_TRUE(owner.navigator->IsActive(2));
    owner.navigator->ActiveFace(2)->click();
    EXPECT_EQ(grid->CurrentPos(), 23);
    EXPECT_EQ(grid->Cell(grid->FocusRow(), 0)->text().toStdString(), SupplierName(23));
    owner.navigator->ActiveFace(0)->click();
    EXPECT_EQ(grid->CurrentPos(), 0);
    owner.navigator->ActiveFace(1)->click();
    EXPECT_EQ(grid->CurrentPos(), 1);
    // The recordset follows the grid's move.
    EXPECT_EQ(rs->GetAbsolutePosition(), 1);
}
