/*
 * Runs the "Passwords" dialog in stages. First it asks for the administrator's password. The first
 * OK after that shows a warning and switches to the table stage: the PASSWORD row in a one-record
 * grid whose password columns are masked. Grid messages drive saving. BeforeUpdate turns typed
 * passwords into hashes and keeps the typed administrator password in pendingSystemPassword.
 * ReadBack moves it to savedSystemPassword when the save did not fail. OnCancelEdits passes it to
 * ApplySystemPassword, which closes everything, changes the database password, and on failure
 * writes back the values first shown.
 */
#include "shell/PasswordSetupDlg.h"

#include "app/DaoErrorBox.h"
#include "app/core/MessageIds.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/UserMessageBox.h"
#include "platform/dao/Dao.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/MessageBox.h"
#include "shell/PasswordHash.h"
#include "shell/TenderApp.h"
#include "shell/core/SecurityRecord.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace {

constexpr unsigned PasswordsHelpContext = 98439;
const char* const PasswordTableSql = "SELECT * FROM PASSWORD";

const char* const NeverSetDirectlyText =
    "Never attempt to set the database password directly from\nwithin  the  Access  Database !!!   Use  the  "
    "Application's\n\"Passwords\" option at all  times !!  Ignoring  this  warning\ncould result in "
    "permanent "
    "disablement of the database !!\n\nIf the Database password was set independently,   first exit\nthis "
    "Application, then reset the password to nothing, before\ncontinuing. The password MUST be set here "
    "!!\n\nNOTE: The Administrator's password is also the\n             Database password !!";
const char* const TakeNoteText = "Take Note of the Administrator's password since\nwithout it you will be "
                                 "unable to access the database\nor this Security option !!";
const char* const UnstorableText =
    "The Administrator's password can not be kept in the Database Security file !!\n\nIt may be at most 103 "
    "characters long and hold neither ';' nor '!',\nnor the words \"So be warned\".";
const char* const HashFailedText = "The password could not be protected for storing !!";

// Collects the field names in column order, so position i in the result is column i of the
// recordset. A DAO error from GetFieldInfo reaches the caller's handler.
std::vector<std::string> FieldNames(CDaoRecordset& rs)
{
    std::vector<std::string> names;
    for (int i = 0; i < rs.GetFieldCount(); ++i) {
        CDaoFieldInfo info;
        rs.GetFieldInfo(i, info);
        names.push_back(info.m_strName);
    }
    return names;
}

// True only when the recordset stands on a record; an empty table is both BOF and EOF.
bool HasRow(CDaoRecordset& rs)
{
    return !rs.IsBOF() && !rs.IsEOF();
}

// A stored text back into its column: "NULL" and empty leave it empty.
void PutStoredText(CDaoRecordset& rs, int column, const std::string& text)
{
    if (text.empty() || text == "NULL")
        rs.SetFieldValueNull(column);
    else
        rs.SetFieldValue(column, COleVariant(text));
}

} // namespace

CPasswordSetupDlg::CPasswordSetupDlg(QWidget* parent)
    : CSecuritySetupDlg(parent, QStringLiteral("Setup System & Application Passwords"), 206, 57)
{
    setObjectName(QStringLiteral("PasswordSetupDlg"));
    SetHelpContext(this, PasswordsHelpContext);
    EditButton = AddButton("Edit Record.", 1138, 7, 8, 50);
    CancelEditsButton = AddButton("Cancel Edits", 1139, 62, 8, 50);
    HelpButton = AddButton("Help", SecurityHelpButtonId, 116, 8, 50);
    connect(EditButton, &QPushButton::clicked, this, [this] { OnEditRecord(); });
    connect(CancelEditsButton, &QPushButton::clicked, this, [this] { OnCancelEdits(); });
    connect(HelpButton, &QPushButton::clicked, this, [this] { OnHelp(); });

    FillColumnSettings(false);
    // The result is kept rather than shown now; OnInitDialog reports a failed open through
    // UnableToOpenTable.
    TableUnavailable = !OpenPasswordTable();
}

bool CPasswordSetupDlg::OpenPasswordTable()
{
    // Columns goes back to its default and ApplicationColumn to -1 before the open, so a failed
    // open leaves no index from an earlier open.
    Columns = PasswordSetupColumns();
    ApplicationColumn = -1;
    if (!OpenTable(PasswordTableSql)) return false;
    try {
        const std::vector<std::string> names = FieldNames(*Recordset());
        // The column indexes are looked up by field name, so they follow the table's own column
        // order.
        Columns = FindPasswordSetupColumns(names);
        ApplicationColumn = FindPasswordColumns(names).application;
    } catch (const CDaoException& e) {
        DaoErrorBox(e, MB_OK);
        // On a DAO error the table is closed again, so no open table remains whose columns were
        // never found.
        CloseTable();
        return false;
    }
    return true;
}

bool CPasswordSetupDlg::OnInitDialog()
{
    if (TableUnavailable) {
        UnableToOpenTable();
        return true;
    }
    // A password stage that cannot be entered goes straight to OnOK, whose PasswordStage and
    // TableShown checks decide what follows.
    if (!EnterPasswordStage(CreatedWidth)) OnOK();
    return true;
}

void CPasswordSetupDlg::MakeGrid()
{
    GridCreateParams params;
    params.gridId = PasswordGridId;
    params.x = GridPosition.x();
    params.y = GridPosition.y();
    // One visible row and at most one record: the dialog works on the table's single row.
    params.visibleRows = 1;
    params.maxRecords = 1;
    params.oneRowColumnWidth = 126;
    params.columnsPerView = 5;
    // Both password columns are masked; a column that was not found (-1) is left out.
    for (int column : {ApplicationColumn, Columns.system})
        if (column >= 0) params.maskedColumns.push_back(column);
    CreateGrid(params);
}

void CPasswordSetupDlg::ShowTable()
{
    // An older database keeps its passwords in columns too narrow for a
    // hash; they are widened before anything is typed.
    CloseTable();
    // The table is reopened even when widening fails, and the dialog ends with IDCANCEL if either
    // step fails.
    const bool wide = TheApp().WidenPasswordColumns();
    if (!OpenPasswordTable() || !wide) {
        TableShown = false;
        EndFromInit(IDCANCEL);
        return;
    }
    resize(CreatedWidth + StageExtraWidth, CreatedHeight);
    MakeGrid();
    move(TablePosition);
    // The record's grid, with its column bar, is wider than the stage: the
    // dialog keeps the grid's margin on its right as well.
    resize(std::max(CreatedWidth + StageExtraWidth, 2 * GridPosition.x() + GridWidth),
           GridHeight + CreatedHeight);
    PasswordEdit->hide();
    for (QPushButton* button : {EditButton, CancelEditsButton, HelpButton})
        button->show();
    if (Grid()) {
        Grid()->show();
        // A grid already in edit mode when shown counts as an edit for OnOK and CloseDown.
        if (Grid()->IsEditing()) RowEdited = true;
    }
    const QSize okSize = OkButton->size();
    // OK sits 34 px inside the stage margin, and Cancel takes OK's size mirrored from the right
    // edge; both sit 36 px above the bottom.
    OkButton->move(StageExtraWidth + 34, height() - 36);
    CancelButton->setGeometry(width() - StageExtraWidth - 103, height() - 36, okSize.width(),
                              okSize.height());
    // Taken only after the grid exists: RestoreRow and OnOK's note compare against these values.
    KeepFirstShownValues();
    update();
    FocusGrid();
}

void CPasswordSetupDlg::KeepFirstShownValues()
{
    CDaoRecordset* rs = Recordset();
    // Starts from the application's switch, so a missing row, a missing column or an unparsable
    // value leaves it unchanged.
    ReadBackAccessOn = TheApp().AccessControlOn != 0;
    if (!rs) return;
    try {
        if (!HasRow(*rs)) return;
        if (Columns.system >= 0) FirstShownPassword = VariantToText(rs->GetFieldValue(Columns.system));
        if (Columns.date >= 0) FirstShownDate = VariantToText(rs->GetFieldValue(Columns.date));
        // The switch follows the stored value, also when the row is never
        // read back.
        if (Columns.accessSwitch >= 0)
            if (const auto on = ParseAccessSwitch(VariantToText(rs->GetFieldValue(Columns.accessSwitch))))
                ReadBackAccessOn = *on;
    } catch (const CDaoException&) {
    }
}

// The first OK accepts the administrator's password and shows the table; a later OK ends edits and
// closes.
void CPasswordSetupDlg::OnOK()
{
    if (PasswordStage) {
        if (!AdministratorPasswordAccepted()) return;
        PasswordStage = false;
    }
    if (!TableShown) {
        ShowWarning(this, NeverSetDirectlyText, UserMessage::Icon::Exclamation);
        TableShown = true;
        ShowTable();
        return;
    }
    // A row still being edited, or a save that failed, keeps the dialog open.
    if (!OnCancelEdits()) return;
    // The note appears only when a change was applied and not rolled back, and the new password
    // does not match the first shown stored value (a hash, or plain older text).
    if (RowEdited && !RowRestored && !changedSystemPassword.empty() &&
        !StoredPasswordMatches(FirstShownPassword, changedSystemPassword))
        MessageBoxOwned(this, QString::fromLatin1(TakeNoteText), QStringLiteral("IMPORTANT !!"),
                        MB_OK | MB_ICONEXCLAMATION);
    EndDialog(IDOK);
}

void CPasswordSetupDlg::OnCancel()
{
    // TableShown is reset before the row is dropped and the dialog ends.
    TableShown = false;
    // A row not saved is dropped: the table's administrator password must
    // never differ from the database's.
    DiscardPendingRow();
    EndDialog(IDCANCEL);
}

void CPasswordSetupDlg::OnEditRecord()
{
    CTableGrid* grid = Grid();
    if (!grid) return;
    // LastPos -1 means the table has no record, so one is added; otherwise the existing row is
    // edited.
    if (grid->LastPos() == -1)
        grid->BeginAdd();
    else
        grid->BeginEdit();
    if (grid->IsEditing()) RowEdited = true;
    // An edited row gets today's date and no longer counts as restored.
    if (RowEdited && Columns.date >= 0) {
        grid->PutColumnText(GetTodayText(), Columns.date);
        RowRestored = false;
    }
    FocusGrid();
}

bool CPasswordSetupDlg::OnCancelEdits()
{
    CTableGrid* grid = Grid();
    if (!grid) return true;
    const bool ended = grid->EndEditPrompt(true, 0);
    // std::exchange takes and clears the saved password together, so it is applied at most once,
    // even when applying it fails.
    const std::optional<std::string> saved = std::exchange(savedSystemPassword, std::nullopt);
    // Retyping the current password changes nothing, because the saved text must differ from
    // SystemPassword.
    if (ended && RowEdited && Columns.system >= 0 && saved && *saved != TheApp().SystemPassword)
        return ApplySystemPassword(*saved);
    FocusGrid();
    return ended;
}

bool CPasswordSetupDlg::ApplySystemPassword(const std::string& newPassword)
{
    CTenderApp& app = TheApp();
    // The change closes and reopens the connection: nothing may stay open on it.
    DestroyGrid();
    CloseTable();
    const bool changed = app.ChangeSystemPassword(app.DbPath, app.SystemPassword, newPassword);
    if (changed) {
        // Kept for OnOK's note to take down the new password.
        changedSystemPassword = newPassword;
        if (OpenPasswordTable()) {
            try {
                if (HasRow(*Recordset()))
                    app.StoredSystemPassword = VariantToText(Recordset()->GetFieldValue(Columns.system));
            } catch (const CDaoException&) {
            }
        }
    } else {
        // A failed change leaves the database password as it was, so the table gets back its
        // first-shown password and date.
        RestoreRow();
    }
    // RestoreRow may end without an open table; it is reopened before the grid is made again.
    if (!Recordset()) OpenPasswordTable();
    MakeGrid();
    FocusGrid();
    return changed;
}

void CPasswordSetupDlg::RestoreRow()
{
    if (!OpenPasswordTable()) return;
    CDaoRecordset& rs = *Recordset();
    try {
        // Edit or AddNew is called only when no edit is under way; an empty table gets its row
        // added.
        if (rs.GetEditMode() == dbEditNone) {
            if (!HasRow(rs))
                rs.AddNew();
            else
                rs.Edit();
        }
        if (Columns.date >= 0) PutStoredText(rs, Columns.date, FirstShownDate);
        if (Columns.system >= 0) PutStoredText(rs, Columns.system, FirstShownPassword);
        rs.Update();
        RowRestored = true;
        changedSystemPassword.clear();
    } catch (const CDaoException& e) {
        // Table and database now disagree: the user must know.
        DaoErrorBox(e, MB_OK);
        try {
            // An error from CancelUpdate is ignored, since the first error has already been shown.
            rs.CancelUpdate();
        } catch (const CDaoException&) {
        }
    }
    // The grid reads the restored row afresh.
    OpenPasswordTable();
}

void CPasswordSetupDlg::OnHelp()
{
    ShowHelp(PasswordsHelpContext);
    FocusGrid();
}

void CPasswordSetupDlg::ReadBack()
{
    CDaoRecordset* rs = Recordset();
    CTableGrid* grid = Grid();
    if (!rs || !grid) return;
    // A password is promoted only when the grid's save did not fail. The pending value is cleared
    // either way, so it cannot be promoted twice.
    if (!grid->SaveFailed() && pendingSystemPassword) savedSystemPassword = pendingSystemPassword;
    pendingSystemPassword.reset();
    if (Columns.accessSwitch < 0) return;
    try {
        if (!HasRow(*rs)) return;
        if (const auto on = ParseAccessSwitch(VariantToText(rs->GetFieldValue(Columns.accessSwitch))))
            ReadBackAccessOn = *on;
    } catch (const CDaoException&) {
    }
}

void CPasswordSetupDlg::BeforeUpdate()
{
    CTableGrid* grid = Grid();
    CDaoRecordset* rs = Recordset();
    // Cleared first, so a refused or failed save leaves nothing pending.
    pendingSystemPassword.reset();
    if (!grid || !rs || !grid->IsEditing()) return;
    for (int column : {ApplicationColumn, Columns.system}) {
        // Only typed columns are touched; the others keep the hash already stored.
        if (column < 0 || !grid->IsTyped(column)) continue;
        const std::string typed = grid->PendingValue(column);
        if (typed == "NULL") continue;
        // The administrator's password must also fit the security file, and the throw stops the
        // save before anything is written.
        if (column == Columns.system && !IsStorableSecurityPassword(typed))
            throw CDaoException(daoErrValidationRule, UnstorableText);
        // An empty password is not hashed and is stored as typed.
        if (!typed.empty()) {
            const std::string hash = HashPassword(typed);
            if (hash.empty()) throw CDaoException(daoErrEngine, HashFailedText);
            rs->SetFieldValue(column, COleVariant(hash));
        }
        // The plain typed text is kept, even when empty, because the database and security file
        // take the password itself rather than its hash.
        if (column == Columns.system) pendingSystemPassword = typed;
    }
}

LRESULT CPasswordSetupDlg::onMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Messages from any other grid are ignored.
    if (static_cast<int>(wParam) != PasswordGridId) return 0;
    switch (msg) {
    case WM_GRID_COLUMNNOTIFY:
        if (reinterpret_cast<const char*>(lParam) == GridCancelText) ReadBack();
        return 0;
    case WM_GRID_BEFOREUPDATE:
        // A refusal is thrown to the grid's save, which shows it and writes nothing.
        BeforeUpdate();
        return 1;
    default:
        return 0;
    }
}

void CPasswordSetupDlg::CloseDown()
{
    DestroyGrid();
    CloseTable();
    // The access switch reaches the application only when the row was edited and the application
    // still exists.
    if (RowEdited && Columns.accessSwitch >= 0 && HasTheApp())
        TheApp().AccessControlOn = ReadBackAccessOn ? 1 : 0;
}
