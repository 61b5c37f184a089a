/*
 * Loads the Components form's tables and builds the link map that ties Components columns to the
 * Materials, bill-list and Supplier tables, then turns a table kind and a criterion into SQL. The
 * constructor sets the Components table at index 0 and the linked tables after it, so TableName(1)
 * is Materials, TableName(2) the bill list and TableName(3) Supplier. BuildLinkMap needs
 * SelectList to be filled already. It loads both pick lists, reads each table's field definitions
 * and fills FieldNames, BillListFieldNames, BillListCostField and the three link-map rows.
 * BuildTableSql reads those select lists.
 */
#include "forms/masterdata/PartsDoc.h"

#include "app/DaoErrorBox.h"
#include "app/core/Roles.h"
#include "app/core/Settings.h"
#include "forms/framework/core/SqlText.h"
#include "forms/masterdata/core/PartsLinkMap.h"

#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"

CPartsDoc::CPartsDoc()
    : CRecordFormDoc(RecordFormTables{TableRole::Components,
                                      TableKind::Components,
                                      "Components",
                                      {{TableRole::Materials, TableKind::Materials},
                                       {TableRole::MaterialBillList, TableKind::RollUpMaterialBillList},
                                       {TableRole::Supplier, TableKind::Supplier},
                                       // Named twice, so that the dependency setup offers both pick lists.
                                       {TableRole::Materials, TableKind::RollUpMaterials}},
                                      true})
{
}

bool CPartsDoc::LoadMaterialsColumns()
{
    // Table index 1 is the Materials table, the same index that BuildLinkMap and BuildTableSql use
    // with TableName(1).
    return LoadPickList(1, TableRole::Materials, DependencySelectionIndex::Materials, 2, MaterialsPick);
}

bool CPartsDoc::LoadSupplierColumns()
{
    return LoadPickList(3, TableRole::Supplier, DependencySelectionIndex::PartsSupplier, 1, SupplierPick);
}

bool CPartsDoc::BuildLinkMap()
{
    // The pick lists are known before the link map and the recordsets; the
    // pattern has found the tables and the Components columns by now.
    if (SelectList.empty() || !LoadMaterialsColumns() || !LoadSupplierColumns()) return false;
    // Supplier is tested first, so when both pick lists have no columns, the message names
    // Supplier.
    const char* empty = SupplierPick.columns.selectList.empty()    ? "Supplier"
                        : MaterialsPick.columns.selectList.empty() ? "Materials"
                                                                   : nullptr;
    if (empty) {
        AfxMessageBox(NoColumnsText(empty));
        return false;
    }
    try {
        // Each name is non-currency unless a field of the same name is Currency. If several fields
        // share the name, the last one decides.
        const auto withTypes = [](const std::vector<CDaoFieldInfo>& fields, const std::vector<std::string>& names) {
            std::vector<MaterialsLinkColumn> columns;
            for (const auto& name : names) {
                bool currency = false;
                for (const auto& f : fields)
                    if (f.m_strName == name) currency = f.m_nType == dbCurrency;
                columns.push_back({name, currency});
            }
            return columns;
        };
        const auto mainFields = TableFields(TableName(0));
        FieldNames.clear();
        for (const auto& f : mainFields)
            FieldNames.push_back(f.m_strName);
        std::vector<MaterialsLinkColumn> bill;
        BillListFieldNames.clear();
        BillListCostField = -1;
        // BillListCostField is the index of the first Currency field. For example, fields Ref
        // (text), Qty (number), Cost (currency) and Total (currency) give 2.
        for (const auto& f : TableFields(TableName(2))) {
            if (BillListCostField == -1 && f.m_nType == dbCurrency)
                BillListCostField = static_cast<int>(bill.size());
            BillListFieldNames.push_back(f.m_strName);
            bill.push_back({f.m_strName, f.m_nType == dbCurrency});
        }
        const auto links = BuildPartsLinks(withTypes(mainFields, ColumnNames()),
                                           withTypes(TableFields(TableName(1)), MaterialsPick.columns.names),
                                           SupplierPick.columns.names, bill, TableName(1), TableName(3));
        // Cleared first, so link-map columns that the loop below does not reach keep no stale
        // entries from an earlier build.
        LinkMap.Clear();
        // Stops at LinkMap::Columns, so link columns beyond it are dropped.
        for (std::size_t i = 0; i < links.materials.size() && i < static_cast<std::size_t>(::LinkMap::Columns);
             ++i) {
            const int c = static_cast<int>(i);
            LinkMap.Set(c, MaterialsLink, links.materials[i]);
            LinkMap.Set(c, SupplierLink, links.supplier[i]);
            LinkMap.Set(c, BillListLink, links.billList[i]);
        }
    } catch (const CDaoException& e) {
        // The error is shown and false is returned. Any lists filled before the throw keep their
        // new values.
        DaoErrorBox(e);
        return false;
    }
    return true;
}

std::string CPartsDoc::BuildTableSql(int tableKind, const std::string& clause, bool deleteMode) const
{
    // A table with no name or no select list gives an empty string, so the caller gets no SQL for
    // it.
    const auto build = [&](const std::string& select, int tableIndex) {
        const std::string name = TableName(tableIndex);
        return name.empty() || select.empty() ? std::string()
                                              : ::BuildTableSql(select, name, clause, deleteMode);
    };
    switch (tableKind) {
    case TableKind::Materials:
        return build(MaterialsPick.columns.selectList, 1);
    case TableKind::Supplier:
        return build(SupplierPick.columns.selectList, 3);
    case TableKind::RollUpMaterialBillList:
        return build(BillListSelect, 2);
    // The roll-up Materials kind reads table 1 like the pick list, but with MaterialsRowSelect,
    // which defaults to every field.
    case TableKind::RollUpMaterials:
        return build(MaterialsRowSelect, 1);
    // Components and any other kind fall through to the form's own select list on table 0.
    default:
        return build(SelectList, 0);
    }
}
