#include "forms/framework/core/ColumnCriteria.h"

std::array<int, ColumnCriteria::Slots> OrderSortColumns(const ColumnCriteria& block, int columnCount)
{
    std::array<int, ColumnCriteria::Slots> order;
    order.fill(-1);
    int placed = 0;
    const int limit = std::min(columnCount, ColumnCriteria::Slots);
    // Precedences only grow while a view lives; 98 is as far as the order is read.
    for (int value = 1; value <= 98 && placed < limit; ++value) {
        for (int c = 0; c < limit; ++c) {
            if (block.sortPrecedence[c] == value) {
                order[placed++] = c;
                break;
            }
        }
    }
    return order;
}
