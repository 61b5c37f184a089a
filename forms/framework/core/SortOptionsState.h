#pragma once
// What the Sort Options dialog does to a ColumnCriteria block. Every click is
// written into the block at once, so a cancelled dialog leaves it as the last
// click left it.

#include "forms/framework/core/ColumnCriteria.h"

#include <string>

class SortOptionsState
{
public:
    static constexpr int RowPitch = 19;

    SortOptionsState(ColumnCriteria& block, bool hideLastColumn);

    int Count() const { return count; }
    int Counter() const { return counter; }
    bool Checked(int slot) const { return block.sortSelected[slot]; }
    bool Ascending() const { return block.ascending; }

    // A slot's box was clicked and now shows checked.
    void SetColumn(int slot, bool checked);
    // The Ascending box (ascendingBox true) or the Descending box now shows checked;
    // exactly one of the two stays checked.
    void ClickAscending(bool nowChecked);
    void ClickDescending(bool nowChecked);
    void ResetAll();

    // Pixels the dialog loses for the rows whose left box is not offered.
    int RemovedHeight() const;

    static std::string WindowTitle(const std::string& title);

private:
    ColumnCriteria& block;
    int count;
    int counter;
};

// Rows of two slots whose left slot is at or beyond count lose rowPitch each,
// and 2 pixels more when any row went.
int RemovedDialogHeight(int count, int rowPitch);
