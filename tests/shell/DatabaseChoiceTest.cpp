/*
 * Tests how the application picks its database file: a stored path, a requested name, the shipped
 * sample, or the user's choice in a file dialog that follows a notice. SetUp points DbPath at a
 * path that does not exist and the sample search at two missing files, so every test starts from
 * nothing found unless it changes them. Dialog handlers are queued in the order the dialogs will
 * open: the notice first, then one pick for each file dialog shown. Each refused file adds one
 * message box.
 */
#include "ShellAppTest.h"

#include "platform/dao/Dao.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "shell/NoticeDlg.h"
#include "shell/TenderApp.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A one-byte file: it exists but is not a database.
void Touch(const std::string& path)
{
    std::ofstream(path) << "x";
}

// A database file of the layer's, with nothing in it.
void MakeDatabase(const std::string& path)
{
    CDaoDatabase db;
    db.Create(path);
    db.Close();
}

struct DatabaseChoiceTest : ShellAppTest
{
    void SetUp() override
    {
        // "abcx" names no existing file and has no .mdb ending.
        app.DbPath = "abcx";
        app.SamplePathOverride = {Path("none1.mdb"), Path("none2.mdb")};
    }

    void PickFile(const std::string& path) { PushFilePick(dialogs, path); }
    void AnswerNotice(bool ok)
    {
        // Accepting leads on to the file dialog; rejecting cancels the choice.
        dialogs.Push([ok](QDialog* d) {
            ASSERT_NE(qobject_cast<CNoticeDlg*>(d), nullptr);
            ok ? d->accept() : d->reject();
        });
    }
};

} // namespace

TEST_F(DatabaseChoiceTest, MissingStoredPathShowsTheNoticeThenTheFileDialog)
{
    AnswerNotice(true);
    // An empty pick stands for a cancelled file dialog.
    PickFile("");
    EXPECT_FALSE(app.ChooseDatabase(true, true));
    ASSERT_EQ(dialogs.Count(), 2);
    EXPECT_EQ(dialogs.Records()[0].className, "CNoticeDlg");
    EXPECT_EQ(dialogs.Records()[1].className, "QFileDialog");

    // The second run shows only the notice.
    AnswerNotice(false);
    EXPECT_FALSE(app.ChooseDatabase(true, true));
    EXPECT_EQ(dialogs.Count(), 3); // Cancel on the notice: no file dialog
}

TEST_F(DatabaseChoiceTest, AChosenFileMustEndInMdbAndTheNoticeIsNotShownAgain)
{
    const std::string text = Path("notes.txt");
    const std::string db = Path("Prices.MDB");
    Touch(text);
    MakeDatabase(db);
    QWidget mainWindow;
    app.MainWindow = &mainWindow;
    AnswerNotice(true);
    PickFile(text);
    // Two picks: the text file is refused with a box, and the dialog reopens for the second pick.
    PickFile(db);
    ASSERT_TRUE(app.ChooseDatabase(true, true));
    // The title uses the lower-cased file name while DbPath keeps "Prices.MDB". The security and
    // backup names take the base name with .sec and .pdb.
    EXPECT_EQ(mainWindow.windowTitle().toStdString(), "Parlowen System - prices.mdb");
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text.toStdString(), "Not a valid Database file for this version !!");
    // One notice plus two file dialogs: the notice does not come back after the refused pick.
    EXPECT_EQ(dialogs.Count(), 3);
    EXPECT_EQ(app.DbPath, db);
    EXPECT_EQ(app.SecurityFileName, "Prices.sec");
    EXPECT_EQ(app.SecurityBackupName, "Prices.pdb");
    EXPECT_EQ(app.TitleSuffix, " - prices.mdb");
    EXPECT_TRUE(fs::exists(Path("Prices.sec"))); // made with an empty password
}

TEST_F(DatabaseChoiceTest, TheTemplateIsRefused)
{
    const std::string db = Path("TEMPLATE.mdb");
    // A real database, refused only for its name.
    MakeDatabase(db);
    AnswerNotice(true);
    PickFile(db);
    EXPECT_FALSE(app.ChooseDatabase(true, true));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text.toStdString(),
              "Cannot open TEMPLATE !!\nSelect another database file, or create a new database !!");
}

TEST_F(DatabaseChoiceTest, TheShippedSampleIsCopiedToTheDataFolderAndChosen)
{
    const std::string shipped = Path("shipped/Sampledb.mdb");
    fs::create_directories(Path("shipped"));
    MakeDatabase(shipped);
    const std::string mine = Path("data/Parlowen/Tenderdb/Sampledb.mdb");
    // `mine` does not exist yet and the second path is missing. The shipped file is copied to
    // `mine`, which is then chosen with no dialog, and the shipped copy stays.
    app.SamplePathOverride = {mine, Path("missing/Sampledb.mdb"), shipped};
    ASSERT_TRUE(app.ChooseDatabase(true, true));
    EXPECT_EQ(dialogs.Count(), 0);
    EXPECT_EQ(app.DbPath, mine);
    EXPECT_TRUE(fs::exists(mine));
    EXPECT_TRUE(fs::exists(shipped));
    EXPECT_EQ(app.TitleSuffix, " - sampledb.mdb");
}

TEST_F(DatabaseChoiceTest, AStoredPathThatIsNotMdbCountsAsNotFound)
{
    const std::string other = Path("prices.dat");
    // The file exists but does not end in .mdb, so the notice appears as it would for a missing
    // file.
    Touch(other);
    app.DbPath = other;
    AnswerNotice(false);
    EXPECT_FALSE(app.ChooseDatabase(true, true));
    EXPECT_EQ(dialogs.Count(), 1);
}

TEST_F(DatabaseChoiceTest, ARequestedNameIsTakenInTheFolderOfTheDatabase)
{
    fs::create_directories(Path(".local/db"));
    app.DbPath = Path(".local/db/prices.mdb");
    // A bare name takes the database's folder and an upper-case .MDB ending: .local/db/other.MDB.
    app.RequestedDbPath = "other";
    ASSERT_TRUE(app.ChooseDatabase(false, false));
    // The dot of the folder does not count as an extension.
    EXPECT_EQ(app.DbPath, Path(".local/db/other.MDB"));
    // A name with its own folder and ending is taken as it stands.
    app.RequestedDbPath = Path("elsewhere.mdb");
    ASSERT_TRUE(app.ChooseDatabase(false, false));
    EXPECT_EQ(app.DbPath, Path("elsewhere.mdb"));
    EXPECT_EQ(dialogs.Count(), 0);
}

// A work file is never the only copy of a database (the swap is one rename),
// so one left beside a missing database is never taken for it.
TEST_F(DatabaseChoiceTest, ALeftOverWorkFileIsNeverTakenForAMissingDatabase)
{
    // TEMPXXX.MDB and other.mdb's work file sit in the folder, while prices.mdb is missing.
    Touch(Path("TEMPXXX.MDB"));
    app.DbPath = Path("other.mdb");
    Touch(app.WorkFilePath());
    app.DbPath = Path("prices.mdb");
    AnswerNotice(false);
    EXPECT_FALSE(app.ChooseDatabase(true, true));
    EXPECT_EQ(dialogs.Count(), 1);
    // Neither file is put in its place, and no security file is made for it.
    EXPECT_FALSE(fs::exists(Path("prices.mdb")));
    EXPECT_FALSE(fs::exists(Path("prices.sec")));
    // Two databases of one folder never share one.
    const std::string prices = app.WorkFilePath();
    app.DbPath = Path("other.mdb");
    EXPECT_NE(app.WorkFilePath(), prices);
    // A work file sits in its database's folder.
    EXPECT_EQ(fs::path(prices).parent_path(), fs::path(Path("prices.mdb")).parent_path());
}

// Another program's file under a database's name (an Access file, say) is
// refused as no database of this version, wherever its name came from, and
// nothing is written beside it.
TEST_F(DatabaseChoiceTest, AFileThatIsNoDatabaseIsRefusedBeforeAnythingIsWrittenBesideIt)
{
    const std::string foreign = Path("access.mdb");
    // A 20-byte file that is not one of the layer's databases.
    std::ofstream(foreign, std::ios::binary) << std::string("\0\1\0\0Standard Jet DB\0", 20);
    const std::string db = Path("prices.mdb");
    MakeDatabase(db);
    // Each case reaches the foreign file by a different route and must end on prices.mdb, with one
    // box and no .sec or .pdb beside access.mdb. Only the first case searches.
    struct Case
    {
        const char* name;
        bool search;
        std::string stored;
        std::string requested;
        std::vector<std::string> picks;
    } cases[] = {
        {"the stored path", true, foreign, "", {db}},
        {"a requested name", false, db, "access.mdb", {db}},
        {"the file dialog's choice", false, db, "", {foreign, db}},
    };
    for (const Case& c : cases) {
        boxes.Clear();
        app.DbPath = c.stored;
        app.RequestedDbPath = c.requested;
        for (const std::string& pick : c.picks)
            PickFile(pick);
        ASSERT_TRUE(app.ChooseDatabase(false, c.search)) << c.name;
        ASSERT_EQ(boxes.Count(), 1) << c.name;
        EXPECT_EQ(boxes.Last().text.toStdString(), "Not a valid Database file for this version !!") << c.name;
        EXPECT_EQ(app.DbPath, db) << c.name;
        EXPECT_FALSE(fs::exists(Path("access.sec"))) << c.name;
        EXPECT_FALSE(fs::exists(Path("access.pdb"))) << c.name;
    }
    // Cleared so the requested name does not carry past this test.
    app.RequestedDbPath.clear();
}
