// A long list's count on real files: the open and the first moves stand on
// an estimate and count nothing; the count is had in slices between events
// and takes effect only for the list it was had of.

#include "GridFixture.h"

#include "forms/framework/GridCell.h"
#include "forms/framework/GridLabel.h"
#include "forms/framework/ListCount.h"
#include "forms/framework/ListWork.h"
#include "platform/dao/DaoInternal.h"
#include "platform/ui/MessageBox.h"
#include "sampledb/LargeDb.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <functional>

namespace {

constexpr long Materials = 3000;

std::string SchemaFile()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    for (fs::path d = exe.parent_path(); !ec && !d.empty() && d != d.root_path(); d = d.parent_path())
        if (fs::exists(d / "sampledb" / "schema.txt", ec)) return (d / "sampledb" / "schema.txt").string();
    return "sampledb/schema.txt";
}

// The rows a connection's statements give while this stands.
struct RowsRead
{
    sqlite3* db;
    long rows = 0;
    explicit RowsRead(sqlite3* connection) : db(connection)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_ROW, &OnRow, this);
    }
    ~RowsRead() { sqlite3_trace_v2(db, 0, nullptr, nullptr); }
    static int OnRow(unsigned, void* self, void*, void*)
    {
        ++static_cast<RowsRead*>(self)->rows;
        return 0;
    }
};

struct GridCountTest : testing::Test
{
    TestFolder folder;
    std::string path = (folder.Path() / "large.mdb").string();
    CDaoDatabase db;
    sqlite3* other = nullptr; // another user of the file
    TraceOwner owner;
    GridColumnSettings settings = EditableSettings();

    void SetUp() override
    {
        sampledb::MakeLargeDatabase(path, SchemaFile(), Materials, 0);
        // A few dozen slices over the table, and none put off.
        CListCount::FixSpan(100);
        db.Open(path);
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_busy_timeout(other, 5000);
    }
    void TearDown() override
    {
        CListCount::FixSpan(0);
        sqlite3_close(other);
    }
    // Whether work showed its progress and was cancelled from it; the
    // first progress seen is cancelled.
    bool CancelledFromItsProgress(const std::function<void()>& work)
    {
        bool cancelled = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* progress = owner.findChild<QProgressDialog*>();
            if (!progress || cancelled) return;
            progress->cancel();
            cancelled = true;
        });
        watch.start(0);
        work();
        watch.stop();
        return cancelled;
    }
    void Exec(const std::string& sql)
    {
        ASSERT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    long Count(const std::string& where)
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(other, ("SELECT count(*) FROM Materials " + where).c_str(), -1, &st, nullptr);
        sqlite3_step(st);
        const long n = static_cast<long>(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return n;
    }
    std::unique_ptr<CDaoRecordset> Open(const std::string& where)
    {
        auto rs = std::make_unique<CDaoRecordset>(&db);
        rs->Open(dbOpenDynaset, "SELECT MaterialRef, Supplier, Description, Unit FROM Materials " + where);
        return rs;
    }
    // The grid on the screen and its first paint done, nothing more.
    std::unique_ptr<CTableGrid> Show(CDaoRecordset* rs)
    {
        auto grid = MakeGrid(owner, rs, settings, {.hiddenTrailingFields = 0});
        owner.show();
        grid->repaint();
        return grid;
    }
    static bool Counted(CTableGrid& grid)
    {
        return QTest::qWaitFor([&] { return grid.LastPosCounted(); }, 20000);
    }
};

} // namespace

TEST_F(GridCountTest, TheOpenAndTheFirstMovesStandOnAnEstimateAndTheCountFollowsBetweenEvents)
{
    // Gaps in the row ids make a whole table's estimate too large; a list
    // with a condition is estimated by the keys read, too small.
    Exec("DELETE FROM Materials WHERE rowid % 3 = 0");
    struct Case
    {
        const char* where;
        long estimate;
    } cases[] = {{"", Materials - 1}, {"WHERE Unit = 'each'", 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const long rows = Count(c.where);
        auto rs = Open(c.where);
        auto grid = Show(rs.get());
        EXPECT_EQ(grid->LastPos(), c.estimate - 1);
        EXPECT_FALSE(grid->LastPosCounted());
        Key(*grid, Qt::Key_PageDown);
        Key(*grid, Qt::Key_PageDown);
        const long down = grid->CurrentPos();
        Key(*grid, Qt::Key_PageUp);
        EXPECT_GT(down, grid->CurrentPos());
        EXPECT_GT(grid->CurrentPos(), 0);
        EXPECT_FALSE(grid->LastPosCounted()) << "a first move counted the list";
        ASSERT_TRUE(Counted(*grid));
        EXPECT_EQ(grid->LastPos(), rows - 1);
        EXPECT_EQ(grid->RecordBar()->maximum(),
                  RecordScrollRangeFor(rows - 1, grid->VisibleRows() - 1).maximum);
        grid->MoveLast();
        EXPECT_EQ(grid->CurrentPos(), rows - 1);
        EXPECT_EQ(rs->GetAbsolutePosition(), rows - 1);
    }
}

TEST_F(GridCountTest, AFarMovePaysTheReadItNeedsAndAMovePastTheKeysReadFindsItsRow)
{
    Exec("DELETE FROM Materials WHERE rowid % 4 = 0");
    const long rows = Count("WHERE Unit = 'each'");
    {
        auto at = Open("WHERE Unit = 'each'");
        at->SetAbsolutePosition(900);
        const std::string at900 = at->GetFieldValue(0).strVal;
        auto rs = Open("WHERE Unit = 'each'");
        auto grid = Show(rs.get());
        grid->GoToRecord(900);
        EXPECT_EQ(grid->CurrentPos(), 900);
        EXPECT_EQ(grid->GetColumnText(0), at900);
        EXPECT_FALSE(grid->LastPosCounted());
    }
    auto rs = Open("WHERE Unit = 'each'");
    auto grid = Show(rs.get());
    grid->MoveLast();
    EXPECT_TRUE(grid->LastPosCounted());
    EXPECT_EQ(grid->CurrentPos(), rows - 1);
}

TEST_F(GridCountTest, AnotherUsersWritesWhileTheSlicesRunCountTheListAsItThenStands)
{
    struct Case
    {
        const char* where;
        const char* write;
        long change; // the list's rows the write takes away
    } cases[] = {
        {"", "DELETE FROM Materials WHERE rowid IN (2000, 2001, 2002)", -3},
        {"WHERE Unit = 'each'", "DELETE FROM Materials WHERE rowid = 1500 AND Unit = 'each'", -1},
        // Rows another user adds after the open are not the list's.
        {"WHERE Unit = 'each'", "INSERT INTO Materials(MaterialRef, Unit) VALUES('NEW1', 'each')", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.write);
        const long rows = Count(c.where);
        auto rs = Open(c.where);
        auto grid = Show(rs.get());
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ASSERT_FALSE(grid->LastPosCounted());
        Exec(c.write);
        ASSERT_TRUE(Counted(*grid));
        EXPECT_EQ(grid->LastPos(), rows + c.change - 1);
        grid->MoveLast();
        EXPECT_EQ(grid->CurrentPos(), rows + c.change - 1);
    }
}

TEST_F(GridCountTest, AListReadAgainOrClosedWhileCountingTakesNoCountOfAnother)
{
    const long each = Count("WHERE Unit = 'each'");
    const long cubic = Count("WHERE Unit = 'm3'");
    auto rs = Open("WHERE Unit = 'each'");
    auto grid = Show(rs.get());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_FALSE(grid->LastPosCounted());
    // Sorted and searched again, as a form's requery does it.
    rs->Close();
    rs->Open(dbOpenDynaset, "SELECT MaterialRef, Supplier, Description, Unit FROM Materials WHERE Unit = 'm3'"
                            " ORDER BY MaterialRef DESC");
    grid->ResetToFirst(true);
    ASSERT_TRUE(Counted(*grid));
    EXPECT_EQ(grid->LastPos(), cubic - 1);
    EXPECT_NE(cubic, each);

    // Closed while counting: the slices stop, the grid keeps what it had.
    rs->Close();
    rs->Open(dbOpenDynaset,
             "SELECT MaterialRef, Supplier, Description, Unit FROM Materials WHERE Unit = 'each'");
    grid->ResetToFirst(true);
    grid->repaint();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const long estimate = grid->LastPos();
    rs->Close();
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(grid->LastPosCounted());
    EXPECT_EQ(grid->LastPos(), estimate);
}

// A save or a delete reads the list again but counts none of it: the grid
// stands on the count before, less the row deleted, while other users'
// deletes meanwhile are counted behind the screen, and the current row and
// its number stay where the user was.
TEST_F(GridCountTest, ASaveOrADeleteStandsOnTheCountBeforeAndTheCountFollowsBetweenEvents)
{
    CMessageBoxHook boxes;
    boxes.SetResponder([](const MessageBoxRecord&) { return IDYES; });
    struct Case
    {
        const char* where;
        bool remove;        // the step: a delete, else a save of an edited row
        const char* others; // another user's write before the step, or none
    } cases[] = {
        {"", false, "DELETE FROM Materials WHERE rowid IN (2000, 2001, 2002)"},
        {"", true, "DELETE FROM Materials WHERE rowid IN (2000, 2001, 2002)"},
        {"", true, nullptr},
        {"WHERE Unit = 'each'", false, "DELETE FROM Materials WHERE rowid > 2500 AND Unit = 'each'"},
        {"WHERE Unit = 'each'", true, "DELETE FROM Materials WHERE rowid > 2500 AND Unit = 'each'"},
        {"WHERE Unit = 'each'", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.where) + (c.remove ? " delete" : " save") +
                     (c.others ? ", others wrote" : ""));
        auto rs = Open(c.where);
        auto grid = Show(rs.get());
        ASSERT_TRUE(Counted(*grid));
        const long before = grid->LastPos();
        ASSERT_EQ(before, Count(c.where) - 1);
        grid->GoToRecord(40);
        ASSERT_EQ(grid->CurrentPos(), 40);
        const std::string next = grid->GetFieldText(0, true, false);
        grid->MoveNext();
        const std::string following = grid->GetFieldText(0, true, false);
        grid->MovePrev();
        ASSERT_EQ(grid->GetFieldText(0, true, false), next);
        if (c.others) Exec(c.others);

        if (c.remove) {
            grid->DeleteRow();
        } else {
            grid->BeginEdit();
            grid->SetColumnText("Edited on a long list", 2);
            ASSERT_TRUE(grid->EndEditPrompt(true, 2));
        }
        ASSERT_TRUE(boxes.Records().empty() || boxes.Last().text == "Are You Sure ?")
            << boxes.Last().text.toStdString();
        boxes.Clear();
        const long rows = Count(c.where);
        bool exact = true;
        rs->GetRecordCountEstimate(&exact);
        EXPECT_FALSE(exact) << "the step counted the list";
        EXPECT_FALSE(grid->LastPosCounted());
        EXPECT_EQ(grid->LastPos(), before - (c.remove ? 1 : 0));
        EXPECT_EQ(grid->CurrentPos(), 40);
        EXPECT_EQ(grid->GetFieldText(0, true, false), c.remove ? following : next);
        if (!c.remove) {
            EXPECT_EQ(grid->GetFieldText(2, true, false), "Edited on a long list");
        }

        ASSERT_TRUE(Counted(*grid));
        EXPECT_EQ(grid->LastPos(), rows - 1);
        EXPECT_EQ(grid->RecordBar()->maximum(),
                  RecordScrollRangeFor(rows - 1, grid->VisibleRows() - 1).maximum);
        EXPECT_EQ(grid->CurrentPos(), 40);
        EXPECT_TRUE(grid->StatusLabel()->Text().endsWith(" rec: 41"))
            << grid->StatusLabel()->Text().toStdString();
        grid->MoveLast();
        EXPECT_EQ(grid->CurrentPos(), rows - 1);
        EXPECT_EQ(rs->GetAbsolutePosition(), rows - 1);
    }
}

TEST_F(GridCountTest, ADeleteTheFileRefusesStandsOnTheEndAsReckonedAndTheCountFollowsBetweenEvents)
{
    CMessageBoxHook boxes;
    boxes.SetResponder([](const MessageBoxRecord& box) {
        return box.text == QLatin1String("Are You Sure ?") ? IDYES : IDOK;
    });
    for (const char* where : {"", "WHERE Unit = 'each'"}) {
        SCOPED_TRACE(where);
        const long rows = Count(where);
        auto rs = Open(where);
        auto grid = Show(rs.get());
        grid->GoToRecord(40);
        ASSERT_FALSE(grid->LastPosCounted());
        const std::string current = grid->GetColumnText(0);
        const long estimate = grid->LastPos();
        // Another user's file takes no delete of a material.
        Exec(
            "CREATE TRIGGER KeepMaterials BEFORE DELETE ON Materials BEGIN SELECT RAISE(ABORT, 'kept'); END");
        boxes.Clear();
        grid->DeleteRow();
        ASSERT_GE(boxes.Count(), 2);
        EXPECT_NE(boxes.Last().text, "Are You Sure ?");
        EXPECT_EQ(Count(where), rows);
        bool exact = true;
        rs->GetRecordCountEstimate(&exact);
        EXPECT_FALSE(exact) << "the failed delete counted the list";
        EXPECT_FALSE(grid->LastPosCounted());
        EXPECT_EQ(grid->LastPos(), estimate);
        EXPECT_EQ(grid->CurrentPos(), 40);
        EXPECT_EQ(grid->GetColumnText(0), current);
        Exec("DROP TRIGGER KeepMaterials");

        ASSERT_TRUE(Counted(*grid));
        EXPECT_EQ(grid->LastPos(), rows - 1);
        EXPECT_EQ(grid->CurrentPos(), 40);
        grid->MoveLast();
        EXPECT_EQ(grid->CurrentPos(), rows - 1);
    }
}

// A far step that needs the whole list counted shows the count's progress,
// from whatever list; Cancel there leaves the grid as it was: the same
// current row, the same estimated end and scroll range, no mode, no drag.
// Not cancelled, the same step is made.
TEST_F(GridCountTest, AFarStepsCountCancelledFromItsProgressLeavesTheGridAsItWas)
{
    // Enough rows that the count takes many reports of the engine.
    Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000)"
         " INSERT INTO Materials(MaterialRef, Supplier, Unit) SELECT 'X' || i, 'Extra', 'each' FROM n");
    struct Step
    {
        const char* what;
        std::function<void(CTableGrid&)> take;
        std::function<bool(CTableGrid&, long rows)> made;
    } steps[] = {
        {"the last record", [](CTableGrid& g) { g.MoveLast(); },
         [](CTableGrid& g, long rows) { return g.CurrentPos() == rows - 1; }},
        {"add", [](CTableGrid& g) { g.BeginAdd(); }, [](CTableGrid& g, long) { return g.InAddMode(); }},
        {"add mode", [](CTableGrid& g) { g.SetAddMode(true); },
         [](CTableGrid& g, long) { return g.InAddMode(); }},
        {"the thumb pressed", [](CTableGrid& g) { g.RecordBar()->setSliderDown(true); },
         [](CTableGrid& g, long rows) {
             const bool down = g.RecordBar()->isSliderDown();
             g.RecordBar()->setSliderDown(false);
             return down && g.LastPos() == rows - 1;
         }},
    };
    CListWork::ShowProgressAfter(0);
    for (const char* where : {"", "WHERE Unit = 'each'"}) {
        const long rows = Count(where);
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(step.what) + " " + where);
            auto rs = Open(where);
            auto grid = Show(rs.get());
            grid->GoToRecord(7);
            ASSERT_FALSE(grid->LastPosCounted());
            const std::string current = grid->GetColumnText(0);
            const long estimate = grid->LastPos();
            const int barMaximum = grid->RecordBar()->maximum(), barValue = grid->RecordBar()->value();

            ASSERT_TRUE(CancelledFromItsProgress([&] { step.take(*grid); }));
            EXPECT_FALSE(owner.findChild<QProgressDialog*>());
            EXPECT_FALSE(grid->InAddMode());
            EXPECT_FALSE(grid->RecordBar()->isSliderDown());
            EXPECT_FALSE(grid->LastPosCounted());
            EXPECT_EQ(grid->CurrentPos(), 7);
            EXPECT_EQ(grid->GetColumnText(0), current);
            EXPECT_EQ(grid->LastPos(), estimate);
            EXPECT_EQ(grid->RecordBar()->maximum(), barMaximum);
            EXPECT_EQ(grid->RecordBar()->value(), barValue);
            EXPECT_EQ(rs->GetAbsolutePosition(), 7);

            step.take(*grid);
            EXPECT_TRUE(step.made(*grid, rows));
            EXPECT_TRUE(grid->LastPosCounted());
            EXPECT_EQ(grid->LastPos(), rows - 1);
            if (grid->InAddMode()) grid->SetAddMode(false);
        }
    }
    CListWork::ShowProgressAfter(1000);
}

// Add mode's new row follows the list's last: the mode begins on the list
// counted and its keys read to the end, as one piece of work. On a list the
// slices have counted, the read of the keys shows its progress, and Cancel
// there leaves the grid as it was, counted, no mode.
TEST_F(GridCountTest, AddModesReadOfTheKeysToTheEndCancelledFromItsProgressLeavesTheGridAsItWas)
{
    Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000)"
         " INSERT INTO Materials(MaterialRef, Supplier, Unit) SELECT 'X' || i, 'Extra', 'each' FROM n");
    // The slices count the list in one go, reading none of its keys.
    CListCount::FixSpan(1L << 20);
    struct Step
    {
        const char* what;
        std::function<void(CTableGrid&)> take;
    } steps[] = {
        {"add", [](CTableGrid& g) { g.BeginAdd(); }},
        {"add mode", [](CTableGrid& g) { g.SetAddMode(true); }},
    };
    CListWork::ShowProgressAfter(0);
    for (const char* where : {"", "WHERE Unit = 'each'"}) {
        const long rows = Count(where);
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(step.what) + " " + where);
            auto rs = Open(where);
            auto grid = Show(rs.get());
            ASSERT_TRUE(Counted(*grid));
            grid->GoToRecord(7);
            ASSERT_NE(rs->GetKeysRead(), -1);
            const std::string current = grid->GetColumnText(0);
            const int barMaximum = grid->RecordBar()->maximum(), barValue = grid->RecordBar()->value();

            ASSERT_TRUE(CancelledFromItsProgress([&] { step.take(*grid); }));
            EXPECT_FALSE(owner.findChild<QProgressDialog*>());
            EXPECT_FALSE(grid->InAddMode());
            EXPECT_TRUE(grid->LastPosCounted());
            EXPECT_EQ(grid->LastPos(), rows - 1);
            EXPECT_EQ(grid->CurrentPos(), 7);
            EXPECT_EQ(grid->GetColumnText(0), current);
            EXPECT_EQ(grid->RecordBar()->maximum(), barMaximum);
            EXPECT_EQ(grid->RecordBar()->value(), barValue);
            EXPECT_EQ(rs->GetAbsolutePosition(), 7);

            step.take(*grid);
            EXPECT_TRUE(grid->InAddMode());
            EXPECT_EQ(rs->GetKeysRead(), -1) << "the mode began on keys not read to the end";
            EXPECT_EQ(grid->LastPos(), rows - 1);
            EXPECT_TRUE(grid->StatusLabel()->Text().endsWith(" rec: " + QString::number(rows + 1)))
                << grid->StatusLabel()->Text().toStdString();
            grid->SetAddMode(false);
        }
    }
    CListWork::ShowProgressAfter(1000);
}

// Ending add mode after a save reads the list again and on to its end,
// which on a long list shows its progress. Cancel there stops only the
// reading: the row stays stored, the mode ends, and the list shows as it
// stood from its first page, its end one the slices behind the screen
// correct. Not cancelled, the mode ends on the saved row.
TEST_F(GridCountTest, AnAddModesEndCancelledFromItsProgressKeepsTheSavedRowAndShowsTheFirstPage)
{
    Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000)"
         " INSERT INTO Materials(MaterialRef, Supplier, Unit) SELECT 'X' || i, 'Extra', 'each' FROM n");
    CMessageBoxHook boxes;
    boxes.SetResponder([](const MessageBoxRecord&) { return IDYES; });
    CListWork::ShowProgressAfter(0);
    int made = 0;
    for (const char* where : {"", "WHERE Unit = 'each'", "ORDER BY MaterialRef"}) {
        for (const bool cancel : {true, false}) {
            SCOPED_TRACE(std::string(where) + (cancel ? " cancelled" : " read"));
            const long rows = Count(where), table = Count("");
            auto rs = Open(where);
            auto grid = Show(rs.get());
            const std::string first = grid->GetFieldText(0, true, false);
            grid->BeginAdd();
            ASSERT_TRUE(grid->InAddMode());
            // Named to come last by its name as by its key.
            const std::string ref = "ZEND" + std::to_string(made++);
            grid->SetColumnText(ref, 0);
            grid->SetColumnText("Supplier 001", 1);
            grid->SetColumnText("Added, then the read cancelled", 2);
            grid->SetColumnText("each", 3);
            boxes.Clear();

            bool saved = false;
            const auto save = [&] { saved = grid->EndEditPrompt(true, 2); };
            if (cancel)
                EXPECT_TRUE(CancelledFromItsProgress(save));
            else
                save();
            ASSERT_TRUE(saved);
            EXPECT_TRUE(boxes.Records().empty()) << boxes.Last().text.toStdString();
            EXPECT_FALSE(owner.findChild<QProgressDialog*>());
            EXPECT_FALSE(grid->InAddMode());
            EXPECT_FALSE(grid->IsEditing());
            EXPECT_EQ(Count("WHERE MaterialRef = '" + ref + "' AND Unit = 'each'"), 1);
            EXPECT_EQ(Count(""), table + 1);
            EXPECT_EQ(grid->RecordBar()->maximum(),
                      RecordScrollRangeFor(grid->LastPos(), grid->VisibleRows() - 1).maximum);
            if (cancel) {
                EXPECT_EQ(grid->CurrentPos(), 0);
                EXPECT_EQ(grid->GetFieldText(0, true, false), first);
                EXPECT_EQ(rs->GetAbsolutePosition(), 0);
                EXPECT_TRUE(grid->StatusLabel()->Text().endsWith(" rec: 1"))
                    << grid->StatusLabel()->Text().toStdString();
                ASSERT_TRUE(Counted(*grid));
                EXPECT_EQ(grid->LastPos(), rows);
            } else {
                EXPECT_TRUE(grid->LastPosCounted());
                EXPECT_EQ(grid->LastPos(), rows);
                EXPECT_EQ(grid->CurrentPos(), rows);
                EXPECT_EQ(grid->GetFieldText(0, true, false), ref);
            }
            grid->MoveLast();
            EXPECT_EQ(grid->CurrentPos(), rows);
            EXPECT_EQ(grid->GetFieldText(0, true, false), ref);
            EXPECT_TRUE(grid->StatusLabel()->Text().endsWith(" rec: " + QString::number(rows + 1)))
                << grid->StatusLabel()->Text().toStdString();
        }
    }
    CListWork::ShowProgressAfter(1000);
}

// Another user added rows the list's search takes, and a save near the
// list's end reads the list again: the end the save stands on is the count
// before, until the page read around the saved row reads the keys to the
// list's real end. The end moves out to it then, not only once the slices
// have counted the list, and the rows past the old end have their numbers.
TEST_F(GridCountTest, ASaveNearTheEndTakesTheCountThePageReadMadeKnown)
{
    CMessageBoxHook boxes;
    const char* where = "WHERE Unit = 'each'";
    const long rows = Count(where);
    auto rs = Open(where);
    auto grid = Show(rs.get());
    grid->GoToRecord(rows - 5);
    ASSERT_EQ(grid->CurrentPos(), rows - 5);
    ASSERT_EQ(grid->LastPos(), rows - 1);
    for (const char* ref : {"NEW1", "NEW2", "NEW3"})
        Exec(std::string("INSERT INTO Materials(MaterialRef, Supplier, Unit) VALUES('") + ref +
             "', 'Supplier 001', 'each')");
    grid->BeginEdit();
    grid->SetColumnText("Edited near the end", 2);
    ASSERT_TRUE(grid->EndEditPrompt(true, 2));
    EXPECT_TRUE(boxes.Records().empty()) << boxes.Last().text.toStdString();
    EXPECT_EQ(grid->CurrentPos(), rows - 5);
    EXPECT_EQ(grid->GetFieldText(2, true, false), "Edited near the end");
    EXPECT_EQ(grid->LastPos(), rows + 2);
    EXPECT_TRUE(grid->LastPosCounted());
    EXPECT_EQ(grid->RecordBar()->maximum(), RecordScrollRangeFor(rows + 2, grid->VisibleRows() - 1).maximum);
    grid->MoveLast();
    EXPECT_EQ(grid->CurrentPos(), rows + 2);
    EXPECT_EQ(grid->GetFieldText(0, true, false), "NEW3");
    EXPECT_TRUE(grid->StatusLabel()->Text().endsWith(" rec: " + QString::number(rows + 3)))
        << grid->StatusLabel()->Text().toStdString();
}

// Add mode begins on the list counted, and each save in it stands on that
// count moved by the row written, counting nothing of the table: another
// user's deletes and adds meanwhile leave the new row after the list's last
// row, the rows of the last page that went dropped as it is read, and the
// record number is the list's own, after the mode as once the slices have
// run.
TEST_F(GridCountTest, AddModesSavesStandOnTheCountItBeganWithAndTheNewRowFollowsTheListsLastRow)
{
    CMessageBoxHook boxes;
    boxes.SetResponder([](const MessageBoxRecord&) { return IDYES; });
    struct Case
    {
        const char* where;
        bool endMode; // the save ends add mode, else a step down saves and opens the next row
    } cases[] = {{"", false}, {"", true}, {"WHERE Unit = 'each'", false}, {"WHERE Unit = 'each'", true}};
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.where) + (c.endMode ? " ending the mode" : " stepping down"));
        const std::string where = c.where;
        auto rs = Open(where);
        auto grid = Show(rs.get());
        ASSERT_FALSE(grid->LastPosCounted());
        grid->BeginAdd();
        ASSERT_TRUE(grid->InAddMode());
        ASSERT_TRUE(grid->LastPosCounted());
        const long rows = Count(where);
        ASSERT_EQ(grid->LastPos(), rows - 1);
        // Another user deletes the list's last row and one in its middle,
        // and adds a row the list did not open with. The rows are named to
        // come in the same order by their names as by their keys.
        Exec("DELETE FROM Materials WHERE rowid = (SELECT rowid FROM Materials " + where + " LIMIT 1 OFFSET " +
             std::to_string(rows - 1) + ")");
        Exec("DELETE FROM Materials WHERE rowid = (SELECT rowid FROM Materials " + where +
             " LIMIT 1 OFFSET 1500)");
        Exec("INSERT INTO Materials(MaterialRef, Supplier, Unit) VALUES('AOTHER" + std::to_string(made) +
             "', 'Supplier 001', 'each')");
        const std::string ref = "ZADDED" + std::to_string(made++);
        grid->SetColumnText(ref, 0);
        grid->SetColumnText("Supplier 001", 1);
        grid->SetColumnText("Added at the end", 2);
        grid->SetColumnText("each", 3);
        boxes.Clear();
        if (c.endMode) {
            ASSERT_TRUE(grid->EndEditPrompt(true, 2));
        } else {
            RowsRead read(db.Impl().db);
            grid->MoveNext();
            EXPECT_LT(read.rows, rows / 4) << "the save read the list to its end";
        }
        EXPECT_TRUE(boxes.Records().empty()) << boxes.Last().text.toStdString();
        EXPECT_EQ(grid->InAddMode(), !c.endMode);
        if (c.endMode) {
            // Read again, on the row saved: the list's last.
            EXPECT_EQ(grid->LastPos(), Count(where) - 1);
            EXPECT_EQ(grid->CurrentPos(), grid->LastPos());
            EXPECT_EQ(grid->GetFieldText(0, true, false), ref);
        } else {
            // The last row gone, the row saved: the row deleted in the middle
            // is the list's until it is come to.
            EXPECT_EQ(grid->LastPos(), rows - 1);
            const int above = grid->FocusRow() - 1;
            ASSERT_GE(above, 0);
            EXPECT_EQ(grid->Cell(above, 0)->text().toStdString(), ref);
            EXPECT_TRUE(grid->Cell(grid->FocusRow(), 0)->text().isEmpty());
            EXPECT_TRUE(grid->StatusLabel()->Text().endsWith(" rec: " + QString::number(rows + 1)))
                << grid->StatusLabel()->Text().toStdString();
            ASSERT_TRUE(grid->EndEditPrompt(true, 1));
            ASSERT_FALSE(grid->InAddMode());
        }
        grid->MoveFirst();
        ASSERT_TRUE(Counted(*grid));
        grid->MoveLast();
        EXPECT_EQ(grid->LastPos(), Count(where) - 1);
        EXPECT_EQ(grid->GetFieldText(0, true, false), ref);
        EXPECT_TRUE(grid->StatusLabel()->Text().endsWith(" rec: " + QString::number(Count(where))))
            << grid->StatusLabel()->Text().toStdString();
    }
}
