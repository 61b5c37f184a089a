// The Select Database and print column-width commands: another database
// while the program runs, a new one made from the template, and the print
// widths of each table.

#include "shell/MainFrame.h"

#include "app/DaoErrorBox.h"
#include "forms/framework/ColWidthSelectDlg.h"
#include "forms/framework/ColWidthTableSelDlg.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/core/FieldKind.h"
#include "forms/framework/core/SqlText.h"
#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"
#include "shell/NewDatabaseDlg.h"
#include "shell/TenderApp.h"
#include "shell/core/NewDatabaseName.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// True when any FormOpen entry is non-zero; an empty list counts as no form open.
bool AnyFormOpen(const CTenderApp& app)
{
    return std::any_of(app.FormOpen.begin(), app.FormOpen.end(), [](int open) { return open != 0; });
}

const char* const FormsOpenText =
    "Detected some forms to be open !!\nPlease Close all the forms before continuing !!";

// The database commands wait until no record form is open.
bool RefusedWhileFormsOpen(const CTenderApp& app)
{
    // Returns true after the warning, which tells the calling command to stop.
    if (!AnyFormOpen(app)) return false;
    AfxMessageBox(FormsOpenText, MB_OK | MB_ICONEXCLAMATION);
    return true;
}

// Another database is open: its tables are mapped afresh (the form-size
// entry of the Bill of Quantities keeps its name).
void SwitchToDatabase(CTenderApp& app)
{
    // When the switch fails, ReopenDatabase has gone back to the previous database, so the table
    // map is left as it was.
    if (!app.ReopenDatabase()) return;
    // Every slot from 0 to TableSlotCount - 1 loses its name except BillOfQtyFormSlot.
    for (int slot = 0; slot < TableSlotCount; ++slot)
        if (slot != BillOfQtyFormSlot) app.Tables[size_t(slot)].Name.clear();
}

// Copies source to a file that must not exist yet; the exclusive create
// makes sure no file that appeared meanwhile is replaced.
bool CopyToNewFile(const std::string& source, const std::string& target, std::string& error)
{
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (!in) {
        error = std::strerror(errno);
        return false;
    }
    std::FILE* out = std::fopen(target.c_str(), "wbx");
    if (!out) {
        // EEXIST becomes the marker "exists", which CreateDatabaseFromTemplate tells apart from
        // other errors. This return comes before any remove, so a file that already exists is
        // never deleted.
        error = errno == EEXIST ? "exists" : std::strerror(errno);
        std::fclose(in);
        return false;
    }
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const std::size_t read = std::fread(buffer, 1, sizeof buffer, in);
        if (read > 0 && std::fwrite(buffer, 1, read, out) != read) ok = false;
        // A short read ends the loop, whether at end of file or on error, and ferror below tells
        // the two apart. A 100000-byte file reads 65536 bytes, then 34464, and stops.
        if (read < sizeof buffer || !ok) break;
    }
    if (std::ferror(in)) ok = false;
    if (!ok) error = std::strerror(errno);
    std::fclose(in);
    // Closing the output can fail while flushing buffered data; that error is recorded only when
    // no earlier one was.
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        error = std::strerror(errno);
    }
    // A failed copy removes the partly written target this function created.
    if (!ok) std::remove(target.c_str());
    return ok;
}

} // namespace

// ---------------------------------------------------------------- application

bool CTenderApp::ReopenDatabase()
{
    // The current database is closed first, and its path, passwords, access switch and rights are
    // kept for the rollback below.
    CloseDatabase();
    const std::string previousPath = DbPath;
    const std::string previousApp = AppPassword;
    const std::string previousSystem = SystemPassword;
    const std::string previousStored = StoredSystemPassword;
    const int previousAccess = AccessControlOn;
    const RightsStrings previousRights = Rights;

    // Success needs a chosen and opened database, a main frame that is the main window, and
    // passwords that load; any failure falls through to the rollback.
    if (ChooseDatabase(false, false) && OpenDatabase() && mainFrame && MainWindow == mainFrame.get()) {
        // The new database's switch decides, as it would at start-up.
        AccessControlOn = 0;
        if (mainFrame->LoadPasswords()) {
            Rights = {};
            mainFrame->LoadUserAccessRights();
            mainFrame->OpenSupplierForm();
            RequestedDbPath.clear();
            return true;
        }
    }

    // Rollback: the previous path is requested and reopened, and the saved settings are put back.
    // The result is still false, so SwitchToDatabase leaves the table map alone.
    CloseDatabase();
    DbPath = previousPath;
    RequestedDbPath = previousPath;
    ChooseDatabase(false, false);
    OpenDatabase();
    AppPassword = previousApp;
    SystemPassword = previousSystem;
    StoredSystemPassword = previousStored;
    AccessControlOn = previousAccess;
    Rights = previousRights;
    // RequestedDbPath ends empty whichever way the switch went.
    RequestedDbPath.clear();
    return false;
}

std::vector<std::string> CTenderApp::TemplateDatabasePaths() const
{
    // The database folder's template comes first, then one in the folder of each sample database;
    // two samples in one folder add that folder's template only once.
    std::vector<std::string> paths;
    if (!DbFolder().empty()) paths.push_back(DbFolder() + "Template.mdb");
    for (const std::string& sample : SampleDatabasePaths()) {
        const std::string path = (fs::path(sample).parent_path() / "Template.mdb").string();
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    }
    return paths;
}

bool CTenderApp::DatabaseNameTaken(const std::string& fileName) const
{
    std::error_code ec;
    // An empty DbFolder means the current directory. A directory that cannot be read ends the
    // loop, and the name then counts as free.
    for (fs::directory_iterator entry(DbFolder().empty() ? "." : DbFolder(), ec), end; !ec && entry != end;
         entry.increment(ec))
        if (LowerAscii(entry->path().filename().string()) == LowerAscii(fileName)) return true;
    return false;
}

std::string CTenderApp::CreateDatabaseFromTemplate(const std::string& fileName)
{
    std::string source;
    // The source is the first path in TemplateDatabasePaths that is a regular file.
    for (const std::string& path : TemplateDatabasePaths()) {
        std::error_code ec;
        if (fs::is_regular_file(path, ec)) {
            source = path;
            break;
        }
    }
    if (source.empty()) {
        AfxMessageBox("The template database Template.mdb could not be found !!\nNo database was created !!",
                      MB_OK | MB_ICONEXCLAMATION);
        return {};
    }
    // The per-database settings go by the name in lower case: a name that
    // differs from another database's only in case would share them.
    if (DatabaseNameTaken(fileName)) {
        AfxMessageBox("A database named " + fileName + " already exists !!\nEnter another name !!",
                      MB_OK | MB_ICONEXCLAMATION);
        return {};
    }
    const std::string target = DbFolder() + fileName;
    std::string error;
    if (CopyToNewFile(source, target, error)) return target;
    // "exists" means the name was free at the check above, but a file of that name appeared before
    // the copy.
    if (error == "exists")
        AfxMessageBox("A database named " + fileName + " already exists !!\nEnter another name !!",
                      MB_OK | MB_ICONEXCLAMATION);
    else
        AfxMessageBox("Could not create the database " + fileName + " !!\n" + error,
                      MB_OK | MB_ICONEXCLAMATION);
    return {};
}

// ---------------------------------------------------------------- frame

void CMainFrame::OnOpenDatabase()
{
    if (!HasTheApp() || RefusedWhileFormsOpen(TheApp())) return;
    // No path requested earlier goes into this switch.
    TheApp().RequestedDbPath.clear();
    SwitchToDatabase(TheApp());
}

void CMainFrame::OnCreateDatabase()
{
    if (!HasTheApp() || RefusedWhileFormsOpen(TheApp())) return;
    CTenderApp& app = TheApp();
    QString typed;
    std::string created;
    // Each pass reopens the name dialog with the last typed text, until a database is made or
    // Cancel ends the command.
    while (created.empty()) {
        CNewDatabaseDlg dialog(this, typed);
        if (dialog.DoModal() != IDOK) return;
        typed = dialog.Name();
        const NewDatabaseName name = CheckNewDatabaseName(FromQ(typed));
        // The template's own name is refused and asked for again.
        if (name.check == NewNameCheck::Template) {
            AfxMessageBox("Cannot create TEMPLATE !!\nThe template itself is no working database !!",
                          MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        if (name.check != NewNameCheck::Accepted) {
            AfxMessageBox(
                "Invalid database name !!\nUse letters, digits, blanks, '_' and '-' only, at most 64 "
                "characters, not starting with '-'.",
                MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        // An empty result means a failure that has already been shown to the user.
        created = app.CreateDatabaseFromTemplate(name.fileName);
        // A name that is taken is asked for again; any other failure ends the command.
        if (created.empty() && !app.DatabaseNameTaken(name.fileName)) return;
    }
    // Declining leaves the current database open; accepting switches with the new file as the
    // requested path.
    if (AfxMessageBox("The new database has been created:\n" + created + "\n\nDo you wish to open it now ?",
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    app.RequestedDbPath = created;
    SwitchToDatabase(app);
}

bool CMainFrame::LoadColumnNames(const std::string& tableName,
                                 std::array<std::string, PrintWidthCount>& names)
{
    // A missing or closed database gives false without any message.
    if (!HasTheApp() || !TheApp().Database || !TheApp().Database->IsOpen()) return false;
    CDaoRecordset rs(TheApp().Database.get());
    std::vector<PrintColumnField> fields;
    try {
        rs.Open(dbOpenDynaset, "SELECT * FROM" + PaddedTableName(tableName));
        for (int i = 0; i < rs.GetFieldCount(); ++i) {
            CDaoFieldInfo info;
            rs.GetFieldInfo(i, info);
            // Each field is kept together with a flag for the long binary type, and
            // PrintColumnNamesOf receives both.
            fields.push_back({info.m_strName, info.m_nType == dbLongBinary});
        }
    } catch (const CDaoException& e) {
        DaoErrorBox(e, MB_OK);
        return false;
    } catch (const std::invalid_argument& e) {
        // An invalid_argument thrown inside the try is shown by its text and gives false.
        AfxMessageBox(e.what(), MB_OK);
        return false;
    }
    names = PrintColumnNamesOf(fields);
    // The names are already filled, so the result only says whether the recordset closed.
    return CloseRecordset(&rs);
}

void CMainFrame::OnPrintColumnWidths()
{
    // The tables are those of the open database's map.
    if (!HasTheApp() || !LoadTableMap()) return;
    CTenderApp& app = TheApp();
    const PrintTableNames tables = PrintWidthTableNames(app.Tables);
    for (;;) {
        // The chooser is built anew on each pass and given PrintTableSelection, from which
        // ChosenPrintTable reads the slot after OK.
        CColWidthTableSelDlg chooser(this, tables, PrintTableSelection);
        if (chooser.DoModal() != IDOK) return;
        const int slot = ChosenPrintTable(PrintTableSelection);
        // A negative slot, or a slot with no table name, ends the command.
        if (slot < 0 || tables[size_t(slot)].empty()) return;
        PrintColumnNames names{};
        if (!LoadColumnNames(tables[size_t(slot)], names)) {
            AfxMessageBox("Error in retrieving column names !!", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        CColWidthSelectDlg widths(this, names, slot);
        // OK on the widths saves the settings and ends the command; Cancel goes back to the table
        // chooser.
        if (widths.DoModal() == IDOK) {
            SaveFormAndColumnSettings();
            return;
        }
    }
}
