/*
 * Runs a list's Sort Recs. or Search button. An empty list without an active sort or search only
 * gets a warning. Otherwise the form may refuse, and the options dialog edits the list's criteria.
 * On OK the sort order is taken and the form rereads the list; if the user cancels that read,
 * criteria and sort order are put back. A search left with no rows is reported and possibly reset.
 * SortSearchListOf fills the data from a CPickList, leaving the hooks to the form.
 */
#include "forms/framework/ListSortSearch.h"

#include "forms/framework/PickList.h"
#include "forms/framework/RecordFormDoc.h"
#include "forms/framework/SearchOptionsDlg.h"
#include "forms/framework/SortOptionsDlg.h"
#include "forms/framework/TableGrid.h"
#include "forms/framework/UserMessageBox.h"

#include "platform/ui/MessageBox.h"

#include <QString>

#include <optional>

namespace {

const QString NoRecordsFound = QStringLiteral("NO RECORDS FOUND !!\n\nSet search criteria, possibly without\n"
                                              "apostrophes, forward slashes etc.");

bool IsEmpty(const CTableGrid* grid)
{
    // A missing grid counts as empty, as does a last position of -1.
    return !grid || grid->LastPos() == -1;
}

} // namespace

void SortOrSearchList(QWidget* parent, ListChoice choice, const SortSearchList& list)
{
    const bool sort = choice == ListChoice::Sort;
    const auto refocus = [&list] {
        if (list.refocus) list.refocus();
    };
    // An empty list that is the result of an active sort or search still opens the dialog, where
    // those criteria can be changed.
    if (!(sort ? list.sortActive : list.searchActive) && IsEmpty(list.grid)) {
        // A list without a name is spoken of as just "records".
        const std::string named = list.label.empty() ? std::string() : list.label + " ";
        ShowWarning("No " + named + (sort ? "records found to sort !!" : "records found to search !!"));
        if (list.afterWarning)
            list.afterWarning();
        else
            refocus();
        return;
    }
    if (list.refuse && list.refuse()) return;
    if (!list.criteria) return;
    // Copies are taken before the dialog so that a read the user cancels can put the criteria and
    // sort order back.
    const ColumnCriteria criteriaBefore = *list.criteria;
    std::optional<std::array<int, ColumnCriteria::Slots>> orderBefore;
    if (list.sortOrder) orderBefore = *list.sortOrder;
    int answer = IDCANCEL;
    if (sort) {
        CSortOptionsDlg dialog(parent, *list.criteria, list.tableName + "Sort Options", false);
        answer = dialog.DoModal();
    } else {
        CSearchOptionsDlg dialog(parent, *list.criteria, list.tableName + "Search Options", false,
                                 list.grid ? list.grid->DateOrder() : std::string());
        answer = dialog.DoModal();
    }
    // Any answer but OK leaves criteria, order and list as they were.
    if (answer != IDOK) {
        refocus();
        return;
    }
    if (sort && list.sortOrder) *list.sortOrder = OrderSortColumns(*list.criteria, list.columnCount);
    if (list.reread) list.reread(choice);
    if (list.cancelled && list.cancelled()) {
        *list.criteria = criteriaBefore;
        if (orderBefore) *list.sortOrder = *orderBefore;
        return;
    }
    // A sort never reaches the no-records message, and neither does a search that left rows.
    if (sort || !IsEmpty(list.grid)) return;
    // Without the question, the message is shown and the search is reset at once.
    if (!list.askBeforeReset) {
        AfxMessageBox(NoRecordsFound, MB_OK);
    } else if (AfxMessageBox(NoRecordsFound + QStringLiteral("\n\nDo yo wish to reset the Search Engine?"),
                             MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
        refocus();
        return;
    }
    if (list.resetSearch) list.resetSearch();
}

SortSearchList SortSearchListOf(CPickList& list, const CRecordFormDoc& doc)
{
    SortSearchList data;
    data.label = list.Setup().label;
    data.tableName = doc.TableNames[size_t(list.Setup().tableNameIndex)];
    data.criteria = &list.Criteria;
    data.sortOrder = &list.SortOrder;
    data.columnCount = list.ColumnCount;
    data.grid = list.ListGrid;
    data.sortActive = list.SortActive;
    data.searchActive = list.SearchActive;
    // ReadCancelled is read when the hook is called, after the reread, so the list must outlive
    // the returned data.
    data.cancelled = [&list] { return list.ReadCancelled; };
    return data;
}
