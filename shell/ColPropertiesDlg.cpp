/*
 * Edits the column definitions of one database table through a grid over Config, a table holding
 * one row per listed column. RefillConfig empties Config and writes it again from the table's
 * definition, recording each listed field in entries and each row's bookmark in entryKeys. The
 * grid's before-update message calls ApplyRow, which checks the typed row, picks a position and
 * stores the new definition as pending. ApplyToTableDef then makes the change in one transaction,
 * and Config is refilled. TableID is kept out of the list and moved back to the end after changes,
 * and the caller's width array is rotated so each width follows its column.
 */
#include "shell/ColPropertiesDlg.h"

#include "app/DaoErrorBox.h"
#include "app/core/MessageIds.h"
#include "app/core/Roles.h"
#include "forms/framework/ReadingOrder.h"
#include "forms/framework/RecordNavigator.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGrid.h"
#include "forms/framework/UserMessageBox.h"
#include "forms/framework/core/FieldKind.h"
#include "forms/framework/core/SqlText.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"
#include "platform/ui/WindowFrame.h"
#include "reports/DaoRowSource.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"
#include "shell/core/ColumnEditRules.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

// DescOf and FieldOf copy the same properties in opposite directions, so a round trip keeps each
// listed property.
ColumnDesc DescOf(const CDaoFieldInfo& f)
{
    ColumnDesc c;
    c.name = f.m_strName;
    c.type = f.m_nType;
    c.size = f.m_lSize;
    c.attributes = f.m_lAttributes;
    c.position = f.m_nOrdinalPosition;
    c.required = f.m_bRequired;
    c.allowZeroLength = f.m_bAllowZeroLength;
    c.collatingOrder = f.m_lCollatingOrder;
    c.validationRule = f.m_strValidationRule;
    c.validationText = f.m_strValidationText;
    c.defaultValue = f.m_strDefaultValue;
    return c;
}

CDaoFieldInfo FieldOf(const ColumnDesc& c)
{
    CDaoFieldInfo f;
    f.m_strName = c.name;
    f.m_nType = static_cast<short>(c.type);
    f.m_lSize = c.size;
    f.m_lAttributes = c.attributes;
    f.m_nOrdinalPosition = static_cast<short>(c.position);
    f.m_bRequired = c.required;
    f.m_bAllowZeroLength = c.allowZeroLength;
    f.m_lCollatingOrder = c.collatingOrder;
    f.m_strValidationRule = c.validationRule;
    f.m_strValidationText = c.validationText;
    f.m_strDefaultValue = c.defaultValue;
    return f;
}

// TableID is recognised in any letter case.
bool IsTableId(const std::string& name)
{
    return UpperAscii(name) == "TABLEID";
}

const QColor DarkRed(120, 0, 0);

// The dialog's width, and the span of its row of buttons, in dialog units.
constexpr int FullWidthDlu = 442;
constexpr int ButtonRowLeftDlu = 40;
constexpr int ButtonRowRightDlu = 368;

} // namespace

CColPropertiesDlg::CColPropertiesDlg(QWidget* parent, const ColPropertiesSetup& setup)
    : CDialog(parent), database(setup.database), targetName(setup.targetName),
      leadingColumns(setup.leadingColumns), indexedColumns(setup.indexedColumns),
      gridWidths(setup.gridWidths), gridPos(setup.gridPos), navigatorPos(setup.navigatorPos),
      visibleRows(setup.visibleRows)
{
    setObjectName(QStringLiteral("ColPropertiesDlg"));
    setWindowTitle(QStringLiteral("Reconfigure Table Column Properties"));
    SetHelpContext(this, ColPropId::HelpContext);
    setFont(DialogFont());
    // On a screen narrower than the dialog (a small one, or a large scale
    // factor) it takes the screen's width: its grid shows fewer columns and
    // scrolls through them, and the buttons close up to stay in reach.
    const int fullWidth = DluX(FullWidthDlu);
    // The width is the smaller of the design width and the room on screen; the height stays fixed.
    setFixedSize(std::min(fullWidth, RoomOnScreen(parent).width()), DluY(170));
    KeepOnScreen(*this);
    const int rowLeft = DluX(ButtonRowLeftDlu), rowWidth = DluX(ButtonRowRightDlu) - rowLeft;
    const int margin = DluX(4);
    const bool narrow = width() < fullWidth;
    // squeeze is the share of the button row that fits. With a row 500 pixels wide, a 400-pixel
    // dialog and a 6-pixel margin, it is (400 - 12) / 500 = 0.776.
    const double squeeze = narrow ? std::min(1.0, double(width() - 2 * margin) / rowWidth) : 1.0;
    const auto inRow = [&](QRect r) {
        if (!narrow) return r;
        // Each button is placed by its distance from the row's left edge, scaled and shifted to
        // the margin. The first button therefore starts at the margin, and the gaps shrink in
        // proportion.
        const int left = margin + int((r.left() - rowLeft) * squeeze);
        return QRect(left, r.top(), int(r.width() * squeeze), r.height());
    };

    struct Face
    {
        int id;
        const char* text;
        int x, y, cx;
        void (CColPropertiesDlg::*handler)();
    } faces[] = {
        {ColPropId::PrintSettings, "Print Settings", 40, 6, 57, &CColPropertiesDlg::OnPrintSettings},
        {ColPropId::AddColumn, "Add Column", 101, 6, 50, &CColPropertiesDlg::OnAddColumn},
        {ColPropId::EditColumn, "Edit Column", 155, 6, 50, &CColPropertiesDlg::OnEditColumn},
        {ColPropId::DeleteColumn, "Delete Col.", 209, 6, 50, &CColPropertiesDlg::OnDeleteColumn},
        {ColPropId::CancelEdits, "Cancel Edits", 263, 6, 50, &CColPropertiesDlg::OnCancelEdits},
        {ColPropId::Help, "Help", 318, 6, 50, &CColPropertiesDlg::OnHelp},
    };
    for (const auto& f : faces) {
        auto* button = new QPushButton(QString::fromLatin1(f.text), this);
        button->setObjectName(QStringLiteral("button%1").arg(f.id));
        button->setGeometry(inRow(DluRect(f.x, f.y, f.cx, 14)));
        // Enter presses the button that has the focus, as Space does.
        button->setAutoDefault(true);
        // The member pointer is captured by value, so each button calls its own handler.
        connect(button, &QPushButton::clicked, this, [this, h = f.handler] { (this->*h)(); });
    }
    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    exit->setObjectName(QStringLiteral("IDOK"));
    exit->setDefault(true);
    // Exit and Menu stand in the middle.
    const int middleShift = (width() - fullWidth) / 2;
    exit->setGeometry(DluRect(168, 150, 50, 14).translated(middleShift, 0));
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    auto* menu = new QPushButton(QStringLiteral("Menu"), this);
    menu->setObjectName(QStringLiteral("IDCANCEL"));
    menu->setAutoDefault(true);
    menu->setGeometry(DluRect(224, 150, 50, 14).translated(middleShift, 0));
    connect(menu, &QPushButton::clicked, this, &QDialog::reject);
}

CColPropertiesDlg::~CColPropertiesDlg()
{
    // The grid reads the recordset while it goes.
    grid.reset();
    // Errors from closing are swallowed so the destructor cannot throw.
    if (config && config->IsOpen()) {
        try {
            config->Close();
        } catch (const CDaoException&) {
        }
    }
}

QPushButton* CColPropertiesDlg::Button(int id) const
{
    // Exit and Menu are found by the names IDOK and IDCANCEL, the other buttons by "button"
    // followed by their id.
    if (id == IDOK) return findChild<QPushButton*>(QStringLiteral("IDOK"));
    if (id == IDCANCEL) return findChild<QPushButton*>(QStringLiteral("IDCANCEL"));
    return findChild<QPushButton*>(QStringLiteral("button%1").arg(id));
}

bool CColPropertiesDlg::OnInitDialog()
{
    // A second call keeps the grid and navigator that already exist.
    if (grid) return true;
    settings = GridColumnSettings();
    settings[GridColumnSettings::Unused] = -1;
    settings[GridColumnSettings::HintLine] = 1;
    for (int c = 0; c < GridColumnSettings::MaxColumns; ++c)
        settings.SetEditable(c, true);
    // The first ConfigColumn::Count grid columns take their widths from ConfigGridWidths.
    for (int c = 0; c < ConfigColumn::Count; ++c)
        settings.ColumnWidth(c) = ConfigGridWidths[size_t(c)];
    settings[GridColumnSettings::NoAutoDateTime] = 1;
    // Config is opened without clearing. If it cannot be opened, no grid or navigator is made, and
    // every handler then meets a null grid.
    if (!config || !config->IsOpen()) OpenConfig(false);
    if (config && config->IsOpen()) {
        navigator = new CRecordNavigator(this, ColPropId::Navigator, navigatorPos.x(), navigatorPos.y());
        GridCreateParams params;
        params.owner = this;
        params.gridId = ColPropId::Grid;
        params.x = gridPos.x();
        params.y = gridPos.y();
        params.recordset = config.get();
        params.visibleRows = visibleRows;
        params.columnSettings = &settings;
        // The editor writes Config itself, from the definition, after each change.
        params.ownerWrites = true;
        grid = std::make_unique<CTableGrid>(params);
        grid->show();
        // The navigator starts from the grid's positions and follows WM_GRID_STATECHANGED from
        // then on.
        navigator->SetState(grid->CurrentPos(), grid->LastPos());
    }
    createdWidth = width();
    createdHeight = height();
    return true;
}

void CColPropertiesDlg::ShowDaoError(const CDaoException& e) const
{
    DaoErrorBox(e, MB_OK);
}

void CColPropertiesDlg::Refocus()
{
    if (grid) grid->FocusColumn(-1);
}

bool CColPropertiesDlg::IsDatabaseOpen() const
{
    // The editor keeps the connection it was given: reopening would give up
    // the exclusive use the changes need.
    return database && database->IsOpen();
}

bool CColPropertiesDlg::OpenConfig(bool clear)
{
    if (!IsDatabaseOpen()) return false;
    // The recordset object is made once and reused; it is opened only while closed.
    if (!config) config = std::make_unique<CDaoRecordset>(database);
    const std::string sql = "SELECT * FROM " + BracketName(configName);
    try {
        if (!config->IsOpen()) config->Open(dbOpenDynaset, sql);
        // Clearing deletes every Config row, then reopens the recordset so it holds no stale rows.
        // A failed delete is shown, but the reopen still happens.
        if (clear) {
            try {
                database->Execute("DELETE FROM " + BracketName(configName), dbFailOnError);
            } catch (const CDaoException& e) {
                ShowDaoError(e);
            }
            config->Close();
            config->Open(dbOpenDynaset, sql);
        }
    } catch (const CDaoException& e) {
        ShowDaoError(e);
        return false;
    }
    return true;
}

int CColPropertiesDlg::CountTargetFields()
{
    try {
        CDaoRecordset rs(database);
        rs.Open(dbOpenDynaset, "SELECT * FROM " + BracketName(targetName));
        // targetLastPos is -1 for an empty table and otherwise the last record's absolute
        // position, for example 0 for a single record. The rest of the dialog reads -1 as having
        // no records.
        targetLastPos = -1;
        if (!rs.IsEOF()) {
            rs.MoveLast();
            targetLastPos = rs.GetAbsolutePosition();
        }
        const int count = rs.GetFieldCount();
        rs.Close();
        return count;
    } catch (const CDaoException& e) {
        ShowDaoError(e);
        return -1;
    }
}

bool CColPropertiesDlg::AddConfigRow(const CDaoFieldInfo& field, int row)
{
    try {
        // A row already being added or edited is filled in place rather than starting another
        // AddNew.
        const short mode = config->GetEditMode();
        if (mode != dbEditAdd && mode != dbEditInProgress) config->AddNew();
        // The width comes from the caller's array at leadingColumns + row, or 0 without an array.
        const ConfigRow texts = ConfigRowOf(DescOf(field), gridWidths ? gridWidths[leadingColumns + row] : 0);
        for (int c = 0; c < ConfigColumn::Count; ++c)
            config->SetFieldValue(ConfigColumnNames[size_t(c)], COleVariant(texts[size_t(c)]));
    } catch (const CDaoException& e) {
        ShowDaoError(e);
        return false;
    }
    return true;
}

bool CColPropertiesDlg::RefillConfig(bool clear)
{
    // Opening Config and counting the target's fields must both succeed before any row is written.
    if (!OpenConfig(clear)) return false;
    if (CountTargetFields() < 0) return false;
    listed = 0;
    hasTableId = false;
    try {
        CDaoTableDef def(database);
        def.Open(targetName);
        const int count = def.GetFieldCount();
        // Fields before leadingColumns are never listed, and TableID is set aside wherever it
        // stands. listed therefore counts only editable columns, up to MaxColumnEntries.
        for (int i = leadingColumns; i < count; ++i) {
            CDaoFieldInfo f;
            def.GetFieldInfo(i, f, AFX_DAO_ALL_INFO);
            if (IsTableId(f.m_strName)) {
                tableIdField = f;
                hasTableId = true;
                continue;
            }
            if (listed >= MaxColumnEntries) break;
            if (!AddConfigRow(f, listed)) return false;
            try {
                // A failed Update cancels the pending addition so Config keeps no half-written
                // row.
                config->Update();
            } catch (const CDaoException& e) {
                config->CancelUpdate();
                ShowDaoError(e);
                return false;
            }
            // The current and pending definitions start out the same, with no change marked.
            entries[size_t(listed)] = ColumnEntry{f, f, false};
            ++listed;
        }
        def.Close();
        // Requery makes the new rows, and their bookmarks, visible to GetBookmarks and the grid.
        config->Requery();
        // The rows were written in the entries' order: each entry's row is
        // known by its key from here on, not by where the list has it.
        entryKeys = config->GetBookmarks();
        // Keys beyond listed are dropped, so entryKeys never has more items than there are listed
        // entries.
        entryKeys.resize(std::min(entryKeys.size(), size_t(listed)));
    } catch (const CDaoException& e) {
        if (targetName.empty())
            AfxMessageBox(
                "The database seem to be corrupted !!\nYou can correct this problem with Access,\nor "
                "alternatively, restart the application,\nand recreate your database !!",
                MB_OK);
        else
            ShowDaoError(e);
        return false;
    }
    // Entries past the listed ones are reset so no earlier definition lingers.
    for (int i = listed; i < MaxColumnEntries; ++i)
        entries[size_t(i)] = ColumnEntry();
    return true;
}

ConfigRow CColPropertiesDlg::RowTexts()
{
    ConfigRow row;
    // One text for each Config column, taken from the grid's current row.
    for (int c = 0; c < ConfigColumn::Count; ++c)
        row[size_t(c)] = grid->GetColumnText(c);
    return row;
}

void CColPropertiesDlg::Restore()
{
    // Only an add is undone here: endAddMode ends it at the next row-change message, and Config is
    // rebuilt without the typed row.
    if (grid && grid->InAddMode()) {
        endAddMode = true;
        KeepTableIdLast();
        RefillConfig(true);
    }
}

void CColPropertiesDlg::MoveWidth(int from, int to)
{
    // Rotates the caller's widths so the width at from lands at to and the ones between shift by
    // one place. For widths A B C D, from 1 to 3 gives A C D B, and from 3 to 1 gives A D B C.
    if (!gridWidths || from == to) return;
    int* first = gridWidths + leadingColumns;
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
}

int CColPropertiesDlg::CurrentEntry() const
{
    // The current row is found by its key in entryKeys. A row without a key, or with an unknown
    // key, gives -1.
    const std::optional<COleVariant> key = grid ? grid->CurrentKey() : std::nullopt;
    if (!key) return -1;
    const auto at = std::find(entryKeys.begin(), entryKeys.end(), *key);
    return at == entryKeys.end() ? -1 : int(at - entryKeys.begin());
}

void CColPropertiesDlg::ApplyRow()
{
    if (!grid) return;
    const int r = CurrentEntry();
    const bool addMode = grid->InAddMode();
    // Editing a row that is not among the entries does nothing.
    if (!addMode && r < 0) return;
    const bool hasRecords = targetLastPos != -1;
    const ConfigRow row = RowTexts();

    // The first indexedColumns entries are the indexed fields.
    const bool indexedRow = !addMode && r < indexedColumns;
    // When the table has records, or the row is indexed, only the typed width is kept. Config is
    // then rebuilt from the definition, which discards the other typed values.
    if (!addMode && (hasRecords || indexedRow)) {
        if (!hasRecords)
            AfxMessageBox(
                "This is an indexed field !!\nOnly the \"GridColWidth\" field value wil be\nupdated !! "
                "The rest will be restored back to \ntheir original values !!",
                MB_OK);
        if (gridWidths) gridWidths[leadingColumns + r] = LeadingInteger(row[ConfigColumn::GridColWidth]);
        KeepTableIdLast();
        RefillConfig(true);
        return;
    }

    // A refusal from RowRefusal is shown with its own caption, and any add in progress is dropped.
    if (const EditorMessage refusal = RowRefusal(row); !refusal.text.empty()) {
        AfxMessageBox(refusal.text, MB_OK, refusal.caption);
        Restore();
        return;
    }

    PositionFrame frame;
    frame.leading = leadingColumns;
    frame.indexedCount = indexedColumns;
    frame.configEmpty = listed == 0;
    // firstFree is the position of the first entry past the indexed ones. When every listed entry
    // is indexed, it is the position just after the last one, and it is leadingColumns when
    // nothing is listed.
    frame.firstFree = indexedColumns < listed ? ListedPosition(indexedColumns)
                                              : (listed ? ListedPosition(listed - 1) + 1 : leadingColumns);
    frame.lastListed = listed ? ListedPosition(listed - 1) : leadingColumns;
    frame.addMode = addMode;
    frame.tableHasRecords = hasRecords;
    const PositionChoice choice = ChoosePosition(row[ConfigColumn::ColPos], frame);
    // ChoosePosition may move the position past the indexed columns, and the user is then told so.
    if (choice.movedPastIndexed) AfxMessageBox(IndexedPositionNotice(indexedColumns), MB_OK);
    const int p = choice.position;

    if (!addMode) {
        const CDaoFieldInfo& old = entries[size_t(r)].current;
        // A declined rename question returns before any change is marked, so the table definition
        // is left as it was.
        if (!CheckLinkedRename(old.m_strName, row[ConfigColumn::ColName], old.m_nOrdinalPosition, p,
                               old.m_nType)) {
            AfxMessageBox("Field Properties restored !!", MB_OK);
            return;
        }
    }

    ColumnDesc desc;
    ColumnOfRow(row, p, desc);
    const int w = LeadingInteger(row[ConfigColumn::GridColWidth]);
    // An add fills the entry after the last listed one: with 7 listed it is entry 7. An entry past
    // MaxColumnEntries stops here with nothing changed.
    const int j = addMode ? listed : r;
    if (j >= MaxColumnEntries) return;
    entries[size_t(j)].pending = FieldOf(desc);
    entries[size_t(j)].changed = true;
    change = addMode ? Change::Add : Change::Edit;
    pendingWidth = w;

    // A failed add also ends add mode at the next row change; a failed edit does not.
    if (!ApplyToTableDef() && addMode) endAddMode = true;
    KeepTableIdLast();
    RefillConfig(true);
}

bool CColPropertiesDlg::ApplyToTableDef()
{
    int j = -1;
    // The first entry marked as changed is applied. Its mark is cleared before the attempt, so a
    // change that fails is not tried again.
    for (int i = 0; i < MaxColumnEntries && j < 0; ++i)
        if (entries[size_t(i)].changed) j = i;
    if (j < 0) return false;
    ColumnEntry& entry = entries[size_t(j)];
    entry.changed = false;
    // When the grid is not editing, the change is treated as a delete whatever was recorded.
    if (grid && !grid->IsEditing()) change = Change::Delete;

    // The change, the place of TableID and the catalog go together: a
    // failure anywhere leaves the table as it was.
    try {
        CDaoTransaction tx(*database);
        CDaoTableDef def(database);
        def.Open(targetName);
        switch (change) {
        case Change::Delete:
            def.DeleteField(entry.current.m_strName);
            break;
        case Change::Edit: {
            CDaoFieldInfo next = entry.pending;
            def.AlterField(entry.current.m_strName, next);
            if (entry.pending.m_nOrdinalPosition != entry.current.m_nOrdinalPosition)
                def.MoveField(next.m_strName, entry.pending.m_nOrdinalPosition);
            break;
        }
        case Change::Add: {
            CDaoFieldInfo next = entry.pending;
            // A new field is created at the end of the table and then moved to the chosen
            // position.
            next.m_nOrdinalPosition = static_cast<short>(def.GetFieldCount());
            def.CreateField(next);
            def.MoveField(next.m_strName, entry.pending.m_nOrdinalPosition);
            break;
        }
        }
        // Moving TableID to MaxColumnEntries places it after every listed column.
        if (hasTableId) def.MoveField(tableIdField.m_strName, MaxColumnEntries);
        tx.Commit();
    } catch (const CDaoException& e) {
        ShowDaoError(e);
        return false;
    }

    // The widths follow their columns; a change that failed moves none.
    if (!gridWidths) return true;
    switch (change) {
    case Change::Delete:
        // A delete rotates the deleted column's width to slot MaxColumnEntries - 1 and then zeroes
        // that slot.
        MoveWidth(j, MaxColumnEntries - leadingColumns - 1);
        gridWidths[MaxColumnEntries - 1] = 0;
        break;
    case Change::Edit:
        gridWidths[leadingColumns + j] = pendingWidth;
        // The target slot is clamped to the listed range. With 5 listed and 2 leading columns,
        // position 9 moves the width to slot 4.
        MoveWidth(j,
                  std::clamp(entry.pending.m_nOrdinalPosition - leadingColumns, 0, std::max(0, listed - 1)));
        break;
    case Change::Add:
        gridWidths[leadingColumns + listed] = pendingWidth;
        // A new column may go one past the last listed slot, so the clamp runs up to listed.
        MoveWidth(listed, std::clamp(entry.pending.m_nOrdinalPosition - leadingColumns, 0, listed));
        break;
    }
    return true;
}

void CColPropertiesDlg::KeepTableIdLast()
{
    // Acts only while the grid is in edit mode, TableID exists and the database is open.
    if (!hasTableId || !IsDatabaseOpen() || !grid || !grid->InEditMode()) return;
    try {
        CDaoTableDef def(database);
        def.Open(targetName);
        if (def.GetFieldCount() > 0) {
            CDaoFieldInfo last;
            def.GetFieldInfo(def.GetFieldCount() - 1, last);
            // When the last field is not TableID, TableID is moved back to the end.
            if (!IsTableId(last.m_strName)) def.MoveField(tableIdField.m_strName, MaxColumnEntries);
        }
    } catch (const CDaoException& e) {
        ShowDaoError(e);
    }
}

bool CColPropertiesDlg::CheckLinkedRename(const std::string& oldName, const std::string& newName,
                                          int oldPosition, int newPosition, int oldType)
{
    const std::string question = LinkedRenameQuestion(targetName, oldName, newName, oldPosition, newPosition,
                                                      oldType, grid && grid->InAddMode());
    // An empty question means the change needs no confirmation.
    if (question.empty()) return true;
    return AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

// ---------------------------------------------------------------- buttons

void CColPropertiesDlg::OnAddColumn()
{
    if (!grid) return;
    grid->BeginAdd();
    // edited records that the user began a change, whether or not it is saved.
    if (grid->InAddMode()) edited = true;
}

void CColPropertiesDlg::OnEditColumn()
{
    if (!grid) return;
    // A non-empty table gets this warning, but the edit still begins; ApplyRow then keeps only the
    // width.
    if (targetLastPos != -1) {
        // snprintf cuts the message to 600 bytes if the table name is long.
        char text[600];
        std::snprintf(
            text, sizeof text,
            "This %s table contain active records and\ncannot be Edited !!   However, Adding, or "
            "Deleting\ncolumns are permitted. The only field that you can\ncurrently change is the "
            "\"GridColWidth\" field. The\ntable must be empty (no records) if you wish to add\ncolumns "
            "into a specific location,  or edit (change)\nthe name or other criteria !!",
            targetName.c_str());
        AfxMessageBox(std::string(text), MB_OK);
    }
    grid->BeginEdit();
    if (grid->InEditMode()) edited = true;
}

void CColPropertiesDlg::OnDeleteColumn()
{
    // Nothing happens when the grid has no rows.
    if (!grid || grid->LastPos() == -1) return;
    const int r = CurrentEntry();
    if (r < 0) return;
    // Indexed entries cannot be deleted.
    if (r < indexedColumns) {
        AfxMessageBox("This is an indexed field !!\nDeleting this field is not allowed !!", MB_OK);
        Refocus();
        return;
    }
    const long before = grid->LastPos();
    grid->DeleteRow();
    // Add mode is turned off once the grid has no rows left.
    if (grid->LastPos() == -1) grid->SetAddMode(false);
    // Only a row the grid actually removed is taken to the table definition.
    if (grid->LastPos() < before) {
        entries[size_t(r)].changed = true;
        change = Change::Delete;
        ApplyToTableDef();
        RefillConfig(true);
        // Config was filled again under the grid, whether the change was made or not.
        grid->ResetToFirst(true);
        edited = true;
    }
    KeepTableIdLast();
    // When no column remains, an add begins at once.
    if (listed == 0) OnAddColumn();
    Refocus();
}

void CColPropertiesDlg::OnCancelEdits()
{
    if (grid && grid->IsEditing()) grid->EndEditPrompt(true, 0);
    Refocus();
}

void CColPropertiesDlg::OnHelp()
{
    ShowHelp(ColPropId::HelpContext);
    Refocus();
}

void CColPropertiesDlg::OnPrintSettings()
{
    if (!grid || listed == 0) return;
    // Printing is refused while a row is being added or edited.
    if (grid->IsEditing()) {
        ShowWarning(grid->InAddMode() ? "Table in Add Mode !!\nCancel first before continuing !!"
                                      : "Table in Edit Mode !!\nCancel first before continuing !!");
        Refocus();
        return;
    }
    if (!OpenConfig(false)) return;
    CMainFrame* frame = HasTheApp() ? TheApp().MainFrame() : nullptr;
    if (frame) {
        DaoRowSource rows(*config);
        PrintListSpec spec;
        spec.MainSet = &rows;
        spec.LinkColumn = 0;
        spec.KeyWidth = -1;
        // The first two report columns get width 4, and each of the others gets 11.
        spec.MainWidths[0] = 4;
        spec.MainWidths[1] = 4;
        for (int i = 2; i < PrintWidthSlots; ++i)
            spec.MainWidths[i] = 11;
        // A solid grid-line setting is switched to dotted before this report.
        if (frame->GridLineMode.IsSet(GridLine::Solid)) frame->GridLineMode.Set(GridLine::Dotted);
        frame->ListKind = ListKind::ColumnProperties;
        frame->PrintListToReport(&spec, nullptr);
        printed = true;
    }
    // The dialog closes as rejected whether or not a main frame was there; printed is set only
    // when the report was sent.
    reject();
}

// ---------------------------------------------------------------- messages

LRESULT CColPropertiesDlg::onMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // No message is handled until the grid exists.
    if (!grid) return 0;
    switch (msg) {
    case WM_NAVIGATE:
        grid->Navigate(int(wParam));
        break;
    case WM_GRID_STATECHANGED:
        if (navigator) navigator->SetState(grid->CurrentPos(), grid->LastPos());
        Refocus();
        break;
    case WM_GRID_ROWCHANGED:
        if (grid->InAddMode()) {
            // The count is the leading columns plus the listed ones plus TableID. With 2 leading
            // and 10 listed plus TableID that makes 13, and the add is refused when this exceeds
            // MaxTableColumns - 2.
            const int columns = leadingColumns + listed + (hasTableId ? 1 : 0);
            if (columns > MaxTableColumns - leadingColumns) {
                AfxMessageBox("Max fields allowed for this table reached\nField cannot be added !!",
                              MB_OK | MB_ICONEXCLAMATION);
                grid->EndEditPrompt(true, 1);
            }
            // endAddMode is set by Restore or by a failed add; the add ends here, at the next row
            // change.
            if (endAddMode) {
                endAddMode = false;
                grid->EndEditPrompt(true, 1);
            }
        }
        break;
    case WM_GRID_BEFOREUPDATE:
        // Updates reach ApplyRow only while a row is being edited or added.
        if (grid->IsEditing()) ApplyRow();
        break;
    }
    return 0;
}

void CColPropertiesDlg::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    QPainter painter(this);
    // Tells the user whether column changes are limited to the width.
    DrawLabel(painter, 110, 41,
              targetLastPos == -1 ? QStringLiteral("This table is empty !!")
                                  : QStringLiteral("This table is NOT empty !!"),
              nullptr, DarkRed);
    // The pictures beside the buttons give their room to the buttons when
    // the dialog is narrowed.
    if (HasTheApp() && width() >= DluX(FullWidthDlu)) {
        const auto& bitmaps = TheApp().ButtonBitmaps;
        if (bitmaps[1]) painter.drawPixmap(4, 6, *bitmaps[1]);
        if (bitmaps[0]) painter.drawPixmap(557, 9, *bitmaps[0]);
    }
}

void CColPropertiesDlg::closeEvent(QCloseEvent* event)
{
    // Marks a close from the window frame, as opposed to one from the dialog's buttons.
    closedByUser = true;
    CDialog::closeEvent(event);
}

bool CColPropertiesDlg::focusNextPrevChild(bool next)
{
    // Tab goes through the grids first, then the buttons row by row.
    return FocusNextInReadingOrder(this, next) || CDialog::focusNextPrevChild(next);
}
