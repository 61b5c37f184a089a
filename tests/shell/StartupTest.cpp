/*
 * Drives CTenderApp through start-up and shutdown with a copied sample database, an INI profile in
 * a temporary folder, and hooks that answer modal dialogs and record message boxes in place of a
 * user. The tests check the templates and forms that open and that closing clears them.
 * Command-line report runs are checked for their exit status and messages. Other tests cover when
 * the whole-file database check starts and what it does with a Sundries table damaged through
 * SQLite directly, and that a start removes the temporary copy a killed check left. The hooks and
 * profile are set up before InitInstance or Run, because the notice and messages appear inside
 * those calls.
 */
#include "RunningProgram.h"

#include "forms/framework/TableGrid.h"
#include "forms/masterdata/SupplierView.h"
#include "shell/IniProfileStore.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"

#include "platform/dao/Dao.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageBox.h"
#include "support/HeldChild.h"
#include "support/TempFolderSetting.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sqlite3.h>

namespace {

// Opens the database at path, walks every table definition and reports whether any is named
// exactly name; the first test uses it after shutdown to show the other copy's Config table
// survived.
bool HasTable(const std::string& path, const std::string& name)
{
    CDaoDatabase db;
    db.Open(path);
    bool found = false;
    for (int i = 0; i < db.GetTableDefCount(); ++i) {
        CDaoTableDefInfo info;
        db.GetTableDefInfo(i, info);
        found = found || info.m_strName == name;
    }
    db.Close();
    return found;
}

// Returns the first MDI child that holds a CSupplierView anywhere below it, or nullptr when none
// does; findChild searches recursively, so the view need not be the child's direct widget.
CSupplierView* OpenSupplierView(CMainFrame& frame)
{
    for (QMdiSubWindow* child : frame.MdiArea()->subWindowList()) {
        if (auto* view = child->findChild<CSupplierView*>()) return view;
    }
    return nullptr;
}

} // namespace

TEST(StartUp, OpensTheSampleDatabaseOnTheSupplierFormAndShutsDownCleanly)
{
    // The temporary folder and everything in it go when dir leaves scope at the end of the test,
    // after the app block below has closed the database.
    QTemporaryDir dir;
    // Another copy of the program is working in a Config table of its own.
    const std::string copy = CopySampleDatabase(dir.path().toStdString(), [](CDaoDatabase& other) {
        // The callback gets the copy as other and adds a Config table with one 64-character text
        // column, which HasTable looks for after shutdown.
        CDaoTableDef config(&other);
        config.Create("Config");
        config.CreateField("ColumnName", dbText, 64);
        config.Append();
    });
    // An empty path means the copy could not be made; the message shows where the built sample was
    // looked for.
    ASSERT_FALSE(copy.empty()) << BuiltDatabasePath();
    // Gives the owner read and write on the copy so the program can open it for update.
    QFile::setPermissions(QString::fromStdString(copy), QFile::ReadOwner | QFile::WriteOwner);
    const std::string settings = dir.filePath(QStringLiteral("settings.ini")).toStdString();
    // Settings go to settings.ini in the temporary folder; the check after the app block shows the
    // file is written by the end of the run.
    IniProfileStore profile(settings);

    // Both hooks live for the whole test, so any dialog or message box raised during start-up or
    // shutdown is handled or recorded instead of waiting for input.
    CModalDialogHook dialogs;
    dialogs.Push([](QDialog* d) { d->accept(); }); // the start-up notice: Continue
    CMessageBoxHook boxes;
    {
        // The app sits in its own block so its destructor has run before the settings file and the
        // Config table are checked.
        CTenderApp app;
        // Points the start at the copy rather than the built sample.
        app.SamplePathOverride = {copy};
        app.SetProfile(&profile);
        // A failed start would make every later check meaningless, hence ASSERT rather than
        // EXPECT.
        ASSERT_TRUE(app.InitInstance());
        // One application object carries the templates the commands reach.
        EXPECT_EQ(AfxGetApp(), &app);
        // report, Supplier, Client, Materials, Components, Labour Skill, Plant, Projects, Bill of Quantities,
        // Sundries
        EXPECT_EQ(app.GetDocTemplates().size(), 10u);
        // Only some templates are checked here; Plant, LabourSkill and BillofQty are checked
        // further down with their resource ids.
        EXPECT_NE(app.DocTemplates[TemplateIndex::Projects], nullptr);
        EXPECT_NE(app.DocTemplates[TemplateIndex::Sundries], nullptr);
        EXPECT_NE(app.DocTemplates[TemplateIndex::Parts], nullptr);
        EXPECT_NE(app.DocTemplates[TemplateIndex::Client], nullptr);
        EXPECT_NE(app.DocTemplates[TemplateIndex::Materials], nullptr);
        // When a box did appear, its text is streamed with the failure so the cause of a failed
        // start shows in the log.
        EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.Last().text.toStdString() : "");
        EXPECT_EQ(app.DbPath, copy);
        // FormOpen counts open forms of each kind; the start opens exactly one Supplier form.
        EXPECT_EQ(app.FormOpen[FormIndex::Supplier], 1);
        CMainFrame* frame = app.MainFrame();
        ASSERT_NE(frame, nullptr);
        CSupplierView* view = OpenSupplierView(*frame);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->Grid, nullptr);
        // LastPos is zero-based, so seven sample rows give 6.
        EXPECT_EQ(view->Grid->LastPos(), 6); // the seven sample suppliers
        EXPECT_TRUE(frame->windowTitle().contains(QStringLiteral("sampledb.mdb")))
            << frame->windowTitle().toStdString();

        // The short wait lets pending paint events run so the grabbed image shows the drawn form;
        // the picture is saved in the build folder and not compared.
        QTest::qWait(50);
        const QString shot = QString::fromStdString(BuildFolder() + "/supplier-form.png");
        frame->grab().save(shot);

        // The price-list forms open on the sample from their commands.
        ASSERT_NE(app.DocTemplates[TemplateIndex::Plant], nullptr);
        ASSERT_NE(app.DocTemplates[TemplateIndex::LabourSkill], nullptr);
        // Each price-list template is tied to its own resource id: Plant 308, LabourSkill 309,
        // BillofQty 307.
        EXPECT_EQ(app.DocTemplates[TemplateIndex::Plant]->GetResourceId(), 308u);
        EXPECT_EQ(app.DocTemplates[TemplateIndex::LabourSkill]->GetResourceId(), 309u);
        ASSERT_NE(app.DocTemplates[TemplateIndex::BillofQty], nullptr);
        EXPECT_EQ(app.DocTemplates[TemplateIndex::BillofQty]->GetResourceId(), 307u);
        // Calls the command handlers directly, as their menu items would, so each should add one
        // MDI child.
        frame->OnPlant();
        frame->OnSkill();
        frame->OnBillofQty();
        // Window titles of all MDI children, joined into the failure messages so a missing form
        // shows what did open.
        QStringList titles;
        for (QMdiSubWindow* child : frame->MdiArea()->subWindowList())
            titles << child->windowTitle();
        EXPECT_TRUE(titles.contains(QStringLiteral("Plant & Equipment List Form")))
            << titles.join(',').toStdString();
        EXPECT_TRUE(titles.contains(QStringLiteral("LabourSkill Form"))) << titles.join(',').toStdString();
        EXPECT_EQ(app.FormOpen[FormIndex::Plant], 1);
        EXPECT_EQ(app.FormOpen[FormIndex::LabourSkill], 1);
        EXPECT_TRUE(titles.contains(QStringLiteral("Bill of Quantities Form")))
            << titles.join(',').toStdString();
        EXPECT_EQ(app.FormOpen[FormIndex::BillofQty], 1);

        // Closing the main frame closes its children, which brings each FormOpen counter back to
        // 0.
        frame->close();
        EXPECT_FALSE(frame->isVisible());
        EXPECT_EQ(app.FormOpen[FormIndex::Supplier], 0);
        EXPECT_EQ(app.FormOpen[FormIndex::Plant], 0);
        EXPECT_EQ(app.FormOpen[FormIndex::BillofQty], 0);
        // After ExitInstance the database is either never created or closed.
        app.ExitInstance();
        EXPECT_TRUE(!app.Database || !app.Database->IsOpen());
    }
    // The settings were written at closing, and the other copy's work table is still there.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(settings)));
    // The start and shutdown left the table the other copy made in place.
    EXPECT_TRUE(HasTable(copy, "Config"));
}

TEST(StartUp, ExitOnTheNoticeEndsTheRunWithoutTouchingTheSettings)
{
    QTemporaryDir dir;
    const std::string settings = dir.filePath(QStringLiteral("settings.ini")).toStdString();
    IniProfileStore profile(settings);
    CModalDialogHook dialogs;
    // Rejecting the first modal dialog answers Exit on the start-up notice.
    dialogs.Push([](QDialog* d) { d->reject(); }); // the start-up notice: Exit
    CTenderApp app;
    // Points the start at a file that does not exist in the temporary folder.
    app.SamplePathOverride = {dir.filePath(QStringLiteral("none.mdb")).toStdString()};
    app.SetProfile(&profile);
    // InitInstance returning false ends the run before any form opens.
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.FormOpen[FormIndex::Supplier], 0);
    app.ExitInstance();
    // No settings file means that ExitInstance after a refused start writes no profile.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(settings)));
}

TEST(StartUp, AReportOnTheCommandLineThatCannotBeOpenedEndsTheRunAfterItsMessage)
{
    QTemporaryDir dir;
    const std::string settings = dir.filePath(QStringLiteral("settings.ini")).toStdString();
    IniProfileStore profile(settings);
    CModalDialogHook dialogs;
    CMessageBoxHook boxes;
    CTenderApp app;
    // A real sample is given so that only the missing report can stop the start.
    app.SamplePathOverride = {BuiltDatabasePath()};
    app.SetProfile(&profile);
    const std::string missing = dir.filePath(QStringLiteral("gone.trf")).toStdString();
    // A lone path on the command line asks the program to open that report.
    app.SetCommandLine({missing});
    EXPECT_FALSE(app.InitInstance());
    // Exactly one box: the message for the report, and nothing after it.
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Cannot open the file ") +
                                             QString::fromStdString(missing)))
        << boxes.Last().text.toStdString();
    // The report is tried before the start-up notice would be shown, so no dialog appears at all.
    EXPECT_EQ(dialogs.Count(), 0) << "no start-up notice";
    // The database is not left open after the refused start.
    EXPECT_FALSE(app.Database && app.Database->IsOpen());
    EXPECT_EQ(app.FormOpen[FormIndex::Supplier], 0);
    app.ExitInstance();
}

TEST(StartUp, AReportCommandThatDidNotHappenEndsTheRunWithAnErrorStatus)
{
    // No print server: the machine has no printer, whatever the test host has.
    qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("tender.trf"));
    {
        QFile file(report);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The report holds one CRLF-ended line, so it exists and can be read; only the printing is
        // meant to fail.
        file.write("Line for the printer\r\n");
    }
    const std::string missing = dir.filePath(QStringLiteral("gone.trf")).toStdString();
    const char* noPrinter = "The report cannot be printed: the printer is not available.";
    // Each case pairs a command line with the start of the one message it must show: /p and /pt
    // with a named printer on a readable report give the no-printer text, and /p or a bare path to
    // a missing file give the cannot-open text.
    struct Case
    {
        std::vector<std::string> commandLine;
        const char* message;
    } cases[] = {
        {{"/p", report.toStdString()}, noPrinter},
        {{"/pt", report.toStdString(), "No Such Printer"}, noPrinter},
        {{"/p", missing}, "Cannot open the file "},
        {{missing}, "Cannot open the file "},
    };
    for (const Case& c : cases) {
        // Each case builds its own profile, hooks and app so message counts start from zero; the
        // settings path is shared between cases.
        IniProfileStore profile(dir.filePath(QStringLiteral("settings.ini")).toStdString());
        CModalDialogHook dialogs;
        CMessageBoxHook boxes;
        CTenderApp app;
        app.SamplePathOverride = {BuiltDatabasePath()};
        app.SetProfile(&profile);
        app.SetCommandLine(c.commandLine);
        // Run returns 1 as the exit status when the report command did not happen.
        EXPECT_EQ(app.Run(), 1) << c.commandLine[0];
        ASSERT_EQ(boxes.Count(), 1) << c.commandLine[0];
        // Matched by prefix, because the cannot-open text goes on with the file name.
        EXPECT_TRUE(boxes.Last().text.startsWith(QString::fromLatin1(c.message)))
            << boxes.Last().text.toStdString();
        EXPECT_EQ(dialogs.Count(), 0) << "no start-up notice";
    }
}

namespace {

// The Sundries table's first page overwritten, in a sample the start does
// not compact (the compaction would find the damage itself).
void DamageSundries(const std::string& sample)
{
    CDaoDatabase db;
    db.Open(sample);
    // The precondition: a sample with free pages would be compacted at start, and the compaction
    // would report the damage itself before the check under test runs.
    ASSERT_EQ(db.FreePageCount(), 0) << "the start would compact, and find the damage itself";
    db.Close();
    // The file is reopened through SQLite only after CDaoDatabase has closed it, so two handles
    // never hold it at once.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(sample.c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // One row gives the Sundries table's root page number and the database page size.
    sqlite3_prepare_v2(raw,
                       "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema "
                       "WHERE name='Sundries'",
                       -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    const long root = sqlite3_column_int(s, 0), page = sqlite3_column_int(s, 1);
    sqlite3_finalize(s);
    sqlite3_close(raw);
    std::fstream f(sample, std::ios::in | std::ios::out | std::ios::binary);
    // SQLite numbers pages from 1, so page N starts at (N - 1) times the page size; for example
    // root 5 with 4096-byte pages gives offset 16384.
    f.seekp((root - 1) * page);
    // Overwrites the start of that page in place; the stream is flushed and closed when f leaves
    // scope.
    f << "garbage garbage garbage garbage";
}

} // namespace

// The check reads the whole file, so it waits for the first paint of the
// main window instead of taking the processor from it; what it finds then
// reaches the user through the event loop alone.
TEST(StartUp, TheWholeFileCheckStartsOnceTheMainWindowIsPainted)
{
    // RunningProgram is handed DamageSundries, which damages the Sundries table of the sample path
    // it is given.
    RunningProgram p(DamageSundries);
    // Right after the start the check must not be running yet, since the window has not been
    // painted.
    EXPECT_FALSE(p.app.DatabaseCheckRunning()) << "started before the window was painted";
    // Queues Cancel for the open-failure question that follows the damage message.
    p.boxes.Answer(IDCANCEL);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.frame));
    // Lets the paint handled after exposure start the check.
    QCoreApplication::processEvents();
    // Either the check is under way or it has already reported through a box.
    EXPECT_TRUE(p.app.DatabaseCheckRunning() || p.boxes.Count() > 0) << "not started by the paint";
    // Waits up to ten seconds for both boxes: the damage message and the open-failure question.
    QTRY_COMPARE_WITH_TIMEOUT(p.boxes.Count(), 2, 10000);
    EXPECT_TRUE(
        p.boxes.Records()[0].text.contains("is damaged and cannot be opened. Restore it from a copy."))
        << p.boxes.Records()[0].text.toStdString();
    // The closing of the forms goes through the event loop, so pending events are run before the
    // MDI area is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(p.frame->MdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(p.app.Database->IsOpen());
}

// The start-up's whole-file check runs beside the start; a damaged table it
// finds once the forms are open closes them with the database, shows the
// layer's message and the open-failure question, and Cancel ends the run.
TEST(StartUp, ADamagedTableFoundAfterTheStartClosesTheFormsAndAsksForAnotherDatabase)
{
    // Here the forms are open before the check's result is handled.
    RunningProgram p(DamageSundries);
    ASSERT_FALSE(p.frame->MdiArea()->subWindowList().isEmpty());
    p.boxes.Answer(IDCANCEL);
    // Runs the check to its end here, so its boxes appear before the count below is read.
    p.app.FinishDatabaseCheck();
    ASSERT_EQ(p.boxes.Count(), 2);
    EXPECT_TRUE(
        p.boxes.Records()[0].text.contains("is damaged and cannot be opened. Restore it from a copy."))
        << p.boxes.Records()[0].text.toStdString();
    // The second box is the open-failure question that Cancel answers.
    EXPECT_TRUE(p.boxes.Records()[1].text.startsWith("Could not open the Access database files !!"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(p.frame->MdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(p.app.Database->IsOpen());
    // Cancel on that question ends the run, so the main frame is hidden.
    EXPECT_FALSE(p.frame->isVisible());
}

// A copy of the program killed during its check leaves a whole copy of the
// database in the temporary folder; the next start removes it, and its own
// run leaves none.
TEST(StartUp, AStartRemovesTheCopyACheckKilledMidwayLeft)
{
    QTemporaryDir temp;
    // Check copies go under this temporary folder while setting is alive.
    TempFolderSetting setting(temp.path().toStdString());
    // Counts entries in the folder whose names begin with parlowen-check-; rfind from position 0
    // only matches at the start of the name.
    const auto checkFolders = [&] {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(temp.path().toStdString()))
            n += entry.path().filename().string().rfind("parlowen-check-", 0) == 0 ? 1 : 0;
        return n;
    };
    {
        // The child runs a full integrity check on the built sample and calls hold partway
        // through, while its copy of the database is in the folder.
        HeldChild check([](const std::function<void()>& hold) {
            CDaoDatabase::CheckIntegrity(BuiltDatabasePath(), nullptr, hold);
        });
        // True once the child has reached the hold, so its copy exists when the block ends.
        ASSERT_TRUE(check.WaitUntilHeld());
    }
    // Exactly one copy remains from the check that did not finish.
    ASSERT_EQ(checkFolders(), 1);
    {
        RunningProgram p;
        // The start has removed the leftover before its own check has begun.
        EXPECT_EQ(checkFolders(), 0);
        // Its own check starts once the window is painted.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(p.frame));
        QCoreApplication::processEvents();
    }
    // Once the program is gone its own check has left no copy either.
    EXPECT_EQ(checkFolders(), 0);
}
