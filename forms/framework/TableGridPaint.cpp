#include "forms/framework/TableGrid.h"

#include "app/core/MessageIds.h"
#include "forms/framework/GridCell.h"
#include "forms/framework/GridLabel.h"
#include "forms/framework/ListCount.h"
#include "forms/framework/core/GridGeometry.h"
#include "platform/ui/WorkHold.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// A copy of pixels under a clip of many rects (a grid's, less its child
// widgets) goes scan line by scan line, and the raster engine hands a copy of
// 96 lines or more to its thread pool, whose wake-ups cost far more than the
// pixels and grow with whatever else the machine has done meanwhile: a column
// goes in pieces below that. A piece keeps to whole dots, so that the next
// goes on with the pattern.
constexpr int ColumnPieceRows = 3 * 21;

// A strip of the dotted pen's pattern: a dot on every third pixel from the first.
QImage DottedStrip(bool across)
{
    const int length = across ? 3 * 1024 : ColumnPieceRows;
    QImage strip(across ? length : 1, across ? 1 : length, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent); // where lines cross, the gaps of one keep the dots of the other
    for (int i = 0; i < length; i += 3)
        strip.setPixel(across ? i : 0, across ? 0 : i, qRgb(0, 0, 0));
    return strip;
}

// What a dotted cosmetic pen draws from one end to the other (both ends
// included). Long lines drawn by the pen are rasterised in pieces handed to
// other threads; a copy of pixels is cheaper, and a column's goes in pieces
// short enough to stay on this thread.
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

// ---------------------------------------------------------------- painting and the mouse

void CTableGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (drawingEnabled && !cells.empty()) {
        const int r = GridMetrics::RowHeight;
        const int hint = settings->HasHintLine() ? r : 0;
        const GridLayout layout = LayOutGrid(Shape(), geom.size, VisibleWidths(), geom.lastColumnStretch);
        if (!geom.oneRowLayout) {
            const int right = geom.size.width - GridMetrics::VerticalBarWidth;
            // In the one-pixel gap under each row: a cell covers its own last line.
            for (int row = 0; row < geom.visibleRows; ++row) {
                const int y = layout.dataTop + row * (r + 1) + r;
                DrawDottedLine(painter, QPoint(GridMetrics::MarkerWidth, y), QPoint(right, y));
            }
            const int top = layout.dataTop;
            const int bottom = layout.dataTop + geom.visibleRows * (r + 1);
            for (const GridRect& cell : layout.cells[0]) {
                const int x = cell.x + cell.width;
                DrawDottedLine(painter, QPoint(x, top), QPoint(x, bottom));
            }
        } else {
            const int w = settings->ColumnWidth(0);
            for (int j = 0; j < geom.visibleColumns; ++j) {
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
    if (cursor.Estimated() && !listCount->Counting()) listCount->Start();
    if (firstPaint) {
        firstPaint = false;
        // The owner learns the grid's first state once it is on screen, after
        // this paint has finished.
        QTimer::singleShot(0, this, [this] {
            // Owners read their lists as they answer: not while long work
            // keeps its progress window answering.
            AfterWorkHold([grid = QPointer<CTableGrid>(this)] {
                if (!grid) return;
                grid->NotifyState();
                grid->NotifyPosition(GridRowNotice::Moved);
            });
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
