#pragma once
// One cell of a table grid: a borderless one-line edit. The cell decides only
// which keys and clicks are text editing and which belong to the grid; the
// grid does all moving, loading and saving.

#include "platform/ui/Message.h"

#include <QLineEdit>

class CTableGrid;

class CGridCell : public QLineEdit
{
    Q_OBJECT
public:
    CGridCell(CTableGrid* grid, int x, int y, int width, int height, int row, int column, int gridId,
              const QFont* font);

    // A text put in from the record or from code: shown from its start, as
    // the line edit would otherwise keep its end in view.
    void ShowText(const QString& text);

    // The selected colour: white text on dark blue.
    void SetSelected(bool selected);
    bool IsSelected() const { return selected; }

    int row;
    int column;
    int gridId;
    bool editable = false;
    bool modified = false;
    bool current = false;
    bool typing = false;
    bool masked = false; // its text is a mask until the first key replaces it

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void ApplyColour();

    CTableGrid* grid;
    bool selected = false;
    int caret = 0;
    int previousCaret = 0;
};
