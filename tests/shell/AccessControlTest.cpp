/*
 * Tests the application's password prompt, user rights loading and table-limit check against small
 * database files built for each test. The fixture helpers are called in order: Open builds
 * prices.mdb and opens it, AddPasswordRow closes the connection to write a row and then reopens
 * it, and TypePasswords queues a handler that the modal-dialog hook runs when the password dialog
 * opens. The `boxes` and `dialogs` hooks come from ShellAppTest and count what was shown, so each
 * count assertion depends on every earlier step of the same test.
 */
#include "ShellAppTest.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Services.h"
#include "shell/AppPasswordDlg.h"
#include "shell/NoticeDlg.h"
#include "shell/PasswordHash.h"
#include "shell/TenderApp.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Adds database-building and password-typing helpers to the shared shell fixture.
struct AccessControlTest : ShellAppTest
{
    // DbPath is set before the file is built, so building, choosing and opening all use one path.
    // A failing ASSERT here returns only from this helper, and the test body goes on.
    void Open(const std::vector<std::pair<std::string, std::vector<TestColumn>>>& tables)
    {
        app.DbPath = Path("prices.mdb");
        MakeDatabase(app.DbPath, tables);
        ASSERT_TRUE(app.ChooseDatabase(false, true));
        ASSERT_TRUE(app.OpenDatabase());
    }
    // Two 200-wide text columns for the stored passwords and a 10-wide ACL_Switch column, whose
    // value sets AccessControlOn.
    static std::vector<TestColumn> PasswordColumns()
    {
        return {{"ApplPassword", dbText, 200, ""},
                {"SysAdminPassword", dbText, 200, ""},
                {"ACL_Switch", dbText, 10, ""}};
    }
    // Closes the app's connection, writes the row into the file at DbPath in column order, and
    // reopens it, so the next LoadPasswords reads the new row.
    void AddPasswordRow(const std::vector<std::string>& values)
    {
        app.Database->Close();
        AddRow(app.DbPath, "PASSWORD", values);
        ASSERT_TRUE(app.OpenDatabase());
    }
    // Types each password in turn and presses OK.
    void TypePasswords(std::vector<QString> typed)
    {
        // The handler is only queued here; the hook calls it when the next modal dialog opens.
        // `typed` is captured by value because that call comes after TypePasswords has returned.
        dialogs.Push([typed](QDialog* d) {
            auto* dialog = qobject_cast<CAppPasswordDlg*>(d);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->pos(), QPoint(2, 73));
            for (const auto& text : typed) {
                // Stops once the dialog has closed, so entries after the last prompt are never
                // typed. In the second round of the first test, the final "Secret" is left unused.
                if (!dialog->isVisible()) break;
                // Cleared first because keyClicks appends to any text the previous try left in the
                // field.
                dialog->PasswordEdit->clear();
                QTest::keyClicks(dialog->PasswordEdit, text);
                QTest::mouseClick(dialog->findChild<QPushButton*>("OK"), Qt::LeftButton);
            }
        });
    }
};

} // namespace

TEST_F(AccessControlTest, TheApplicationPasswordIsCaseSensitiveAndTheFourthFailureCancels)
{
    Open({{"PASSWORD", PasswordColumns()}});
    // "yes" in ACL_Switch turns access control on.
    AddPasswordRow({"Secret", "NULL", "yes"});
    // Three wrong tries ("secret", "SECRET", "x") differ from "Secret" only in case or text, and
    // each shows one warning. The fourth try is exact and is accepted, so the count is 3.
    TypePasswords({"secret", "SECRET", "x", "Secret"});
    EXPECT_TRUE(app.LoadPasswords(nullptr));
    EXPECT_EQ(boxes.Count(), 3);
    EXPECT_EQ(boxes.Last().text.toStdString(), "Invalid Password !!");
    EXPECT_EQ(boxes.Last().caption.toStdString(), "WARNING");
    EXPECT_EQ(app.AccessControlOn, 1);

    // Cleared so the second round counts only its own warnings: four wrong tries give 4 boxes, and
    // LoadPasswords returns false.
    boxes.Clear();
    TypePasswords({"a", "b", "c", "d", "Secret"});
    EXPECT_FALSE(app.LoadPasswords(nullptr));
    EXPECT_EQ(boxes.Count(), 4);
}

TEST_F(AccessControlTest, AHashedPasswordIsComparedWithTheHashAndTheDatabasePasswordStays)
{
    Open({{"PASSWORD", PasswordColumns()}});
    // Both passwords are stored as hashes, and ACL_Switch "Off" must turn access control off even
    // though it starts at 1.
    AddPasswordRow({HashPassword("Open Sesame"), HashPassword("admin"), "Off"});
    app.SystemPassword = "";
    app.AccessControlOn = 1;
    TypePasswords({"Open Sesame"});
    EXPECT_TRUE(app.LoadPasswords(nullptr));
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(app.AccessControlOn, 0);
    // The typed application password is checked against its hash. The administrator hash is only
    // compared through SystemPasswordMatches, which is case-sensitive.
    EXPECT_EQ(app.SystemPassword, ""); // still the security file's, which opens the database
    EXPECT_TRUE(app.SystemPasswordMatches("admin"));
    EXPECT_FALSE(app.SystemPasswordMatches("Admin"));
}

// Passwords an older copy of the program stored in clear are replaced by
// their hashes at their first right check; a column too narrow for a hash
// keeps the plain value, and the check still passes.
TEST_F(AccessControlTest, APasswordStoredInClearIsHashedAtItsFirstRightCheck)
{
    // Runs twice, with 200-wide and 20-wide columns. The file is removed at the start of each
    // round so Open builds it afresh; the Close at the end of the loop body lets the next round
    // remove it.
    for (long size : {200L, 20L}) {
        SCOPED_TRACE(size);
        fs::remove(Path("prices.mdb"));
        // Only the two password columns; this table has no ACL_Switch column.
        Open({{"PASSWORD", {{"ApplPassword", dbText, size, ""}, {"SysAdminPassword", dbText, size, ""}}}});
        AddPasswordRow({"Secret", "admin"});
        // Reads column 0 (application) or 1 (administrator) of the PASSWORD row through a fresh
        // recordset on each call, so it sees whatever the app has written by then.
        auto stored = [this](int column) {
            CDaoRecordset rs(app.Database.get());
            rs.Open(dbOpenDynaset, "SELECT * FROM PASSWORD");
            return rs.GetFieldValue(column).strVal;
        };
        // "secret" fails and "Secret" passes.
        TypePasswords({"secret", "Secret"});
        EXPECT_TRUE(app.LoadPasswords(nullptr));
        // A failed administrator check must leave the stored clear value untouched.
        EXPECT_FALSE(app.SystemPasswordMatches("Admin"));
        EXPECT_EQ(stored(1), "admin") << "changed by a wrong check";
        EXPECT_TRUE(app.SystemPasswordMatches("admin"));
        // Only a column at least PasswordHashFieldSize wide receives the hash; the narrow one
        // keeps clear text. StoredPasswordMatches accepts either form.
        const bool hashed = size >= PasswordHashFieldSize;
        for (int column : {0, 1}) {
            const std::string now = stored(column);
            EXPECT_EQ(IsPasswordHash(now), hashed) << now;
            EXPECT_TRUE(StoredPasswordMatches(now, column ? "admin" : "Secret"));
        }
        EXPECT_TRUE(app.AppPasswordMatches("Secret"));
        EXPECT_TRUE(app.SystemPasswordMatches("admin"));
        EXPECT_FALSE(app.AppPasswordMatches("secret"));
        app.Database->Close();
    }
}

TEST_F(AccessControlTest, NoPasswordTableMeansNoPasswordAndNoRow)
{
    Open({{"Other", {{"x", dbText, 10, ""}}}});
    // Access control is off beforehand, and no password dialog may appear.
    app.AccessControlOn = 0;
    EXPECT_TRUE(app.LoadPasswords(nullptr));
    EXPECT_EQ(boxes.Count(), 1); // the database's own description
    EXPECT_EQ(dialogs.Count(), 0);
}

TEST_F(AccessControlTest, APasswordTableWithoutARowEmptiesBothPasswordsAndAsksNothing)
{
    Open({{"PASSWORD", PasswordColumns()}});
    // An empty PASSWORD table must clear AppPassword and the stored administrator password, so
    // "earlier" stops matching. SystemPassword, which opens the database, keeps its value.
    app.SystemPassword = "from the security file";
    app.AppPassword = "earlier";
    app.StoredSystemPassword = "earlier";
    EXPECT_TRUE(app.LoadPasswords(nullptr));
    EXPECT_EQ(dialogs.Count(), 0);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_TRUE(app.AppPassword.empty());
    EXPECT_FALSE(app.SystemPasswordMatches("earlier"));
    EXPECT_EQ(app.SystemPassword, "from the security file"); // still opens the database
}

TEST_F(AccessControlTest, RightsOfTheLoginNameAreLoadedAndChecked)
{
    // UserName followed by nine rights columns, in the same order as the row values below.
    std::vector<TestColumn> columns = {{"UserName", dbText, 64, ""}};
    for (const char* name :
         {"Client", "Supplier", "Materials", "Parts", "Plant", "Labour", "Projects", "BillOfQty", "Sundries"})
        columns.push_back({name, dbText, 10, ""});
    Open({{"ACCESSCONTROL", columns}});
    app.Database->Close();
    // A row for another user, with full rights, which must not be picked.
    AddRow(app.DbPath, "ACCESSCONTROL",
           {"someone else", "RECD", "RECD", "RECD", "RECD", "RECD", "RECD", "RECD", "RECD", "RECD"});
    // Stored in capitals: the match ignores case.
    std::string login = GetLoginName();
    for (char& c : login)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Cleaning rules traced through the expectations: " r e " is trimmed and upper-cased to "R E"
    // with the inner space kept; "none", "NULL", "Null" and "" all become empty; "rec" becomes
    // "REC" and "d" becomes "D".
    AddRow(app.DbPath, "ACCESSCONTROL",
           {login, " r e ", "none", "rec", "NULL", "Null", "d", "", "R", "RECD"});
    ASSERT_TRUE(app.OpenDatabase());
    app.LoadUserAccessRights();
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(app.Rights[RightsIndex::Client], "R E");
    EXPECT_EQ(app.Rights[RightsIndex::Supplier], "");
    EXPECT_EQ(app.Rights[RightsIndex::Materials], "REC");
    EXPECT_EQ(app.Rights[RightsIndex::Parts], "");
    EXPECT_EQ(app.Rights[RightsIndex::Plant], "");
    EXPECT_EQ(app.Rights[RightsIndex::LabourSkill], "D");
    EXPECT_EQ(app.Rights[RightsIndex::Projects], "");
    EXPECT_EQ(app.Rights[RightsIndex::BillOfQty], "R");
    EXPECT_EQ(app.Rights[RightsIndex::Sundries], "RECD");

    // With control on, 'C' is found in Materials' "REC" and passes silently. BillOfQty's "R" has
    // no 'C', so CheckAccess shows the access-refused notice (closed by the queued handler) and
    // returns false.
    app.AccessControlOn = 1;
    EXPECT_TRUE(app.CheckAccess(app.Rights[RightsIndex::Materials], 'C'));
    EXPECT_EQ(dialogs.Count(), 0);
    dialogs.Push([](QDialog* d) {
        auto* notice = qobject_cast<CNoticeDlg*>(d);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->Mode, NoticeMode::AccessRefused);
        QTest::mouseClick(notice->OkButton, Qt::LeftButton);
    });
    EXPECT_FALSE(app.CheckAccess(app.Rights[RightsIndex::BillOfQty], 'C'));
    EXPECT_EQ(dialogs.Count(), 1);
    // With control off, any letter passes, even against empty rights.
    app.AccessControlOn = 0;
    EXPECT_TRUE(app.CheckAccess("", 'D'));
}

TEST_F(AccessControlTest, TheTableLimitMessageIsShownOncePerDatabase)
{
    // Without a PlantBillList the map never counts as loaded, so every idle
    // update scans again.
    auto tables = DataTables();
    // One role's table is dropped and seven are added, so the file goes past the limit of 16 that
    // the message names, and the map is never complete.
    tables.erase(tables.begin() + TableSlotOf(TableRole::PlantBillList));
    tables.push_back({"PASSWORD", PasswordColumns()});
    tables.push_back({"ACCESSCONTROL", {{"UserName", dbText, 64, ""}}});
    for (const char* extra : {"Mine1", "Mine2", "Mine3", "Mine4", "Mine5"})
        tables.push_back({extra, {{"x", dbText, 10, ""}}});
    Open(tables);
    // Three calls stand for three idle updates. Each one fails, but the fatal box appears only on
    // the first.
    for (int update = 0; update < 3; ++update)
        EXPECT_FALSE(app.LoadTableMap(nullptr));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text.toStdString(), "Max number of tables allowed in Database = 16 !!");
    EXPECT_EQ(boxes.Last().caption.toStdString(), "FATAL ERROR");
    // Names already mapped stay in Tables after the failure.
    EXPECT_EQ(app.Tables[TableSlotOf(TableRole::LabourBillList)].Name, "LabourBillList"); // names stay

    // Choosing the database again counts as another opening.
    ASSERT_TRUE(app.ChooseDatabase(false, true));
    // After the new opening, the message appears once more, making 2.
    EXPECT_FALSE(app.LoadTableMap(nullptr));
    EXPECT_EQ(boxes.Count(), 2);
}

TEST_F(AccessControlTest, ThirteenTablesMapEveryRole)
{
    // The data tables plus PASSWORD and ACCESSCONTROL stay within the limit and fill every role,
    // so the map counts as loaded and no box appears.
    auto tables = DataTables();
    tables.push_back({"PASSWORD", PasswordColumns()});
    tables.push_back({"ACCESSCONTROL", {{"UserName", dbText, 64, ""}}});
    Open(tables);
    EXPECT_TRUE(app.LoadTableMap(nullptr));
    EXPECT_TRUE(app.IsTableMapLoaded());
    EXPECT_EQ(app.Tables[TableSlotOf(TableRole::Sundries)].Name, "Sundries");
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(AccessControlTest, AUserNameWithAnApostropheFindsItsRow)
{
    // The user column name contains a space, so UserRightsQuery must handle it as one column name.
    Open({{"ACCESSCONTROL", {{"User Name", dbText, 64, ""}, {"Client", dbText, 10, ""}}}});
    app.Database->Close();
    AddRow(app.DbPath, "ACCESSCONTROL", {"O'Brien", "RE"});
    // A name made of quote-and-condition text, stored as an ordinary row.
    AddRow(app.DbPath, "ACCESSCONTROL", {"x' OR '1'='1", "RECD"});
    ASSERT_TRUE(app.OpenDatabase());
    // "o'brien" must find "O'Brien" exactly once, so the match ignores case and takes the quote as
    // part of the name. The second name's text, if it were not read as a plain value, would make
    // the condition match every row; it must find none.
    for (const char* user : {"o'brien", "nobody' OR 'a'='a"}) {
        CDaoRecordset rs(app.Database.get());
        rs.Open(dbOpenDynaset, UserRightsQuery("User Name", user));
        long rows = 0;
        std::string rights;
        // Counts the matching rows and keeps the rights of the last one.
        for (; !rs.IsEOF(); rs.MoveNext(), ++rows)
            rights = rs.GetFieldValue(1).strVal;
        EXPECT_EQ(rows, std::string(user) == "o'brien" ? 1 : 0) << user;
        if (rows == 1) { EXPECT_EQ(rights, "RE"); }
    }
}
