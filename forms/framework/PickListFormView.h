#pragma once
// The record view of a form whose rows take some of their columns from
// parent tables: below the form's grid, in one place, either the full list
// of a parent table (while the user is on a column that list fills, in a row
// being added or edited) or a one-row grid that shows the parent row of the
// form's current row. Picking a row of a full list fills the linked columns;
// each list has its own search and sort, buttons and status box.
//
// A form derives from it, gives its lists (PickListFormLayout) and may
// override the choice of list (PickListForColumn), what a pick remembers
// (OnRowPicked), the looks of the pick-list buttons and status box.

#include "forms/framework/ListSortSearch.h"
#include "forms/framework/PickList.h"
#include "forms/framework/RecordFormView.h"
#include "forms/framework/core/TwoTablePrint.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class CDaoRecordset;
class QPainter;

struct PickListFormLayout
{
    std::vector<PickListSetup> lists;
    // The pick-list Sort and Search buttons (LayoutBox rectangles), their
    // tops counted from the grid's bottom.
    RecordViewLayout::Button sortButton{};
    RecordViewLayout::Button searchButton{};
    QRect statusBox; // its top counted from the grid's bottom (LayoutBox)
    // The points below have their y counted from the grid's bottom.
    QPoint statusTextAt;   // an active list's text
    QPoint inactiveTextAt; // "Inactive."
    QString hint;          // the pick hint
    QPoint hintAt;
    QPoint listAt{5, 34}; // the lists' top left
};

class CPickListFormView : public CRecordFormView
{
    Q_OBJECT
public:
    // ActivateGrid's targets besides a list's index.
    enum : int
    {
        ActiveGrid = -1, // the grid whose flag is set
        FormGrid = -2,
    };

    CPickListFormView(RecordViewLayout layout, PickListFormLayout pickLayout);
    ~CPickListFormView() override;

    void OnInitialUpdate() override;
    LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The form column of list's table that its first link names (-1 none).
    int PickListLinkedColumn(int list) const;
    // Chooses the list shown for the form's column (-1: no column): a full
    // list while a row is added or edited and the column is one it fills,
    // else the one-row grid.
    void ShowPickListForColumn(int column);
    // The pick of the current row of list's full list. An empty list is
    // refused with its warning; the row being edited stays as it is.
    void AddPickedRow(int list);
    // Requeries a list and takes its shown grid back to its first row;
    // askedBy as CPickList::Requery's.
    bool RefreshPickList(int list, bool toFirstColumn, QWidget* askedBy = nullptr);
    // The one-row grid follows the key of the row being edited: picked,
    // typed or stored. FindPickKey: that key names a parent row.
    void SyncPickKey();
    bool FindPickKey();
    // After a move: the one-row grid on the parent row of the form's
    // current row, from the lookups kept since the list was last read.
    void ShowCurrentParent();
    void ResetPickListSearch(int list);
    void ResetPickListSort(int list);
    void ActivateGrid(int target, bool firstColumn);
    void DrawPickHint();
    void DrawPickListStatus();

    // Button and grid notices the pattern answers for one grid.
    void OnCancelEdits() override;
    void OnDeleteRecord() override;
    void OnGridNavigate(WPARAM command) override;
    void OnGridStateChanged() override;
    void OnGridBeforeUpdate() override;
    void OnGridColumnNotify(int gridId, LPARAM lParam);
    void OnGridClicked(int gridId);

    // The Print Listing of a form whose rows print alone or grouped under the
    // rows of one pick list's table (PickListPrint.cpp). The tables, the link
    // and the key come from the document and the list; the form gives the rest.
    struct GroupedListing
    {
        int formCommand = 0; // the command that opens the form
        int listKind = 0;
        int list = 0; // the pick list whose table heads the groups
        // Every column of the form's table, in table order; the parent
        // table's too, and those its list shows.
        const std::vector<std::string>* fieldNames = nullptr;
        const std::vector<std::string>* parentFieldNames = nullptr;
        const std::vector<std::string>* parentColumnNames = nullptr;
        // A grouped print of the whole, unsearched table asks first.
        bool askBeforeWholeTable = false;
        // Only the columns the form shows count in the widths, not every one of the print set.
        bool shownColumnsOnly = false;
    };
    void PrintListing(const GroupedListing& listing);
    // Opens the form's print set (PrintRecordset) and the parent's for the
    // choice (1 alone, 2 grouped, ordered by the parent's key first) and maps
    // both print widths.
    bool OpenListingSets(const GroupedListing& listing, int choice);
    std::unique_ptr<CDaoRecordset> ParentPrintRecordset;
    PrintWidthRow PrintWidths{};
    PrintWidthRow ParentPrintWidths{};

    std::vector<CPickList> PickLists;
    int PickMode = -1;      // the full list in use; -1: none (the one-row grid)
    int OneColumnList = -1; // the list whose one-row grid there is
    bool OneColumnShown = false;
    bool GridCancelSeen = false;
    bool PickListActive = false;
    int GridBottom = 0;
    CTwoStateButton* PickListSortButton = nullptr;
    CTwoStateButton* PickListSearchButton = nullptr;

protected:
    void AdjustColumnSettings() override;
    void CreateFormWindows() override;
    void OnRowsRequeried() override;
    void paintEvent(QPaintEvent* event) override;

    // The list a form column chooses while a row is added or edited; -1 none.
    virtual int PickListForColumn(int column) const;
    // After a pick has filled the row; the default remembers the picked key.
    virtual void OnRowPicked(int list);
    // The pick-list buttons look usable.
    virtual bool PickButtonsLookActive() const;
    // Inside the grid's write of a row: the row of each pick list that the
    // row names afresh (a new row's, or a key this edit changed) is looked
    // up again. One another user deleted since it was picked refuses the
    // write (throws CDaoException, nothing of it is kept) and the list is
    // read again once the refusal has been shown; the edit stays, for the
    // user to pick again.
    void RefuseRowOfDeletedPick();
    // The rest of a row's before-update: the picked keys forgotten and the
    // pattern's change notices.
    void EndBeforeUpdate();
    struct PickStatus
    {
        QString text;
        bool active = false; // white on green; else dark red on the button face
        QPoint at;
    };
    // The status box's text while a row is added or edited; empty text:
    // "Inactive." in grey.
    virtual PickStatus PickListStatus() const;

    bool PickListsReady() const;
    // The list the buttons, hint and status box speak of.
    int ListInUse() const;
    // The form's key values the one-row grid shows the parent row of.
    std::vector<std::string> PickKeyValues();
    std::string OneColumnRestriction();
    QRect PickStatusRect() const;
    QRect PickHintRect() const;

private:
    bool IsListGrid(int gridId, int* list) const;
    void SortOrSearchPickList(ListChoice choice);
    void UpdatePickButtons();
    void PaintPickParts(QPainter& painter);

    PickListFormLayout pickLayout;
};
