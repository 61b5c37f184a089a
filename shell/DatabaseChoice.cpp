// CTenderApp: choosing, compacting and opening the database, and changing
// its password.

#include "shell/TenderApp.h"

#include "app/DaoErrorBox.h"
#include "forms/framework/core/FieldKind.h"
#include "forms/framework/core/SqlText.h"
#include "platform/dao/Dao.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"
#include "platform/ui/WaitCursor.h"
#include "shell/MainFrame.h"
#include "shell/NoticeDlg.h"
#include "shell/PasswordHash.h"
#include "shell/core/AccessRights.h"
#include "shell/core/SecurityRecord.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <system_error>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const WorkFilePrefix = "TEMPXXX-";
const char* const ExclusiveUseText =
    "\n\nYou must have exclusive use of the database before changing the system password !!\nOther users "
    "on the system should log out before retrying this operation !!";
const char* const DatabaseFilter =
    "Parlowen Access Files (tenderdb.mdb)|tenderdb.mdb|All Files (*.mdb)|*.mdb|"
    "Parlowen Sample Files (sampledb.mdb)|sampledb.mdb||";

const char* const NotADatabase = "Not a valid Database file for this version !!";

bool EndsWithMdb(const std::string& path)
{
    return path.size() >= 3 && UpperAscii(path.substr(path.size() - 3)) == "MDB";
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

std::string Connect(const std::string& password)
{
    return ";pwd=" + password;
}

std::string SampleInDataFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return FromQ(data + QStringLiteral("/Parlowen/Tenderdb/Sampledb.mdb"));
}

// Start-up compaction rewrites the file, so the sample is used from a copy
// of the user's own.
void CopyShippedSample(const std::string& target, const std::vector<std::string>& shipped)
{
    if (FileExists(target)) return;
    for (const auto& source : shipped) {
        if (!FileExists(source)) continue;
        std::error_code ec;
        fs::create_directories(fs::path(target).parent_path(), ec);
        const std::string partial = target + ".part";
        if (fs::copy_file(source, partial, fs::copy_options::overwrite_existing, ec))
            fs::rename(partial, target, ec);
        if (ec) fs::remove(partial, ec);
        return;
    }
}

} // namespace

std::vector<std::string> CTenderApp::SampleDatabasePaths() const
{
    if (!SamplePathOverride.empty()) return SamplePathOverride;
    std::vector<std::string> paths{SampleInDataFolder()};
    if (QCoreApplication::instance()) {
        const QString bin = QCoreApplication::applicationDirPath();
        paths.push_back(
            FromQ(QDir::cleanPath(bin + QStringLiteral("/../share/parlowen/Tenderdb/Sampledb.mdb"))));
        paths.push_back(FromQ(QDir::cleanPath(bin + QStringLiteral("/Tenderdb/Sampledb.mdb"))));
    }
    return paths;
}

std::string CTenderApp::WorkFilePath() const
{
    return DbFolder() + WorkFilePrefix + DbBaseName() + ".MDB";
}

bool CTenderApp::ChooseDatabase(bool trySamplePaths, bool search)
{
    bool found = false;
    if (!RequestedDbPath.empty()) {
        const std::string candidate =
            RequestedDbPath.find('/') != std::string::npos ? RequestedDbPath : DbFolder() + RequestedDbPath;
        DbPath = candidate;
        // Only the file name decides: folders such as ~/.local hold dots.
        const auto slash = DbPath.rfind('/');
        const std::string fileName = slash == std::string::npos ? DbPath : DbPath.substr(slash + 1);
        if (fileName.find('.') == std::string::npos) DbPath += ".MDB";
        found = true;
    }
    if (search) {
        if (FileExists(DbPath)) found = true;
        if (found && !EndsWithMdb(DbPath)) found = false;
        if (!found && trySamplePaths) {
            const auto paths = SampleDatabasePaths();
            if (!paths.empty())
                CopyShippedSample(paths.front(), std::vector<std::string>(paths.begin() + 1, paths.end()));
            for (const auto& path : paths) {
                if (FileExists(path)) {
                    DbPath = path;
                    found = true;
                    break;
                }
            }
        }
    }
    // Another program's file under a database's name is refused before
    // anything is written beside it.
    auto refuseForeignFile = [&] {
        if (!found || !FileExists(DbPath) || CDaoDatabase::IsDatabaseFile(DbPath)) return;
        AfxMessageBox(NotADatabase, MB_OK | MB_ICONEXCLAMATION);
        found = false;
        search = false;
    };
    refuseForeignFile();
    while (!found) {
        if (search) {
            CNoticeDlg notice(nullptr, NoticeMode::DatabaseNotFound);
            if (notice.DoModal() == IDCANCEL) return false;
        }
        FileDialogOptions options;
        options.filter = QString::fromLatin1(DatabaseFilter);
        options.defaultExt = QStringLiteral(".mdb");
        options.initialName = QStringLiteral("*.mdb");
        options.mustExist = true;
        const std::string chosen = FromQ(PromptForOpenFileName(MainWindowForDialogs(), options));
        if (chosen.empty()) return false;
        if (EndsWithMdb(chosen)) {
            DbPath = chosen;
            found = true;
            refuseForeignFile();
        } else {
            AfxMessageBox(NotADatabase, MB_OK | MB_ICONEXCLAMATION);
            search = false;
        }
    }
    const std::string base = DbBaseName();
    if (UpperAscii(base) == "TEMPLATE") {
        AfxMessageBox("Cannot open TEMPLATE !!\nSelect another database file, or create a new database !!",
                      MB_OK);
        return false;
    }
    SecurityFileName = base + ".sec";
    SecurityBackupName = base + ".pdb";
    TitleSuffix = LowerAscii(" - " + base + ".mdb");
    if (QWidget* main = MainWindowForDialogs())
        main->setWindowTitle(QString::fromLatin1(ProductTitle) + ToQ(TitleSuffix));
    ++DatabaseOpening;
    LoadSecurityFile();
    return true;
}

bool CTenderApp::OpenWithPassword(bool exclusive)
{
    try {
        Database->Open(DbPath, exclusive, false, Connect(SystemPassword));
    } catch (const CDaoException& e) {
        if (e.ErrorCode() != daoErrNotValidPassword || !OpenWithPendingPassword(exclusive)) throw;
    }
    // A file we may only read (copied from a CD, say) is no working database:
    // saving would fail on every form.
    if (!Database->CanUpdate()) {
        Database->Close();
        return false;
    }
    updatePutOff = Database->UpdatePutOff();
    SettlePasswordChange();
    return true;
}

bool CTenderApp::OpenWithPendingPassword(bool exclusive)
{
    const auto pending = ReadPendingSecurityFile();
    if (!pending || *pending == SystemPassword) return false;
    try {
        Database->Open(DbPath, exclusive, false, Connect(*pending));
    } catch (const CDaoException&) {
        return false;
    }
    if (StoredSystemPassword == SystemPassword) StoredSystemPassword = *pending;
    SystemPassword = *pending;
    return true;
}

// Nobody is changing the password of a database we could open: the change
// holds it alone. A new security file left beside the old one is put in its
// place when the database has its password, and removed when it has not.
void CTenderApp::SettlePasswordChange()
{
    const auto pending = ReadPendingSecurityFile();
    if (!pending) return;
    // Opened with SystemPassword, the database has that password or none,
    // and one without a password takes any.
    const std::string current = Database->HasPassword() ? SystemPassword : std::string();
    if (*pending == current) {
        // Should the file not take its place, this run still knows the
        // password, and the next open tries again.
        if (!CompletePendingSecurityFile()) SystemPassword = current;
    } else if (SystemPassword == current) {
        DiscardPendingSecurityFile();
    }
}

// Another copy's exclusive hold (its start-up compaction, mostly) ends by
// itself within seconds; only what is still failing then is a real failure.
bool CTenderApp::OpenSharedWaiting()
{
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(ExclusiveHoldWaitMs);
    std::optional<CWaitCursor> wait;
    for (;;) {
        try {
            return OpenWithPassword(false);
        } catch (const CDaoException& e) {
            if (e.ErrorCode() != daoErrFileInUse || Clock::now() >= until) throw;
        }
        if (!wait) wait.emplace();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

bool CTenderApp::OpenDatabase()
{
    if (!Database) return false;
    std::optional<CDaoException> why;
    if (!Database->IsOpen()) {
        try {
            OpenSharedWaiting();
        } catch (const CDaoException& e) {
            // Told before the question below.
            why = e;
        }
    }
    if (Database->IsOpen()) {
        TellOfUpdatePutOff();
        return true;
    }
    return OpenAnotherDatabase(why ? &*why : nullptr);
}

void CTenderApp::TellOfUpdatePutOff()
{
    if (!updatePutOff || !Database->IsOpen() || updatePutOffTold == DbPath) return;
    updatePutOffTold = DbPath;
    AfxMessageBox("The database '" + DbPath +
                      "' was made by an earlier version of the program and is being read by another "
                      "program, so it is used as it stands. It is brought up to date the next time it is "
                      "opened while no other program uses it.",
                  MB_OK | MB_ICONINFORMATION);
}

bool CTenderApp::OpenAnotherDatabase(const CDaoException* why)
{
    // The question names the usual causes; the layer knows the actual one.
    std::string reason = why ? "\n\n" + why->Description() : std::string();
    for (;;) {
        const int answer = AfxMessageBox(
            "Could not open the Access database files !!\n\nPossible causes :\n1.Microsoft Access "
            "Drivers not found.\n2.Not a valid Access database file for this version.\n3.The Security "
            "file does not match the database.\n4.The database password is invalid.\n5.You have "
            "copied from CD and it is READ only !!" +
                reason + "\n\nDo you wish to try finding the correct database ?",
            MB_OKCANCEL | MB_ICONEXCLAMATION);
        reason.clear();
        if (answer == IDCANCEL) return false;
        RequestedDbPath.clear();
        if (!ChooseDatabase(false, false)) return false;
        try {
            OpenSharedWaiting();
        } catch (const CDaoException& e) {
            DaoErrorBox(e, MB_OK);
            return false;
        }
        if (Database->IsOpen()) {
            TellOfUpdatePutOff();
            return true;
        }
    }
}

bool CTenderApp::OpenDatabaseExclusively()
{
    if (!Database || !CloseDatabase()) return false;
    try {
        if (OpenWithPassword(true)) return true;
    } catch (const CDaoException& e) {
        DaoErrorBox(e, MB_OK | MB_ICONEXCLAMATION);
    }
    OpenDatabase();
    return false;
}

bool CTenderApp::ReopenDatabaseShared()
{
    if (!Database || !CloseDatabase()) return false;
    return OpenDatabase();
}

bool CTenderApp::CloseDatabase()
{
    try {
        if (Database->IsOpen()) Database->Close();
        return true;
    } catch (const CDaoException&) {
        return false;
    }
}

void CTenderApp::CompactDatabase()
{
    const std::string work = WorkFilePath();
    // One open, exclusive, serves the compaction and then the run: the
    // compacted file takes the old one's place while this copy of the
    // program holds it alone, and the connection goes on with it shared.
    // When another copy has the file open, the compaction is left out.
    if (Database && CloseDatabase()) {
        try {
            OpenWithPassword(true);
        } catch (const CDaoException&) {
            // Answered by the open below.
        }
    }
    // The swap is one rename, so a work file is never the only copy of the
    // database: one found while this copy holds the file (alone or shared,
    // so nobody is compacting it) was left by a compaction that was stopped.
    bool checked = false;
    std::string damage;
    if (Database && Database->IsOpen()) {
        Database->RemoveLeftoverWork(work);
        try {
            // A file without free pages would only be copied as it is, and
            // the copy costs as much as the file is large.
            if (Database->FreePageCount() > 0) {
                Database->CompactInPlace(work);
                checked = true;
            } else {
                Database->Share();
            }
        } catch (const CDaoException& e) {
            // The old file stays in use, opened the ordinary way below.
            CloseDatabase();
            if (e.ErrorCode() == daoErrUnrecognizedFormat) damage = e.Description();
        }
    }
    if (damage.empty()) {
        if (!OpenDatabase()) return;
        Database->RemoveLeftoverWork(WorkFilePath());
        // Once a run, not at every open: the compaction has checked its copy.
        // The start-up starts it once its first form shows.
        if (!checked) {
            if (InStartUp)
                CheckWanted = true;
            else
                StartDatabaseCheck();
        }
        return;
    }
    RefuseDamagedDatabase(damage);
}

// The whole-file check reads every page and every index, which takes as long
// as the file is large: it runs beside the start-up on a private copy of the
// file, so that nobody's saves wait for it, and what it finds is dealt with
// when it ends.
void CTenderApp::StartDatabaseCheck()
{
    CheckWanted = false;
    FinishDatabaseCheck();
    if (!Database || !Database->IsOpen()) return;
    if (!checkNotices) checkNotices = std::make_unique<QObject>();
    const std::string path = DbPath;
    checkedPath = path;
    // Outlives the check: the application object waits for it first.
    QObject* notices = checkNotices.get();
    checkStop = std::make_shared<std::atomic<bool>>(false);
    databaseCheck = std::async(std::launch::async, [this, path, notices, stop = checkStop] {
        DatabaseCheckOutcome outcome;
        try {
            // The copy is made at the priority of the program's other work,
            // so that its short holds of the file stay short; its check runs
            // behind the windows the user works in.
            CDaoDatabase::CheckIntegrity(
                path, stop.get(), [] { ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10); },
                &outcome.notChecked);
        } catch (const CDaoException& e) {
            outcome.damage = e.Description();
        }
        QMetaObject::invokeMethod(
            notices, [this] { OnDatabaseCheckDone(); }, Qt::QueuedConnection);
        return outcome;
    });
}

// The check reads the whole file: started beside the first paint it would
// take the processor and the disk from the form the user waits to see.
// A window that is not painted (started minimised) gets it a moment later.
void CTenderApp::StartDatabaseCheckOncePainted()
{
    class PaintWatch : public QObject
    {
    public:
        explicit PaintWatch(CTenderApp& app) : app(app) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Queued, so that it starts once the whole window is painted.
            if (event->type() == QEvent::Paint) {
                watched->removeEventFilter(this);
                QMetaObject::invokeMethod(
                    this, [this] { Start(); }, Qt::QueuedConnection);
            }
            return QObject::eventFilter(watched, event);
        }
        // Whichever comes first starts it; another check may have been
        // started or finished since.
        void Start()
        {
            if (app.CheckWanted) app.StartDatabaseCheck();
        }

    private:
        CTenderApp& app;
    };
    auto watch = std::make_unique<PaintWatch>(*this);
    if (mainFrame) mainFrame->installEventFilter(watch.get());
    QTimer::singleShot(1000, watch.get(), [w = watch.get()] { w->Start(); });
    checkAfterPaint = std::move(watch);
}

void CTenderApp::OnDatabaseCheckDone()
{
    // Closing the forms under a dialog or in the middle of the start-up
    // would pull the database from under the code that waits there.
    if (InStartUp || QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        QTimer::singleShot(200, checkNotices.get(), [this] { OnDatabaseCheckDone(); });
        return;
    }
    FinishDatabaseCheck();
}

void CTenderApp::FinishDatabaseCheck()
{
    if (CheckWanted && !InStartUp) StartDatabaseCheck();
    if (!databaseCheck.valid()) return;
    const DatabaseCheckOutcome outcome = databaseCheck.get();
    // Another database opened meanwhile is not the one checked.
    if (!Database || !Database->IsOpen() || DbPath != checkedPath) return;
    if (!outcome.notChecked.empty() && !notCheckedTold) {
        notCheckedTold = true;
        AfxMessageBox("The database '" + checkedPath + "' could not be checked for damage: " +
                          outcome.notChecked + ". It stays open as it is; the next start checks it again.",
                      MB_OK | MB_ICONINFORMATION);
    }
    const std::string& damage = outcome.damage;
    if (damage.empty()) return;
    // A damaged index is rebuilt from its table without a word.
    try {
        Database->CheckAndMend();
    } catch (const CDaoException& e) {
        RefuseDamagedDatabase(e.Description());
    }
}

void CTenderApp::WaitForDatabaseCheck()
{
    // A run that ends before its first paint is not checked.
    CheckWanted = false;
    checkAfterPaint.reset();
    if (checkStop) checkStop->store(true);
    if (databaseCheck.valid()) databaseCheck.wait();
}

void CTenderApp::RefuseDamagedDatabase(const std::string& damage)
{
    // Rows a damaged table hides or garbles would be lost at the next save:
    // the forms close with the database.
    const bool running = !InStartUp && mainFrame && MainWindow == mainFrame.get();
    CloseAllDocuments();
    if (Database && Database->IsOpen()) CloseDatabase();
    AfxMessageBox(damage, MB_OK | MB_ICONEXCLAMATION);
    const bool reopened = OpenAnotherDatabase();
    if (!running) return;
    // Past the start-up, another database starts as the start-up would
    // have started it; without one the program cannot go on.
    if (reopened) {
        AccessControlOn = 0;
        if (mainFrame->LoadPasswords()) {
            Rights = {};
            mainFrame->LoadUserAccessRights();
            mainFrame->OpenSupplierForm();
            return;
        }
    }
    mainFrame->close();
}

bool CTenderApp::PasswordChangeGoesOn(int step) const
{
    return !PasswordChangeStepHook || PasswordChangeStepHook(step);
}

bool CTenderApp::ChangeSystemPassword(const std::string& path, const std::string& oldPassword,
                                      const std::string& newPassword)
{
    if (!Database || !CloseDatabase()) return false;
    // The security file must be able to hold the new password, or the
    // database could not be opened afterwards.
    if (!IsStorableSecurityPassword(newPassword)) {
        AfxMessageBox("Error in accessing Database Security file !!", MB_OK);
        OpenDatabase();
        return false;
    }
    try {
        Database->Open(path, true, false, Connect(oldPassword));
    } catch (const CDaoException& e) {
        CloseDatabase();
        DaoErrorBox(e, MB_OK | MB_ICONEXCLAMATION, ExclusiveUseText);
        OpenDatabase();
        return false;
    }
    // Stopped at any moment (a crash, a power cut), the change leaves the
    // database with the password of the security file, or with that of the
    // new file beside it, which the next open then puts in its place.
    if (!WritePendingSecurityFile(newPassword)) {
        DiscardPendingSecurityFile();
        CloseDatabase();
        AfxMessageBox("Error in accessing Database Security file !!", MB_OK);
        OpenDatabase();
        return false;
    }
    if (!PasswordChangeGoesOn(1)) return false;
    try {
        Database->NewPassword(oldPassword, newPassword);
    } catch (const CDaoException& e) {
        DiscardPendingSecurityFile();
        CloseDatabase();
        DaoErrorBox(e, MB_OK | MB_ICONEXCLAMATION, ExclusiveUseText);
        OpenDatabase();
        return false;
    }
    if (!PasswordChangeGoesOn(2)) return false;
    if (!CompletePendingSecurityFile()) {
        // The file keeps the old password, so the database must too; while
        // it cannot, the new file stays for the next open to find.
        try {
            Database->NewPassword(newPassword, oldPassword);
            DiscardPendingSecurityFile();
        } catch (const CDaoException&) {
            SystemPassword = newPassword;
        }
        CloseDatabase();
        AfxMessageBox("Error in accessing Database Security file !!", MB_OK);
        OpenDatabase();
        return false;
    }
    if (!PasswordChangeGoesOn(3)) return false;
    CloseDatabase();
    OpenDatabase();
    return true;
}

bool CTenderApp::WidenPasswordColumns()
{
    if (!Database || !Database->IsOpen()) return false;
    std::vector<std::string> narrow;
    try {
        CDaoTableDef def(Database.get());
        def.Open("PASSWORD");
        std::vector<std::string> names;
        std::vector<CDaoFieldInfo> fields(static_cast<std::size_t>(def.GetFieldCount()));
        for (std::size_t i = 0; i < fields.size(); ++i) {
            def.GetFieldInfo(static_cast<int>(i), fields[i]);
            names.push_back(fields[i].m_strName);
        }
        const PasswordColumns columns = FindPasswordColumns(names);
        for (int column : {columns.application, columns.system}) {
            if (column < 0) continue;
            const CDaoFieldInfo& f = fields[static_cast<std::size_t>(column)];
            if (f.m_nType == dbText && f.m_lSize < PasswordHashFieldSize) narrow.push_back(f.m_strName);
        }
    } catch (const CDaoException& e) {
        DaoErrorBox(e, MB_OK);
        return false;
    }
    if (narrow.empty()) return true;
    for (const auto& name : narrow)
        if (!IsSafeSqlName(name)) {
            AfxMessageBox(UnsafeNameMessage(name), MB_OK);
            return false;
        }
    if (!CloseDatabase()) return false;
    bool widened = false;
    try {
        Database->Open(DbPath, true, false, Connect(SystemPassword));
        CDaoTransaction tx(*Database);
        for (const auto& name : narrow)
            Database->Execute("ALTER TABLE PASSWORD ALTER COLUMN " + BracketName(name) + " TEXT(" +
                              std::to_string(PasswordHashFieldSize) + ")");
        tx.Commit();
        widened = true;
    } catch (const CDaoException& e) {
        DaoErrorBox(e, MB_OK | MB_ICONEXCLAMATION,
                    "\n\nThe passwords of this older database can only be kept safely once its "
                    "PASSWORD table has been widened." +
                        std::string(ExclusiveUseText));
    }
    CloseDatabase();
    return OpenDatabase() && widened;
}

void CTenderApp::ShutDownDatabase()
{
    if (Database && Database->IsOpen()) {
        if (ConfigCreatedThisRun) {
            try {
                Database->DeleteTableDef("Config");
            } catch (const CDaoException&) {
                // Usually there is no such table.
            }
        }
        CloseDatabase();
    }
    Database.reset();
}
