/*
 * Decides, for each bill-list field, which one price-list column fills it. Columns are walked left
 * to right, and writes are kept in the order their fields first appear.
 */
#include "forms/framework/core/BillListCopy.h"

#include <algorithm>

std::vector<BillFieldWrite> BillCopyFields(const std::vector<std::string>& rowNames,
                                           const std::vector<std::string>& billNames,
                                           const std::vector<int>& billEntries,
                                           const std::vector<bool>& linkColumns)
{
    std::vector<BillFieldWrite> writes;
    const std::size_t count = std::min(billEntries.size(), linkColumns.size());
    // The walk starts at 1 so the reference column is never copied, and count keeps p inside both
    // vectors.
    for (std::size_t p = 1; p < count; ++p) {
        const int field = billEntries[p];
        if (field < 0 || !linkColumns[p]) continue;
        const int column = static_cast<int>(p);
        auto it = std::find_if(writes.begin(), writes.end(),
                               [&](const BillFieldWrite& w) { return w.first == field; });
        if (it == writes.end()) {
            writes.emplace_back(field, column);
            continue;
        }
        const auto nameOf = [](const std::vector<std::string>& names, int i) {
            return i >= 0 && static_cast<std::size_t>(i) < names.size() ? names[i] : std::string();
        };
        const std::string billName = nameOf(billNames, field);
        // A later column replaces the kept one unless the kept column's name equals the field's
        // name. For example, if columns 3 and 5 both map to field 7 and column 3 has field 7's
        // name, column 3 stays; otherwise column 5 wins.
        const bool keptIsNamesake = nameOf(rowNames, it->second) == billName;
        if (!keptIsNamesake) it->second = column;
    }
    return writes;
}
