// Config Database: the launcher of the column-properties editor, and the
// work table it makes.

#include "app/DaoErrorBox.h"
#include "app/core/Roles.h"
#include "forms/framework/core/FieldKind.h"
#include "forms/framework/core/SqlText.h"
#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"
#include "shell/AppPasswordDlg.h"
#include "shell/ColPropTableSelDlg.h"
#include "shell/ColPropertiesDlg.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"
#include "shell/core/ConfigRow.h"

#include <algorithm>

// Config holds texts only; its DataType rule keeps out what no column type answers.
bool CColPropertiesDlg::CreateConfigTable(CDaoDatabase& db)
{
    try {
        CDaoTableDefInfo info;
        bool exists = true;
        // Any DAO error from this lookup counts as the table being absent; errors from the delete,
        // create or append below still reach the outer handler.
        try {
            db.GetTableDefInfo(ConfigTableName, info);
        } catch (const CDaoException&) {
            exists = false;
        }
        // A Config left behind is the program's own work table: it holds nothing to keep.
        if (exists) db.DeleteTableDef(ConfigTableName);
        CDaoTableDef def(&db);
        def.Create(ConfigTableName);
        // Config column c gets ordinal position c, so the table's fields follow the ConfigColumn
        // numbering and the ConfigColumnNames order.
        for (int c = 0; c < ConfigColumn::Count; ++c) {
            CDaoFieldInfo f;
            f.m_strName = ConfigColumnNames[size_t(c)];
            f.m_nType = dbText;
            f.m_lSize = 255;
            f.m_lAttributes = dbVariableField | dbUpdatableField;
            // Zero length is allowed so that an empty cell is stored as an empty text instead of
            // being refused.
            f.m_bAllowZeroLength = true;
            f.m_nOrdinalPosition = static_cast<short>(c);
            if (c == ConfigColumn::DataType) f.m_strValidationRule = ConfigDataTypeRule();
            def.CreateField(f);
        }
        // The fields exist only in def until Append adds the definition to the database.
        def.Append();
    } catch (const CDaoException& e) {
        // On failure, a Config deleted above stays deleted and the caller gets false.
        DaoErrorBox(e, MB_OK);
        return false;
    }
    return true;
}

// The first listed columns that belong to an index (or number the rows)
// keep their place and cannot go.
int CColPropertiesDlg::IndexedColumnCount(CDaoDatabase& db, const std::string& table)
{
    try {
        CDaoTableDef def(&db);
        def.Open(table);
        std::vector<std::string> indexed;
        for (int i = 0; i < def.GetIndexCount(); ++i) {
            CDaoIndexInfo ix;
            def.GetIndexInfo(i, ix);
            // Names are kept in upper case, so the test below ignores letter case when matching
            // index fields to table fields.
            for (const auto& f : ix.m_pFieldInfos)
                indexed.push_back(UpperAscii(f.m_strName));
        }
        int count = 0;
        // Counting stops at the first field that is neither auto-increment nor in any index. For
        // fields ID (auto), Code (indexed), Name, Ref (indexed), the result is 2, because Name
        // ends the run before Ref.
        for (; count < def.GetFieldCount(); ++count) {
            CDaoFieldInfo f;
            def.GetFieldInfo(count, f);
            const bool keyed =
                (f.m_lAttributes & dbAutoIncrField) ||
                std::find(indexed.begin(), indexed.end(), UpperAscii(f.m_strName)) != indexed.end();
            if (!keyed) break;
        }
        return count;
    } catch (const CDaoException&) {
        return 0;
    }
}

void CMainFrame::OnConfigDatabase()
{
    if (!HasTheApp()) return;
    CTenderApp& app = TheApp();
    // Any nonzero FormOpen entry stops the command, because the database is about to be opened
    // exclusively.
    if (std::any_of(app.FormOpen.begin(), app.FormOpen.end(), [](int open) { return open != 0; })) {
        AfxMessageBox("Some database forms are open !!\nClose all the forms before continuing !!",
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (app.AdministratorPasswordSet()) {
        CAppPasswordDlg password(this, PasswordKind::Administrator);
        if (password.DoModal() != IDOK) return;
    }
    if (!LoadTableMap()) return;
    if (!app.OpenDatabaseExclusively()) return;
    // Every break after the exclusive open still reaches ReopenDatabaseShared below.
    LoadColumnWidths();

    std::array<std::string, TableSelectCount> names;
    std::array<int, TableSelectCount> tableSlots{};
    int offered = 0;
    // Only named slots are offered. tableSlots maps each offered index back to its slot: if slots
    // 0 and 2 are named, names[1] is slot 2's table.
    for (int slot = 0; slot <= TableSlotOf(TableRole::Last); ++slot)
        if (!app.Tables[slot].Name.empty()) {
            tableSlots[size_t(offered)] = slot;
            names[size_t(offered++)] = app.Tables[slot].Name;
        }

    for (;;) {
        CColPropTableSelDlg select(this, names, ConfigTableSelection);
        if (select.DoModal() != IDOK) break;
        int chosen = 0;
        // The first ticked entry is edited; with none ticked, the command ends.
        while (chosen < offered && !ConfigTableSelection[size_t(chosen)])
            ++chosen;
        if (chosen >= offered) break;
        // Config is remade on each pass, so no rows from an earlier table remain.
        // ConfigCreatedThisRun makes ShutDownDatabase drop it at exit.
        if (!CColPropertiesDlg::CreateConfigTable(*app.Database)) break;
        app.ConfigCreatedThisRun = true;

        ColPropertiesSetup setup;
        setup.database = app.Database.get();
        setup.targetName = names[size_t(chosen)];
        setup.indexedColumns = CColPropertiesDlg::IndexedColumnCount(*app.Database, setup.targetName);
        // The editor writes into the application's own width row for that slot, which
        // SaveFormAndColumnSettings then stores.
        setup.gridWidths = app.GridColumnWidths[size_t(tableSlots[size_t(chosen)])].data();
        CColPropertiesDlg editor(this, setup);
        if (!editor.RefillConfig(true)) break;
        const int result = editor.DoModal();
        // Edits are saved on every exit from the editor, before the loop decides whether to
        // continue.
        if (editor.Edited()) SaveFormAndColumnSettings();
        // "Menu" goes back to the table choice; "Exit", the window's close
        // box and a print end the command.
        if (result != IDCANCEL || editor.ClosedByUser() || editor.Printed()) break;
    }
    app.ReopenDatabaseShared();
}
