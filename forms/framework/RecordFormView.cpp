/*
 * The view of a record form: it shows the document's main recordset in a CTableGrid with a record
 * navigator and eight picture buttons. It routes the buttons' commands and the grid's notices
 * through onMessage, rereads the list under search and sort clauses, and checks the first linked
 * table before a key change or a delete. It also deletes all the rows a search shows as a block,
 * and prints the list. OnInitialUpdate binds the document's recordset, fills the column settings
 * and search criteria from its fields, then CreateWindows builds the grid, navigator and buttons.
 * Criteria, SortOrder, LastClause and the search and sort flags are shared by the requery, sort,
 * search, status box and print paths. OfferedUnlinked carries the result of CanBlockDelete over to
 * BlockDelete.
 */
#include "forms/framework/RecordFormView.h"

#include "app/AppFrame.h"
#include "app/Application.h"
#include "app/Bitmaps.h"
#include "app/DaoErrorBox.h"
#include "app/core/CommandIds.h"
#include "app/core/MessageIds.h"
#include "app/core/Rights.h"
#include "forms/framework/DeletePlan.h"
#include "forms/framework/ListSortSearch.h"
#include "forms/framework/ReadingOrder.h"
#include "forms/framework/RecordFormDoc.h"
#include "forms/framework/RecordNavigator.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/Requery.h"
#include "forms/framework/TableGrid.h"
#include "forms/framework/TwoStateButton.h"
#include "forms/framework/UrlOpenDlg.h"
#include "forms/framework/UserMessageBox.h"
#include "forms/framework/core/DateCode.h"
#include "forms/framework/core/HyperlinkAddress.h"
#include "forms/framework/core/PrintHandOff.h"
#include "reports/DaoRowSource.h"

#include "platform/dao/Dao.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Services.h"
#include "platform/ui/Strings.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinApp.h"

#include <QMdiArea>
#include <QPainter>
#include <QTimer>

#include <optional>
#include <stdexcept>

namespace {

// A query column renamed from its source field is known by the source field's name.
std::string SourceName(const CDaoFieldInfo& info)
{
    return info.m_strSourceField.empty() ? info.m_strName : info.m_strSourceField;
}

} // namespace

// The layout's places are copied into members that the grid, navigator and size checks use.
CRecordFormView::CRecordFormView(RecordViewLayout layoutIn) : layout(std::move(layoutIn))
{
    SetHelpContext(this, layout.helpContext);
    GridX = layout.gridX;
    GridY = layout.gridY;
    NavigatorX = layout.navigatorX;
    NavigatorY = layout.navigatorY;
    SortOrder.fill(-1);
    if (HasApp()) {
        const auto& app = App();
        // The form shows at least 2 rows; for example, a base of 10 rows with an offset of -12
        // gives max(2, -2) = 2.
        VisibleRows = std::max(2, layout.baseRows + app.Tables[layout.tableSlot].FormRowOffset);
        FormRights = app.Rights[layout.rightsIndex];
    }
}

CRecordFormView::~CRecordFormView()
{
    // The destroyed flag makes a second call, after the framework's own OnDestroy, do nothing.
    OnDestroy();
}

void CRecordFormView::OnDestroy()
{
    if (destroyed) return;
    destroyed = true;
    // A row still being edited is offered for saving while the owner exists.
    if (Grid) Grid->SaveOnClose();
    // The application's record of this form being open is cleared.
    if (HasApp()) App().FormOpen[layout.formIndex] = 0;
    CloseViewRecordsets();
}

void CRecordFormView::CloseViewRecordsets()
{
    CloseRecordsetQuietly(PrintRecordset.get());
    CloseRecordsetQuietly(LinkRecordset.get());
}

bool CRecordFormView::SaveBeforeClose()
{
    // With no grid there is no edit to keep, and the close may go on.
    return !Grid || Grid->SaveBeforeClose();
}

CRecordFormDoc* CRecordFormView::GetFormDocument() const
{
    return dynamic_cast<CRecordFormDoc*>(GetDocument());
}

CDaoRecordset* CRecordFormView::OnGetRecordset()
{
    // The view only borrows the recordset: the document owns it and the view keeps its pointer.
    if (Recordset) return Recordset;
    auto* doc = GetFormDocument();
    if (!doc || !doc->GetDatabase() || !doc->GetDatabase()->IsOpen()) return nullptr;
    try {
        // When the document did not open it, the recordset is created and opened here with the
        // main table's full list.
        if (!doc->MainRecordset) doc->MainRecordset = std::make_unique<CDaoRecordset>(doc->GetDatabase());
        if (!doc->MainRecordset->IsOpen())
            doc->MainRecordset->Open(dbOpenDynaset,
                                     doc->BuildTableSql(doc->FormTables().mainKind, "", false));
        Recordset = doc->MainRecordset.get();
    } catch (const CDaoException& e) {
        DaoErrorBox(e);
    }
    return Recordset;
}

void CRecordFormView::OnInitialUpdate()
{
    auto* doc = GetFormDocument();
    if (!doc || !doc->IsDatabaseOpen()) return;
    Recordset = doc->MainRecordset.get();
    // The long binary fields stand at the end of the select list and are hidden from the grid.
    HiddenTrailingFields = doc->LongBinaryCount;
    // The base update runs before the recordset check, and the columns are read only once a
    // recordset is bound.
    CView::OnInitialUpdate();
    if (!OnGetRecordset()) return;

    const int slot = doc->MainSlot();
    try {
        const int n = Recordset->GetFieldCount();
        ColumnSettings[GridColumnSettings::Unused] = -1;
        ColumnSettings[GridColumnSettings::HintLine] = 1;
        ColumnSettings[GridColumnSettings::NoAutoDateTime] = 0;
        for (int c = 0; c < GridColumnSettings::MaxColumns; ++c) {
            // Setting slots beyond the recordset's field count are neither editable nor links.
            ColumnSettings.SetEditable(c, c < n);
            ColumnSettings.SetLink(c, c < n && doc->LinkMap.IsLinkColumn(c));
            ColumnSettings.SetUpperCase(c, false);
            ColumnSettings.ColumnWidth(c) = doc->StoredWidths[c];
        }
        // Example: 12 fields of which 2 are long binary give 10 visible columns.
        ColumnCount = n - HiddenTrailingFields;
        // Only the first ColumnCriteria::Slots columns get search and sort criteria.
        for (int c = 0; c < ColumnCount && c < ColumnCriteria::Slots; ++c) {
            CDaoFieldInfo info;
            Recordset->GetFieldInfo(c, info, AFX_DAO_ALL_INFO);
            const std::string name = info.m_strSourceField.empty() ? info.m_strName : info.m_strSourceField;
            Criteria.columnNames[c] = name;
            Criteria.sizes[c] = static_cast<int>(info.m_lSize);
            Criteria.types[c] = info.m_nType;
            Criteria.criteria[c].clear();
            Criteria.sortSelected[c] = false;
            Criteria.sortPrecedence[c] = 0;
            SortOrder[c] = -1;
            // A stored width of 0 means that none was kept: a default chosen by the upper-cased
            // name is used first, then the caption width for boolean and byte columns.
            if (ColumnSettings.ColumnWidth(c) == 0) {
                if (const int width = DefaultColumnWidth(UpperAscii(name)))
                    ColumnSettings.ColumnWidth(c) = width;
                else if (info.m_nType == dbBoolean || info.m_nType == dbByte)
                    // The grid gives these a sliver of a few pixels, which
                    // cuts the caption: the form gives them the caption's.
                    ColumnSettings.ColumnWidth(c) = CaptionWidth(name);
            }
            // The width chosen here is written back by ordinal, so a default becomes the stored
            // width of that table column.
            const int ordinal = doc->ColumnIndex[c];
            if (HasApp() && ordinal >= 0 && ordinal < GridColumnWidthCount)
                App().GridColumnWidths[slot][ordinal] = ColumnSettings.ColumnWidth(c);
            // Only the first hyperlink column is kept; double clicks and the hint colour refer to
            // it.
            if (HyperlinkColumn == -1 && (info.m_lAttributes & dbHyperlinkField)) HyperlinkColumn = c;
        }
    } catch (const CDaoException& e) {
        DaoErrorBox(e);
        return;
    }
    Criteria.ascending = true;
    // The settings are final before CreateWindows hands them to the grid.
    AdjustColumnSettings();
    CreateWindows();
}

// The entries stand in the order of the button slots in CreateWindows: print, add, delete, edit,
// cancel, sort, search, help.
std::array<RecordViewLayout::Button, 8> RecordFormButtons(const RecordButtonBoxes& boxes, unsigned sortId,
                                                          unsigned searchId)
{
    // The pictures are the normal and greyed slots of the button bitmaps.
    return {{
        {ID_PRINT_LIST, boxes.print, 12, 13},
        {ID_ADD_RECORD, boxes.add, 2, 3},
        {ID_DELETE_RECORD, boxes.remove, 6, 7},
        {ID_EDIT_RECORD, boxes.edit, 8, 9},
        {ID_CANCEL_EDITS, boxes.cancel, 4, 5},
        {sortId, boxes.sort, 14, 15},
        {searchId, boxes.search, 16, 17},
        {ID_FORM_HELP, boxes.help, 10, 11},
    }};
}

void CRecordFormView::CreateWindows()
{
    // The navigator is created first, then the grid on the recordset with the settings prepared in
    // OnInitialUpdate.
    Navigator = new CRecordNavigator(this, layout.navigatorId, NavigatorX, NavigatorY);
    GridCreateParams params;
    params.owner = this;
    params.gridId = layout.gridId;
    params.x = GridX;
    params.y = GridY;
    params.recordset = Recordset;
    params.visibleRows = VisibleRows;
    params.columnSettings = &ColumnSettings;
    params.hiddenTrailingFields = HiddenTrailingFields;
    auto* grid = new CTableGrid(params);
    // Adding is allowed only with the 'C' right when access control is on, and always without an
    // application.
    grid->SetAddAllowed(HasApp() ? HasRight(App().AccessControlOn != 0, FormRights, 'C') : true);
    Grid = grid;
    // Called once the grid exists and before the buttons are created.
    CreateFormWindows();
    std::array<CTwoStateButton**, 8> buttonSlots = {&PrintButton,  &AddButton,  &DeleteButton, &EditButton,
                                                    &CancelButton, &SortButton, &SearchButton, &HelpButton};
    // Each button is created from its layout entry and written through its slot pointer into the
    // matching member.
    for (std::size_t i = 0; i < buttonSlots.size(); ++i) {
        const auto& b = layout.buttons[i];
        const QRect rect(b.rect.left(), b.rect.top(), b.rect.width(), b.rect.height());
        *buttonSlots[i] =
            new CTwoStateButton(this, static_cast<int>(b.id), rect, b.normalBitmap, b.grayedBitmap);
        (*buttonSlots[i])->show();
    }
    Navigator->show();
    Grid->show();
    // Sets the buttons' looks and the navigator for the first time, before any grid notice
    // arrives.
    OnGridStateChanged();
}

LRESULT CRecordFormView::onMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case ID_EDIT_RECORD:
        OnEditRecord();
        return 0;
    case ID_CANCEL_EDITS:
        OnCancelEdits();
        return 0;
    case ID_ADD_RECORD:
        OnAddRecord();
        return 0;
    case ID_DELETE_RECORD:
        OnDeleteRecord();
        return 0;
    case ID_PRINT_LIST:
        OnPrintList();
        return 0;
    case ID_SORT_RECORDS:
        OnSortOptions();
        return 0;
    case ID_SEARCH_RECORDS:
        OnSearchOptions();
        return 0;
    case ID_FORM_HELP:
        OnFormHelp();
        return 0;
    case WM_GRID_QUERYCHANGE:
        // Notices from a grid with another id are answered with 0.
        if (static_cast<int>(wParam) != layout.gridId) return 0;
        // The action is packed in the high word of lParam and the column in the low word.
        return OnGridQueryChange(static_cast<int>(HIWORD(lParam)), static_cast<int>(LOWORD(lParam)));
    case WM_GRID_PLANDELETE:
        if (static_cast<int>(wParam) != layout.gridId || !lParam) return 0;
        // lParam carries a pointer to the grid's DeletePlan; a null pointer is answered with 0.
        return PlanDelete(*reinterpret_cast<DeletePlan*>(lParam));
    case WM_GRID_BEFOREUPDATE:
        if (static_cast<int>(wParam) != layout.gridId) return 0;
        OnGridBeforeUpdate();
        return 0;
    case WM_NAVIGATE:
        // For the navigator its id comes in lParam and the command in wParam.
        if (static_cast<int>(lParam) == layout.navigatorId) OnGridNavigate(wParam);
        return 0;
    case WM_GRID_STATECHANGED:
        if (static_cast<int>(wParam) == layout.gridId) OnGridStateChanged();
        return 0;
    case WM_GRID_DBLCLICK:
        if (static_cast<int>(wParam) == layout.gridId) OnGridDblClick(static_cast<int>(lParam));
        return 0;
    default:
        return 0;
    }
}

// --- requery, search and sort ---

bool CRecordFormView::RequeryTable(int first, bool deleteMode, bool moveGrid)
{
    // kept saves LastClause and both flags, so that a cancelled read can put them back.
    if (!OnGetRecordset()) return false;
    auto* doc = GetFormDocument();
    ListClauseKeep kept(LastClause, SearchActive, SortActive);
    // Rebuilding the clause from the criteria also updates SearchActive and SortActive.
    const std::string clause = BuildSearchSortClause();
    if (deleteMode) {
        // Exactly the rows the list shows, by their keys: a row another user
        // added since the search ran was never seen and stays.
        std::vector<COleVariant> shown;
        try {
            // The bookmarks of the rows the list now holds stand for the rows to delete.
            shown = Recordset->GetBookmarks();
        } catch (const CDaoException& e) {
            DaoErrorBox(e);
            return false;
        }
        // When BlockDelete fails, nothing is reread and the list stays as it was.
        if (!BlockDelete(shown)) return false;
        // The delete is committed: the list is read again as it now stands,
        // and a failure of that takes nothing back.
        const int kind = doc->FormTables().mainKind;
        // The result of this reread is not checked: after a committed delete the method returns
        // true.
        RequeryWithRetry(*Recordset, LastClause, [doc, kind](const std::string& text) {
            return doc->BuildTableSql(kind, text, false);
        });
        // The grid goes back to its first row only when moveGrid is set.
        if (Grid && moveGrid) Grid->ResetToFirst(first != 0);
        OnRowsRequeried();
        return true;
    }
    const int kind = doc->FormTables().mainKind;
    const auto statementFor = [doc, kind](const std::string& text) {
        return doc->BuildTableSql(kind, text, false);
    };
    // Cleared on each read and set only when a read that could be cancelled was cancelled.
    ReadCancelled = false;
    // ReadAsAsked is set only around the reread of a sort or search list, so only that read can be
    // cancelled.
    if (ReadAsAsked) {
        const RequeryResult result =
            RequeryAsAsked(*Recordset, LastClause, statementFor, this, QStringLiteral("Reading the list..."));
        if (result == RequeryResult::Cancelled) {
            // The list, its place and its clause stay as they were.
            kept.PutBack();
            ReadCancelled = true;
            return true;
        }
        if (Grid && moveGrid) Grid->ResetToFirst(first != 0);
        OnRowsRequeried();
        // A result other than Read still moves the grid and reports the requery, but returns
        // false.
        return result == RequeryResult::Read;
    }
    const bool requeried = RequeryWithRetry(*Recordset, LastClause, statementFor);
    if (Grid && moveGrid) Grid->ResetToFirst(first != 0);
    OnRowsRequeried();
    return requeried;
}

std::string CRecordFormView::BuildSearchSortClause()
{
    // LastClause keeps the text and both flags, which RequeryTable reads.
    LastClause = ::BuildSearchSortClause(Criteria, ColumnCount, SortOrder);
    SearchActive = LastClause.searchActive;
    SortActive = LastClause.sortActive;
    return LastClause.text;
}

void CRecordFormView::OrderSortColumns()
{
    SortOrder = ::OrderSortColumns(Criteria, ColumnCount);
}

void CRecordFormView::ResetSearch()
{
    for (int c = 0; c < ColumnCount && c < ColumnCriteria::Slots; ++c)
        Criteria.criteria[c].clear();
    SearchActive = false;
    // The cleared criteria are read again; ForcedCancelAnswer is zeroed so that OnCancelEdits
    // passes 0 to the cancel prompt.
    RequeryTable(1, false);
    ForcedCancelAnswer = 0;
    OnCancelEdits();
    // With no rows left, the grid starts an add and the sort is cleared as well.
    if (Grid && Grid->LastPos() == -1) {
        if (!Grid->InAddMode()) Grid->BeginAdd();
        ResetSort();
    }
    if (Grid) Grid->FocusColumn(0);
}

void CRecordFormView::ResetSort()
{
    for (int c = 0; c < ColumnCount && c < ColumnCriteria::Slots; ++c) {
        Criteria.sortSelected[c] = false;
        Criteria.sortPrecedence[c] = 0;
        SortOrder[c] = -1;
    }
    SortActive = false;
    Criteria.ascending = true;
    DrawSearchSortStatus();
}

void CRecordFormView::DrawSearchSortStatus()
{
    // Only the status box is repainted.
    if (Grid) update(layout.statusBox);
}

int CRecordFormView::CaptionWidth(const std::string& name)
{
    // Six pixels are added to the caption's width in the form's font.
    return QFontMetrics(FormTextFont()).horizontalAdvance(ToQ(name)) + 6;
}

QString CRecordFormView::HyperlinkNote()
{
    return QStringLiteral("NB: HyperLink fields could contain partial or full URL entries,");
}

QString CRecordFormView::HyperlinkExampleNames()
{
    return QStringLiteral("eg. www.abc.com or abc.com.");
}

QString CRecordFormView::HyperlinkExamples()
{
    return HyperlinkNote() + QLatin1Char(' ') + HyperlinkExampleNames();
}

QString CRecordFormView::HyperlinkHint()
{
    return HyperlinkExamples() + QStringLiteral("  Double click to open.");
}

const QFont& CRecordFormView::FormTextFont()
{
    // The font is built once, at 11 pixels, on the first call.
    static const QFont font = [] {
        QFont f = StockVariableFont();
        f.setPixelSize(11);
        return f;
    }();
    return font;
}

void CRecordFormView::focusInEvent(QFocusEvent* event)
{
    // The form's face takes no keys: an activated form hands them on to its
    // grid, so the cursor keys move through the rows without a click first.
    if (Grid && Grid->IsValid())
        Grid->FocusColumn(-1);
    else
        CView::focusInEvent(event);
}

bool CRecordFormView::focusNextPrevChild(bool next)
{
    // Qt's own order is used only when the reading order has no stop to move to.
    return FocusNextInReadingOrder(this, next) || CView::focusNextPrevChild(next);
}

void CRecordFormView::paintEvent(QPaintEvent* event)
{
    CView::paintEvent(event);
    QPainter painter(this);
    if (const QRect iconRect = IconRect(); !iconRect.isEmpty())
        ResourceIcon(layout.iconId).paint(&painter, iconRect);
    // The picture is clipped to the view, and the source rectangle is scaled by the pixel ratio:
    // with a ratio of 2, an area of 30 by 20 reads 60 by 40 pixels of the pixmap.
    if (layout.drawStartHere && HasApp() && App().ButtonBitmaps[0]) {
        const QPixmap& start = *App().ButtonBitmaps[0];
        const QRect area =
            QRect(layout.startHereAt, start.deviceIndependentSize().toSize()).intersected(rect());
        const qreal ratio = start.devicePixelRatio();
        painter.drawPixmap(QRectF(area), start, QRectF(0, 0, area.width() * ratio, area.height() * ratio));
    }
    if (Grid) {
        const QRect box = layout.statusBox;
        const int left = box.left(), top = box.top(), right = box.left() + box.width(),
                  bottom = box.top() + box.height();
        // State 0 means search and sort, 1 search only, 2 sort only and 3 neither; in state 3 the
        // box draws only the text of statusTexts[3].
        const int state = SearchActive && SortActive ? 0 : SearchActive ? 1 : SortActive ? 2 : 3;
        const RecordViewLayout::StatusText& shown = layout.statusTexts[size_t(state)];
        const StatusBoxPlace place{box, QRect(QPoint(left + 1, top + 1), QPoint(right - 4, bottom - 1)),
                                   QRect(QPoint(left + 2, top + 2), QPoint(right - 6, bottom - 3)),
                                   shown.at.isNull() ? layout.statusTextAt : shown.at};
        DrawStatusBox(painter, place, palette().button(), layout.statusTexts[3].text,
                      state == 3 ? QString() : shown.text, &FormTextFont());
    }
    // The hint is grey when the table has no hyperlink column.
    const QColor hintColour = HyperlinkColumn == -1 ? QColor(128, 128, 128) : QColor(0, 0, 120);
    // A layout with no hint of its own shows the hyperlink hint.
    DrawLabel(painter, layout.hintAt.x(), layout.hintAt.y(),
              layout.hint.isEmpty() ? HyperlinkHint() : layout.hint, &FormTextFont(), hintColour);
    if (!layout.secondHint.isEmpty())
        DrawLabel(painter, layout.secondHintAt.x(), layout.secondHintAt.y(), layout.secondHint,
                  &FormTextFont(), hintColour);
}

QRect CRecordFormView::IconRect() const
{
    // An icon id of 0 means no icon; otherwise the icon is 20 by 20 dialog units.
    if (layout.iconId == 0) return {};
    return DluRect(layout.iconAt.x(), layout.iconAt.y(), 20, 20);
}

QSize CRecordFormView::MinimumFormSize() const
{
    // The smallest size holds the status box, every button and a grid of 4 rows; for example, with
    // GridY 100 and a row height of 19 the bottom is at least 100 + 4 * 20 = 180.
    int right = layout.statusBox.left() + layout.statusBox.width();
    int bottom = layout.statusBox.top() + layout.statusBox.height();
    for (const auto& b : layout.buttons) {
        right = std::max(right, b.rect.right());
        bottom = std::max(bottom, b.rect.bottom());
    }
    bottom = std::max(bottom, GridY + 4 * (GridMetrics::RowHeight + 1));
    return {right + 4, bottom + 4};
}

void CRecordFormView::OnSize(UINT type, int cx, int cy)
{
    if (!HasApp()) return;
    const QSize least = MinimumFormSize();
    const bool usable = cx >= least.width() && cy >= least.height();
    // Cascade and Tile place the form; only the user's own resize is kept.
    const bool arranged = GetParentFrame() && GetParentFrame()->IsBeingArranged();
    // A size is kept only from a restored window, after the form has opened and settled after its
    // first show, when it is at least the smallest size and when no arrangement is in progress.
    if (type == SIZE_RESTORED && !FormOpening && shownSettled && usable && !arranged) {
        auto* doc = GetFormDocument();
        KeepFormSize(doc ? doc->MainSlot() : 0, cx, cy, ResizeNoteArmed);
    }
    // The form and column settings are saved on every size event, kept or not.
    if (auto* frame = AppFrame()) frame->SaveFormAndColumnSettings();
}

void CRecordFormView::KeepFormSize(int slot, int cx, int cy, bool& noteArmed)
{
    // The note shows once per arming; most buttons and grid notices arm it again.
    if (noteArmed) {
        noteArmed = false;
        AfxMessageBox(QStringLiteral("Note: After resizing, restart form to allow\ncontrols to resize to new "
                                     "form dimensions.\nAdjust rowOffset in \"Setup Form Sizes\"."));
    }
    // The stored size is the view's size plus 10 and 30 pixels.
    App().Tables[slot].FormWidth = cx + 10;
    App().Tables[slot].FormHeight = cy + 30;
}

void CRecordFormView::showEvent(QShowEvent* event)
{
    CView::showEvent(event);
    // The zero-delay timer marks the form settled only after the events of its first show, so the
    // sizes they bring are not stored.
    if (!shownSettled) QTimer::singleShot(0, this, [this] { shownSettled = true; });
}

// --- buttons ---

bool CRecordFormView::RefuseWhileEditing()
{
    // Returns false when no row is being edited, so that the caller goes on.
    if (!Grid || !Grid->IsEditing()) return false;
    const std::string mode = Grid->InAddMode() ? "Add" : "Edit";
    ShowWarning((layout.label.empty() ? "Table" : layout.label + " table") + " in " + mode +
                    " Mode !!\nCancel first before continuing !!",
                UserMessage::Icon::Exclamation);
    Grid->FocusColumn(-1);
    return true;
}

void CRecordFormView::OnEditRecord()
{
    ResizeNoteArmed = true;
    if (!Grid) return;
    // The edit starts only when the form's rights allow 'E'.
    if (App().CheckAccess(FormRights, 'E')) Grid->BeginEdit();
}

void CRecordFormView::OnAddRecord()
{
    ResizeNoteArmed = true;
    if (!Grid) return;
    if (App().CheckAccess(FormRights, 'C')) Grid->BeginAdd();
}

void CRecordFormView::OnCancelEdits()
{
    ResizeNoteArmed = true;
    if (!Grid) return;
    // A forced answer is used by one cancel only and then cleared.
    Grid->EndEditPrompt(true, ForcedCancelAnswer);
    ForcedCancelAnswer = 0;
}

SortSearchList CRecordFormView::OwnList()
{
    SortSearchList list;
    list.label = layout.label;
    // The list reads the document's main table name, so the view must have a document.
    list.tableName = GetFormDocument()->TableNames[0];
    list.criteria = &Criteria;
    list.sortOrder = &SortOrder;
    list.columnCount = ColumnCount;
    list.grid = Grid;
    list.sortActive = SortActive;
    list.searchActive = SearchActive;
    // The callbacks capture this, so the list must not outlive the view.
    list.refuse = [this] { return RefuseWhileEditing(); };
    list.refocus = [this] { Grid->FocusColumn(-1); };
    // The reread can be cancelled: a cancelled read leaves the focus on the selected cell, a
    // finished one moves it to column 0.
    list.reread = [this](ListChoice) {
        ReadAsAsked = true;
        RequeryTable(1, false);
        ReadAsAsked = false;
        Grid->FocusColumn(ReadCancelled ? -1 : 0);
    };
    list.cancelled = [this] { return ReadCancelled; };
    list.resetSearch = [this] { ResetSearch(); };
    return list;
}

void CRecordFormView::OnSortOptions()
{
    ResizeNoteArmed = true;
    if (!Grid) return;
    SortOrSearchList(this, ListChoice::Sort, OwnList());
}

void CRecordFormView::OnSearchOptions()
{
    ResizeNoteArmed = true;
    if (!Grid) return;
    SortOrSearchList(this, ListChoice::Search, OwnList());
}

void CRecordFormView::OnFormHelp()
{
    ResizeNoteArmed = true;
    if (!Grid) return;
    ShowHelp(layout.helpContext);
    Grid->FocusColumn(-1);
}

// --- grid notices ---

void CRecordFormView::OnGridNavigate(WPARAM command)
{
    if (!Grid) return;
    Grid->Navigate(int(command));
    ResizeNoteArmed = true;
}

void CRecordFormView::OnGridStateChanged()
{
    if (!Grid) return;
    if (Navigator) Navigator->SetState(Grid->CurrentPos(), Grid->LastPos());
    // The first state change ends the opening, after which OnSize may keep the user's sizes.
    FormOpening = false;
    const bool empty = Grid->LastPos() == -1;
    const bool editing = Grid->IsEditing();
    if (PrintButton) PrintButton->SetEnabledLook(!empty);
    // Adding is shown disabled while a search narrows the list.
    if (AddButton) AddButton->SetEnabledLook(!editing && !SearchActive);
    if (EditButton) EditButton->SetEnabledLook(!editing && !empty);
    if (CancelButton) CancelButton->SetEnabledLook(editing);
    if (DeleteButton) DeleteButton->SetEnabledLook(!Grid->InAddMode() && !empty);
    // An empty list with a sort (or search) active leaves that button's look as it stands;
    // otherwise it follows whether the list has rows.
    if (SortButton && (!empty || !SortActive)) SortButton->SetEnabledLook(!empty);
    if (SearchButton && (!empty || !SearchActive)) SearchButton->SetEnabledLook(!empty);
    DrawSearchSortStatus();
    ResizeNoteArmed = true;
}

QString CRecordFormView::KeyChangeRefusal() const
{
    return ToQ("Attempting to change a Live Key Index !!\nTables effected: " + layout.linkedLabel +
               ".\nKey Not Changed !!");
}

QString CRecordFormView::DeleteRefusal() const
{
    const std::string& t = layout.linkedLabel;
    return ToQ("This record is linked to the " + t +
               " tables and\ncannot be  deleted !!  Before this record can be\n" +
               "deleted,  all linked records in  " + t + " table\nshould be deleted or changed first !!");
}

QString CRecordFormView::LinkOpenErrorText() const
{
    const std::string& t = layout.linkedLabel;
    return ToQ(
        "Could not open " + t +
        " table to verify links !!\nDeleting this record or changing this field is at\nyour own risk.  "
        "Verify yourself that changes are \npossible by checking the " +
        t + " tables first !!");
}

LRESULT CRecordFormView::OnGridQueryChange(int column, int action)
{
    // Only key changes are checked; returning 1 refuses the change and 0 lets it go on.
    if (action != GridAction::KeyChange) return 0;
    if (!ChecksLinksFor(column)) return 0;
    // CheckLinks gives 0 for no link, 1 for a link found and -1 when the links could not be
    // verified.
    const int links = CheckLinks();
    if (links == -1) {
        AfxMessageBox(LinkOpenErrorText(), MB_OK, QStringLiteral("Open Error !!"));
        return 0;
    }
    // A found link refuses the change only on column 0.
    if (links == 0 || column != 0) return 0;
    ShowWarning(FromQ(KeyChangeRefusal()), UserMessage::Icon::Exclamation);
    return 1;
}

LRESULT CRecordFormView::PlanDelete(DeletePlan& plan)
{
    // Without a grid, column 0 is the one checked.
    if (!ChecksLinksFor(Grid ? Grid->FocusAbsoluteColumn() : 0)) return 0;
    const int links = CheckLinks();
    if (links == -1) {
        // Told that the links could not be verified, the user deletes at his own risk.
        AfxMessageBox(LinkOpenErrorText(), MB_OK, QStringLiteral("Open Error !!"));
        return 0;
    }
    // Returning 1 refuses the delete after the refusal message.
    if (links == 1) return AnswerLinkedDelete(plan);
    // A link another user added while the questions waited keeps the row:
    // the user agreed to delete a row that nothing used.
    plan.recheck = [this]() -> std::string {
        const int now = CheckLinks();
        if (now == 0) return {};
        return now == 1 ? FromQ(NewLinkRefusal()) : "Records could not be deleted !!";
    };
    return 0;
}

LRESULT CRecordFormView::AnswerLinkedDelete(DeletePlan&)
{
    ShowWarning(FromQ(DeleteRefusal()), UserMessage::Icon::Exclamation);
    return 1;
}

int CRecordFormView::GetLinkedColumn(bool first) const
{
    auto* doc = GetFormDocument();
    return doc ? ::GetLinkedColumn(doc->LinkMap, first) : -1;
}

int CRecordFormView::CheckLinks()
{
    auto* doc = GetFormDocument();
    // With no document, no recordset or no linked table there is nothing to check, and 0 is
    // returned.
    if (!doc || !Recordset || doc->FormTables().linked.empty()) return 0;
    const int linkedKind = doc->FormTables().linked[0].kind;
    try {
        if (!LinkRecordset) LinkRecordset = std::make_unique<CDaoRecordset>(doc->GetDatabase());
        // The linked table is first opened unfiltered only to read its field information, then
        // reopened with the filter.
        CloseRecordsetQuietly(LinkRecordset.get());
        LinkRecordset->Open(dbOpenDynaset, doc->BuildTableSql(linkedKind, "", false));
    } catch (const CDaoException&) {
        LinkRecordset.reset();
        return -1;
    }
    LinkFilter.clear();
    // A link map with no linked column gives nothing to look up.
    if (GetLinkedColumn(true) == -1) return 0;
    std::string filter;
    try {
        CDaoFieldInfo keyInfo;
        Recordset->GetFieldInfo(0, keyInfo, AFX_DAO_ALL_INFO);
        // With no current row there is no key to look up.
        if (Recordset->IsBOF() || Recordset->IsEOF()) return 0;
        const COleVariant keyValue = Recordset->GetFieldValue(0);
        if (keyValue.vt == VT_NULL || keyValue.vt == VT_EMPTY) return 0; // a NULL key names nothing
        const auto key = KeyLiteralText(ToDbValue(keyValue));
        // A key of a type no literal is written for cannot be looked up: the
        // user is told the links could not be verified.
        if (!key) return -1;
        CDaoFieldInfo linkedInfo;
        // LinkMap.At(0, 0) gives the linked table's column that matches the main table's column 0.
        LinkRecordset->GetFieldInfo(doc->LinkMap.At(0, 0), linkedInfo, AFX_DAO_ALL_INFO);
        const std::string linkedName =
            linkedInfo.m_strSourceField.empty() ? linkedInfo.m_strName : linkedInfo.m_strSourceField;
        filter = BuildLinkFilter(linkedName, *key, keyInfo.m_nType);
        LinkFilter = filter;
    } catch (const CDaoException&) {
        return -1;
    } catch (const std::invalid_argument&) {
        // A linked column name that cannot be bracketed: the table cannot be read.
        return -1;
    }
    try {
        CloseRecordsetQuietly(LinkRecordset.get());
        LinkRecordset->Open(dbOpenDynaset, doc->BuildTableSql(linkedKind, filter, false));
    } catch (const CDaoException&) {
        LinkRecordset.reset();
        return -1;
    }
    // A last record position of -1 means that the filtered table has no rows, so nothing links to
    // the key.
    return GetLastRecordPosition(LinkRecordset.get()) == -1 ? 0 : 1;
}

void CRecordFormView::OnGridBeforeUpdate()
{
    // Change notices go out only for an edited row that has changes.
    if (Grid && Grid->IsEditing() && Grid->IsRowModified()) SendChangeNotices();
}

void CRecordFormView::OnGridDblClick(int column)
{
    // Only a double click on the hyperlink column opens an address.
    if (!Grid || HyperlinkColumn == -1 || column != HyperlinkColumn) return;
    if (Grid->IsEditing()) {
        AfxMessageBox(QStringLiteral("Detected Edits to be on !!\nCancel first before continuing !!"));
        return;
    }
    const auto address = HyperlinkAddress(Grid->GetFieldText(HyperlinkColumn, true, false));
    if (!address) {
        AfxMessageBox(QStringLiteral("No URL available to open !!"));
        return;
    }
    // The notice is shown modally before the address is opened.
    CUrlOpenDlg notice(nullptr);
    notice.DoModal();
    OpenAddress(*address);
}

std::vector<SavedColumn> CRecordFormView::SavedRow(int linkIndex) const
{
    std::vector<SavedColumn> row;
    auto* doc = GetFormDocument();
    if (!doc || !Grid || !Recordset) return row;
    // The values come from the row's edit buffer, as they are about to be
    // stored, not from the cells' display text (dates as dates, memo lines).
    for (int c = 0; c < ColumnCount && c < ::LinkMap::Columns; ++c)
        row.push_back({Criteria.columnNames[static_cast<std::size_t>(c)], doc->LinkMap.At(c, linkIndex),
                       Grid->GetLinkColumn(c) != -1, Recordset->GetFieldValue(c)});
    return row;
}

// --- delete ---

std::optional<std::vector<RowLink>> CRecordFormView::RowLinks()
{
    auto* doc = GetFormDocument();
    // An empty list means that there are no links to check.
    if (!doc || !Recordset || doc->FormTables().linked.empty() || GetLinkedColumn(true) == -1)
        return std::vector<RowLink>{};
    // The names as the row-by-row check finds them.
    if (!LinkRecordset) LinkRecordset = std::make_unique<CDaoRecordset>(doc->GetDatabase());
    CloseRecordsetQuietly(LinkRecordset.get());
    // The linked table is opened only to read its name and the linked field's name, then closed;
    // errors throw to the callers.
    LinkRecordset->Open(dbOpenDynaset, doc->BuildTableSql(doc->FormTables().linked[0].kind, "", false));
    CDaoFieldInfo keyInfo, linkedInfo;
    Recordset->GetFieldInfo(0, keyInfo, AFX_DAO_ALL_INFO);
    LinkRecordset->GetFieldInfo(doc->LinkMap.At(0, 0), linkedInfo, AFX_DAO_ALL_INFO);
    // Pairs the linked table's column with the main table's key column.
    RowLink link{LinkRecordset->GetName(), {{SourceName(linkedInfo), SourceName(keyInfo)}}};
    CloseRecordsetQuietly(LinkRecordset.get());
    return std::vector<RowLink>{std::move(link)};
}

bool CRecordFormView::AnyRowLinked(const std::vector<COleVariant>& rows,
                                   const std::optional<std::vector<RowLink>>& links)
{
    auto* doc = GetFormDocument();
    if (links) {
        for (const RowLink& link : *links)
            if (doc->GetDatabase()->AnyRowRefers(doc->TableName(0), rows, link.table, link.columns))
                return true;
        return false;
    }
    // Links that are not column for column: each row is checked as a
    // single delete checks it, and the grid's row is found again by its key.
    const std::optional<COleVariant> current = CurrentRowKey(Recordset);
    bool linked = false;
    for (const COleVariant& row : rows) {
        try {
            Recordset->SetBookmark(row);
        } catch (const CDaoException& e) {
            // Only a row deleted since its bookmark was taken is skipped; any other error
            // propagates.
            if (e.ErrorCode() == daoErrRecordDeleted) continue; // gone meanwhile: nothing to keep
            throw;
        }
        if (CheckLinks() != 0) {
            linked = true;
            break;
        }
    }
    if (current) Recordset->SetBookmark(*current);
    return linked;
}

bool CRecordFormView::CanBlockDelete()
{
    // Each check clears the previous offer, so a stale result cannot be used.
    OfferedUnlinked.reset();
    if (!Recordset) return false;
    bool linked = false;
    {
        CWaitCursor wait;
        try {
            CDaoDatabase* database = GetFormDocument() ? GetFormDocument()->GetDatabase() : nullptr;
            // Marks on both sides of the check: equal, no one wrote while it
            // ran, and it saw the file as the first mark found it.
            const DaoFileMark before = database ? database->FileMark() : DaoFileMark{};
            std::vector<COleVariant> rows = Recordset->GetBookmarks();
            linked = AnyRowLinked(rows, RowLinks());
            // The result is kept for BlockDelete only when no row is linked and the file mark is
            // unchanged.
            if (!linked && database && database->FileMark() == before)
                OfferedUnlinked = UnlinkedRows{std::move(rows), before};
        } catch (const CDaoException&) {
            // Any error counts as linked, so that no block delete is offered.
            linked = true;
        } catch (const std::invalid_argument&) {
            linked = true;
        }
        if (Grid) Grid->FocusColumn(-1);
    }
    return !linked;
}

bool CRecordFormView::BlockDelete(const std::vector<COleVariant>& rows)
{
    auto* doc = GetFormDocument();
    if (!doc || !doc->GetDatabase()) return false;
    try {
        // The names are read first: only the check and the delete hold the
        // other users' writes out.
        const std::optional<std::vector<RowLink>> links = RowLinks();
        // The offer's check stands for the same rows of the same file: the
        // write lock then holds that file state as it is.
        std::optional<DaoFileMark> checked;
        // The offer counts only for exactly the same rows, and it is used once.
        if (OfferedUnlinked && OfferedUnlinked->rows == rows) checked = OfferedUnlinked->file;
        OfferedUnlinked.reset();
        CDaoDatabase& database = *doc->GetDatabase();
        BlockDeletePlan plan;
        plan.refused = [&] {
            // With the file unchanged since the offer's check, the delete is not refused and the
            // rows are not checked again.
            if (checked && database.FileMark() == *checked) return false;
            return AnyRowLinked(rows, links);
        };
        if (!DeleteRowsByKey(database, doc->TableName(0), rows, plan)) return false;
    } catch (const CDaoException& e) {
        DaoErrorBox(e);
        return false;
    } catch (const std::invalid_argument&) {
        // A linked column name that cannot be bracketed: the links cannot be read.
        return false;
    }
    return true;
}

void CRecordFormView::OnDeleteRecord()
{
    ResizeNoteArmed = true;
    if (!Grid) return;
    if (!App().CheckAccess(FormRights, 'D')) return;
    // A row in edit mode blocks any delete.
    if (Grid->InEditMode()) {
        AfxMessageBox(QStringLiteral("Cancel mode before continuing"), MB_OK,
                      QStringLiteral("Table in Edit Mode !!"));
        Grid->FocusColumn(-1);
        return;
    }
    // A block delete is offered only while a search is active, the list has rows and none of them
    // is linked; answering No falls through to the single delete.
    if (SearchActive && Grid->LastPos() != -1 && CanBlockDelete()) {
        const int answer = AfxMessageBox(
            QStringLiteral("Do yo wish to delete all the records displayed\nby the Search Engine ?"),
            MB_YESNOCANCEL | MB_ICONQUESTION, QStringLiteral("Block Delete"));
        if (answer == IDCANCEL) {
            Grid->FocusColumn(-1);
            return;
        }
        if (answer == IDYES) {
            if (AfxMessageBox(BlockDeleteConfirmation(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
                Grid->FocusColumn(-1);
                return;
            }
            // RequeryTable in delete mode deletes the shown rows, then rereads the list.
            if (!RequeryTable(1, true))
                AfxMessageBox(QStringLiteral("Records could not be deleted !!"), MB_OK | MB_ICONEXCLAMATION,
                              QStringLiteral("ERROR"));
            // The search is reset whether or not the delete worked.
            ResetSearch();
            return;
        }
    }
    if (AfxMessageBox(QStringLiteral("The record with the cursor on will\nbe deleted !!"),
                      MB_OKCANCEL | MB_ICONEXCLAMATION, QStringLiteral("WARNING")) != IDOK) {
        Grid->FocusColumn(-1);
        return;
    }
    // DeleteInProgress is set only for the length of the grid's delete.
    DeleteInProgress = true;
    Grid->DeleteRow();
    Grid->FocusColumn(-1);
    DeleteInProgress = false;
    // When a search's last row is deleted, add mode is dropped and the whole list is shown again.
    if (Grid->LastPos() == -1 && SearchActive) {
        Grid->SetAddMode(false);
        ResetSearch();
    }
}

// --- print ---

bool CRecordFormView::OpenPrintRecordset()
{
    auto* doc = GetFormDocument();
    if (!doc) return false;
    try {
        if (!PrintRecordset) PrintRecordset = std::make_unique<CDaoRecordset>(doc->GetDatabase());
        CloseRecordsetQuietly(PrintRecordset.get());
        // The print query uses the main table and the current clause; building the clause also
        // updates LastClause and both flags.
        PrintRecordset->Open(dbOpenDynaset, BuildPrintSql(doc->TableName(0), BuildSearchSortClause()));
    } catch (const CDaoException& e) {
        DaoErrorBox(e);
        // On failure the recordset is closed and released, and the next print builds a new one.
        CloseRecordsetQuietly(PrintRecordset.get());
        PrintRecordset.reset();
        return false;
    }
    return true;
}

void CRecordFormView::OnPrintList()
{
    ResizeNoteArmed = true;
    if (!Grid) return;
    if (RefuseWhileEditing()) return;
    if (!OpenPrintRecordset()) return;
    auto* frame = AppFrame();
    if (!frame) return;
    auto* doc = GetFormDocument();
    DaoRowSource rows(*PrintRecordset);
    // The main table's print column widths go with the rows.
    PrintListSpec spec = PlainListSpec(&rows, App().PrintColumnWidths[doc->MainSlot()].data());
    // The grid lines are fitted to the list's width against the width of the MDI area, or of the
    // frame when it has none.
    FitGridLinesToWidth(frame->GridLineMode, PrintListWidth(spec, Recordset->GetFieldCount()),
                        frame->MdiArea() ? frame->MdiArea()->width() : frame->width());
    // The list kind is set on the frame before the frame prints the list.
    frame->ListKind = layout.listKind;
    frame->PrintListToReport(&spec, nullptr);
}
