#pragma once
// Where the Bill of Quantities form puts its grids, navigators and buttons:
// each place follows from the heights of the grids above it. And the column
// settings its ten grids start with.

#include "forms/framework/core/GridColumnSettings.h"
#include "forms/framework/core/LinkMap.h"

#include <array>

struct BillofQtyRows
{
    int billEdit = 4;
    int billBrowse = 3;
    int projects = 3;
    int pick = 4;
};

// The visible rows of the grids for the form's row offset (the size entry's
// rowOffset, possibly negative): each between 2 and what a grid holds.
BillofQtyRows BillofQtyGridRows(int rowOffset);

// The heights of the grids the places depend on; 0 while a grid is not made.
struct BillofQtyHeights
{
    int projects = 0;
    int materialBillEdit = 0;
    int materialBillBrowse = 0;
    int plantBillBrowse = 0;
};

struct BillofQtyPlaces
{
    static constexpr int GridX = 5;
    static constexpr int ProjectsGridY = 62;
    static constexpr int ProjectsNavigatorX = 6;
    static constexpr int ProjectsNavigatorY = 42;
    static constexpr int BillNavigatorX = 6;

    int projectsGridBottom = 0;
    int billNavigatorY = 0;
    int billEditY = 0;
    int billEditBottom = 0;
    int pickY = 0;
    // The three browse slots, top to bottom.
    std::array<int, 3> browseY{};
    int materialBillBrowseBottom = 0;
    int plantBillBrowseBottom = 0;
    int recordButtonsY = 0; // the record and bill-list Sort and Search buttons
    int pickButtonsY = 0;   // the pick list's Sort and Search buttons
};

BillofQtyPlaces PlaceBillofQty(const BillofQtyHeights& heights);

// The settings of the form's Projects and bill-list grids (pick links: per bill column the pick
// list's column; project links: per Projects column the bill list's column).
void FillProjectsSettings(GridColumnSettings& s, int fieldCount, const ::LinkMap& projectLinks,
                          const std::array<int, 16>& widths);
// projectKeyColumns: the bill columns a Projects column links to (the
// project key is written there, never typed). fieldCount counts the hidden
// key columns as well.
void FillBillEditSettings(GridColumnSettings& s, int fieldCount, const std::array<int, 16>& pickLinks,
                          const std::array<bool, 16>& projectKeyColumns, const std::array<int, 16>& widths);
void FillBillBrowseSettings(GridColumnSettings& s, const std::array<int, 16>& pickLinks,
                            const std::array<int, 16>& widths);
