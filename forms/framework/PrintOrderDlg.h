#pragma once
// "Select Table Print Order": which tables a two-table form prints (its own
// table alone, or grouped under its parent table), with the switches of
// every printed list, list or grid layout and the fixed font. The choice is
// the application's: a click writes the form's selection at once, Cancel
// puts it back, OK keeps it and stores the switches.
//
//   CPrintOrderDlg dialog(this, ID_MATERIALS, 2);
//   if (dialog.DoModal() == IDOK)
//       choice = PrintOrderChoice(App().PrintOrderSelection[PrintOrderIndex::Materials]);

#include "forms/framework/core/TwoTablePrint.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <memory>
#include <string>

class QCheckBox;
class QPushButton;
class QRadioButton;

class CPrintOrderDlg : public CDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 135,
        FirstBoxId = 1093,
        FormatSwitchId = 1126,
        FontSwitchId = 1127,
        RowHeight = 19,
    };

    // formCommand: the command that opens the calling form (ID_MATERIALS,
    // ID_PARTS, ID_PROJECTS or ID_SUNDRIES); rowCount: the rows offered.
    CPrintOrderDlg(QWidget* parent, int formCommand, int rowCount);
    ~CPrintOrderDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    QCheckBox* Box(int row) const { return boxes[row]; }
    QRadioButton* FormatSwitch() const { return formatSwitch; }
    QRadioButton* FontSwitch() const { return fontSwitch; }
    const std::array<std::string, PrintOrderRowCount>& RowTexts() const { return rowTexts; }

    // 0: the switch is on; 1: off (as the switches exchange their values).
    int ListFormatChoice = -1;
    int FixedFontChoice = -1;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnBoxClicked(int row);
    void PushToControls();

    int createdWidth;
    int createdHeight;
    int rowCount;
    int formCommand;
    bool switchesShown = true;
    // Where the selection lives when no application keeps one (a dialog on its own).
    PrintOrderSelectionFlags ownSelection{1};
    PrintOrderSelectionFlags* selection = nullptr;
    std::unique_ptr<PrintOrderEdit> edit;
    std::array<std::string, PrintOrderRowCount> rowTexts{};
    std::array<QCheckBox*, PrintOrderRowCount> boxes{};
    QRadioButton* formatSwitch = nullptr;
    QRadioButton* fontSwitch = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
