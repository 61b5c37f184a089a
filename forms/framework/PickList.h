#pragma once
// One pick list of a record form: the rows of a parent table shown read-only
// below the form's grid, with a search and sort of its own. A row being added
// or edited takes the values of its linked columns from the row the user
// picks there. Besides the full list a form may keep a one-row grid on the
// same recordset that shows only the parent row of the form's current row.

#include "forms/framework/core/ColumnCriteria.h"
#include "forms/framework/core/GridColumnSettings.h"
#include "forms/framework/core/SqlText.h"

#include <QPoint>
#include <QString>

#include <array>
#include <memory>
#include <string>
#include <vector>

class CDaoRecordset;
class CRecordFormDoc;
class CTableGrid;
class LinkMap;
class QWidget;

struct PickListSetup
{
    int kind = 0;           // the TableKind the document's BuildTableSql knows the table by
    int linkIndex = 0;      // the table's index in the document's LinkMap
    int tableNameIndex = 1; // the table's entry in the document's TableNames (dialog titles)
    std::string label;      // "Supplier": "No Supplier records found to sort !!"
    // Shown when a pick is asked of an empty list.
    std::string emptyPickText; // "No Suppliers available for selection !!\n\n OPERATION CANCELLED !!\n\n"
    int listGridId = 0;
    int oneColumnGridId = 0;                                  // 0: the list has no one-row grid
    int rows = 5;                                             // visible rows of the full list
    int oneColumnColumns = 5;                                 // columns the one-row grid shows at a time
    std::array<int, GridColumnSettings::MaxColumns> widths{}; // full list, by list position
    // The column after the form's linked key column also chooses the list.
    bool secondColumnChooses = false;
    // How many of the form's columns, from its first linked one, make the
    // parent's key (the one-row grid's restriction and lookup).
    int keyColumns = 1;
    // The picked row as the refusal of a save names it when another user
    // deleted it meanwhile ("Material"); empty: the label.
    std::string rowCaption;
    // The parent table's own deletes refuse or cascade the delete of a row
    // the form's rows name, so a save rests on the picked row still standing:
    // it is looked up again as the row is written.
    bool checkedOnSave = true;
};

class CPickList
{
public:
    explicit CPickList(PickListSetup setup);
    ~CPickList();
    CPickList(CPickList&&) noexcept;
    CPickList& operator=(CPickList&&) noexcept;

    const PickListSetup& Setup() const { return setup; }

    // The list's recordset on the whole table; throws CDaoException.
    void Open(const CRecordFormDoc& doc);
    // Settings and criteria from the recordset's fields: nothing editable,
    // and the list columns a column of the form links to are link columns.
    void Prepare(const LinkMap& links, int formColumns);
    // The full list at the point; the one-row grid 3 pixels lower. Both
    // start hidden.
    void CreateGrids(QWidget* owner, QPoint at);

    // Reopens the recordset on the list's search and sort after the
    // restriction terms; a clause that fails or finds nothing is tried once
    // more with the never-matching criterion. False: the recordset could not
    // be opened at all (the user was told).
    // askedBy: a sort or a search the user asked for, read aside with
    // progress and Cancel over that window (Requery.h); cancelled, the
    // list, its clause and its grid stay as they were and ReadCancelled is
    // set.
    bool Requery(const CRecordFormDoc& doc, const std::string& restriction, QWidget* askedBy = nullptr);
    // Requery, once more when it fails, then the shown grid back to its
    // first row. False after the second failure.
    bool Refresh(const CRecordFormDoc& doc, const std::string& restriction, bool oneColumnShown,
                 bool toFirstColumn, QWidget* askedBy = nullptr);
    // The one-row grid on the parent row of the form's row the user moved
    // onto: a restriction looked up since the list was last read shows its
    // rows as the layer kept them (it reads them again where another copy
    // has written since), so that moving back and forth over rows of a few
    // parents runs no lookup each time. Refresh, and every other read of the
    // list, forgets them. False as Refresh.
    bool ShowLookup(const CRecordFormDoc& doc, const std::string& restriction, bool toFirstColumn);
    void DropLookups();
    SearchSortClause BuildClause(const std::string& restriction);
    void OrderSortColumns();
    void ResetSort();
    void ClearSearch();

    bool HasRows() const;
    // The grid shown: the one-row grid when oneColumnShown and there is one.
    CTableGrid* ShownGrid(bool oneColumnShown) const;
    void Show(bool oneColumn);
    void Hide();
    // "Sort+Srch Active.", "Sort Active.", "Search Active."; empty when neither.
    QString ActiveText() const;

    std::unique_ptr<CDaoRecordset> Recordset;
    // The full list's stored widths by list position; the setup's until
    // the form gives the ones its document read.
    std::array<int, GridColumnSettings::MaxColumns> Widths{};
    CTableGrid* ListGrid = nullptr;      // a child of the form's view
    CTableGrid* OneColumnGrid = nullptr; // a child of the form's view, or none
    GridColumnSettings ListSettings;
    GridColumnSettings OneColumnSettings;
    ColumnCriteria Criteria;
    std::array<int, ColumnCriteria::Slots> SortOrder{};
    int ColumnCount = 0;
    bool SearchActive = false;
    bool SortActive = false;
    SearchSortClause LastClause;
    // The last read the user asked for was cancelled.
    bool ReadCancelled = false;
    // The key of the row last picked for the row being edited (one text
    // per key column); emptied when that row is saved.
    std::vector<std::string> PickedKey;

private:
    PickListSetup setup;
    // The lookups shown before, by the statement asked for, the latest last.
    struct Lookup
    {
        std::string statement;
        std::unique_ptr<CDaoRecordset> rows;
    };
    std::vector<Lookup> Lookups;
    // The statement of the lookup the recordset holds; empty when it holds
    // anything else (the full list).
    std::string ShownLookup;
};

// Puts the picked row's linked values into the form's row being edited:
// every form column p below formColumns whose link-map entry for the list's
// table is a list column takes the list's text of that column
// (CTableGrid::SetColumnText, which commits it into the form's edit).
void CopyPickedRow(CTableGrid& form, CTableGrid& list, const LinkMap& links, int linkIndex, int formColumns);
