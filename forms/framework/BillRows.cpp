#include "forms/framework/BillRows.h"

#include "forms/framework/RecordValues.h"
#include "forms/framework/core/BillStock.h"
#include "forms/framework/core/FieldKind.h"
#include "forms/framework/core/SqlText.h"

#include "platform/dao/Dao.h"

#include <optional>

namespace {

// The table's own spelling of a column, or none.
std::optional<std::string> ColumnName(CDaoDatabase& database, const std::string& table,
                                      const std::string& column)
{
    CDaoTableDef def(&database);
    def.Open(table);
    const std::string wanted = UpperAscii(column);
    for (int i = 0, n = def.GetFieldCount(); i < n; ++i) {
        CDaoFieldInfo info;
        def.GetFieldInfo(i, info, AFX_DAO_PRIMARY_INFO);
        if (UpperAscii(info.m_strName) == wanted) return info.m_strName;
    }
    return std::nullopt;
}

void ReturnStockOfRows(CDaoDatabase& database, const std::string& billTable, const std::string& criterion,
                       const std::string& stockTable)
{
    using namespace BillStockName;
    const auto material = ColumnName(database, billTable, BillMaterial);
    const auto count = ColumnName(database, billTable, BillCount);
    if (!material || !count) return;
    if (!ColumnName(database, stockTable, MaterialRef) || !ColumnName(database, stockTable, StockOnHand) ||
        !ColumnName(database, stockTable, StockOnOrder))
        return;
    const auto billSupplier = ColumnName(database, billTable, BillSupplier);
    const bool bySupplier = billSupplier && ColumnName(database, stockTable, MaterialSupplier);

    std::string select = "SELECT " + BracketName(*material) + ", " + BracketName(*count);
    if (bySupplier) select += ", " + BracketName(*billSupplier);
    select += " FROM" + PaddedTableName(billTable) + "WHERE " + criterion;

    StockReturns returns;
    {
        CDaoRecordset rows(&database);
        rows.Open(dbOpenSnapshot, select, dbForwardOnly | dbReadOnly);
        for (; !rows.IsEOF(); rows.MoveNext()) {
            const COleVariant ref = rows.GetFieldValue(0);
            if (ref.IsNullOrEmpty()) continue; // names no material
            const std::string supplier = bySupplier ? VariantToText(rows.GetFieldValue(2)) : std::string();
            returns.Add(VariantToText(ref), supplier, ParseStockCount(VariantToText(rows.GetFieldValue(1))));
        }
        rows.Close();
    }
    for (const std::string& sql : StockReturnStatements(stockTable, returns, bySupplier))
        database.Execute(sql, dbFailOnError);
}

} // namespace

bool TableHasColumn(CDaoDatabase& database, const std::string& table, const std::string& column)
{
    return ColumnName(database, table, column).has_value();
}

void DeleteBillRows(CDaoDatabase& database, const std::string& billTable, const std::string& criterion,
                    const std::string& stockTable)
{
    CDaoTransaction tx(database);
    if (!stockTable.empty()) ReturnStockOfRows(database, billTable, criterion, stockTable);
    database.Execute("DELETE FROM" + PaddedTableName(billTable) + "WHERE " + criterion, dbFailOnError);
    tx.Commit();
}
