#pragma once
// The one way rows of the bill lists and the sundries are deleted beyond the
// row a grid deletes itself: the client and project cascades and the block
// deletes of the Bill of Quantities all come here, so that the stock a
// materials bill row took is given back wherever such a row goes (the rule is
// in core/BillStock.h).

#include "platform/dao/OleVariant.h"

#include <optional>
#include <string>
#include <vector>

class CDaoDatabase;
class CDaoRecordset;

// Whether the table has a column of that name (ignoring case, as the
// database does); throws CDaoException when the table cannot be read.
bool TableHasColumn(CDaoDatabase& database, const std::string& table, const std::string& column);

// How a materials bill list and the Materials table spell the columns of the
// stock rule; found once per form, as reading the table definitions costs more
// than the stock change itself.
struct BillStockColumns
{
    std::string material, count, supplier; // the bill list's; supplier empty without one
    bool bySupplier = false; // materials are found by reference and supplier
};
// None when either table lacks a column the rule needs; throws CDaoException
// when a table cannot be read.
std::optional<BillStockColumns> FindBillStockColumns(CDaoDatabase& database, const std::string& billTable,
                                                     const std::string& stockTable);

// One materials bill row as the stock sees it.
struct BillStockItem
{
    std::string materialRef;
    std::string supplier;
    long long count = 0;
};

// The stored row that the criterion (a WHERE text) selects, as the stock sees
// it; none when there is no such row or it names no material.
std::optional<BillStockItem> StoredBillStockItem(CDaoDatabase& database, const std::string& billTable,
                                                 const BillStockColumns& columns, const std::string& criterion);

// Stock follows one materials bill row being written or deleted: before (the
// row as stored; none for a new row) gives its items back, after (the row as
// it is being written; none for a delete) takes its own, and a material that
// both name moves only the difference. Each material changes in one UPDATE
// whose arithmetic the database does, so that two users changing rows of one
// material cannot lose each other's change. Without the supplier (bySupplier
// off) a reference names the first material the Materials table lists with
// it. Runs in the caller's transaction, the one the bill row is written in;
// throws CDaoException. False when neither row names a material the table
// holds: then nothing changed.
bool MoveBillStock(CDaoDatabase& database, const std::string& stockTable, const BillStockColumns& columns,
                   const std::optional<BillStockItem>& before, const std::optional<BillStockItem>& after);

// Deletes the rows of billTable that the criterion (a WHERE text) selects.
// stockTable: the Materials table whose stock the rows took, for the
// materials bill list; empty for the other lists and the sundries. A bill
// list or Materials table without the columns of the stock rule keeps the
// stock as it is. One transaction (nested in the caller's); throws
// CDaoException, and then nothing of it is kept.
void DeleteBillRows(CDaoDatabase& database, const std::string& billTable, const std::string& criterion,
                    const std::string& stockTable);

// Gives back the stock that the materials bill rows the keys name (bookmarks
// of rows, a recordset on the bill list) took, each as the file holds it now:
// a row another user deleted meanwhile gives nothing back, one changed gives
// back what it holds now. For the rows about to go in the caller's
// transaction, which holds the database's write lock from its start. A list
// without the material or count column keeps the stock as it is; without the
// supplier a reference names the first material the table lists with it.
// Throws CDaoException.
void ReturnStockOfShownRows(CDaoDatabase& database, CDaoRecordset& rows, const std::vector<COleVariant>& keys,
                            const BillStockColumns& columns, const std::string& stockTable);

// One column of a price-list row being saved, as its form sees it.
struct SavedColumn
{
    std::string name;   // the column's source field name
    int billField = -1; // the bill-list field its link map names; -1 none
    bool link = false;  // the grid treats it as a link column
    COleVariant value;  // the value about to be stored
};

// Writes a saved price-list row into the rows of billTable that use it (the
// criterion, a WHERE text, selects them): each bill field once, as
// BillCopyFields chooses, through the database layer's own conversion. All
// the rows or none: one transaction (nested in the caller's); throws
// CDaoException. False when no field is to be written or no row uses it.
bool CopyIntoBillRows(CDaoDatabase& database, const std::string& billTable, const std::string& criterion,
                      const std::vector<SavedColumn>& row);
