#pragma once
// What a bare grid needs around it in the grid benchmarks: a shown window
// that takes its messages, and columns that are all editable.

#include "forms/framework/TableGrid.h"

#include <QWidget>

namespace bench {

struct GridOwner : QWidget, CMessageTarget
{
    GridOwner()
    {
        resize(1100, 420);
        show();
    }
    LRESULT onMessage(UINT, WPARAM, LPARAM) override { return 0; }
};

inline GridColumnSettings EditableGridSettings()
{
    GridColumnSettings s;
    for (int c = 0; c < 16; ++c) {
        s.SetEditable(c, true);
        s.ColumnWidth(c) = 60;
    }
    return s;
}

} // namespace bench
