#include "forms/masterdata/MaterialsDoc.h"

#include "app/Application.h"
#include "app/core/Roles.h"
#include "forms/framework/core/FieldKind.h"
#include "forms/framework/core/SqlText.h"
#include "forms/masterdata/core/MaterialsLinkMap.h"

#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"

namespace {

bool IsTableId(const std::string& name)
{
    return UpperAscii(name) == "TABLEID";
}

} // namespace

CMaterialsDoc::CMaterialsDoc()
    : CRecordFormDoc(RecordFormTables{TableRole::Materials,
                                      TableKind::Materials,
                                      "Materials",
                                      {{TableRole::Supplier, TableKind::Supplier},
                                       {TableRole::MaterialBillList, TableKind::MaterialBillList},
                                       {TableRole::Components, TableKind::Components}}})
{
}

bool CMaterialsDoc::LoadSupplierColumns()
{
    SupplierSelect.clear();
    SupplierColumnNames.clear();
    SupplierFieldNames.clear();
    SupplierWidths.fill(0);
    SupplierDependencyColumns.fill({});
    std::vector<CDaoFieldInfo> fields;
    try {
        fields = TableFields(TableName(1));
    } catch (const CDaoException& e) {
        AfxMessageBox(e.Description());
        return false;
    }
    const DependencyFlags* shown = HasApp() ? App().DependencySelection(DependencySelectionIndex::MaterialsSupplier) : nullptr;
    const auto& widths = App().GridColumnWidths[TableSlotOf(TableRole::Supplier)];
    std::vector<std::string> listed;
    std::size_t offered = 0;
    for (std::size_t ordinal = 0; ordinal < fields.size(); ++ordinal) {
        const auto& field = fields[ordinal];
        SupplierFieldNames.push_back(field.m_strName);
        const bool eligible = field.m_nType != dbLongBinary && field.m_nType != dbMemo &&
                              !(field.m_lAttributes & dbHyperlinkField) && !IsTableId(field.m_strName);
        if (!eligible) continue;
        if (ordinal >= 2 && offered < SupplierDependencyColumns.size())
            SupplierDependencyColumns[offered++] = {field.m_strName, int(ordinal)};
        if (shown && (ordinal >= shown->size() || !(*shown)[ordinal])) continue;
        if (listed.size() < SupplierWidths.size() && ordinal < widths.size())
            SupplierWidths[listed.size()] = widths[ordinal];
        listed.push_back(field.m_strName);
    }
    SupplierColumnNames = listed;
    SupplierSelect = listed.empty() ? std::string() : BuildSelectList(listed);
    return true;
}

bool CMaterialsDoc::BuildLinkMap()
{
    // The pick list is known before the link map and the recordsets; the
    // pattern has found the tables and the Materials columns by now.
    if (!LoadSupplierColumns()) return false;
    if (SupplierSelect.empty()) {
        AfxMessageBox(
            QStringLiteral("No columns found to display in Supplier Table !!\nOperation Cancelled !!"));
        return false;
    }
    if (SelectList.empty()) return false;
    try {
        std::vector<MaterialsLinkColumn> materials;
        const auto mainFields = TableFields(TableName(0));
        FieldNames.clear();
        for (const auto& f : mainFields)
            FieldNames.push_back(f.m_strName);
        for (const auto& name : ColumnNames()) {
            bool currency = false;
            for (const auto& f : mainFields)
                if (f.m_strName == name) currency = f.m_nType == dbCurrency;
            materials.push_back({name, currency});
        }
        const auto usingTable = [&](int index) {
            std::vector<MaterialsLinkColumn> columns;
            for (const auto& f : TableFields(TableName(index)))
                columns.push_back({f.m_strName, f.m_nType == dbCurrency});
            return columns;
        };
        const auto supplier = MatchSupplierColumns(ColumnNames(), SupplierColumnNames, TableName(1));
        const auto bill = MatchUsingColumns(materials, usingTable(2), TableName(0));
        const auto components = MatchUsingColumns(materials, usingTable(3), TableName(0));
        LinkMap.Clear();
        for (std::size_t i = 0; i < materials.size() && i < static_cast<std::size_t>(::LinkMap::Columns);
             ++i) {
            const int c = static_cast<int>(i);
            LinkMap.Set(c, SupplierLink, supplier[i]);
            LinkMap.Set(c, BillListLink, bill[i]);
            LinkMap.Set(c, ComponentsLink, components[i]);
        }
    } catch (const CDaoException& e) {
        AfxMessageBox(e.Description());
        return false;
    }
    return true;
}

std::string CMaterialsDoc::BuildTableSql(int tableKind, const std::string& clause, bool deleteMode) const
{
    switch (tableKind) {
    case TableKind::Supplier:
        return TableName(1).empty() || SupplierSelect.empty()
                   ? std::string()
                   : ::BuildTableSql(SupplierSelect, TableName(1), clause, deleteMode);
    case TableKind::MaterialBillList:
        return TableName(2).empty() ? std::string()
                                    : ::BuildTableSql(LinkedSelect, TableName(2), clause, deleteMode);
    case TableKind::Components:
        return TableName(3).empty() ? std::string()
                                    : ::BuildTableSql(ComponentsSelect, TableName(3), clause, deleteMode);
    default:
        return CRecordFormDoc::BuildTableSql(TableKind::Materials, clause, deleteMode);
    }
}
