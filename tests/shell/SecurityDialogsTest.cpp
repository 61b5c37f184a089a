/*
 * Tests the password and access-control setup dialogs against a small database built in a
 * temporary folder that holds only the PASSWORD and ACCESSCONTROL tables. Start builds that
 * database on first use, may give it a password and a security file, then opens it and reads the
 * passwords as start-up does. Each dialog is driven by handlers pushed onto the modal dialog hook
 * before DoModal, and each message box is recorded so its text and order can be checked. Rows are
 * read back on a separate connection, with the application's own connection closed around the
 * read.
 */
#include "ShellTestDb.h"

#include "forms/framework/GridCell.h"
#include "forms/framework/GridLabel.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGrid.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/MessageBox.h"
#include "shell/AccessControlDlg.h"
#include "shell/AppPasswordDlg.h"
#include "shell/PasswordHash.h"
#include "shell/PasswordSetupDlg.h"
#include "shell/TenderApp.h"
#include "support/PaintedTexts.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

// The resource macro declares a function of its own, which may not stand in a namespace.
static void LoadHelpPages()
{
    // Registers the compiled help resource so the help window can load its pages; only the F1 test
    // needs it.
    Q_INIT_RESOURCE(help);
}

namespace {

// The PASSWORD columns' places.
enum : int
{
    // Indices of the PASSWORD columns in the order SecurityTables declares them; Row and
    // ChangePasswords index by them.
    AppColumn = 0,
    SysColumn = 1,
    DateColumn = 2,
    AclColumn = 3,
};

// The security tables; an older copy of the program made the password
// columns too narrow for a hash.
std::vector<std::pair<std::string, std::vector<TestColumn>>> SecurityTables(long passwordSize)
{
    // The ACCESSCONTROL row added in Start gives a user name and three rights texts, one for each
    // of the three right columns made here.
    std::vector<TestColumn> rights = {{"UserName", dbText, 64, ""}};
    for (const char* name : {"Client", "Supplier", "Materials"})
        rights.push_back({name, dbText, 10, ""});
    return {{"PASSWORD",
             {{"ApplPassword", dbText, passwordSize, ""},
              {"SysAdminPassword", dbText, passwordSize, ""},
              {"PwdChangeDate", dbLong, 0, ""},
              {"ACL_Switch", dbBoolean, 0, ""}}},
            {"ACCESSCONTROL", rights}};
}

struct SecurityDialogsTest : ::testing::Test
{
    QTemporaryDir dir;
    // Held by pointer so a test can put in a fresh instance between cases or to play a restart.
    std::unique_ptr<CTenderApp> app = std::make_unique<CTenderApp>();
    CMessageBoxHook boxes;
    CModalDialogHook dialogs;

    std::string DbPath() const { return dir.filePath("prices.mdb").toStdString(); }
    // The security file that the tests replace or read back, beside the database in the same
    // folder.
    std::string SecPath() const { return dir.filePath("prices.sec").toStdString(); }

    // The database as start-up leaves it: chosen, opened, passwords and rights read.
    struct Setup
    {
        // By default both password columns are NULL, so there is neither an application nor an
        // administrator password, and the last column, the access-control switch, is 0.
        std::vector<std::string> passwordRow = {"NULL", "NULL", "832564", "0"};
        QString appPassword;          // typed at the start
        std::string databasePassword; // also the security file's
        long passwordSize = PasswordHashFieldSize;
    };
    void Start() { Start(Setup()); }
    void Start(const Setup& setup)
    {
        const QString appPassword = setup.appPassword;
        // The handler is pushed only when a password is set, because with none start-up shows no
        // password dialog and the handler would be left for the next dialog.
        if (!appPassword.isEmpty())
            dialogs.Push([appPassword](QDialog* d) {
                QTest::keyClicks(static_cast<CAppPasswordDlg*>(d)->PasswordEdit, appPassword);
                d->accept();
            });
        // The database is built only when its file is absent, so a second Start, as in the restart
        // test, reuses the file the first run changed.
        const bool made = !fs::exists(DbPath());
        if (made) {
            const std::string& password = setup.databasePassword;
            MakeDatabase(DbPath(), SecurityTables(setup.passwordSize), password);
            AddRow(DbPath(), "PASSWORD", setup.passwordRow, password);
            AddRow(DbPath(), "ACCESSCONTROL", {"estimator", "R", "RE", "RECD"}, password);
        }
        app->DbPath = DbPath();
        ASSERT_TRUE(app->ChooseDatabase(false, true));
        // The security file is written only for a newly built database that has a password, after
        // ChooseDatabase and before the database is opened.
        if (made && !setup.databasePassword.empty()) {
            ASSERT_TRUE(app->WriteSecurityFile(setup.databasePassword, false));
        }
        ASSERT_TRUE(app->OpenDatabase());
        ASSERT_TRUE(app->LoadPasswords(nullptr));
    }

    // One row's texts, read with its own connection.
    std::vector<std::string> Row(const char* table, const std::string& password = "")
    {
        const bool wasOpen = app->Database->IsOpen();
        if (wasOpen) app->Database->Close();
        std::vector<std::string> values;
        {
            CDaoDatabase db;
            // The password follows ";pwd=" in the connection string and is empty for a database
            // without one.
            db.Open(DbPath(), false, false, ";pwd=" + password);
            CDaoRecordset rs(&db);
            rs.Open(dbOpenDynaset, std::string("SELECT * FROM ") + table);
            // Reads only the first row's fields; for an empty table the vector stays empty and a
            // later at() throws.
            for (int i = 0; !rs.IsEOF() && i < rs.GetFieldCount(); ++i)
                values.push_back(VariantToText(rs.GetFieldValue(i)));
        }
        if (wasOpen) app->OpenDatabase();
        return values;
    }

    bool OpensWith(const std::string& password)
    {
        const bool wasOpen = app->Database->IsOpen();
        if (wasOpen) app->Database->Close();
        bool opened = true;
        try {
            CDaoDatabase db;
            // Returns false only when Open throws a CDaoException. The application's connection is
            // reopened either way if it was open.
            db.Open(DbPath(), false, false, ";pwd=" + password);
        } catch (const CDaoException&) {
            opened = false;
        }
        if (wasOpen) app->OpenDatabase();
        return opened;
    }

    bool Shown(const char* text) const
    {
        for (const auto& box : boxes.Records())
            if (box.text == QString::fromUtf8(text)) return true;
        return false;
    }

    std::string BoxTexts() const
    {
        std::string texts;
        for (const auto& box : boxes.Records())
            texts += box.text.toStdString() + "\n--\n";
        return texts;
    }
    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    static void TypeAdministratorPassword(CSecuritySetupDlg* d, const QString& text)
    {
        // Clearing before typing keeps a retry from adding to the earlier text; clicking OK
        // submits it.
        d->PasswordEdit->clear();
        QTest::keyClicks(d->PasswordEdit, text);
        Click(d->OkButton);
    }
    // Clicks a cell of the grid's first row and types into it.
    static void TypeInto(CTableGrid* grid, int row, int column, const QString& text)
    {
        ASSERT_NE(grid, nullptr);
        CGridCell* cell = grid->Cell(row, column);
        ASSERT_NE(cell, nullptr);
        Click(cell);
        // The click gives the cell focus, and selecting all makes the typed text replace the
        // cell's content.
        cell->selectAll();
        QTest::keyClicks(cell, text);
    }

    // Runs the Passwords dialog from the table stage: Edit Record, the typed
    // cells, then OK with the save prompt answered Yes.
    int ChangePasswords(const std::vector<std::pair<int, QString>>& typed,
                        const std::function<void(CPasswordSetupDlg*)>& check = {},
                        const QString& administratorPassword = QString())
    {
        // The handler captures typed, check and the password by reference; it runs inside DoModal
        // below while they still exist.
        dialogs.Push([&](QDialog* d) {
            auto* dialog = qobject_cast<CPasswordSetupDlg*>(d);
            ASSERT_NE(dialog, nullptr);
            // The password stage is only shown when an administrator password is stored; without
            // one the dialog opens on its table.
            if (dialog->PasswordStage) TypeAdministratorPassword(dialog, administratorPassword);
            ASSERT_NE(dialog->Grid(), nullptr) << BoxTexts();
            Click(dialog->EditButton);
            for (const auto& [column, text] : typed)
                TypeInto(dialog->Grid(), 0, column, text);
            Click(dialog->OkButton);
            // check runs after OK, so it sees the dialog as the OK handling left it.
            if (check) check(dialog);
        });
        CPasswordSetupDlg dialog(nullptr);
        return dialog.DoModal();
    }
};

} // namespace

TEST_F(SecurityDialogsTest,
       NewAdministratorPasswordsTheSecurityFileCouldNotGiveBackAreRefusedBeforeAnythingChanges)
{
    struct Case
    {
        std::string password;
        bool accepted;
    } cases[] = {
        {"n3w Pass-word", true}, {std::string(103, 'q'), true}, {"semi;colon", false},
        {"bang!", false},        {"xSo be warnedy", false},     {std::string(104, 'q'), false},
    };
    // Each case starts from an empty folder and a new app, so no database, security file or
    // remembered password carries over from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        fs::remove_all(dir.path().toStdString());
        fs::create_directories(dir.path().toStdString());
        app = std::make_unique<CTenderApp>();
        Start();
        boxes.Clear();
        // Only the administrator column is typed; the application password stays NULL.
        const int result = ChangePasswords({{SysColumn, QString::fromStdString(c.password)}});
        if (c.accepted) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(app->SystemPassword, c.password);
            EXPECT_TRUE(OpensWith(c.password));
            EXPECT_FALSE(OpensWith(""));
            EXPECT_TRUE(Shown("Take Note of the Administrator's password since\nwithout it you will be "
                              "unable to access the database\nor this Security option !!"));
            // The stored value is a hash rather than the text, and the text matches it.
            const std::string stored = Row("PASSWORD", c.password).at(SysColumn);
            EXPECT_TRUE(IsPasswordHash(stored));
            EXPECT_TRUE(StoredPasswordMatches(stored, c.password));
        } else {
            // The grid shows the refusal and keeps the dialog; the rest of
            // the handler's Cancel then drops the row.
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_TRUE(boxes.Count() >= 2);
            bool refused = false;
            // Which box holds the refusal is not fixed, so all recorded boxes are searched.
            for (const auto& box : boxes.Records())
                refused = refused || box.text.startsWith("The Administrator's password can not be kept");
            EXPECT_TRUE(refused);
            EXPECT_EQ(app->SystemPassword, "");
            EXPECT_TRUE(OpensWith(""));
            EXPECT_EQ(Row("PASSWORD").at(SysColumn), "NULL");
        }
        // Closing the database and clearing the remembered password before reading the security
        // file shows what the file holds: the new password when accepted, none otherwise.
        app->Database->Close();
        app->SystemPassword.clear();
        ASSERT_TRUE(app->ReadSecurityFile());
        EXPECT_EQ(app->SystemPassword, c.accepted ? c.password : "");
    }
}

TEST_F(SecurityDialogsTest, AnUnwritableSecurityFileLeavesDatabaseRowAndFileAsTheyWere)
{
    Setup setup;
    setup.databasePassword = "old";
    setup.passwordRow = {"NULL", HashPassword("old"), "832564", "0"};
    Start(setup);
    const std::vector<std::string> before = Row("PASSWORD", "old");
    // A folder where the file should be: no rename can replace it, not even
    // for the super-user.
    fs::permissions(SecPath(), fs::perms::owner_write, fs::perm_options::add);
    fs::remove(SecPath());
    fs::create_directory(SecPath());
    // A file inside keeps the folder from being empty.
    std::ofstream(SecPath() + "/keep") << "x";
    boxes.Clear();
    CTableGrid* boundGrid = nullptr;
    CDaoRecordset* boundRecordset = nullptr;
    const int result = ChangePasswords(
        {{SysColumn, "n3w"}},
        [&](CPasswordSetupDlg* dialog) {
            // The failed change keeps the dialog open.
            EXPECT_TRUE(dialog->isVisible());
            boundGrid = dialog->Grid();
            boundRecordset = dialog->Recordset();
            ASSERT_NE(boundGrid, nullptr);
            // The grid works on the reopened database, on the restored row.
            EXPECT_EQ(boundGrid->Recordset(), boundRecordset);
            EXPECT_TRUE(boundRecordset->IsOpen());
            EXPECT_TRUE(dialog->RowRestored);
            EXPECT_EQ(boundGrid->LastPos(), 0);
        },
        "old");
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(Shown("Error in accessing Database Security file !!"));
    EXPECT_FALSE(Shown("Take Note of the Administrator's password since\nwithout it you will be "
                       "unable to access the database\nor this Security option !!"));
    // Every part is checked as before the change: the remembered password, the open connection,
    // the database password and the row.
    EXPECT_EQ(app->SystemPassword, "old");
    EXPECT_TRUE(app->Database->IsOpen());
    EXPECT_TRUE(OpensWith("old"));
    EXPECT_FALSE(OpensWith("n3w"));
    EXPECT_EQ(Row("PASSWORD", "old"), before);
}

TEST_F(SecurityDialogsTest, TheThirdWrongAdministratorPasswordEndsEitherDialogWithTheLostMessage)
{
    Setup setup;
    setup.passwordRow = {"NULL", HashPassword("Admin"), "832564", "0"};
    Start(setup);
    for (bool accessDialog : {false, true}) {
        SCOPED_TRACE(accessDialog ? "access control" : "passwords");
        boxes.Clear();
        dialogs.Push([](QDialog* d) {
            auto* dialog = static_cast<CSecuritySetupDlg*>(d);
            EXPECT_EQ(dialog->pos(), QPoint(2, 73));
            // Two wrong cases and a trailing space: the match is exact. Each OK shows "Invalid
            // Password !!", and after the third the dialog closes without its table.
            for (const char* typed : {"admin", "ADMIN", "Admin "}) {
                ASSERT_TRUE(dialog->isVisible());
                EXPECT_TRUE(dialog->PasswordStage);
                TypeAdministratorPassword(dialog, QString::fromLatin1(typed));
            }
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_FALSE(dialog->TableShown);
            EXPECT_EQ(dialog->Grid(), nullptr);
        });
        int result = 0;
        if (accessDialog) {
            CAccessControlDlg dialog(nullptr);
            result = dialog.DoModal();
        } else {
            CPasswordSetupDlg dialog(nullptr);
            result = dialog.DoModal();
        }
        EXPECT_EQ(result, IDCANCEL);
        const auto& records = boxes.Records();
        // Boxes 0 to 2 are the warnings and box 3 is the fatal one; the access-control dialog adds
        // the restart notice as a fifth.
        ASSERT_GE(records.size(), 4u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(records[i].text.toStdString(), "Invalid Password !!");
            EXPECT_EQ(records[i].caption.toStdString(), "WARNING");
        }
        EXPECT_EQ(records[3].caption.toStdString(), "FATAL ERROR !!");
        EXPECT_EQ(records[3].text.toStdString(),
                  "If you have LOST your password then return a copy\nof the security file in this "
                  "application's HOME\ndirectory to Ostrevane for decoding !!");
        // Only the access-control dialog tells of a restart, after every close.
        EXPECT_EQ(records.size(), accessDialog ? 5u : 4u);
        if (accessDialog) {
            EXPECT_EQ(records.back().text.toStdString(),
                      "You must restart the application before these changes\nwill come into effect,");
        }
    }
}

TEST_F(SecurityDialogsTest, CancelWithAnEditedCellLeavesTheRowAsItWas)
{
    Setup setup;
    setup.passwordRow = {HashPassword("app"), HashPassword("Admin"), "832564", "0"};
    setup.appPassword = "app";
    Start(setup);
    const std::vector<std::string> passwords = Row("PASSWORD");
    const std::vector<std::string> rights = Row("ACCESSCONTROL");
    dialogs.Push([](QDialog* d) {
        auto* dialog = static_cast<CPasswordSetupDlg*>(d);
        TypeAdministratorPassword(dialog, "Admin");
        ASSERT_TRUE(dialog->TableShown);
        Click(dialog->EditButton);
        // Both the application password and the access-control switch are typed before Cancel.
        TypeInto(dialog->Grid(), 0, AppColumn, "other");
        TypeInto(dialog->Grid(), 0, AclColumn, "Yes");
        Click(dialog->CancelButton);
    });
    dialogs.Push([](QDialog* d) {
        auto* dialog = static_cast<CAccessControlDlg*>(d);
        TypeAdministratorPassword(dialog, "Admin");
        Click(dialog->EditButton);
        // Column 2 is the second rights column, "Supplier", in the order SecurityTables gives.
        TypeInto(dialog->Grid(), 0, 2, "D");
        Click(dialog->CancelButton);
    });
    boxes.Clear();
    {
        CPasswordSetupDlg dialog(nullptr);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    {
        CAccessControlDlg dialog(nullptr);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    // No "Save Edited" prompt appears, so Cancel drops the edits without asking.
    for (const auto& box : boxes.Records())
        EXPECT_FALSE(box.text.startsWith("Save Edited")) << box.text.toStdString();
    EXPECT_EQ(Row("PASSWORD"), passwords);
    EXPECT_EQ(Row("ACCESSCONTROL"), rights);
    // The switch stays off although "Yes" was typed before Cancel.
    EXPECT_EQ(app->AccessControlOn, 0);
}

TEST_F(SecurityDialogsTest, RightsAreStoredInCapitalsAndClosingAlwaysTellsOfTheRestart)
{
    Start();
    boxes.Clear();
    dialogs.Push([](QDialog* d) {
        auto* dialog = static_cast<CAccessControlDlg*>(d);
        // No administrator password: straight to the table, without a word.
        EXPECT_FALSE(dialog->PasswordStage);
        EXPECT_TRUE(dialog->TableShown);
        EXPECT_EQ(dialog->pos(), QPoint(200, 85));
        EXPECT_EQ(dialog->width(), dialog->CreatedWidth);
        // Showing the table grows the dialog by the grid's height below the size it was created
        // with.
        EXPECT_EQ(dialog->height(), dialog->CreatedHeight + dialog->GridHeight);
        EXPECT_FALSE(dialog->PasswordEdit->isVisible());
        // One row of buttons, 6 pixels apart, in the order of their use.
        int x = 12;
        for (QPushButton* button : {dialog->AddRecordButton, dialog->EditButton, dialog->CancelEditsButton,
                                    dialog->DeleteButton, dialog->HelpButton}) {
            EXPECT_TRUE(button->isVisible());
            EXPECT_EQ(button->pos(), QPoint(x, 24)) << button->text().toStdString();
            x += button->width() + 6;
        }
        EXPECT_EQ(dialog->OkButton->y(), dialog->height() - 31);
        EXPECT_EQ(dialog->CancelButton->size(), dialog->OkButton->size());

        Click(dialog->AddRecordButton);
        CTableGrid* grid = dialog->Grid();
        ASSERT_TRUE(grid->InAddMode());
        // Add puts the grid in add mode with the focus on the new row, so typing goes into
        // FocusRow.
        const int row = grid->FocusRow();
        TypeInto(grid, row, 0, "Jo Smith");
        TypeInto(grid, row, 1, "rec");
        // Lower-case "rec" and "r" are read back as "REC" and "R".
        TypeInto(grid, row, 2, "r");
        Click(dialog->OkButton); // asks to save the added row (Yes), then closes
    });
    {
        CAccessControlDlg dialog(nullptr);
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    ASSERT_GE(boxes.Count(), 2);
    // Rec.No 2, because the estimator row added in Start is the first.
    EXPECT_TRUE(boxes.Records()[0].text.startsWith("Save Added New Rec.No: 2"));
    EXPECT_EQ(boxes.Last().text.toStdString(),
              "You must restart the application before these changes\nwill come into effect,");

    CDaoRecordset rs(app->Database.get());
    rs.Open(dbOpenDynaset, "SELECT * FROM ACCESSCONTROL WHERE UserName = 'Jo Smith'");
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(std::string(rs.GetFieldValue(1).strVal), "REC");
    EXPECT_EQ(std::string(rs.GetFieldValue(2).strVal), "R");
    rs.Close();

    // Nothing changed, and the user closed the window: still the message.
    boxes.Clear();
    // Closing the window rather than pressing a button returns IDCANCEL and still shows exactly
    // one restart box.
    dialogs.Push([](QDialog* d) { d->close(); });
    {
        CAccessControlDlg dialog(nullptr);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text.toStdString(),
              "You must restart the application before these changes\nwill come into effect,");
}

TEST_F(SecurityDialogsTest, TheGridNeverShowsAStoredPasswordAndTypingReplacesTheMask)
{
    Setup setup;
    // Only an application password is stored, the administrator column is NULL and the switch is
    // 1.
    setup.passwordRow = {HashPassword("app"), "NULL", "832564", "1"};
    setup.appPassword = "app";
    Start(setup);
    dialogs.Push([](QDialog* d) {
        auto* dialog = static_cast<CPasswordSetupDlg*>(d);
        CTableGrid* grid = dialog->Grid();
        CGridCell* app = grid->Cell(0, AppColumn);
        CGridCell* sys = grid->Cell(0, SysColumn);
        EXPECT_EQ(app->echoMode(), QLineEdit::Password);
        EXPECT_EQ(sys->echoMode(), QLineEdit::Password);
        EXPECT_EQ(grid->Cell(0, DateColumn)->echoMode(), QLineEdit::Normal);
        // The stored hash shows only as GridMaskText, both in the cell and in the grid's field
        // text, while the NULL column shows empty.
        EXPECT_EQ(app->text().toStdString(), GridMaskText);
        EXPECT_EQ(sys->text().toStdString(), "");
        EXPECT_EQ(grid->GetFieldText(AppColumn, true, false), GridMaskText);
        Click(dialog->EditButton);
        EXPECT_EQ(app->text().toStdString(), GridMaskText);
        Click(app);
        // Typing after the click replaces the mask without selecting it first, so the cell holds
        // only the typed text.
        QTest::keyClicks(app, "typed");
        EXPECT_EQ(app->text().toStdString(), "typed");
        Click(dialog->OkButton);
    });
    {
        CPasswordSetupDlg dialog(nullptr);
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    const std::vector<std::string> row = Row("PASSWORD");
    // Saved as a hash of the typed text, while the administrator column stays NULL.
    EXPECT_TRUE(StoredPasswordMatches(row.at(AppColumn), "typed"));
    EXPECT_EQ(row.at(SysColumn), "NULL");
    // The edit stamped the day into the row.
    EXPECT_NE(row.at(DateColumn), "832564");
    // The switch value 1 read at start is kept.
    EXPECT_EQ(app->AccessControlOn, 1);
}

TEST_F(SecurityDialogsTest, ARestartAfterAPasswordChangeOpensWithTheNewPasswordAndAsksTheNewOne)
{
    Start();
    // The administrator password becomes "n3w", so the database itself is reopened with it from
    // here on.
    ChangePasswords({{AppColumn, "Open Sesame"}, {SysColumn, "n3w"}, {AclColumn, "No"}});
    ASSERT_EQ(app->SystemPassword, "n3w") << BoxTexts();
    app->ShutDownDatabase();
    // The connection is shut and the old instance destroyed before the new one is made.
    app.reset();

    app = std::make_unique<CTenderApp>();
    boxes.Clear();
    dialogs.Push([](QDialog* d) {
        auto* dialog = qobject_cast<CAppPasswordDlg*>(d);
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(dialog->PasswordEdit, "Open Sesame");
        // The second start finds the application password stored and shows its dialog, which this
        // handler answers through the child button named "OK".
        Click(dialog->findChild<QPushButton*>("OK"));
    });
    // The database file exists now, so Start opens it without rebuilding it.
    Start();
    EXPECT_EQ(dialogs.Last().className.toStdString(), "CAppPasswordDlg");
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(app->SystemPassword, "n3w");
    EXPECT_TRUE(app->SystemPasswordMatches("n3w"));
    // Matching is case-sensitive: the lower-case text fails.
    EXPECT_FALSE(app->AppPasswordMatches("open sesame"));
    EXPECT_FALSE(OpensWith(""));
}

TEST_F(SecurityDialogsTest, AnOlderDatabaseGetsWidePasswordColumnsOnlyWhenNobodyElseHasItOpen)
{
    Setup setup;
    // 20-character columns, too narrow for a hash.
    setup.passwordSize = 20;
    Start(setup);
    {
        CDaoDatabase other;
        // While this second connection stays open in the block, the dialog ends without its table
        // and the last box asks for exclusive use.
        other.Open(DbPath(), false, false, ";pwd=");
        boxes.Clear();
        CPasswordSetupDlg dialog(nullptr);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_FALSE(dialog.TableShown);
        ASSERT_GE(boxes.Count(), 2);
        EXPECT_TRUE(boxes.Last().text.contains("You must have exclusive use of the database"));
        EXPECT_TRUE(app->Database->IsOpen());
    }
    // Once the other connection is closed, the change goes through and widens both columns to
    // PasswordHashFieldSize.
    ChangePasswords({{AppColumn, "a"}});
    CDaoTableDef def(app->Database.get());
    def.Open("PASSWORD");
    for (const char* name : {"ApplPassword", "SysAdminPassword"}) {
        CDaoFieldInfo info;
        def.GetFieldInfo(name, info);
        EXPECT_EQ(info.m_lSize, PasswordHashFieldSize) << name;
    }
    EXPECT_TRUE(StoredPasswordMatches(Row("PASSWORD").at(AppColumn), "a"));
}

TEST_F(SecurityDialogsTest, F1InADialogShowsItsPageInFrontToReadAndScrollWhileTheDialogIsOpen)
{
    LoadHelpPages();
    InstallHelpKeys(); // as the main frame does at its start
    Start();
    QPointer<CHelpWindow> help = CHelpWindow::Instance();
    // The single help window is closed first so the visibility checks start from a known state;
    // the QPointer becomes null if the window is destroyed.
    help->close();
    bool ran = false;
    dialogs.Push([&](QDialog* d) {
        ASSERT_EQ(QApplication::activeModalWidget(), d);
        QTest::keyClick(d, Qt::Key_F1);
        ASSERT_TRUE(help->isVisible());
        EXPECT_EQ(help->source().fileName(), QStringLiteral("98439.html"));
        // Keys reach the page as the window system delivers them, past the
        // dialog's modality.
        help->resize(260, 120);
        QScrollBar* bar = help->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        QTest::keyClick(help->windowHandle(), Qt::Key_PageDown);
        EXPECT_GT(bar->value(), 0);
        // Esc reaches the help window and closes only it.
        QTest::keyClick(help->windowHandle(), Qt::Key_Escape);
        EXPECT_FALSE(help->isVisible());
        EXPECT_TRUE(d->isVisible()) << "Esc closes the help, not the dialog";
        // The page asked for again stays open when the dialog closes.
        QTest::keyClick(d, Qt::Key_F1);
        ran = true;
    });
    CPasswordSetupDlg dialog(nullptr);
    dialog.DoModal();
    EXPECT_TRUE(ran);
    ASSERT_FALSE(help.isNull());
    EXPECT_TRUE(help->isVisible());
    // Closed so the window does not stay open for later tests.
    help->close();
}

// The rights table's captions stand whole over their short columns.
TEST_F(SecurityDialogsTest, TheRightsTableShowsItsCaptionsWhole)
{
    Setup setup;
    setup.passwordRow = {HashPassword("app"), HashPassword("Admin"), "832564", "0"};
    setup.appPassword = "app";
    Start(setup);
    QStringList broken;
    int captions = 0;
    dialogs.Push([&](QDialog* d) {
        auto* dialog = static_cast<CAccessControlDlg*>(d);
        TypeAdministratorPassword(dialog, "Admin");
        ASSERT_NE(dialog->Grid(), nullptr);
        // Only visible direct-child labels below the top edge with text count as captions; at
        // least four are expected, one for each ACCESSCONTROL column.
        for (CGridLabel* label : dialog->Grid()->findChildren<CGridLabel*>(Qt::FindDirectChildrenOnly))
            if (label->isVisible() && label->y() > 0 && !label->Text().isEmpty()) {
                ++captions;
                broken += BrokenTexts(*label);
            }
        // Cancel ends the dialog once the captions have been checked.
        Click(dialog->CancelButton);
    });
    CAccessControlDlg dialog(nullptr);
    dialog.DoModal();
    EXPECT_GE(captions, 4);
    EXPECT_EQ(broken.join(QLatin1Char('\n')).toStdString(), "");
}
