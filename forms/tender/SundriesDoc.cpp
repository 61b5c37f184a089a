/*
 * Sets up the Project Sundries document, with the Sundries table at index 0 and the Projects table
 * at index 1. LoadColumns reads the Sundries fields into the shown column list, select list and
 * stored widths, then calls LoadProjectsColumns to do the same for Projects under the form's
 * dependency selection. BuildLinkMap then pairs shown Projects columns with shown Sundries columns
 * from the names those loads stored, so it must run after them. The key-column lookups and the SQL
 * built by BuildTableSql rest on those results.
 */
#include "forms/tender/SundriesDoc.h"

#include "app/Application.h"
#include "app/DaoErrorBox.h"
#include "app/core/Roles.h"
#include "app/core/Settings.h"
#include "forms/framework/UserMessageBox.h"
#include "forms/tender/BillofQtyDoc.h"
#include "forms/framework/core/FormColumns.h"
#include "forms/framework/core/SqlText.h"
#include "forms/tender/core/BillofQtyLinks.h"
#include "forms/tender/core/SundriesColumns.h"

#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"

CSundriesDoc::CSundriesDoc()
    : CRecordFormDoc(RecordFormTables{TableRole::Sundries,
                                      TableKind::Sundries,
                                      "Sundries",
                                      {{TableRole::Projects, TableKind::Projects}}})
{
    // -1 in every slot means no Projects column is linked, so ProjectKeyColumn gives -1 until
    // BuildLinkMap finds a pair.
    Links.fill(-1);
}

std::string CSundriesDoc::FormTitle() const
{
    return "Project Sundries (Diverse Items) Form";
}

bool CSundriesDoc::LoadColumns(int)
{
    // Index 0 names the Sundries table and index 1 the Projects table; either one unnamed stops
    // the load before any field is read.
    if (TableName(0).empty() || TableName(1).empty()) {
        AfxMessageBox(NoColumnsText(TableName(0).empty() ? "Sundries" : "Projects"));
        return false;
    }
    std::vector<ColumnField> fields;
    try {
        // A field's source name, when set, stands in for its name, and its place in the list
        // becomes its ordinal.
        for (const auto& info : TableFields(TableName(0)))
            fields.push_back({info.m_strSourceField.empty() ? info.m_strName : info.m_strSourceField, info.m_nType,
                              static_cast<int>(fields.size()), info.m_lAttributes});
    } catch (const CDaoException& e) {
        // A DAO failure while reading the table definition is shown, and the load stops with the
        // earlier lists untouched.
        DaoErrorBox(e);
        return false;
    }
    const FormColumnList list = LoadSundriesColumns(fields);
    if (list.failure) {
        ShowUserMessageNoOwner(*list.failure);
        return false;
    }
    // Both rows are emptied first so that no name from an earlier, longer load lingers; past 16
    // columns the names are dropped from these arrays.
    AllColumnNames[0].fill({});
    ShownColumnNames[0].fill({});
    for (std::size_t j = 0; j < fields.size() && j < 16; ++j)
        AllColumnNames[0][j] = fields[j].name;
    for (std::size_t p = 0; p < list.names.size() && p < 16; ++p)
        ShownColumnNames[0][p] = list.names[p];
    SelectList = list.selectList;
    ColumnIndex = list.columnIndex;
    LongBinaryCount = list.longBinaryCount;
    LongBinaryPositions = list.longBinaryPositions;
    // Saved widths of the main slot are mapped onto the shown columns only when an application
    // object exists.
    if (HasApp()) {
        const auto& widths = App().GridColumnWidths[MainSlot()];
        StoredWidths = StoredColumnWidths(list, widths.data(), static_cast<int>(widths.size()));
    }
    // The Sundries load counts as done only if the Projects load succeeds too.
    return LoadProjectsColumns();
}

bool CSundriesDoc::LoadProjectsColumns()
{
    std::vector<LoaderField> fields;
    try {
        fields = LoaderFieldsOf(TableFields(TableName(1)));
    } catch (const CDaoException& e) {
        DaoErrorBox(e);
        return false;
    }
    // Null when there is no application object.
    const DependencyFlags* selection =
        HasApp() ? App().DependencySelection(DependencySelectionIndex::SundriesProjects) : nullptr;
    const LoadedColumns loaded = LoadBillofQtyColumns(BillofQtyTable::Projects, fields, 0, selection);
    if (loaded.failure) {
        ShowUserMessageNoOwner(*loaded.failure);
        return false;
    }
    ProjectsSelect = loaded.selectList;
    // LinkedSelect starts as a copy of the Projects select list.
    LinkedSelect = ProjectsSelect;
    ProjectsTypes = loaded.shownTypes;
    ProjectsColumnChoices = SundriesProjectChoices(fields);
    AllColumnNames[1].fill({});
    ShownColumnNames[1].fill({});
    ProjectsGridWidths.fill(0);
    for (std::size_t j = 0; j < loaded.allNames.size() && j < 16; ++j)
        AllColumnNames[1][j] = loaded.allNames[j];
    for (std::size_t p = 0; p < loaded.shownNames.size() && p < 16; ++p) {
        ShownColumnNames[1][p] = loaded.shownNames[p];
        // Each shown column takes the width stored for its ordinal in the Projects slot: a shown
        // column 2 with ordinal 5 gets the width at index 5.
        if (HasApp())
            ProjectsGridWidths[p] =
                App().GridColumnWidths[TableSlotOf(TableRole::Projects)][size_t(loaded.shownOrdinals[p])];
    }
    return true;
}

bool CSundriesDoc::BuildLinkMap()
{
    // The Sundries list was checked by the caller; the Projects list is checked here.
    if (SundriesSelect.empty()) return false;
    if (ProjectsSelect.empty()) {
        AfxMessageBox(NoColumnsText("Projects"));
        return false;
    }
    // Only non-empty names are collected, so a position in either list is that table's shown
    // column number.
    std::vector<LinkColumn> projects, sundries;
    for (const auto& name : ShownColumnNames[1])
        if (!name.empty()) projects.push_back({name});
    for (const auto& name : ShownColumnNames[0])
        if (!name.empty()) sundries.push_back({name});
    const auto links = BuildProjectLinks(projects, {sundries}, TableName(1));
    Links.fill(-1);
    LinkMap.Clear();
    for (std::size_t p = 0; p < links.size() && p < Links.size(); ++p) {
        // links[p][0] is the Sundries column matching Projects column p in the single dependent
        // list, or -1.
        const int k = links[p][0];
        // If Projects columns 0 and 3 both match Sundries column 2, LinkMap(2,0) keeps 0, the
        // first one found.
        Links[p] = k;
        // The form's map goes the other way: a Sundries column to its Projects column.
        if (k >= 0 && LinkMap.At(k, 0) == -1) LinkMap.Set(k, 0, static_cast<int>(p));
    }
    return true;
}

int CSundriesDoc::ProjectKeyColumn() const
{
    // The lowest linked Projects column is the key; for Links = {-1, 4, -1, ...} it gives 1.
    for (int p = 0; p < 16; ++p)
        if (Links[size_t(p)] != -1) return p;
    return -1;
}

int CSundriesDoc::SundriesKeyColumn() const
{
    const int p = ProjectKeyColumn();
    // With the example above this gives 4, the Sundries column holding the project key.
    return p == -1 ? -1 : Links[size_t(p)];
}

std::string CSundriesDoc::BuildTableSql(int kind, const std::string& criteria, bool deleteForm) const
{
    // Any kind other than Sundries is served from the Projects list.
    const bool sundries = kind == TableKind::Sundries;
    const std::string& select = sundries ? SundriesSelect : ProjectsSelect;
    const std::string name = TableName(sundries ? 0 : 1);
    // A missing select list or table name yields empty text instead of SQL.
    if (select.empty() || name.empty()) return {};
    return ::BuildTableSql(select, name, criteria, deleteForm);
}
