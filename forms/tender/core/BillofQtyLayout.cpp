/*
 * Computes the row counts of the Bill of Quantities grids, places the form's controls downward
 * from the Projects grid, and fills the starting column settings of its Projects, bill-edit and
 * bill-browse grids. PlaceBillofQty derives every place from the heights of the grids above it, so
 * a grid's place is only final once those grids have their heights. Each Fill function begins with
 * Start, which clears every value and sets the widths, and then marks link columns, and for the
 * bill-edit grid editable ones, from the link maps it is given.
 */
#include "forms/tender/core/BillofQtyLayout.h"

#include "forms/framework/core/GridGeometry.h"

// Each count is the base plus the offset, raised to at least 2 before ClampVisibleRows takes it;
// for example, an offset of -3 gives 4 - 3 = 1, which becomes 2 for the bill-edit grid.
BillofQtyRows BillofQtyGridRows(int rowOffset)
{
    // ClampVisibleRows keeps one row for single-record grids; these never are.
    const auto rows = [rowOffset](int base) { return ClampVisibleRows(std::max(base + rowOffset, 2)); };
    // The braces follow the member order of BillofQtyRows: bill edit 4, bill browse 3, projects 3,
    // pick 4.
    return {rows(4), rows(3), rows(3), rows(4)};
}

BillofQtyPlaces PlaceBillofQty(const BillofQtyHeights& h)
{
    BillofQtyPlaces p;
    // Everything below hangs off the Projects grid's bottom; a height of 100 puts the bottom at
    // 162, the navigator at 178, the record buttons at 171, and the bill edit grid at 198.
    p.projectsGridBottom = BillofQtyPlaces::ProjectsGridY + h.projects;
    p.billNavigatorY = p.projectsGridBottom + 16;
    p.recordButtonsY = p.projectsGridBottom + 9;
    p.billEditY = p.projectsGridBottom + 36;
    // The first browse slot takes the same top as the bill edit grid.
    p.browseY[0] = p.projectsGridBottom + 36;
    p.billEditBottom = p.billEditY + h.materialBillEdit;
    p.pickButtonsY = p.billEditBottom + 4;
    p.pickY = p.billEditBottom + 31;
    p.materialBillBrowseBottom = p.browseY[0] + h.materialBillBrowse;
    // Each later browse slot starts one unit below the bottom of the browse grid above it.
    p.browseY[1] = p.materialBillBrowseBottom + 1;
    p.plantBillBrowseBottom = p.browseY[1] + h.plantBillBrowse;
    p.browseY[2] = p.plantBillBrowseBottom + 1;
    return p;
}

namespace {

void Start(GridColumnSettings& s, bool hintLine, bool noAutoDateTime, const std::array<int, 16>& widths)
{
    // Every value is cleared first, so nothing from an earlier fill of the same settings remains.
    s.values.fill(0);
    s[GridColumnSettings::Unused] = -1;
    s[GridColumnSettings::HintLine] = hintLine ? 1 : 0;
    s[GridColumnSettings::NoAutoDateTime] = noAutoDateTime ? 1 : 0;
    for (int c = 0; c < GridColumnSettings::MaxColumns; ++c)
        s.ColumnWidth(c) = widths[size_t(c)];
}

} // namespace

void FillProjectsSettings(GridColumnSettings& s, int fieldCount, const ::LinkMap& projectLinks,
                          const std::array<int, 16>& widths)
{
    Start(s, false, true, widths);
    // Columns past the table's field count keep no link, because the loop stops there as well as
    // at MaxColumns.
    for (int c = 0; c < GridColumnSettings::MaxColumns && c < fieldCount; ++c) {
        // Sundries is no list of this form: only the three bill lists count.
        bool linked = false;
        // A column counts as linked when any of map columns 0 to 2 holds an entry other than -1.
        for (int t = 0; t < 3; ++t)
            linked = linked || projectLinks.At(c, t) != -1;
        s.SetLink(c, linked);
    }
}

void FillBillEditSettings(GridColumnSettings& s, int fieldCount, const std::array<int, 16>& pickLinks,
                          const std::array<bool, 16>& projectKeyColumns, const std::array<int, 16>& widths)
{
    // No automatic dates in bill rows, whatever the table's width: the
    // quantity is the only column the user types.
    Start(s, true, true, widths);
    for (int c = 0; c < GridColumnSettings::MaxColumns; ++c) {
        const bool picked = pickLinks[size_t(c)] != -1;
        const bool key = projectKeyColumns[size_t(c)];
        // A column filled from the pick list or holding the project key is never typed, and
        // neither is any column past fieldCount; both of the first two kinds are marked as links.
        s.SetEditable(c, c < fieldCount && !picked && !key);
        s.SetLink(c, picked || key);
    }
}

void FillBillBrowseSettings(GridColumnSettings& s, const std::array<int, 16>& pickLinks,
                            const std::array<int, 16>& widths)
{
    Start(s, false, true, widths);
    // Only the pick-list link is marked here; nothing is made editable.
    for (int c = 0; c < GridColumnSettings::MaxColumns; ++c)
        s.SetLink(c, pickLinks[size_t(c)] != -1);
}
