#pragma once
// The application object: one per run, made by main() before anything else,
// living until the end. It owns the database connection, the per-table
// entries, the passwords and rights of the current user, the settings held in
// memory and the button pictures the record forms draw from. It is a plain
// object on the command route (not the QApplication), reached through TheApp().

#include "app/Application.h"
#include "app/core/Roles.h"
#include "app/core/Settings.h"
#include "app/core/TableEntry.h"
#include "forms/framework/DependentView.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "reports/PageSetupDlg.h"
#include "shell/core/AccessRights.h"
#include "shell/core/TableRoleMap.h"

#include <QPixmap>
#include <QPointer>

#include <array>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDaoDatabase;
class CDaoException;
class CLaterStarts;
class CMainFrame;
class CRunningCopy;
class ProfileStore;
class CDocTemplate;
class QObject;
class QWidget;

namespace TemplateIndex {
// Index of DocTemplates.
enum : int
{
    Supplier = 0,
    Client,
    Report,
    Materials,
    Parts,
    LabourSkill,
    Plant,
    Projects,
    BillofQty,
    Sundries,
    Count,
};
} // namespace TemplateIndex

inline constexpr const char* ProductTitle = "Parlowen System";

// Names the running application, before its settings are read: the
// settings file is found by these names (~/.config/Parlowen/Parlowen System.ini).
void SetApplicationNames();

class CTenderApp : public CWinApp, public CApplication
{
public:
    CTenderApp();
    ~CTenderApp() override;
    CTenderApp(const CTenderApp&) = delete;
    CTenderApp& operator=(const CTenderApp&) = delete;

    // --- members, in the order the program has always kept them ---
    std::string TitleSuffix;     // " - <base>.mdb", lower case
    std::string RequestedDbPath; // taken by the next ChooseDatabase without asking
    std::array<CDocTemplate*, TemplateIndex::Count> DocTemplates{}; // owned by the template list
    CPageSetupDlg PageSetupDialog;                                  // loaded at start-up, saved at shutdown
    // Weak: a form that has closed is never called through its entry.
    std::array<QPointer<CView>, OpenViewIndex::Count> OpenViews{};
    std::array<DependencyFlags, DependencySelectionCount> DependencySelections{};
    std::string AppPassword;    // as the PASSWORD table stores it: a hash, or an old plain value
    std::string SystemPassword; // the database password, from the security file; never shown
    std::string DbPath;
    std::string SecurityFilePath;
    std::string SecurityBackupPath;
    std::string SecurityFileName = "TEMP1";
    std::string SecurityBackupName = "TEMP2";
    std::array<std::string, 3> MailSelection; // the last mail's address, client name and contact

    // The administrator's password as the PASSWORD table keeps it (a hash or
    // an old plain value), for comparing typed passwords; the security file's
    // password until the table is read.
    std::string StoredSystemPassword;
    // Counts the openings of a database, so that once-per-database notices
    // can tell a new database from the same one.
    int DatabaseOpening = 0;
    TableLimitWarning TableLimitNotice;

    // --- operations ---
    // The database folder: DbPath up to and including its last '/'.
    std::string DbFolder() const;
    // The file name of DbPath less its last four characters.
    std::string DbBaseName() const;
    // The compaction's work file beside the database, named after it so that
    // two databases in one folder never share one.
    std::string WorkFilePath() const;
    // How long a shared open waits for another copy's exclusive hold (its
    // start-up compaction, say) to end before it gives up.
    int ExclusiveHoldWaitMs = 30000;

    void LoadButtonBitmaps(bool load);
    void AppendToMainTitle(QWidget* mainWindow) const override;

    bool ShowStartupNotice();
    void OnAppAbout();
    void OnFilePageSetup();
    CPageSetupDlg& ReportPageSetup() override { return PageSetupDialog; }
    const DependencyFlags* DependencySelection(int index) const override
    {
        return index >= 0 && index < DependencySelectionCount ? &DependencySelections[index] : nullptr;
    }
    bool OnUpdateFilePageSetup() const { return PrintingFlag == 0; }
    // The printer and paper later prints of the run use; not while a preview is open.
    void OnFilePrintSetup();

    // Database choice, compaction and opening.
    bool ChooseDatabase(bool trySamplePaths, bool search);
    // Another database while the program runs (no record form open): the
    // database chosen, its password asked, the user's rights read from it
    // and its Supplier form open. False when any step fails or is cancelled:
    // the previous database is open again with its passwords, access
    // switch, rights and title.
    bool ReopenDatabase();
    // Where the template database is looked for: beside the database in
    // use, then where the sample database is looked for.
    std::vector<std::string> TemplateDatabasePaths() const;
    // A new database file made from the template in the folder of the
    // database in use, never over an existing file; its path, or empty
    // (the user has been told why).
    std::string CreateDatabaseFromTemplate(const std::string& fileName);
    // A file of the name (ignoring case, as the per-database settings do) in
    // the folder of the database in use.
    bool DatabaseNameTaken(const std::string& fileName) const;
    bool OpenDatabase() override;
    // The start-up's step: compacts the database when it has free pages to
    // give back (checking the copy whole before it takes the file's place),
    // or else checks the file whole beside the rest of the start-up.
    void CompactDatabase();
    // Deals with what the start-up's check found, waiting for it when it is
    // still running (and running it when the start-up has not started it
    // yet): a damaged index is rebuilt, a damaged table closes the database
    // with its message and the open-failure question.
    void FinishDatabaseCheck();
    // Started and not yet dealt with.
    bool DatabaseCheckRunning() const { return databaseCheck.valid(); }
    bool ChangeSystemPassword(const std::string& path, const std::string& oldPassword,
                              const std::string& newPassword);
    // The PASSWORD table's password columns made wide enough for a hash, on
    // an older database whose columns are narrower; needs the database to
    // itself. True when they are wide enough (now); otherwise the user has
    // been told why, and the database is open again as before.
    bool WidenPasswordColumns();

    // The database to this copy of the program alone, as changes of table
    // definitions need it: false, with the layer's message shown and the
    // shared connection back, when another copy has the file open.
    bool OpenDatabaseExclusively();
    // Back to the shared connection of every other command.
    bool ReopenDatabaseShared();

    // Shutdown's database step: drops the column-properties work table
    // "Config" (errors ignored) when this run created it, closes the database
    // and deletes the object.
    void ShutDownDatabase();
    // Set by the column-properties editor when it creates Config: another
    // copy of the program may be working in a Config table of its own.
    bool ConfigCreatedThisRun = false;

    // The security file beside the database.
    void LoadSecurityFile();
    bool WriteSecurityFile(const std::string& password, bool create);
    bool ReadSecurityFile();
    // The security file of a system password change under way, beside the
    // security file until the change puts it in its place.
    std::string PendingSecurityFilePath() const;
    // For tests: called after each step of a system password change (1 the
    // new security file written beside the old one, 2 the database's
    // password changed, 3 the new file in the old one's place); false stops
    // the change there, as a crash would. Called with 0 once that new file
    // is written under its temporary name, where the answer is not asked.
    std::function<bool(int step)> PasswordChangeStepHook;

    // Passwords and rights.
    bool CheckAccess(const std::string& rights, char letter) override;
    // A right password stored in clear is then stored as its hash.
    bool AppPasswordMatches(const std::string& typed);
    // The administrator's password is the PASSWORD table's (as a hash), or
    // the database password when the table holds none. Every command kept
    // for the administrator asks for it whenever either store holds one:
    // a file whose security file was lost and made anew still has its
    // table's password.
    bool AdministratorPasswordSet() const;
    bool SystemPasswordMatches(const std::string& typed);
    bool LoadPasswords(QWidget* owner);
    void LoadUserAccessRights();

    // The table-role map of the open database; shows the table-limit message
    // once per opened database.
    bool LoadTableMap(QWidget* owner);
    bool IsTableMapLoaded() const { return ::IsTableMapLoaded(Tables); }

    // Where the sample database is looked for, in order: the user's data
    // folder (the shipped sample is copied there first), the installed
    // share/parlowen, the build tree. Tests set SamplePathOverride.
    std::vector<std::string> SampleDatabasePaths() const;
    std::vector<std::string> SamplePathOverride;

    // The window message boxes and file dialogs belong to: MainWindow, or the
    // framework's main window.
    QWidget* MainWindowForDialogs() const;

    // --- the run ---
    // The command line without the program's name, and where the settings go
    // (none: the program's settings file). Set before Run().
    void SetCommandLine(std::vector<std::string> arguments) { CommandLine = std::move(arguments); }
    void SetProfile(ProfileStore* profile) { Profile = profile; }
    // The start-up sequence, ending on the Supplier form; false ends the
    // program, and the main window is then destroyed unclosed, so nothing is
    // written to the settings.
    bool InitInstance() override;
    int ExitInstance() override;
    CMainFrame* MainFrame() const { return mainFrame.get(); }
    // This copy becomes the running copy: later starts of the program hand
    // it their command lines, carried out once the start-up is through (at
    // once when it is). False when it cannot listen for them.
    bool TakeLaterStarts(CRunningCopy& copy);

private:
    std::vector<std::string> CommandLine;
    ProfileStore* Profile = nullptr;
    // Last, so that it goes first: its forms borrow the database.
    std::unique_ptr<CMainFrame> mainFrame;
    std::unique_ptr<CLaterStarts> laterStarts;
    bool startedUp = false;

    bool OpenWithPassword(bool exclusive);
    void HashStoredPassword(std::string& stored, const std::string& typed, bool system);
    // The password of a change that stopped before its security file took
    // the old one's place: true when the database opened with it, and the
    // change is then completed.
    bool OpenWithPendingPassword(bool exclusive);
    void SettlePasswordChange();
    bool PasswordChangeGoesOn(int step) const;
    bool WritePendingSecurityFile(const std::string& password);
    std::optional<std::string> ReadPendingSecurityFile() const;
    bool CompletePendingSecurityFile();
    void DiscardPendingSecurityFile();
    bool OpenSharedWaiting();
    // The open-failure question and what follows it; why is the layer's
    // reason for the failed open, which the question names when there is one.
    bool OpenAnotherDatabase(const CDaoException* why = nullptr);
    // Tells, once for each file, that an old file opened as it stands
    // because another program was reading it.
    void TellOfUpdatePutOff();
    bool updatePutOff = false;
    std::string updatePutOffTold; // the file it was told of
    bool CloseDatabase();

    void StartDatabaseCheck();
    void StartDatabaseCheckOncePainted();
    void OnDatabaseCheckDone();
    void WaitForDatabaseCheck();
    void RefuseDamagedDatabase(const std::string& damage);
    bool InStartUp = false;
    bool CheckWanted = false;
    std::string checkedPath;
    std::unique_ptr<QObject> checkNotices;
    std::unique_ptr<QObject> checkAfterPaint;
    // Set when the run ends: a check still running is given up.
    std::shared_ptr<std::atomic<bool>> checkStop;
    // After checkNotices, so that it goes first: its end waits for the check.
    struct DatabaseCheckOutcome
    {
        std::string damage;
        std::string notChecked; // why the check could not run
    };
    std::future<DatabaseCheckOutcome> databaseCheck;
    // A check that cannot run is said once a run, not at every reopening.
    bool notCheckedTold = false;
};

// The one application object of the run (the most recently made one).
CTenderApp& TheApp();
bool HasTheApp();
