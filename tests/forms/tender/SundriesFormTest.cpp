#include "app/AppFrame.h"
#include "app/core/CommandIds.h"
#include "app/core/CurrencyFormat.h"
#include "app/core/MessageIds.h"
#include "app/core/Rights.h"
#include "app/core/Settings.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/GridCell.h"
#include "forms/framework/PrintOrderDlg.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/SearchOptionsDlg.h"
#include "forms/framework/SortOptionsDlg.h"
#include "forms/framework/TableGrid.h"
#include "forms/framework/TwoStateButton.h"
#include "forms/tender/SundriesDoc.h"
#include "forms/tender/SundriesView.h"
#include "reports/ReportTarget.h"
#include "reports/ReportView.h"
#include "reports/core/ReportFonts.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"
#include "support/FormFixture.h"
#include "support/ReportPdf.h"
#include "support/TestDatabase.h"

#include "platform/dao/Dao.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace Id = SundriesId;

// The Project Sundries form and the report template on a copy of the sample database.
struct SundriesForm : FormFixture<>
{
    CSundriesView* view = nullptr;
    CSundriesDoc* doc = nullptr;

    // prepare: changes made through the database layer before the form opens.
    explicit SundriesForm(const std::function<void(CDaoDatabase&)>& prepare = {})
    {
        CopySample(prepare);
        UseDefaultDependencySelections();
        OpenDatabase();
        ShowFrameOnTables(760);
        AddReports();
        AddForm<CSundriesDoc, CSundriesView>(DocTemplateId::Sundries, TemplateIndex::Sundries);
    }

    bool Open() { return OpenThrough(&CMainFrame::OnSundries, doc, view) && view->HasGrids(); }

    CTableGrid& Sundries() const { return *view->Grid; }
    CTableGrid& Projects() const { return *view->ProjectsGrid; }
    std::string CurrentProject() const { return Projects().GetFieldText(0, true, false); }
    void MoveProject(int command) { view->onMessage(WM_NAVIGATE, command, Id::ProjectsNavigator); }
    void GoToProject(const std::string& project)
    {
        MoveProject(NavigatorCommand::First);
        for (int i = 0; i < 10 && CurrentProject() != project; ++i)
            MoveProject(NavigatorCommand::Next);
        ASSERT_EQ(CurrentProject(), project);
    }
    long Count(const std::string& where) { return FormFixture::Count("Sundries", where); }
    // Types text into a column of the grid's current row.
    static void Type(CTableGrid& grid, int column, const std::string& text)
    {
        grid.FocusColumn(column);
        CGridCell* cell = grid.Cell(grid.FocusRow(), grid.FocusVisibleColumn());
        ASSERT_NE(cell, nullptr);
        cell->setFocus();
        cell->selectAll();
        QTest::keyClicks(cell, QString::fromStdString(text));
    }
    // Moves on to the next column with the arrow key, as a user does, and types there.
    static void TypeNext(CTableGrid& grid, const std::string& text)
    {
        // At the end of the typed text the first press stays in the cell, the second moves on.
        const int from = grid.FocusAbsoluteColumn();
        for (int i = 0; i < 2 && grid.FocusAbsoluteColumn() == from; ++i)
            QTest::keyClick(grid.Cell(grid.FocusRow(), grid.FocusVisibleColumn()), Qt::Key_Right);
        ASSERT_EQ(grid.FocusAbsoluteColumn(), from + 1);
        CGridCell* cell = grid.Cell(grid.FocusRow(), grid.FocusVisibleColumn());
        ASSERT_NE(cell, nullptr);
        cell->selectAll();
        QTest::keyClicks(cell, QString::fromStdString(text));
    }
    // The search dialog's own question is answered Yes; then the answers given.
    void Search(int column, const std::string& text, const std::vector<int>& answers = {})
    {
        boxes.Answer(IDYES); // OK to continue ?
        for (int a : answers)
            boxes.Answer(a);
        dialogs.Push([column, text](QDialog* d) {
            auto* field = static_cast<CSearchOptionsDlg*>(d)->Field(column);
            field->clear();
            QTest::keyClicks(field, QString::fromStdString(text));
            d->accept();
        });
        view->onMessage(Id::SundriesSearch, 0, 0);
    }
};

const std::string NoProjectText =
    "Could not find a Project to attach to the Sundries record !!\nOperation will be Cancelled !!";

// What a save says when another user deleted the row's project meanwhile.
const char* const DeletedProjectText =
    "The Project of this record has been deleted\nby another user !!\nThe record cannot be saved !!";

std::string Quoted(std::string text)
{
    for (std::size_t at = text.find('\''); at != std::string::npos; at = text.find('\'', at + 2))
        text.insert(at, "'");
    return "'" + text + "'";
}

void AddProject(CDaoDatabase& db, const std::string& key, const std::vector<std::string>& items)
{
    const auto quoted = Quoted;
    db.Execute("INSERT INTO Projects (ProjNo, ClientID, ClientName) VALUES (" + quoted(key) + ", 'C001', 'Harbour')",
               dbFailOnError);
    for (const auto& item : items)
        db.Execute("INSERT INTO Sundries (ProjNo, Item, Cost) VALUES (" + quoted(key) + ", " + quoted(item) + ", 10)",
                   dbFailOnError);
}

} // namespace

TEST(SundriesForm, OpensWithTheProjectListOverTheFirstProjectsSundries)
{
    SundriesForm f;
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(f.app.FormOpen[FormIndex::Sundries], 1);
    EXPECT_EQ(f.doc->GetTitle(), "Project Sundries (Diverse Items) Form");
    EXPECT_EQ(f.doc->TableNames[0], " Sundries ");
    EXPECT_EQ(f.doc->TableNames[1], " Projects ");
    // The key and the receipt picture are read and written but not shown.
    EXPECT_EQ(f.doc->SundriesSelect, "SELECT [ProjNo], [Item], [Cost], [IncurredDate], [SundryNo], [Receipt] ");
    EXPECT_EQ(f.doc->HiddenColumnCount, 2);
    EXPECT_EQ(f.view->ColumnCount, 4);
    // The form's own dependency selection; the wide site address stands last.
    EXPECT_EQ(f.doc->ProjectsSelect,
              "SELECT [ProjNo], [ClientID], [TenderDate], [Budget], [StartDate], [SiteAddress] ");
    EXPECT_EQ(f.doc->Links[0], 0);
    EXPECT_EQ(f.doc->Links[1], -1);
    EXPECT_EQ(f.doc->ProjectsColumnChoices[0].name, "ClientName");
    EXPECT_EQ(f.doc->ProjectsColumnChoices[0].flagIndex, 2);
    // The project key is a link column nobody types.
    EXPECT_TRUE(f.view->ColumnSettings.IsLink(0));
    EXPECT_FALSE(f.view->ColumnSettings.IsEditable(0));
    EXPECT_TRUE(f.view->ColumnSettings.IsEditable(1));
    EXPECT_TRUE(f.view->ProjectsList.ListSettings.IsLink(0));

    EXPECT_EQ(f.Projects().LastPos(), 3);
    EXPECT_EQ(f.CurrentProject(), "P1001");
    EXPECT_EQ(ColumnTextsInPlace(f.Sundries(), 1),
              (std::vector<std::string>{"Toilet hire", "Skip bins", "Plan copies"}));
    // Everything of the sundries stands under the project list.
    const int pb = 77 + f.Projects().GridHeight();
    EXPECT_EQ(f.view->ProjectsGridBottom, pb);
    EXPECT_EQ(f.Sundries().y(), pb + 64);
    EXPECT_EQ(f.view->AddButton->geometry().topLeft(), QPoint(185, pb + 9));
    EXPECT_EQ(f.view->Layout().statusBox.top(), pb + 8);
    std::vector<DependencyParent> parents = f.view->DependencyParents();
    ASSERT_EQ(parents.size(), 1u);
    EXPECT_EQ(parents[0].selection, DependencySelectionIndex::SundriesProjects);
}

TEST(SundriesForm, EachProjectShowsExactlyItsOwnSundriesAndAnEmptyOneStartsAdding)
{
    SundriesForm f([](CDaoDatabase& db) { db.Execute("DELETE FROM Sundries WHERE ProjNo = 'P1003'", dbFailOnError); });
    ASSERT_TRUE(f.Open());
    for (const char* project : {"P1001", "P1002", "P1003", "P1004"}) {
        ASSERT_EQ(f.CurrentProject(), project);
        const auto keys = ColumnTextsInPlace(f.Sundries(), 0);
        EXPECT_EQ(long(keys.size()), f.Count(std::string("ProjNo = '") + project + "'")) << project;
        for (const auto& key : keys)
            EXPECT_EQ(key, project);
        if (std::string(project) == "P1003") {
            EXPECT_TRUE(f.Sundries().InAddMode());
            EXPECT_FALSE(f.view->AddButton->HasEnabledLook());
            EXPECT_TRUE(f.view->CancelButton->HasEnabledLook());
        } else {
            EXPECT_FALSE(f.Sundries().IsEditing()) << project;
        }
        f.MoveProject(NavigatorCommand::Next);
    }
    // Back from the last project to the first.
    f.MoveProject(NavigatorCommand::First);
    EXPECT_EQ(ColumnTextsInPlace(f.Sundries(), 1).size(), 3u);
}

TEST(SundriesForm, ANewSundryIsSavedUnderTheCurrentProjectsStoredKey)
{
    // Keys that a quoted display text would get wrong: an apostrophe, and
    // one that reads like SQL.
    for (const std::string key : {"P1002", "O'Neil 7", "x'Or'1'='1"}) {
        SundriesForm f([&](CDaoDatabase& db) {
            if (key != "P1002") AddProject(db, key, {"Permit"});
        });
        ASSERT_TRUE(f.Open()) << key;
        f.GoToProject(key);
        const long before = f.Count("");
        f.view->onMessage(ID_ADD_RECORD, 0, 0);
        ASSERT_TRUE(f.Sundries().InAddMode()) << key;
        // The new row shows its project from the start: its required key column is never blank.
        EXPECT_EQ(f.Sundries().PendingValue(0), key);
        EXPECT_FALSE(f.Sundries().HasTypedNewRow());
        SundriesForm::Type(f.Sundries(), 1, "Crane permit");
        SundriesForm::TypeNext(f.Sundries(), "640");
        f.boxes.SetResponder([](const MessageBoxRecord&) { return IDYES; });
        f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
        EXPECT_FALSE(f.Asked(NoProjectText)) << key;
        EXPECT_EQ(f.Count(""), before + 1) << key;
        CDaoRecordset rs(f.app.Database.get());
        rs.Open(dbOpenDynaset, "SELECT ProjNo FROM Sundries WHERE Item = 'Crane permit'");
        ASSERT_FALSE(rs.IsEOF()) << key;
        EXPECT_EQ(VariantToText(rs.GetFieldValue(0)), key);
        // The list shows it among the project's own rows.
        const auto items = ColumnTextsInPlace(f.Sundries(), 1);
        EXPECT_NE(std::find(items.begin(), items.end(), "Crane permit"), items.end()) << key;
        EXPECT_EQ(long(items.size()), f.Count("ProjNo = " + Quoted(key)));
    }
}

TEST(SundriesForm, ANewSundryForAProjectAnotherUserDeletedIsRefusedAndTheListsAreReadAgain)
{
    for (const std::string key : {"P1002", "O'Neil 7"}) {
        SundriesForm f([&](CDaoDatabase& db) {
            if (key != "P1002") AddProject(db, key, {"Permit"});
        });
        ASSERT_TRUE(f.Open()) << key;
        f.GoToProject(key);
        const long before = f.Count("");
        f.view->onMessage(ID_ADD_RECORD, 0, 0);
        ASSERT_TRUE(f.Sundries().InAddMode()) << key;
        SundriesForm::Type(f.Sundries(), 1, "Crane permit");
        // Another copy of the program deletes the project with its sundries meanwhile.
        {
            CDaoDatabase other;
            other.Open(f.path);
            CDaoTransaction tx(other);
            other.Execute("DELETE FROM Sundries WHERE ProjNo = " + Quoted(key), dbFailOnError);
            other.Execute("DELETE FROM Projects WHERE ProjNo = " + Quoted(key), dbFailOnError);
            tx.Commit();
        }
        const long left = f.Count("");
        f.boxes.SetResponder([](const MessageBoxRecord&) { return IDYES; });
        f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
        EXPECT_NE(f.boxes.Last().text.toStdString().find(DeletedProjectText), std::string::npos) << key;
        EXPECT_LT(left, before) << key;
        EXPECT_EQ(f.Count(""), left) << key;
        EXPECT_EQ(f.Count("ProjNo = " + Quoted(key)), 0) << key;
        QCoreApplication::processEvents();
        // The row is gone with its project, and the lists show the file as it is now.
        EXPECT_FALSE(f.Sundries().IsEditing()) << key;
        const auto projects = ColumnTextsInPlace(f.Projects(), 0);
        EXPECT_EQ(std::find(projects.begin(), projects.end(), key), projects.end()) << key;
        EXPECT_EQ(long(projects.size()), CountRows(*f.app.Database, "Projects", "")) << key;
    }
}

TEST(SundriesForm, WithoutAProjectLinkANewRowIsRefusedAndNothingIsWritten)
{
    SundriesForm f([](CDaoDatabase& db) {
        CDaoTableDef def(&db);
        def.Open("Sundries");
        def.DeleteField("ProjNo");
    });
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(f.doc->ProjectKeyColumn(), -1);
    // The whole table shows, and searching it changes nothing.
    EXPECT_EQ(f.Sundries().LastPos() + 1, f.Count(""));
    EXPECT_EQ(f.view->BuildSearchSortClause(), "");
    const long before = f.Count("");
    f.view->onMessage(ID_ADD_RECORD, 0, 0);
    ASSERT_TRUE(f.Sundries().InAddMode());
    SundriesForm::Type(f.Sundries(), 0, "Orphan item");
    f.boxes.SetResponder([](const MessageBoxRecord&) { return IDYES; });
    f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
    EXPECT_TRUE(f.Asked(NoProjectText));
    EXPECT_EQ(f.Count(""), before);
    EXPECT_EQ(f.Count("Item = 'Orphan item'"), 0);
}

TEST(SundriesForm, AUserSearchesSortsAndEditsWithinTheProject)
{
    SundriesForm f;
    ASSERT_TRUE(f.Open());
    f.GoToProject("P1004");
    // Sort by cost, descending.
    f.dialogs.Push([](QDialog* d) {
        auto* dlg = static_cast<CSortOptionsDlg*>(d);
        dlg->ColumnBox(2)->click();
        if (dlg->AscendingBox()->isChecked()) dlg->AscendingBox()->click();
        d->accept();
    });
    f.view->onMessage(Id::SundriesSort, 0, 0);
    EXPECT_TRUE(f.view->SortActive);
    EXPECT_EQ(ColumnTextsInPlace(f.Sundries(), 1),
              (std::vector<std::string>{"Services", "Site office", "Insurance", "Safety file"}));
    // "S" finds rows of other projects too (Skip bins, Security); only this project's show.
    f.Search(1, "S");
    EXPECT_TRUE(f.view->SearchActive);
    EXPECT_EQ(ColumnTextsInPlace(f.Sundries(), 1),
              (std::vector<std::string>{"Services", "Site office", "Safety file"}));
    EXPECT_EQ(f.view->LastClause.text, "[ProjNo] = 'P1004' And [Item] Like 'S*'  ORDER BY [Cost] DESC");
    EXPECT_FALSE(f.view->AddButton->HasEnabledLook()); // no new rows into a search

    // Edit the cost of the first row shown.
    f.view->onMessage(ID_EDIT_RECORD, 0, 0);
    ASSERT_TRUE(f.Sundries().InEditMode());
    SundriesForm::Type(f.Sundries(), 2, "5000");
    f.boxes.Answer(IDYES); // Save Edited Rec.No: 1 ?
    f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
    EXPECT_EQ(f.boxes.Last().text.toStdString(), "Save Edited Rec.No: 1 ?");
    EXPECT_EQ(f.Count("ProjNo = 'P1004' AND Item = 'Services' AND Cost = 5000"), 1);
    EXPECT_EQ(f.Count(""), 11);

    // A search that finds nothing in the project: the list shows no rows, the
    // project term still in front of the never-matching criterion.
    f.Search(1, "Toilet", {IDNO});
    EXPECT_EQ(f.Sundries().LastPos(), -1);
    EXPECT_TRUE(f.Asked("NO RECORDS FOUND !!\n\nSet search criteria, possibly without\napostrophes, forward slashes "
                        "etc.\n\nDo yo wish to reset the Search Engine?"));
}

TEST(SundriesForm, AFailedSearchRetriesWithinTheProjectEvenWhenTheKeyHoldsLike)
{
    SundriesForm f([](CDaoDatabase& db) { AddProject(db, "Like 9", {"Hoarding"}); });
    ASSERT_TRUE(f.Open());
    f.GoToProject("Like 9");
    f.Search(1, "Nothing", {IDNO});
    EXPECT_EQ(f.Sundries().LastPos(), -1);
    EXPECT_EQ(f.view->LastClause.text, "[ProjNo] = 'Like 9' And [Item] Like 'Nothing*' ");
    // No database error: the retry cut the clause at the search's Like, not the key's.
    ASSERT_EQ(f.boxes.Count(), 2);
    EXPECT_EQ(f.boxes.Last().text.left(19), "NO RECORDS FOUND !!");
    f.Search(1, "Hoa");
    EXPECT_EQ(ColumnTextsInPlace(f.Sundries(), 1), (std::vector<std::string>{"Hoarding"}));
}

TEST(SundriesForm, ABlockDeleteRemovesOnlyTheCurrentProjectsSearchedRows)
{
    // "Pla" matches Plan copies (P1001) and Plan fee (P1002), and the key
    // that reads like SQL would reach both if it were written unquoted.
    for (const std::string project : {"P1001", "x'Or'1'='1"}) {
        SundriesForm f([](CDaoDatabase& db) { AddProject(db, "x'Or'1'='1", {"Plant hire", "Fuel"}); });
        ASSERT_TRUE(f.Open()) << project;
        f.GoToProject(project);
        const long total = f.Count("");
        const long projectRows = long(ColumnTextsInPlace(f.Sundries(), 0).size());
        f.Search(1, "Pla");
        ASSERT_EQ(f.Sundries().LastPos(), 0) << project;
        f.boxes.Clear();
        f.boxes.Answer(IDYES); // delete all the records displayed
        f.boxes.Answer(IDYES); // absolutely sure
        f.view->onMessage(ID_DELETE_RECORD, 0, 0);
        EXPECT_TRUE(f.Asked("Are You Absolutely Sure ?\n\nAll THE RECORDS DISPLAYED WILL BE DELETED !!"));
        EXPECT_FALSE(f.Asked("Records could not be deleted !!"));
        EXPECT_EQ(f.Count(""), total - 1) << project;
        EXPECT_EQ(f.Count("Item = 'Plan fee' AND ProjNo = 'P1002'"), 1) << project;
        EXPECT_EQ(f.Count("Item LIKE 'Pla*'"), 2) << project;
        // The search is reset: the project's other rows show.
        EXPECT_FALSE(f.view->SearchActive);
        EXPECT_EQ(f.Sundries().LastPos() + 1, projectRows - 1) << project;
    }
}

TEST(SundriesForm, MovingToAnotherProjectWithATypedNewRowAsksFirst)
{
    SundriesForm f;
    ASSERT_TRUE(f.Open());
    // A blank new row just goes with the project.
    f.view->onMessage(ID_ADD_RECORD, 0, 0);
    f.boxes.Clear();
    f.MoveProject(NavigatorCommand::Next);
    EXPECT_EQ(f.boxes.Count(), 0);
    ASSERT_EQ(f.CurrentProject(), "P1002");
    EXPECT_EQ(f.Sundries().LastPos(), 1);
    f.view->onMessage(ID_ADD_RECORD, 0, 0);
    ASSERT_TRUE(f.Sundries().InAddMode());
    EXPECT_EQ(f.Sundries().PendingValue(0), "P1002");
    SundriesForm::Type(f.Sundries(), 1, "Scaffold");
    // Cancel keeps the row and the project.
    f.boxes.Answer(IDCANCEL);
    f.MoveProject(NavigatorCommand::Next);
    EXPECT_EQ(f.boxes.Last().text.left(20), "Save Added New Rec.N");
    EXPECT_EQ(f.CurrentProject(), "P1002");
    EXPECT_TRUE(f.Sundries().InAddMode());
    // Yes saves it under the project it was typed for, then moves on.
    f.boxes.Answer(IDYES);
    f.MoveProject(NavigatorCommand::Next);
    EXPECT_EQ(f.CurrentProject(), "P1003");
    EXPECT_EQ(f.Count("Item = 'Scaffold' AND ProjNo = 'P1002'"), 1);
    EXPECT_EQ(ColumnTextsInPlace(f.Sundries(), 1), (std::vector<std::string>{"Survey", "Fencing"}));
}

TEST(SundriesForm, TwoUsersChangingOneSundryKeepEachOthersColumns)
{
    SundriesForm f;
    ASSERT_TRUE(f.Open());
    f.view->onMessage(ID_EDIT_RECORD, 0, 0);
    ASSERT_TRUE(f.Sundries().InEditMode());
    {
        CDaoDatabase other;
        other.Open(f.path);
        other.Execute("UPDATE Sundries SET Cost = 1400 WHERE Item = 'Toilet hire'", dbFailOnError);
    }
    SundriesForm::Type(f.Sundries(), 1, "Toilet hire x2");
    f.boxes.Answer(IDYES);
    f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
    // Told of the other user's change, the user keeps the typed text and saves again.
    EXPECT_EQ(f.boxes.Last().text.left(40), "The record was changed by another person");
    EXPECT_TRUE(f.Sundries().InEditMode());
    EXPECT_EQ(f.Count("Item = 'Toilet hire' AND Cost = 1400"), 1);
    f.boxes.Answer(IDYES);
    f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
    // Only the typed column is written: the other user's cost stays.
    EXPECT_EQ(f.Count("Item = 'Toilet hire x2' AND Cost = 1400 AND ProjNo = 'P1001'"), 1);
}

TEST(SundriesForm, PrintsTheWholeListAloneOrTheProjectWithItsSundries)
{
    SundriesForm f;
    ASSERT_TRUE(f.Open());
    f.GoToProject("P1002");
    const auto print = [&](int row) {
        f.boxes.SetResponder([](const MessageBoxRecord& r) { return (r.flags & 0xF) == MB_OKCANCEL ? IDOK : IDYES; });
        f.dialogs.Push([row](QDialog* d) {
            auto* dialog = static_cast<CPrintOrderDlg*>(d);
            dialog->Box(row)->click();
            dialog->findChild<QPushButton*>("IDOK")->click();
        });
        f.view->onMessage(ID_PRINT_LIST, 0, 0);
        QCoreApplication::processEvents();
    };
    print(0);
    std::string text = f.ReportText();
    for (const char* item : {"Toilet hire", "Plan fee", "Survey", "Safety file"})
        EXPECT_NE(text.find(item), std::string::npos) << item << "\n" << text;
    f.reports->CloseAllDocuments();

    print(1);
    text = f.ReportText();
    for (const char* item : {"P1002", "Plan fee", "Security"})
        EXPECT_NE(text.find(item), std::string::npos) << item << "\n" << text;
    for (const char* item : {"Toilet hire", "Survey", "P1004"})
        EXPECT_EQ(text.find(item), std::string::npos) << item << "\n" << text;
    EXPECT_LT(text.find("P1002"), text.find("Plan fee"));
    auto* report = dynamic_cast<CReportView*>(f.reports->GetDocuments().front()->GetFirstView());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->ReportKind(), ListKind::Sundries);
    const std::string printed =
        PrintedReportText(report->TextDocument(), f.dir.filePath(QStringLiteral("sundries.pdf")),
                          QStringLiteral("Sundries"));
    EXPECT_NE(printed.find("Security"), std::string::npos) << printed;

    // Not while a row is being edited.
    f.reports->CloseAllDocuments();
    f.view->onMessage(ID_EDIT_RECORD, 0, 0);
    f.boxes.Clear();
    f.view->onMessage(ID_PRINT_LIST, 0, 0);
    ASSERT_EQ(f.boxes.Count(), 1);
    EXPECT_EQ(f.boxes.Last().text, QStringLiteral("Sundries table in Edit Mode !!\nCancel first before continuing !!"));
    EXPECT_EQ(f.reports->GetDocumentCount(), 0);
}

// The sundries follow the project by its key: another copy deletes the
// project shown and adds one, and the project that now stands at its place in
// the list is another project, whose own sundries show and take a new row.
TEST(SundriesForm, AProjectAnotherCopyDeletedIsNeverTakenForTheOneNowAtItsPlace)
{
    for (int command : {NavigatorCommand::Next, NavigatorCommand::Last}) {
        SundriesForm f;
        ASSERT_TRUE(f.Open());
        f.GoToProject("P1003");
        ASSERT_EQ(f.Projects().CurrentPos(), 2);
        {
            CDaoDatabase other;
            other.Open(f.path);
            CDaoTransaction tx(other);
            other.Execute("DELETE FROM Sundries WHERE ProjNo = 'P1003'", dbFailOnError);
            other.Execute("DELETE FROM Projects WHERE ProjNo = 'P1003'", dbFailOnError);
            AddProject(other, "P1009", {"Skip hire"});
            tx.Commit();
        }
        f.MoveProject(command);
        ASSERT_EQ(f.CurrentProject(), "P1004") << command;
        ASSERT_EQ(f.Projects().CurrentPos(), 2) << "the project takes the deleted one's place";
        const auto keys = ColumnTextsInPlace(f.Sundries(), 0);
        EXPECT_EQ(long(keys.size()), f.Count("ProjNo = 'P1004'")) << command;
        for (const auto& key : keys)
            EXPECT_EQ(key, "P1004") << command;
        f.view->onMessage(ID_ADD_RECORD, 0, 0);
        ASSERT_TRUE(f.Sundries().InAddMode());
        EXPECT_EQ(f.Sundries().PendingValue(0), "P1004") << command;
    }
}

// A row the user keeps while the list has moved on takes the list back to
// its own project, wherever that project now stands in the list.
TEST(SundriesForm, AKeptRowTakesTheListBackToItsOwnProjectWhereverItNowStands)
{
    SundriesForm f;
    ASSERT_TRUE(f.Open());
    f.GoToProject("P1003");
    {
        CDaoDatabase other;
        other.Open(f.path);
        CDaoTransaction tx(other);
        other.Execute("DELETE FROM Sundries WHERE ProjNo = 'P1001'", dbFailOnError);
        other.Execute("DELETE FROM Projects WHERE ProjNo = 'P1001'", dbFailOnError);
        tx.Commit();
    }
    f.view->onMessage(ID_ADD_RECORD, 0, 0);
    ASSERT_TRUE(f.Sundries().InAddMode());
    SundriesForm::Type(f.Sundries(), 1, "Scaffold");
    f.boxes.Answer(IDCANCEL);
    f.MoveProject(NavigatorCommand::Next);
    EXPECT_EQ(f.boxes.Last().text.left(20), "Save Added New Rec.N");
    EXPECT_EQ(f.CurrentProject(), "P1003");
    EXPECT_TRUE(f.Sundries().InAddMode());
    EXPECT_EQ(f.Sundries().PendingValue(0), "P1003");
    // Saved, it goes under the project it was typed for.
    f.boxes.Answer(IDYES);
    f.MoveProject(NavigatorCommand::Next);
    EXPECT_EQ(f.Count("Item = 'Scaffold' AND ProjNo = 'P1003'"), 1);
}
