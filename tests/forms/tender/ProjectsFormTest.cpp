/*
 * Drives the Client Projects form through its view's messages and checks both what the form shows
 * and what ends up stored, each test on a fresh copy of the sample database. The ProjectsForm
 * fixture copies the sample, lets a test change that copy, opens it, and registers the form so
 * that Open can create it through the main frame's command. Open must succeed before Grid, Column,
 * GoTo or Delete are used, since they read view and doc. Message boxes take their answers from a
 * queue filled before each command, so Answer calls must follow the order in which the form asks.
 * Separate DAO connections on the same file change rows between the form's read and its save.
 */
#include "app/core/CommandIds.h"
#include "app/core/CurrencyFormat.h"
#include "app/core/MessageIds.h"
#include "app/core/Settings.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/ListWork.h"
#include "forms/framework/PrintOrderDlg.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/SearchOptionsDlg.h"
#include "forms/framework/SortOptionsDlg.h"
#include "forms/framework/TableGrid.h"
#include "forms/tender/ProjectsDoc.h"
#include "forms/tender/ProjectsView.h"
#include "reports/ReportTarget.h"
#include "reports/ReportView.h"
#include "reports/core/ReportFonts.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"
#include "support/FailingReads.h"
#include "support/FormFixture.h"
#include "support/ReportPdf.h"
#include "support/TestDatabase.h"

#include "platform/dao/Dao.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// First question of every delete, asked before any linked-table warning; the Delete answer lists
// reply IDOK to it.
const char* const CursorText = "The record with the cursor on will\nbe deleted !!";
// Last confirmation of a linked delete; tests compare it exactly and use it to tell how far a
// delete got.
const char* const SureText =
    "ARE YOU ABSOLUTELY SURE ??\nThis Project will be permanently removed\nfrom your database !!!";

// Builds the expected linked-record warning. tables is a run of captions, each ending in a
// newline, so the result must match the box text character for character.
std::string LinkedWarning(const std::string& tables)
{
    return "This is a linked record !!\n\nTABLES EFFECTED :\n" + tables +
           "\nIf you delete this Project it will also be removed\nfrom all of the above Bill of Quantities, "
           "and "
           "the\nSundries form's attached tables !!\n\nDo you still wish to continue ?";
}

// The four linked tables in the order the warning names them; the trailing newline on each keeps
// one caption per line once joined into LinkedWarning.
const std::string AllFour = "Materials Bill List\nLabour Bill List\nPlant Bill List\nSundries table\n";

// The Client Projects form on a copy of the sample database, in a main
// frame of its own with the report template.
struct ProjectsForm : FormFixture<>
{
    // Both stay null until OpenThrough fills them, so every helper that reads them needs a
    // successful Open first.
    CProjectsView* view = nullptr;
    CProjectsDoc* doc = nullptr;

    // prepare: done to the copy before the program opens it.
    explicit ProjectsForm(const std::function<void(const std::string&)>& prepare = {})
    {
        // Copies first so that path names the copy, and prepare never touches the shared sample.
        CopySample();
        // Runs before OpenDatabase, so fields or triggers added here are already there when the
        // form reads its table definitions.
        if (prepare) prepare(path);
        OpenDatabase(SampleTitle);
        // The client columns the sample's list shows: ClientID, ClientName, Address, Cell, ContactName.
        app.DependencySelections[DependencySelectionIndex::Client] = {1, 1, 1, 0, 0, 1, 0, 1};
        ShowFrameOnTables(700);
        AddReports();
        // Registers the document template; without it the main frame's Projects command would have
        // nothing to create.
        AddForm<CProjectsDoc, CProjectsView>(DocTemplateId::Projects, TemplateIndex::Projects);
    }

    // Through the main frame's command, as the menu and toolbar open it.
    bool Open() { return OpenThrough(&CMainFrame::OnProjects, doc, view) && view->Grid; }
    // Dereferences view->Grid directly; Open checks that it is set.
    CTableGrid& Grid() { return *view->Grid; }
    // Looks name up in ColumnNames, bounded by both MaxFormColumns and the list's size. A name not
    // found records a non-fatal failure and returns -1, so the test goes on and later checks show
    // the bad column.
    int Column(const std::string& name) const
    {
        for (int c = 0; c < MaxFormColumns; ++c)
            if (c < static_cast<int>(doc->ColumnNames().size()) && doc->ColumnNames()[c] == name) return c;
        ADD_FAILURE() << name;
        return -1;
    }
    // Moves the grid's current row to the row whose key is project; edits and deletes then act on
    // that row.
    void GoTo(const std::string& project) { GoToRow(Grid(), project); }
    // Column 0 of every grid row in display order, i.e. the ProjNo keys as listed.
    std::vector<std::string> Keys() { return ColumnTexts(Grid(), 0); }
    // Reads straight from the database rather than the grid, so it reflects only what a save
    // actually wrote; a missing row yields "(no row)".
    std::string Stored(const std::string& column, const std::string& project)
    {
        CDaoRecordset rs(app.Database.get());
        rs.Open(dbOpenSnapshot, "SELECT [" + column + "] FROM Projects WHERE ProjNo = '" + project + "'");
        // A null field comes back as the text NULL, which the memo tests compare against.
        return rs.IsEOF() ? std::string("(no row)") : VariantToText(rs.GetFieldValue(0));
    }
    // Every table a cascade may touch, row by row.
    std::map<std::string, std::multiset<std::string>> Snapshot()
    {
        // A multiset per table ignores row order but counts duplicates, so two snapshots are equal
        // only when each table holds the same rows the same number of times.
        std::map<std::string, std::multiset<std::string>> all;
        // Materials is included because a project delete gives stock back to it, and a refused
        // cascade must leave that unchanged too.
        for (const char* t :
             {"Projects", "MaterialBillList", "LabourBillList", "PlantBillList", "Sundries", "Materials"})
            for (const auto& [key, row] : Rows(t))
                all[t].insert(row);
        return all;
    }
    // Deletes the current project through the Delete button, answering each
    // question in turn.
    void Delete(const std::string& project, std::vector<int> answers)
    {
        // Moves to the row first, because the delete command acts on the grid's current row.
        GoTo(project);
        // Drops earlier box records and unused answers, so Texts afterwards lists only this
        // delete's questions.
        boxes.Clear();
        // Queued in the order the form will ask; an extra answer is left pending and a missing one
        // is not supplied.
        for (int a : answers)
            boxes.Answer(a);
        // Sends the same message the Delete button sends, so the view's whole delete path runs.
        view->onMessage(ID_DELETE_RECORD, 0, 0);
    }
};

TEST(ProjectsForm, OpensFromItsCommandWithItsMemoEditsClientLinksAndHyperlink)
{
    ProjectsForm f;
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(f.app.FormOpen[FormIndex::Projects], 1);
    EXPECT_EQ(f.doc->GetTitle(), "Projects Form");
    // LastPos is the zero-based index of the last row: 3 means the sample's four projects.
    EXPECT_EQ(f.Grid().LastPos(), 3);
    // Scope and Notes stand last, kept out of the grid's cells; the
    // hyperlink stays in its place.
    const auto& names = f.doc->ColumnNames();
    // 14 names, of which the grid shows 12: the two memo columns placed last are shown in the memo
    // edits instead of in cells.
    ASSERT_EQ(names.size(), 14u);
    EXPECT_EQ(names[11], "SiteMapLink");
    EXPECT_EQ(names[12], "Scope");
    EXPECT_EQ(names[13], "Notes");
    EXPECT_EQ(f.view->ColumnCount, 12);
    EXPECT_EQ(f.view->HyperlinkColumn, 11);
    EXPECT_EQ(f.view->MemoColumn1, 12);
    EXPECT_EQ(f.view->MemoColumn2, 13);
    EXPECT_EQ(f.view->MemoCaption1, "Scope :");
    EXPECT_EQ(f.view->MemoCaption2, "Notes :");
    EXPECT_EQ(f.view->MemoEdit1->toPlainText(), "Four units: brickwork, roofs, doors, wiring.");
    EXPECT_EQ(f.view->MemoEdit2->toPlainText(), "Awarded");
    // Read-only while browsing; the memo test shows it becomes writable after ID_EDIT_RECORD.
    EXPECT_TRUE(f.view->MemoEdit1->isReadOnly());

    // ProjNo keys the bill lists and Sundries; ClientID and ClientName come
    // from the client list (ClientID, ClientName, Address, Cell, ContactName).
    EXPECT_EQ(f.doc->ClientPick.columns.names,
              (std::vector<std::string>{"ClientID", "ClientName", "Address", "Cell", "ContactName"}));
    // Expected LinkMap entries for column 0 (ProjNo), indexed by link constant; only the entries
    // from MaterialBillLink to SundriesLink are checked.
    const int projNoIn[] = {-1, 5, 3, 3, 1};
    for (int t = CProjectsDoc::MaterialBillLink; t <= CProjectsDoc::SundriesLink; ++t)
        EXPECT_EQ(f.doc->LinkMap.At(0, t), projNoIn[t]) << t;
    // ClientID and ClientName map to columns 0 and 1 of the client list, which is how a pick fills
    // both; ProjNo has no client link.
    EXPECT_EQ(f.doc->LinkMap.At(1, CProjectsDoc::ClientLink), 0);
    EXPECT_EQ(f.doc->LinkMap.At(2, CProjectsDoc::ClientLink), 1);
    EXPECT_EQ(f.doc->LinkMap.At(0, CProjectsDoc::ClientLink), -1);
    // ProjNo is a link that can still be typed, which is why key changes are checked against the
    // linked tables; the two client columns are filled only by picking.
    EXPECT_TRUE(f.view->ColumnSettings.IsLink(0));
    EXPECT_TRUE(f.view->ColumnSettings.IsEditable(0));
    EXPECT_FALSE(f.view->ColumnSettings.IsEditable(1));
    EXPECT_FALSE(f.view->ColumnSettings.IsEditable(2));
    // The client row shows the current project's client.
    ASSERT_NE(f.view->PickLists[0].OneColumnGrid, nullptr);
    // Outside a pick, the one-row client grid shows the current project's client in place of the
    // full list.
    EXPECT_TRUE(f.view->OneColumnShown);
    EXPECT_EQ(f.view->PickLists[0].OneColumnGrid->GetFieldText(0, true, false), "C001");
    // The setup command offers every client column that a list can show.
    EXPECT_EQ(f.view->DependencyParents().size(), 1u);
    EXPECT_EQ(f.doc->ClientPick.columns.descriptors[0].name, "ClientID");
    EXPECT_EQ(f.doc->ClientPick.columns.descriptors[7].name, "ContactName");
    EXPECT_EQ(f.doc->ClientPick.columns.descriptors[8].name, "FirstContactDate");
    EXPECT_EQ(f.doc->ClientPick.columns.descriptors[8].flagIndex, 9);
    EXPECT_EQ(f.doc->ClientPick.columns.descriptors[9].name, "CreditLimit");
}

TEST(ProjectsForm, TheStatusBoxShowsEachStateWithinItsOwnBox)
{
    ProjectsForm f;
    ASSERT_TRUE(f.Open());
    // The status box's rectangle in view coordinates.
    const QRect box(661, 11, 65, 24);
    // What is looked at right of the box: up to the form's edge.
    const int beyond = f.view->width() - box.left() - box.width();
    // Needs at least 10 pixels past the box, or the overflow check below would look at almost
    // nothing.
    ASSERT_GE(beyond, 10);
    const QColor green(0, 120, 0);
    // Each of the four combinations of search and sort flags is painted and checked in turn.
    for (const auto& [search, sort] :
         {std::pair(false, false), std::pair(true, false), std::pair(false, true), std::pair(true, true)}) {
        f.view->SearchActive = search;
        f.view->SortActive = sort;
        // Grabs the box plus the strip to its right, so the shot's columns from box.width() on lie
        // outside the box.
        const QImage shot =
            f.view->grab(QRect(box.left(), box.top(), box.width() + beyond, box.height())).toImage();
        // The green field inside the frame, and no text past the box.
        EXPECT_EQ(shot.pixelColor(58, 20) == green, search || sort) << search << sort;
        // The shot's top-right pixel counts as background; any strip pixel that differs from it is
        // paint that spilled past the box.
        const QColor blank = shot.pixelColor(shot.width() - 1, 0);
        int painted = 0;
        for (int x = box.width(); x < shot.width(); ++x)
            for (int y = 0; y < shot.height(); ++y)
                painted += shot.pixelColor(x, y) != blank;
        EXPECT_EQ(painted, 0) << search << sort;
    }
}

TEST(ProjectsForm, AMemoIsStoredWithItsRowAndOnlyWithIt)
{
    struct Case
    {
        const char* what;
        const char* status;  // typed into Status, or none
        int saveAnswer;      // to "Save Edited Rec.No: 2 ?"
        const char* stored;  // Scope afterwards
    } cases[] = {
        {"saved", nullptr, IDYES, "Partition walls"},
        {"not saved", nullptr, IDNO, "NULL"},
        {"a save the rule refuses", "Maybe", IDYES, "NULL"},
    };
    // A fresh fixture and database per case, so a memo saved in one case cannot show up in the
    // next.
    for (const auto& c : cases) {
        ProjectsForm f;
        ASSERT_TRUE(f.Open());
        f.GoTo("P1002");
        // P1002's Scope starts empty; Stored reads it as NULL.
        EXPECT_EQ(f.view->MemoEdit1->toPlainText(), "") << c.what;
        f.view->onMessage(ID_EDIT_RECORD, 0, 0);
        ASSERT_TRUE(f.Grid().InEditMode()) << c.what;
        EXPECT_FALSE(f.view->MemoEdit1->isReadOnly());
        f.view->MemoEdit1->setPlainText(QStringLiteral("Partition walls"));
        // Only the refused case types Status, so the save's own rule rejects the row and the memo
        // must not be written either.
        if (c.status) f.Grid().SetColumnText(c.status, f.Column("Status"));
        f.boxes.Answer(c.saveAnswer);
        // Queued for the refusal notice; when nothing is refused it stays unused, which is
        // harmless because each case has its own fixture.
        f.boxes.Answer(IDOK); // the refusal, when there is one
        // Leaving edit mode is what asks the save question and writes the row with both memos.
        f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
        EXPECT_EQ(f.Stored("Scope", "P1002"), c.stored) << c.what;
        // Notes was not typed in: it stays as it was.
        EXPECT_EQ(f.Stored("Notes", "P1002"), "NULL") << c.what;
        if (std::string(c.stored) != "NULL") {
            EXPECT_FALSE(f.Grid().IsEditing()) << c.what;
            // Moving away and back makes the form reread the memo from the saved row, not from
            // what the edit box still holds.
            f.GoTo("P1001");
            f.GoTo("P1002");
            EXPECT_EQ(f.view->MemoEdit1->toPlainText(), "Partition walls") << c.what;
        }
    }
}

TEST(ProjectsForm, AProjectWithBillRowsKeepsItsKeyInEveryColumnThatKeysThem)
{
    // SiteContact also names the project's Sundries rows.
    ProjectsForm f([](const std::string& path) {
        {
            // Plain DAO on the copy before the program opens it, so the form finds the new field
            // when it reads Sundries.
            CDaoDatabase db;
            db.Open(path);
            CDaoTableDef def(&db);
            def.Open("Sundries");
            def.CreateField("SiteContact", dbText, 40);
            // Closed before RunRawSql opens the same file.
            db.Close();
        }
        // The doubled apostrophe is SQL's escape for one quote inside a literal.
        RunRawSql(path, "UPDATE Sundries SET SiteContact = 'S. O''Brien' WHERE ProjNo = 'P1002'");
    });
    ASSERT_TRUE(f.Open());
    // Projects has a SiteContact column too, and the matching name makes it a link into Sundries.
    const int siteContact = f.Column("SiteContact");
    ASSERT_GT(siteContact, 0);
    EXPECT_NE(f.doc->LinkMap.At(siteContact, CProjectsDoc::SundriesLink), -1);
    EXPECT_TRUE(f.view->ColumnSettings.IsLink(siteContact));

    struct Case
    {
        const char* project;
        const char* column;
        // Nonzero refuses the key change; zero lets it go ahead.
        LRESULT answer;
        const char* tables;
    } cases[] = {
        {"P1002", "ProjNo", 1, "Materials Bill List\nLabour Bill List\nPlant Bill List\nSundries table\n"},
        {"P1002", "SiteContact", 1, "Sundries table\n"},
        {"P1001", "SiteContact", 0, ""}, // its Sundries rows name no contact
        {"P1002", "Budget", 0, ""},
        {"P1002", "ClientID", 0, ""},
    };
    for (const auto& c : cases) {
        f.GoTo(c.project);
        // Edit mode first: the check is made only for rows being edited, as the add-mode call at
        // the end shows.
        f.view->onMessage(ID_EDIT_RECORD, 0, 0);
        f.boxes.Clear();
        // The grid asks the view before a key column changes; MAKELPARAM packs the action into the
        // low word and the column into the high word.
        EXPECT_EQ(f.view->onMessage(WM_GRID_QUERYCHANGE, IDC_PROJECTS_GRID,
                                    MAKELPARAM(GridAction::KeyChange, f.Column(c.column))),
                  c.answer)
            << c.project << " " << c.column;
        // A refused change raises exactly one WARNING that lists only the tables whose rows hold
        // the current value.
        if (c.answer) {
            ASSERT_EQ(f.boxes.Count(), 1);
            EXPECT_EQ(f.boxes.Last().text.toStdString(), std::string("Attempting to change a Live Key Index "
                                                                     "!!\nTables effected:\n\n") +
                                                             c.tables + "\nKey Not Changed !!");
            EXPECT_EQ(f.boxes.Last().caption, "WARNING");
        } else {
            EXPECT_EQ(f.boxes.Count(), 0) << c.column;
        }
        // IDNO to the save question that cancelling asks, so nothing is written and the next case
        // starts from the stored row.
        f.boxes.Answer(IDNO);
        f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
    }
    // A row being added is never checked.
    f.view->onMessage(ID_ADD_RECORD, 0, 0);
    // In add mode column 0 is answered 0 without any box, since no table can refer to a row that
    // is not saved yet.
    EXPECT_EQ(f.view->onMessage(WM_GRID_QUERYCHANGE, IDC_PROJECTS_GRID, MAKELPARAM(GridAction::KeyChange, 0)), 0);
}

TEST(ProjectsForm, DeletingAProjectTakesItsBillRowsAndSundriesAndGivesTheStockBack)
{
    ProjectsForm f;
    ASSERT_TRUE(f.Open());
    auto before = f.Snapshot();
    // Only the first member of each pair should move; BLK-140 is used by P1003's rows, so it must
    // stay as it was.
    const auto cement = f.Stock("CEM-425"), doors = f.Stock("DRS-813"), blocks = f.Stock("BLK-140");

    // Three answers: OK to the cursor notice, Yes to the linked warning, Yes to the final
    // question.
    f.Delete("P1001", {IDOK, IDYES, IDYES});
    EXPECT_EQ(f.Texts(), (std::vector<std::string>{CursorText, LinkedWarning(AllFour), SureText}));
    // Every queued answer was used, so the form asked exactly these three questions.
    EXPECT_EQ(f.boxes.PendingAnswers(), 0);

    // P1001 has 6 material, 3 labour, 3 plant and 3 sundry rows.
    auto after = f.Snapshot();
    const std::pair<const char*, std::size_t> drops[] = {
        {"Projects", 1}, {"MaterialBillList", 6}, {"LabourBillList", 3}, {"PlantBillList", 3}, {"Sundries", 3}};
    for (const auto& [table, drop] : drops) {
        // Each table loses exactly the counted rows.
        EXPECT_EQ(after[table].size() + drop, before[table].size()) << table;
        // What stays is what was there.
        for (const auto& row : after[table])
            EXPECT_GE(before[table].count(row), after[table].count(row)) << table << " " << row;
    }
    for (const char* t : {"Projects", "MaterialBillList", "LabourBillList", "PlantBillList", "Sundries"})
        EXPECT_EQ(f.Count(t, "ProjNo = 'P1001'"), 0) << t;
    // Cement goes up by 120 and doors by 8, the amounts P1001's material rows give back.
    EXPECT_EQ(f.Stock("CEM-425"), std::make_pair(cement.first + 120, cement.second));
    EXPECT_EQ(f.Stock("DRS-813"), std::make_pair(doors.first + 8, doors.second));
    EXPECT_EQ(f.Stock("BLK-140"), blocks); // P1003's
    // Three projects remain, at rows 0 to 2.
    EXPECT_EQ(f.Grid().LastPos(), 2);

    // A project without bill rows goes with the grid's own question only.
    f.Grid().BeginAdd();
    f.Grid().SetColumnText("P2001", 0);
    f.Grid().SetColumnText("C005", 1);
    ASSERT_TRUE(f.Grid().EndEditPrompt(true, 2));
    ASSERT_EQ(f.Count("Projects", "ProjNo = 'P2001'"), 1);
    f.Delete("P2001", {IDOK, IDYES});
    EXPECT_EQ(f.Texts(), (std::vector<std::string>{CursorText, "Are You Sure ?"}));
    EXPECT_EQ(f.Count("Projects", "ProjNo = 'P2001'"), 0);
}

// What fails once the delete is committed (reading the list again) is shown,
// and never taken for a delete that was taken back.
TEST(ProjectsForm, ADeleteThatCommittedIsNotReportedAsTakenBack)
{
    // Created idle on the database file; the responder below starts it once the delete is about to
    // commit.
    FailingReads failing("/sampledb.mdb", false);
    ProjectsForm f;
    ASSERT_TRUE(f.Open());
    f.GoTo("P1001");
    f.boxes.SetResponder([&](const MessageBoxRecord& box) {
        // Arms the failure at the last question, so the commit itself succeeds and only the reads
        // after it fail.
        if (box.text == SureText) failing.StartAfterNextCommit();
        return box.text == CursorText ? IDOK : IDYES;
    });
    f.view->onMessage(ID_DELETE_RECORD, 0, 0);
    // Stopped, and the responder dropped, before the checks below read the database themselves.
    failing.Stop();
    f.boxes.SetResponder(nullptr);
    // The failed reread must not mark the grid as a failed save, because the rows are already
    // gone.
    EXPECT_FALSE(f.Grid().SaveFailed());
    for (const char* t : {"Projects", "MaterialBillList", "Sundries"})
        EXPECT_EQ(f.Count(t, "ProjNo = 'P1001'"), 0) << t;
    const auto texts = f.Texts();
    // The final question was asked, so the delete did reach its commit.
    EXPECT_NE(std::find(texts.begin(), texts.end(), SureText), texts.end());
}

// Cases in which the project and all its rows stay.
TEST(ProjectsForm, ACascadeThatCannotRunWhollyDeletesNothing)
{
    struct Case
    {
        const char* what;
        const char* sql;
        std::function<void(ProjectsForm&)> setUp;
        std::vector<int> answers;        // after the row question's OK
        std::vector<std::string> texts;  // after the linked-record warning; "*" part of the text
        int notices;                     // access refused
    } cases[] = {
        {"a sundries delete that fails",
         "CREATE TRIGGER KeepSundries BEFORE DELETE ON Sundries BEGIN SELECT RAISE(ABORT, 'Sundries are "
         "locked'); END",
         {},
         {IDYES, IDYES},
         {SureText, "*Sundries are locked"},
         0},
        {"the project row's delete fails after its bill rows went",
         "CREATE TRIGGER KeepProjects BEFORE DELETE ON Projects BEGIN SELECT RAISE(ABORT, 'Projects are "
         "locked'); END",
         {},
         {IDYES, IDYES},
         {SureText, "*Projects are locked"},
         0},
        {"the Bill of Quantities form open",
         nullptr,
         [](ProjectsForm& f) { f.app.FormOpen[FormIndex::BillofQty] = 1; },
         {IDYES},
         {"Detected either Bill of Quantities, or Sundries\nform to be open !! Please close first before\n"
          "continuing !!"},
         0},
        {"no right to delete sundries",
         nullptr,
         [](ProjectsForm& f) {
             // Sundries gets a different right string from Projects and BillOfQty; the form
             // refuses with one notice through dialogs and asks nothing more.
             f.app.AccessControlOn = 1;
             f.app.Rights[RightsIndex::Projects] = "RECD";
             f.app.Rights[RightsIndex::BillOfQty] = "RECD";
             f.app.Rights[RightsIndex::Sundries] = "REC";
             f.view->FormRights = "RECD";
         },
         {IDYES},
         {},
         1},
        {"no to the warning", nullptr, {}, {IDNO}, {}, 0},
        {"no at the last question", nullptr, {}, {IDYES, IDNO}, {SureText}, 0},
    };
    for (const auto& c : cases) {
        // Each case gets its own copy, so a trigger installed here exists only for that case.
        ProjectsForm f([&c](const std::string& path) {
            if (c.sql) RunRawSql(path, c.sql);
        });
        ASSERT_TRUE(f.Open()) << c.what;
        const auto before = f.Snapshot();
        // Runs after Open because some setups write to the view.
        if (c.setUp) c.setUp(f);
        // IDOK answers the cursor notice that comes before every case's own answers.
        std::vector<int> answers{IDOK};
        answers.insert(answers.end(), c.answers.begin(), c.answers.end());
        f.Delete("P1003", answers);
        const auto texts = f.Texts();
        // Cursor notice and linked warning come first, then the case's texts, and nothing else.
        ASSERT_EQ(texts.size(), c.texts.size() + 2) << c.what;
        EXPECT_EQ(texts[1], LinkedWarning(AllFour)) << c.what;
        // An expected text starting with "*" only has to appear within the box text; any other
        // must match whole.
        ExpectTextsFrom(texts, 2, c.texts, c.what);
        EXPECT_EQ(f.dialogs.Count(), c.notices) << c.what;
        // Nothing changes in any table: bill rows deleted before a later step failed are restored
        // as well.
        EXPECT_EQ(f.Snapshot(), before) << c.what;
        EXPECT_EQ(f.Grid().LastPos(), 3) << c.what;
        f.app.FormOpen[FormIndex::BillofQty] = 0;
    }
}

TEST(ProjectsForm, AUserSearchesSortsPicksAClientAndEditsTheStoredRows)
{
    ProjectsForm f;
    ASSERT_TRUE(f.Open());
    auto& v = *f.view;
    // Wildcards on both sides match Marine anywhere in the site address.
    v.Criteria.criteria[f.Column("SiteAddress")] = "*Marine*";
    ASSERT_TRUE(v.RequeryTable(1, false));
    // Marks ProjectTitle as the only sort column; OrderSortColumns turns the marks into the order
    // the requery uses.
    v.Criteria.sortSelected[f.Column("ProjectTitle")] = true;
    v.Criteria.sortPrecedence[f.Column("ProjectTitle")] = 1;
    v.OrderSortColumns();
    ASSERT_TRUE(v.RequeryTable(1, false));
    // Boundary wall before Townhouses A.
    EXPECT_EQ(f.Keys(), (std::vector<std::string>{"P1003", "P1001"}));

    // Edit P1003: on the client column the client list shows; picking
    // Greenfield Schools Trust fills both client columns.
    f.GoTo("P1003");
    v.onMessage(ID_EDIT_RECORD, 0, 0);
    ASSERT_TRUE(f.Grid().InEditMode());
    f.Grid().FocusColumn(1);
    // Focusing the client column and notifying from it swaps the one-row client grid for the full
    // client list.
    v.OnGridColumnNotify(IDC_PROJECTS_GRID, 1);
    EXPECT_FALSE(v.OneColumnShown);
    CTableGrid& list = *v.PickLists[0].ListGrid;
    EXPECT_TRUE(list.isVisible());
    // Eight clients to pick from, at rows 0 to 7.
    EXPECT_EQ(list.LastPos(), 7);
    for (long p = 0; p <= list.LastPos(); ++p) {
        list.GoToRecord(p);
        if (list.GetFieldText(0, true, false) == "C004") break;
    }
    // Notifying from the list's column 0 copies the chosen client into both client columns of the
    // edited row.
    v.OnGridColumnNotify(IDC_PROJECTS_CLIENT_LIST, 0);
    EXPECT_EQ(f.Grid().GetColumnText(1), "C004");
    EXPECT_EQ(f.Grid().GetColumnText(2), "Greenfield Schools Trust");
    f.boxes.Answer(IDYES);
    v.onMessage(ID_CANCEL_EDITS, 0, 0);
    EXPECT_FALSE(f.Grid().IsEditing());
    EXPECT_EQ(f.Stored("ClientID", "P1003"), "C004");
    EXPECT_EQ(f.Stored("ClientName", "P1003"), "Greenfield Schools Trust");
    EXPECT_EQ(f.Stored("ProjectTitle", "P1003"), "Boundary wall");
    // The memo was not touched during the edit and is saved back unchanged.
    EXPECT_EQ(f.Stored("Scope", "P1003"), "180 m wall, sliding gate.");
    // The client row follows the saved project.
    EXPECT_TRUE(v.OneColumnShown);
    EXPECT_EQ(v.PickLists[0].OneColumnGrid->GetFieldText(0, true, false), "C004");
    EXPECT_EQ(f.Count("Projects"), 4);

    // A new project takes the keyboard: the client row read for it keeps none.
    f.frame->activateWindow();
    v.onMessage(ID_ADD_RECORD, 0, 0);
    ASSERT_TRUE(f.Grid().InAddMode());
    QWidget* focus = QApplication::focusWidget();
    if (focus) {
        EXPECT_TRUE(f.Grid().isAncestorOf(focus)) << focus->metaObject()->className();
    }
}

// A sort or a search of the client list that the user cancels from its
// progress window leaves the list, its row, its sort and search and the file
// as they were, and the edit goes on; the same read not cancelled goes
// through.
TEST(ProjectsForm, AClientListSortOrSearchCancelledFromItsProgressLeavesTheListAsItWas)
{
    // Inserts 6000 extra clients in one transaction, so a read of the list takes long enough to
    // show progress.
    const auto manyClients = [](const std::string& path) {
        CDaoDatabase db;
        db.Open(path);
        // Enough rows that reading them sorted takes many reports of the engine.
        CDaoTransaction tx(db);
        // Address numbers come out of key order, so a sort by Address changes the first rows
        // shown.
        for (int i = 0; i < 6000; ++i)
            db.Execute("INSERT INTO Client (ClientID, ClientName, Address) VALUES ('K" +
                       std::to_string(10000 + i) + "', 'Client " + std::to_string(i) + "', 'Road " +
                       std::to_string((i * 7919) % 6000) + "')");
        tx.Commit();
        db.Close();
    };
    struct Case
    {
        const char* what;
        bool sort;
    } cases[] = {{"sort", true}, {"search", false}};
    // Shows progress at once; reset to 1000 at the end so later tests get the usual delay.
    CListWork::ShowProgressAfter(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectsForm f(manyClients);
        ASSERT_TRUE(f.Open());
        auto& v = *f.view;
        f.GoTo("P1003");
        v.onMessage(ID_EDIT_RECORD, 0, 0);
        ASSERT_TRUE(f.Grid().InEditMode());
        f.Grid().FocusColumn(1);
        v.OnGridColumnNotify(IDC_PROJECTS_GRID, 1);
        CPickList& pick = v.PickLists[0];
        ASSERT_TRUE(pick.ListGrid->isVisible());
        CTableGrid& list = *pick.ListGrid;
        // The list's first rows, the grid left on the row it was on.
        const auto firstRows = [&list] {
            const long keep = list.CurrentPos();
            std::vector<std::string> keys;
            for (long p = 0; p < 20; ++p) {
                list.GoToRecord(p);
                keys.push_back(list.GetFieldText(0, true, false));
            }
            list.GoToRecord(keep);
            return keys;
        };
        // Starts off row 0, so keeping the current position is a real check.
        list.GoToRecord(7);
        const std::vector<std::string> shown = firstRows();
        const std::string statement = pick.Recordset->GetSQL();
        const long current = list.CurrentPos();
        const std::string currentKey = list.GetFieldText(0, true, false);
        const ColumnCriteria criteria = pick.Criteria;
        const auto order = pick.SortOrder;
        const auto clients = f.Rows("Client");
        const auto projects = f.Rows("Projects");
        const int boxes = f.boxes.Count();

        bool cancelled = false;
        QTimer watch;
        // A zero-interval timer fires while the read pumps events, and it cancels the first
        // progress window once.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* progress = v.findChild<QProgressDialog*>();
            if (!progress || cancelled) return;
            progress->cancel();
            cancelled = true;
        });
        watch.start(0);
        if (c.sort) {
            // Queued for the next dialog the form opens; clicks the Address box and accepts.
            f.dialogs.Push([](QDialog* d) {
                static_cast<CSortOptionsDlg*>(d)->ColumnBox(2)->click(); // Address
                d->accept();
            });
            v.onMessage(ID_PROJECTS_PICK_SORT, 0, 0);
        } else {
            f.dialogs.Push([](QDialog* d) {
                // One row, found by reading every row.
                QTest::keyClicks(static_cast<CSearchOptionsDlg*>(d)->Field(2), "Road 5999");
                d->accept();
            });
            v.onMessage(ID_PROJECTS_PICK_SEARCH, 0, 0);
        }
        watch.stop();
        // Without a cancel the read finished before any progress showed, and the checks below
        // would prove nothing.
        ASSERT_TRUE(cancelled);
        // The dialog's own question before the read, and nothing after.
        ASSERT_EQ(f.boxes.Count(), boxes + 1);
        EXPECT_EQ(f.boxes.Last().text, "OK to continue ?");
        EXPECT_FALSE(v.findChild<QProgressDialog*>());
        EXPECT_EQ(list.CurrentPos(), current);
        EXPECT_EQ(list.GetFieldText(0, true, false), currentKey);
        EXPECT_EQ(pick.Recordset->GetSQL(), statement);
        EXPECT_EQ(firstRows(), shown);
        EXPECT_FALSE(pick.SortActive);
        EXPECT_FALSE(pick.SearchActive);
        EXPECT_EQ(pick.SortOrder, order);
        EXPECT_EQ(pick.Criteria.sortSelected, criteria.sortSelected);
        EXPECT_EQ(pick.Criteria.criteria, criteria.criteria);
        EXPECT_EQ(f.Rows("Client"), clients);
        EXPECT_EQ(f.Rows("Projects"), projects);
        EXPECT_TRUE(f.Grid().InEditMode());
        EXPECT_TRUE(list.isVisible());

        // The same read not cancelled goes through.
        if (c.sort) {
            f.dialogs.Push([](QDialog* d) {
                static_cast<CSortOptionsDlg*>(d)->ColumnBox(2)->click();
                d->accept();
            });
            v.onMessage(ID_PROJECTS_PICK_SORT, 0, 0);
            EXPECT_TRUE(pick.SortActive);
            // The same sort run to the end does reorder the first rows.
            EXPECT_NE(firstRows(), shown);
        } else {
            f.dialogs.Push([](QDialog* d) {
                QTest::keyClicks(static_cast<CSearchOptionsDlg*>(d)->Field(2), "Road 5999");
                d->accept();
            });
            v.onMessage(ID_PROJECTS_PICK_SEARCH, 0, 0);
            EXPECT_TRUE(pick.SearchActive);
            // The search leaves exactly one row, the one holding Road 5999.
            EXPECT_EQ(list.LastPos(), 0);
            EXPECT_EQ(list.GetFieldText(2, true, false), "Road 5999");
        }
    }
    CListWork::ShowProgressAfter(1000);
}

TEST(ProjectsForm, AClientAnotherUserDeletedSinceThePickIsRefusedAndTheEditStaysForAnotherPick)
{
    ProjectsForm f;
    ASSERT_TRUE(f.Open());
    auto& v = *f.view;
    CTableGrid& list = *v.PickLists[0].ListGrid;
    // Opens the client list from the client column, moves to client and picks it, checking that
    // the edited row took the key.
    const auto pick = [&](const std::string& client) {
        f.Grid().FocusColumn(1);
        v.OnGridColumnNotify(IDC_PROJECTS_GRID, 1);
        ASSERT_FALSE(v.OneColumnShown);
        GoToRow(list, client);
        v.OnGridColumnNotify(IDC_PROJECTS_CLIENT_LIST, 0);
        ASSERT_EQ(f.Grid().GetColumnText(1), client);
    };
    f.GoTo("P1004");
    v.onMessage(ID_EDIT_RECORD, 0, 0);
    ASSERT_TRUE(f.Grid().InEditMode());
    pick("C008"); // a client with no projects, which its form lets go
    {
        // A second connection deletes the picked client after the pick but before the save.
        CDaoDatabase other;
        other.Open(f.path);
        other.Execute("DELETE FROM Client WHERE ClientID = 'C008'", dbFailOnError);
    }
    // Cleared so that Last is the reply to this save.
    f.boxes.Clear();
    f.boxes.Answer(IDYES);
    v.onMessage(ID_CANCEL_EDITS, 0, 0);
    EXPECT_NE(
        f.boxes.Last().text.toStdString().find(
            "The Client of this record has been deleted\nby another user !!\nThe record cannot be saved !!"),
        std::string::npos)
        << f.boxes.Last().text.toStdString();
    // The refused save leaves the stored client as it was.
    EXPECT_EQ(f.Stored("ClientID", "P1004"), "C004");
    EXPECT_EQ(f.Stored("ClientName", "P1004"), "Greenfield Schools Trust");
    // Lets queued work after the refusal run before edit mode is checked.
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.Grid().InEditMode());
    // Back on the client column the list no longer offers the client that went.
    f.Grid().FocusColumn(1);
    v.OnGridColumnNotify(IDC_PROJECTS_GRID, 1);
    // The list is read again: the deleted client is gone and every remaining client is offered.
    const auto offered = ColumnTextsInPlace(list, 0);
    EXPECT_EQ(std::find(offered.begin(), offered.end(), "C008"), offered.end());
    EXPECT_EQ(long(offered.size()), f.Count("Client"));
    pick("C006");
    f.boxes.Answer(IDYES);
    v.onMessage(ID_CANCEL_EDITS, 0, 0);
    EXPECT_FALSE(f.Grid().IsEditing());
    EXPECT_EQ(f.Stored("ClientID", "P1004"), "C006");
    EXPECT_EQ(f.Stored("ClientName", "P1004"), "Kestrel Farms");
}

TEST(ProjectsForm, ASecondUserChangingTheRowMeanwhileIsNotOverwritten)
{
    ProjectsForm f;
    ASSERT_TRUE(f.Open());
    f.GoTo("P1004");
    f.view->onMessage(ID_EDIT_RECORD, 0, 0);
    f.view->MemoEdit2->setPlainText(QStringLiteral("Re-tender in June"));
    {
        // A second connection changes Notes while the form holds the row in edit mode.
        CDaoDatabase other;
        other.Open(f.path);
        other.Execute("UPDATE Projects SET Notes = 'Lost on price' WHERE ProjNo = 'P1004'", dbFailOnError);
        other.Close();
    }
    // Yes to the save question, then OK to the notice about the other change.
    f.boxes.Answer(IDYES);
    f.boxes.Answer(IDOK);
    f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
    // The other user's Notes stays; the typed memo is not written over it.
    EXPECT_EQ(f.Stored("Notes", "P1004"), "Lost on price");
    EXPECT_TRUE(f.Grid().InEditMode()); // the typed memo waits to be saved again or cancelled
    EXPECT_EQ(f.view->MemoEdit2->toPlainText(), "Re-tender in June");
}

TEST(ProjectsForm, ProjectsPrintAloneOrGroupedUnderTheirClients)
{
    ProjectsForm f;
    ASSERT_TRUE(f.Open());
    // Row 1 of the print choice groups projects under their clients; row 0 prints the listed
    // projects alone.
    const auto print = [&f](int row) {
        f.PrintListing(*f.view, row);
        return f.ReportText();
    };

    const std::string grouped = print(1);
    // Each client's row (its contact is no Projects column) heads its projects.
    const auto c001 = TextPositions(grouped, {"Harbour View Developments", "Lindiwe Zulu", "P1001", "P1003"});
    const auto c002 = TextPositions(grouped, {"O'Brien Property Trust", "Sean O'Brien", "P1002"});
    const auto c004 = TextPositions(grouped, {"Greenfield Schools Trust", "Dr M. Pillay", "P1004"});
    // Each of C001's entries comes after its client name and before the next client's name.
    for (std::size_t i = 1; i < c001.size(); ++i) {
        EXPECT_LT(c001[0], c001[i]);
        EXPECT_LT(c001[i], c002[0]);
    }
    // P1002, the last entry in C002's group, comes before C004's name.
    EXPECT_LT(c002[2], c004[0]);
    EXPECT_LT(c004[0], c004[2]);
    EXPECT_EQ(grouped.find("Summit Retail Centres"), std::string::npos) << "a client without projects";
    const std::string printed = f.PrintedText("Grouped");
    EXPECT_NE(printed.find("Greenfield Schools Trust"), std::string::npos) << printed;
    EXPECT_NE(printed.find("P1004"), std::string::npos) << printed;
    // Closing all report documents makes the next ReportText read only the new report.
    f.reports->CloseAllDocuments();

    // Alone: the searched projects only, no client rows.
    f.view->Criteria.criteria[f.Column("Status")] = "Open";
    ASSERT_TRUE(f.view->RequeryTable(1, false));
    const std::string alone = print(0);
    TextPositions(alone, {"P1002", "P1003"});
    EXPECT_EQ(alone.find("P1001"), std::string::npos) << alone;
    EXPECT_EQ(alone.find("Lindiwe Zulu"), std::string::npos) << alone;
}

} // namespace
