#pragma once
// The run-time table grid of every record form and of the setup dialogs. It
// shows the rows of one shared recordset in a matrix of borderless cells
// under a status line, an optional rule-hint line and a row of captions, with
// row markers on the left and scroll bars for records and columns.
//
// The grid reads only the visible page, and each row shown keeps the key of
// its record (rowKeys). The current row is held once, as its key (the
// cursor, GridCursor.h): it is what an edit or a delete acts on, and the
// recordset is put on it by that key (in add mode on the last record, a gone
// row's follower in its place) at every notice, wherever an owner or its
// answer to the notice before left it, because owners read that record while
// they answer; only a write in progress keeps the record it holds, and a
// grid put out of sight leaves the recordset to the one showing its list
// instead. Putting it there changes nothing of the cursor. No place of it is
// kept: the current place, the page's top and the record bar are derived
// from the key's place among the list's keys when they are needed. A step
// goes from the key (the row after it, before it, a page from it in the list
// as it now stands), and a page is read around the key, so a row another
// user deleted, re-sorted or replaced is never taken for it. Only the moves
// to a place (the first, the last, a record number, the thumb) go by place,
// and the row they come to becomes the current row by its key. Found gone,
// the current row is marked so (another user deleted it): its key stays, so
// that an edit or a delete asked for next is refused by it, and the key of
// the row that followed it is kept: a step down comes to that row first, a
// step up to the row before it, and a page read shows it in the gone row's
// place.
//
// The list's last place (lastPos, -1 for an empty list) is the recordset's
// count less one: estimated from the keys read at creation and after a
// reset (EstimateLastPos), counted in slices between events once the
// grid is painted and left alone a moment, or at once by a far step that
// needs it (SettleLastPos). A save or a delete that reads the list again
// stands on the count before, moved by the row written (never short of the
// keys read), until the slices count it again or a page read takes the
// keys to the list's end, whose count then stands (TakeLastPosAfterWrite,
// FitToRecordCount); add mode, whose new row follows the last one, begins
// on the list counted and stands on that count moved by the rows it writes,
// read to the end as its page needs (TakeLastPosAfterAdd). TakeLastPos is
// the one place a new end takes effect after the open and a reset: the
// record bar's range follows it.
//
// An edit is one object (RowEdit): edit mode is an edit of a stored row,
// with its key and the row as the file held it when the edit began; add
// mode an edit of the new row; browsing, there is none. It holds the
// columns committed in it with their texts, and which column's focus cell
// text is typed and not committed yet; nothing of it lives in the cells or
// in the owner's GridColumnSettings. A cell only shows text: the typed text
// is the focus cell's, and it stops being typed when the edit commits it,
// discards it or ends, when the focus leaves the cell, or when the cell's
// row is cleared.
// Its save writes those columns of that key, or says why not, and after
// another user's change shows the row as it now stands before a second
// save; ending it discards it. A delete is one plan (DeletePlan.h): the
// owner's checks and questions first, while other users can write; then,
// under the write lock, the row by its key as it was read, the owner's
// checks again, its cascade and the delete; what follows the commit never
// reports the delete as undone.
//
// The grid tells its owner everything through numbered messages, sent
// synchronously and in a fixed order; owners may call back into the grid
// from their handlers, so the grid's state is consistent at every send.
// Owners read where it stands through its methods and change it only by
// asking for what they want. Every record move commits the focus cell and
// saves the row first; when either fails, nothing moves and the typed text
// stays in its cell.

#include "forms/framework/GridCursor.h"
#include "forms/framework/core/CellValidation.h"
#include "forms/framework/core/FieldKind.h"
#include "forms/framework/core/GridColumn.h"
#include "forms/framework/core/GridColumnSettings.h"
#include "forms/framework/core/GridGeometry.h"
#include "forms/framework/core/GridScroll.h"
#include "platform/dao/OleVariant.h"
#include "platform/ui/Message.h"

#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDaoException;
class CDaoRecordset;
class CGridCell;
class CGridLabel;
class CListCount;
class QFontMetrics;
class QMouseEvent;
class QPainter;
struct GridCellState;
class QScrollBar;

namespace GridKey {
// The virtual-key numbers of WM_GRID_CELLKEY.
enum : int
{
    PageUp = 0x21,
    PageDown = 0x22,
    Left = 0x25,
    Up = 0x26,
    Right = 0x27,
    Down = 0x28,
};
} // namespace GridKey

// The address sent as lParam of WM_GRID_COLUMNNOTIFY when a mode ends (or
// ending it failed): owners compare the text.
extern const char* const GridCancelText;

namespace GridColumnNotice {
// What a WM_GRID_COLUMNNOTIFY carries: the absolute focus column, or the
// CANCEL text at the end of a mode.
enum : int
{
    None = -2, // a step that sends no column notice
    FocusColumn = -1,
    Cancel = 4,
};
} // namespace GridColumnNotice

namespace GridRowNotice {
// lParam of WM_GRID_ROWCHANGED.
enum : int
{
    None = -1, // a step that sends no row notice
    Moved = 0,
    NewBlankRow = 1, // the focus is on the new row of add mode
};
} // namespace GridRowNotice

namespace GridBitmap {
enum : int
{
    RowMarker = 151,
};
} // namespace GridBitmap

struct GridCreateParams
{
    QWidget* owner = nullptr; // receives every notice; also the parent window; a CMessageTarget
    int gridId = 0;
    int x = 0;
    int y = 0;
    CDaoRecordset* recordset = nullptr; // stays the caller's
    int visibleRows = 10;               // 1: the single-record layout
    GridColumnSettings* columnSettings = nullptr;
    int hiddenTrailingFields = 0;
    int maxRecords = -1; // 1: a single-record grid without a record scroll bar
    const std::vector<std::string>* headerNames = nullptr; // [0] caption, [1..] column captions
    bool readOnly = false;
    int oneRowColumnWidth = 120;
    int columnsPerView = 5;
    int widthExtra = 0;
    // A column given no width of its own is made no narrower than its
    // caption, for the short text columns of the small tables under long names.
    bool wholeCaptions = false;
    // The user may add rows: only then does an empty list enter add mode by itself.
    bool addAllowed = true;
    // Columns whose stored values are never shown or read back through the
    // grid (passwords): a set value shows as a mask, and typing replaces it.
    std::vector<int> maskedColumns;
    // The owner writes the table itself, from what the grid's save leaves in
    // the row's buffer; the grid's save writes nothing.
    bool ownerWrites = false;
};

// What a masked cell shows for a value that is set, whatever its length.
extern const char* const GridMaskText;

class CTableGrid : public QWidget, public CMessageTarget
{
    Q_OBJECT
public:
    explicit CTableGrid(const GridCreateParams& params);
    ~CTableGrid() override;

    LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

    // --- where the grid stands ---
    // The size the grid laid itself out at when it was made: owners place
    // their controls around it.
    int GridWidth() const { return geom.size.width; }
    int GridHeight() const { return geom.size.height; }
    // The place of the current row in the list, from its key (in add mode
    // the list's last, the new row coming after it; 0 on an empty list), for
    // display: owners pick rows by their keys. And the place of the list's
    // last row (-1: the list holds no row).
    long CurrentPos() const;
    // The current row's key: what an owner picks a row by. None in add mode,
    // on an empty list, and while the row is found gone.
    std::optional<COleVariant> CurrentKey() const { return cursor.Gone() ? std::nullopt : FocusKey(); }
    long LastPos() const { return cursor.LastPos(); }
    // False while the last place stands on an estimate, the list not counted yet.
    bool LastPosCounted() const { return !cursor.Estimated(); }
    // Add mode is an edit of the list's new row, edit mode an edit of a
    // stored row; browsing, there is no edit.
    bool InAddMode() const { return edit && !edit->key; }
    bool InEditMode() const { return edit && edit->key.has_value(); }
    // The last save or delete was refused or rolled back: nothing of it
    // reached the file.
    bool SaveFailed() const { return saveFailed; }
    // The last value checked was refused (the user was told).
    bool InvalidEntry() const { return invalidEntry; }

    // Automatic add mode (created on an empty table, last row deleted)
    // happens only while this is set; owners give it the user's right to add
    // rows. A reset to an empty list (a search that found nothing) stays in
    // browse mode: the owner decides whether the user adds there.
    // Refused after creation, it also takes an empty list out of the add mode
    // it started in.
    void SetAddAllowed(bool allowed);
    bool AddAllowed() const { return addAllowed; }
    // Takes an emptied or refused list out of (or briefly into) add mode.
    void SetAddMode(bool on);

    bool IsValid() const { return recordset != nullptr; }
    bool IsMaskedColumn(int column) const
    {
        return column >= 0 && column < GridColumnSettings::MaxColumns && masked[size_t(column)];
    }
    CDaoRecordset* Recordset() const { return recordset; }
    int GridId() const { return gridId; }

    // --- editing and text access ---
    bool IsEditing() const { return edit.has_value(); }
    bool IsRowModified() const;
    // The focus cell's text was typed (or set by the owner) in this edit
    // and is not committed yet: the next commit checks it and writes it
    // into the edit.
    bool FocusCellTyped() const;
    // A key or an input method is about to change the text of cell: it
    // counts as typed in the edit while it is the focus cell. True for the
    // first such change since the cell's text was last committed or shown,
    // when a masked cell's mask is replaced rather than edited.
    bool TypingInto(const GridCellState& cell);
    // The owner began a change of the row outside the cells (a memo beside
    // the grid): its save tells another user's change meanwhile, as a
    // typed cell's does, since the edit holds the row as read when it began.
    void OwnerEditBegins() {}
    // A new row holds more than its defaults.
    bool HasTypedNewRow() const;
    int GetLinkColumn(int column) const;
    std::string GetColumnText(int column, bool storedOnly = false);
    std::string GetFieldText(int column, bool anyColumn, bool convertDates = true);
    void SetColumnText(const std::string& text, int column);
    void PutColumnText(const std::string& text, int column);
    // A value the owner gives the new row of add mode in place of a column
    // default: it is shown and saved with the row, yet a new row holding
    // nothing but defaults is still not inserted when the form closes.
    void PutDefaultText(const std::string& text, int column);
    void LoadCell(int row, int column);
    void ClearRows(int fromRow);

    // --- modes ---
    void BeginEdit();
    void BeginAdd();
    // The owner's preparation for a new row (its layout for a list being
    // edited, the lists read again) runs with the grid already counting as
    // in add mode; then the new row opens.
    void BeginAddAfter(const std::function<void()>& prepare);
    bool EndEditPrompt(bool refresh, int forcedAnswer = 0);
    void DeleteRow();

    // --- navigation ---
    void MoveFirst();
    void MovePrev();
    void MoveNext();
    void MoveLast();
    // One of the navigator's commands (WM_NAVIGATE's wParam); others do nothing.
    void Navigate(int navigatorCommand);
    // takeKeyboard false: the rows are read again without taking the keyboard
    // from the grid the user is typing in (a pick list below a form's grid).
    void ResetToFirst(bool toFirstColumn, bool takeKeyboard = true);
    void GoToRecord(long position);
    // The same move to the row of key, wherever the list now has it: false
    // (nothing moves) when the row is gone.
    bool GoToRow(const COleVariant& key);
    void FocusColumn(int column);

    // The save a form makes when the user closes it: the focus cell is
    // checked like any other commit and a new row holding only its defaults
    // is not inserted. False when the check or the save refused the row (the
    // user was told): the typed text stays and the form should stay open.
    bool SaveBeforeClose();
    // The same save when the windows go whatever happens: a refused value is
    // not written, the rest of the row is. Runs once; the grid's own
    // teardown calls it too.
    void SaveOnClose();

    // --- read by tests and owners that need the grid's view of itself ---
    int FocusRow() const { return page.focusRow; }
    int FocusVisibleColumn() const { return page.focusColumn; }
    int FocusAbsoluteColumn() const { return page.firstColumn + page.focusColumn; }
    int FirstColumn() const { return page.firstColumn; }
    int VisibleRows() const { return geom.visibleRows; }
    int VisibleColumns() const { return geom.visibleColumns; }
    int ColumnCount() const { return geom.columnCount; }
    bool OneRowLayout() const { return geom.oneRowLayout; }
    bool ColumnsScroll() const { return geom.columnsScroll; }
    // The edit of a cell, made for the caller if the cell has none: it stays
    // on its cell, shown while that is the focus cell. What the grid paints
    // of the cell is what the edit holds.
    CGridCell* Cell(int row, int column);
    // Without making one: the cell's state, and the edit at the focus cell.
    const GridCellState* CellState(int row, int column) const;
    CGridCell* FocusEdit() const { return liveEdit; }
    CGridLabel* HeaderLabel(int column) const;
    CGridLabel* RowMarker(int row) const;
    CGridLabel* StatusLabel() const { return statusLabel; }
    CGridLabel* HintLabel() const { return hintLabel; }
    QScrollBar* RecordBar() const { return recordBar; }
    QScrollBar* ColumnBar() const { return columnBar; }
    const GridColumn& Column(int absoluteColumn) const { return columns[size_t(absoluteColumn)]; }
    // The text committed into a column in this edit, "NULL" for none.
    const std::string& PendingValue(int absoluteColumn) const;
    bool IsTyped(int absoluteColumn) const;
    const std::string& DateOrder() const { return dateOrder; }

    // A press on a cell (painted or an edit): pos in the grid's coordinates.
    void PressCell(int row, int column, QPoint pos, QMouseEvent* event);
    void DoubleClickCell(int row, int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // creation
    void ReadColumns(const std::vector<std::string>* headerNames);
    void BuildChildren();
    GridShape Shape() const;
    QString HeaderText(int absoluteColumn) const;
    std::vector<int> VisibleWidths() const;

    // display
    // The rows of the page read from the list's place top, each with its
    // key; the rows past the list's end cleared. The rows filled.
    int ReadPage(long top);
    // The page read with the row of key in visible row `row`, or nearer the
    // top where fewer rows precede it in the list as it now stands: the
    // visible row it shows in, -1 when it is gone.
    int ShowAround(const COleVariant& key, int row);
    // A move to a place: the page read with the row at place in visible row
    // `row` (nearer the top where the list has fewer rows before it, the
    // last row read where the list ends before it), which becomes the
    // current row and takes the focus cell: the visible row it shows in, -1
    // on an empty list.
    int ShowPlace(long place, int row);
    // The page read around the current row in the focus row (a gone one's
    // follower taking its place), the recordset left on it.
    void ShowPageAround();
    // The current row is the one shown in visible row `row`.
    void TakeShownRow(int row);
    // Rows other users deleted drop out of the recordset's list as it comes
    // to them: the grid's row count follows the list. True when it shrank.
    // An estimated end the list's own count has passed moves out to it.
    bool FitToRecordCount();
    // The recordset on the current row, found by its key (in add mode on the
    // list's last record; a gone row's follower, or where it stood).
    void RecordsetToCurrent();
    long RecordsetPosition() const; // -1 off its records
    // The current row's place; a gone one's is its follower's, or past the
    // list's end when it was the last.
    long CurrentPlace() const;
    // Where key stands among the list's keys, found without moving the
    // recordset; none when the list holds it no more.
    std::optional<long> PlaceOf(const COleVariant& key) const;
    std::string StoredText(int absoluteColumn);
    void ShowPendingInFocusRow();
    void UpdateStatusText();
    // The record number the status line and the save question give.
    long ShownRecordNumber() const;
    void UpdateRuleHint();
    void MarkRow(int row);
    // Add mode's end after a save (wrote: a row was written) or as the mode
    // opens: the count the mode began with, moved by the row, the rows of
    // the last page other users deleted dropped out.
    void TakeLastPosAfterAdd(bool wrote);
    // The list's end as the keys read so far give it, an estimate unless
    // they are all read: what the open and a reset stand on.
    void EstimateLastPos();
    // A long list's last position is an estimate until its rows are
    // counted: in slices between events once the grid is painted and the
    // user leaves it alone a moment (listCount), or first thing in a step
    // that may go by it. A step that reaches no further than `reach` reads
    // the keys on as far as that and counts nothing; a far step (the last
    // record, the thumb, a mode) counts the list then, and a count that
    // takes long shows its progress: false when the user cancelled it, and
    // the step is not made. The scroll range is set from the count.
    // keysToEnd (add mode, whose new row follows the last): the keys are
    // read on to the list's end in the same piece of work, counted or not.
    static constexpr long AnyReach = -1;
    bool SettleLastPos(long reach = AnyReach, bool keysToEnd = false);
    // The list's last position from its count (or a larger estimate): the
    // scroll range and the bar's place follow it. withinStep: a step that
    // places the current row itself and tells its owner at its end; only
    // the range follows.
    void TakeLastPos(long last, bool counted = true, bool withinStep = false);
    // After a save or a delete read the list again: its count when the
    // recordset knows it, else `estimate` (the last place before, moved by
    // the row written), counted in slices behind the screen. `toEnd`: the
    // step goes to the list's end, and reads the keys on as far as that.
    void TakeLastPosAfterWrite(long estimate, bool toEnd);
    // The count the slices had, when they are done: the list's own, as a
    // requery or a write meanwhile started it again.
    void TakeSlicedCount();
    CListCount* listCount = nullptr;
    FieldKind KindForDisplay(int absoluteColumn);

    // commit and save
    // The focus cell at (row, column): checked in a mode, and its text
    // written into the edit when it is typed. False when it was refused.
    bool CommitCell(int row, int column);
    // The same for a cell of the focus row whose text the owner set
    // (typed) or that shows what the edit holds.
    bool CommitShownText(int row, int column, bool typed);
    bool ValidateCell(int row, int column);
    bool SaveRow(int row, bool notChangedSuffix);
    bool WriteRow(int row, bool notChangedSuffix);
    bool CheckRequired(int row, bool showMessage);
    void CancelRecordsetEdit();
    // The edit of one row, the one place where what the user changed lives.
    // Edit mode is an edit of a stored row: its key, and the row as the file
    // held it when the edit began (shown to the user then), which its save
    // compares with the file's row. Add mode is an edit of the new row,
    // which has no key until it is written. Either holds the columns
    // committed in it with their texts: its save writes those columns of
    // that key and nothing else, and ending it discards it. The focus
    // cell's text typed and not committed yet is marked here by its
    // absolute column, never in the cell: the cell shows it, and a commit
    // takes it.
    struct RowEdit
    {
        struct Typed
        {
            std::string text;
            // Put there by the new row's defaults and not touched since: a
            // row of defaults alone is not inserted when the form closes.
            bool defaultOnly = false;
        };
        std::optional<COleVariant> key;                 // none: the new row
        std::optional<std::vector<COleVariant>> asRead; // none: the new row, or the row is gone
        std::map<int, Typed> typed;                     // by absolute column
        // The absolute column of the focus cell while its text is typed and
        // not committed; none while the focus cell shows what was read or
        // committed.
        std::optional<int> typingColumn;
    };
    std::optional<RowEdit> edit;
    // An edit of the focus row as it becomes the focus row of edit mode, its
    // row read from the file and shown; none where the focus row holds no row.
    void OpenRowEdit();
    void OpenNewRow() { edit = RowEdit{}; }
    void CloseEdit() { edit.reset(); }
    // What was committed in the edit is dropped, and the focus cell's
    // typing with it; the edit goes on.
    void DiscardTyped();
    // A column's text committed into the edit; nothing outside an edit.
    void Commit(int absoluteColumn, const std::string& text, bool defaultOnly = false);
    // The focus cell's text is no longer typed: what it shows is read,
    // committed, refused on close, or about to be replaced.
    void DropTyping();
    // The focus cell's text counts as typed in the edit, as a key makes it.
    void MarkFocusTyped();
    // The row of key as the file holds it now; the recordset is left on it.
    std::optional<std::vector<COleVariant>> ReadRowNow(const COleVariant& key);
    // The focus row's cells not typed in show the recordset's row.
    void ShowFocusRowAsRead();
    bool OnRow(const COleVariant& bookmark) const;
    std::optional<COleVariant> FocusKey() const;
    // The record of key is still there; the recordset is left on it.
    bool RowStands(const COleVariant& key);
    // Where the record of key stands in the list; none when it is gone. The
    // recordset is left on it.
    std::optional<long> PositionOf(const COleVariant& key);
    // After a step: the focus row shows the current row, the recordset on
    // it, and an edit goes on with that row.
    void TrackFocusRow();
    // The current row is still in the file, the recordset left on it.
    // Gone, the cursor says so (NoteCurrentGone).
    bool CurrentRowStands();
    // The current row was just found gone, the recordset standing at its
    // place: the row that followed it there (else the one the page showed
    // after it, shownAfter when the page was read since) is kept for the
    // steps from it.
    void NoteCurrentGone(const std::optional<COleVariant>& shownAfter = std::nullopt);
    // A step of one row from the current row in the recordset, which passes
    // over the rows gone meanwhile: the key of the record it came to, none
    // past the list's ends. An error is shown.
    std::optional<COleVariant> StepRecordset(int direction);
    // A step of one row: the row it comes to is the current row, shown in
    // the neighbouring visible row, or the page read around it when it is
    // not the row shown there (off the page's edge, rows passed over).
    void StepRow(int direction);
    // The place of key, the list read up to its old place first: a row that
    // stayed there or moved up is found among the keys read so far, without
    // reading every key of a long list. None when it is gone.
    std::optional<long> PositionNear(const COleVariant& key, long place);
    // After a row was found gone: the list as it now stands, the focus row
    // where it was.
    void ShowListAsItStands();
    // The recordset's record, field by field: a delete goes ahead only on
    // the row as it was read when the user was asked about it, never on
    // another row written under its key meanwhile.
    std::vector<COleVariant> RecordAsRead() const;

    // notices
    void NotifyState();
    LRESULT NotifyColumn(int code);
    bool AskOwner(int action, int column = -1); // column -1: the focus column
    void NotifyPosition(int flag);
    bool AskOwnerModified();
    void NotifyBeforeUpdate();
    // Every notice goes out here, the recordset put on the current row first.
    LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam);

    // navigation
    void SetFocusCell(int row, int column, bool giveKeyboardFocus = true);
    void RestoreFocusCell();
    void GetFocusCell();
    bool CommitAndSave();
    // In edit mode: the edited row is still in the file, the recordset left
    // on it. Gone, the edit ends with the record-deleted message and the
    // list shows as it now stands.
    bool EditedRowStands();
    // In add mode a step back first offers to end the mode: false when the
    // user cancelled or the table is still empty.
    bool PromptLeavingAddMode();
    // Every record step ends telling the owner where it stands; a step that
    // moved also sets the record bar (and with it 1127).
    void EndRecordStep(bool moved);
    // How a step that put the focus somewhere ends. A record step tells the
    // owner of the row before the bars move; a change of mode, a new row or
    // a delete tells it last, after the bars, lines and column notice.
    struct StepEnd
    {
        int row = 0;
        int column = 0;
        bool mark = true;
        bool recordBar = true;
        bool columnBar = true;
        bool statusLine = false; // the record bar sets it too
        bool hintLine = true;
        int columnNotice = GridColumnNotice::FocusColumn;
        int rowNotice = GridRowNotice::Moved;
        bool rowNoticeFirst = false;
    };
    void EndStep(const StepEnd& end);
    void EndGoTo();
    // direction -1 left, +1 right; past the row's end it steps a record.
    void MoveSideways(int direction, ColumnMoveKind kind = ColumnMoveKind::Step);
    ColumnView CurrentColumnView() const;
    // Commits the focus cell; a refused text keeps the focus there.
    bool CommitFocusCell();
    void MarkEditableCells();
    void ShowHeaderTexts();
    // A mode's end or a delete shows the row from its first column.
    void ScrollBackToFirstColumn();
    void PageUp();
    void PageDown();
    void JumpRowEnd(bool toEnd);
    void ApplyColumnMove(const ColumnMove& move);
    void RefreshColumns(int newFocusColumn);
    void LayoutCells();
    void ScrollToRecord(int position);
    void ScrollToColumn(int position);
    void UpdateScrollPos();
    // The record bar and the status line show the current row's place, with
    // no notice: a page read may have dropped rows before it.
    void ShowCurrentPlace();
    void UpdateColumnScrollPos();
    void UpdateScrollRange();
    void OnRecordBarAction(int action);
    void OnColumnBarAction(int action);
    void AfterScrollAction(QScrollBar* bar);
    LRESULT OnCellKey(int key);
    LRESULT OnCellClick(int row, int column);
    LRESULT OnCellDblClk(int column);

    // modes
    bool AddNewRow(bool enterMode);
    void FillDefaults(int row);
    void EnterAutomaticAddMode();

    void ShowError(const std::string& text);
    void ShowError(const CDaoException& e);
    // Lets go of the file before a message, if a read scope holds it.
    void EndReadScope();

    // --- the grid's state, by what it is about ---
    // Each group is changed only by the code that is about it: the cursor
    // through its own operations (a row became current, was found gone, the
    // list's end was taken), its end only by TakeLastPos and EstimateLastPos
    // (TableGridDisplay.cpp); the page's rows by the page reads
    // (TableGridDisplay.cpp), its focus cell and columns by the moves
    // (TableGridNavigation.cpp); the geometry when the grid is made
    // (TableGrid.cpp), but for the last column's stretch as the columns
    // scroll (LayoutCells) and the record bar's range (UpdateScrollRange).

    // The current row, by its key, and where the list ends.
    GridCursor cursor;

    // The page on the screen: the rows shown, by the key each was read
    // with (what the user sees is what an edit or a delete acts on), the
    // focus cell, and the columns in view.
    struct GridPage
    {
        std::vector<std::optional<COleVariant>> rowKeys; // by visible row
        int focusRow = 0;                                // visible row of the focus cell
        int focusColumn = 0;                             // visible column of the focus cell
        int firstColumn = 0;                             // absolute column in visible column 0
        int previousFirstColumn = 0;                     // before the last shift
        // The columns shift: `first` is shown in visible column 0, and the
        // column that was there is kept for the layout to tell the shift.
        void ShiftColumns(int first)
        {
            previousFirstColumn = firstColumn;
            firstColumn = first;
        }
    };
    GridPage page;

    // How the grid is laid out: fixed when it is made, but for the last
    // column's stretch as the columns scroll, and the record bar's range.
    struct GridGeometryState
    {
        int visibleColumns = 1;
        int columnCount = 0;
        int visibleRows = 1;
        int lastVisibleColumn = 0;
        int lastVisibleRow = 0;
        int columnsPerView = 5;
        int lastColumnStretch = 0;
        int maxRecords = -1;
        int oneRowColumnWidth = 120;
        int widthExtra = 0;
        bool wholeCaptions = false;
        bool oneRowLayout = false;
        bool columnsScroll = false;
        GridSize size;
        RecordScrollRange recordRange;
    };
    GridGeometryState geom;

    bool invalidEntry = false;
    bool saveFailed = false;
    // The last save's row was read again by its key after it was written.
    bool rowReadBack = false;
    // The new rows add mode's saves have written: what its end moves by.
    long rowsAdded = 0;
    // The owner writes the table itself: a save fills the row's buffer and
    // tells the owner, and writes nothing.
    bool ownerWrites = false;

    // creation parameters and layout state
    QWidget* owner = nullptr;
    CMessageTarget* ownerTarget = nullptr;
    int gridId = 0;
    CDaoRecordset* recordset = nullptr;
    GridColumnSettings* settings = nullptr;
    GridColumnSettings ownSettings; // used when the owner gives none
    bool readOnly = false;
    bool hasHeaderNames = false;
    bool thumbTracking = false;
    bool suppressRequiredMessage = false;
    bool validationSuspended = false;
    bool drawingEnabled = true;
    bool firstPaint = true;
    bool addAllowed = true;
    bool closeSaveDone = false;
    bool settingBars = false;
    QString caption;
    std::string dateOrder;
    std::string dateFormat;
    std::string timeFormat;
    std::string dateTimeFormat;
    std::string latLongFormat;
    QString editText = QStringLiteral(" - edit - rec: ");
    QString browseText = QStringLiteral(" - browse - rec: ");
    QString addText = QStringLiteral(" - add new - rec: ");
    QFont boldFont;
    QFont normalFont;
    QPixmap markerBitmap;

    std::array<bool, GridColumnSettings::MaxColumns> masked{};
    void ApplyMask(GridCellState& cell, int absoluteColumn) const;

    // cells
    GridCellState* CellAt(int row, int column);
    GridCellState* CellUnder(QPoint pos);
    QString CellText(const GridCellState& cell) const;
    void ShowCellText(GridCellState& cell, const QString& text);
    void SelectCell(GridCellState& cell, bool selected);
    // Lays the live edit over the cell and shows it there.
    CGridCell* PlaceEdit(GridCellState& cell);
    void TakeKeyboard();
    void PaintCell(QPainter& painter, const QFontMetrics& metrics, GridCellState& cell);
    std::array<bool, GridColumnSettings::MaxColumns> displayWarned{};
    std::vector<GridColumn> columns;
    std::vector<ColumnKindCheck> kindChecks; // by column, decided once
    std::vector<std::string> headerNames;
    // [visible row][visible column]; made once, as the edits point into it.
    std::vector<std::vector<GridCellState>> cells;
    CGridCell* liveEdit = nullptr;   // at the focus cell
    CGridCell* spareEdit = nullptr;  // on no cell, hidden
    QPointer<CGridCell> pressedEdit; // takes the rest of a press begun on a painted cell
    QChar passwordCharacter;
    std::vector<CGridLabel*> headerLabels;
    std::vector<CGridLabel*> rowMarkers;
    CGridLabel* cornerLabel = nullptr;
    CGridLabel* statusLabel = nullptr;
    CGridLabel* hintLabel = nullptr;
    QScrollBar* recordBar = nullptr;
    QScrollBar* columnBar = nullptr;
};
