#include "forms/framework/TableGrid.h"

#include "app/Application.h"
#include "app/core/MessageIds.h"
#include "forms/framework/GridCell.h"
#include "forms/framework/GridLabel.h"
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

const char* const NotChangedSuffix = "\n\n______RECORD NOT CHANGED !!______";
const char* const ModeCaption[2] = {"Table in Add Mode !!", "Table in Edit Mode !!"};
const char* const CancelModeText = "Cancel mode before continuing";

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

// A strip of the dotted pen's pattern: a dot on every third pixel from the first.
QImage DottedStrip(bool across)
{
    constexpr int length = 3 * 1024;
    QImage strip(across ? length : 1, across ? 1 : length, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent); // where lines cross, the gaps of one keep the dots of the other
    for (int i = 0; i < length; i += 3)
        strip.setPixel(across ? i : 0, across ? 0 : i, qRgb(0, 0, 0));
    return strip;
}

// What a dotted cosmetic pen draws from one end to the other (both ends
// included). Long lines drawn by the pen are rasterised in
// pieces handed to other threads; a copy of pixels is one plain write.
void DrawDottedLine(QPainter& painter, QPoint from, QPoint to)
{
    static const QImage across = DottedStrip(true);
    static const QImage down = DottedStrip(false);
    const bool horizontal = from.y() == to.y();
    const QImage& strip = horizontal ? across : down;
    const int length = (horizontal ? to.x() - from.x() : to.y() - from.y()) + 1;
    const int piece = horizontal ? strip.width() : strip.height();
    for (int done = 0; done < length; done += piece) {
        const int part = std::min(piece, length - done);
        const QPoint at = horizontal ? from + QPoint(done, 0) : from + QPoint(0, done);
        painter.drawImage(at, strip, horizontal ? QRect(0, 0, part, 1) : QRect(0, 0, 1, part));
    }
}

// The same mouse event at another place (in another widget's coordinates).
std::unique_ptr<QMouseEvent> MouseEventAt(const QMouseEvent& event, QPointF pos)
{
    return std::make_unique<QMouseEvent>(event.type(), pos, event.scenePosition(), event.globalPosition(),
                                         event.button(), event.buttons(), event.modifiers(),
                                         event.pointingDevice());
}

} // namespace

// ---------------------------------------------------------------- creation

CTableGrid::CTableGrid(const GridCreateParams& p)
    : QWidget(p.owner), owner(p.owner), ownerTarget(dynamic_cast<CMessageTarget*>(p.owner)), gridId(p.gridId),
      recordset(p.recordset), settings(p.columnSettings ? p.columnSettings : &ownSettings),
      maxRecords(p.maxRecords), oneRowColumnWidth(p.oneRowColumnWidth), widthExtra(p.widthExtra),
      wholeCaptions(p.wholeCaptions), readOnly(p.readOnly), addAllowed(p.addAllowed)
{
    setObjectName(QStringLiteral("grid%1").arg(gridId));
    for (int c : p.maskedColumns)
        if (c >= 0 && c < GridColumnSettings::MaxColumns) masked[size_t(c)] = true;
    visibleRows = ClampVisibleRows(p.visibleRows);
    lastVisibleRow = visibleRows - 1;
    pendingValues.fill("NULL");
    if (!recordset) {
        hide();
        return;
    }
    InitGridResources();
    columnCount = std::clamp(int(recordset->GetFieldCount()) - p.hiddenTrailingFields, 0,
                             int(GridColumnSettings::MaxColumns));

    dateOrder = DetectDateOrder();
    dateFormat = DateFormatHint(dateOrder);
    timeFormat = TimeFormatHint();
    dateTimeFormat = DateTimeFormatHint(dateOrder);
    latLongFormat = LatLongFormatHint();
    oneRowLayout = visibleRows == 1;

    // The first page is read next: a move to the last record would read the
    // last page only to leave it.
    lastPos = LastPositionInPlace();
    if (lastPos != -1) {
        currentPos = 0;
        try {
            recordset->MoveFirst();
        } catch (const CDaoException&) {
        }
    } else {
        if (!readOnly && addAllowed) addMode = true;
    }
    recordRange = RecordScrollRangeFor(lastPos, lastVisibleRow);

    ReadColumns(p.headerNames);

    if (!oneRowLayout) {
        std::vector<int> widths;
        for (int c = 0; c < columnCount; ++c)
            widths.push_back(settings->ColumnWidth(c));
        const int clientWidth = owner && owner->width() > 0 ? owner->width() : 1 << 20;
        const ColumnFit fit = FitColumns(widths, clientWidth);
        columnsPerView = std::max(1, fit.columnsPerView);
        if (fit.loseRow && fit.columnsPerView < columnCount && visibleRows > 1) {
            --visibleRows;
            --lastVisibleRow;
        }
    } else
        columnsPerView = std::max(1, p.columnsPerView);
    columnsScroll = columnCount > columnsPerView;
    visibleColumns = std::max(1, std::min(columnCount, columnsPerView));
    lastVisibleColumn = visibleColumns - 1;
    recordRange = RecordScrollRangeFor(lastPos, lastVisibleRow);

    if (hasHeaderNames && !headerNames.empty() && !headerNames[0].empty())
        caption = ToQ(headerNames[0]);
    else
        caption = ToQ((columns.empty() ? std::string() : columns[0].sourceTable) + " Table");

    size = ComputeGridSize(Shape(), VisibleWidths());
    width = size.width;
    height = size.height;
    setGeometry(p.x, p.y, width, height);
    setAutoFillBackground(false);
    // The grid paints all of itself (white, then its lines): what lies
    // behind it is not painted each time a cell changes.
    setAttribute(Qt::WA_OpaquePaintEvent);

    boldFont = GridFont(700);
    normalFont = GridFont(400);
    markerBitmap = LoadMappedBitmap(GridBitmap::RowMarker, QApplication::palette().color(QPalette::Button));
    BuildChildren();

    for (int c = 0; c < columnCount; ++c)
        settings->SetModified(c, false);
    FillRows();
    UpdateScrollRange();
    {
        // Positions are set without notices: the owner is still creating the grid.
        QSignalBlocker blockRecords(recordBar);
        if (recordBar) recordBar->setValue(RecordScrollPosition(currentPos, recordRange));
    }
    UpdateStatusText();
    UpdateRuleHint();
    if (addMode) FillDefaults(0);
    show();
}

CTableGrid::~CTableGrid()
{
    // The owner may already be half destroyed: nothing is sent from here.
    ownerTarget = nullptr;
}

void CTableGrid::ReadColumns(const std::vector<std::string>* names)
{
    const int fieldCount = columnCount;
    if (names && !names->empty()) {
        hasHeaderNames = true;
        headerNames.assign(1, (*names)[0]);
        for (size_t i = 1; i < names->size() && int(headerNames.size()) <= GridColumnSettings::MaxColumns;
             ++i) {
            if ((*names)[i].empty()) break;
            headerNames.push_back((*names)[i]);
        }
        columnCount = std::min(fieldCount, int(headerNames.size()) - 1);
    }
    // The field information is read in both cases: the types decide how
    // values are shown and written, also under given captions.
    columns.assign(size_t(columnCount), GridColumn{});
    kindChecks.clear();
    for (int c = 0; c < columnCount; ++c) {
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
        if (oneRowLayout)
            w = oneRowColumnWidth;
        else if (w == 0) {
            const GridColumn& col = columns[size_t(c)];
            if (col.type == FieldType::Long || col.type == FieldType::Single) KindForDisplay(c);
            w = DefaultColumnWidth(col, widthExtra);
            // The caption stands two pixels in from each side of its label.
            if (wholeCaptions)
                w = std::max(w, QFontMetrics(StockVariableFont()).horizontalAdvance(HeaderText(c)) + 5);
        }
    }
}

GridShape CTableGrid::Shape() const
{
    GridShape shape;
    shape.oneRowLayout = oneRowLayout;
    shape.visibleRows = visibleRows;
    shape.visibleColumns = visibleColumns;
    shape.columnsScroll = columnsScroll;
    shape.hintLine = settings->HasHintLine();
    shape.recordBar = maxRecords != 1;
    return shape;
}

std::vector<int> CTableGrid::VisibleWidths() const
{
    std::vector<int> widths;
    for (int j = 0; j < visibleColumns && firstColumn + j < columnCount; ++j)
        widths.push_back(settings->ColumnWidth(firstColumn + j));
    if (widths.empty()) widths.push_back(settings->ColumnWidth(0));
    return widths;
}

void CTableGrid::BuildChildren()
{
    const GridLayout layout = LayOutGrid(Shape(), size, VisibleWidths());
    const QColor darkBlue(0, 0, 120);
    const QColor darkRed(120, 0, 0);
    const QString status = caption + (addMode ? addText : browseText);
    statusLabel = new CGridLabel(this, layout.status.x, layout.status.y, layout.status.width,
                                 layout.status.height, nullptr, status, darkBlue, 2, 2, 700, &boldFont);
    if (settings->HasHintLine())
        hintLabel = new CGridLabel(this, layout.hint.x, layout.hint.y, layout.hint.width, layout.hint.height,
                                   nullptr, QString(), QColor(0, 0, 255), 2, 2, 400, nullptr);
    if (!oneRowLayout)
        cornerLabel = new CGridLabel(this, layout.corner.x, layout.corner.y, layout.corner.width,
                                     layout.corner.height, nullptr, QString(), darkBlue, 0, 0, 400, nullptr);
    for (int j = 0; j < visibleColumns; ++j) {
        const GridRect& r = layout.headers[size_t(j)];
        const int c = firstColumn + j;
        const QString text = HeaderText(c);
        headerLabels.push_back(new CGridLabel(this, r.x, r.y, r.width, r.height, nullptr, text, darkRed, 2,
                                              hasHeaderNames ? 2 : 1, 400, nullptr));
    }
    const int rows = oneRowLayout ? 1 : visibleRows;
    cells.assign(size_t(rows), std::vector<GridCellState>(size_t(visibleColumns)));
    rowKeys.assign(size_t(rows), std::nullopt);
    for (int row = 0; row < rows; ++row) {
        for (int j = 0; j < visibleColumns; ++j) {
            const GridRect& r = layout.cells[size_t(row)][size_t(j)];
            GridCellState& cell = cells[size_t(row)][size_t(j)];
            cell.rect = QRect(r.x, r.y, r.width, r.height);
            cell.row = row;
            cell.column = j;
            cell.editable = settings->IsEditable(firstColumn + j);
            ApplyMask(cell, firstColumn + j);
        }
        if (!oneRowLayout) {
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
    const Qt::Orientation recordOrientation = oneRowLayout ? Qt::Horizontal : Qt::Vertical;
    if (layout.recordBar.width > 0) {
        recordBar = makeBar(layout.recordBar, recordOrientation);
        connect(recordBar, &QScrollBar::actionTriggered, this, &CTableGrid::OnRecordBarAction);
        // A drag of the thumb goes by the range the count gives.
        connect(recordBar, &QScrollBar::sliderPressed, this, &CTableGrid::SettleLastPos);
    }
    if (layout.columnBar.width > 0) {
        columnBar = makeBar(layout.columnBar, oneRowLayout ? Qt::Vertical : Qt::Horizontal);
        connect(columnBar, &QScrollBar::actionTriggered, this, &CTableGrid::OnColumnBarAction);
    }
    focusRow = 0;
    focusColumn = 0;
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
    if (c < 0 || c >= columnCount) return {};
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

bool CTableGrid::HasTypedNewRow() const
{
    for (int c = 0; c < columnCount; ++c)
        if (settings->IsModified(c) && !defaultOnly[size_t(c)]) return true;
    for (const GridCellState& cell : cells[size_t(focusRow)])
        if (cell.modified) return true;
    return false;
}

bool CTableGrid::SaveBeforeClose()
{
    if (closeSaveDone || !recordset || !IsEditing() || cells.empty()) return true;
    // An untouched new row is nothing to save: not even its empty focus cell
    // is checked, or a required column would keep the form from closing.
    if (addMode && !HasTypedNewRow() && !AskOwnerModified()) return true;
    bool saved = CommitCell(focusRow, focusColumn);
    if (saved && addMode) saved = CheckRequired(focusRow, true);
    if (saved) saved = SaveRow(focusRow, true);
    if (!saved) RestoreFocusCell();
    return saved;
}

void CTableGrid::SaveOnClose()
{
    if (closeSaveDone || !recordset) return;
    closeSaveDone = true;
    if (!IsEditing() || cells.empty()) return;
    if (addMode && !HasTypedNewRow() && !AskOwnerModified()) return;
    if (!CommitCell(focusRow, focusColumn)) {
        // The refused text is not written; the rest of the row still is.
        if (GridCellState* cell = CellAt(focusRow, focusColumn)) cell->modified = false;
    }
    if (addMode && !CheckRequired(focusRow, true)) return;
    SaveRow(focusRow, true);
}

// ---------------------------------------------------------------- display

FieldKind CTableGrid::KindForDisplay(int c)
{
    if (c < 0 || c >= int(kindChecks.size())) return FieldKind::None;
    const ColumnKindCheck& check = kindChecks[size_t(c)];
    if (!check.warning.empty()) {
        invalidEntry = true;
        if (!displayWarned[size_t(c)]) {
            displayWarned[size_t(c)] = true;
            EndReadScope();
            AfxMessageBox(check.warning, MB_OK | MB_ICONEXCLAMATION, std::string("ERROR"));
        }
    }
    return check.kind;
}

long CTableGrid::LastPositionInPlace()
{
    lastPosEstimated = false;
    try {
        if (recordset->IsBOF() && recordset->IsEOF()) return -1;
        bool exact = true;
        const long count = recordset->GetRecordCountEstimate(&exact);
        lastPosEstimated = !exact;
        return count - 1;
    } catch (const CDaoException&) {
        return -1;
    }
}

void CTableGrid::SettleLastPos()
{
    if (!lastPosEstimated) return;
    lastPosEstimated = false;
    long last = lastPos;
    try {
        last = recordset->GetRecordCount() - 1;
    } catch (const CDaoException&) {
        return;
    }
    if (last != lastPos) TakeLastPos(last);
}

void CTableGrid::TakeLastPos(long last)
{
    lastPos = last;
    lastPosEstimated = false;
    if (currentPos > lastPos) {
        currentPos = lastPos;
        if (focusRow > currentPos) SetFocusCell(int(currentPos), focusColumn);
    }
    UpdateScrollRange();
    UpdateScrollPos();
}

long CTableGrid::GetLastPosition()
{
    try {
        if (recordset->IsBOF() && recordset->IsEOF()) return -1;
        recordset->MoveLast();
        return recordset->GetAbsolutePosition();
    } catch (const CDaoException&) {
        return -1;
    }
}

long CTableGrid::TopRecord() const
{
    return addMode ? currentPos + 1 - focusRow : currentPos - focusRow;
}

void CTableGrid::ApplyMask(GridCellState& cell, int c) const
{
    if (cell.masked == IsMaskedColumn(c)) return;
    cell.masked = !cell.masked;
    cell.boundsKnown = false;
    if (cell.edit)
        cell.edit->setEchoMode(cell.masked ? QLineEdit::Password : QLineEdit::Normal);
    else
        const_cast<CTableGrid*>(this)->update(cell.rect);
}

std::string CTableGrid::StoredText(int c)
{
    try {
        const std::string text = VariantToText(recordset->GetFieldValue(c));
        if (IsMaskedColumn(c)) return text == "NULL" || text.empty() ? std::string() : GridMaskText;
        if (c >= columnCount) return text == "NULL" ? std::string() : text;
        KindForDisplay(c);
        return CellDisplayText(text, columns[size_t(c)], dateOrder);
    } catch (const CDaoException&) {
        return {};
    }
}

void CTableGrid::LoadCell(int row, int column)
{
    GridCellState* cell = CellAt(row, column);
    const int c = firstColumn + column;
    if (!cell || c >= columnCount || lastPos == -1) return;
    try {
        if (recordset->IsBOF() || recordset->IsEOF()) return;
    } catch (const CDaoException&) {
        return;
    }
    const QString text = ToQ(StoredText(c));
    // Laying text out is most of what a page move costs: unchanged cells keep theirs.
    if (text == CellText(*cell)) return;
    ShowCellText(*cell, text);
}

void CTableGrid::ClearRows(int fromRow)
{
    for (int r = std::max(0, fromRow); r < int(cells.size()); ++r) {
        rowKeys[size_t(r)].reset();
        for (GridCellState& cell : cells[size_t(r)]) {
            if (!CellText(cell).isEmpty()) ShowCellText(cell, QString());
            cell.modified = false;
        }
    }
}

void CTableGrid::RestorePosition()
{
    if (lastPos == -1) return;
    try {
        if (addMode)
            recordset->MoveLast();
        else
            recordset->SetAbsolutePosition(std::max(0L, currentPos));
    } catch (const CDaoException&) {
    }
}

void CTableGrid::FillRowsFrom(long top)
{
    FillPageFrom(top);
    // Each fit shortens the list: this ends.
    while (FitToRecordCount())
        FillPageFrom(TopRecord());
}

bool CTableGrid::FitToRecordCount()
{
    if (addMode || lastPos < 0) return false;
    bool exact = true;
    long count = 0;
    try {
        count = recordset->GetRecordCountEstimate(&exact);
    } catch (const CDaoException&) {
        return false;
    }
    if (!exact || count - 1 >= lastPos) return false;
    if (count <= 0) {
        // Other users deleted every row: the list shows empty, as a search
        // that finds nothing leaves it, until it is read again.
        lastPos = -1;
        lastPosEstimated = false;
        currentPos = 0;
        ClearRows(0);
        UpdateScrollRange();
        UpdateStatusText();
        return false;
    }
    TakeLastPos(count - 1);
    return true;
}

void CTableGrid::FillPageFrom(long top)
{
    int filled = 0;
    if (lastPos != -1) {
        bool restored = false;
        try {
            recordset->SetAbsolutePosition(std::max(0L, top));
            for (; filled < int(cells.size()) && !recordset->IsEOF(); ++filled) {
                rowKeys[size_t(filled)] = recordset->GetBookmark();
                for (int j = 0; j < visibleColumns; ++j)
                    LoadCell(filled, j);
                recordset->MoveNext();
            }
            // Stepping back over the rows just read finds the focus record
            // without reading the page a second time.
            const long target = addMode ? lastPos : std::max(0L, currentPos);
            for (int steps = filled; steps > 0 && (recordset->IsEOF() || CurrentPosition() > target); --steps)
                recordset->MovePrev();
            restored = CurrentPosition() == target;
        } catch (const CDaoException&) {
        }
        if (!restored) RestorePosition();
    }
    ClearRows(filled);
}

long CTableGrid::CurrentPosition() const
{
    if (recordset->IsBOF() || recordset->IsEOF()) return -1;
    return recordset->GetAbsolutePosition();
}

void CTableGrid::FillRows()
{
    FillRowsFrom(TopRecord());
}

void CTableGrid::ShowPendingInFocusRow()
{
    if (cells.empty()) return;
    for (int j = 0; j < visibleColumns; ++j) {
        const int c = firstColumn + j;
        GridCellState& cell = cells[size_t(focusRow)][size_t(j)];
        if (settings->IsModified(c)) {
            ShowCellText(cell, ToQ(NormalizeCurrency(pendingValues[size_t(c)], columns[size_t(c)])));
            cell.modified = true;
        } else if (addMode)
            ShowCellText(cell, QString());
    }
}

void CTableGrid::UpdateStatusText()
{
    if (!statusLabel) return;
    const QString mode = editMode ? editText : addMode ? addText : browseText;
    const long number = addMode ? lastPos + 2 : currentPos + 1;
    statusLabel->SetText(caption + mode + QString::number(number));
}

void CTableGrid::UpdateRuleHint()
{
    if (!hintLabel || hasHeaderNames) return;
    if (!IsEditing()) {
        hintLabel->SetText(QString());
        return;
    }
    const int c = FocusAbsoluteColumn();
    if (c >= columnCount) return;
    std::string hint = columns[size_t(c)].validationRule;
    switch (KindForDisplay(c)) {
    case FieldKind::Date:
        hint = dateFormat;
        break;
    case FieldKind::DateTime:
        hint = dateTimeFormat;
        break;
    case FieldKind::LatLong:
        hint = latLongFormat;
        break;
    case FieldKind::Time:
        hint = timeFormat;
        break;
    case FieldKind::None:
        break;
    }
    std::replace(hint.begin(), hint.end(), '"', ' ');
    hintLabel->SetText(ToQ(hint));
}

void CTableGrid::MarkRow(int row)
{
    for (CGridLabel* marker : rowMarkers)
        marker->HideBitmap();
    if (CGridLabel* marker = RowMarker(row)) marker->ShowBitmap();
}

void CTableGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (drawingEnabled && !cells.empty()) {
        const int r = GridMetrics::RowHeight;
        const int hint = settings->HasHintLine() ? r : 0;
        const GridLayout layout = LayOutGrid(Shape(), size, VisibleWidths(), lastColumnStretch);
        if (!oneRowLayout) {
            const int right = width - GridMetrics::VerticalBarWidth;
            // In the one-pixel gap under each row: a cell covers its own last line.
            for (int row = 0; row < visibleRows; ++row) {
                const int y = layout.dataTop + row * (r + 1) + r;
                DrawDottedLine(painter, QPoint(GridMetrics::MarkerWidth, y), QPoint(right, y));
            }
            const int top = layout.dataTop;
            const int bottom = layout.dataTop + visibleRows * (r + 1);
            for (const GridRect& cell : layout.cells[0]) {
                const int x = cell.x + cell.width;
                DrawDottedLine(painter, QPoint(x, top), QPoint(x, bottom));
            }
        } else {
            const int w = settings->ColumnWidth(0);
            for (int j = 0; j < visibleColumns; ++j) {
                const int y = 2 * r + 1 + hint + j * (r + 1);
                DrawDottedLine(painter, QPoint(w, y), QPoint(3 * w - 1, y));
            }
        }
        painter.setFont(normalFont);
        const QFontMetrics metrics(normalFont);
        const QRect dirty = event->rect();
        for (auto& row : cells)
            for (GridCellState& cell : row)
                if (cell.rect.intersects(dirty) && !(cell.edit && !cell.edit->isHidden()))
                    PaintCell(painter, metrics, cell);
    }
    if (lastPosEstimated && !settleQueued) {
        settleQueued = true;
        QTimer::singleShot(0, this, [this] {
            settleQueued = false;
            SettleLastPos();
        });
    }
    if (firstPaint) {
        firstPaint = false;
        // The owner learns the grid's first state once it is on screen, after
        // this paint has finished.
        QTimer::singleShot(0, this, [this] {
            NotifyState();
            NotifyPosition(GridRowNotice::Moved);
        });
    }
}

void CTableGrid::PaintCell(QPainter& painter, const QFontMetrics& metrics, GridCellState& cell)
{
    // Drawn where the cell's edit draws it (frameless, margins of 1 and 2
    // pixels, centred as it centres, from the text's start), so that
    // laying the edit over a cell changes no pixel.
    if (cell.selected) painter.fillRect(cell.rect, QColor(0, 0, 120));
    QString shown = CellText(cell);
    if (shown.isEmpty()) return;
    if (cell.masked) shown = QString(shown.size(), passwordCharacter);
    if (!cell.boundsKnown || cell.edit) {
        cell.textBounds = metrics.boundingRect(shown);
        cell.boundsKnown = true;
    }
    const QRect contents = cell.rect.adjusted(1, 0, -1, 0);
    const int lineWidth = contents.width() - 4;
    const int lineHeight = std::max(metrics.height(), cell.textBounds.height());
    // A line too narrow to hold anything is scrolled past, as the edit scrolls it.
    const int scroll = lineWidth <= 0 ? 1 - lineWidth : 0;
    const QPoint origin(contents.x() + 2 - scroll,
                        contents.y() + (contents.height() - lineHeight + 1) / 2 + metrics.ascent());
    painter.setPen(cell.selected ? Qt::white : Qt::black);
    if (contents.contains(cell.textBounds.translated(origin))) {
        painter.drawText(origin, shown);
        return;
    }
    painter.save();
    painter.setClipRect(contents, Qt::IntersectClip);
    painter.drawText(origin, shown);
    painter.restore();
}

void CTableGrid::PressCell(int row, int column, QPoint pos, QMouseEvent* event)
{
    // The keyboard comes into the grid before the grid answers the click, as
    // it comes into any edit clicked.
    const QWidget* keyboard = QApplication::focusWidget();
    if (liveEdit && !(keyboard && isAncestorOf(keyboard))) TakeKeyboard();
    const LRESULT refused = SendMessage(this, WM_GRID_CELLCLICK, WPARAM(row), LPARAM(column));
    GridCellState* cell = CellAt(row, column);
    if (refused == 0 && cell && cell->edit) {
        CGridCell* edit = cell->edit;
        edit->TakeClick(MouseEventAt(*event, pos - edit->pos()).get());
        pressedEdit = edit;
    } else
        pressedEdit = nullptr;
    event->accept();
    // Tells a form with several grids which one is active.
    SendMessage(ownerTarget, WM_GRID_CLICKED, WPARAM(gridId), 0);
}

void CTableGrid::DoubleClickCell(int row, int column)
{
    const GridCellState* cell = CellAt(row, column);
    if (!cell) return;
    const QString text = CellText(*cell);
    if (cell->editable && !text.isEmpty() && text != QStringLiteral("NULL"))
        SendMessage(this, WM_GRID_DBLCLICK, WPARAM(column), 0);
}

void CTableGrid::mousePressEvent(QMouseEvent* event)
{
    pressedEdit = nullptr;
    GridCellState* cell = CellUnder(event->position().toPoint());
    if (!cell) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton)
        PressCell(cell->row, cell->column, event->position().toPoint(), event);
    else
        event->accept();
}

void CTableGrid::mouseMoveEvent(QMouseEvent* event)
{
    // The rest of a press begun on a painted cell belongs to the edit now laid over it.
    if (!pressedEdit) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    QCoreApplication::sendEvent(pressedEdit,
                                MouseEventAt(*event, event->position() - pressedEdit->pos()).get());
}

void CTableGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressedEdit) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    CGridCell* edit = pressedEdit;
    pressedEdit = nullptr;
    QCoreApplication::sendEvent(edit, MouseEventAt(*event, event->position() - edit->pos()).get());
}

void CTableGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const GridCellState* cell = CellUnder(event->position().toPoint());
    if (!cell) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    if (event->button() == Qt::LeftButton) DoubleClickCell(cell->row, cell->column);
}

// ---------------------------------------------------------------- notices

LRESULT CTableGrid::Send(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return ownerTarget ? SendMessage(ownerTarget, msg, wParam, lParam) : 0;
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

void CTableGrid::EndReadScope()
{
    // The grid may be read inside its owner's read scope (a form reading
    // several lists from one look at the file): other users must not wait
    // on the file while a message waits for this one.
    if (recordset && recordset->m_pDatabase) recordset->m_pDatabase->EndReadScope();
}

LRESULT CTableGrid::onMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    SettleLastPos();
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
    return Send(WM_GRID_DBLCLICK, WPARAM(gridId), LPARAM(firstColumn + column));
}

// ---------------------------------------------------------------- commit and save

bool CTableGrid::IsRowModified() const
{
    if (!cells.empty())
        for (const GridCellState& cell : cells[size_t(focusRow)])
            if (cell.modified) return true;
    for (int c = 0; c < columnCount; ++c)
        if (settings->IsModified(c)) return true;
    return false;
}

int CTableGrid::GetLinkColumn(int column) const
{
    if (!IsEditing()) return -1;
    const int c = column < 0 ? firstColumn + focusColumn : column;
    return c >= 0 && c < GridColumnSettings::MaxColumns && settings->IsLink(c) ? c : -1;
}

bool CTableGrid::ValidateCell(int row, int column)
{
    if (validationSuspended) return true;
    invalidEntry = false;
    GridCellState* cell = CellAt(row, column);
    const int c = firstColumn + column;
    if (!cell || c >= columnCount) return true;
    CellContext context;
    context.upperCase = settings->IsUpperCase(c);
    context.firstVisibleColumn = column == 0;
    context.absoluteColumn = c;
    context.dateOrder = dateOrder;
    const CellVerdict verdict = ValidateCellText(columns[size_t(c)], FromQ(CellText(*cell)), context);
    if (verdict.valid) return true;
    invalidEntry = true;
    if (verdict.storageWarning)
        AfxMessageBox(verdict.message, MB_OK | MB_ICONEXCLAMATION, std::string("ERROR"));
    else
        AfxMessageBox(verdict.message, MB_OK);
    return false;
}

bool CTableGrid::CommitCell(int row, int column)
{
    GridCellState* cell = CellAt(row, column);
    if (!cell) return true;
    const int c = firstColumn + column;
    if (IsEditing() && !ValidateCell(row, column)) return false;
    if (!cell->modified) return true;
    if (!IsEditing()) {
        cell->modified = false;
        LoadCell(row, column);
        return true;
    }
    if (c >= columnCount) return true;
    // The query names the column being changed, which a value the owner
    // set from code need not share with the focus.
    if (editMode && settings->IsLink(c) && AskOwner(GridAction::KeyChange, c)) {
        cell->modified = false;
        LoadCell(row, column);
        return false;
    }
    KeepRowAsRead();
    const std::string text =
        CommittedText(FromQ(CellText(*cell)), columns[size_t(c)], settings->IsUpperCase(c));
    ShowCellText(*cell, ToQ(text));
    pendingValues[size_t(c)] = text;
    defaultOnly[size_t(c)] = false;
    settings->SetModified(c, true);
    return true;
}

void CTableGrid::KeepRowAsRead()
{
    if (!editMode || rowAsRead || lastPos == -1) return;
    try {
        if (recordset->IsBOF() || recordset->IsEOF()) return;
        if (!editedRow) editedRow = FocusKey() ? FocusKey() : recordset->GetBookmark();
        // Off the edited row (it went, or the page was read again without
        // it), its values are not at hand: the save finds it by its key.
        if (!OnRow(*editedRow)) return;
        std::vector<COleVariant> values;
        for (short i = 0; i < recordset->GetFieldCount(); ++i)
            values.push_back(recordset->GetFieldValue(i));
        rowAsRead = std::move(values);
    } catch (const CDaoException&) {
        // Without them the save checks only what changes while it runs.
    }
}

bool CTableGrid::OnRow(const COleVariant& bookmark) const
{
    return CurrentRowKey(recordset) == bookmark;
}

bool CTableGrid::RowStands(const COleVariant& key)
{
    try {
        recordset->SetBookmark(key);
        return true;
    } catch (const CDaoException&) {
        return false;
    }
}

std::optional<COleVariant> CTableGrid::FocusKey() const
{
    if (addMode || focusRow < 0 || focusRow >= int(rowKeys.size())) return std::nullopt;
    return rowKeys[size_t(focusRow)];
}

void CTableGrid::TrackFocusRow()
{
    if (addMode || lastPos < 0 || cells.empty()) return;
    // A row other users deleted was passed over: the page shows the list
    // as it now stands, not the row that went.
    if (FocusKey() != CurrentRowKey(recordset)) FillRows();
    if (editMode && editedRow != FocusKey()) {
        editedRow = FocusKey();
        rowAsRead.reset();
    }
}

void CTableGrid::RefillAround(const std::optional<COleVariant>& key)
{
    if (key && !addMode) {
        try {
            recordset->SetBookmark(*key);
            const long at = recordset->GetAbsolutePosition();
            if (at >= 0) currentPos = at;
        } catch (const CDaoException&) {
            // Gone: the page is read where the focus row stood.
        }
    }
    if (currentPos >= 0 && currentPos < focusRow)
        SetFocusCell(int(currentPos), focusColumn, liveEdit && liveEdit->hasFocus());
    FillRows();
}

void CTableGrid::ShowListAsItStands()
{
    ClearPending();
    long count = 0;
    try {
        count = recordset->GetRecordCount();
    } catch (const CDaoException&) {
    }
    lastPos = count - 1;
    lastPosEstimated = false;
    if (lastPos >= 0) {
        currentPos = std::clamp(currentPos, 0L, lastPos);
        const int row = std::min(focusRow, int(currentPos));
        SetFocusCell(row, focusColumn);
        FillRowsFrom(currentPos - row);
    }
    // Other users may have deleted every row of it.
    bool empty = lastPos < 0;
    try {
        empty = empty || (recordset->IsBOF() && recordset->IsEOF());
    } catch (const CDaoException&) {
    }
    if (empty) {
        lastPos = -1;
        editMode = false;
        currentPos = 0;
        UpdateScrollRange();
        ClearRows(0);
        SetFocusCell(0, 0);
        EnterAutomaticAddMode();
        MarkRow(0);
        UpdateScrollPos();
        return;
    }
    UpdateScrollRange();
    TrackFocusRow();
    MarkRow(focusRow);
    UpdateScrollPos();
}

void CTableGrid::ClearPending()
{
    rowAsRead.reset();
    editedRow.reset();
    for (int c = 0; c < GridColumnSettings::MaxColumns; ++c) {
        pendingValues[size_t(c)] = "NULL";
        defaultOnly[size_t(c)] = false;
        if (c < columnCount) settings->SetModified(c, false);
    }
    if (!cells.empty())
        for (GridCellState& cell : cells[size_t(focusRow)])
            cell.modified = false;
}

void CTableGrid::CancelRecordsetEdit()
{
    try {
        if (recordset->GetEditMode() != dbEditNone) recordset->CancelUpdate();
    } catch (const CDaoException&) {
    }
}

bool CTableGrid::CheckRequired(int row, bool showMessage)
{
    if (readOnly) return true;
    bool ok = true;
    for (int c = 0; c < columnCount; ++c)
        if (columns[size_t(c)].required && pendingValues[size_t(c)].empty()) ok = false;
    if (!ok) {
        invalidEntry = true;
        if (showMessage && !suppressRequiredMessage)
            AfxMessageBox("\"Required\" fields detected with no data !!", MB_OK);
    }
    suppressRequiredMessage = false;
    return ok;
}

bool CTableGrid::SaveRow(int row, bool notChangedSuffix)
{
    if (!IsEditing()) return true;
    saveFailed = false;
    AskOwner(GridAction::RowSave);
    if (!IsRowModified() && !AskOwnerModified()) return true;
    bool updatable = false;
    try {
        updatable = recordset->CanUpdate();
    } catch (const CDaoException&) {
    }
    if (!updatable) {
        // Refused, not dropped: the typed values stay for the user to see.
        saveFailed = true;
        NotifyPosition(GridRowNotice::Moved);
        AfxMessageBox(std::string("This table cannot be changed !!") + NotChangedSuffix, MB_OK);
        return false;
    }
    return WriteRow(row, notChangedSuffix);
}

bool CTableGrid::WriteRow(int row, bool notChangedSuffix)
{
    const bool wasEmpty = lastPos == -1;
    try {
        // The owner's cascades and write-throughs in its before-update handler
        // happen together with the row, or not at all.
        std::optional<CDaoTransaction> tx;
        if (recordset->m_pDatabase) tx.emplace(*recordset->m_pDatabase);
        auto openBuffer = [this] {
            if (recordset->GetEditMode() == dbEditNone) {
                // A failed save may have left the recordset on another row
                // (the edited one gone): the save is of the row the user
                // edits, or of none.
                if (editMode && editedRow && !OnRow(*editedRow)) recordset->SetBookmark(*editedRow);
                if (editMode && rowAsRead)
                    recordset->Edit(*rowAsRead);
                else if (editMode)
                    recordset->Edit();
                else
                    recordset->AddNew();
            }
        };
        for (int c = 0; c < columnCount; ++c) {
            if (!settings->IsModified(c) || pendingValues[size_t(c)] == "NULL") continue;
            openBuffer();
            const std::string text = StorageText(pendingValues[size_t(c)], columns[size_t(c)], dateOrder);
            recordset->SetFieldValue(c, COleVariant(text));
        }
        if (AskOwnerModified()) {
            openBuffer();
            NotifyPosition(GridRowNotice::Moved);
        }
        NotifyBeforeUpdate();
        if (!noUpdate && recordset->GetEditMode() != dbEditNone) recordset->Update();
        if (tx) tx->Commit();
    } catch (const CDaoException& e) {
        saveFailed = true;
        CancelRecordsetEdit();
        // Told of the other user's change, the user may cancel, or save
        // again over it.
        if (e.ErrorCode() == daoErrDataChanged) rowAsRead.reset();
        // The edited row itself is gone: its typed values have nowhere to go.
        const bool rowGone = editMode && editedRow && e.ErrorCode() == daoErrRecordDeleted && !RowStands(*editedRow);
        NotifyPosition(GridRowNotice::Moved);
        AfxMessageBox(e.Description() + (notChangedSuffix ? NotChangedSuffix : ""), MB_OK);
        if (rowGone)
            ShowListAsItStands();
        else
            RestorePosition();
        return false;
    }
    if (!wasEmpty) {
        if (addMode)
            FillRowsFrom(lastPos + 1 - row);
        else
            RefillAround(editedRow ? editedRow : FocusKey());
    }
    ClearPending();
    return true;
}

// ---------------------------------------------------------------- text access

std::string CTableGrid::GetColumnText(int column, bool storedOnly)
{
    if (storedOnly && lastPos == -1) return {};
    if (column == -1) column = FocusAbsoluteColumn();
    if (column < 0 || column >= GridColumnSettings::MaxColumns) return {};
    const bool visible =
        column >= firstColumn && column < firstColumn + visibleColumns && column < columnCount;
    if (!visible) {
        std::string text = storedOnly ? std::string("NULL") : pendingValues[size_t(column)];
        if (text == "NULL" && !addMode && lastPos != -1 && column < int(recordset->GetFieldCount()))
            text = StoredText(column);
        return text == "NULL" ? std::string() : text;
    }
    const GridCellState* cell = CellAt(focusRow, column - firstColumn);
    const std::string text = cell ? FromQ(CellText(*cell)) : std::string();
    return text == "NULL" ? std::string() : text;
}

std::string CTableGrid::GetFieldText(int column, bool anyColumn, bool convertDates)
{
    if (column < 0) column = FocusAbsoluteColumn();
    if (column >= GridColumnSettings::MaxColumns) return {};
    if (!anyColumn && !settings->IsLink(column)) return {};
    if (lastPos == -1 || column >= int(recordset->GetFieldCount())) return {};
    try {
        if (recordset->IsBOF() || recordset->IsEOF()) return {};
        if (IsMaskedColumn(column)) return StoredText(column);
        const std::string text = VariantToText(recordset->GetFieldValue(column));
        if (column >= columnCount) return text == "NULL" ? std::string() : text;
        if (convertDates) return StoredText(column);
        const std::string shown = FormatForDisplay(text, columns[size_t(column)]);
        return shown;
    } catch (const CDaoException&) {
        return {};
    }
}

void CTableGrid::SetColumnText(const std::string& textIn, int column)
{
    if (column == -1) column = FocusAbsoluteColumn();
    if (column < 0 || column >= columnCount) return;
    const std::string text = NormalizeCurrency(textIn, columns[size_t(column)]);
    const bool visible = column >= firstColumn && column < firstColumn + visibleColumns;
    if (!visible) {
        KeepRowAsRead();
        pendingValues[size_t(column)] = text;
        defaultOnly[size_t(column)] = false;
        settings->SetModified(column, true);
        return;
    }
    GridCellState* cell = CellAt(focusRow, column - firstColumn);
    if (!cell) return;
    ShowCellText(*cell, ToQ(text));
    cell->modified = true;
    CommitCell(focusRow, column - firstColumn);
}

void CTableGrid::PutColumnText(const std::string& text, int column)
{
    if (column == -1) column = FocusAbsoluteColumn();
    if (column < 0 || column >= columnCount) return;
    const bool visible = column >= firstColumn && column < firstColumn + visibleColumns;
    KeepRowAsRead();
    if (visible)
        if (GridCellState* cell = CellAt(focusRow, column - firstColumn)) ShowCellText(*cell, ToQ(text));
    pendingValues[size_t(column)] = text;
    defaultOnly[size_t(column)] = false;
    settings->SetModified(column, true);
}

void CTableGrid::PutDefaultText(const std::string& text, int column)
{
    if (!addMode) return;
    if (column == -1) column = FocusAbsoluteColumn();
    if (column < 0 || column >= columnCount) return;
    PutColumnText(text, column);
    defaultOnly[size_t(column)] = true;
}

// ---------------------------------------------------------------- navigation

void CTableGrid::SetFocusCell(int row, int column, bool giveKeyboardFocus)
{
    row = std::clamp(row, 0, std::max(0, int(cells.size()) - 1));
    column = std::clamp(column, 0, std::max(0, visibleColumns - 1));
    GridCellState* cell = CellAt(row, column);
    // The edit is laid over its new cell highlighted before the cell it
    // leaves is not: it keeps the highlight's colours all along.
    CGridCell* edit = nullptr;
    if (cell) {
        cell->current = true;
        cell->selected = true;
        edit = PlaceEdit(*cell);
        edit->SetSelected(true);
    }
    // The flag, not focusRow, is what later steps find the focus cell by
    // (GetFocusCell): a second cell left current would take the next edit.
    for (auto& cellRow : cells)
        for (GridCellState& other : cellRow)
            if (&other != cell && (other.current || other.selected)) {
                other.current = false;
                SelectCell(other, false);
            }
    const bool rowChanged = row != focusRow;
    focusRow = row;
    focusColumn = column;
    if (!edit) return;
    if (giveKeyboardFocus) edit->setFocus(Qt::OtherFocusReason);
    if (rowChanged) MarkRow(row);
}

void CTableGrid::GetFocusCell()
{
    for (size_t r = 0; r < cells.size(); ++r)
        for (size_t j = 0; j < cells[r].size(); ++j)
            if (cells[r][j].current) {
                focusRow = int(r);
                focusColumn = int(j);
                return;
            }
    SetFocusCell(0, 0);
    MarkRow(0);
}

void CTableGrid::RestoreFocusCell()
{
    GetFocusCell();
    if (GridCellState* cell = CellAt(focusRow, focusColumn)) {
        CGridCell* edit = PlaceEdit(*cell);
        edit->SetSelected(true);
        edit->setFocus(Qt::OtherFocusReason);
    }
}

void CTableGrid::FocusColumn(int n)
{
    if (cells.empty()) return;
    if (n >= 0) {
        int j = n;
        if (n > lastVisibleColumn) {
            // A column behind the ones shown is scrolled into view, as the
            // cursor keys would bring it.
            const auto outOfView = [&] { return n < firstColumn || n >= firstColumn + visibleColumns; };
            if (columnsScroll && n < columnCount && outOfView() && CommitCell(focusRow, focusColumn)) {
                for (int step = 0; step < GridColumnSettings::MaxColumns && outOfView(); ++step) {
                    const ColumnView view{firstColumn,    focusColumn,    columnCount,
                                          visibleColumns, columnsPerView, columnsScroll};
                    const ColumnMove move = n < firstColumn ? PlanMoveLeft(view, ColumnMoveKind::Step)
                                                            : PlanMoveRight(view, ColumnMoveKind::Step);
                    if (move.recordStep != 0) break;
                    ApplyColumnMove(move);
                }
                UpdateColumnScrollPos();
            }
            if (outOfView()) return;
            j = n - firstColumn;
        }
        SetFocusCell(focusRow, j);
    }
    TakeKeyboard();
}

bool CTableGrid::CommitAndSave()
{
    if (!CommitCell(focusRow, focusColumn) || !SaveRow(focusRow, false)) {
        RestoreFocusCell();
        return false;
    }
    return true;
}

bool CTableGrid::SeekRecord(long position)
{
    try {
        // A step to a neighbour within the page uses the rows the page was read with.
        const long at = CurrentPosition();
        if (at != -1 && at == position - 1)
            recordset->MoveNext();
        else if (at != -1 && at == position + 1)
            recordset->MovePrev();
        else
            recordset->SetAbsolutePosition(position);
        return true;
    } catch (const CDaoException& e) {
        ShowError(e.Description());
        return false;
    }
}

bool CTableGrid::PromptLeavingAddMode()
{
    return !addMode || (EndEditPrompt(true) && lastPos != -1);
}

void CTableGrid::EndRecordStep(bool moved)
{
    TrackFocusRow();
    NotifyPosition(GridRowNotice::Moved);
    if (moved) UpdateScrollPos();
}

void CTableGrid::EndStep(const StepEnd& end)
{
    SetFocusCell(end.row, end.column);
    TrackFocusRow();
    if (end.mark) MarkRow(focusRow);
    const bool rowNotice = end.rowNotice != GridRowNotice::None;
    if (rowNotice && end.rowNoticeFirst) NotifyPosition(end.rowNotice);
    if (end.recordBar) UpdateScrollPos();
    if (end.columnBar) UpdateColumnScrollPos();
    if (end.statusLine) UpdateStatusText();
    if (end.hintLine) UpdateRuleHint();
    if (end.columnNotice != GridColumnNotice::None) NotifyColumn(end.columnNotice);
    if (rowNotice && !end.rowNoticeFirst) NotifyPosition(end.rowNotice);
}

void CTableGrid::MovePrev()
{
    SettleLastPos();
    if (cells.empty() || !PromptLeavingAddMode() || !CommitAndSave()) return;
    const bool moved = currentPos > 0;
    if (moved) {
        --currentPos;
        if (focusRow > 0) {
            SeekRecord(currentPos);
            SetFocusCell(focusRow - 1, focusColumn);
        } else
            FillRows();
    }
    EndRecordStep(moved);
}

void CTableGrid::MoveNext()
{
    SettleLastPos();
    if (cells.empty()) return;
    if (addMode) {
        AddNewRow(false);
        return;
    }
    if (!CommitAndSave()) return;
    const bool moved = lastPos >= 0 && currentPos < lastPos;
    if (moved) {
        ++currentPos;
        if (focusRow < lastVisibleRow) {
            SeekRecord(currentPos);
            SetFocusCell(focusRow + 1, focusColumn);
        } else
            FillRows();
    }
    EndRecordStep(moved);
}

void CTableGrid::Navigate(int navigatorCommand)
{
    SettleLastPos();
    switch (navigatorCommand) {
    case NavigatorCommand::First:
        MoveFirst();
        break;
    case NavigatorCommand::Next:
        MoveNext();
        break;
    case NavigatorCommand::Prev:
        MovePrev();
        break;
    case NavigatorCommand::Last:
        MoveLast();
        break;
    default:
        break;
    }
}

void CTableGrid::MoveFirst()
{
    SettleLastPos();
    if (cells.empty() || !PromptLeavingAddMode() || !CommitAndSave()) return;
    const bool moved = lastPos >= 0 && (currentPos != 0 || focusRow != 0);
    if (moved) {
        currentPos = 0;
        SetFocusCell(0, focusColumn);
        FillRows();
    }
    EndRecordStep(moved);
}

void CTableGrid::MoveLast()
{
    SettleLastPos();
    if (cells.empty() || addMode || !CommitAndSave()) return;
    const bool moved = lastPos >= 0 && currentPos != lastPos;
    if (moved) {
        currentPos = lastPos;
        SetFocusCell(lastPos <= lastVisibleRow ? int(lastPos) : lastVisibleRow, focusColumn);
        FillRows();
    }
    EndRecordStep(moved);
}

void CTableGrid::PageUp()
{
    if (oneRowLayout) {
        MovePrev();
        return;
    }
    if (!PromptLeavingAddMode() || !CommitAndSave()) return;
    const bool moved = currentPos > 0;
    if (moved) {
        currentPos = currentPos <= lastVisibleRow ? 0 : currentPos - lastVisibleRow;
        SetFocusCell(0, focusColumn);
        FillRows();
    }
    EndRecordStep(moved);
}

void CTableGrid::PageDown()
{
    if (oneRowLayout || addMode) {
        MoveNext();
        return;
    }
    if (!CommitAndSave()) return;
    const bool moved = lastPos >= 0 && currentPos < lastPos;
    if (moved) {
        if (lastPos > lastVisibleRow) {
            const long top = currentPos;
            currentPos = std::min(lastPos, currentPos + lastVisibleRow);
            SetFocusCell(int(currentPos - top), focusColumn);
        } else {
            currentPos = lastPos;
            SetFocusCell(int(lastPos), focusColumn);
        }
        FillRows();
    }
    EndRecordStep(moved);
}

void CTableGrid::ApplyColumnMove(const ColumnMove& move)
{
    if (move.firstColumn != firstColumn) {
        previousFirstColumn = firstColumn;
        firstColumn = move.firstColumn;
        RefreshColumns(move.focusColumn);
    } else
        SetFocusCell(focusRow, move.focusColumn);
}

void CTableGrid::MoveLeft(ColumnMoveKind kind)
{
    if (cells.empty()) return;
    if (!CommitCell(focusRow, focusColumn)) {
        RestoreFocusCell();
        return;
    }
    thumbTracking = kind == ColumnMoveKind::Thumb;
    const ColumnView view{firstColumn,    focusColumn,    columnCount,
                          visibleColumns, columnsPerView, columnsScroll};
    const ColumnMove move = PlanMoveLeft(view, kind);
    if (move.recordStep < 0 && addMode) {
        MovePrev();
        return;
    }
    ApplyColumnMove(move);
    UpdateColumnScrollPos();
    if (move.recordStep < 0) MovePrev();
}

void CTableGrid::MoveRight(ColumnMoveKind kind)
{
    if (cells.empty()) return;
    if (!CommitCell(focusRow, focusColumn)) {
        RestoreFocusCell();
        return;
    }
    thumbTracking = kind == ColumnMoveKind::Thumb;
    const ColumnView view{firstColumn,    focusColumn,    columnCount,
                          visibleColumns, columnsPerView, columnsScroll};
    const ColumnMove move = PlanMoveRight(view, kind);
    if (move.recordStep > 0 && addMode) {
        MoveNext();
        return;
    }
    ApplyColumnMove(move);
    UpdateColumnScrollPos();
    if (move.recordStep > 0) MoveNext();
}

void CTableGrid::JumpRowEnd(bool toEnd)
{
    if (!CommitCell(focusRow, focusColumn)) {
        RestoreFocusCell();
        return;
    }
    SetFocusCell(focusRow, toEnd ? lastVisibleColumn : 0);
    UpdateColumnScrollPos();
}

void CTableGrid::RefreshColumns(int newFocusColumn)
{
    for (size_t r = 0; r < cells.size(); ++r)
        for (int j = 0; j < visibleColumns; ++j) {
            const int c = firstColumn + j;
            cells[r][size_t(j)].editable = settings->IsEditable(c);
            ApplyMask(cells[r][size_t(j)], c);
            if (int(r) == focusRow) cells[r][size_t(j)].modified = settings->IsModified(c);
        }
    for (int j = 0; j < visibleColumns && j < int(headerLabels.size()); ++j) {
        const int c = firstColumn + j;
        headerLabels[size_t(j)]->SetText(HeaderText(c));
    }
    if (newFocusColumn >= 0) SetFocusCell(focusRow, newFocusColumn);
    RefillAround(FocusKey());
    ShowPendingInFocusRow();
    LayoutCells();
}

void CTableGrid::LayoutCells()
{
    if (oneRowLayout || firstColumn == previousFirstColumn) return;
    drawingEnabled = false;
    const std::vector<int> widths = VisibleWidths();
    lastColumnStretch = LastColumnStretch(size, widths);
    const GridLayout layout = LayOutGrid(Shape(), size, widths, lastColumnStretch);
    for (size_t j = 0; j < headerLabels.size() && j < layout.headers.size(); ++j) {
        const GridRect& r = layout.headers[j];
        headerLabels[j]->setGeometry(r.x, r.y, r.width, r.height);
    }
    for (size_t row = 0; row < cells.size(); ++row)
        for (size_t j = 0; j < cells[row].size() && j < layout.cells[row].size(); ++j) {
            const GridRect& r = layout.cells[row][j];
            GridCellState& cell = cells[row][j];
            cell.rect = QRect(r.x, r.y, r.width, r.height);
            if (cell.edit) cell.edit->setGeometry(cell.rect);
        }
    drawingEnabled = true;
    update();
}

void CTableGrid::UpdateScrollRange()
{
    recordRange = RecordScrollRangeFor(lastPos, lastVisibleRow);
    QSignalBlocker blockRecords(recordBar);
    QSignalBlocker blockColumns(columnBar);
    // A slider repaints on every page step set, also an unchanged one.
    if (recordBar) {
        recordBar->setRange(0, recordRange.maximum);
        if (recordBar->pageStep() != std::max(1, visibleRows))
            recordBar->setPageStep(std::max(1, visibleRows));
    }
    if (columnBar) {
        columnBar->setRange(0, std::max(0, columnCount - 1));
        if (columnBar->pageStep() != std::max(1, visibleColumns))
            columnBar->setPageStep(std::max(1, visibleColumns));
    }
}

void CTableGrid::UpdateScrollPos()
{
    if (recordBar) {
        QSignalBlocker block(recordBar);
        const int pos = RecordScrollPosition(currentPos, recordRange);
        recordBar->setSliderPosition(pos);
        recordBar->setValue(pos);
    }
    UpdateStatusText();
    NotifyState();
}

void CTableGrid::UpdateColumnScrollPos()
{
    if (columnBar) {
        QSignalBlocker block(columnBar);
        const int pos = FocusAbsoluteColumn();
        columnBar->setSliderPosition(pos);
        columnBar->setValue(pos);
    }
    NotifyState();
}

void CTableGrid::ScrollToRecord(int p)
{
    const long t = RecordAtScrollPosition(p, lastPos, recordRange);
    if (p == currentPos || t == currentPos || lastPos < 0) return;
    if (t > currentPos) {
        if (focusRow < lastVisibleRow) {
            if (recordRange.scaled)
                PageDown();
            else
                MoveNext();
            return;
        }
        if (!CommitAndSave()) return;
        currentPos = t;
        FillRows();
    } else {
        if (!recordRange.scaled && focusRow > 0) {
            MovePrev();
            return;
        }
        if (recordRange.scaled && currentPos + lastVisibleRow > lastPos) {
            PageUp();
            return;
        }
        if (!CommitAndSave()) return;
        currentPos = p == 0 ? 0 : t;
        SetFocusCell(0, focusColumn);
        FillRows();
    }
    TrackFocusRow();
    NotifyPosition(GridRowNotice::Moved);
    UpdateScrollPos();
}

void CTableGrid::ScrollToColumn(int p)
{
    const int target = std::min(p, columnCount - 1);
    const int absolute = FocusAbsoluteColumn();
    if (target > absolute)
        MoveRight(ColumnMoveKind::Thumb);
    else if (target < absolute)
        MoveLeft(ColumnMoveKind::Thumb);
}

void CTableGrid::AfterScrollAction(QScrollBar* bar)
{
    UpdateScrollRange();
    thumbTracking = false;
    UpdateRuleHint();
    NotifyColumn(GridColumnNotice::FocusColumn);
    TakeKeyboard();
    // The bar shows the grid's position, not where the user let it go.
    if (bar) {
        const int pos =
            bar == recordBar ? RecordScrollPosition(currentPos, recordRange) : FocusAbsoluteColumn();
        QSignalBlocker block(bar);
        bar->setSliderPosition(pos);
    }
}

void CTableGrid::OnRecordBarAction(int action)
{
    SettleLastPos();
    if (addMode) {
        QSignalBlocker block(recordBar);
        recordBar->setSliderPosition(RecordScrollPosition(currentPos, recordRange));
        return;
    }
    if (lastPos != -1) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            if (oneRowLayout || currentPos > 0) MovePrev();
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            MoveNext();
            break;
        case QAbstractSlider::SliderPageStepSub:
            if (oneRowLayout || currentPos > 0) PageUp();
            break;
        case QAbstractSlider::SliderPageStepAdd:
            PageDown();
            break;
        case QAbstractSlider::SliderMove: {
            const int p = recordBar->sliderPosition();
            if (oneRowLayout || p != RecordScrollPosition(currentPos, recordRange)) ScrollToRecord(p);
            break;
        }
        default:
            return;
        }
    }
    AfterScrollAction(recordBar);
}

void CTableGrid::OnColumnBarAction(int action)
{
    if (lastPos != -1 || !oneRowLayout) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            MoveLeft();
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            MoveRight();
            break;
        case QAbstractSlider::SliderPageStepSub:
            MoveLeft(ColumnMoveKind::Page);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            MoveRight(ColumnMoveKind::Page);
            break;
        case QAbstractSlider::SliderMove:
            ScrollToColumn(columnBar->sliderPosition());
            break;
        default:
            return;
        }
    }
    AfterScrollAction(columnBar);
}

LRESULT CTableGrid::OnCellKey(int key)
{
    if (!oneRowLayout) {
        switch (key) {
        case GridKey::PageUp:
            PageUp();
            break;
        case GridKey::PageDown:
            PageDown();
            break;
        case GridKey::Left:
            MoveLeft();
            break;
        case GridKey::Up:
            MovePrev();
            break;
        case GridKey::Right:
            MoveRight();
            break;
        case GridKey::Down:
            MoveNext();
            break;
        default:
            return 0;
        }
    } else {
        switch (key) {
        case GridKey::PageUp:
            if (columnsScroll)
                MoveLeft(ColumnMoveKind::Page);
            else
                JumpRowEnd(false);
            break;
        case GridKey::PageDown:
            if (columnsScroll)
                MoveRight(ColumnMoveKind::Page);
            else
                JumpRowEnd(true);
            break;
        case GridKey::Left:
            if (!readOnly) MovePrev();
            break;
        case GridKey::Up:
            MoveLeft();
            break;
        case GridKey::Right:
            if (!readOnly) MoveNext();
            break;
        case GridKey::Down:
            MoveRight();
            break;
        default:
            return 0;
        }
    }
    UpdateRuleHint();
    NotifyColumn(GridColumnNotice::FocusColumn);
    return 0;
}

LRESULT CTableGrid::OnCellClick(int r, int c)
{
    GetFocusCell();
    const int fr = focusRow;
    const int fc = focusColumn;
    if (addMode) {
        if (r > fr) {
            AddNewRow(false);
            return 1;
        }
    } else if (lastPos < 0 || currentPos - fr + r > lastPos)
        return 1;
    if (r == fr && c == fc) {
        if (GridCellState* cell = CellAt(r, c)) SelectCell(*cell, false);
        NotifyColumn(GridColumnNotice::FocusColumn);
        return 0;
    }
    if (!CommitCell(fr, fc)) {
        RestoreFocusCell();
        return 1;
    }
    if (r == fr) {
        SetFocusCell(r, c, false);
        UpdateColumnScrollPos();
        UpdateRuleHint();
        NotifyColumn(GridColumnNotice::FocusColumn);
        return 0;
    }
    if (addMode) {
        if (lastPos != -1) EndEditPrompt(true);
        return 1;
    }
    if (!SaveRow(fr, false)) {
        RestoreFocusCell();
        return 1;
    }
    const long target = std::min(lastPos, currentPos + (r - fr));
    if (!SeekRecord(target)) {
        RestoreFocusCell();
        return 1;
    }
    currentPos = target;
    EndStep({.row = r, .column = c, .rowNoticeFirst = true});
    return 1;
}

void CTableGrid::ResetToFirst(bool toFirstColumn, bool takeKeyboard)
{
    if (!recordset || cells.empty()) return;
    const bool reset = toFirstColumn || IsEditing();
    currentPos = 0;
    lastPos = LastPositionInPlace();
    if (addMode && lastPos != -1) {
        // The list has rows again: its automatic new row goes.
        addMode = false;
        ClearPending();
    }
    if (reset && firstColumn != 0) {
        previousFirstColumn = firstColumn;
        firstColumn = 0;
    }
    const int column = reset ? 0 : focusColumn;
    for (size_t r = 0; r < cells.size(); ++r)
        for (int j = 0; j < visibleColumns; ++j)
            cells[r][size_t(j)].editable = settings->IsEditable(firstColumn + j);
    if (lastPos == -1) {
        currentPos = addMode ? -1 : 0;
        ClearRows(0);
    } else
        FillRowsFrom(0);
    // A list read again because the user moved in another list of the form
    // (a master row, a pick list following its row) leaves the keyboard in
    // the list the user is in, whatever its owner asked.
    const auto* typingIn = qobject_cast<const CGridCell*>(QApplication::focusWidget());
    const bool keyboardElsewhere =
        typingIn && typingIn->parentWidget() != this && typingIn->window() == window();
    SetFocusCell(0, column, takeKeyboard && !keyboardElsewhere);
    MarkRow(0);
    UpdateScrollRange();
    if (oneRowLayout)
        UpdateColumnScrollPos();
    else
        UpdateScrollPos();
    for (int j = 0; j < visibleColumns && j < int(headerLabels.size()); ++j) {
        const int c = firstColumn + j;
        headerLabels[size_t(j)]->SetText(HeaderText(c));
    }
    if (reset) LayoutCells();
    TrackFocusRow();
    UpdateStatusText();
    NotifyPosition(GridRowNotice::Moved);
}

void CTableGrid::GoToRecord(long position)
{
    SettleLastPos();
    if (!recordset || cells.empty() || lastPos < 0) return;
    currentPos = std::clamp(position, 0L, lastPos);
    const int row = std::min(focusRow, int(currentPos));
    FillRowsFrom(currentPos - row);
    EndStep({.row = row,
             .column = focusColumn,
             .columnBar = false,
             .hintLine = false,
             .columnNotice = GridColumnNotice::None,
             .rowNoticeFirst = true});
}

// ---------------------------------------------------------------- modes

void CTableGrid::SetAddAllowed(bool allowed)
{
    addAllowed = allowed;
    if (allowed || !addMode || lastPos != -1 || !recordset) return;
    addMode = false;
    currentPos = 0;
    ClearPending();
    ClearRows(0);
    UpdateStatusText();
    UpdateRuleHint();
}

void CTableGrid::SetAddMode(bool on)
{
    SettleLastPos();
    addMode = on;
    if (on)
        editMode = false;
    else if (lastPos == -1)
        ClearPending();
    UpdateStatusText();
}

void CTableGrid::EnterAutomaticAddMode()
{
    if (readOnly || !addAllowed) return;
    addMode = true;
    editMode = false;
    currentPos = lastPos;
    UpdateStatusText();
    UpdateRuleHint();
    FillDefaults(0);
}

void CTableGrid::FillDefaults(int row)
{
    const std::string today = GetTodayText();
    const std::string now = GetNowTimeText();
    for (int c = 0; c < columnCount; ++c) {
        KindForDisplay(c);
        const std::string text =
            NewRowDefaultText(columns[size_t(c)], settings->NoAutomaticDateTime(), today, now);
        if (text.empty()) continue;
        const int j = c - firstColumn;
        if (j >= 0 && j < visibleColumns)
            if (GridCellState* cell = CellAt(row, j)) ShowCellText(*cell, ToQ(text));
        settings->SetModified(c, true);
        pendingValues[size_t(c)] = text;
        defaultOnly[size_t(c)] = true;
    }
}

void CTableGrid::BeginEdit()
{
    SettleLastPos();
    if (!recordset || cells.empty()) return;
    if (editMode) {
        RestoreFocusCell();
    } else if (addMode) {
        if (lastPos != -1) AfxMessageBox(CancelModeText, MB_OK, ModeCaption[0]);
    } else {
        editMode = true;
        // The edit is of the row the user sees now, whatever happens to the
        // list before the first change.
        TrackFocusRow();
        for (size_t r = 0; r < cells.size(); ++r)
            for (int j = 0; j < visibleColumns; ++j)
                cells[r][size_t(j)].editable = settings->IsEditable(firstColumn + j);
        UpdateStatusText();
        RestoreFocusCell();
        UpdateRuleHint();
        NotifyColumn(GridColumnNotice::FocusColumn);
    }
    NotifyState();
}

void CTableGrid::BeginAdd()
{
    SettleLastPos();
    if (!recordset || cells.empty()) return;
    if (addMode) {
        RestoreFocusCell();
        return;
    }
    if (editMode) {
        AfxMessageBox(CancelModeText, MB_OK, ModeCaption[1]);
        NotifyState();
        return;
    }
    suppressRequiredMessage = true;
    AddNewRow(true);
}

bool CTableGrid::AddNewRow(bool enterMode)
{
    if (!CommitCell(focusRow, focusColumn)) {
        RestoreFocusCell();
        NotifyState();
        return false;
    }
    if (!oneRowLayout && firstColumn != 0) {
        previousFirstColumn = firstColumn;
        firstColumn = 0;
        RefreshColumns(-1);
    }
    if (!CheckRequired(focusRow, true) && !enterMode) {
        RestoreFocusCell();
        return false;
    }
    if (!SaveRow(focusRow, false)) {
        if (GridCellState* cell = CellAt(focusRow, focusColumn)) SelectCell(*cell, false);
        SetFocusCell(focusRow, 0);
        NotifyState();
        return false;
    }
    if (enterMode) {
        addMode = true;
        editMode = false;
        UpdateStatusText();
    }
    lastPos = currentPos = GetLastPosition();
    UpdateScrollRange();
    if (currentPos + 1 <= lastVisibleRow) {
        const int row = int(currentPos + 1);
        SetFocusCell(row, 0);
        FillRowsFrom(0);
        UpdateRuleHint();
        FillDefaults(row);
        NotifyColumn(GridColumnNotice::FocusColumn);
        RestorePosition();
        MarkRow(row);
        UpdateScrollPos();
        NotifyPosition(GridRowNotice::NewBlankRow);
    } else {
        SetFocusCell(lastVisibleRow, 0);
        FillRows();
        MarkRow(lastVisibleRow);
        UpdateScrollPos();
        UpdateRuleHint();
        FillDefaults(lastVisibleRow);
        NotifyColumn(GridColumnNotice::FocusColumn);
        NotifyPosition(GridRowNotice::NewBlankRow);
    }
    return true;
}

bool CTableGrid::EndEditPrompt(bool refresh, int forcedAnswer)
{
    SettleLastPos();
    invalidEntry = false;
    saveFailed = false;
    if (!recordset || cells.empty()) return true;
    if (!IsEditing()) {
        RestoreFocusCell();
        NotifyState();
        return true;
    }
    bool saved = false;
    if (IsRowModified() || AskOwnerModified()) {
        const long number = addMode ? lastPos + 2 : currentPos + 1;
        const std::string question =
            std::string(addMode ? "Save Added New Rec.No: " : "Save Edited Rec.No: ") +
            std::to_string(number) + " ?";
        int answer = IDYES;
        if (forcedAnswer == 1)
            answer = IDNO;
        else if (forcedAnswer == 0)
            answer = AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDYES) {
            const bool ok = CommitCell(focusRow, focusColumn) &&
                            (!addMode || CheckRequired(focusRow, true)) && SaveRow(focusRow, false);
            if (!ok)
                answer = IDCANCEL;
            else
                saved = true;
        } else if (answer == IDNO) {
            ClearPending();
            CancelRecordsetEdit();
        }
        if (answer == IDCANCEL) {
            RestoreFocusCell();
            NotifyColumn(GridColumnNotice::Cancel);
            NotifyState();
            return false;
        }
    } else {
        ClearPending();
        CancelRecordsetEdit();
    }

    if (!oneRowLayout && columnsScroll && firstColumn != 0) {
        previousFirstColumn = firstColumn;
        firstColumn = 0;
        RefreshColumns(-1);
    }
    const bool wasAdd = addMode;
    if (addMode && refresh) {
        lastPos = currentPos = GetLastPosition();
        UpdateScrollRange();
        if (!saved) ClearRows(focusRow);
    }
    if (lastPos == -1) {
        editMode = false;
        if (addMode && addAllowed && !readOnly) {
            EndStep({.row = focusRow, .column = 0, .rowNotice = GridRowNotice::None});
            ClearRows(focusRow);
            FillDefaults(focusRow);
            NotifyPosition(GridRowNotice::Moved);
            return true;
        }
        addMode = false;
        currentPos = 0;
        ClearRows(0);
        EndStep({.row = 0, .column = 0, .columnNotice = GridColumnNotice::Cancel});
        return true;
    }
    int row = focusRow;
    try {
        if (lastPos > 0) {
            recordset->Requery();
            lastPos = GetLastPosition();
            UpdateScrollRange();
        }
        addMode = false;
        editMode = false;
        long top = 0;
        if (wasAdd) {
            currentPos = lastPos;
            if (currentPos >= lastVisibleRow) {
                top = currentPos - lastVisibleRow;
                row = lastVisibleRow;
            } else
                row = int(currentPos);
        } else {
            currentPos = std::min(currentPos, lastPos);
            top = std::max(0L, currentPos - focusRow);
            row = int(currentPos - top);
        }
        FillRowsFrom(top);
        recordset->SetAbsolutePosition(currentPos);
    } catch (const CDaoException& e) {
        ShowError(e.Description());
        try {
            recordset->MoveFirst();
        } catch (const CDaoException&) {
        }
        currentPos = 0;
        EndStep({.row = 0, .column = 0, .hintLine = false, .columnNotice = GridColumnNotice::None});
        return true;
    }
    EndStep({.row = row, .column = 0, .statusLine = true, .columnNotice = GridColumnNotice::Cancel});
    return true;
}

void CTableGrid::DeleteRow()
{
    SettleLastPos();
    invalidEntry = false;
    saveFailed = false;
    if (!recordset || cells.empty()) return;
    if (lastPos == -1 || IsEditing()) {
        if (lastPos != -1) AfxMessageBox(CancelModeText, MB_OK, ModeCaption[addMode ? 0 : 1]);
        RestoreFocusCell();
        NotifyState();
        return;
    }
    // The row that goes is the one the user sees, found by its key (not
    // where its owner may have left the recordset): if it went meanwhile
    // nothing else goes in its place.
    const std::optional<COleVariant> key = FocusKey() ? FocusKey() : CurrentRowKey(recordset);
    const auto rowGone = [this](const std::string& text) {
        ShowError(text);
        ShowListAsItStands();
        NotifyPosition(GridRowNotice::Moved);
    };
    if (!key) return;
    try {
        // The owner's checks read the row that is to go.
        recordset->SetBookmark(*key);
    } catch (const CDaoException& e) {
        rowGone(e.Description());
        return;
    }
    // Every question comes before the transaction: while one waits, the
    // other users' writes are not locked out.
    if (settings->IsLink(0) && AskOwner(GridAction::Delete)) return;
    if (skipDeleteConfirm)
        skipDeleteConfirm = false;
    else if (AfxMessageBox("Are You Sure ?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!oneRowLayout && columnsScroll && firstColumn != 0) {
        previousFirstColumn = firstColumn;
        firstColumn = 0;
        RefreshColumns(-1);
    }
    std::optional<COleVariant> next;
    try {
        {
            // The owner's cascades and the delete happen whole or not at all,
            // and only while the row is still there.
            std::optional<CDaoTransaction> tx;
            if (recordset->m_pDatabase) tx.emplace(*recordset->m_pDatabase);
            recordset->SetBookmark(*key);
            NotifyBeforeUpdate();
            recordset->SetBookmark(*key);
            recordset->Delete();
            if (tx) tx->Commit();
        }
        // The row that followed takes the deleted one's place.
        recordset->MoveNext();
        if (!recordset->IsEOF()) next = recordset->GetBookmark();
        recordset->Requery();
        lastPos = GetLastPosition();
        lastPosEstimated = false;
        UpdateScrollRange();
    } catch (const CDaoException& e) {
        // The owner reads this to know that what it wrote for the row was taken back.
        saveFailed = true;
        if (e.ErrorCode() == daoErrRecordDeleted && !RowStands(*key)) {
            rowGone(e.Description());
            return;
        }
        ShowError(e.Description());
        lastPos = GetLastPosition();
        try {
            if (lastPos != -1) recordset->MoveFirst();
        } catch (const CDaoException&) {
        }
        currentPos = 0;
        FillRowsFrom(0);
        EndStep({.row = 0,
                 .column = 0,
                 .columnBar = false,
                 .hintLine = false,
                 .columnNotice = GridColumnNotice::None});
        return;
    }
    if (lastPos == -1) {
        if (GridCellState* cell = CellAt(focusRow, focusColumn)) SelectCell(*cell, false);
        SetFocusCell(0, 0);
        ClearRows(0);
        currentPos = 0;
        EnterAutomaticAddMode();
        UpdateStatusText();
        UpdateRuleHint();
        NotifyColumn(GridColumnNotice::FocusColumn);
        MarkRow(0);
        UpdateScrollPos();
    } else {
        int row = focusRow;
        long at = -1;
        if (next) {
            try {
                recordset->SetBookmark(*next);
                at = recordset->GetAbsolutePosition();
            } catch (const CDaoException&) {
            }
        }
        if (at >= 0) {
            currentPos = at;
        } else if (!next) {
            // The last record went: the one before it is the last now.
            ClearRows(row);
            currentPos = lastPos;
            row = std::max(0, row - 1);
        }
        currentPos = std::clamp(currentPos, 0L, lastPos);
        // A list longer than the page keeps the focus row; a shorter one starts at its first record.
        const long top = lastPos > lastVisibleRow ? std::max(0L, currentPos - row) : 0;
        row = int(currentPos - top);
        FillRowsFrom(top);
        EndStep({.row = row, .column = 0, .columnBar = false});
        return;
    }
    NotifyPosition(GridRowNotice::Moved);
}
