#pragma once
// The requery of every record list: the list's recordset re-opened on the
// statement of its search and sort clause. A search that fails or finds
// nothing is tried once more with the never-matching retry, so the list shows
// empty rather than stale rows; the recordset is never left closed.

#include "forms/framework/core/SqlText.h"

#include <functional>
#include <string>

class CDaoRecordset;

// statementFor gives the SELECT of a clause. False when the recordset could
// not be closed or the retry failed (the user was told); the recordset is
// then open on the list without a clause, or closed when even that fails.
bool RequeryWithRetry(CDaoRecordset& recordset, const SearchSortClause& clause,
                      const std::function<std::string(const std::string&)>& statementFor);
