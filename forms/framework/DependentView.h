#pragma once
// A form that shows rows of other forms' tables (a pick list, a client or
// project list). While it is open the main frame keeps a weak pointer to it,
// and when one of those forms has saved rows the frame asks it to bring the
// list up to date; the parent columns its lists show are chosen with Setup
// Dependency Table Displays. The frame calls only what is declared here, so a
// form takes part by deriving from this beside its view class.

#include "forms/framework/core/DependencyColumn.h"

#include <string>
#include <vector>

namespace OpenViewIndex {
// Index of the application's open views.
enum : int
{
    BillofQty = 0,
    Materials,
    Parts,
    Projects,
    Sundries,
    Count,
};
} // namespace OpenViewIndex

// One parent table whose columns a list of the form shows.
struct DependencyParent
{
    int tableSlot = -1;                         // TableSlot of the parent table
    int selection = -1;                         // entry of the application's dependency selections
    std::string paddedName;                     // the parent table's name, one blank either side
    const DependencyColumns* columns = nullptr; // the document's descriptors
};

class CDependentView
{
public:
    virtual ~CDependentView() = default;

    // The entry of the application's open views (OpenViewIndex) it is kept in.
    virtual int OpenViewSlot() const = 0;
    // The parent tables of its lists, in the order they are offered: one, or
    // two when the user is asked which one to set up.
    virtual std::vector<DependencyParent> DependencyParents() const = 0;

    // Requeries the list of the TableKind (tried twice) and returns its grid
    // to its first row, to the first column when first is 1; skipRequery
    // leaves the requery out where the form allows it. False when the
    // requery failed twice.
    virtual bool RefreshGrid(int tableKind, bool skipRequery, int first, bool deleteMode) = 0;

    // The Materials form: whether its grid is adding a row; the warning that
    // a pending edit is reset by another form's change; the requery of a list
    // without moving its grid.
    virtual bool IsAdding() const { return false; }
    virtual void WarnRemoteUpdate() {}
    virtual bool RequeryList(int tableKind, bool deleteMode) { return false; }

    // The Components form: the focus back to a grid (-1 the last active one).
    virtual void RefocusGrid(int grid, bool firstColumn) {}

    // The Bill of Quantities form: its bill list of the kind in step after its
    // pick-list table changed (rewritten: the sender rewrote bill-list rows),
    // and the bill lists reloaded when the project list moved to another project.
    virtual bool SavePendingEdits(int billListKind, bool rewritten) { return true; }
    virtual void OnMasterRowChanged() {}
};
