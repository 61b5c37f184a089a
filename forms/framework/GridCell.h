#pragma once
// The cells of a table grid. Every cell is plain data the grid keeps and
// paints (GridCellState); only the cell the user works in is a live one-line
// edit (CGridCell), laid over its place on the grid. The edit decides only
// which keys and clicks are text editing and which belong to the grid; the
// grid does all moving, loading and saving.

#include "platform/ui/Message.h"

#include <QLineEdit>
#include <QRect>
#include <QString>

class CGridCell;
class CTableGrid;

// What the grid knows of one of its cells. While an edit is laid over the
// cell, the edit's text is the cell's text. A cell shows text and nothing
// more: whether the focus cell's text is typed and not yet committed is the
// grid's edit's to know (CTableGrid::FocusCellTyped).
struct GridCellState
{
    QString text;
    QRect rect; // in the grid's coordinates
    int row = 0;
    int column = 0;
    bool editable = false;
    bool current = false;
    bool selected = false;
    bool masked = false; // its text is a mask until the first key replaces it
    CGridCell* edit = nullptr;
    // The ink of the text as painted, kept while no edit holds the text.
    QRect textBounds;
    bool boundsKnown = false;
};

class CGridCell : public QLineEdit
{
    Q_OBJECT
public:
    CGridCell(CTableGrid* grid, GridCellState* state, const QFont* font);

    // A text put in from the record or from code: shown from its start, as
    // the line edit would otherwise keep its end in view.
    void ShowText(const QString& text);

    // The selected colour: white text on dark blue.
    void SetSelected(bool selected);
    bool IsSelected() const { return state && state->selected; }
    bool IsCurrent() const { return state && state->current; }
    bool IsEditable() const { return state && state->editable; }

    // Lays the edit over another cell (its text, place and mask), as if the
    // keyboard had left one cell and entered the other.
    void MoveTo(GridCellState* state);
    GridCellState* State() const { return state; }
    // The part of a click that follows the grid's acceptance of it; event is
    // in this edit's coordinates.
    void TakeClick(QMouseEvent* event);

    int row = 0;
    int column = 0;
    bool typing = false;
    // Handed out to a caller that may hold it: it stays on its cell and is
    // never moved to another.
    bool pinned = false;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ApplyColour();
    // Only while the grid adds or edits is a typed text ever written.
    bool TakesTyping() const;

    CTableGrid* grid;
    GridCellState* state = nullptr;
    int shownPalette = -1; // 1 selected, 0 normal
    int caret = 0;
    int previousCaret = 0;
};
