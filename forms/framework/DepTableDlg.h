#pragma once
// What the table-choice dialogs (the two dependency-table ones and the print
// column widths' table chooser) share: sixteen check boxes in two
// columns with the names painted beside them, OK and Cancel below, the rows
// without a name taken off the bottom, and the place on the screen.

#include "forms/framework/core/DependencyColumn.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <string>

class QCheckBox;
class QPainter;
class QPushButton;

class CDepTableDlg : public CDialog
{
    Q_OBJECT
public:
    QCheckBox* Box(int k) const { return boxes[k]; }

protected:
    // firstBoxId: the id of box 1, the others follow; heightDlu: the
    // template's height in dialog units.
    CDepTableDlg(QWidget* parent, const QString& title, int firstBoxId, int heightDlu = 150);

    // Hides the boxes after the named ones, shortens the window by the rows
    // they free and puts the window and its buttons in place.
    void LayOut(int named);
    void SetBoxStates(const DependencyStates& states);
    // The first named entries, in two columns from nameLeft (client pixels).
    void PaintNames(QPainter& painter, const std::array<std::string, DependencyColumnCount>& names, int named,
                    int nameLeft) const;
    void PaintNote(QPainter& painter, int x, int y, const QString& text) const;

    virtual void OnBoxClicked(int k) = 0;

    int createdWidth;
    int createdHeight;
    std::array<QCheckBox*, DependencyColumnCount> boxes{};
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
