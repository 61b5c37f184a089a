#pragma once
// Which Materials values a saved material writes into its bill-list rows.

#include <string>
#include <utility>
#include <vector>

// One write: the bill-list field (its index in the bill list) and the
// Materials column (its display position) that fills it.
using BillFieldWrite = std::pair<int, int>;

// billEntries[p]: the bill-list field Materials column p links to, -1 none;
// linkColumns[p]: the grid treats p as a link column. Column 0 (the reference)
// is never copied. Several currency columns map to the bill's one rate field;
// each field is written once, from the Materials column of its own name when
// there is one, else from the last column mapped to it, so the result does not
// depend on which column happened to be written last.
std::vector<BillFieldWrite> BillCopyFields(const std::vector<std::string>& materialsNames,
                                           const std::vector<std::string>& billNames,
                                           const std::vector<int>& billEntries,
                                           const std::vector<bool>& linkColumns);
