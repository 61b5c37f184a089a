#pragma once
// Which columns of a parent table a form's pick list shows: the descriptors a
// document hands to the dependency display dialog, and the rules of that
// dialog and of the table chooser that comes before it, so that the dialogs
// only move states between these and their check boxes.

#include <array>
#include <string>

inline constexpr int DependencyColumnCount = 16;

// A parent column offered for display: its name (empty: no column) and the
// index of its flag in the selection. The named descriptors come first.
struct DependencyColumn
{
    std::string name;
    int flagIndex = 0;
};

using DependencyColumns = std::array<DependencyColumn, DependencyColumnCount>;
using DependencyStates = std::array<int, DependencyColumnCount>;

// The leading entries that carry a name (blanks alone are no name).
int CountNamedDependencyColumns(const DependencyColumns& columns);
int CountNamedTables(const std::array<std::string, DependencyColumnCount>& names);

// The two dialogs' common layout for n named rows: a hidden left-column box
// frees a row of RowPitch pixels.
struct DependencyDialogLayout
{
    static constexpr int RowPitch = 19;
    int visibleBoxes = 0;
    int height = 0; // the window's height from the created one
};
DependencyDialogLayout LayoutDependencyDialog(int named, int createdHeight);

// Where the name of entry k (0-based) is painted, from the client's top left;
// nameLeft is 35 in the display dialog and 34 in the table chooser.
struct DependencyNamePosition
{
    int x = 0;
    int y = 0;
};
DependencyNamePosition DependencyNameAt(int k, int nameLeft);

// The display dialog's edit of one selection: a click writes the box's state
// into the flag its descriptor names at once; Cancel puts back the flags the
// dialog found.
class DependencyDisplayEdit
{
public:
    DependencyDisplayEdit(const DependencyColumns& columns, DependencyStates& selection);

    int Named() const { return named; }
    // The check state of box k as the selection gives it.
    int State(int k) const;
    void Click(int k, bool checked);
    void Cancel();

private:
    const DependencyColumns& columns;
    DependencyStates& selection;
    DependencyStates original;
    int named;
};

// The table chooser: one box ticked at a time, box 1 when none is; the
// result marks the chosen table's TableSlot once the choice is resolved.
class DependencyTableChoice
{
public:
    // offered: the caller's 16 names from the first offered one on.
    DependencyTableChoice(const std::array<std::string, DependencyColumnCount>& offered,
                          DependencyStates& result);

    int Named() const { return named; }
    const DependencyStates& States() const { return states; }
    // A click on box k (0-based) that left it checked or not.
    void Click(int k, bool checked);
    // OK: the first chosen box among the named ones (cleared) names the table;
    // the entry whose Name equals it exactly, else the one of the first offered
    // name, gets its slot set in the result. -1 when neither matches.
    int Resolve(const std::array<std::string, DependencyColumnCount>& tableEntryNames);

private:
    std::array<std::string, DependencyColumnCount> offered;
    DependencyStates& result;
    DependencyStates states{};
    int named;
};
