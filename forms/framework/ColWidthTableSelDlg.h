#pragma once
// "Column Width Table Select": which table's print column widths are to be
// set. One box is always ticked; a click writes the choice through at once.

#include "forms/framework/DepTableDlg.h"
#include "forms/framework/core/PrintWidths.h"

class CColWidthTableSelDlg : public CDepTableDlg
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 136,
        FirstBoxId = 1077,
    };

    // names: by position, which is the table's TableSlot; choice: the
    // caller's one-of flags, edited in place.
    CColWidthTableSelDlg(QWidget* parent, const PrintTableNames& names,
                         std::array<int, PrintTableCount>& choice);

    bool OnInitDialog() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void OnBoxClicked(int k) override;

private:
    PrintTableNames names;
    std::array<int, PrintTableCount>& choice;
    int shown = 0;
};
