#include "forms/framework/core/ColumnCriteria.h"

#include <algorithm>
#include <utility>
#include <vector>

std::array<int, ColumnCriteria::Slots> OrderSortColumns(const ColumnCriteria& block, int columnCount)
{
    std::array<int, ColumnCriteria::Slots> order;
    order.fill(-1);
    const int limit = std::min(columnCount, ColumnCriteria::Slots);
    // Precedences only grow while a view lives, so they are taken in their
    // order however high they have climbed; of equal ones the first column.
    std::vector<std::pair<int, int>> sorted; // precedence, column
    for (int c = 0; c < limit; ++c) {
        if (block.sortPrecedence[c] > 0) sorted.emplace_back(block.sortPrecedence[c], c);
    }
    std::sort(sorted.begin(), sorted.end());
    int placed = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0 && sorted[i].first == sorted[i - 1].first) continue;
        order[placed++] = sorted[i].second;
    }
    return order;
}
