/*
 * Writes each Sort Options click straight into a ColumnCriteria block. The counter starts at the
 * highest precedence already stored, so a newly checked column always ranks after every earlier
 * one.
 */
#include "forms/framework/core/SortOptionsState.h"

#include <algorithm>

SortOptionsState::SortOptionsState(ColumnCriteria& block, bool hideLastColumn)
    : block(block), count(block.UsedSlots() - (hideLastColumn ? 1 : 0)), counter(0)
{
    count = std::max(count, 0);
    for (int p : block.sortPrecedence)
        counter = std::max(counter, p);
}

void SortOptionsState::SetColumn(int slot, bool checked)
{
    if (slot < 0 || slot >= ColumnCriteria::Slots) return;
    block.sortSelected[slot] = checked;
    if (checked)
        block.sortPrecedence[slot] = ++counter;
    else
        block.sortPrecedence[slot] = 0;
}

void SortOptionsState::ClickAscending(bool nowChecked)
{
    block.ascending = nowChecked;
}

void SortOptionsState::ClickDescending(bool nowChecked)
{
    block.ascending = !nowChecked;
}

void SortOptionsState::ResetAll()
{
    block.sortSelected.fill(false);
    for (int i = 0; i < count; ++i)
        block.sortPrecedence[i] = 0;
    block.ascending = true;
}

int SortOptionsState::RemovedHeight() const
{
    return RemovedDialogHeight(count, RowPitch);
}

std::string SortOptionsState::WindowTitle(const std::string& title)
{
    return title.empty() ? std::string("Sort Options") : title;
}

int RemovedDialogHeight(int count, int rowPitch)
{
    int hiddenRows = 0;
    for (int row = 0; row < ColumnCriteria::Slots / 2; ++row) {
        if (2 * row >= count) ++hiddenRows;
    }
    // Example: two hidden rows at RowPitch 19 give 40 pixels; no hidden row gives 0, without the
    // extra 2.
    return hiddenRows ? hiddenRows * rowPitch + 2 : 0;
}
