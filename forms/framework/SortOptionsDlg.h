#pragma once
// The Sort Options dialog: which columns of a grid take part in the sort, in
// the order they are checked, and one direction for all. Every click is
// written into the caller's block at once.

#include "forms/framework/core/SortOptionsState.h"

#include "platform/ui/Dialog.h"

#include <array>
#include <string>

class QCheckBox;
class QPushButton;

class CSortOptionsDlg : public CDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 131,
        IDC_ASCENDING = 1059,
        IDC_DESCENDING = 1060,
        IDC_FIRST_COLUMN = 1026,
        IDC_RESET_ALL = 1042,
    };

    CSortOptionsDlg(QWidget* parent, ColumnCriteria& block, const std::string& title, bool hideLastColumn);

    bool OnInitDialog() override;
    void OnOK() override;

    QCheckBox* ColumnBox(int slot) const { return columnBoxes[slot]; }
    QCheckBox* AscendingBox() const { return ascendingBox; }
    QCheckBox* DescendingBox() const { return descendingBox; }
    QPushButton* ResetButton() const { return resetButton; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnColumnClicked(int slot);
    void OnAscendingClicked();
    void OnDescendingClicked();
    void OnResetAll();
    void ShowState();

    ColumnCriteria& block;
    std::string title;
    SortOptionsState state;
    std::array<QCheckBox*, ColumnCriteria::Slots> columnBoxes{};
    QCheckBox* ascendingBox = nullptr;
    QCheckBox* descendingBox = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* resetButton = nullptr;
    int creationWidth = 0;
    int creationHeight = 0;
};
