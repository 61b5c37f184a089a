// CTenderApp: the application password, the user's access rights, the
// table-role map and the shell's notices.

#include "shell/TenderApp.h"

#include "app/DaoErrorBox.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/core/SqlText.h"
#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Services.h"
#include "shell/AboutDlg.h"
#include "shell/AppPasswordDlg.h"
#include "shell/NoticeDlg.h"
#include "shell/PasswordHash.h"
#include "shell/StartupNoticeDlg.h"
#include "shell/StartupProbe.h"

#include <vector>

namespace {

std::vector<std::string> ColumnNames(const CDaoRecordset& rs)
{
    std::vector<std::string> names;
    const int count = rs.GetFieldCount();
    for (int i = 0; i < count; ++i) {
        CDaoFieldInfo info;
        rs.GetFieldInfo(i, info);
        names.push_back(info.m_strName);
    }
    return names;
}

} // namespace

// Returns true at once when HasRight grants the letter under the current access switch. Otherwise
// it shows the access-refused notice modally and returns false, so callers only need to test the
// result.
bool CTenderApp::CheckAccess(const std::string& rights, char letter)
{
    if (HasRight(AccessControlOn != 0, rights, letter)) return true;
    CNoticeDlg notice(nullptr, NoticeMode::AccessRefused);
    notice.DoModal();
    return false;
}

// A stored value that matches but is still in clear is rewritten as a hash before success is
// reported. A failed rewrite does not change the result.
bool CTenderApp::AppPasswordMatches(const std::string& typed)
{
    if (!StoredPasswordMatches(AppPassword, typed)) return false;
    if (!IsPasswordHash(AppPassword)) HashStoredPassword(AppPassword, typed, false);
    return true;
}

// True when either the table's stored administrator password or SystemPassword is non-empty.
bool CTenderApp::AdministratorPasswordSet() const
{
    return !StoredSystemPassword.empty() || !SystemPassword.empty();
}

bool CTenderApp::SystemPasswordMatches(const std::string& typed)
{
    // With no administrator password stored in the table, the typed text is compared plainly with
    // SystemPassword and nothing is hashed.
    if (StoredSystemPassword.empty()) return typed == SystemPassword;
    if (!StoredPasswordMatches(StoredSystemPassword, typed)) return false;
    if (!IsPasswordHash(StoredSystemPassword)) HashStoredPassword(StoredSystemPassword, typed, true);
    return true;
}

// An older copy of the program stored the passwords in clear; the first
// right check puts the hash in place of one. Nothing changes when it cannot
// be written (the next check tries again), and a column too narrow for a
// hash keeps it until the Passwords setup widens the column.
void CTenderApp::HashStoredPassword(std::string& stored, const std::string& typed, bool system)
{
    // Without an open, updatable database the stored value stays in clear, and the caller's match
    // result stands.
    if (!Database || !Database->IsOpen() || !Database->CanUpdate()) return;
    CDaoRecordset rs(Database.get());
    try {
        rs.Open(dbOpenDynaset, "SELECT * FROM PASSWORD");
        const PasswordColumns columns = FindPasswordColumns(ColumnNames(rs));
        // FindPasswordColumns gives -1 for a missing column, and the check below then skips the
        // write.
        const int column = system ? columns.system : columns.application;
        // Only the table's own value: the administrator's password may be
        // the security file's, which is no hash.
        if (column >= 0 && !rs.IsBOF() && !rs.IsEOF() &&
            TrimBlanks(VariantToText(rs.GetFieldValue(column))) == stored) {
            CDaoFieldInfo info;
            rs.GetFieldInfo(column, info);
            const std::string hash = HashPassword(typed);
            // An empty hash is never written. For a text column the hash is written only if its
            // declared size holds every character: a column sized 20 keeps the clear value when
            // the hash is 21 characters or longer.
            if (!hash.empty() && (info.m_nType != dbText || info.m_lSize >= static_cast<long>(hash.size()))) {
                rs.Edit();
                rs.SetFieldValue(column, COleVariant(hash));
                rs.Update();
                // Updating the caller's copy makes later checks in this run see a hash, so they do
                // not write again.
                stored = hash;
            }
        }
    } catch (const CDaoException&) {
    }
    // Runs after the try block on every path, whether or not the write happened or threw.
    CloseRecordsetQuietly(&rs);
}

bool CTenderApp::LoadPasswords(QWidget* owner)
{
    // Fails with no database object; a closed database is opened first.
    if (!Database) return false;
    if (!Database->IsOpen() && !OpenDatabase()) return false;
    CDaoRecordset rs(Database.get());
    try {
        rs.Open(dbOpenDynaset, "SELECT * FROM PASSWORD");
    } catch (const CDaoException& e) {
        DaoErrorBox(e, MB_OK);
        // When the PASSWORD table cannot be opened, the error is reported and start-up goes on
        // without asking for a password.
        return true;
    }
    try {
        const PasswordColumns columns = FindPasswordColumns(ColumnNames(rs));
        // Both values are cleared before reading, so an empty table leaves no password from an
        // earlier load.
        AppPassword.clear();
        StoredSystemPassword.clear();
        if (!rs.IsBOF() && !rs.IsEOF()) {
            // Reads a column as trimmed text. A missing column (-1) and the literal text NULL both
            // become empty, and an empty value never replaces the fields below.
            auto text = [&rs](int column) {
                const std::string value =
                    column < 0 ? std::string() : TrimBlanks(VariantToText(rs.GetFieldValue(column)));
                return value == "NULL" ? std::string() : value;
            };
            if (const std::string app = text(columns.application); !app.empty()) AppPassword = app;
            // The administrator's stored password is only compared with; the
            // database keeps being opened with the security file's password.
            if (const std::string sys = text(columns.system); !sys.empty()) StoredSystemPassword = sys;
            // AccessControlOn changes only when the switch text parses; text that does not parse
            // leaves it as it was.
            if (const std::string sw = text(columns.accessSwitch); !sw.empty())
                if (const auto on = ParseAccessSwitch(sw)) AccessControlOn = *on ? 1 : 0;
        }
    } catch (const CDaoException& e) {
        DaoErrorBox(e, MB_OK);
    }
    // The dialog is asked only when an application password is set. Cancel, or reaching the limit
    // of wrong tries, makes the load fail, and the recordset is closed on both paths.
    if (!AppPassword.empty()) {
        CAppPasswordDlg dialog(owner);
        if (dialog.DoModal() != IDOK) {
            CloseRecordset(&rs);
            return false;
        }
    }
    CloseRecordset(&rs);
    return true;
}

void CTenderApp::LoadUserAccessRights()
{
    if (!Database) return;
    if (!Database->IsOpen() && !OpenDatabase()) return;
    // The login name selects the one row whose rights are read.
    const std::string user = GetLoginName();
    AccessControlColumns columns;
    {
        CDaoRecordset rs(Database.get());
        try {
            rs.Open(dbOpenDynaset, "SELECT * FROM ACCESSCONTROL");
            columns = FindAccessControlColumns(ColumnNames(rs));
            rs.Close();
        } catch (const CDaoException& e) {
            DaoErrorBox(e, MB_OK);
            return;
        }
    }
    // The user column's name is put into SQL text, so a name that IsSafeSqlName rejects stops the
    // load with a message and leaves Rights unchanged.
    if (columns.user >= 0 && !IsSafeSqlName(columns.userColumnName)) {
        AfxMessageBox(UnsafeNameMessage(columns.userColumnName), MB_OK);
        return;
    }
    CDaoRecordset rs(Database.get());
    try {
        // A missing user column is reported through the same error box as a database error.
        if (columns.user < 0)
            throw CDaoException(daoErrItemNotFound, "No user name column found in ACCESSCONTROL");
        rs.Open(dbOpenDynaset, UserRightsQuery(columns.userColumnName, user));
        // With no row for this user, every Rights entry keeps its value. A row sets, through
        // NormalizeRights, only the entries whose column exists.
        if (!rs.IsBOF() && !rs.IsEOF()) {
            for (int index = 0; index < RightsCount; ++index) {
                if (columns.rights[index] >= 0)
                    Rights[index] = NormalizeRights(VariantToText(rs.GetFieldValue(columns.rights[index])));
            }
        }
        rs.Close();
    } catch (const CDaoException& e) {
        DaoErrorBox(e, MB_OK);
        CloseRecordset(&rs);
    }
}

bool CTenderApp::LoadTableMap(QWidget* owner)
{
    // Needs a database that is already open, and a map loaded earlier is kept without a rescan.
    if (!Database || !Database->IsOpen()) return false;
    if (IsTableMapLoaded()) return true;
    std::vector<TableDefSummary> definitions;
    try {
        const int count = Database->GetTableDefCount();
        for (int i = 0; i < count; ++i) {
            CDaoTableDefInfo info;
            Database->GetTableDefInfo(i, info);
            TableDefSummary summary;
            summary.name = info.m_strName;
            // Tables whose names contain MSys are recorded with hasTableId false, without opening
            // their definitions.
            if (summary.name.find("MSys") == std::string::npos) {
                try {
                    CDaoTableDef def(Database.get());
                    def.Open(info.m_strName);
                    CDaoFieldInfo field;
                    // Reads TableID's default value. A table lacking the field throws here, and
                    // its summary stays without TableID.
                    def.GetFieldInfo("TableID", field, AFX_DAO_ALL_INFO);
                    summary.hasTableId = true;
                    summary.tableIdDefault = field.m_strDefaultValue;
                } catch (const CDaoException&) {
                    // A table without TableID is not one of the program's.
                }
            }
            // Every table is recorded, with or without TableID, so ScanTableRoles sees the whole
            // list.
            definitions.push_back(summary);
        }
    } catch (const CDaoException&) {
        // A failure while listing the definitions leaves the map unloaded.
        return false;
    }
    const TableRoleScanResult result = ScanTableRoles(definitions, Tables);
    if (result.tooManyTables) {
        // The message appears only when TableLimitNotice allows it for this opening; the load
        // fails either way.
        if (TableLimitNotice.ShouldShow(DatabaseOpening))
            MessageBoxOwned(
                owner,
                QStringLiteral("Max number of tables allowed in Database = %1 !!").arg(MaxScannedTables),
                QStringLiteral("FATAL ERROR"), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

bool CTenderApp::ShowStartupNotice()
{
    // While StartupProbe is active the notice is skipped and start-up proceeds.
    if (StartupProbe::Active()) return true;
    CStartupNoticeDlg notice(nullptr);
    // Any close other than Cancel lets start-up continue.
    return notice.DoModal() != IDCANCEL;
}

void CTenderApp::OnAppAbout()
{
    CAboutDlg about(MainWindowForDialogs());
    about.DoModal();
}
