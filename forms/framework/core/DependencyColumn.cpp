/*
 * Counts the named leading entries, computes the dialog height and name positions, and keeps the
 * box states of the display dialog and the table chooser. DependencyDisplayEdit writes clicks
 * straight into the caller's selection and keeps a copy for Cancel. DependencyTableChoice keeps
 * its own box states apart from the caller's result, and Resolve turns the chosen box into a table
 * slot.
 */
#include "forms/framework/core/DependencyColumn.h"

#include "forms/framework/core/CellValidation.h"

namespace {

constexpr int FirstNameTop = 49;
constexpr int RightNameLeft = 162;

} // namespace

int CountNamedDependencyColumns(const DependencyColumns& columns)
{
    int n = 0;
    // Counting stops at the first blank name, so names after a gap are not counted.
    while (n < DependencyColumnCount && !TrimSpaces(columns[n].name).empty())
        ++n;
    return n;
}

int CountNamedTables(const std::array<std::string, DependencyColumnCount>& names)
{
    int n = 0;
    while (n < DependencyColumnCount && !TrimSpaces(names[n]).empty())
        ++n;
    return n;
}

DependencyDialogLayout LayoutDependencyDialog(int named, int createdHeight)
{
    DependencyDialogLayout layout;
    layout.visibleBoxes = named;
    int freedRows = 0;
    // This counts the hidden boxes with an odd 1-based number, each of which would have started a
    // row. Example: named 5 hides 6 to 16, of which 7, 9, 11, 13 and 15 are odd, so 5 rows are
    // freed and the height shrinks by 5 * 19 + 2 = 97.
    for (int box = named + 1; box <= DependencyColumnCount; ++box)
        if (box % 2 == 1) ++freedRows;
    layout.height =
        freedRows ? createdHeight - (freedRows * DependencyDialogLayout::RowPitch + 2) : createdHeight;
    return layout;
}

DependencyNamePosition DependencyNameAt(int k, int nameLeft)
{
    // Even k goes in the left column and odd k at x 162, with row k / 2. Example: k = 3 gives
    // (162, 68).
    return {k % 2 == 0 ? nameLeft : RightNameLeft, FirstNameTop + (k / 2) * DependencyDialogLayout::RowPitch};
}

// original is copied from the selection before any click, so Cancel restores the flags the dialog
// opened with.
DependencyDisplayEdit::DependencyDisplayEdit(const DependencyColumns& columnsIn,
                                             DependencyStates& selectionIn)
    : columns(columnsIn), selection(selectionIn), original(selectionIn),
      named(CountNamedDependencyColumns(columnsIn))
{
}

int DependencyDisplayEdit::State(int k) const
{
    const int flag = columns[k].flagIndex;
    // A descriptor whose flag index is out of range shows unticked, and a click on it changes
    // nothing.
    return flag >= 0 && flag < DependencyColumnCount ? selection[flag] : 0;
}

void DependencyDisplayEdit::Click(int k, bool checked)
{
    const int flag = columns[k].flagIndex;
    if (flag >= 0 && flag < DependencyColumnCount) selection[flag] = checked ? 1 : 0;
}

void DependencyDisplayEdit::Cancel()
{
    selection = original;
}

DependencyTableChoice::DependencyTableChoice(const std::array<std::string, DependencyColumnCount>& offeredIn,
                                             DependencyStates& resultIn)
    : offered(offeredIn), result(resultIn), named(CountNamedTables(offeredIn))
{
    // Box 1 starts chosen.
    result[0] = 1;
    // The box states start as a copy of the caller's result after box 1 has been set.
    states = result;
}

void DependencyTableChoice::Click(int k, bool checked)
{
    // The chosen box cannot be unticked: the first one takes its place.
    const int chosen = checked ? k : 0;
    // Example: unticking box 3 leaves only index 0 set, in both the result and the states.
    result.fill(0);
    states.fill(0);
    result[chosen] = 1;
    states[chosen] = 1;
}

int DependencyTableChoice::Resolve(const std::array<std::string, DependencyColumnCount>& tableEntryNames)
{
    // If no named box is set, box 1 (index 0) is used.
    int chosen = 0;
    for (int k = 0; k < named; ++k) {
        if (result[k]) {
            chosen = k;
            result[k] = 0;
            break;
        }
    }
    auto slotOf = [&](const std::string& name) {
        if (name.empty()) return -1; // an unused table entry is no table
        for (int slot = 0; slot < DependencyColumnCount; ++slot)
            if (tableEntryNames[slot] == name) return slot;
        return -1;
    };
    // The offered name is trimmed; the table entry names are compared exactly as they are given.
    int slot = slotOf(TrimSpaces(offered[chosen]));
    if (slot == -1) slot = slotOf(TrimSpaces(offered[0]));
    if (slot != -1) result[slot] = 1;
    return slot;
}
