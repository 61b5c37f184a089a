#pragma once
// The one way rows of the bill lists and the sundries are deleted beyond the
// row a grid deletes itself: the client and project cascades and the block
// deletes of the Bill of Quantities all come here, so that the stock a
// materials bill row took is given back wherever such a row goes (the rule is
// in core/BillStock.h).

#include "platform/dao/OleVariant.h"

#include <string>
#include <vector>

class CDaoDatabase;

// Whether the table has a column of that name (ignoring case, as the
// database does); throws CDaoException when the table cannot be read.
bool TableHasColumn(CDaoDatabase& database, const std::string& table, const std::string& column);

// Deletes the rows of billTable that the criterion (a WHERE text) selects.
// stockTable: the Materials table whose stock the rows took, for the
// materials bill list; empty for the other lists and the sundries. A bill
// list or Materials table without the columns of the stock rule keeps the
// stock as it is. One transaction (nested in the caller's); throws
// CDaoException, and then nothing of it is kept.
void DeleteBillRows(CDaoDatabase& database, const std::string& billTable, const std::string& criterion,
                    const std::string& stockTable);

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
// CDaoException. False when no field is to be written.
bool CopyIntoBillRows(CDaoDatabase& database, const std::string& billTable, const std::string& criterion,
                      const std::vector<SavedColumn>& row);
