// The Plant and Equipment and the Labour Skill forms on small databases: the
// copy of a saved row into its bill-list rows, the key and delete checks
// against the bill list, the titles and the printed list.
#include "FormDatabase.h"
#include "support/FormFixture.h"

#include "forms/framework/ChildFrame.h"
#include "forms/framework/GridCell.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/PlantDoc.h"
#include "forms/masterdata/PlantView.h"
#include "forms/masterdata/SkillDoc.h"
#include "forms/masterdata/SkillView.h"
#include "reports/ReportTarget.h"
#include "reports/ReportView.h"
#include "app/core/CurrencyFormat.h"
#include "reports/core/ReportFonts.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"
#include "support/ReportPdf.h"
#include "app/core/CommandIds.h"
#include "app/core/MessageIds.h"
#include "app/core/Roles.h"

#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MessageBox.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// What tells the two forms apart in these tests.
struct Kind
{
    // True selects the Plant form, its roles and its template; false selects Labour Skill.
    bool plant;
    std::string table, billTable; // as the database names them
    std::string ref, rate;        // the key and the rate column, in both tables
    // The name of the bill table's auto-increment id column.
    std::string billId;
    // Expected as the first value of the notice this form posts to the frame.
    int templateId;
    // keyTables is the tail of the live-key warning that names the linked tables.
    std::string billList, keyTables; // the bill list in the messages
};

const Kind Plant{true,           "PlantList",        "PlantBillList", "PlantRef", "HireRate", "PlantBillID",
                 FormTemplateId::Plant, "Plant BillList", "Plant Bill List only."};
const Kind Skill{false,          "LabourSkill",            "LabourBillList", "SkillRef", "HourlyRate", "LabBillID",
                 FormTemplateId::LabourSkill, "Labour BillList", "Labour Bill List only."};

// The main frame, recording the change notices to the Bill of Quantities it is posted.
class BillNoticeFrame : public CMainFrame
{
public:
    using CMainFrame::CMainFrame;
    // A notice is recorded before the base handler runs, so the test sees every refresh posted,
    // whatever the frame then does with it.
    LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_REFRESH_BILLOFQTY) notices.push_back({wParam, lParam});
        return CMainFrame::onMessage(msg, wParam, lParam);
    }
    // One entry for each WM_REFRESH_BILLOFQTY received, holding its two parameters.
    std::vector<std::pair<WPARAM, LPARAM>> notices;
};

// One of the two forms open on its price list and bill list: items A-1 (in
// three bill rows), A-2 (in one) and A-3 (in none).
struct PriceListForm : FormFile, FormFixture<BillNoticeFrame>
{
    Kind kind;
    CPriceListView* view = nullptr;
    CRecordFormDoc* doc = nullptr;

    // tableName renames the price list for the title tests. billDescriptionSize lets a test make
    // bill descriptions narrower than the list's 50.
    explicit PriceListForm(const Kind& k, const std::string& tableName = "", long billDescriptionSize = 50)
        : kind(k)
    {
        if (!tableName.empty()) kind.table = tableName;
        file.AddTable(kind.table,
                      {{kind.ref, dbText, 10},
                       {"Description", dbText, 50},
                       {"Category", dbText, 20},
                       {kind.rate, dbCurrency, 8},
                       {"StockOnHand", dbInteger, 2}},
                      kind.plant ? TableRole::PlantList : TableRole::LabourSkill);
        file.AddTable(kind.billTable,
                      {{kind.billId, dbLong, 4, dbAutoIncrField | dbFixedField},
                       {kind.ref, dbText, 10},
                       {"Description", dbText, billDescriptionSize},
                       {"ProjNo", dbText, 10},
                       {"NumHours", dbSingle, 4},
                       {kind.rate, dbCurrency, 8}},
                      kind.plant ? TableRole::PlantBillList : TableRole::LabourBillList);
        {
            // A unique index on the key makes any save that duplicates a key fail in the database.
            CDaoTableDef def(&file.Db());
            def.Open(kind.table);
            CDaoIndexInfo unique;
            unique.m_strName = kind.ref + "Idx";
            unique.m_pFieldInfos.push_back({kind.ref, false});
            unique.m_nFields = 1;
            unique.m_bUnique = true;
            def.CreateIndex(unique);
        }
        file.AddRow(kind.table, {"A-1", "Backhoe", "Earthmoving", "450", "2"});
        file.AddRow(kind.table, {"A-2", "Mixer", "Concrete", "45", "4"});
        file.AddRow(kind.table, {"A-3", "Crane", "Lifting", "1250", "0"});
        // A-1's first bill row carries a stale description and rate, so a rewrite shows whether
        // every mapped column is copied.
        AddBill("A-1", "Old hoe", "P1001", "400");
        AddBill("A-1", "Backhoe", "P1002", "450");
        AddBill("A-1", "Backhoe", "P1003", "450");
        AddBill("A-2", "Mixer", "P1001", "45");
        file.Share();
        path = file.Path();
        OpenDatabase();
        ShowFrame(700);
        if (kind.plant)
            AddForm<CPlantDoc, CPlantView>(DocTemplateId::Plant, TemplateIndex::Plant);
        else
            AddForm<CSkillDoc, CSkillView>(DocTemplateId::LabourSkill, TemplateIndex::LabourSkill);
    }

    void AddBill(const std::string& ref, const std::string& description, const std::string& project,
                 const std::string& rate)
    {
        CDaoRecordset rs(&file.Db());
        // Fields are set by position from 1 because field 0 is the auto-increment id, and every
        // row gets NumHours 8.
        rs.Open(dbOpenDynaset, "SELECT * FROM [" + kind.billTable + "]");
        rs.AddNew();
        rs.SetFieldValue(1, COleVariant(ref));
        rs.SetFieldValue(2, COleVariant(description));
        rs.SetFieldValue(3, COleVariant(project));
        rs.SetFieldValue(4, "8");
        rs.SetFieldValue(5, COleVariant(rate));
        rs.Update();
        rs.Close();
    }

    bool Open()
    {
        // Fills doc and view, and succeeds only if the view has a grid.
        return OpenDirectly(kind.plant ? FormIndex::Plant : FormIndex::LabourSkill,
                            kind.plant ? FormKind::Plant : FormKind::LabourSkill, doc, view) &&
               view->Grid;
    }

    CTableGrid& Grid() { return *view->Grid; }
    void GoTo(const std::string& ref) { GoToRow(Grid(), ref); }
    // Edits the current row's columns and saves it with Cancel Edits.
    void EditAndSave(const std::vector<std::pair<int, std::string>>& values)
    {
        view->onMessage(ID_EDIT_RECORD, 0, 0);
        ASSERT_TRUE(Grid().InEditMode());
        for (const auto& [column, text] : values)
            Grid().SetColumnText(text, column);
        boxes.Answer(IDYES); // save the changes
        view->onMessage(ID_CANCEL_EDITS, 0, 0);
    }
    long Bills(const std::string& where) { return file.Count(kind.billTable, where); }
    // True if any recorded box text starts with the given text; rfind from position 0 tests only
    // the prefix.
    bool Shown(const std::string& start) const
    {
        for (const auto& r : boxes.Records())
            if (r.text.toStdString().rfind(start, 0) == 0) return true;
        return false;
    }
};

} // namespace

TEST(PriceListForms, SavingAUsedRowRewritesAllItsBillRowsAndTellsTheBillOfQuantitiesOnceItIsWritten)
{
    for (const Kind& kind : {Plant, Skill}) {
        SCOPED_TRACE(kind.table);
        PriceListForm f(kind);
        ASSERT_TRUE(f.Open());
        // Marking the Bill of Quantities form as open is what makes a save post a notice.
        f.app.FormOpen[FormIndex::BillofQty] = 1;
        f.GoTo("A-1");
        f.EditAndSave({{3, "475.50"}});
        EXPECT_FALSE(f.Grid().IsEditing());
        EXPECT_TRUE(f.frame->notices.empty()) << "posted, not sent";
        QCoreApplication::processEvents();
        // After the posted events run, exactly one notice arrives, carrying the form's template id
        // and 1.
        ASSERT_EQ(f.frame->notices.size(), 1u);
        EXPECT_EQ(f.frame->notices[0], std::make_pair(WPARAM(kind.templateId), LPARAM(1)));
        EXPECT_EQ(f.file.Count(kind.table, kind.ref + " = 'A-1' And " + kind.rate + " = 475.5"), 1);
        // Every mapped column is copied, changed or not: the stale description too.
        EXPECT_EQ(f.Bills(kind.ref + " = 'A-1' And " + kind.rate + " = 475.5 And Description = 'Backhoe'"), 3);
        // A-2's row is untouched, because only the saved key's rows are rewritten.
        EXPECT_EQ(f.Bills(kind.ref + " = 'A-2' And " + kind.rate + " = 45"), 1);

        // Without the Bill of Quantities form the rows are rewritten all the same, untold.
        f.frame->notices.clear();
        f.app.FormOpen[FormIndex::BillofQty] = 0;
        f.GoTo("A-2");
        f.EditAndSave({{1, "Mixer 350"}});
        QCoreApplication::processEvents();
        EXPECT_TRUE(f.frame->notices.empty());
        EXPECT_EQ(f.Bills(kind.ref + " = 'A-2' And Description = 'Mixer 350'"), 1);
    }
}

TEST(PriceListForms, ANewRowOrARowNoBillUsesSendsNoNotice)
{
    PriceListForm f(Plant);
    ASSERT_TRUE(f.Open());
    f.app.FormOpen[FormIndex::BillofQty] = 1;
    f.GoTo("A-3");
    // A-3 is in no bill row, so saving it rewrites nothing and posts nothing.
    f.EditAndSave({{3, "1300"}});
    f.view->onMessage(ID_ADD_RECORD, 0, 0);
    ASSERT_TRUE(f.Grid().InAddMode());
    // A new row posts nothing either.
    f.Grid().SetColumnText("A-4", 0);
    f.Grid().SetColumnText("Roller", 1);
    f.boxes.Answer(IDYES);
    f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.file.Count("PlantList", "PlantRef = 'A-4'"), 1);
    EXPECT_EQ(f.file.Count("PlantList", "PlantRef = 'A-3' And HireRate = 1300"), 1);
    EXPECT_TRUE(f.frame->notices.empty());
    EXPECT_EQ(f.Bills("HireRate = 1300"), 0);
}

TEST(PriceListForms, ARowWhoseSaveFailsLeavesItsBillRowsAsTheyWere)
{
    for (const Kind& kind : {Plant, Skill}) {
        SCOPED_TRACE(kind.table);
        // A-3, used by no bill, takes the key of A-1, which three bills carry:
        // the rows of the new key get A-3's values, and then the duplicate key
        // refuses the row itself.
        PriceListForm f(kind);
        ASSERT_TRUE(f.Open());
        f.app.FormOpen[FormIndex::BillofQty] = 1;
        f.GoTo("A-3");
        // The key and the rate are saved together, and the unique index refuses the row.
        f.EditAndSave({{0, "A-1"}, {3, "999"}});
        EXPECT_TRUE(f.Grid().SaveFailed());
        EXPECT_TRUE(f.Grid().InEditMode()) << "the typed values stay";
        // No bill row holds A-3's rate or description, and A-1 keeps its three rows, so the bill
        // rewrite does not outlive the failed save.
        EXPECT_EQ(f.Bills(kind.rate + " = 999 Or Description = 'Crane'"), 0);
        EXPECT_EQ(f.Bills(kind.ref + " = 'A-1'"), 3);
        EXPECT_EQ(f.file.Count(kind.table, kind.ref + " = 'A-3' And " + kind.rate + " = 1250"), 1);
        f.boxes.Answer(IDNO); // give the changes up
        f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
    }
}

TEST(PriceListForms, ABillRowThatCannotTakeTheValuesStopsTheSaveWholeAndSaysWhy)
{
    // The bill list keeps shorter descriptions than the skill list.
    PriceListForm f(Skill, "", 10);
    ASSERT_TRUE(f.Open());
    f.app.FormOpen[FormIndex::BillofQty] = 1;
    f.GoTo("A-1");
    f.boxes.Clear();
    // The 26-character description fits the list's 50 but not the bill's 10, so the bill rewrite
    // fails and the message names the field.
    f.EditAndSave({{1, "Backhoe loader with bucket"}, {3, "500"}});
    EXPECT_TRUE(f.Grid().SaveFailed());
    EXPECT_TRUE(f.Shown("The field 'LabourBillList.Description' is too small"));
    QCoreApplication::processEvents();
    // The failed save posts no notice and changes neither table.
    EXPECT_TRUE(f.frame->notices.empty());
    EXPECT_EQ(f.Bills("HourlyRate = 500"), 0);
    EXPECT_EQ(f.file.Count("LabourSkill", "SkillRef = 'A-1' And HourlyRate = 450"), 1);
    f.boxes.Answer(IDNO);
    f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
    // The bill list is usable again: a description it can hold goes through.
    f.EditAndSave({{1, "Loader"}, {3, "500"}});
    // "Loader" fits in 10 characters and reaches all three A-1 rows.
    EXPECT_EQ(f.Bills("HourlyRate = 500 And Description = 'Loader'"), 3);
}

TEST(PriceListForms, TheKeyOfAUsedRowStaysAndAnUnusedOneChanges)
{
    for (const Kind& kind : {Plant, Skill}) {
        SCOPED_TRACE(kind.table);
        PriceListForm f(kind);
        ASSERT_TRUE(f.Open());
        struct Case
        {
            const char* ref;
            bool refused;
        } cases[] = {{"A-1", true}, {"A-3", false}};
        // A-1 is used by bills and refuses the key change; A-3 is not and takes the change.
        for (const auto& c : cases) {
            f.GoTo(c.ref);
            f.view->onMessage(ID_EDIT_RECORD, 0, 0);
            f.Grid().FocusColumn(0);
            CGridCell* cell = f.Grid().Cell(f.Grid().FocusRow(), 0);
            ASSERT_NE(cell, nullptr);
            cell->setFocus();
            QTest::keyClicks(cell, "X");
            f.boxes.Clear();
            // Moving to the next row is what runs the key check on the typed key.
            f.Grid().MoveNext();
            EXPECT_EQ(f.Shown("Attempting to change a Live Key Index !!\nTables effected: " + kind.keyTables +
                              "\nKey Not Changed !!"),
                      c.refused)
                << c.ref;
            f.boxes.Answer(IDYES);
            f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
        }
        // A-1 is kept with its three bill rows, and A-3 now has a key containing X.
        EXPECT_EQ(f.file.Count(kind.table, kind.ref + " = 'A-1'"), 1);
        EXPECT_EQ(f.file.Count(kind.table, kind.ref + " = 'A-3'"), 0);
        EXPECT_EQ(f.file.Count(kind.table, kind.ref + " Like '*X*'"), 1);
        EXPECT_EQ(f.Bills(kind.ref + " = 'A-1'"), 3);
    }
}

TEST(PriceListForms, DeletingAUsedRowWarnsOnceAndLeavesItsBillRows)
{
    for (const Kind& kind : {Plant, Skill}) {
        SCOPED_TRACE(kind.table);
        PriceListForm f(kind);
        ASSERT_TRUE(f.Open());
        const std::string warning = "This record is linked to the " + kind.billList +
                                    " table\nDeleting this record will not effect the Bill of\nQuantity "
                                    "entries !! You can delete these records\nat your own discretion !!\n\n"
                                    "Do you still wish to continue ?";
        struct Case
        {
            const char* ref;
            int answer; // to the linked-delete warning, or to the grid's own question
            bool warned;
            bool deleted;
        } cases[] = {{"A-1", IDNO, true, false}, {"A-1", IDYES, true, true}, {"A-3", IDYES, false, true}};
        for (const auto& c : cases) {
            f.GoTo(c.ref);
            f.boxes.Clear();
            // The first box announces the delete. The second is the linked warning for a used row,
            // or the plain question for an unused one.
            f.boxes.Answer(IDOK); // the record with the cursor on will be deleted
            f.boxes.Answer(c.answer);
            f.view->onMessage(ID_DELETE_RECORD, 0, 0);
            ASSERT_EQ(f.boxes.Count(), 2) << c.ref;
            EXPECT_EQ(f.boxes.Records()[0].text, "The record with the cursor on will\nbe deleted !!");
            EXPECT_EQ(f.boxes.Last().text.toStdString(), c.warned ? warning : "Are You Sure ?") << c.ref;
            EXPECT_EQ(f.file.Count(kind.table, kind.ref + " = '" + c.ref + "'"), c.deleted ? 0 : 1) << c.ref;
        }
        // Even after A-1 is deleted, its three bill rows remain.
        EXPECT_EQ(f.Bills(kind.ref + " = 'A-1'"), 3);
    }
}

TEST(PriceListForms, TitlesFollowTheirOwnRuleWhateverTheTablesAreCalled)
{
    struct Case
    {
        const Kind& kind;
        const char* table;
        const char* title;
    } cases[] = {{Plant, "PlantList", "Plant & Equipment List Form"},
                 {Plant, "Machines", "Plant & Equipment List Form"},
                 {Skill, "LabourSkill", "LabourSkill Form"},
                 {Skill, "Trades", "Trades Form"}};
    for (const auto& c : cases) {
        PriceListForm f(c.kind, c.table);
        ASSERT_TRUE(f.Open()) << c.table;
        EXPECT_EQ(f.doc->GetTitle(), c.title);
        // The table name is stored with a space on each side.
        EXPECT_EQ(f.doc->TableNames[0], std::string(" ") + c.table + " ");
        EXPECT_TRUE(f.view->ColumnSettings.IsLink(0)) << c.table;
        // The rate is linked by name, the category by nothing.
        EXPECT_TRUE(f.view->ColumnSettings.IsLink(3)) << c.table;
        EXPECT_FALSE(f.view->ColumnSettings.IsLink(2)) << c.table;
    }
}

TEST(PriceListForms, APriceColumnNamedUnlikeAnyBillColumnTakesTheFirstCurrencyColumn)
{
    FormDatabase file;
    // This bill table has no id column and no HireRate. It has two currency columns, Rate before
    // Total.
    file.AddTable("PlantList",
                  {{"PlantRef", dbText, 10}, {"Description", dbText, 50}, {"Category", dbText, 20},
                   {"HireRate", dbCurrency, 8}},
                  TableRole::PlantList);
    file.AddTable("PlantBillList",
                  {{"PlantRef", dbText, 10}, {"ProjNo", dbText, 10}, {"Rate", dbCurrency, 8},
                   {"Total", dbCurrency, 8}},
                  TableRole::PlantBillList);
    file.Share();
    CTenderApp app;
    CMessageBoxHook boxes;
    app.Database->Open(file.Path());
    CPlantDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // LinkMap maps each list column to a bill column. The key maps to PlantRef at 0 and
    // Description to none (-1). HireRate maps to the first currency column, Rate at 2.
    EXPECT_EQ(doc.LinkMap.At(0), 0);
    EXPECT_EQ(doc.LinkMap.At(1), -1);
    EXPECT_EQ(doc.LinkMap.At(3), 2);
}

TEST(PriceListForms, PrintsTheSearchedRowsInTheirSortOrder)
{
    PriceListForm f(Plant);
    ASSERT_TRUE(f.Open());
    // Without a report window the frame stops before the engine prints.
    f.view->onMessage(ID_PRINT_LIST, 0, 0);
    EXPECT_EQ(f.frame->ListKind, ListKind::Plant);
    f.AddReportTemplate();
    auto& v = *f.view;
    // The range 40~500 on the rate keeps A-1 (450) and A-2 (45) and drops A-3 (1250).
    v.Criteria.criteria[3] = "40~500";
    // Sorting by Description, descending, puts Mixer before Backhoe.
    v.Criteria.sortPrecedence[1] = 1;
    v.Criteria.ascending = false;
    v.OrderSortColumns();
    ASSERT_TRUE(v.RequeryTable(1, false));
    f.app.PrintColumnWidths[TableSlotOf(TableRole::PlantList)] = {4, 10, 20, 14, 10, 6, 6, 6};
    f.frame->SkipReportPrompt = 1;
    v.onMessage(ID_PRINT_LIST, 0, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(f.reports->GetDocumentCount(), 1);
    auto* report = f.Report();
    ASSERT_NE(report, nullptr);

    QTemporaryDir dir;
    const std::string printed =
        PrintedReportText(report->TextDocument(), dir.filePath(QStringLiteral("plant.pdf")), QString(), false);
    // Mixer must come before Backhoe, and Crane, outside the range, must be absent.
    const auto mixer = printed.find("Mixer"), backhoe = printed.find("Backhoe");
    ASSERT_NE(mixer, std::string::npos) << printed;
    ASSERT_NE(backhoe, std::string::npos) << printed;
    EXPECT_LT(mixer, backhoe);
    EXPECT_EQ(printed.find("Crane"), std::string::npos);
}

TEST(PriceListForms, OpenFromTheirCommandsOnceAndKeepAnotherUsersBillChangesThroughSearchSortAndEdit)
{
    for (const Kind& kind : {Plant, Skill}) {
        SCOPED_TRACE(kind.table);
        PriceListForm f(kind);
        const UINT command = kind.plant ? ID_PLANT : ID_SKILL;
        // Before any form is open, the command is enabled.
        f.frame->UpdateCommandUI(command);
        ASSERT_TRUE(f.frame->CommandAction(command)->isEnabled());
        kind.plant ? f.frame->OnPlant() : f.frame->OnSkill();
        ASSERT_EQ(f.formTemplate->GetDocumentCount(), 1);
        f.frame->UpdateCommandUI(command);
        // Once the form is open its command is disabled, so a second copy cannot be opened.
        EXPECT_FALSE(f.frame->CommandAction(command)->isEnabled()) << "at most one form";
        EXPECT_EQ(f.app.FormKind, kind.plant ? FormKind::Plant : FormKind::LabourSkill);
        f.doc = dynamic_cast<CRecordFormDoc*>(f.formTemplate->GetDocuments().front());
        f.view = dynamic_cast<CPriceListView*>(f.doc->GetFirstView());
        ASSERT_TRUE(f.view && f.view->Grid);

        // Search the rates from 40 up, sorted by rate, highest first.
        auto& v = *f.view;
        // With no upper bound, 40~ keeps all three rates. Descending by rate gives A-3 (1250), A-1
        // (450), A-2 (45), so row 1 is A-1.
        v.Criteria.criteria[3] = "40~";
        v.Criteria.sortPrecedence[3] = 1;
        v.Criteria.ascending = false;
        v.OrderSortColumns();
        ASSERT_TRUE(v.RequeryTable(1, false));
        ASSERT_EQ(f.Grid().LastPos(), 2);
        f.Grid().GoToRecord(1);
        ASSERT_EQ(f.Grid().GetFieldText(0, true, false), "A-1");

        // Another user changes the hours of one of its bill rows meanwhile.
        f.file.Db().Execute("UPDATE [" + kind.billTable + "] SET [NumHours] = 12 WHERE [ProjNo] = 'P1002' And [" +
                            kind.ref + "] = 'A-1'");
        // The save rewrites the rate in all three A-1 rows and keeps the hours the other write
        // set, since NumHours is not among the copied columns.
        f.EditAndSave({{3, "460"}});
        EXPECT_FALSE(f.Grid().IsEditing());
        EXPECT_EQ(f.Bills(kind.ref + " = 'A-1' And " + kind.rate + " = 460"), 3);
        EXPECT_EQ(f.Bills("ProjNo = 'P1002' And NumHours = 12 And " + kind.rate + " = 460"), 1);
        EXPECT_EQ(f.Grid().GetFieldText(0, true, false), "A-1") << "the cursor stays on the saved row";

        // Closing the form enables its command again.
        f.formTemplate->CloseAllDocuments();
        QCoreApplication::processEvents();
        f.frame->UpdateCommandUI(command);
        EXPECT_TRUE(f.frame->CommandAction(command)->isEnabled());
    }
}
