#pragma once
// The one way rows of the bill lists and the sundries are deleted beyond the
// row a grid deletes itself: the client and project cascades and the block
// deletes of the Bill of Quantities all come here, so that the stock a
// materials bill row took is given back wherever such a row goes (the rule is
// in core/BillStock.h).

#include <string>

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
