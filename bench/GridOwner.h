#pragma once
// What a bare grid needs around it in the grid benchmarks: a shown window
// that takes its messages, columns that are all editable, and the grid
// made in it, shown and painted.

#include "bench/BenchSupport.h"
#include "forms/framework/TableGrid.h"

#include <QWidget>

#include <memory>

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

inline std::unique_ptr<CTableGrid> ShowGrid(GridOwner& owner, CDaoRecordset& recordset,
                                            GridColumnSettings& settings, int visibleRows,
                                            int hiddenTrailingFields = 0)
{
    GridCreateParams p;
    p.owner = &owner;
    p.gridId = 1;
    p.recordset = &recordset;
    p.visibleRows = visibleRows;
    p.columnSettings = &settings;
    p.hiddenTrailingFields = hiddenTrailingFields;
    auto grid = std::make_unique<CTableGrid>(p);
    grid->show();
    Paint(&owner);
    return grid;
}

} // namespace bench
