/*
 * Lets the user pick print tables with check boxes that CDepTableDlg lays out. The caller's array
 * is the state: each click goes through ClickPrintTable, and then every box is set again from the
 * whole array.
 */
#include "forms/framework/ColWidthTableSelDlg.h"

#include "forms/framework/core/CellValidation.h"

#include <QCheckBox>
#include <QPainter>

CColWidthTableSelDlg::CColWidthTableSelDlg(QWidget* parent, const PrintTableNames& tableNames,
                                           std::array<int, PrintTableCount>& chosen)
    : CDepTableDlg(parent, QStringLiteral("Column Width Table Select"), FirstBoxId, 154), names(tableNames),
      choice(chosen)
{
    setObjectName(QStringLiteral("ColWidthTableSelDlg"));
}

bool CColWidthTableSelDlg::OnInitDialog()
{
    shown = PrintRowsShown(names.data(), PrintTableCount);
    LayOut(shown);
    // A role without a table keeps its place but offers nothing to choose.
    for (int k = 0; k < shown; ++k)
        if (TrimSpaces(names[size_t(k)]).empty()) boxes[k]->hide();
    SetBoxStates(choice);
    return true;
}

void CColWidthTableSelDlg::OnBoxClicked(int k)
{
    ClickPrintTable(choice, k, boxes[k]->isChecked());
    // All boxes are refreshed, not only the clicked one, from the array ClickPrintTable has just
    // updated.
    SetBoxStates(choice);
}

void CColWidthTableSelDlg::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    QPainter painter(this);
    PaintNote(painter, 8, 8, QStringLiteral("Select database table to set up column widths from."));
    // The names are trimmed for painting the same way as for hiding boxes.
    PrintTableNames trimmed{};
    for (int k = 0; k < PrintTableCount; ++k)
        trimmed[size_t(k)] = TrimSpaces(names[size_t(k)]);
    PaintNames(painter, trimmed, shown, 34);
}
