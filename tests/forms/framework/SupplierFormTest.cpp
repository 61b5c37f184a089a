#include "FormDatabase.h"

#include "forms/framework/ChildFrame.h"
#include "forms/framework/SupplierDoc.h"
#include "forms/framework/SupplierView.h"
#include "forms/framework/TableGrid.h"
#include "shell/IniProfileStore.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"
#include "shell/core/CommandIds.h"
#include "shell/core/MessageIds.h"

#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The Supplier form open on a small database in a main frame of its own.
struct SupplierForm
{
    FormDatabase file;
    QTemporaryDir settingsDir;
    CTenderApp app;
    IniProfileStore profile{settingsDir.filePath(QStringLiteral("settings.ini")).toStdString()};
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CDocTemplate> supplierTemplate;
    CMessageBoxHook boxes;
    CSupplierView* view = nullptr;
    CSupplierDoc* doc = nullptr;

    SupplierForm()
    {
        file.AddSupplierAndMaterials();
        file.Share();
        app.DbPath = file.Path();
        app.Database->Open(file.Path());
        frame = std::make_unique<CMainFrame>(&profile);
        AfxSetMainWnd(frame.get());
        frame->resize(1000, 700);
        frame->show();
        supplierTemplate = MakeDocTemplate<CSupplierDoc, CChildFrame, CSupplierView>(302);
        app.DocTemplates[TemplateIndex::Supplier] = supplierTemplate.get();
    }

    ~SupplierForm()
    {
        if (supplierTemplate) supplierTemplate->CloseAllDocuments();
        AfxSetMainWnd(nullptr);
    }

    bool Open()
    {
        app.FormOpen[FormIndex::Supplier] = 1;
        app.FormKind = FormKind::Supplier;
        doc = dynamic_cast<CSupplierDoc*>(supplierTemplate->OpenDocumentFile(nullptr));
        if (!doc) return false;
        view = dynamic_cast<CSupplierView*>(doc->GetFirstView());
        return view && view->Grid;
    }

    CTableGrid& Grid() { return *view->Grid; }
    // The grid's row under the cursor, by the Supplier's name.
    void GoTo(const std::string& name)
    {
        for (long p = 0; p <= Grid().lastPos; ++p) {
            Grid().GoToRecord(p);
            if (Grid().GetFieldText(0, true, false) == name) return;
        }
        ADD_FAILURE() << name << " not found";
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (long p = 0; p <= Grid().lastPos; ++p) {
            Grid().GoToRecord(p);
            names.push_back(Grid().GetFieldText(0, true, false));
        }
        return names;
    }
};

} // namespace

TEST(SupplierFormView, OpensOnTheTableWithItsColumnsLinksAndButtons)
{
    SupplierForm f;
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(f.view->ColumnCount, 6);
    EXPECT_EQ(f.Grid().lastPos, 3);
    EXPECT_EQ(f.view->HyperlinkColumn, 3);
    EXPECT_TRUE(f.view->ColumnSettings.IsLink(0));
    EXPECT_FALSE(f.view->ColumnSettings.IsLink(1));
    EXPECT_EQ(f.view->ColumnSettings.ColumnWidth(0), 90);
    EXPECT_EQ(f.view->ColumnSettings.ColumnWidth(2), 240);
    EXPECT_EQ(f.app.GridColumnWidths[0][2], 240);
    EXPECT_EQ(f.view->Criteria.columnNames[5], "Preferred");
    EXPECT_FALSE(f.view->FormOpening);
    EXPECT_EQ(f.doc->GetTitle(), "Supplier Form");
}

TEST(SupplierFormView, SearchesAndSortsWithSafeLiteralsAndShowsNoRowsForNothingFound)
{
    SupplierForm f;
    ASSERT_TRUE(f.Open());
    auto& v = *f.view;

    v.Criteria.criteria[1] = "Sean O'";
    ASSERT_TRUE(v.RequeryTable(1, false));
    EXPECT_EQ(f.Names(), std::vector<std::string>{"O'Neil Hardware"});
    EXPECT_TRUE(v.SearchActive);

    // A value that would change the statement is a quoted literal and finds nothing.
    v.Criteria.criteria[1].clear();
    v.Criteria.criteria[4] = "1 Or 1=1";
    ASSERT_TRUE(v.RequeryTable(1, false));
    EXPECT_EQ(f.Grid().lastPos, -1);
    EXPECT_TRUE(v.Recordset->IsOpen());

    // Nothing found with a Like term: the second attempt matches no row.
    v.Criteria.criteria[4].clear();
    v.Criteria.criteria[0] = "zzz";
    ASSERT_TRUE(v.RequeryTable(1, false));
    EXPECT_EQ(f.Grid().lastPos, -1);
    EXPECT_NE(v.Recordset->GetSQL().find("= '#$*&!ErE!@%#'"), std::string::npos);

    v.Criteria.criteria[0].clear();
    v.Criteria.sortPrecedence[4] = 1;
    v.Criteria.sortSelected[4] = true;
    v.Criteria.ascending = false;
    v.OrderSortColumns();
    ASSERT_TRUE(v.RequeryTable(1, false));
    EXPECT_TRUE(v.SortActive);
    EXPECT_FALSE(v.SearchActive);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"Acme Building Supplies", "Coastal Timber Merchants",
                                                   "O'Neil Hardware", "Sunset Paint Centre"}));
    EXPECT_EQ(f.boxes.Count(), 0);
}

TEST(SupplierFormView, RefusesToChangeOrDeleteAKeyThatMaterialsName)
{
    SupplierForm f;
    ASSERT_TRUE(f.Open());
    auto& v = *f.view;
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
        f.boxes.Clear();
        const LRESULT answer =
            v.onMessage(WM_GRID_QUERYCHANGE, IDC_SUPPLIER_GRID, MAKELPARAM(c.action, c.column));
        EXPECT_EQ(answer, c.answer) << c.supplier << " " << c.action;
        if (*c.message) {
            ASSERT_EQ(f.boxes.Count(), 1) << c.supplier;
            EXPECT_EQ(f.boxes.Last().text.toStdString().rfind(c.message, 0), 0u)
                << f.boxes.Last().text.toStdString();
            EXPECT_EQ(f.boxes.Last().caption, "WARNING");
        } else {
            EXPECT_EQ(f.boxes.Count(), 0) << c.supplier;
        }
    }
    // Another grid's question is not this view's to answer.
    EXPECT_EQ(v.onMessage(WM_GRID_QUERYCHANGE, 999, MAKELPARAM(GridAction::Delete, 0)), 0);
}

TEST(SupplierFormView, DeletesAnUnreferencedSupplierAfterBothQuestions)
{
    SupplierForm f;
    ASSERT_TRUE(f.Open());
    f.GoTo("Sunset Paint Centre");
    f.boxes.Answer(IDOK);
    f.boxes.Answer(IDYES);
    f.view->onMessage(ID_DELETE_RECORD, 0, 0);
    ASSERT_GE(f.boxes.Count(), 2);
    EXPECT_EQ(f.boxes.Records()[0].text, "The record with the cursor on will\nbe deleted !!");
    EXPECT_EQ(f.boxes.Records()[1].text, "Are You Sure ?");
    EXPECT_EQ(f.file.Count("Supplier"), 3);
    EXPECT_EQ(f.Grid().lastPos, 2);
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
    v.Criteria.criteria[4] = "~4";
    ASSERT_TRUE(v.RequeryTable(1, false));
    ASSERT_EQ(f.Grid().lastPos, 0);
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
    EXPECT_EQ(f.Grid().lastPos, 2);
}

TEST(SupplierFormView, RefusesSortSearchAndPrintWhileARowIsAdded)
{
    SupplierForm f;
    ASSERT_TRUE(f.Open());
    f.view->onMessage(ID_ADD_RECORD, 0, 0);
    ASSERT_TRUE(f.Grid().addMode);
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
    f.view->onMessage(WM_GRID_DBLCLICK, IDC_SUPPLIER_GRID, 3);
    ASSERT_EQ(f.boxes.Count(), 1);
    EXPECT_EQ(f.boxes.Last().text, "No URL available to open !!");
    // Another column's double click opens nothing.
    f.boxes.Clear();
    f.view->onMessage(WM_GRID_DBLCLICK, IDC_SUPPLIER_GRID, 2);
    EXPECT_EQ(f.boxes.Count(), 0);
}

TEST(SupplierFormView, PrintRecordsetSelectsWhatTheFormShows)
{
    SupplierForm f;
    ASSERT_TRUE(f.Open());
    auto& v = *f.view;
    v.Criteria.sortPrecedence[0] = 1;
    v.OrderSortColumns();
    ASSERT_TRUE(v.OpenPrintRecordset());
    EXPECT_EQ(v.PrintRecordset->GetSQL(), "SELECT * FROM [Supplier]  ORDER BY [SupplName] ASC");
    v.Criteria.criteria[0] = "Co";
    ASSERT_TRUE(v.OpenPrintRecordset());
    EXPECT_EQ(v.PrintRecordset->GetSQL(),
              "SELECT * FROM [Supplier]  WHERE [SupplName] Like 'Co*'  ORDER BY [SupplName] ASC");
    EXPECT_EQ(v.PrintRecordset->GetFieldCount(), 7); // every column, TableID too
}
