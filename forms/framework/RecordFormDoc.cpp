/*
 * Builds the document of a record form in a fixed order: open the database, scan the table
 * definitions to find the form's tables by role, load the main table's column list, link its
 * columns with those of each linked table, then open the main recordset. Each step shows its own
 * message and returns false, which leaves the document unbuilt. ScanTableIds fills TableNames,
 * which LoadColumns, BuildLinkMap, LoadPickList and BuildTableSql all read. BuildLinkMap depends
 * on the column names and types that LoadColumns stores. The two recordsets are owned here and
 * closed in the destructor; the database is borrowed from the application.
 */
#include "forms/framework/RecordFormDoc.h"

#include "app/Application.h"
#include "app/DaoErrorBox.h"
#include "app/core/Roles.h"
#include "forms/framework/ListWork.h"
#include "forms/framework/RecordFormView.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/UserMessageBox.h"
#include "forms/framework/core/SqlText.h"

#include "platform/dao/Dao.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"
#include "platform/ui/WinApp.h"

// LinkMap is declared before formTables, so it is sized from tables.linked before tables is moved
// into formTables.
CRecordFormDoc::CRecordFormDoc(RecordFormTables tables)
    : LinkMap(static_cast<int>(tables.linked.size())), formTables(std::move(tables))
{
    // -1 marks a list position with no column ordinal behind it.
    ColumnIndex.fill(-1);
    LongBinaryPositions.fill(-1);
    // Without an application the document has no database, and IsDatabaseOpen then returns false.
    if (HasApp()) Database = App().Database.get();
}

CRecordFormDoc::~CRecordFormDoc()
{
    // The recordsets are closed before the unique_ptr members destroy them, and any error while
    // closing is kept quiet.
    CloseRecordsetQuietly(MainRecordset.get());
    CloseRecordsetQuietly(LinkedRecordset.get());
}

bool CRecordFormDoc::IsDatabaseOpen()
{
    // No connection means no database; a closed connection is reopened through the application
    // when there is one.
    if (!Database) return false;
    if (Database->IsOpen()) return true;
    return HasApp() && App().OpenDatabase();
}

std::string CRecordFormDoc::TableName(int index) const
{
    // Names are stored with a blank on each side, so " Parts " gives "Parts"; an index out of
    // range or a name of blanks only gives an empty string.
    if (index < 0 || index >= static_cast<int>(TableNames.size())) return {};
    const std::string& padded = TableNames[index];
    const auto first = padded.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return padded.substr(first, padded.find_last_not_of(' ') - first + 1);
}

bool CRecordFormDoc::OnNewDocument()
{
    // The order matters: LoadColumns reads the name that ScanTableIds has just stored in
    // TableNames[0].
    if (!IsDatabaseOpen() || !ScanTableIds() || !LoadColumns(0)) return false;
    // An empty select list from LoadColumns means that the main table offers the form no usable
    // column.
    if (SelectList.empty()) {
        AfxMessageBox(NoColumnsText(formTables.label));
        return false;
    }
    if (!BuildLinkMap()) return false;
    // The database is checked again, since the scans may have run on a connection that has since
    // closed.
    if (!Database->IsOpen()) return false;
    try {
        // An existing recordset is reused and closed first, so a second OnNewDocument reopens it
        // instead of building another.
        if (!MainRecordset) MainRecordset = std::make_unique<CDaoRecordset>(Database);
        CloseRecordsetQuietly(MainRecordset.get());
        MainRecordset->m_pDatabase = Database;
        // The work notice lives only for the Open inside this try block.
        CListWork work(*Database, AfxGetMainWnd(), QStringLiteral("Opening the list..."));
        // The main table's full list: no search or sort clause and not a delete statement.
        MainRecordset->Open(dbOpenDynaset, BuildTableSql(formTables.mainKind, "", false));
    } catch (const CDaoException& e) {
        // Cancelled from its progress, the form stays closed as the user asked.
        if (e.ErrorCode() != daoErrCanceled) DaoErrorBox(e);
        return false;
    }
    // The framework's own initialisation runs only once the recordset is open, so a failed open
    // leaves the document unbuilt.
    if (!CDocument::OnNewDocument()) return false;
    SetTitle(ToQ(FormTitle()));
    return true;
}

bool CRecordFormDoc::SaveModified()
{
    // Any record form view that refuses to save stops the close; views of other types are passed
    // over.
    for (CView* view : GetViews())
        if (auto* form = dynamic_cast<CRecordFormView*>(view); form && !form->SaveBeforeClose()) return false;
    return CDocument::SaveModified();
}

void CRecordFormDoc::OnCloseDocument()
{
    CDocument::OnCloseDocument();
    // The document is gone now; the framework rewrote the frame title.
    if (HasApp()) App().AppendToMainTitle(App().MainWindow);
}

bool CRecordFormDoc::ScanTableIds()
{
    // Each table is listed with its name and the default value of its TableID field, when it has
    // one.
    std::vector<TableDefInfo> tables;
    try {
        // One look at the file for the whole scan, not one per table.
        CDaoDatabase::ReadScope scan(*Database);
        const int count = Database->GetTableDefCount();
        for (int i = 0; i < count; ++i) {
            CDaoTableDefInfo tableInfo;
            Database->GetTableDefInfo(i, tableInfo);
            TableDefInfo table{tableInfo.m_strName, std::nullopt};
            // Tables whose names contain "MSys" skip the field lookup but are still listed, with
            // no default.
            if (table.name.find("MSys") == std::string::npos) {
                try {
                    CDaoTableDef def(Database);
                    def.Open(table.name);
                    CDaoFieldInfo field;
                    def.GetFieldInfo("TableID", field, AFX_DAO_ALL_INFO);
                    table.tableIdDefault = field.m_strDefaultValue;
                } catch (const CDaoException&) {
                    // A table without TableID is none of the program's.
                }
            }
            tables.push_back(std::move(table));
        }
    } catch (const CDaoException& e) {
        DaoErrorBox(e);
        return false;
    }

    // The main role comes first, then the linked roles in link-map order, as ScanFormTables
    // expects.
    std::vector<int> roles{formTables.mainRole};
    for (const auto& linked : formTables.linked)
        roles.push_back(linked.role);
    const FormTableScan scan = ScanFormTables(tables, roles);
    if (scan.failure) {
        ShowUserMessageNoOwner(*scan.failure);
        return false;
    }
    auto& entries = App().Tables;
    // Each found name is stored in the application's slot for its role, and only when it differs
    // from the one already stored.
    for (const auto& [role, name] : scan.names) {
        auto& entry = entries[TableSlotOf(role)];
        if (entry.Name != name) entry.Name = name;
    }
    // Slot 0 holds the main table and slot k + 1 the linked table k; with 16 slots at most 15
    // linked names are stored.
    TableNames[0] = " " + entries[MainSlot()].Name + " ";
    for (std::size_t k = 0; k < formTables.linked.size() && k + 1 < TableNames.size(); ++k)
        TableNames[k + 1] = " " + entries[TableSlotOf(formTables.linked[k].role)].Name + " ";
    return true;
}

bool CRecordFormDoc::LoadColumns(int firstColumn)
{
    // An empty main name means the scan stored none, and no columns can be read.
    if (TableName(0).empty()) {
        AfxMessageBox(NoColumnsText(formTables.label));
        return false;
    }
    std::vector<ColumnField> fields;
    try {
        // The definition gives the fields in the order "SELECT *" lists them,
        // without opening a recordset on every row of the table.
        for (const auto& info : TableFields(TableName(0)))
            fields.push_back(
                {info.m_strName, info.m_nType, static_cast<int>(fields.size()), info.m_lAttributes});
    } catch (const CDaoException& e) {
        DaoErrorBox(e);
        return false;
    }
    const FormColumnList list =
        LoadFormColumns(fields, firstColumn, formTables.hyperlinksLast, formTables.memosLast);
    if (list.failure) {
        ShowUserMessageNoOwner(*list.failure);
        return false;
    }
    SelectList = list.selectList;
    ColumnIndex = list.columnIndex;
    LongBinaryCount = list.longBinaryCount;
    LongBinaryPositions = list.longBinaryPositions;
    columnNames = list.names;
    columnTypes.clear();
    // Types are looked up by ordinal through the column index; for example columnIndex[0] = 3
    // gives the type of fields[3] to list position 0.
    for (std::size_t p = 0; p < list.names.size() && p < list.columnIndex.size(); ++p)
        columnTypes.push_back(fields[static_cast<std::size_t>(list.columnIndex[p])].type);
    // The application stores widths by table ordinal; StoredColumnWidths turns them into widths by
    // list position.
    const auto& widths = App().GridColumnWidths[MainSlot()];
    StoredWidths = StoredColumnWidths(list, widths.data(), static_cast<int>(widths.size()));
    return true;
}

std::string CRecordFormDoc::FormTitle() const
{
    return App().Tables[MainSlot()].Name + " Form";
}

LinkMatchRules CRecordFormDoc::LinkRules(int) const
{
    // The default rules for every linked table; a derived document overrides LinkRules to match
    // columns otherwise.
    return LinkMatchRules{2, TableName(0)};
}

bool CRecordFormDoc::BuildLinkMap()
{
    // An empty select list means LoadColumns has not succeeded, and there is nothing to link.
    if (SelectList.empty()) return false;
    try {
        // Linked table k is read from TableNames[k + 1] and fills column k of the link map.
        for (std::size_t k = 0; k < formTables.linked.size(); ++k) {
            std::vector<std::string> linkedNames;
            std::vector<int> linkedTypes;
            for (const auto& info : TableFields(TableName(static_cast<int>(k) + 1))) {
                linkedNames.push_back(info.m_strName);
                linkedTypes.push_back(info.m_nType);
            }
            FillLinkMap(LinkMap, static_cast<int>(k), columnNames, linkedNames,
                        LinkRules(static_cast<int>(k)), columnTypes, linkedTypes);
        }
    } catch (const CDaoException& e) {
        DaoErrorBox(e);
        return false;
    }
    return true;
}

bool CRecordFormDoc::LoadPickList(int tableIndex, int role, int selection, int firstOffered,
                                  PickListColumns& out) const
{
    // out is cleared first, so a failure returns no columns and no widths.
    out = {};
    std::vector<ColumnField> fields;
    try {
        for (const auto& info : TableFields(TableName(tableIndex)))
            fields.push_back(
                {info.m_strName, info.m_nType, static_cast<int>(fields.size()), info.m_lAttributes});
    } catch (const CDaoException& e) {
        DaoErrorBox(e);
        return false;
    }
    // With no application, no dependency selection is passed.
    const DependencyFlags* shown = HasApp() ? App().DependencySelection(selection) : nullptr;
    out.columns = LoadPickColumns(fields, shown, firstOffered);
    if (out.columns.failure) {
        ShowUserMessageNoOwner(*out.columns.failure);
        return false;
    }
    if (HasApp()) {
        const auto& widths = App().GridColumnWidths[TableSlotOf(role)];
        // Widths are taken by the ordinal of each shown column from the role's own table slot; an
        // ordinal out of range leaves a width of 0.
        for (std::size_t p = 0; p < out.columns.ordinals.size() && p < out.widths.size(); ++p) {
            const int ordinal = out.columns.ordinals[p];
            if (ordinal >= 0 && ordinal < static_cast<int>(widths.size())) out.widths[p] = widths[ordinal];
        }
    }
    return true;
}

std::vector<CDaoFieldInfo> CRecordFormDoc::TableFields(const std::string& table) const
{
    // Failures to open or read the definition throw CDaoException, which every caller here
    // catches.
    CDaoTableDef def(Database);
    def.Open(table);
    std::vector<CDaoFieldInfo> fields(static_cast<std::size_t>(def.GetFieldCount()));
    for (std::size_t i = 0; i < fields.size(); ++i)
        def.GetFieldInfo(static_cast<int>(i), fields[i], AFX_DAO_ALL_INFO);
    return fields;
}

std::string CRecordFormDoc::BuildTableSql(int tableKind, const std::string& clause, bool deleteMode) const
{
    // Index 0 is the main table; the last linked entry whose kind matches wins, and a kind that
    // matches none falls back to the main table.
    int index = 0;
    for (std::size_t k = 0; k < formTables.linked.size(); ++k) {
        if (formTables.linked[k].kind == tableKind) index = static_cast<int>(k) + 1;
    }
    const std::string name = TableName(index);
    if (name.empty()) return {};
    // The main table is read through SelectList, a linked table through LinkedSelect.
    return ::BuildTableSql(index ? LinkedSelect : SelectList, name, clause, deleteMode);
}
