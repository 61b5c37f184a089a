/*
 * Drives the Supplier form end to end on a small file. Each test builds a SupplierForm fixture,
 * which makes the tables, opens the database, shows a main frame and registers the form's
 * template, and then opens the view. The test then works the view through onMessage commands, grid
 * notifications, real button clicks and modal-dialog hooks. Message boxes are recorded in f.boxes
 * and answered from a queue or a responder, so every answer is queued before the command that asks
 * for it. Checks read the file directly, through Count and StoredAddresses, apart from what the
 * grid shows.
 */
#include "FormDatabase.h"
#include "support/FormFixture.h"

#include "app/core/CommandIds.h"
#include "app/core/MessageIds.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/DeletePlan.h"
#include "forms/framework/GridCell.h"
#include "forms/framework/GridLabel.h"
#include "forms/framework/ListWork.h"
#include "forms/framework/SearchOptionsDlg.h"
#include "forms/framework/SortOptionsDlg.h"
#include "forms/framework/TableGrid.h"
#include "forms/framework/TwoStateButton.h"
#include "forms/masterdata/SupplierDoc.h"
#include "forms/masterdata/SupplierView.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

namespace {

// Supplier as in the sample, with a new row's defaults of its own (Rating
// 5), and Materials that name suppliers.
void AddSupplierTables(FormDatabase& db)
{
    // Column order sets the indexes the tests use: SupplName is 0, ContactName 1, Address 2,
    // WebSite 3, Rating 4 and Preferred 5. So Criteria.criteria[4] is a Rating criterion, and a
    // double click on column 3 lands on WebSite.
    db.AddTable("Supplier",
                {{"SupplName", dbText, 50},
                 {"ContactName", dbText, 40},
                 {"Address", dbText, 80},
                 {"WebSite", dbMemo, 0, dbHyperlinkField},
                 {"Rating", dbLong, 4, 0, "5"},
                 {"Preferred", dbBoolean, 1}},
                10);
    // Materials.Supplier is text of SupplName's width, 50. The link checks compare it with the
    // current SupplName by equality, as LinkFilter shows.
    db.AddTable("Materials", {{"MaterialRef", dbText, 15}, {"Supplier", dbText, 50}}, 12);
}

// The Supplier form open on a small database in a main frame of its own.
struct SupplierForm : FormFile, FormFixture<>
{
    // Both stay null until Open succeeds. Grid(), GoTo and Names dereference view, so use them
    // only after an Open that returned true.
    CSupplierView* view = nullptr;
    CSupplierDoc* doc = nullptr;

    // tables: makes the file's tables; the sample's Supplier and Materials by default.
    explicit SupplierForm(const std::function<void(FormDatabase&)>& tables = {})
    {
        // A tables function replaces the sample entirely, so it must make both Supplier and
        // Materials itself, as the date and comma-locale tests do.
        if (tables)
            tables(file);
        else
            file.AddSupplierAndMaterials();
        // The tables and rows made above are in the file before the form's database is opened.
        // Rows added later through file are still seen by the open form, as the race tests rely
        // on.
        file.Share();
        path = file.Path();
        OpenDatabase();
        ShowFrame(700);
        // OpenDirectly in Open uses this registration. A test may open the form again after
        // closing it, as the cascade test does.
        AddForm<CSupplierDoc, CSupplierView>(DocTemplateId::Supplier, TemplateIndex::Supplier);
    }

    // Returns false both when the form does not open and when it opens without a grid. So each
    // test's ASSERT_TRUE(f.Open()) also guards every later Grid() call.
    bool Open() { return OpenDirectly(FormIndex::Supplier, FormKind::Supplier, doc, view) && view->Grid; }

    CTableGrid& Grid() { return *view->Grid; }
    // The grid's row under the cursor, by the Supplier's name.
    void GoTo(const std::string& name) { GoToRow(Grid(), name); }
    // Column 0 is SupplName, so this gives the names of the rows the grid holds, in the grid's
    // order.
    std::vector<std::string> Names() { return ColumnTexts(Grid(), 0); }
};

} // namespace

TEST(SupplierFormView, OpensOnTheTableWithItsColumnsLinksAndButtons)
{
    SupplierForm f;
    ASSERT_TRUE(f.Open());
    // ColumnCount counts the six table columns. LastPos is the zero-based position of the last
    // row, so 3 means four suppliers; the empty-table test shows -1 for no rows.
    EXPECT_EQ(f.view->ColumnCount, 6);
    EXPECT_EQ(f.Grid().LastPos(), 3);
    EXPECT_EQ(f.view->HyperlinkColumn, 3);
    EXPECT_TRUE(f.view->ColumnSettings.IsLink(0));
    EXPECT_FALSE(f.view->ColumnSettings.IsLink(1));
    // The view's width for column 2, 240, is also the width stored in the app's widths for this
    // form, GridColumnWidths[0].
    EXPECT_EQ(f.view->ColumnSettings.ColumnWidth(0), 90);
    EXPECT_EQ(f.view->ColumnSettings.ColumnWidth(2), 240);
    EXPECT_EQ(f.app.GridColumnWidths[0][2], 240);
    // The form's window and its top-left corner show the form's own icon.
    EXPECT_FALSE(f.view->GetParentFrame()->windowIcon().isNull());
    // The icon area must be non-empty. Its centre pixel, grabbed from the view, must differ from
    // the window background, which shows something is drawn there.
    const QRect icon = f.view->IconRect();
    ASSERT_FALSE(icon.isEmpty());
    const QImage shot = f.view->grab(icon).toImage();
    EXPECT_NE(shot.pixelColor(icon.width() / 2, icon.height() / 2),
              f.view->palette().color(QPalette::Window));
    // The WebSite hyperlink can be reached; its width stays the grid's own.
    EXPECT_EQ(f.view->ColumnSettings.ColumnWidth(3), 80);
    // The hyperlink column shows 80 wide in the view while the app keeps 0 for it, so that width
    // is not taken into the stored widths.
    EXPECT_EQ(f.app.GridColumnWidths[0][3], 0);
    EXPECT_EQ(f.view->Criteria.columnNames[5], "Preferred");
    // FormOpening must already be cleared when OpenDirectly has returned.
    EXPECT_FALSE(f.view->FormOpening);
    EXPECT_EQ(f.doc->GetTitle(), "Supplier Form");
}

TEST(SupplierFormView, SearchesAndSortsWithSafeLiteralsAndShowsNoRowsForNothingFound)
{
    SupplierForm f;
    ASSERT_TRUE(f.Open());
    auto& v = *f.view;

    // criteria[1] is ContactName. The apostrophe has to stay inside the quoted literal so the
    // statement still runs; the one contact beginning with this text is found.
    v.Criteria.criteria[1] = "Sean O'";
    ASSERT_TRUE(v.RequeryTable(1, false));
    EXPECT_EQ(f.Names(), std::vector<std::string>{"O'Neil Hardware"});
    EXPECT_TRUE(v.SearchActive);

    // A value that would change the statement is a quoted literal and finds nothing.
    v.Criteria.criteria[1].clear();
    // Rating is a number column, yet this text is compared as a single quoted literal, so it
    // matches no row rather than widening the WHERE clause. LastPos -1 with the recordset still
    // open shows that an empty result is a normal state.
    v.Criteria.criteria[4] = "1 Or 1=1";
    ASSERT_TRUE(v.RequeryTable(1, false));
    EXPECT_EQ(f.Grid().LastPos(), -1);
    EXPECT_TRUE(v.Recordset->IsOpen());

    // Nothing found with a Like term: the second attempt matches no row.
    v.Criteria.criteria[4].clear();
    // A SupplName criterion becomes a Like term. When it finds nothing, the view requeries again,
    // and that statement's SQL carries the fixed term checked below.
    v.Criteria.criteria[0] = "zzz";
    ASSERT_TRUE(v.RequeryTable(1, false));
    EXPECT_EQ(f.Grid().LastPos(), -1);
    EXPECT_NE(v.Recordset->GetSQL().find("= '#$*&!ErE!@%#'"), std::string::npos);

    v.Criteria.criteria[0].clear();
    // Rating, column 4, becomes the first sort key, in descending order. OrderSortColumns turns
    // precedence and selection into the sort order, so it must run before the requery uses them.
    v.Criteria.sortPrecedence[4] = 1;
    v.Criteria.sortSelected[4] = true;
    v.Criteria.ascending = false;
    v.OrderSortColumns();
    ASSERT_TRUE(v.RequeryTable(1, false));
    EXPECT_TRUE(v.SortActive);
    EXPECT_FALSE(v.SearchActive);
    // With the search cleared, all four rows come back, in Rating order from high to low.
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"Acme Building Supplies", "Coastal Timber Merchants",
                                                   "O'Neil Hardware", "Sunset Paint Centre"}));
    // No step showed a message box, the empty results included.
    EXPECT_EQ(f.boxes.Count(), 0);
}

TEST(SupplierFormView, RefusesToChangeOrDeleteAKeyThatMaterialsName)
{
    SupplierForm f;
    ASSERT_TRUE(f.Open());
    auto& v = *f.view;
    // Each case moves to a supplier and asks the view one question: either a change to a column or
    // a delete plan. An answer of 1 refuses and 0 allows; an empty message means no box is
    // expected.
    struct Case
    {
        const char* supplier;
        int column;
        int action;
        LRESULT answer;
        const char* message;
    } cases[] = {
        {"Acme Building Supplies", 0, GridAction::KeyChange, 1,
         "Attempting to change a Live Key Index !!\nTables effected: Materials.\nKey Not Changed !!"},
        {"Acme Building Supplies", 2, GridAction::KeyChange, 0, ""},
        {"O'Neil Hardware", 0, GridAction::KeyChange, 1, "Attempting to change a Live Key Index !!"},
        {"Sunset Paint Centre", 0, GridAction::KeyChange, 0, ""},
        {"Acme Building Supplies", 0, GridAction::Delete, 1,
         "This record is linked to the Materials tables and\ncannot be  deleted !!  Before this record can "
         "be\n"
         "deleted,  all linked records in  Materials table\nshould be deleted or changed first !!"},
        {"Sunset Paint Centre", 0, GridAction::Delete, 0, ""},
        {"Acme Building Supplies", 0, GridAction::RowSave, 0, ""},
    };
    for (const auto& c : cases) {
        f.GoTo(c.supplier);
        // Boxes are cleared for each case, so Count() and Last() see only this case's question.
        f.boxes.Clear();
        DeletePlan plan;
        // A delete question passes a DeletePlan by address in lParam. A change question packs the
        // action into the low word and the column into the high word of lParam. In both, wParam
        // names the grid asked about.
        const LRESULT answer =
            c.action == GridAction::Delete
                ? v.onMessage(WM_GRID_PLANDELETE, IDC_SUPPLIER_GRID, reinterpret_cast<LPARAM>(&plan))
                : v.onMessage(WM_GRID_QUERYCHANGE, IDC_SUPPLIER_GRID, MAKELPARAM(c.action, c.column));
        EXPECT_EQ(answer, c.answer) << c.supplier << " " << c.action;
        if (*c.message) {
            ASSERT_EQ(f.boxes.Count(), 1) << c.supplier;
            // rfind(text, 0) == 0 is a starts-with test, so only the head of the message is
            // pinned; one case checks just its first line.
            EXPECT_EQ(f.boxes.Last().text.toStdString().rfind(c.message, 0), 0u)
                << f.boxes.Last().text.toStdString();
            EXPECT_EQ(f.boxes.Last().caption, "WARNING");
        } else {
            EXPECT_EQ(f.boxes.Count(), 0) << c.supplier;
        }
    }
    // Another grid's question is not this view's to answer.
    DeletePlan other;
    // 999 is not the Supplier grid's id, so both questions are answered 0 and neither is refused.
    EXPECT_EQ(v.onMessage(WM_GRID_PLANDELETE, 999, reinterpret_cast<LPARAM>(&other)), 0);
    EXPECT_EQ(v.onMessage(WM_GRID_QUERYCHANGE, 999, MAKELPARAM(GridAction::KeyChange, 0)), 0);
    // The check keeps its criterion for the forms that delete the linked rows.
    f.GoTo("O'Neil Hardware");
    // CheckLinks gives 1 when Materials names the current supplier; later tests show 0 for none
    // and -1 when the key cannot be written as a literal. The apostrophe in the name is doubled
    // inside the kept literal, and the fragment ends with a space.
    EXPECT_EQ(v.CheckLinks(), 1);
    EXPECT_EQ(v.LinkFilter, "[Supplier] = 'O''Neil Hardware' ");
}

TEST(SupplierFormView, DeletesAnUnreferencedSupplierAfterBothQuestions)
{
    SupplierForm f;
    ASSERT_TRUE(f.Open());
    f.GoTo("Sunset Paint Centre");
    // Answers are used in the order the boxes appear: IDOK for the notice about the row under the
    // cursor, then IDYES for the confirmation.
    f.boxes.Answer(IDOK);
    f.boxes.Answer(IDYES);
    f.view->onMessage(ID_DELETE_RECORD, 0, 0);
    ASSERT_GE(f.boxes.Count(), 2);
    EXPECT_EQ(f.boxes.Records()[0].text, "The record with the cursor on will\nbe deleted !!");
    EXPECT_EQ(f.boxes.Records()[1].text, "Are You Sure ?");
    // The file keeps three of its four suppliers, and the grid's last position drops from 3 to 2.
    EXPECT_EQ(f.file.Count("Supplier"), 3);
    EXPECT_EQ(f.Grid().LastPos(), 2);
}

TEST(SupplierFormView, ASupplierAnotherUserGaveAMaterialWhileTheQuestionWaitedIsKept)
{
    SupplierForm f;
    ASSERT_TRUE(f.Open());
    f.GoTo("Sunset Paint Centre");
    // The responder answers every box, so the link is written exactly between the confirmation and
    // the delete. The delete must therefore check links again after its last question.
    f.boxes.SetResponder([&](const MessageBoxRecord& box) {
        if (box.text != "Are You Sure ?") return IDOK;
        f.file.AddRow("Materials", {"PNT-1", "Sunset Paint Centre", "Paint"});
        return IDYES;
    });
    f.view->onMessage(ID_DELETE_RECORD, 0, 0);
    f.boxes.SetResponder(nullptr);
    EXPECT_EQ(f.file.Count("Supplier", "SupplName = 'Sunset Paint Centre'"), 1);
    EXPECT_EQ(f.file.Count("Materials", "Supplier = 'Sunset Paint Centre'"), 1);
    EXPECT_EQ(f.boxes.Last().text.toStdString().rfind(
                  "This record is linked to the Materials tables and\ncannot be  deleted !!", 0),
              0u)
        << f.boxes.Last().text.toStdString();
    // Nothing is removed: four rows remain, and the cursor stays on the kept supplier.
    EXPECT_EQ(f.Grid().LastPos(), 3);
    EXPECT_EQ(f.Grid().GetFieldText(0, true, false), "Sunset Paint Centre");
}

TEST(SupplierFormView, BlockDeletesASearchResultOnlyWhenNoRowIsLinked)
{
    SupplierForm f;
    ASSERT_TRUE(f.Open());
    auto& v = *f.view;

    // Acme is linked: no block delete is offered, only the current row's delete.
    v.Criteria.criteria[4] = "6~10";
    ASSERT_TRUE(v.RequeryTable(1, false));
    f.boxes.Answer(IDCANCEL);
    v.onMessage(ID_DELETE_RECORD, 0, 0);
    ASSERT_EQ(f.boxes.Count(), 1);
    EXPECT_EQ(f.boxes.Last().text, "The record with the cursor on will\nbe deleted !!");
    EXPECT_EQ(f.file.Count("Supplier"), 4);

    // Sunset alone: offered, and both answers Yes delete it and show the whole table again.
    f.boxes.Clear();
    // "~4" leaves one unlinked row here, at LastPos 0, so the block delete is offered first. The
    // two IDYES answers go to that offer and to the confirmation.
    v.Criteria.criteria[4] = "~4";
    ASSERT_TRUE(v.RequeryTable(1, false));
    ASSERT_EQ(f.Grid().LastPos(), 0);
    f.boxes.Answer(IDYES);
    f.boxes.Answer(IDYES);
    v.onMessage(ID_DELETE_RECORD, 0, 0);
    ASSERT_GE(f.boxes.Count(), 2);
    EXPECT_EQ(f.boxes.Records()[0].text,
              "Do yo wish to delete all the records displayed\nby the Search Engine ?");
    EXPECT_EQ(f.boxes.Records()[0].caption, "Block Delete");
    EXPECT_EQ(f.file.Count("Supplier"), 3);
    EXPECT_EQ(f.file.Count("Supplier", "SupplName = 'Sunset Paint Centre'"), 0);
    EXPECT_FALSE(v.SearchActive);
    // The search is switched off, and the three remaining rows are shown again.
    EXPECT_EQ(f.Grid().LastPos(), 2);
}

TEST(SupplierFormView, BlockDeleteTakesExactlyTheRowsShownAndNoneLinkedMeanwhile)
{
    // Between the offer and the delete another user links the shown row, or
    // adds a row the search would select now, linked or not: that row was
    // never shown and stays. The program's own connection linking it counts
    // as much, though its commits do not move what other users see of the
    // file's version.
    struct Case
    {
        const char* what;
        // Rows written to Supplier at the confirmation, after the block delete was offered.
        std::vector<std::vector<std::string>> supplierRows;
        // A Materials row written at the same moment; it names either the shown supplier or a new
        // one.
        std::vector<std::string> materialRow; // empty: none
        // Whether the one shown row is gone afterwards.
        bool shownDeleted;
        // Picks which connection writes the material, so a link made through the form's own
        // database is tested as well.
        bool ownConnection = false; // the material is written through the form's database
    } cases[] = {
        {"nobody writes", {}, {}, true},
        {"the shown supplier is linked", {}, {"PNT-1", "Sunset Paint Centre", "Paint"}, false},
        {"the shown supplier is linked through the form's own connection",
         {},
         {"PNT-1", "Sunset Paint Centre", "Paint"},
         false,
         true},
        {"a new supplier in the result is linked",
         {{"Sunrise Paints", "Lee", "2 Bay Rd", "NULL", "3", "No"}},
         {"PNT-2", "Sunrise Paints", "Primer"},
         true},
        {"a new supplier in the result",
         {{"Sunrise Paints", "Lee", "2 Bay Rd", "NULL", "3", "No"}},
         {},
         true},
    };
    // Each case builds its own form and file, so rows written in one case cannot reach the next.
    for (const auto& c : cases) {
        SupplierForm f;
        ASSERT_TRUE(f.Open());
        auto& v = *f.view;
        // The Rating range up to 4 shows just one row, the only row the block delete may take.
        v.Criteria.criteria[4] = "~4";
        ASSERT_TRUE(v.RequeryTable(1, false));
        ASSERT_EQ(f.Grid().LastPos(), 0) << c.what;
        // The expected total includes the rows the responder will add. After the delete it drops
        // by one only when the shown row went.
        const long suppliers = f.file.Count("Supplier") + static_cast<long>(c.supplierRows.size());
        f.boxes.SetResponder([&](const MessageBoxRecord& box) {
            // Every question except the confirmation is answered Yes. At the confirmation the
            // writes happen first and then Yes is given, so they land after the offer and before
            // the delete.
            if (box.text != "Are You Sure ?") return IDYES;
            for (const auto& row : c.supplierRows)
                f.file.AddRow("Supplier", row);
            if (!c.materialRow.empty())
                AppendRow(c.ownConnection ? *v.GetFormDocument()->GetDatabase() : f.file.Db(), "Materials",
                          c.materialRow);
            return IDYES;
        });
        v.onMessage(ID_DELETE_RECORD, 0, 0);
        f.boxes.SetResponder(nullptr);
        EXPECT_EQ(f.file.Count("Supplier"), suppliers - (c.shownDeleted ? 1 : 0)) << c.what;
        EXPECT_EQ(f.file.Count("Supplier", "SupplName = 'Sunset Paint Centre'"), c.shownDeleted ? 0 : 1)
            << c.what;
        // Added suppliers always stay, linked or not, because they were never among the shown
        // rows.
        EXPECT_EQ(f.file.Count("Supplier", "SupplName = 'Sunrise Paints'"),
                  static_cast<long>(c.supplierRows.size()))
            << c.what;
        // The failure message is the last box in exactly the cases where the shown row survives.
        EXPECT_EQ(f.boxes.Last().text.toStdString() == "Records could not be deleted !!", !c.shownDeleted)
            << c.what;
        // The search ends in every case, whether or not the delete took place.
        EXPECT_FALSE(v.SearchActive) << c.what;
    }
}

TEST(SupplierFormView, RefusesSortSearchAndPrintWhileARowIsAdded)
{
    SupplierForm f;
    ASSERT_TRUE(f.Open());
    // Add mode is on from here, and each of the three commands below must refuse with one warning
    // and do nothing else.
    f.view->onMessage(ID_ADD_RECORD, 0, 0);
    ASSERT_TRUE(f.Grid().InAddMode());
    for (unsigned id : {ID_SORT_RECORDS, ID_SEARCH_RECORDS, ID_PRINT_LIST}) {
        f.boxes.Clear();
        f.view->onMessage(id, 0, 0);
        ASSERT_EQ(f.boxes.Count(), 1) << id;
        EXPECT_EQ(f.boxes.Last().text, "Supplier table in Add Mode !!\nCancel first before continuing !!");
        EXPECT_EQ(f.boxes.Last().caption, "WARNING");
    }
    f.boxes.Answer(IDNO); // do not keep the new row
    f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
}

TEST(SupplierFormView, OpensOnlyWebAndMailHyperlinks)
{
    SupplierForm f;
    ASSERT_TRUE(f.Open());
    f.GoTo("Sunset Paint Centre");
    // For this message lParam is the clicked column. Column 3 is WebSite, and this row gives no
    // address to open, so one box says so.
    f.view->onMessage(WM_GRID_DBLCLICK, IDC_SUPPLIER_GRID, 3);
    ASSERT_EQ(f.boxes.Count(), 1);
    EXPECT_EQ(f.boxes.Last().text, "No URL available to open !!");
    // Another column's double click opens nothing.
    f.boxes.Clear();
    // Column 2 is Address, a plain text column, so the double click is ignored without a box.
    f.view->onMessage(WM_GRID_DBLCLICK, IDC_SUPPLIER_GRID, 2);
    EXPECT_EQ(f.boxes.Count(), 0);
}

TEST(SupplierFormView, PrintRecordsetSelectsWhatTheFormShows)
{
    SupplierForm f;
    ASSERT_TRUE(f.Open());
    auto& v = *f.view;
    // SupplName becomes the only sort key, and the default ascending order gives ASC.
    v.Criteria.sortPrecedence[0] = 1;
    v.OrderSortColumns();
    ASSERT_TRUE(v.OpenPrintRecordset());
    // The SQL is compared exactly, including its double spaces between clauses.
    EXPECT_EQ(v.PrintRecordset->GetSQL(), "SELECT * FROM [Supplier]  ORDER BY [SupplName] ASC");
    // A text criterion becomes a Like term with a trailing *, so "Co" matches names that start
    // with Co.
    v.Criteria.criteria[0] = "Co";
    ASSERT_TRUE(v.OpenPrintRecordset());
    EXPECT_EQ(v.PrintRecordset->GetSQL(),
              "SELECT * FROM [Supplier]  WHERE [SupplName] Like 'Co*'  ORDER BY [SupplName] ASC");
    EXPECT_EQ(v.PrintRecordset->GetFieldCount(), 7); // every column, TableID too
}

#include "app/core/CurrencyFormat.h"
#include "reports/ReportTarget.h"
#include "reports/ReportView.h"
#include "reports/core/ReportFonts.h"

#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"

#include <QMdiArea>
#include <QTextDocument>

TEST(SupplierFormPrint, PrintsTheSearchedRowsInTheirSortOrder)
{
    SupplierForm f;
    // The report template is added before Open, so ID_PRINT_LIST reaches the report engine; the
    // narrow-frame test below leaves it out.
    f.AddReportTemplate();
    ASSERT_TRUE(f.Open());
    auto& v = *f.view;
    // The range 6~8 leaves out one supplier, whose name must not appear in the report. Descending
    // SupplName order puts the others in reverse name order.
    v.Criteria.criteria[4] = "6~8";
    v.Criteria.sortPrecedence[0] = 1;
    v.Criteria.ascending = false;
    v.OrderSortColumns();
    ASSERT_TRUE(v.RequeryTable(1, false));
    // Print widths for this form: a sequence column first, then the table's columns.
    f.app.PrintColumnWidths[0] = {4, 26, 16, 16, 10, 6, 6, 6};

    // SkipReportPrompt avoids the question before printing. processEvents then lets the report
    // document come up.
    f.frame->SkipReportPrompt = 1;
    v.onMessage(ID_PRINT_LIST, 0, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(f.reports->GetDocumentCount(), 1);
    auto* report = f.Report();
    ASSERT_NE(report, nullptr);
    const std::string text = report->TextDocument()->toPlainText().toStdString();
    const auto oneil = text.find("O'Neil Hardware"), coastal = text.find("Coastal Timber"),
               acme = text.find("Acme Building");
    ASSERT_NE(oneil, std::string::npos) << text;
    ASSERT_NE(coastal, std::string::npos) << text;
    ASSERT_NE(acme, std::string::npos) << text;
    // Positions in the plain text show that the print follows the sort: the later name in
    // alphabetical order comes first.
    EXPECT_LT(oneil, coastal);
    EXPECT_LT(coastal, acme);
    EXPECT_EQ(text.find("Sunset"), std::string::npos);
}

TEST(SupplierFormPrint, AListTooWideForSolidLinesPrintsDottedOnANarrowFrame)
{
    SupplierForm f;
    ASSERT_TRUE(f.Open());
    // The frame stops before the engine prints: no report template is there.
    f.app.PrintColumnWidths[0] = {4, 60, 60, 62, 1, 1, 1, 1}; // Seq and five columns: 187
    struct Case
    {
        int frameWidth;
        GridLine chosen;
        GridLine printed;
    } cases[] = {{700, GridLine::Solid, GridLine::Dotted},
                 {1200, GridLine::Solid, GridLine::Solid},
                 {1200, GridLine::None, GridLine::Dotted}};
    // The frame is resized and events are run before the mode is set, so the print sees the new
    // width.
    for (const auto& c : cases) {
        f.frame->resize(c.frameWidth, 700);
        QCoreApplication::processEvents();
        // Afterwards GridLineMode holds the lines actually printed. This wide list gets Solid
        // lines in a 1200 frame but Dotted in a 700 one, and choosing None still prints Dotted.
        f.frame->GridLineMode.Set(c.chosen);
        f.view->onMessage(ID_PRINT_LIST, 0, 0);
        EXPECT_EQ(f.frame->GridLineMode.Mode(), c.printed) << c.frameWidth;
        EXPECT_EQ(f.frame->ListKind, ListKind::Supplier);
        // ListKind is reset so the next case cannot pass on a value left by this one.
        f.frame->ListKind = -1;
    }
}

TEST(SupplierFormView, ButtonsFollowTheUsersRights)
{
    SupplierForm f;
    // With rights "R", editing, adding and deleting must each show one access notice and leave the
    // grid and the file unchanged.
    f.app.AccessControlOn = 1;
    f.app.Rights[RightsIndex::Supplier] = "R";
    ASSERT_TRUE(f.Open());
    // CModalDialogHook counts modal dialogs, and the access notice is one of them.
    CModalDialogHook notices;
    for (unsigned id : {ID_EDIT_RECORD, ID_ADD_RECORD, ID_DELETE_RECORD}) {
        const int before = notices.Count();
        f.view->onMessage(id, 0, 0);
        EXPECT_FALSE(f.Grid().IsEditing()) << id;
        EXPECT_EQ(notices.Count(), before + 1) << id; // the access notice
    }
    EXPECT_EQ(f.file.Count("Supplier"), 4);

    SupplierForm g;
    g.app.AccessControlOn = 1;
    // With "RE", editing is allowed and the grid enters edit mode. IDNO to the save question then
    // leaves the row unsaved.
    g.app.Rights[RightsIndex::Supplier] = "RE";
    ASSERT_TRUE(g.Open());
    g.view->onMessage(ID_EDIT_RECORD, 0, 0);
    EXPECT_TRUE(g.Grid().InEditMode());
    g.boxes.Answer(IDNO);
    g.view->onMessage(ID_CANCEL_EDITS, 0, 0);
    EXPECT_FALSE(g.Grid().IsEditing());
}

namespace {

// A main frame that keeps the form-change notices it receives.
class NoticeFrame : public CMainFrame
{
public:
    using CMainFrame::CMainFrame;
    LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // Messages whose id lies in the inclusive range between the two ids are kept with their
        // wParam. The base handler still runs, so the frame behaves as usual.
        if (msg >= WM_REFRESH_BILLOFQTY && msg <= WM_REFRESH_PROJECTS) notices.push_back({msg, wParam});
        return CMainFrame::onMessage(msg, wParam, lParam);
    }
    // Kept in the order received; the test clears it before each pass.
    std::vector<std::pair<UINT, WPARAM>> notices;
};

} // namespace

TEST(SupplierFormView, ASavedSupplierRefreshesTheOpenMaterialsFormAfterTheRowIsWritten)
{
    SupplierForm f;
    // The frame is replaced before Open so the form opens inside this recording frame.
    // AfxSetMainWnd makes it the main window that the view's notices go to.
    auto frame = std::make_unique<NoticeFrame>(&f.profile);
    f.frame = std::move(frame);
    auto* notices = static_cast<NoticeFrame*>(f.frame.get());
    AfxSetMainWnd(f.frame.get());
    f.frame->show();
    ASSERT_TRUE(f.Open());
    f.GoTo("Sunset Paint Centre");

    // The first pass has Materials marked closed and the second has it open. Each pass edits
    // ContactName and saves it through Yes to the cancel's question.
    for (bool materialsOpen : {false, true}) {
        notices->notices.clear();
        f.app.FormOpen[FormIndex::Materials] = materialsOpen;
        f.view->onMessage(ID_EDIT_RECORD, 0, 0);
        ASSERT_TRUE(f.Grid().InEditMode());
        // The two passes write different text, so each save is a real change.
        f.Grid().SetColumnText(materialsOpen ? "Mike J." : "M. Jacobs", 1);
        f.boxes.Answer(IDYES);
        f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
        EXPECT_FALSE(f.Grid().IsEditing());
        // Nothing has arrived right after the save, because the notice is posted; processEvents
        // delivers it.
        EXPECT_TRUE(notices->notices.empty()); // posted, not sent
        QCoreApplication::processEvents();
        if (materialsOpen) {
            ASSERT_EQ(notices->notices.size(), 1u);
            // There is exactly one refresh, for Materials, with wParam naming the Supplier
            // template, and only when that form is marked open.
            EXPECT_EQ(notices->notices[0].first, unsigned(WM_REFRESH_MATERIALS));
            EXPECT_EQ(notices->notices[0].second, WPARAM(FormTemplateId::Supplier));
        } else {
            EXPECT_TRUE(notices->notices.empty());
        }
    }
    EXPECT_EQ(f.file.Count("Supplier", "ContactName = 'Mike J.'"), 1);
    // FormOpen is app state, so it is reset to leave Materials marked closed.
    f.app.FormOpen[FormIndex::Materials] = 0;
}

TEST(SupplierFormView, DeletingTheLastRowOfASearchShowsTheWholeTableAgain)
{
    SupplierForm f;
    ASSERT_TRUE(f.Open());
    auto& v = *f.view;
    // "Sunset" leaves a single row, which is the search's last one.
    v.Criteria.criteria[0] = "Sunset";
    ASSERT_TRUE(v.RequeryTable(1, false));
    ASSERT_EQ(f.Grid().LastPos(), 0);
    f.boxes.Answer(IDNO);  // no block delete
    f.boxes.Answer(IDOK);  // the row with the cursor
    f.boxes.Answer(IDYES); // Are You Sure ?
    v.onMessage(ID_DELETE_RECORD, 0, 0);
    EXPECT_EQ(f.file.Count("Supplier"), 3);
    EXPECT_FALSE(v.SearchActive);
    EXPECT_FALSE(f.Grid().InAddMode());
    // Deleting the only found row ends the search. The whole table, now three rows, is shown, and
    // the grid is not left in add mode.
    EXPECT_EQ(f.Grid().LastPos(), 2);
}

TEST(SupplierFormView, SearchThatFindsNothingOffersToResetTheSearchEngine)
{
    SupplierForm f;
    ASSERT_TRUE(f.Open());
    CModalDialogHook dialogs;
    // The same empty search runs twice: the first time No keeps it, the second time Yes resets it.
    for (int answer : {IDNO, IDYES}) {
        dialogs.Push([](QDialog* d) {
            auto* dlg = static_cast<CSearchOptionsDlg*>(d);
            EXPECT_EQ(dlg->windowTitle(), " Supplier Search Options");
            // Field 0 is SupplName. setText followed by one typed key leaves "Nobodys", and the
            // field has also had a real key event.
            dlg->Field(0)->setText("Nobody");
            QTest::keyClicks(dlg->Field(0), "s");
            dlg->accept();
        });
        f.boxes.Clear();
        f.boxes.Answer(IDYES); // OK to continue ?
        f.boxes.Answer(answer);
        f.view->onMessage(ID_SEARCH_RECORDS, 0, 0);
        // Two boxes appear: the question before searching, and the NO RECORDS FOUND report with
        // its offer.
        ASSERT_EQ(f.boxes.Count(), 2);
        EXPECT_EQ(f.boxes.Last().text.toStdString().rfind("NO RECORDS FOUND !!\n\nSet search criteria", 0),
                  0u);
        if (answer == IDNO) {
            EXPECT_EQ(f.Grid().LastPos(), -1);
            EXPECT_TRUE(f.view->SearchActive);
            EXPECT_FALSE(f.Grid().InAddMode()); // so that Search can be asked again
        } else {
            // Yes resets the search, so all four rows return and no search is active.
            EXPECT_EQ(f.Grid().LastPos(), 3);
            EXPECT_FALSE(f.view->SearchActive);
        }
    }
}

TEST(SupplierFormView, ANullKeyNamesNoMaterials)
{
    SupplierForm f;
    // A material whose supplier is an empty text must not count as linked to a supplier without a name.
    f.file.AddRow("Supplier", {"NULL", "Nobody", "Nowhere", "NULL", "5", "No"});
    f.file.AddRow("Materials", {"LOOSE-1", "", "Left over"});
    ASSERT_TRUE(f.Open());
    // The NULL name shows as empty text in the grid, so GoTo("") reaches that row.
    f.GoTo("");
    // Not linked: CheckLinks gives 0, no filter is kept, the delete plan is not refused and no box
    // appears.
    EXPECT_EQ(f.view->CheckLinks(), 0);
    EXPECT_EQ(f.view->LinkFilter, "");
    DeletePlan plan;
    EXPECT_EQ(f.view->onMessage(WM_GRID_PLANDELETE, IDC_SUPPLIER_GRID, reinterpret_cast<LPARAM>(&plan)), 0);
    EXPECT_EQ(f.boxes.Count(), 0);
}

TEST(SupplierFormView, AKeyNoLiteralIsWrittenForIsReportedAsUnverifiedLinks)
{
    SupplierForm f([](FormDatabase& db) {
        // Here the key column Supplier is a date in both tables.
        db.AddTable("Supplier", {{"Supplier", dbDate, 8}, {"ContactName", dbText, 40}}, 10);
        db.AddTable("Materials", {{"MaterialRef", dbText, 15}, {"Supplier", dbDate, 8}}, 12);
    });
    f.file.AddRow("Supplier", {"2001-04-20", "Dated"});
    f.file.AddRow("Materials", {"OLD-1", "2001-04-20"});
    ASSERT_TRUE(f.Open());
    f.Grid().GoToRecord(0);
    // CheckLinks gives -1 for this key. The delete plan is answered 0, yet an Open Error box says
    // that the links could not be verified.
    EXPECT_EQ(f.view->CheckLinks(), -1);
    DeletePlan plan;
    EXPECT_EQ(f.view->onMessage(WM_GRID_PLANDELETE, IDC_SUPPLIER_GRID, reinterpret_cast<LPARAM>(&plan)), 0);
    ASSERT_EQ(f.boxes.Count(), 1);
    EXPECT_EQ(f.boxes.Last().caption.toStdString(), "Open Error !!");
    EXPECT_EQ(f.boxes.Last().text.toStdString().rfind("Could not open Materials table to verify links !!", 0),
              0u);
}

TEST(SupplierFormView, AnEmptyTableGreysPrintEditAndDelete)
{
    SupplierForm f;
    // All materials are removed first, then every supplier; Count confirms the table is empty
    // before the form opens.
    f.file.Db().Execute("DELETE FROM [Materials] WHERE [MaterialRef] Like '*'");
    f.file.Db().Execute("DELETE FROM [Supplier] WHERE [Rating] >= 0");
    ASSERT_EQ(f.file.Count("Supplier"), 0);
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(f.Grid().LastPos(), -1);
    // With no rows, Print, Edit and Delete look disabled while Help stays enabled.
    EXPECT_FALSE(f.view->PrintButton->HasEnabledLook());
    EXPECT_FALSE(f.view->EditButton->HasEnabledLook());
    EXPECT_FALSE(f.view->DeleteButton->HasEnabledLook());
    EXPECT_TRUE(f.view->HelpButton->HasEnabledLook());
    f.boxes.Clear();
    // Add mode is switched off so that sort and search reach their own empty-table messages
    // instead of the add-mode warning.
    f.Grid().SetAddMode(false);
    f.view->onMessage(ID_SORT_RECORDS, 0, 0);
    ASSERT_EQ(f.boxes.Count(), 1);
    EXPECT_EQ(f.boxes.Last().text, "No Supplier records found to sort !!");
    f.view->onMessage(ID_SEARCH_RECORDS, 0, 0);
    EXPECT_EQ(f.boxes.Last().text, "No Supplier records found to search !!");
}

TEST(SupplierFormView, ResizingShowsItsNoteOnceUntilTheNextButtonAndKeepsTheSize)
{
    SupplierForm f;
    ASSERT_TRUE(f.Open());
    QTest::qWait(20); // the frame's own layout after showing the form
    f.boxes.Clear();
    const QString note =
        "Note: After resizing, restart form to allow\ncontrols to resize to new form dimensions.\n"
        "Adjust rowOffset in \"Setup Form Sizes\".";
    // A user resize to 700 by 400 shows the note and stores 710 by 430, ten wider and thirty
    // taller than the size passed.
    f.view->OnSize(SIZE_RESTORED, 700, 400);
    ASSERT_EQ(f.boxes.Count(), 1);
    EXPECT_EQ(f.boxes.Last().text, note);
    EXPECT_EQ(f.app.Tables[0].FormWidth, 710);
    EXPECT_EQ(f.app.Tables[0].FormHeight, 430);
    // A second resize shows no further note.
    f.view->OnSize(SIZE_RESTORED, 720, 400);
    EXPECT_EQ(f.boxes.Count(), 1);
    // A navigator press re-arms the note, so the third resize shows it again.
    f.view->onMessage(WM_NAVIGATE, NavigatorCommand::Next, IDC_SUPPLIER_NAVIGATOR);
    f.view->OnSize(SIZE_RESTORED, 730, 400);
    EXPECT_EQ(f.boxes.Count(), 2);
}

TEST(SupplierFormView, VisibleRowsFollowTheRowOffset)
{
    struct Case
    {
        int offset;
        int rows;
    } cases[] = {{0, 15}, {5, 20}, {-20, 2}};
    // Each case builds a fresh app and view, so VisibleRows reflects only that case's
    // Tables[0].FormRowOffset.
    for (const auto& c : cases) {
        CTenderApp app;
        app.Tables[0].FormRowOffset = c.offset;
        CSupplierView view;
        // The result is 15 plus the offset for offsets 0 and 5. For -20 that sum would be -5, and
        // the view gives 2.
        EXPECT_EQ(view.VisibleRows, c.rows) << c.offset;
    }
}

#include "forms/framework/GridCell.h"

TEST(SupplierFormView, TypingANewNameOverALinkedSupplierIsRefusedAndKeepsTheRow)
{
    SupplierForm f;
    ASSERT_TRUE(f.Open());
    f.GoTo("Acme Building Supplies");
    f.view->onMessage(ID_EDIT_RECORD, 0, 0);
    ASSERT_TRUE(f.Grid().InEditMode());
    // Column 0 is the key, SupplName, and typing X changes it in the cell only.
    f.Grid().FocusColumn(0);
    CGridCell* cell = f.Grid().Cell(f.Grid().FocusRow(), 0);
    ASSERT_NE(cell, nullptr);
    cell->setFocus();
    QTest::keyClicks(cell, "X");
    f.boxes.Clear();
    // Leaving the row asks the key-change question, and the link makes it refused. The refusal may
    // be any of the boxes shown, so all of them are searched.
    f.Grid().MoveNext();
    bool vetoed = false;
    for (const auto& r : f.boxes.Records())
        vetoed = vetoed || r.text.startsWith("Attempting to change a Live Key Index !!");
    EXPECT_TRUE(vetoed);
    // No to the save question leaves both the supplier and its material with the old name.
    f.boxes.Answer(IDNO);
    f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
    EXPECT_EQ(f.file.Count("Supplier", "SupplName = 'Acme Building Supplies'"), 1);
    EXPECT_EQ(f.file.Count("Materials", "Supplier = 'Acme Building Supplies'"), 1);
}

#include "support/CommaDecimalLocale.h"

TEST(SupplierFormView, NumbersKeepTheirPointUnderACommaDecimalLocale)
{
    SupplierForm f([](FormDatabase& db) {
        // The key Supplier is a double in both tables, and Rate is a second double column.
        db.AddTable("Supplier",
                    {{"Supplier", dbDouble, 8}, {"Rate", dbDouble, 8}, {"ContactName", dbText, 40}}, 10);
        db.AddTable("Materials", {{"MaterialRef", dbText, 15}, {"Supplier", dbDouble, 8}}, 12);
    });
    f.file.AddRow("Supplier", {"2.5", "1", "Halves"});
    f.file.AddRow("Materials", {"HALF-1", "2.5"});
    // The comma locale is made after the file is written and before Open, so the form runs under
    // it. The ASSERT stops the test wherever that locale is not available.
    CommaDecimalLocale locale;
    ASSERT_TRUE(locale.Active()) << CommaDecimalLocale::Missing;
    ASSERT_TRUE(f.Open());
    f.Grid().GoToRecord(0);

    // The key's literal finds the material that names it.
    EXPECT_EQ(f.view->CheckLinks(), 1);
    // The literal is written with a point, 2.5, not with the locale's comma.
    EXPECT_EQ(f.view->LinkFilter, "[Supplier] = 2.5 ");

    // A rate typed as the program writes numbers is saved, not refused.
    f.view->onMessage(ID_EDIT_RECORD, 0, 0);
    ASSERT_TRUE(f.Grid().InEditMode());
    f.Grid().FocusColumn(1);
    CGridCell* cell = f.Grid().Cell(f.Grid().FocusRow(), 1);
    ASSERT_NE(cell, nullptr);
    cell->setFocus();
    cell->selectAll();
    // "7.25" typed with a point must be read as a number: no box may mention a conversion, and the
    // file gets Rate 7.25.
    QTest::keyClicks(cell, "7.25");
    f.boxes.Answer(IDYES);
    f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
    for (const auto& box : f.boxes.Records())
        EXPECT_EQ(box.text.toStdString().find("conversion"), std::string::npos) << box.text.toStdString();
    EXPECT_EQ(f.file.Count("Supplier", "Rate = 7.25"), 1);
}

namespace {

// The Address column of the file, by supplier name.
std::map<std::string, std::string> StoredAddresses(FormDatabase& file)
{
    // Read through the test's own connection, so it shows what was actually written. Names are the
    // keys, so a later duplicate name would replace an earlier entry.
    std::map<std::string, std::string> rows;
    CDaoRecordset rs(&file.Db());
    rs.Open(dbOpenDynaset, "SELECT SupplName, Address FROM Supplier");
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        rows[rs.GetFieldValue(0).strVal] = rs.GetFieldValue(1).strVal;
    rs.Close();
    return rows;
}

int CurrentCells(CTableGrid& grid)
{
    // Counts the visible cells marked current or selected; after an edit starts, exactly one
    // should be.
    int n = 0;
    for (int r = 0; r < grid.VisibleRows(); ++r)
        for (int c = 0; c < grid.VisibleColumns(); ++c)
            if (const GridCellState* cell = grid.CellState(r, c); cell && (cell->current || cell->selected))
                ++n;
    return n;
}

void Press(CTwoStateButton* button)
{
    // Only a button that looks enabled is clicked, and the mouse click goes to its normal face as
    // a user's would. An ASSERT failure here returns from this helper only.
    ASSERT_TRUE(button->HasEnabledLook());
    QTest::mouseClick(button->NormalFace(), Qt::LeftButton);
}

} // namespace

TEST(SupplierFormView, AnEditAfterASortOrSearchLandsInTheRowClicked)
{
    // Each way of changing the rows, as a user does it: the Sort or Search
    // button and its dialog (and the answer to "NO RECORDS FOUND").
    struct Case
    {
        const char* what;
        // Changes the rows through the real button and dialog; it may queue box answers and check
        // the state in between.
        std::function<void(SupplierForm&, CModalDialogHook&)> change;
        int rowAfter;         // the row clicked afterwards
        const char* supplier; // the supplier shown there
    } cases[] = {
        {"sort",
         [](SupplierForm& f, CModalDialogHook& dialogs) {
             dialogs.Push([](QDialog* d) {
                 // ColumnBox(1) is ContactName. Ordered by contact, the supplier that Materials
                 // names comes at row 3.
                 static_cast<CSortOptionsDlg*>(d)->ColumnBox(1)->click(); // ContactName
                 d->accept();
             });
             Press(f.view->SortButton);
         },
         3, "Acme Building Supplies"},
        {"search",
         [](SupplierForm& f, CModalDialogHook& dialogs) {
             dialogs.Push([](QDialog* d) {
                 // Ratings 5 to 8 keep the first three suppliers in file order, so row 1 holds the
                 // second one.
                 QTest::keyClicks(static_cast<CSearchOptionsDlg*>(d)->Field(4), "5~8"); // Rating
                 d->accept();
             });
             Press(f.view->SearchButton);
         },
         1, "Coastal Timber Merchants"},
        {"search that finds nothing, kept, then reset in the dialog",
         [](SupplierForm& f, CModalDialogHook& dialogs) {
             dialogs.Push([](QDialog* d) {
                 QTest::keyClicks(static_cast<CSearchOptionsDlg*>(d)->Field(0), "zzz");
                 d->accept();
             });
             f.boxes.Answer(IDYES); // "OK to continue ?"
             // Yes to the question before searching, then No keeps the empty search instead of
             // resetting it.
             f.boxes.Answer(IDNO);
             Press(f.view->SearchButton);
             EXPECT_EQ(f.boxes.Last().text.left(19), "NO RECORDS FOUND !!");
             EXPECT_EQ(f.Grid().LastPos(), -1);
             // Nothing found is not a new row: the search is still on.
             EXPECT_FALSE(f.Grid().InAddMode());
             EXPECT_TRUE(f.Grid().StatusLabel()->Text().contains(" - browse - rec: "));
             // With nothing found, at most one cell may still be marked.
             EXPECT_LE(CurrentCells(f.Grid()), 1);
             dialogs.Push([](QDialog* d) {
                 // Reset in the dialog clears the search, so all four rows return in file order
                 // and row 2 holds the third supplier.
                 static_cast<CSearchOptionsDlg*>(d)->ResetButton()->click();
                 d->accept();
             });
             Press(f.view->SearchButton);
         },
         2, "O'Neil Hardware"},
        {"search that finds nothing, then the search engine reset",
         [](SupplierForm& f, CModalDialogHook& dialogs) {
             dialogs.Push([](QDialog* d) {
                 QTest::keyClicks(static_cast<CSearchOptionsDlg*>(d)->Field(0), "zzz");
                 d->accept();
             });
             f.boxes.Answer(IDYES); // "OK to continue ?"
             // Yes resets the search at once, so row 1 holds the second supplier.
             f.boxes.Answer(IDYES);
             Press(f.view->SearchButton);
             EXPECT_EQ(f.boxes.Last().text.left(19), "NO RECORDS FOUND !!");
         },
         1, "Coastal Timber Merchants"},
    };
    // Fixed rows in a fixed order, with one material linking the first supplier, so each case
    // knows which supplier stands in which row.
    const auto tables = [](FormDatabase& db) {
        AddSupplierTables(db);
        db.AddRow("Supplier", {"Acme Building Supplies", "Thandi Nkosi", "21 Quarry Rd", "NULL", "8", "Yes"});
        db.AddRow("Supplier",
                  {"Coastal Timber Merchants", "Pieter van Wyk", "5 Harbour Ln", "NULL", "7", "Yes"});
        db.AddRow("Supplier", {"O'Neil Hardware", "Sean O'Neil", "3 Dock Rd", "NULL", "6", "No"});
        db.AddRow("Supplier", {"Sunset Paint Centre", "Mike Jacobs", "60 Beach Rd", "NULL", "4", "No"});
        db.AddRow("Materials", {"CEM-425", "Acme Building Supplies"});
    };
    for (const auto& c : cases) {
        SupplierForm f(tables);
        CModalDialogHook dialogs;
        ASSERT_TRUE(f.Open()) << c.what;
        // The frame is made active and waited for, so the clicks below land in an active window.
        f.frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.frame.get()));
        // The addresses before any change, compared against at the end.
        const auto before = StoredAddresses(f.file);

        // A cell in row 2 is clicked before the change, so the test shows whether that old current
        // cell outlives the sort or search.
        QTest::mouseClick(f.Grid().Cell(2, 2), Qt::LeftButton);
        c.change(f, dialogs);
        // As the desktop does when a dialog closes.
        f.frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.frame.get()));
        QTest::mouseClick(f.Grid().Cell(c.rowAfter, 2), Qt::LeftButton);
        ASSERT_EQ(f.Grid().GetFieldText(0, true, false), c.supplier) << c.what;
        Press(f.view->EditButton);
        // Starting the edit marks exactly one cell, and focus sits in the clicked cell, so typing
        // goes there.
        EXPECT_EQ(CurrentCells(f.Grid()), 1) << c.what;
        QWidget* typedInto = QApplication::focusWidget();
        ASSERT_NE(typedInto, nullptr) << c.what;
        EXPECT_EQ(typedInto, f.Grid().Cell(c.rowAfter, 2)) << c.what;
        // End, then " ZZ", appends to the Address. The queued Yes answers the save question asked
        // by Cancel.
        QTest::keyClick(typedInto, Qt::Key_End);
        QTest::keyClicks(typedInto, " ZZ");
        f.boxes.Answer(IDYES);
        Press(f.view->CancelButton);
        EXPECT_EQ(f.boxes.Last().text.left(20), "Save Edited Rec.No: ") << c.what;

        // Only the clicked supplier's Address gains " ZZ"; every other stored address stays as it
        // was.
        auto expected = before;
        expected[c.supplier] += " ZZ";
        EXPECT_EQ(StoredAddresses(f.file), expected) << c.what;
    }
}

TEST(SupplierFormView, AClosingFormWhoseEditIsRefusedStaysOpenWithTheTypedText)
{
    // The form's own close box and the main window's: both stop at the refused row.
    struct Case
    {
        const char* what;
        std::function<void(SupplierForm&)> close;
    } cases[] = {
        {"form closed", [](SupplierForm& f) { f.view->GetParentFrame()->close(); }},
        {"main window closed", [](SupplierForm& f) { f.frame->close(); }},
    };
    for (const auto& c : cases) {
        SupplierForm f;
        ASSERT_TRUE(f.Open()) << c.what;
        f.GoTo("Sunset Paint Centre");
        Press(f.view->EditButton);
        f.Grid().FocusColumn(1);
        CGridCell* contact = f.Grid().Cell(f.Grid().FocusRow(), 1);
        // The typed text is 41 characters, so saving it fails the column's length check.
        const QString tooLong(41, QLatin1Char('x')); // ContactName holds 40
        contact->selectAll();
        QTest::keyClicks(contact, tooLong);
        f.boxes.Clear();
        // Closing tries to save the edit. The refused row shows one message, and the close stops
        // there.
        c.close(f);
        EXPECT_EQ(f.boxes.Count(), 1) << c.what; // the check's own message
        // The form is still open and visible, in edit mode, with the typed text. The file still
        // holds the old contact.
        ASSERT_TRUE(f.app.FormOpen[FormIndex::Supplier]) << c.what;
        EXPECT_TRUE(f.view->GetParentFrame()->isVisible()) << c.what;
        EXPECT_TRUE(f.Grid().InEditMode()) << c.what;
        EXPECT_EQ(contact->text(), tooLong) << c.what;
        EXPECT_EQ(f.file.Count("Supplier", "ContactName = 'Mike Jacobs'"), 1) << c.what;

        // Mended, the same close saves the row and the form goes.
        contact->selectAll();
        // With a valid value the same close saves the row and goes through; qWait(1) lets the
        // close finish.
        QTest::keyClicks(contact, "Mike Jacobson");
        c.close(f);
        QTest::qWait(1);
        EXPECT_FALSE(f.app.FormOpen[FormIndex::Supplier]) << c.what;
        EXPECT_EQ(f.file.Count("Supplier", "ContactName = 'Mike Jacobson'"), 1) << c.what;
    }
}

TEST(SupplierFormView, CascadeAndTileGiveTheFormAUsableSizeAndAStubIsNeverKept)
{
    SupplierForm f;
    // This stored form size, 792 by 435, is what a cascade is expected to give back below.
    f.app.Tables[0].FormWidth = 792;
    f.app.Tables[0].FormHeight = 435;
    ASSERT_TRUE(f.Open());
    QTest::qWait(20);
    CMDIChildWnd* form = f.view->GetParentFrame();
    QMdiArea* area = f.frame->MdiArea();
    // The form's least usable size, over 600 wide here; the tile and the stub checks compare
    // against it.
    const QSize least = form->MinimumUsableSize();
    ASSERT_GT(least.width(), 600);
    // Seven other windows make tiles far smaller than the form needs.
    std::vector<std::unique_ptr<QMdiSubWindow>> others;
    // Seven extra subwindows, owned by others, so tiling eight windows gives tiles smaller than
    // the form's least usable size.
    for (int i = 0; i < 7; ++i) {
        others.emplace_back(area->addSubWindow(new QWidget));
        others.back()->show();
    }
    struct Case
    {
        UINT command;
        QSize size;
    } cases[] = {
        {ID_WINDOW_CASCADE, QSize(792, 435).boundedTo(area->viewport()->size())},
        {ID_WINDOW_TILE_HORZ, least},
        {ID_WINDOW_CASCADE, QSize(792, 435).boundedTo(area->viewport()->size())},
    };
    for (const auto& c : cases) {
        f.frame->DispatchCommand(c.command);
        QTest::qWait(1);
        // Every arrangement leaves the form at least the expected size, and a cascade gives
        // exactly the stored size bounded by the viewport.
        EXPECT_GE(form->width(), c.size.width()) << c.command;
        EXPECT_GE(form->height(), c.size.height()) << c.command;
        if (c.command == ID_WINDOW_CASCADE) { EXPECT_EQ(form->size(), c.size); }
        // Placing the windows is not the user's resize: the form's own size stays.
        EXPECT_EQ(f.app.Tables[0].FormWidth, 792) << c.command;
        EXPECT_EQ(f.app.Tables[0].FormHeight, 435) << c.command;
    }

    // Squeezed to its title bar, the form keeps the size it had.
    const int keptWidth = f.app.Tables[0].FormWidth, keptHeight = f.app.Tables[0].FormHeight;
    // 104 by 30 leaves little more than a title bar, and the stored size must not follow it.
    form->resize(104, 30);
    QTest::qWait(1);
    EXPECT_EQ(f.app.Tables[0].FormWidth, keptWidth);
    EXPECT_EQ(f.app.Tables[0].FormHeight, keptHeight);

    // A stub kept by an older run opens as a usable form.
    form->close();
    QTest::qWait(1);
    // A stored size of 104 by 30 still opens at least at the usable size.
    f.app.Tables[0].FormWidth = 104;
    f.app.Tables[0].FormHeight = 30;
    ASSERT_TRUE(f.Open());
    form = f.view->GetParentFrame();
    EXPECT_GE(form->width(), least.width());
    EXPECT_GE(form->height(), least.height());
}

// A search over a long list shows its first screen before the matches are
// counted, as the list's open does; nothing found is known from the first
// keys read and is still told at once.
TEST(SupplierFormView, ASearchOverALongListIsCountedBehindItsFirstScreen)
{
    SupplierForm f;
    {
        // One transaction holds the 1200 inserts, and its commit puts them all in the file before
        // Open.
        CDaoTransaction tx(f.file.Db());
        for (int i = 0; i < 1200; ++i) {
            char name[32];
            // Four-digit numbers make text order equal number order, so 0000 is first and 1199
            // last.
            std::snprintf(name, sizeof name, "Bulk Supplier %04d", i);
            f.file.AddRow("Supplier", {name, "Contact", "Road", "NULL", "5", "No"});
        }
        tx.Commit();
    }
    ASSERT_TRUE(f.Open());
    auto& v = *f.view;
    CTableGrid& grid = f.Grid();
    // Each search puts "Bulk" in SupplName and must leave the first row current at position 0,
    // with the search active.
    const auto search = [&] {
        v.Criteria.criteria[0] = "Bulk";
        ASSERT_TRUE(v.RequeryTable(1, false));
        EXPECT_TRUE(v.SearchActive);
        EXPECT_EQ(grid.GetFieldText(0, true, false), "Bulk Supplier 0000");
        EXPECT_EQ(grid.CurrentPos(), 0);
    };

    search();
    // Before the count finishes, LastPos is an estimate below the true 1199.
    EXPECT_LT(grid.LastPos(), 1199); // an estimate from the keys read
    // The count behind the paint, once the list is left alone a moment.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.LastPosCounted(); }, 20000));
    EXPECT_EQ(grid.LastPos(), 1199);
    EXPECT_EQ(grid.RecordBar()->maximum(), 1199);
    EXPECT_EQ(grid.RecordBar()->value(), 0);

    // The last record straight after the search, before any paint.
    search();
    // Last, straight after a search, must land on the true last row, 1199, without waiting for the
    // count.
    grid.Navigate(NavigatorCommand::Last);
    EXPECT_EQ(grid.LastPos(), 1199);
    EXPECT_EQ(grid.CurrentPos(), 1199);
    EXPECT_EQ(grid.RecordBar()->value(), 1199);
    EXPECT_EQ(grid.GetFieldText(0, true, false), "Bulk Supplier 1199");

    // "Nobodys" matches no name; No keeps the empty search, and the result is reported at once.
    f.dialogs.Push([](QDialog* d) {
        auto* dlg = static_cast<CSearchOptionsDlg*>(d);
        dlg->Field(0)->setText("Nobody");
        QTest::keyClicks(dlg->Field(0), "s");
        dlg->accept();
    });
    f.boxes.Clear();
    f.boxes.Answer(IDYES); // OK to continue ?
    f.boxes.Answer(IDNO);  // no reset
    v.onMessage(ID_SEARCH_RECORDS, 0, 0);
    ASSERT_EQ(f.boxes.Count(), 2);
    EXPECT_EQ(f.boxes.Last().text.toStdString().rfind("NO RECORDS FOUND !!\n\nSet search criteria", 0), 0u);
    EXPECT_EQ(grid.LastPos(), -1);
    EXPECT_TRUE(v.SearchActive);
}

TEST(SupplierFormView, ASearchFindsAndASortOrdersNamesInEveryScript)
{
    // The expected order of a sort by name: Latin names with accents, then Greek, then Cyrillic.
    const std::vector<std::string> sorted = {"Acme",          "École du Bâtiment", "Işık Yapı",
                                             "Łódź Builders", "Straße Bau",        "Zenith Supplies",
                                             "Žilina Stavby", "Αθήνα Δομική",      "Бетон"};
    SupplierForm f([&](FormDatabase& db) {
        AddSupplierTables(db);
        // Rows go in scrambled, so the final order can only come from the sort.
        for (const std::string& name : {sorted[5], sorted[3], sorted[1], sorted[6], sorted[8], sorted[4],
                                        sorted[7], sorted[2], sorted[0]})
            db.AddRow("Supplier", {name, "", "", "NULL", "5", "No"});
    });
    ASSERT_TRUE(f.Open());
    CModalDialogHook dialogs;
    struct Case
    {
        const char* typed;
        const char* found;
    } cases[] = {
        {"łódź", "Łódź Builders"},      {"ž", "Žilina Stavby"},   {"б", "Бетон"},
        {"ÉCOLE", "École du Bâtiment"}, {"STRAẞE", "Straße Bau"}, {"αθήνα", "Αθήνα Δομική"},
        {"ışık", "Işık Yapı"},
    };
    for (const auto& c : cases) {
        dialogs.Push([&](QDialog* d) {
            auto* dlg = static_cast<CSearchOptionsDlg*>(d);
            // As typed: QTest types ASCII keys only.
            dlg->Field(0)->selectAll();
            dlg->Field(0)->insert(QString::fromUtf8(c.typed));
            dlg->accept();
        });
        f.boxes.Clear();
        f.boxes.Answer(IDYES); // OK to continue ?
        Press(f.view->SearchButton);
        // Exactly that one row is shown, and the only box is the question before searching.
        EXPECT_EQ(f.Names(), std::vector<std::string>{c.found}) << c.typed;
        EXPECT_EQ(f.boxes.Count(), 1) << c.typed << ": " << f.boxes.Last().text.toStdString();
    }
    dialogs.Push([](QDialog* d) {
        // Reset clears the search before the sort, so all nine rows are sorted.
        static_cast<CSearchOptionsDlg*>(d)->ResetButton()->click();
        d->accept();
    });
    f.boxes.Answer(IDYES);
    Press(f.view->SearchButton);
    dialogs.Push([](QDialog* d) {
        // ColumnBox(0) sorts by SupplName.
        static_cast<CSortOptionsDlg*>(d)->ColumnBox(0)->click(); // SupplName
        d->accept();
    });
    Press(f.view->SortButton);
    EXPECT_EQ(f.Names(), sorted);
}

// A sort or a search the user cancels from its progress window leaves the
// list as it was: the same rows, the same current row, the same settings,
// nothing written, no message; a close of the form asked for meanwhile is
// made once the read has stopped.
TEST(SupplierFormView, ASortOrSearchCancelledFromItsProgressLeavesTheListAsItWas)
{
    struct Case
    {
        const char* what;
        bool sort;
        bool closeMeanwhile;
    } cases[] = {
        {"sort", true, false}, {"search", false, false}, {"sort, the form closed meanwhile", true, true}};
    // 6000 suppliers inserted in one transaction.
    const auto tables = [](FormDatabase& db) {
        AddSupplierTables(db);
        // Enough rows that reading them sorted takes many reports of the engine.
        db.Db().m_pWorkspace->BeginTrans();
        for (int i = 0; i < 6000; ++i)
            db.Db().Execute(
                "INSERT INTO Supplier (SupplName, ContactName, Address, Rating) VALUES ('Supplier " +
                std::to_string(10000 + i) + "', 'Contact " + std::to_string((i * 7919) % 6000) + "', 'Road " +
                std::to_string(i) + "', " + std::to_string(1 + i % 10) + ")");
        db.Db().m_pWorkspace->CommitTrans();
    };
    // A delay of 0 shows the progress window at once; it is set back to 1000 after the cases.
    CListWork::ShowProgressAfter(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SupplierForm f(tables);
        CModalDialogHook dialogs;
        ASSERT_TRUE(f.Open());
        // Row 7, not the first, is made current, so the test can see whether the current row is
        // restored.
        f.Grid().GoToRecord(7);
        const std::vector<std::string> shown = f.Names();
        const long current = f.Grid().CurrentPos();
        const std::string currentName = f.Grid().GetFieldText(0, true, false);
        // A snapshot of rows, current row, criteria, sort order, stored addresses and box count,
        // all compared after the cancel.
        const ColumnCriteria criteria = f.view->Criteria;
        const auto order = f.view->SortOrder;
        const auto stored = StoredAddresses(f.file);
        const int boxes = f.boxes.Count();

        QPointer<QWidget> form = f.view->GetParentFrame();
        bool cancelled = false;
        QTimer watch;
        // The 0-interval timer fires whenever events run during the read. Once the progress dialog
        // exists, it closes the form first where the case asks, then cancels, and it does this
        // only once.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* progress = f.view->findChild<QProgressDialog*>();
            if (!progress || cancelled) return;
            if (c.closeMeanwhile) form->close();
            progress->cancel();
            cancelled = true;
        });
        watch.start(0);
        if (c.sort) {
            dialogs.Push([](QDialog* d) {
                static_cast<CSortOptionsDlg*>(d)->ColumnBox(1)->click(); // ContactName
                d->accept();
            });
            Press(f.view->SortButton);
        } else {
            dialogs.Push([](QDialog* d) {
                // One row, found by reading every row.
                QTest::keyClicks(static_cast<CSearchOptionsDlg*>(d)->Field(1), "Contact 5999");
                d->accept();
            });
            Press(f.view->SearchButton);
        }
        watch.stop();
        // A true flag shows that the progress window did appear.
        ASSERT_TRUE(cancelled);
        // The form's own question before any sort or search, and nothing after.
        ASSERT_EQ(f.boxes.Count(), boxes + 1);
        EXPECT_EQ(f.boxes.Last().text, "OK to continue ?");
        EXPECT_EQ(StoredAddresses(f.file), stored);
        if (c.closeMeanwhile) {
            // When a close was asked, the form must be gone or hidden once the read stops, and the
            // rest of the case is skipped.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !form || !form->isVisible(); }));
            continue;
        }
        EXPECT_EQ(f.Names(), shown);
        EXPECT_EQ(f.Grid().CurrentPos(), current);
        EXPECT_EQ(f.Grid().GetFieldText(0, true, false), currentName);
        EXPECT_FALSE(f.view->SortActive);
        EXPECT_FALSE(f.view->SearchActive);
        EXPECT_EQ(f.view->SortOrder, order);
        EXPECT_EQ(f.view->Criteria.sortSelected, criteria.sortSelected);
        EXPECT_EQ(f.view->Criteria.criteria, criteria.criteria);
        EXPECT_FALSE(f.view->findChild<QProgressDialog*>());

        // The same read not cancelled goes through.
        f.Grid().GoToRecord(7);
        dialogs.Push([](QDialog* d) {
            static_cast<CSortOptionsDlg*>(d)->ColumnBox(1)->click();
            d->accept();
        });
        Press(f.view->SortButton);
        EXPECT_TRUE(f.view->SortActive);
        EXPECT_EQ(f.Grid().GetFieldText(1, true, false), "Contact 0");
    }
    CListWork::ShowProgressAfter(1000);
}
