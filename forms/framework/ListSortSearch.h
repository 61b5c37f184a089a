#pragma once
// The Sort Recs. and Search buttons of every list a form shows: one set of
// steps (the nothing-to-sort warning, the refusal while a row is pending,
// the options dialog, the list read again, the empty search result) fed with
// the list's own data. What a form does between the steps it gives as hooks.

#include "forms/framework/core/ColumnCriteria.h"

#include <array>
#include <functional>
#include <string>

class CPickList;
class CRecordFormDoc;
class CTableGrid;
class QWidget;

enum class ListChoice
{
    Sort,
    Search,
};

struct SortSearchList
{
    std::string label;     // "Supplier": "No Supplier records found to sort !!"; empty: "No records ..."
    std::string tableName; // the padded table name the dialog title starts with
    ColumnCriteria* criteria = nullptr;
    // The sort list OK fills from the criteria's first columnCount columns.
    std::array<int, ColumnCriteria::Slots>* sortOrder = nullptr;
    int columnCount = 0;
    // The list's rows (none: the warning, or the empty search result) and
    // the date order the search dialog reads dates in.
    const CTableGrid* grid = nullptr;
    bool sortActive = false;
    bool searchActive = false;
    // A search that finds nothing asks whether to reset it; a list the user
    // picks from is told so and reset at once, as an empty pick list is of
    // no use to the row being edited.
    bool askBeforeReset = true;

    // True (the user was told) when a pending row forbids the dialog now.
    std::function<bool()> refuse;
    // The focus after the nothing-found warning; refocus when not given.
    std::function<void()> afterWarning;
    // The focus back on the list: after Cancel and after No to the reset.
    std::function<void()> refocus;
    // After OK (and the sort list taken): the list read again and the focus
    // and buttons as the form wants them after a sort or a search.
    std::function<void(ListChoice)> reread;
    // The user cancelled the read: the list stands as it was, and so do the
    // settings the dialog changed.
    std::function<bool()> cancelled;
    std::function<void()> resetSearch;
};

// The data a list kept in a CPickList holds itself; the hooks are the form's.
SortSearchList SortSearchListOf(CPickList& list, const CRecordFormDoc& doc);

// The whole button: nothing is read or changed unless the user says OK.
void SortOrSearchList(QWidget* parent, ListChoice choice, const SortSearchList& list);
