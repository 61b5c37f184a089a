#include "FormDatabase.h"

#include "app/core/CommandIds.h"
#include "app/core/MessageIds.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/GridCell.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/MaterialsDoc.h"
#include "forms/masterdata/MaterialsView.h"
#include "shell/IniProfileStore.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"

#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct MaterialsForm
{
    FormDatabase file;
    QTemporaryDir settingsDir;
    CTenderApp app;
    IniProfileStore profile{settingsDir.filePath(QStringLiteral("settings.ini")).toStdString()};
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CDocTemplate> materialsTemplate;
    CMessageBoxHook boxes;
    CMaterialsView* view = nullptr;

    MaterialsForm()
    {
        file.AddTable("Supplier", {{"SupplName", dbText, 50}, {"ContactName", dbText, 40}}, 10);
        file.AddTable("Materials",
                      {{"MaterialRef", dbText, 15},
                       {"Supplier", dbText, 50},
                       {"Description", dbText, 60},
                       {"ListPrice", dbCurrency, 8},
                       {"Discount", dbDouble, 8},
                       {"SettlmDiscnt", dbDouble, 8},
                       {"NetPrice", dbCurrency, 8},
                       {"Markup", dbDouble, 8},
                       {"UnitCost", dbCurrency, 8}},
                      12);
        file.AddTable("MaterialBillList",
                      {{"MatBillID", dbLong, 4, dbAutoIncrField},
                       {"Materials", dbText, 15},
                       {"Supplier", dbText, 50},
                       {"Description", dbText, 60},
                       {"ProjNo", dbText, 10},
                       {"UnitCost", dbCurrency, 8}},
                      17);
        file.AddTable("Components",
                      {{"PartRef", dbText, 15},
                       {"MaterialRef", dbText, 15},
                       {"MatSupplier", dbText, 50},
                       {"UnitCost", dbCurrency, 8}},
                      13);
        file.AddRow("Supplier", {"Acme", "Thandi"});
        file.AddRow("Materials", {"CEM-425", "Acme", "Cement", "96", "5", "2.5", "88.8", "20", "106.56"});
        file.AddRow("Materials", {"DRS-813", "Acme", "Door set", "0", "0", "0", "0", "0", "1338"});
        file.AddRow("MaterialBillList", {"NULL", "CEM-425", "Acme", "Cement", "P1001", "106.56"});
        file.AddRow("MaterialBillList", {"NULL", "CEM-425", "Acme", "Cement", "P1003", "106.56"});
        file.AddRow("MaterialBillList", {"NULL", "DRS-813", "Acme", "Door set", "P1001", "1338"});
        file.AddRow("Components", {"P-DOOR", "DRS-813", "Acme", "672"});
        file.AddRow("Components", {"P-FRM", "DRS-813", "Acme", "546"});
        file.Share();
        app.DbPath = file.Path();
        app.Database->Open(file.Path());
        app.DependencySelections[0] = {1, 1};
        frame = std::make_unique<CMainFrame>(&profile);
        AfxSetMainWnd(frame.get());
        frame->resize(1000, 700);
        frame->show();
        materialsTemplate = MakeDocTemplate<CMaterialsDoc, CChildFrame, CMaterialsView>(304);
        app.DocTemplates[TemplateIndex::Materials] = materialsTemplate.get();
    }
    ~MaterialsForm()
    {
        if (materialsTemplate) materialsTemplate->CloseAllDocuments();
        AfxSetMainWnd(nullptr);
    }
    bool Open()
    {
        app.FormOpen[FormIndex::Materials] = 1;
        app.FormKind = FormKind::Materials;
        auto* doc = materialsTemplate->OpenDocumentFile(nullptr);
        if (!doc) return false;
        view = dynamic_cast<CMaterialsView*>(doc->GetFirstView());
        return view && view->Grid;
    }
    CTableGrid& Grid() { return *view->Grid; }
    void GoTo(const std::string& ref)
    {
        for (long p = 0; p <= Grid().lastPos; ++p) {
            Grid().GoToRecord(p);
            if (Grid().GetFieldText(0, true, false) == ref) return;
        }
        ADD_FAILURE() << ref << " not found";
    }
    void Type(int column, const char* text)
    {
        Grid().FocusColumn(column);
        CGridCell* cell = Grid().Cell(Grid().FocusRow(), column - Grid().FirstColumn());
        ASSERT_NE(cell, nullptr);
        cell->setFocus();
        cell->selectAll();
        QTest::keyClicks(cell, text);
        // Right at the end of typed text leaves the cell on the second press,
        // which commits it as the user moves on.
        QTest::keyClick(cell, Qt::Key_Right);
        QTest::keyClick(cell, Qt::Key_Right);
    }
};

} // namespace

TEST(MaterialsFormView, EditedMaterialIsPricedAndItsBillRowsFollowInOneSave)
{
    MaterialsForm f;
    ASSERT_TRUE(f.Open());
    f.GoTo("CEM-425");
    f.view->onMessage(ID_EDIT_RECORD, 0, 0);
    ASSERT_TRUE(f.Grid().editMode);
    f.Type(2, "Cement 42.5N");
    f.Type(3, "100");
    f.Type(4, "10");
    f.Type(5, "5");
    f.boxes.Answer(IDYES);
    f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
    EXPECT_EQ(f.file.Count("Materials", "Description = 'Cement 42.5N' And NetPrice = 85 And UnitCost = 102"),
              1);
    // The bill's one rate field takes the Materials UnitCost, not the list or net price.
    EXPECT_EQ(f.file.Count("MaterialBillList", "Description = 'Cement 42.5N' And UnitCost = 102"), 2);
    EXPECT_EQ(f.file.Count("MaterialBillList", "Materials = 'DRS-813' And UnitCost = 1338"), 1);
}

TEST(MaterialsFormView, UsedMaterialKeepsItsKeyAndComponentCostsButItsDeleteTakesTheComponents)
{
    MaterialsForm f;
    ASSERT_TRUE(f.Open());
    f.GoTo("DRS-813");
    EXPECT_EQ(f.view->CheckLinks(TableKind::MaterialBillList), 1);
    EXPECT_EQ(f.view->CheckLinks(TableKind::Components), 1);
    EXPECT_NE(f.view->OnGridQueryChange(0, GridAction::KeyChange), 0);
    EXPECT_TRUE(f.boxes.Last().text.contains("Materials Bill List and Components."));

    // Delete: No keeps the row; Yes, Yes deletes the material and its Components only.
    f.boxes.Answer(IDNO);
    EXPECT_NE(f.view->OnGridQueryChange(0, GridAction::Delete), 0);
    f.boxes.Clear();
    f.view->DeleteInProgress = true;
    f.boxes.Answer(IDYES);
    f.boxes.Answer(IDYES);
    f.Grid().DeleteRow();
    f.view->DeleteInProgress = false;
    EXPECT_EQ(f.file.Count("Materials", "MaterialRef = 'DRS-813'"), 0);
    EXPECT_EQ(f.file.Count("Components"), 0);
    EXPECT_EQ(f.file.Count("MaterialBillList", "Materials = 'DRS-813'"), 1);
    for (const auto& box : f.boxes.Records())
        EXPECT_NE(box.text, QStringLiteral("Are You Sure ?"));
}
