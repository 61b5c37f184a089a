#pragma once
// The Search Options dialog: one criterion per column of a grid, a value or a
// range start~end, checked against the column's type and kind before the
// dialog closes either way.

#include "forms/framework/core/SearchOptionsState.h"

#include "platform/ui/Dialog.h"

#include <array>
#include <string>

class QLineEdit;
class QPushButton;

class CSearchOptionsDlg : public CDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 120,
        IDC_FIRST_FIELD = 1009,
        IDC_RESET_ALL = 1025,
    };

    // dateOrder: the user's regional date order, detected by the caller.
    CSearchOptionsDlg(QWidget* parent, ColumnCriteria& block, const std::string& title, bool hideLastColumn,
                      const std::string& dateOrder);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    bool ValidateCriterion(int slot);

    QLineEdit* Field(int slot) const { return fields[slot]; }
    QPushButton* ResetButton() const { return resetButton; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnFieldEdited(int slot);
    void OnResetAll();
    // The first offered field whose criterion fails gets the focus.
    bool ValidateOffered();
    void ShowTexts();

    ColumnCriteria& block;
    std::string title;
    SearchOptionsState state;
    std::array<QLineEdit*, ColumnCriteria::Slots> fields{};
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* resetButton = nullptr;
    int creationWidth = 0;
    int creationHeight = 0;
};
