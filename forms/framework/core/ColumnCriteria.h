#pragma once
// A view's search and sort choices for one grid: what the Sort Options and
// Search Options dialogs edit and the view turns into WHERE and ORDER BY text.

#include "forms/framework/core/GridColumn.h"

#include <array>
#include <string>

struct ColumnCriteria
{
    static constexpr int Slots = 16;

    std::array<std::string, Slots> columnNames{}; // empty: unused slot; used slots come first
    std::array<std::string, Slots> criteria{};    // stored form while no dialog is open
    std::array<int, Slots> sizes{};
    std::array<int, Slots> types{};
    std::array<bool, Slots> sortSelected{};
    std::array<int, Slots> sortPrecedence{}; // 0 unsorted; a higher number ranks later
    bool ascending = true;

    int UsedSlots() const
    {
        int n = 0;
        while (n < Slots && !columnNames[n].empty())
            ++n;
        return n;
    }
};

// The grid columns in sort precedence order, -1 padded.
std::array<int, ColumnCriteria::Slots> OrderSortColumns(const ColumnCriteria& block, int columnCount);
