/*
 * Builds the Materials document and maps each Materials column to its match in the Supplier,
 * bill-list and Components tables. Table indexes 0 to 3 stand for Materials, Supplier, bill list
 * and Components throughout. BuildLinkMap needs the Supplier pick list loaded first and then fills
 * LinkMap column by column. BuildTableSql writes each table's SQL from that table's own select
 * list.
 */
#include "forms/masterdata/MaterialsDoc.h"

#include "app/Application.h"
#include "app/DaoErrorBox.h"
#include "app/core/Roles.h"
#include "app/core/Settings.h"
#include "forms/framework/core/FieldKind.h"
#include "forms/framework/core/SqlText.h"
#include "forms/masterdata/core/MaterialsLinkMap.h"

#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"

CMaterialsDoc::CMaterialsDoc()
    : CRecordFormDoc(RecordFormTables{TableRole::Materials,
                                      TableKind::Materials,
                                      "Materials",
                                      {{TableRole::Supplier, TableKind::Supplier},
                                       {TableRole::MaterialBillList, TableKind::MaterialBillList},
                                       {TableRole::Components, TableKind::Components}},
                                      true})
{
}

bool CMaterialsDoc::LoadSupplierColumns()
{
    // Table 1 is the Supplier table, and the result goes into SupplierPick's columns and select
    // list.
    return LoadPickList(1, TableRole::Supplier, DependencySelectionIndex::MaterialsSupplier, 2, SupplierPick);
}

bool CMaterialsDoc::BuildLinkMap()
{
    // The pick list is known before the link map and the recordsets; the
    // pattern has found the tables and the Materials columns by now.
    if (!LoadSupplierColumns()) return false;
    // A Supplier table with no columns is reported; an empty Materials select list fails without a
    // message.
    if (SupplierPick.columns.selectList.empty()) {
        AfxMessageBox(NoColumnsText("Supplier"));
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
            // A column counts as currency when the Materials field of that name is dbCurrency; a
            // column with no such field is not currency.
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
        // Each match result is read by Materials column index below.
        const auto supplier = MatchSupplierColumns(ColumnNames(), SupplierPick.columns.names, TableName(1));
        const auto bill = MatchUsingColumns(materials, usingTable(2), TableName(0));
        const auto components = MatchUsingColumns(materials, usingTable(3), TableName(0));
        LinkMap.Clear();
        // Columns past LinkMap::Columns get no entries.
        for (std::size_t i = 0; i < materials.size() && i < static_cast<std::size_t>(::LinkMap::Columns);
             ++i) {
            const int c = static_cast<int>(i);
            LinkMap.Set(c, SupplierLink, supplier[i]);
            LinkMap.Set(c, BillListLink, bill[i]);
            LinkMap.Set(c, ComponentsLink, components[i]);
        }
    } catch (const CDaoException& e) {
        DaoErrorBox(e);
        return false;
    }
    return true;
}

std::vector<CDaoFieldInfo> CMaterialsDoc::LinkedFields(int tableIndex) const
{
    return TableFields(TableName(tableIndex));
}

std::string CMaterialsDoc::BuildTableSql(int tableKind, const std::string& clause, bool deleteMode) const
{
    switch (tableKind) {
    case TableKind::Supplier:
        // An empty string comes back when the Supplier table or its select list is missing, and
        // likewise when the bill-list or Components table is absent.
        return TableName(1).empty() || SupplierPick.columns.selectList.empty()
                   ? std::string()
                   : ::BuildTableSql(SupplierPick.columns.selectList, TableName(1), clause, deleteMode);
    case TableKind::MaterialBillList:
        return TableName(2).empty() ? std::string()
                                    : ::BuildTableSql(LinkedSelect, TableName(2), clause, deleteMode);
    case TableKind::Components:
        return TableName(3).empty() ? std::string()
                                    : ::BuildTableSql(ComponentsSelect, TableName(3), clause, deleteMode);
    default:
        // Every other kind, Materials or not, gets the base class's Materials SQL.
        return CRecordFormDoc::BuildTableSql(TableKind::Materials, clause, deleteMode);
    }
}
