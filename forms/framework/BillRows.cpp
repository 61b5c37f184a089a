/*
 * Keeps the Materials table's stock in step with materials bill rows that are written, deleted or
 * overwritten. Gathering and applying are separate steps. CollectStockOfRows,
 * ReturnStockOfShownRows and MoveBillStock fill a StockReturns with one entry per row: reference,
 * supplier and count. ApplyStockReturns then applies those entries, either through the statements
 * StockReturnStatements builds when materials are matched by supplier, or by editing the first
 * matching material in a dynaset. FindBillStockColumns resolves each table's own column spellings,
 * which every later call uses. DeleteBillRows gives stock back and deletes inside one transaction,
 * and CopyIntoBillRows writes one saved price-list row into all matching bill rows with a single
 * update.
 */
#include "forms/framework/BillRows.h"

#include "forms/framework/RecordValues.h"
#include "forms/framework/core/BillListCopy.h"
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
    // The table definition is opened on every call, so each lookup costs a read of the definition.
    CDaoTableDef def(&database);
    def.Open(table);
    const std::string wanted = UpperAscii(column);
    for (int i = 0, n = def.GetFieldCount(); i < n; ++i) {
        CDaoFieldInfo info;
        def.GetFieldInfo(i, info, AFX_DAO_PRIMARY_INFO);
        // Both names go through UpperAscii before comparing, and the first field that matches is
        // returned in its stored spelling, which callers then bracket into SQL.
        if (UpperAscii(info.m_strName) == wanted) return info.m_strName;
    }
    return std::nullopt;
}

// Without the supplier a reference may name several materials: a row takes
// from the first the Materials table lists, as the stock update finds it, and
// gives back to that one. It is read and written inside the caller's
// transaction, which holds the database's write lock from its start, so that
// no other user's change comes between. How many of the materials were found.
int ApplyToFirstMaterials(CDaoDatabase& database, const std::string& stockTable, const StockReturns& returns)
{
    using namespace BillStockName;
    CDaoRecordset stock(&database);
    // The SQL text has no spaces next to the table name, so PaddedTableName must supply them.
    stock.Open(dbOpenDynaset, "SELECT * FROM" + PaddedTableName(stockTable));
    const int hand = stock.GetFieldIndex(StockOnHand);
    const int order = stock.GetFieldIndex(StockOnOrder);
    int found = 0;
    for (const StockReturn& back : returns.Entries()) {
        // A reference with no matching row is skipped and not counted; FindFirst leaves the cursor
        // on the first match, which is the row that gets edited.
        if (!stock.FindFirst(BracketName(MaterialRef) + " = " + TextLiteral(back.materialRef))) continue;
        ++found;
        // A zero count still counts as found, which lets MoveBillStock tell "material exists,
        // nothing to move" from "no such material".
        if (back.count == 0) continue;
        // ReturnStock works out the new levels from the stored on-hand and on-order texts and the
        // entry's signed count; the results are written back as text.
        const StockLevel level = ReturnStock({ParseStockCount(VariantToText(stock.GetFieldValue(hand))),
                                              ParseStockCount(VariantToText(stock.GetFieldValue(order)))},
                                             back.count);
        stock.Edit();
        stock.SetFieldValue(hand, COleVariant(std::to_string(level.onHand)));
        stock.SetFieldValue(order, COleVariant(std::to_string(level.onOrder)));
        stock.Update();
    }
    stock.Close();
    return found;
}

// How many materials changed (bySupplier) or were found (without the supplier).
long ApplyStockReturns(CDaoDatabase& database, const std::string& stockTable, const StockReturns& returns,
                       bool bySupplier)
{
    // The two branches count different things: materials found on one side, rows the UPDATE
    // statements affected on the other.
    if (!bySupplier) return ApplyToFirstMaterials(database, stockTable, returns);
    long changed = 0;
    for (const std::string& sql : StockReturnStatements(stockTable, returns)) {
        // dbFailOnError makes a failing statement throw, so the caller's transaction drops the
        // whole set of changes rather than keeping some of them.
        database.Execute(sql, dbFailOnError);
        changed += database.GetRecordsAffected();
    }
    return changed;
}

// This is an existence test only: a forward-only, read-only snapshot that is true when at least
// one row meets StockMaterialTerm.
bool MaterialListed(CDaoDatabase& database, const std::string& stockTable, const StockReturn& material)
{
    CDaoRecordset rows(&database);
    rows.Open(dbOpenSnapshot,
              "SELECT " + BracketName(BillStockName::MaterialRef) + " FROM" + PaddedTableName(stockTable) +
                  "WHERE " + StockMaterialTerm(material),
              dbForwardOnly | dbReadOnly);
    const bool listed = !rows.IsEOF();
    rows.Close();
    return listed;
}

// The rows the criterion selects, each giving its items back (sign 1).
void CollectStockOfRows(CDaoDatabase& database, const std::string& billTable, const BillStockColumns& columns,
                        const std::string& criterion, StockReturns& returns)
{
    // The column order is fixed: material at 0, count at 1, supplier at 2. The reads below depend
    // on it.
    std::string select = "SELECT " + BracketName(columns.material) + ", " + BracketName(columns.count);
    if (columns.bySupplier) select += ", " + BracketName(columns.supplier);
    select += " FROM" + PaddedTableName(billTable) + "WHERE " + criterion;
    CDaoRecordset rows(&database);
    rows.Open(dbOpenSnapshot, select, dbForwardOnly | dbReadOnly);
    for (; !rows.IsEOF(); rows.MoveNext()) {
        const COleVariant ref = rows.GetFieldValue(0);
        if (ref.IsNullOrEmpty()) continue; // names no material
        const std::string supplier = columns.bySupplier ? VariantToText(rows.GetFieldValue(2)) : std::string();
        // Each row is added with its stored count as a positive amount to give back; an unparsable
        // count is whatever ParseStockCount makes of it.
        returns.Add(VariantToText(ref), supplier, ParseStockCount(VariantToText(rows.GetFieldValue(1))));
    }
    rows.Close();
}

void ReturnStockOfRows(CDaoDatabase& database, const std::string& billTable, const std::string& criterion,
                       const std::string& stockTable)
{
    // The columns are looked up again on every call. When they are missing, the rows are collected
    // and applied by no one, so the stock stays as it is.
    const auto columns = FindBillStockColumns(database, billTable, stockTable);
    if (!columns) return;
    StockReturns returns;
    CollectStockOfRows(database, billTable, *columns, criterion, returns);
    ApplyStockReturns(database, stockTable, returns, columns->bySupplier);
}

} // namespace

std::optional<BillStockColumns> FindBillStockColumns(CDaoDatabase& database, const std::string& billTable,
                                                     const std::string& stockTable)
{
    using namespace BillStockName;
    const auto material = ColumnName(database, billTable, BillMaterial);
    const auto count = ColumnName(database, billTable, BillCount);
    // Both bill columns and all three stock columns must exist; otherwise there is no stock rule
    // at all.
    if (!material || !count) return std::nullopt;
    if (!ColumnName(database, stockTable, MaterialRef) || !ColumnName(database, stockTable, StockOnHand) ||
        !ColumnName(database, stockTable, StockOnOrder))
        return std::nullopt;
    BillStockColumns columns;
    columns.material = *material;
    columns.count = *count;
    // Supplier matching is used only when both tables have their supplier column; otherwise
    // supplier stays empty and bySupplier stays false.
    if (const auto supplier = ColumnName(database, billTable, BillSupplier);
        supplier && ColumnName(database, stockTable, MaterialSupplier)) {
        columns.supplier = *supplier;
        columns.bySupplier = true;
    }
    return columns;
}

std::optional<BillStockItem> StoredBillStockItem(CDaoDatabase& database, const std::string& billTable,
                                                 const BillStockColumns& columns, const std::string& criterion)
{
    StockReturns rows;
    // Rows naming no material are already dropped by the collector, so a selected row with an
    // empty reference also gives none.
    CollectStockOfRows(database, billTable, columns, criterion, rows);
    if (rows.Entries().empty()) return std::nullopt;
    const StockReturn& row = rows.Entries().front();
    return BillStockItem{row.materialRef, row.supplier, row.count};
}

bool MoveBillStock(CDaoDatabase& database, const std::string& stockTable, const BillStockColumns& columns,
                   const std::optional<BillStockItem>& before, const std::optional<BillStockItem>& after)
{
    StockReturns returns;
    const auto supplierOf = [&](const BillStockItem& item) {
        return columns.bySupplier ? item.supplier : std::string();
    };
    // Before gives back with +count and after takes with −count. For example, a row changed from 5
    // to 8 of material A adds A with 5 and A with −8.
    if (before && !before->materialRef.empty()) returns.Add(before->materialRef, supplierOf(*before), before->count);
    if (after && !after->materialRef.empty()) returns.Add(after->materialRef, supplierOf(*after), -after->count);
    // Any material changed (by supplier) or found (without supplier) means the stock rule applied.
    if (ApplyStockReturns(database, stockTable, returns, columns.bySupplier) > 0) return true;
    // Nothing to move (a count saved as it was, a new row of none): whether
    // the material is there at all.
    if (!columns.bySupplier) return false;
    // Only zero-count entries need checking, because an UPDATE that moves nothing reports no
    // affected rows even when the material is listed.
    for (const StockReturn& material : returns.Entries())
        if (material.count == 0 && MaterialListed(database, stockTable, material)) return true;
    return false;
}

bool TableHasColumn(CDaoDatabase& database, const std::string& table, const std::string& column)
{
    return ColumnName(database, table, column).has_value();
}

void DeleteBillRows(CDaoDatabase& database, const std::string& billTable, const std::string& criterion,
                    const std::string& stockTable)
{
    // The transaction opens before the stock is read, so giving back and deleting are kept
    // together or not at all.
    CDaoTransaction tx(database);
    // Stock must be returned first, while the rows to be deleted can still be read.
    if (!stockTable.empty()) ReturnStockOfRows(database, billTable, criterion, stockTable);
    database.Execute("DELETE FROM" + PaddedTableName(billTable) + "WHERE " + criterion, dbFailOnError);
    tx.Commit();
}

void ReturnStockOfShownRows(CDaoDatabase& database, CDaoRecordset& rows, const std::vector<COleVariant>& keys,
                            const BillStockColumns& columns, const std::string& stockTable)
{
    const int material = rows.GetFieldIndex(columns.material);
    const int count = rows.GetFieldIndex(columns.count);
    // GetFieldIndex gives −1 for a column the recordset lacks; the stock is then left untouched.
    if (material == -1 || count == -1) return;
    BillStockColumns used = columns;
    const int supplier = used.bySupplier ? rows.GetFieldIndex(used.supplier) : -1;
    // When the recordset lacks the supplier column, a local copy falls back to first-material
    // matching, and the caller's columns stay unchanged.
    if (supplier == -1) used.bySupplier = false;
    StockReturns returns;
    for (const COleVariant& key : keys) {
        try {
            // Read from the file, not from what the list read of the row before.
            rows.SetBookmark(key);
        } catch (const CDaoException& e) {
            // A row deleted by another user since it was shown gives nothing back; any other
            // database error propagates.
            if (e.ErrorCode() == daoErrRecordDeleted) continue;
            throw;
        }
        const COleVariant ref = rows.GetFieldValue(material);
        if (ref.IsNullOrEmpty()) continue; // names no material
        const std::string from = supplier != -1 ? VariantToText(rows.GetFieldValue(supplier)) : std::string();
        returns.Add(VariantToText(ref), from, ParseStockCount(VariantToText(rows.GetFieldValue(count))));
    }
    ApplyStockReturns(database, stockTable, returns, used.bySupplier);
}

bool CopyIntoBillRows(CDaoDatabase& database, const std::string& billTable, const std::string& criterion,
                      const std::vector<SavedColumn>& row)
{
    std::vector<std::string> billNames;
    {
        CDaoTableDef def(&database);
        def.Open(billTable);
        // billNames follows field order, because the field indexes that BillCopyFields returns
        // point into it.
        for (int f = 0, n = def.GetFieldCount(); f < n; ++f) {
            CDaoFieldInfo info;
            def.GetFieldInfo(f, info, AFX_DAO_PRIMARY_INFO);
            billNames.push_back(info.m_strName);
        }
    }
    std::vector<std::string> names;
    std::vector<int> entries;
    std::vector<bool> links;
    for (const auto& column : row) {
        names.push_back(column.name);
        entries.push_back(column.billField);
        links.push_back(column.link);
    }
    // BillCopyFields receives parallel vectors (names, link-map fields, link flags) and returns
    // pairs of bill field index and row column index.
    const auto writes = BillCopyFields(names, billNames, entries, links);
    if (writes.empty()) return false;
    // Written as text, as every value the forms store, and converted by the
    // layer to each bill field's own type. Every row takes the same values:
    // one statement writes them all, where a row-by-row walk costs several
    // times the writing itself on a list of thousands.
    std::vector<std::pair<std::string, COleVariant>> values;
    for (const auto& [field, column] : writes) {
        const COleVariant& value = row[static_cast<std::size_t>(column)].value;
        values.emplace_back(billNames[static_cast<std::size_t>(field)],
                            value.IsNullOrEmpty() ? COleVariant::Null() : COleVariant(VariantToText(value)));
    }
    // True only when at least one bill row was updated.
    return database.UpdateRows(billTable, values, criterion) > 0;
}
