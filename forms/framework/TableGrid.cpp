#include "forms/framework/TableGrid.h"

#include "app/Application.h"
#include "app/DaoErrorBox.h"
#include "app/core/MessageIds.h"
#include "forms/framework/GridCell.h"
#include "forms/framework/GridLabel.h"
#include "forms/framework/ListCount.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/core/CellValidation.h"
#include "forms/framework/core/GridText.h"
#include "platform/dao/Dao.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

const char* const GridCancelText = "CANCEL";
const char* const GridMaskText = "********";

// Outside any namespace: the macro declares the resource's initialiser here.
static void InitGridResources()
{
    Q_INIT_RESOURCE(grid);
}

namespace {

QFont GridFont(int weight)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    // Cells hold plain text: shaping it is most of the cost of showing a page.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace

// ---------------------------------------------------------------- creation

CTableGrid::CTableGrid(const GridCreateParams& p)
    : QWidget(p.owner), owner(p.owner), ownerTarget(dynamic_cast<CMessageTarget*>(p.owner)), gridId(p.gridId),
      recordset(p.recordset), settings(p.columnSettings ? p.columnSettings : &ownSettings),
      readOnly(p.readOnly), addAllowed(p.addAllowed)
{
    geom.maxRecords = p.maxRecords;
    geom.oneRowColumnWidth = p.oneRowColumnWidth;
    geom.widthExtra = p.widthExtra;
    geom.wholeCaptions = p.wholeCaptions;
    setObjectName(QStringLiteral("grid%1").arg(gridId));
    ownerWrites = p.ownerWrites;
    for (int c : p.maskedColumns)
        if (c >= 0 && c < GridColumnSettings::MaxColumns) masked[size_t(c)] = true;
    geom.visibleRows = ClampVisibleRows(p.visibleRows);
    geom.lastVisibleRow = geom.visibleRows - 1;
    if (!recordset) {
        hide();
        return;
    }
    InitGridResources();
    geom.columnCount = std::clamp(int(recordset->GetFieldCount()) - p.hiddenTrailingFields, 0,
                                  int(GridColumnSettings::MaxColumns));

    dateOrder = DetectDateOrder();
    dateFormat = DateFormatHint(dateOrder);
    timeFormat = TimeFormatHint();
    dateTimeFormat = DateTimeFormatHint(dateOrder);
    latLongFormat = LatLongFormatHint();
    geom.oneRowLayout = geom.visibleRows == 1;

    listCount = new CListCount(
        this, [this](long span) { return !recordset || recordset->CountOn(span); },
        [this] { TakeSlicedCount(); });
    // The first page is read next: a move to the last record would read the
    // last page only to leave it.
    EstimateLastPos();
    if (!cursor.Empty()) {
        try {
            recordset->MoveFirst();
        } catch (const CDaoException&) {
        }
    } else {
        if (!readOnly && addAllowed) OpenNewRow();
    }

    ReadColumns(p.headerNames);

    if (!geom.oneRowLayout) {
        std::vector<int> widths;
        for (int c = 0; c < geom.columnCount; ++c)
            widths.push_back(settings->ColumnWidth(c));
        const int clientWidth = owner && owner->width() > 0 ? owner->width() : 1 << 20;
        const ColumnFit fit = FitColumns(widths, clientWidth);
        geom.columnsPerView = std::max(1, fit.columnsPerView);
        if (fit.loseRow && fit.columnsPerView < geom.columnCount && geom.visibleRows > 1) {
            --geom.visibleRows;
            --geom.lastVisibleRow;
        }
    } else
        geom.columnsPerView = std::max(1, p.columnsPerView);
    geom.columnsScroll = geom.columnCount > geom.columnsPerView;
    geom.visibleColumns = std::max(1, std::min(geom.columnCount, geom.columnsPerView));
    geom.lastVisibleColumn = geom.visibleColumns - 1;
    // The bars are made later: only the range is set.
    UpdateScrollRange();

    if (hasHeaderNames && !headerNames.empty() && !headerNames[0].empty())
        caption = ToQ(headerNames[0]);
    else
        caption = ToQ((columns.empty() ? std::string() : columns[0].sourceTable) + " Table");

    geom.size = ComputeGridSize(Shape(), VisibleWidths());
    setGeometry(p.x, p.y, geom.size.width, geom.size.height);
    setAutoFillBackground(false);
    // The grid paints all of itself (white, then its lines): what lies
    // behind it is not painted each time a cell changes.
    setAttribute(Qt::WA_OpaquePaintEvent);

    boldFont = GridFont(700);
    normalFont = GridFont(400);
    markerBitmap = LoadMappedBitmap(GridBitmap::RowMarker, QApplication::palette().color(QPalette::Button));
    BuildChildren();

    ShowPageAround();
    UpdateScrollRange();
    {
        // Positions are set without notices: the owner is still creating the grid.
        QSignalBlocker blockRecords(recordBar);
        if (recordBar) recordBar->setValue(RecordScrollPosition(CurrentPos(), geom.recordRange));
    }
    UpdateStatusText();
    UpdateRuleHint();
    if (InAddMode()) FillDefaults(0);
    show();
}

CTableGrid::~CTableGrid()
{
    // The owner may already be half destroyed: nothing is sent from here.
    ownerTarget = nullptr;
}

void CTableGrid::ReadColumns(const std::vector<std::string>* names)
{
    const int fieldCount = geom.columnCount;
    if (names && !names->empty()) {
        hasHeaderNames = true;
        headerNames.assign(1, (*names)[0]);
        for (size_t i = 1; i < names->size() && int(headerNames.size()) <= GridColumnSettings::MaxColumns;
             ++i) {
            if ((*names)[i].empty()) break;
            headerNames.push_back((*names)[i]);
        }
        geom.columnCount = std::min(fieldCount, int(headerNames.size()) - 1);
    }
    // The field information is read in both cases: the types decide how
    // values are shown and written, also under given captions.
    columns.assign(size_t(geom.columnCount), GridColumn{});
    kindChecks.clear();
    for (int c = 0; c < geom.columnCount; ++c) {
        try {
            CDaoFieldInfo info;
            recordset->GetFieldInfo(c, info, AFX_DAO_ALL_INFO);
            GridColumn& col = columns[size_t(c)];
            col.name = info.m_strSourceField.empty() ? info.m_strName : info.m_strSourceField;
            col.sourceTable = info.m_strSourceTable.empty() ? recordset->GetName() : info.m_strSourceTable;
            col.type = info.m_nType;
            col.size = info.m_lSize;
            col.attributes = info.m_lAttributes;
            col.required = info.m_bRequired;
            col.validationRule = info.m_strValidationRule;
            col.defaultValue = info.m_strDefaultValue;
        } catch (const CDaoException&) {
        }
        kindChecks.push_back(CheckColumnKind(columns[size_t(c)]));
        int& w = settings->ColumnWidth(c);
        if (geom.oneRowLayout)
            w = geom.oneRowColumnWidth;
        else if (w == 0) {
            const GridColumn& col = columns[size_t(c)];
            if (col.type == FieldType::Long || col.type == FieldType::Single) KindForDisplay(c);
            w = DefaultColumnWidth(col, geom.widthExtra);
            // The caption stands two pixels in from each side of its label.
            if (geom.wholeCaptions)
                w = std::max(w, QFontMetrics(StockVariableFont()).horizontalAdvance(HeaderText(c)) + 5);
        }
    }
}

GridShape CTableGrid::Shape() const
{
    GridShape shape;
    shape.oneRowLayout = geom.oneRowLayout;
    shape.visibleRows = geom.visibleRows;
    shape.visibleColumns = geom.visibleColumns;
    shape.columnsScroll = geom.columnsScroll;
    shape.hintLine = settings->HasHintLine();
    shape.recordBar = geom.maxRecords != 1;
    return shape;
}

std::vector<int> CTableGrid::VisibleWidths() const
{
    std::vector<int> widths;
    for (int j = 0; j < geom.visibleColumns && page.firstColumn + j < geom.columnCount; ++j)
        widths.push_back(settings->ColumnWidth(page.firstColumn + j));
    if (widths.empty()) widths.push_back(settings->ColumnWidth(0));
    return widths;
}

void CTableGrid::BuildChildren()
{
    const GridLayout layout = LayOutGrid(Shape(), geom.size, VisibleWidths());
    const QColor darkBlue(0, 0, 120);
    const QColor darkRed(120, 0, 0);
    const QString status = caption + (InAddMode() ? addText : browseText);
    statusLabel = new CGridLabel(this, layout.status.x, layout.status.y, layout.status.width,
                                 layout.status.height, nullptr, status, darkBlue, 2, 2, 700, &boldFont);
    if (settings->HasHintLine())
        hintLabel = new CGridLabel(this, layout.hint.x, layout.hint.y, layout.hint.width, layout.hint.height,
                                   nullptr, QString(), QColor(0, 0, 255), 2, 2, 400, nullptr);
    if (!geom.oneRowLayout)
        cornerLabel = new CGridLabel(this, layout.corner.x, layout.corner.y, layout.corner.width,
                                     layout.corner.height, nullptr, QString(), darkBlue, 0, 0, 400, nullptr);
    for (int j = 0; j < geom.visibleColumns; ++j) {
        const GridRect& r = layout.headers[size_t(j)];
        const int c = page.firstColumn + j;
        const QString text = HeaderText(c);
        headerLabels.push_back(new CGridLabel(this, r.x, r.y, r.width, r.height, nullptr, text, darkRed, 2,
                                              hasHeaderNames ? 2 : 1, 400, nullptr));
    }
    const int rows = geom.oneRowLayout ? 1 : geom.visibleRows;
    cells.assign(size_t(rows), std::vector<GridCellState>(size_t(geom.visibleColumns)));
    page.rowKeys.assign(size_t(rows), std::nullopt);
    for (int row = 0; row < rows; ++row) {
        for (int j = 0; j < geom.visibleColumns; ++j) {
            const GridRect& r = layout.cells[size_t(row)][size_t(j)];
            GridCellState& cell = cells[size_t(row)][size_t(j)];
            cell.rect = QRect(r.x, r.y, r.width, r.height);
            cell.row = row;
            cell.column = j;
            cell.editable = settings->IsEditable(page.firstColumn + j);
            ApplyMask(cell, page.firstColumn + j);
        }
        if (!geom.oneRowLayout) {
            const GridRect& m = layout.markers[size_t(row)];
            auto* marker = new CGridLabel(this, m.x, m.y, m.width, m.height, &markerBitmap, QString(),
                                          darkBlue, 0, 0, 400, nullptr);
            if (row == 0) marker->ShowBitmap();
            rowMarkers.push_back(marker);
        }
    }
    auto makeBar = [this](const GridRect& r, Qt::Orientation orientation) {
        auto* bar = new QScrollBar(orientation, this);
        bar->setGeometry(r.x, r.y, r.width, r.height);
        bar->setFocusPolicy(Qt::NoFocus);
        bar->show();
        return bar;
    };
    const Qt::Orientation recordOrientation = geom.oneRowLayout ? Qt::Horizontal : Qt::Vertical;
    if (layout.recordBar.width > 0) {
        recordBar = makeBar(layout.recordBar, recordOrientation);
        connect(recordBar, &QScrollBar::actionTriggered, this, &CTableGrid::OnRecordBarAction);
        // A drag of the thumb goes by the range the count gives; the count
        // cancelled, there is no drag.
        connect(recordBar, &QScrollBar::sliderPressed, this, [this] {
            if (SettleLastPos()) return;
            recordBar->setSliderDown(false);
            UpdateScrollPos();
        });
    }
    if (layout.columnBar.width > 0) {
        columnBar = makeBar(layout.columnBar, geom.oneRowLayout ? Qt::Vertical : Qt::Horizontal);
        connect(columnBar, &QScrollBar::actionTriggered, this, &CTableGrid::OnColumnBarAction);
    }
    page.focusRow = 0;
    page.focusColumn = 0;
    {
        QStyleOptionFrame option;
        option.initFrom(this);
        option.fontMetrics = QFontMetrics(normalFont);
        passwordCharacter = QChar(style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option, this));
    }
    // The first cell is the focus cell, and it takes the keyboard as the grid is made.
    GridCellState& first = cells[0][0];
    first.current = true;
    first.selected = true;
    PlaceEdit(first)->setFocus(Qt::OtherFocusReason);
}

QString CTableGrid::HeaderText(int c) const
{
    if (c < 0 || c >= geom.columnCount) return {};
    return hasHeaderNames ? ToQ(headerNames[size_t(c + 1)]) : ToQ(columns[size_t(c)].name);
}

GridCellState* CTableGrid::CellAt(int row, int column)
{
    if (row < 0 || row >= int(cells.size()) || column < 0 || column >= int(cells[size_t(row)].size()))
        return nullptr;
    return &cells[size_t(row)][size_t(column)];
}

const GridCellState* CTableGrid::CellState(int row, int column) const
{
    return const_cast<CTableGrid*>(this)->CellAt(row, column);
}

CGridCell* CTableGrid::Cell(int row, int column)
{
    GridCellState* cell = CellAt(row, column);
    if (!cell) return nullptr;
    if (!cell->edit) {
        // Shown only once its cell is the focus cell.
        auto* edit = new CGridCell(this, cell, &normalFont);
        edit->hide();
    }
    cell->edit->pinned = true;
    return cell->edit;
}

GridCellState* CTableGrid::CellUnder(QPoint pos)
{
    for (auto& row : cells)
        for (GridCellState& cell : row)
            if (cell.rect.contains(pos)) return &cell;
    return nullptr;
}

QString CTableGrid::CellText(const GridCellState& cell) const
{
    return cell.edit ? cell.edit->text() : cell.text;
}

void CTableGrid::ShowCellText(GridCellState& cell, const QString& text)
{
    if (cell.edit) {
        cell.edit->ShowText(text);
        if (!cell.edit->isHidden()) return;
    } else {
        cell.text = text;
        cell.boundsKnown = false;
    }
    update(cell.rect);
}

void CTableGrid::SelectCell(GridCellState& cell, bool on)
{
    if (cell.edit) {
        cell.edit->SetSelected(on);
        if (!cell.edit->isHidden()) return;
    } else {
        if (cell.selected == on) return;
        cell.selected = on;
    }
    update(cell.rect);
}

CGridCell* CTableGrid::PlaceEdit(GridCellState& cell)
{
    CGridCell* previous = liveEdit;
    CGridCell* edit = cell.edit;
    if (!edit) {
        // The one edit nobody holds moves from cell to cell: the keyboard
        // stays in it, and no other widget is told of a change of focus.
        if (previous && !previous->pinned)
            edit = previous;
        else if (spareEdit)
            std::swap(edit, spareEdit);
        else
            edit = new CGridCell(this, nullptr, &normalFont);
        const GridCellState* left = edit->State();
        edit->MoveTo(&cell);
        if (left) update(left->rect);
    }
    if (edit != previous) {
        const bool keyboard = previous && previous->hasFocus();
        edit->show();
        if (keyboard) edit->setFocus(Qt::OtherFocusReason);
        if (previous) {
            if (!previous->pinned) {
                previous->MoveTo(nullptr);
                spareEdit = previous;
            }
            previous->hide();
        }
    }
    liveEdit = edit;
    return edit;
}

void CTableGrid::TakeKeyboard()
{
    if (liveEdit) liveEdit->setFocus(Qt::OtherFocusReason);
}

CGridLabel* CTableGrid::HeaderLabel(int column) const
{
    return column >= 0 && column < int(headerLabels.size()) ? headerLabels[size_t(column)] : nullptr;
}

CGridLabel* CTableGrid::RowMarker(int row) const
{
    return row >= 0 && row < int(rowMarkers.size()) ? rowMarkers[size_t(row)] : nullptr;
}

void CTableGrid::OnDestroy()
{
    SaveOnClose();
    ownerTarget = nullptr;
}

// ---------------------------------------------------------------- notices

LRESULT CTableGrid::Send(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!ownerTarget) return 0;
    // The owner reads the current record while it answers, and it (or its
    // answer to the notice before) may have left the recordset elsewhere.
    // A write in progress holds its own record: it is not moved. A grid put
    // out of sight leaves the recordset to the one showing the same list in
    // its place (a pick list's one-column view). Nothing of the cursor
    // changes here: a row found gone is the step's to follow.
    if (recordset && !isHidden() && recordset->GetEditMode() == dbEditNone) RecordsetToCurrent();
    return SendMessage(ownerTarget, msg, wParam, lParam);
}

void CTableGrid::NotifyState()
{
    Send(WM_GRID_STATECHANGED, WPARAM(gridId), 0);
}

LRESULT CTableGrid::NotifyColumn(int code)
{
    if (code == GridColumnNotice::Cancel)
        Send(WM_GRID_COLUMNNOTIFY, WPARAM(gridId), reinterpret_cast<LPARAM>(GridCancelText));
    else
        Send(WM_GRID_COLUMNNOTIFY, WPARAM(gridId), LPARAM(FocusAbsoluteColumn()));
    return AskOwner(GridAction::RowSave);
}

bool CTableGrid::AskOwner(int action, int column)
{
    const LPARAM l = LPARAM(((column < 0 ? FocusAbsoluteColumn() : column) << 16) + action);
    return Send(WM_GRID_QUERYCHANGE, WPARAM(gridId), l) != 0;
}

void CTableGrid::NotifyPosition(int flag)
{
    Send(WM_GRID_ROWCHANGED, WPARAM(gridId), LPARAM(flag));
}

bool CTableGrid::AskOwnerModified()
{
    return Send(WM_GRID_QUERYOWNEREDITS, 0, 0) != 0;
}

void CTableGrid::NotifyBeforeUpdate()
{
    Send(WM_GRID_BEFOREUPDATE, WPARAM(gridId), 0);
}

void CTableGrid::ShowError(const std::string& text)
{
    EndReadScope();
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void CTableGrid::ShowError(const CDaoException& e)
{
    EndReadScope();
    DaoErrorBox(e, MB_OK | MB_ICONEXCLAMATION);
}

void CTableGrid::EndReadScope()
{
    // The grid may be read inside its owner's read scope (a form reading
    // several lists from one look at the file): other users must not wait
    // on the file while a message waits for this one.
    if (recordset && recordset->m_pDatabase) recordset->m_pDatabase->EndReadScope();
}

LRESULT CTableGrid::onMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A key or a click goes at most a page past the page shown.
    listCount->PutOff();
    SettleLastPos(CurrentPos() + 2 * geom.visibleRows);
    switch (msg) {
    case WM_GRID_CELLKEY:
        return OnCellKey(int(wParam));
    case WM_GRID_CELLCLICK:
        return OnCellClick(int(wParam), int(lParam));
    case WM_GRID_DBLCLICK:
        return OnCellDblClk(int(wParam));
    default:
        return 0;
    }
}

LRESULT CTableGrid::OnCellDblClk(int column)
{
    return Send(WM_GRID_DBLCLICK, WPARAM(gridId), LPARAM(page.firstColumn + column));
}
