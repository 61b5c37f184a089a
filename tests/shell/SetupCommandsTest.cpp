// The Select Database, Security and print-width commands on copies of the
// sample database, through the running program's main window.
#include "RunningProgram.h"

#include "app/core/CommandIds.h"
#include "app/core/MessageIds.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/ColWidthSelectDlg.h"
#include "forms/framework/ColWidthTableSelDlg.h"
#include "forms/framework/DepTableDisplayDlg.h"
#include "forms/framework/DependentView.h"
#include "forms/framework/GridCell.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/MaterialsView.h"
#include "forms/masterdata/SupplierView.h"
#include "forms/tender/ProjectsView.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Services.h"
#include "platform/ui/Strings.h"
#include "platform/ui/View.h"
#include "shell/AppPasswordDlg.h"
#include "shell/IniProfileStore.h"
#include "shell/MainFrame.h"
#include "shell/NewDatabaseDlg.h"
#include "shell/SecuritySetupDlg.h"
#include "shell/TenderApp.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Opens the database file, runs one statement with dbFailOnError, and closes it. Tests use it to
// change copies of the sample outside the program's own connection, before or during a run.
void Execute(const std::string& path, const std::string& sql)
{
    CDaoDatabase db;
    db.Open(path);
    db.Execute(sql, dbFailOnError);
    db.Close();
}

// Types into a width edit as a user does, one key at a time.
void TypeWidth(QDialog* d, int k, const char* text)
{
    // Each edit's object name is "edit" followed by its control id, FirstEditId + k, so k = 0 is
    // the first width edit.
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("edit%1").arg(CColWidthSelectDlg::FirstEditId + k));
    ASSERT_NE(edit, nullptr);
    // Selecting all and pressing Delete empties the edit first, so the typed keys replace the old
    // width instead of adding to it.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromLatin1(text));
}

// Where StandInBillView logs its calls. While this is null, logging is skipped, so the one test
// that sets it must reset it before it ends.
std::vector<std::string>* billCalls = nullptr;

// Stands in for the Bill of Quantities form, whose window is not built yet:
// it takes the frame's notices as that form will and records them.
class StandInBillView : public CView, public CDependentView
{
public:
    // Clears the bill form's open flag as its window is destroyed; the notice test later checks
    // for this after CloseAllDocuments. HasApp guards against there being no application.
    ~StandInBillView() override
    {
        if (HasApp()) App().FormOpen[FormIndex::BillofQty] = 0;
    }
    int OpenViewSlot() const override { return OpenViewIndex::BillofQty; }
    // Declares one parent, the Projects table, with the two columns below.
    std::vector<DependencyParent> DependencyParents() const override
    {
        return {
            {TableSlotOf(TableRole::Projects), DependencySelectionIndex::Projects, " Projects ", &columns}};
    }
    // Writes each argument as a number and bools as 0 or 1, so the tests compare exact strings
    // such as "RefreshGrid 3 0 1 0".
    bool RefreshGrid(int kind, bool skipRequery, int first, bool deleteMode) override
    {
        Log("RefreshGrid " + std::to_string(kind) + " " + std::to_string(skipRequery) + " " +
            std::to_string(first) + " " + std::to_string(deleteMode));
        return true;
    }
    bool SavePendingEdits(int kind, bool rewritten) override
    {
        Log("SavePendingEdits " + std::to_string(kind) + " " + std::to_string(rewritten));
        return true;
    }
    void OnMasterRowChanged() override { Log("OnMasterRowChanged"); }

    // ProjNo at position 0 and ClientID at position 1. DependencyParents hands out the address of
    // this member, so it lives as long as the view.
    DependencyColumns columns{{{"ProjNo", 0}, {"ClientID", 1}}};

private:
    static void Log(const std::string& call)
    {
        if (billCalls) billCalls->push_back(call);
    }
};
class PlainDoc : public CDocument
{
};

} // namespace

TEST(SetupCommands, PrintWidthsAreCheckedAsTypedAndKeptInTheDatabasesSettingsOnOk)
{
    RunningProgram p;
    ASSERT_TRUE(p.Enabled(ID_SETUP_PRINT_COLUMN_WIDTHS));
    const auto before = p.app.PrintColumnWidths[2];
    int shownEdits = 0;
    QString widthsTitle;
    // First dialog: the table choice, with eleven visible boxes, where Materials is ticked and the
    // dialog accepted.
    p.dialogs.Push([](QDialog* d) {
        ASSERT_NE(qobject_cast<CColWidthTableSelDlg*>(d), nullptr);
        // Eleven tables: eleven boxes, the first one chosen.
        int visible = 0;
        for (auto* box : d->findChildren<QCheckBox*>())
            visible += box->isVisible() ? 1 : 0;
        EXPECT_EQ(visible, 11);
        d->findChild<QCheckBox*>(QStringLiteral("check1079"))->click(); // Materials
        d->accept();
    });
    p.dialogs.Push([&](QDialog* d) {
        widthsTitle = d->windowTitle();
        for (auto* edit : d->findChildren<QLineEdit*>())
            shownEdits += edit->isVisible() ? 1 : 0;
        // "81" is over the maximum of 80 and "8x" is no number, so each brings a box and is
        // restored; "14" is kept in width 3.
        TypeWidth(d, 1, "81");
        TypeWidth(d, 2, "8x");
        TypeWidth(d, 3, "14");
        d->accept();
    });
    // Answers Yes only to the final "OK to continue ?" question and OK to every other box, so the
    // commit goes ahead.
    p.boxes.SetResponder([](const MessageBoxRecord& box) {
        return box.text == QStringLiteral("OK to continue ?") ? IDYES : IDOK;
    });
    p.frame->CommandAction(ID_SETUP_PRINT_COLUMN_WIDTHS)->trigger();

    // Three dialogs: the start-up notice, the table choice and the widths dialog.
    EXPECT_EQ(p.dialogs.Count(), 3);
    EXPECT_EQ(widthsTitle.toStdString(), "Set Materials Column Widths");
    EXPECT_EQ(shownEdits, 14) << "Seq and the Materials columns, less the picture and TableID";
    ASSERT_EQ(p.boxes.Count(), 3);
    EXPECT_EQ(p.boxes.Records()[0].text.toStdString(),
              "Maximum allowed value for column width = 80 !!\nRestoring to Previous Value...");
    EXPECT_EQ(p.boxes.Records()[1].text.toStdString(),
              "Invalid Number or Character !!\nRestoring to Previous Value...");
    EXPECT_EQ(p.boxes.Records()[2].caption.toStdString(), "Final Check ");
    // Row 2 of the widths is the Materials table, the one the title names.
    const auto& widths = p.app.PrintColumnWidths[2];
    EXPECT_EQ(widths[1], before[1]);
    EXPECT_EQ(widths[2], before[2]);
    EXPECT_EQ(widths[3], 14);
    // At once in the settings of this database.
    std::array<int, PrintWidthCount> stored{};
    // The section carries this database's name and the key belongs to Materials. Reading it back
    // equal to the widths shows that OK stores them at once.
    ReadNumberList(p.profile.GetProfileString("sampledbPrnWidthSel", "MatPrtColWidthSel", ""), stored.data(),
                   stored.size());
    EXPECT_EQ(stored, widths);
}

TEST(SetupCommands, CancellingTheWidthsReturnsToTheTableChoice)
{
    RunningProgram p;
    // Kept so the check at the end can show that the cancel path writes nothing to the settings.
    const std::string storedBefore =
        p.profile.GetProfileString("sampledbPrnWidthSel", "ClientPrtColWidthSel", "");
    p.dialogs.Push([](QDialog* d) {
        d->findChild<QCheckBox*>(QStringLiteral("check1078"))->click(); // Client
        d->accept();
    });
    p.dialogs.Push([](QDialog* d) {
        TypeWidth(d, 2, "30");
        d->reject();
    });
    // The choice is shown again with Client still chosen; Cancel ends.
    bool clientStillChosen = false;
    p.dialogs.Push([&](QDialog* d) {
        clientStillChosen = d->findChild<QCheckBox*>(QStringLiteral("check1078"))->isChecked();
        d->reject();
    });
    p.boxes.Answer(IDNO); // "Restore To Previous Values ?": keep the typed width
    // Calls the handler directly rather than going through the menu action.
    p.frame->OnPrintColumnWidths();
    EXPECT_EQ(p.dialogs.Count(), 4) << "the start-up notice, the choice, the widths, the choice";
    EXPECT_TRUE(clientStillChosen);
    ASSERT_EQ(p.boxes.Count(), 1);
    EXPECT_EQ(p.boxes.Last().text.toStdString(), "Restore To Previous Values ?");
    // Row 1 is the Client table, and width 2 keeps the 30 typed before Cancel, because the restore
    // question was answered No.
    EXPECT_EQ(p.app.PrintColumnWidths[1][2], 30);
    // Kept widths reach the settings with the next save, not at once.
    EXPECT_EQ(p.profile.GetProfileString("sampledbPrnWidthSel", "ClientPrtColWidthSel", ""), storedBefore);
}

// Builds the dialog directly, without a running program; the only application state it needs is
// the name in table slot 4.
TEST(SetupCommands, TheWidthsDialogShowsOneEditPerNamedColumnAndShortensItself)
{
    CTenderApp app;
    app.Tables[4].Name = "LabourSkill";
    std::vector<PrintColumnField> fields;
    for (int i = 0; i < 9; ++i)
        fields.push_back({"Col_" + std::to_string(i)});
    // Nine named columns plus TableID. The expected count of ten follows the rule checked in the
    // first print-width test: Seq is shown and TableID is not, giving 9 + 1.
    fields.push_back({"TableID"});
    CColWidthSelectDlg dialog(nullptr, PrintColumnNamesOf(fields), 4);
    const int created = dialog.height();
    dialog.OnInitDialog();
    int shown = 0;
    for (int k = 0; k < PrintWidthCount; ++k)
        shown += dialog.Edit(k)->isVisibleTo(&dialog) ? 1 : 0;
    EXPECT_EQ(shown, 10);
    // The dialog is expected to shrink by exactly four RowPitch steps plus 2.
    EXPECT_EQ(dialog.height(), created - 4 * CColWidthSelectDlg::RowPitch - 2);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Set LabourSkill Column Widths");
}

// The program starts with the Supplier form open. Each database command must then show a single
// refusal box and open no dialog.
TEST(SetupCommands, DatabaseCommandsAreRefusedWhileAFormIsOpen)
{
    RunningProgram p;
    ASSERT_EQ(p.app.FormOpen[FormIndex::Supplier], 1);
    // Open and create use one refusal wording; passwords and user access use another.
    for (UINT id : {ID_OPEN_DATABASE, ID_CREATE_DATABASE}) {
        ASSERT_TRUE(p.Enabled(id)) << id;
        p.boxes.Clear();
        p.frame->CommandAction(id)->trigger();
        ASSERT_EQ(p.boxes.Count(), 1) << id;
        EXPECT_EQ(p.boxes.Last().text.toStdString(),
                  "Detected some forms to be open !!\nPlease Close all the forms before continuing !!");
    }
    for (UINT id : {ID_SETUP_PASSWORDS, ID_SETUP_USER_ACCESS}) {
        p.boxes.Clear();
        p.frame->CommandAction(id)->trigger();
        ASSERT_EQ(p.boxes.Count(), 1) << id;
        EXPECT_EQ(p.boxes.Last().text.toStdString(),
                  "Some database forms are open !!\nClose all the forms before continuing !!");
    }
    EXPECT_EQ(p.dialogs.Count(), 1) << "only the start-up notice";
    // The database in use is still the sample.
    EXPECT_EQ(p.app.DbPath, p.sample);
}

TEST(SetupCommands, CancellingTheOtherDatabasesPasswordReturnsToThePreviousOneWithItsSecurity)
{
    RunningProgram p;
    const std::string other = p.Copy("Sampledb.mdb", "Branch.mdb");
    Execute(other, "UPDATE PASSWORD SET ApplPassword = 'branch-pw', ACL_Switch = Yes");
    // Forms are closed first so that the open command is not refused.
    p.CloseForms();
    // The state read from the sample database, made distinct.
    p.app.AccessControlOn = 0;
    p.app.Rights[RightsIndex::Supplier] = "RE";
    const std::string appPassword = p.app.AppPassword;
    const std::string titleBefore = p.Title();
    ASSERT_NE(titleBefore.find("sampledb.mdb"), std::string::npos);

    // Queues the branch file as the answer to the file dialog.
    p.PickFile(other);
    p.dialogs.Push([](QDialog* d) {
        ASSERT_NE(qobject_cast<CAppPasswordDlg*>(d), nullptr);
        // Cancels the branch database's password prompt.
        d->reject();
    });
    p.frame->CommandAction(ID_OPEN_DATABASE)->trigger();
    EXPECT_EQ(p.dialogs.Count(), 3);
    EXPECT_EQ(p.app.DbPath, p.sample);
    EXPECT_TRUE(p.app.Database->IsOpen());
    EXPECT_EQ(p.Title(), titleBefore);
    EXPECT_EQ(p.app.AppPassword, appPassword);
    EXPECT_EQ(p.app.AccessControlOn, 0);
    EXPECT_EQ(p.app.Rights[RightsIndex::Supplier], "RE");
    // The security file name is the sample's again, not the branch's.
    EXPECT_EQ(p.app.SecurityFileName, "Sampledb.sec");
    EXPECT_EQ(p.app.FormOpen[FormIndex::Supplier], 0) << "nothing opens on the old database";
    // The table map of the sample still loads, as before.
    EXPECT_TRUE(p.Enabled(ID_SETUP_FORM_SIZES));
}

TEST(SetupCommands, AnotherDatabaseBringsItsOwnRightsAndOpensItsSupplierForm)
{
    RunningProgram p;
    const std::string other = p.Copy("Sampledb.mdb", "Branch.mdb");
    // Turns access control on and grants the current login 'RE' on Supplier and 'R' on every other
    // form.
    Execute(other, "UPDATE PASSWORD SET ACL_Switch = Yes");
    Execute(other, "INSERT INTO ACCESSCONTROL (UserName, Client, Supplier, Materials, Parts, Plant, Labour, "
                   "Projects, BillOfQty, Sundries) VALUES ('" +
                       GetLoginName() + "', 'R', 'RE', 'R', 'R', 'R', 'R', 'R', 'R', 'R')");
    p.CloseForms();
    p.PickFile(other);
    p.frame->CommandAction(ID_OPEN_DATABASE)->trigger();
    // On failure, prints the text of the unexpected box.
    EXPECT_EQ(p.boxes.Count(), 0) << (p.boxes.Count() ? p.boxes.Last().text.toStdString() : "");
    EXPECT_EQ(p.app.DbPath, other);
    // The title shows the file name in lower case, as it does for the sample.
    EXPECT_NE(p.Title().find("branch.mdb"), std::string::npos) << p.Title();
    EXPECT_EQ(p.app.AccessControlOn, 1);
    EXPECT_EQ(p.app.Rights[RightsIndex::Supplier], "RE");
    EXPECT_EQ(p.app.Rights[RightsIndex::Client], "R");
    EXPECT_EQ(p.app.FormOpen[FormIndex::Supplier], 1);
    CSupplierView* view = nullptr;
    for (QMdiSubWindow* child : p.frame->MdiArea()->subWindowList())
        if (auto* v = child->findChild<CSupplierView*>()) view = v;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(p.app.Tables[BillOfQtyFormSlot].Name, "Bill of Quantities");
    EXPECT_TRUE(p.Enabled(ID_SETUP_FORM_SIZES)) << "the new database's table map loads";
    EXPECT_EQ(p.app.Tables[0].Name, "Supplier");
}

// The template must sit in the test folder for the create command to find it.
TEST(SetupCommands, ANewDatabaseFromTheTemplateHasEveryTableAndNeverReplacesAFile)
{
    RunningProgram p;
    p.Copy("Template.mdb", "Template.mdb");
    p.CloseForms();
    const std::string made = p.dir.filePath(QStringLiteral("Prices 2027.mdb")).toStdString();
    auto typeName = [&](const char* name) {
        p.dialogs.Push([name](QDialog* d) {
            auto* dialog = qobject_cast<CNewDatabaseDlg*>(d);
            ASSERT_NE(dialog, nullptr);
            dialog->NameEdit->setText(QString::fromUtf8(name));
            d->accept();
        });
    };
    // Three names are queued. The command refuses "../outside" as invalid and refuses "Template"
    // because it names the template, then accepts "Prices 2027".
    typeName("../outside");
    typeName("Template");
    typeName("Prices 2027");
    // Answers Yes only to the question about opening the new database now.
    p.boxes.SetResponder([](const MessageBoxRecord& box) {
        return box.text.endsWith(QStringLiteral("open it now ?")) ? IDYES : IDOK;
    });
    p.frame->CommandAction(ID_CREATE_DATABASE)->trigger();
    ASSERT_EQ(p.boxes.Count(), 3) << (p.boxes.Count() ? p.boxes.Last().text.toStdString() : "");
    EXPECT_TRUE(p.boxes.Records()[0].text.startsWith(QStringLiteral("Invalid database name !!")));
    EXPECT_TRUE(p.boxes.Records()[1].text.startsWith(QStringLiteral("Cannot create TEMPLATE !!")));
    // The refused name made no file outside the folder.
    EXPECT_FALSE(fs::exists(p.dir.filePath(QStringLiteral("../outside.mdb")).toStdString()));
    ASSERT_TRUE(fs::exists(made));
    EXPECT_EQ(p.app.DbPath, made);
    EXPECT_EQ(p.app.FormOpen[FormIndex::Supplier], 1);
    ASSERT_TRUE(p.Enabled(ID_SETUP_FORM_SIZES)) << "every table of the template is found by its role";
    // Every table slot up to the last role is named, which shows that each template table was
    // matched to its role.
    for (int slot = 0; slot <= TableSlotOf(TableRole::Last); ++slot)
        EXPECT_FALSE(p.app.Tables[size_t(slot)].Name.empty()) << slot;
    EXPECT_TRUE(fs::exists(p.dir.filePath(QStringLiteral("Prices 2027.sec")).toStdString()));

    // The same name again: the file made is kept as it is.
    p.CloseForms();
    // Adds a row so that a replaced file would lose it; file size and this row together show the
    // file was kept.
    Execute(made, "INSERT INTO Supplier (SupplName) VALUES ('Kept')");
    const auto size = fs::file_size(made);
    p.boxes.SetResponder({});
    p.boxes.Clear();
    // A name that differs only in letter case and in carrying the extension still counts as the
    // existing file.
    typeName("prices 2027.MDB");
    // Cancels the next name dialog, ending the command after the refusal.
    p.dialogs.Push([](QDialog* d) { d->reject(); });
    p.frame->OnCreateDatabase();
    ASSERT_GE(p.boxes.Count(), 1);
    EXPECT_TRUE(p.boxes.Records()[0].text.contains(QStringLiteral("already exists")))
        << p.boxes.Records()[0].text.toStdString();
    EXPECT_EQ(fs::file_size(made), size);
    CDaoDatabase check;
    check.Open(made);
    CDaoRecordset rs(&check);
    rs.Open(dbOpenDynaset, "SELECT * FROM Supplier WHERE SupplName = 'Kept'");
    EXPECT_FALSE(rs.IsEOF());
}

TEST(FormNotices, ABillOfQuantitiesFormOnceActiveIsRefreshedByItsSendersOnlyWhileOpen)
{
    RunningProgram p;
    std::vector<std::string> calls;
    billCalls = &calls;
    // The template is owned by this local variable and the application only points to it, so the
    // bill form's documents are closed before the test ends.
    auto bill = MakeDocTemplate<PlainDoc, CChildFrame, StandInBillView>(DocTemplateId::BillOfQty);
    p.app.DocTemplates[TemplateIndex::BillofQty] = bill.get();
    p.frame->OnBillofQty();
    ASSERT_EQ(p.app.FormOpen[FormIndex::BillofQty], 1);
    // Clears the log, sends the notice with the sender id as WPARAM and the flag as LPARAM, and
    // returns the calls it caused.
    const auto send = [&](int sender, LPARAM flag) {
        calls.clear();
        SendMessage(p.frame, WM_REFRESH_BILLOFQTY, WPARAM(sender), flag);
        return calls;
    };
    using Calls = std::vector<std::string>;
    // Until the idle pass has run, the frame has not recorded the form as open, so no notice
    // reaches it.
    EXPECT_EQ(send(FormTemplateId::Materials, 0), Calls{}) << "not yet recorded as open";
    EXPECT_TRUE(p.Enabled(ID_SETUP_DEPENDENCY_DISPLAYS)); // the idle pass records it
    // Senders and the calls they cause: Materials and Parts refresh kind 3, Plant kind 6,
    // LabourSkill kind 5, and the flag becomes SavePendingEdits' second argument. Projects
    // refreshes kind 7 with the third argument 0 and reports a master row change. Supplier,
    // Client, the bill form itself and the unknown id 4242 cause no call.
    struct Case
    {
        int sender;
        LPARAM flag;
        Calls calls;
    } cases[] = {
        {FormTemplateId::Materials, 1, {"RefreshGrid 3 0 1 0", "SavePendingEdits 8 1"}},
        {FormTemplateId::Parts, 0, {"RefreshGrid 3 0 1 0", "SavePendingEdits 8 0"}},
        {FormTemplateId::Plant, 1, {"RefreshGrid 6 0 1 0", "SavePendingEdits 9 1"}},
        {FormTemplateId::LabourSkill, 0, {"RefreshGrid 5 0 1 0", "SavePendingEdits 10 0"}},
        {FormTemplateId::Projects, 0, {"RefreshGrid 7 0 0 0", "OnMasterRowChanged"}},
        {FormTemplateId::Supplier, 0, {}},
        {FormTemplateId::Client, 0, {}},
        {FormTemplateId::BillOfQty, 0, {}},
        {4242, 1, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(send(c.sender, c.flag), c.calls) << c.sender;

    // A material saved in the Materials form, with the bill form open.
    p.frame->OnMaterials();
    CMaterialsView* materials = nullptr;
    for (QMdiSubWindow* child : p.frame->MdiArea()->subWindowList())
        if (auto* v = child->findChild<CMaterialsView*>()) materials = v;
    ASSERT_NE(materials, nullptr);
    ASSERT_NE(materials->Grid, nullptr);
    calls.clear();
    // Puts the Materials grid into edit mode.
    materials->onMessage(ID_EDIT_RECORD, 0, 0);
    ASSERT_TRUE(materials->Grid->InEditMode());
    CTableGrid& grid = *materials->Grid;
    grid.FocusColumn(2);
    // Cells are indexed from the grid's first shown column, so column 2 is cell 2 minus
    // FirstColumn().
    CGridCell* cell = grid.Cell(grid.FocusRow(), 2 - grid.FirstColumn());
    ASSERT_NE(cell, nullptr);
    cell->setFocus();
    cell->selectAll();
    QTest::keyClicks(cell, QStringLiteral("Renamed"));
    // Two Right presses move the caret out of the cell, which ends the typing in it.
    QTest::keyClick(cell, Qt::Key_Right);
    QTest::keyClick(cell, Qt::Key_Right);
    // Answers Yes to the question the cancel-edits step asks, so the edit is saved.
    p.boxes.Answer(IDYES);
    materials->onMessage(ID_CANCEL_EDITS, 0, 0);
    // The bill form is told once the material's save has been committed.
    EXPECT_EQ(calls, Calls{});
    // The notice reaches the bill form only when queued events are processed, not during the save
    // itself.
    QCoreApplication::processEvents();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "RefreshGrid 3 0 1 0");
    // Only the prefix is compared, so the flag argument is left open here.
    EXPECT_EQ(calls[1].rfind("SavePendingEdits 8 ", 0), 0u) << calls[1];

    // Once its window has closed the form is never called again.
    bill->CloseAllDocuments();
    QCoreApplication::processEvents();
    EXPECT_EQ(p.app.FormOpen[FormIndex::BillofQty], 0);
    EXPECT_EQ(send(FormTemplateId::Materials, 1), Calls{});
    billCalls = nullptr;
    p.CloseForms();
}

TEST(FormNotices, TheMaterialsFormRequeriesWhenTheBillOrComponentsFormsChangeItsRows)
{
    RunningProgram p;
    // With only the Supplier form open, the command is disabled.
    EXPECT_FALSE(p.Enabled(ID_SETUP_DEPENDENCY_DISPLAYS)) << "the Supplier form shows no parent columns";
    p.frame->OnMaterials();
    CMaterialsView* view = nullptr;
    for (QMdiSubWindow* child : p.frame->MdiArea()->subWindowList())
        if (auto* v = child->findChild<CMaterialsView*>()) view = v;
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(p.Enabled(ID_SETUP_DEPENDENCY_DISPLAYS));
    // The row count before another connection adds one material.
    const long rows = view->Grid->LastPos();

    // Another user's new material shows once the bill form says so.
    Execute(p.sample, "INSERT INTO Materials (MaterialRef, Supplier, Description, TableID) "
                      "VALUES ('ZZ-NEW', 'x', 'From elsewhere', 12)");
    // The notice comes from the bill form with flag 0, so the Materials form reads its rows again
    // and shows the new row.
    SendMessage(p.frame, WM_REFRESH_MATERIALS, FormTemplateId::BillOfQty, 0);
    EXPECT_EQ(view->Grid->LastPos(), rows + 1);
    EXPECT_EQ(p.boxes.Count(), 0);

    // An edit in progress is reset, with the warning.
    view->onMessage(ID_EDIT_RECORD, 0, 0);
    ASSERT_TRUE(view->Grid->InEditMode());
    // The same notice during an edit resets the edit and shows the warning.
    SendMessage(p.frame, WM_REFRESH_MATERIALS, FormTemplateId::BillOfQty, 0);
    ASSERT_EQ(p.boxes.Count(), 1);
    EXPECT_EQ(p.boxes.Last().text.toStdString(),
              "Materials table in Edit Mode !!\nDoing remote update. Edits will\nbe reset !!");
    EXPECT_FALSE(view->Grid->InEditMode());

    // A row being added stays, without a warning, when the Components form saves.
    p.boxes.Clear();
    view->onMessage(ID_ADD_RECORD, 0, 0);
    ASSERT_TRUE(view->Grid->InAddMode());
    // A notice from the Components form keeps the row being added and shows no warning.
    SendMessage(p.frame, WM_REFRESH_MATERIALS, FormTemplateId::Parts, 0);
    EXPECT_EQ(p.boxes.Count(), 0);
    EXPECT_TRUE(view->Grid->InAddMode());
    // Senders the Materials form does not hear from change nothing.
    SendMessage(p.frame, WM_REFRESH_MATERIALS, FormTemplateId::Client, 0);
    // A Client notice leaves add mode in place.
    EXPECT_TRUE(view->Grid->InAddMode());
    // Answers No to the question the cancel asks, which ends add mode before the forms close.
    p.boxes.Answer(IDNO);
    view->onMessage(ID_CANCEL_EDITS, 0, 0);
    p.CloseForms();
}

TEST(FormNotices, DependencyDisplaysEditTheActiveFormsSelectionOfItsParentColumns)
{
    RunningProgram p;
    p.frame->OnMaterials();
    ASSERT_TRUE(p.Enabled(ID_SETUP_DEPENDENCY_DISPLAYS));
    // A reference, so the dialog's change is seen in place.
    auto& selection = p.app.DependencySelections[DependencySelectionIndex::MaterialsSupplier];
    const auto before = selection;
    QString title;
    int boxes = 0;
    p.dialogs.Push([&](QDialog* d) {
        ASSERT_NE(qobject_cast<CDepTableDisplayDlg*>(d), nullptr);
        title = d->windowTitle();
        for (auto* box : d->findChildren<QCheckBox*>())
            boxes += box->isVisible() ? 1 : 0;
        d->findChild<QCheckBox*>(QStringLiteral("check1061"))->click();
        d->accept();
    });
    p.boxes.SetResponder([](const MessageBoxRecord&) { return IDYES; });
    p.frame->CommandAction(ID_SETUP_DEPENDENCY_DISPLAYS)->trigger();
    EXPECT_EQ(title.toStdString(), "Sel Supplier Dependency Table Display Cols.");
    EXPECT_GT(boxes, 0);
    // The first offered Supplier column is ordinal 2; its flag changed in place.
    EXPECT_NE(selection[2], before[2]);
    // The other flags are unchanged.
    for (int k : {0, 1, 3})
        EXPECT_EQ(selection[size_t(k)], before[size_t(k)]);
    p.CloseForms();
    // The command is disabled once no form is open.
    EXPECT_FALSE(p.Enabled(ID_SETUP_DEPENDENCY_DISPLAYS)) << "no form open";
}

// A project saved in the Projects form tells the Bill of Quantities form to
// read its projects again; the Projects form stays the active one, in the
// mode it was in.
TEST(FormNotices, ASavedProjectRefreshesTheBillFormBehindTheProjectsForm)
{
    RunningProgram p;
    // Each form is opened through command dispatch, and processing events after each lets its
    // window become active, so Projects ends up in front of the bill form.
    p.frame->DispatchCommand(ID_BILLOFQTY);
    QCoreApplication::processEvents();
    p.frame->DispatchCommand(ID_PROJECTS);
    QCoreApplication::processEvents();
    CMDIChildWnd* projectsFrame = p.frame->MDIGetActive();
    ASSERT_NE(projectsFrame, nullptr);
    auto* projects = dynamic_cast<CProjectsView*>(projectsFrame->GetActiveView());
    ASSERT_NE(projects, nullptr);
    ASSERT_NE(projects->Grid, nullptr);
    ASSERT_EQ(p.app.FormOpen[FormIndex::BillofQty], 1);
    EXPECT_TRUE(p.Enabled(ID_SETUP_DEPENDENCY_DISPLAYS)); // the idle pass records the open forms

    projects->onMessage(ID_ADD_RECORD, 0, 0);
    CTableGrid& grid = *projects->Grid;
    ASSERT_TRUE(grid.InAddMode());
    // Fills the first two columns, the project number and the client.
    grid.SetColumnText("P2001", 0);
    grid.SetColumnText("C005", 1);
    // Moving on saves the row and opens another.
    grid.MoveNext();
    QCoreApplication::processEvents();
    ASSERT_EQ(p.boxes.Count(), 0) << p.boxes.Last().text.toStdString();
    // The moved-off row is saved exactly once.
    EXPECT_EQ(CountRows(*p.app.Database, "Projects", "ProjNo = 'P2001'"), 1);
    // The Projects window stays active after the bill form has been told.
    EXPECT_EQ(p.frame->MDIGetActive(), projectsFrame);
    EXPECT_TRUE(grid.InAddMode());
    p.CloseForms();
}

// The main window's title names the active window only while that window is
// maximized, as a report opens: once a form becomes active, it is the
// program's and the database's again.
TEST(WindowTitle, NamesTheMaximizedReportOnlyWhileItIsActive)
{
    RunningProgram p;
    const std::string plain = p.Title();
    ASSERT_EQ(plain, "Parlowen System - sampledb.mdb");
    const QString notes = p.dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Site notes\r\n");
    }
    // Set before opening, so the report template opens the text file as a report.
    p.app.FormKind = FormKind::Report;
    ASSERT_NE(p.app.DocTemplates[TemplateIndex::Report]->OpenDocumentFile(FromQ(notes)), nullptr);
    QCoreApplication::processEvents();
    CMDIChildWnd* report = p.frame->MDIGetActive();
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(report->isMaximized());
    // The maximized report adds its file name and document type to the title.
    EXPECT_EQ(p.Title(), plain + " - [notes.txt - Text Document]");
    // The report's buttons in the menu bar are the report's only while it is active too.
    auto reportButtons = [&] {
        QWidget* buttons = p.frame->menuBar()->cornerWidget(Qt::TopRightCorner);
        return buttons && buttons->isVisible();
    };
    EXPECT_TRUE(reportButtons());
    // Opening the Client form makes a window active that is not maximized, which takes the
    // report's part out of the title and hides its buttons.
    p.frame->DispatchCommand(ID_CLIENT);
    QCoreApplication::processEvents();
    ASSERT_FALSE(p.frame->MDIGetActive()->isMaximized());
    EXPECT_EQ(p.Title(), plain);
    EXPECT_FALSE(reportButtons());
    // Activating the report again brings back both its title part and its buttons.
    p.frame->MdiArea()->setActiveSubWindow(report);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.Title(), plain + " - [notes.txt - Text Document]");
    EXPECT_TRUE(reportButtons());
    p.CloseForms();
}

// A database whose administrator password is kept only in its PASSWORD
// table (its security file was lost and made anew, with no password): each
// command kept for the administrator asks for it before anything else, and
// Cancel there ends the command with nothing shown or changed. The user may
// only read the Supplier form.
TEST(SetupCommands, EveryAdministratorCommandAsksThePasswordTheTableHolds)
{
    // Run on the sample before the program starts: it puts an administrator password in the
    // PASSWORD table, turns access control on, and gives the current login only 'R' on Supplier.
    RunningProgram p([](const std::string& sample) {
        CDaoDatabase db;
        db.Open(sample);
        db.Execute("UPDATE PASSWORD SET SysAdminPassword = 'Admin1', ACL_Switch = True");
        db.Execute("INSERT INTO ACCESSCONTROL (UserName, Supplier) VALUES ('" + GetLoginName() + "', 'R')");
        db.Close();
    });
    ASSERT_TRUE(p.app.SystemPassword.empty()) << "the security file holds no password";
    ASSERT_TRUE(p.app.AccessControlOn);
    p.CloseForms();
    // Counts the Supplier table's fields, so the test can show that cancelling the Config Database
    // command changed no table.
    const auto supplierColumns = [&] {
        CDaoTableDef def(p.app.Database.get());
        def.Open("Supplier");
        return def.GetFieldCount();
    };
    const short columnsBefore = supplierColumns();
    struct Case
    {
        const char* name;
        UINT command;
    } cases[] = {
        {"Setup Passwords", ID_SETUP_PASSWORDS},
        {"Setup User Access Control", ID_SETUP_USER_ACCESS},
        {"Config Database", ID_CONFIG_DATABASE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int shownBefore = p.dialogs.Count();
        bool asked = false;
        // Counts as asked if the first dialog is the security setup at its password stage with its
        // table not yet shown, or a password dialog titled "Administrator Password Control".
        // Rejecting it acts as Cancel.
        p.dialogs.Push([&](QDialog* d) {
            if (auto* security = qobject_cast<CSecuritySetupDlg*>(d))
                asked = security->PasswordStage && !security->TableShown;
            else
                asked = qobject_cast<CAppPasswordDlg*>(d) != nullptr &&
                        d->windowTitle() == QStringLiteral("Administrator Password Control");
            d->reject();
        });
        p.frame->DispatchCommand(c.command);
        EXPECT_TRUE(asked) << "the first dialog was no administrator password";
        // Exactly one dialog per command shows that nothing came after the cancelled password.
        EXPECT_EQ(p.dialogs.Count(), shownBefore + 1) << "something was shown past the password";
    }
    ASSERT_TRUE(p.app.Database->IsOpen());
    EXPECT_EQ(supplierColumns(), columnsBefore);
}
