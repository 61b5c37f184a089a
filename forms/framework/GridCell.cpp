#include "forms/framework/GridCell.h"

#include "app/core/MessageIds.h"
#include "forms/framework/TableGrid.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The virtual-key numbers the grid takes in WM_GRID_CELLKEY.
int VirtualKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_PageUp:
        return GridKey::PageUp;
    case Qt::Key_PageDown:
        return GridKey::PageDown;
    case Qt::Key_Left:
        return GridKey::Left;
    case Qt::Key_Up:
        return GridKey::Up;
    case Qt::Key_Right:
        return GridKey::Right;
    case Qt::Key_Down:
        return GridKey::Down;
    default:
        return 0;
    }
}

bool IsModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_NumLock;
}

} // namespace

CGridCell::CGridCell(CTableGrid* grid, GridCellState* state, const QFont* font) : QLineEdit(grid), grid(grid)
{
    setFrame(false);
    setTextMargins(1, 0, 1, 0);
    // A paste from the menu would pass by the keys that mark the text typed.
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
    setAcceptDrops(false);
    // The pointer keeps the shape it had when it entered the cell.
    setCursor(Qt::ArrowCursor);
    if (font) setFont(*font);
    MoveTo(state);
}

void CGridCell::MoveTo(GridCellState* to)
{
    if (state && state != to) {
        state->text = text();
        state->boundsKnown = false;
        state->edit = nullptr;
    }
    state = to;
    if (!state) return;
    state->edit = this;
    row = state->row;
    column = state->column;
    setGeometry(state->rect);
    setEchoMode(state->masked ? QLineEdit::Password : QLineEdit::Normal);
    ShowText(state->text);
    ApplyColour();
    // What leaving one cell and entering the next would have reset.
    typing = false;
    caret = previousCaret = 0;
}

void CGridCell::ApplyColour()
{
    // Two palettes for every edit of the run: building one per edit is a
    // good part of what making one costs.
    static const auto makePalette = [](bool on) {
        QPalette p = QApplication::palette();
        const QColor back = on ? QColor(0, 0, 120) : QColor(255, 255, 255);
        const QColor text = on ? QColor(255, 255, 255) : QColor(0, 0, 0);
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            p.setColor(group, QPalette::Base, back);
            p.setColor(group, QPalette::Text, text);
        }
        return p;
    };
    static const QPalette normalPalette = makePalette(false);
    static const QPalette selectedPalette = makePalette(true);
    // Setting a palette, even the one it has, is told to the edit and its
    // children: moving from the highlighted cell to the next keeps it.
    const int wanted = IsSelected() ? 1 : 0;
    if (wanted == shownPalette) return;
    shownPalette = wanted;
    setPalette(wanted ? selectedPalette : normalPalette);
}

void CGridCell::ShowText(const QString& text)
{
    setText(text);
    setCursorPosition(0);
}

void CGridCell::SetSelected(bool on)
{
    if (!state) return;
    state->selected = on;
    ApplyColour();
}

void CGridCell::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (IsModifierKey(key)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    previousCaret = caret;
    caret = cursorPosition();
    // Delete never counts as a key that left the caret in place.
    if (key == Qt::Key_Delete) caret += 1;
    if (caret == previousCaret && typing) {
        if ((caret == 0 && key == Qt::Key_Left) || (caret > 0 && key == Qt::Key_Right) || text().isEmpty())
            typing = false;
    }
    // Outside the modes the caret never moves by typing: Left and Right
    // always belong to the grid, also when the mode ended in mid-typing.
    if (!TakesTyping()) typing = false;
    const int vk = VirtualKey(key);
    const LPARAM keyData = LPARAM((event->isAutoRepeat() ? 2 : 1) << 16);
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down) {
        SendMessage(grid, WM_GRID_CELLKEY, WPARAM(vk), keyData);
        return;
    }
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && !typing) {
        SendMessage(grid, WM_GRID_CELLKEY, WPARAM(vk), keyData);
        return;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return;
    if (!IsEditable()) return;
    if (!TakesTyping()) {
        // Outside the grid's modes nothing typed is ever written, so the cell
        // shows none of it: the user is told the key went nowhere.
        const bool character = !event->text().isEmpty() && event->text().at(0).isPrint();
        if (character || key == Qt::Key_Backspace || key == Qt::Key_Delete) QApplication::beep();
        return;
    }
    if (key == Qt::Key_Home || key == Qt::Key_End) typing = true;
    // A move of the caret changes nothing: only a key that edits the text
    // makes the cell a typed one, to be written with its row.
    else if (key != Qt::Key_Left && key != Qt::Key_Right) {
        // A stored password is never edited, only replaced.
        if (grid->TypingInto(*state) && state->masked) clear();
    }
    // A character typed into the highlighted cell replaces its text, as it
    // does in a list of cells; Home, End or a click first edit it in place.
    const bool character = !event->text().isEmpty() && event->text().at(0).isPrint();
    if (character && IsSelected()) selectAll();
    // A character (or a backspace) starts typing.
    if (character || key == Qt::Key_Backspace) typing = true;
    SetSelected(false);
    QLineEdit::keyPressEvent(event);
}

void CGridCell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    grid->PressCell(row, column, event->position().toPoint() + pos(), event);
}

void CGridCell::TakeClick(QMouseEvent* event)
{
    if (!IsEditable()) {
        SetSelected(true);
        repaint();
    }
    // In browse mode the caret is placed but typing never starts, so Left
    // and Right keep moving between the cells.
    typing = TakesTyping() && !IsSelected();
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    if (IsEditable())
        QLineEdit::mousePressEvent(event);
    else
        event->accept();
}

void CGridCell::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the desktop's selection past the keys that
    // mark a cell typed: the text would show and never be written.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CGridCell::inputMethodEvent(QInputMethodEvent* event)
{
    // A character composed by an input method arrives here, not as a key.
    if (!IsEditable() || !TakesTyping()) {
        if (!event->commitString().isEmpty()) QApplication::beep();
        event->accept();
        return;
    }
    if (!event->commitString().isEmpty() || !event->preeditString().isEmpty()) {
        if (grid->TypingInto(*state) && state->masked)
            clear();
        else if (IsSelected())
            selectAll();
        typing = true;
        SetSelected(false);
    }
    QLineEdit::inputMethodEvent(event);
}

bool CGridCell::TakesTyping() const
{
    return grid && grid->IsEditing();
}

void CGridCell::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton) grid->DoubleClickCell(row, column);
}

void CGridCell::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    caret = previousCaret = cursorPosition();
}

void CGridCell::focusOutEvent(QFocusEvent* event)
{
    typing = false;
    QLineEdit::focusOutEvent(event);
}
