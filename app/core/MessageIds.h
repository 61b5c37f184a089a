#pragma once
// The numbered messages windows of the program send one another. Kept as the
// program's own numbers: owners switch on them.

enum : unsigned
{
    WM_GRID_CELLKEY = 1124,         // cell to grid
    WM_GRID_CELLCLICK = 1125,       // cell to grid
    WM_NAVIGATE = 1126,             // navigator to owner
    WM_GRID_STATECHANGED = 1127,    // grid to owner
    WM_GRID_COLUMNNOTIFY = 1128,    // grid to owner
    WM_GRID_DBLCLICK = 1129,        // cell to grid, grid to owner
    WM_GRID_CLICKED = 1130,         // cell to the grid's owner
    WM_GRID_ROWCHANGED = 1131,      // grid to owner
    WM_GRID_QUERYOWNEREDITS = 1132, // grid to owner
    WM_GRID_BEFOREUPDATE = 1133,    // grid to owner
    WM_GRID_QUERYCHANGE = 1134,     // grid to owner
    WM_REFRESH_BILLOFQTY = 1135,    // form to main frame
    WM_REFRESH_MATERIALS = 1136,
    WM_REFRESH_PARTS = 1137,
    WM_REFRESH_PROJECTS = 1138,
    WM_FORM_SAVED = 1139,      // form to itself, posted from a row's save
    WM_MASTER_ROW_GONE = 1140, // form to itself, posted from a refused row's save (wParam: grid id)
    WM_GRID_PLANDELETE = 1141, // grid to owner: lParam a DeletePlan to fill; non-zero refuses the delete
    WM_PICKED_ROW_GONE = 1142, // form to itself, posted from a save refused for a picked row gone
};

namespace GridAction {
// Low word of WM_GRID_QUERYCHANGE.
enum : int
{
    KeyChange = 10,
    RowSave = 20,
    Delete = 30,
};
} // namespace GridAction

namespace NavigatorCommand {
// wParam of WM_NAVIGATE.
enum : int
{
    First = 32777,
    Next = 32778,
    Prev = 32779,
    Last = 32780,
};
} // namespace NavigatorCommand

// Command ids of menus, toolbar and form buttons live in CommandIds.h.
