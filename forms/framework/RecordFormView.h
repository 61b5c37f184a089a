#pragma once
// The record view of a record form: the document's main recordset in one
// table grid, with a record navigator above it and a row of eight buttons;
// the form's search and sort choices turned into the WHERE and ORDER BY text
// of its requery; the answers to the grid's notices (link vetoes, change
// notices to other forms, hyperlinks) and the print hand-off. Every record
// form's view derives from it and gives its layout, texts and rules.

#include "app/core/CommandIds.h"
#include "forms/framework/BillRows.h"
#include "forms/framework/DeletePlan.h"
#include "forms/framework/core/ColumnCriteria.h"
#include "forms/framework/core/GridColumnSettings.h"
#include "forms/framework/core/SqlText.h"

#include "platform/dao/DaoFileMark.h"
#include "platform/dao/OleVariant.h"
#include "platform/ui/View.h"

#include <QRect>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CDaoRecordset;
class CRecordFormDoc;
class QFont;
class CRecordNavigator;
class CTableGrid;
class CTwoStateButton;
struct DeletePlan;
struct SortSearchList;

// A rectangle given as left, top, right, bottom, as the forms' layouts give them.
inline QRect LayoutBox(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// What tells one record form's view from another's.
struct RecordViewLayout
{
    struct Button
    {
        unsigned id;
        QRect rect; // left, top, right, bottom as the form's layout gives them
        int normalBitmap;
        int grayedBitmap;
    };
    std::string label;       // "Supplier": the table as the messages name it; empty: none
    std::string linkedLabel; // "Materials": the linked table in the link messages
    int tableSlot = 0;       // TableSlot of the form's table: its size entry and widths
    int rightsIndex = 0;     // entry of the application's Rights
    int formIndex = 0;       // entry of the application's FormOpen flags
    int templateId = 0;      // the dialog template id the change notices carry
    int listKind = 0;        // ListKind of the print
    unsigned helpContext = 0;
    int gridId = 0;
    int navigatorId = 0;
    int gridX = 5, gridY = 85;
    int navigatorX = 6, navigatorY = 60;
    int baseRows = 15;
    QRect statusBox{352, 26, 130, 24}; // x, y, width, height
    QPoint statusTextAt{359, 32};
    // The box's text with a search and a sort, a search, a sort and neither,
    // each at its own place; a null place: statusTextAt.
    struct StatusText
    {
        QString text;
        QPoint at;
    };
    std::array<StatusText, 4> statusTexts{{{QStringLiteral("Search+Sort Active."), {}},
                                           {QStringLiteral("Search Active."), {}},
                                           {QStringLiteral("Sort Active."), {}},
                                           {QStringLiteral("Search+Sort Inactive."), {}}}};
    QPoint hintAt{120, 3};
    // The hint line; empty: the pattern's sentence (CRecordFormView::HyperlinkHint).
    QString hint;
    int iconId = 0; // the form's own icon, drawn at iconAt (dialog units), 20 x 20 units
    QPoint iconAt{7, 7};
    // A second hint line under the first; empty: none.
    QString secondHint;
    QPoint secondHintAt;
    bool drawStartHere = true; // the Start Here picture beside the help button
    QPoint startHereAt{662, 55};
    // In the order they are created: Print, Add, Delete, Edit, Cancel, Sort, Search, Help.
    std::array<Button, 8> buttons{};
};

// Where each of a record form's eight buttons stands.
struct RecordButtonBoxes
{
    QRect print, add, remove, edit, cancel, sort, search, help;
};

// The eight buttons every record form has, with their commands and pictures,
// at the form's boxes; a form that answers sort and search with commands of
// its own names them.
std::array<RecordViewLayout::Button, 8> RecordFormButtons(const RecordButtonBoxes& boxes,
                                                          unsigned sortId = ID_SORT_RECORDS,
                                                          unsigned searchId = ID_SEARCH_RECORDS);

class CRecordFormView : public CView
{
    Q_OBJECT
public:
    explicit CRecordFormView(RecordViewLayout layout);
    ~CRecordFormView() override;

    void OnInitialUpdate() override;
    void OnSize(UINT type, int cx, int cy) override;
    LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

    CRecordFormDoc* GetFormDocument() const;
    // The pending edit saved as the form closes; false when it was refused
    // and the form should stay open with it.
    bool SaveBeforeClose();
    CDaoRecordset* OnGetRecordset();

    // moveGrid false leaves the grid where it is, with a row being added
    // (the rows under it are read again all the same).
    bool RequeryTable(int first, bool deleteMode, bool moveGrid = true);
    // Sets LastClause, SearchActive and SortActive; a form whose rows are
    // restricted to a master row puts its own terms first.
    virtual std::string BuildSearchSortClause();
    void OrderSortColumns();
    virtual void ResetSearch();
    void ResetSort();
    void DrawSearchSortStatus();

    // Buttons.
    void OnEditRecord();
    void OnAddRecord();
    virtual void OnCancelEdits();
    virtual void OnDeleteRecord();
    virtual void OnPrintList();
    void OnSortOptions();
    void OnSearchOptions();
    void OnFormHelp();

    // Grid notices.
    virtual void OnGridNavigate(WPARAM command);
    virtual void OnGridStateChanged();
    virtual LRESULT OnGridQueryChange(int column, int action);
    virtual void OnGridBeforeUpdate();
    void OnGridDblClick(int column);

    // The checks and questions before the delete of the current row, and
    // what the grid makes again inside its transaction; non-zero refuses it.
    virtual LRESULT PlanDelete(DeletePlan& plan);
    // 1: the current row has linked rows; 0: none or none possible; -1: the
    // linked table could not be read.
    virtual int CheckLinks();
    int GetLinkedColumn(bool first) const;
    bool CanBlockDelete();
    // The links of the form's rows column for column; none when they are not
    // (each row is then checked by CheckLinks). Throws CDaoException.
    virtual std::optional<std::vector<RowLink>> RowLinks();
    // Whether one of the rows is linked, by one statement per linked table.
    bool AnyRowLinked(const std::vector<COleVariant>& rows, const std::optional<std::vector<RowLink>>& links);
    // The rows deleted by their keys, in one transaction that checks their
    // links once more; false (the user told of an error) when nothing was.
    bool BlockDelete(const std::vector<COleVariant>& rows);
    bool OpenPrintRecordset();

    const RecordViewLayout& Layout() const { return layout; }
    // The least client size that shows the form's buttons, its status box
    // and the top of its grid (status, hint and caption lines and one row).
    // A smaller size (a title-bar stub) is never kept as the form's size.
    QSize MinimumFormSize() const;
    // Where the form's icon stands (empty without one).
    QRect IconRect() const;
    // The pattern's hint line, and its first sentence alone (the examples).
    static QString HyperlinkHint();
    static QString HyperlinkExamples();
    // The width of a grid column that shows its caption whole.
    static int CaptionWidth(const std::string& name);
    // Its two parts: what the fields hold, and the examples.
    static QString HyperlinkNote();
    static QString HyperlinkExampleNames();
    // The painted texts of the forms, in the size of the old 8-point system
    // font so that they fit the boxes the layouts give them.
    static const QFont& FormTextFont();
    // A form's size the user set, kept for the next time it opens (its
    // controls follow only then); the note says so once per armed action.
    static void KeepFormSize(int tableSlot, int cx, int cy, bool& noteArmed);

    // --- the members every record form's view keeps ---
    int ColumnCount = 0;
    int VisibleRows = 15;
    int HiddenTrailingFields = 0;
    int GridX = 5, GridY = 85;
    int NavigatorX = 6, NavigatorY = 60;
    int HyperlinkColumn = -1;
    bool SearchActive = false;
    bool SortActive = false;
    bool DeleteInProgress = false;
    int ForcedCancelAnswer = 0;
    bool FormOpening = true;
    bool ResizeNoteArmed = true;
    CTableGrid* Grid = nullptr;            // owned through the widget tree
    CRecordNavigator* Navigator = nullptr; // owned through the widget tree
    std::string FormRights;
    CTwoStateButton* CancelButton = nullptr;
    CTwoStateButton* AddButton = nullptr;
    CTwoStateButton* EditButton = nullptr;
    CTwoStateButton* DeleteButton = nullptr;
    CTwoStateButton* PrintButton = nullptr;
    CTwoStateButton* SortButton = nullptr;
    CTwoStateButton* SearchButton = nullptr;
    CTwoStateButton* HelpButton = nullptr;
    std::array<int, ColumnCriteria::Slots> SortOrder{};
    CDaoRecordset* Recordset = nullptr; // the document's
    std::unique_ptr<CDaoRecordset> PrintRecordset;
    std::unique_ptr<CDaoRecordset> LinkRecordset;
    GridColumnSettings ColumnSettings;
    ColumnCriteria Criteria;
    // The clause of the last requery, with where its first Like term stands.
    SearchSortClause LastClause;
    // The next requery is a read the user asked for (a sort, a search): it
    // shows progress and may be cancelled, and the last one was.
    bool ReadAsAsked = false;
    bool ReadCancelled = false;
    // The criterion of the last link check (linked column = key literal);
    // empty when the check had no key to look for.
    std::string LinkFilter;
    // The rows the block delete's offer found unlinked, and the file as it
    // stood throughout that check: the delete's transaction need not check
    // them again while nobody has written since.
    struct UnlinkedRows
    {
        std::vector<COleVariant> rows;
        DaoFileMark file;
    };
    std::optional<UnlinkedRows> OfferedUnlinked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

    // The column settings once the pattern has filled them, before the grid
    // is made from them.
    virtual void AdjustColumnSettings() {}
    // Windows of the form's own, made after its grid and before its buttons.
    virtual void CreateFormWindows() {}
    // After every requery of the form's own table (the rows or their order
    // may have changed under the current row).
    virtual void OnRowsRequeried() {}
    // A width for a column without a stored one (0: the grid's width by type).
    virtual int DefaultColumnWidth(const std::string& upperName) const { return 0; }
    // Tells the open forms that depend on this one about the row being saved.
    virtual void SendChangeNotices() {}
    // The messages of a link found by the checks.
    virtual QString KeyChangeRefusal() const;
    virtual QString DeleteRefusal() const;
    virtual QString LinkOpenErrorText() const;
    // The second question of a block delete.
    virtual QString BlockDeleteConfirmation() const { return QStringLiteral("Are You Sure ?"); }
    // Whether a key-change or delete question about this column is checked
    // against the linked rows at all.
    virtual bool ChecksLinksFor(int column) const { return true; }
    // The answer to the delete of a row that linked rows use: the pattern
    // refuses it; a form that deletes the linked rows with it asks its
    // questions here, puts those deletes in the plan's cascade and answers 0.
    virtual LRESULT AnswerLinkedDelete(DeletePlan& plan);
    // What the user is told when the recheck inside the delete finds links
    // that were not there when the questions were asked.
    virtual QString NewLinkRefusal() const { return DeleteRefusal(); }

    // A form whose controls stand below windows of its own, made in
    // CreateFormWindows, places its buttons and status box there.
    RecordViewLayout& MutableLayout() { return layout; }
    // The row being saved, column by column, with the field of linked table
    // linkIndex each column's link map names (CopyIntoBillRows).
    std::vector<SavedColumn> SavedRow(int linkIndex) const;
    // The add or edit mode message ("... in Add Mode !!") when a mode is on.
    bool RefuseWhileEditing();

private:
    void CreateWindows();
    void CloseViewRecordsets();
    // The form's own list as the Sort Recs. and Search buttons work on it.
    SortSearchList OwnList();

    RecordViewLayout layout;
    bool destroyed = false;
    // The frame lays a new form out once more after it is shown; only the
    // sizes that follow are the user's.
    bool shownSettled = false;
};
