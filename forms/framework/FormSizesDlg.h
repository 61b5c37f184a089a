#pragma once
// "Setup Form Sizes": the width, height and grid row offset of each record
// form's window. Writes the application's table entries only on OK; Cancel
// puts back the values the dialog found.

#include "forms/framework/core/FormSizes.h"
#include "platform/ui/Dialog.h"

#include <array>

class QLineEdit;

class CFormSizesDlg : public CDialog
{
    Q_OBJECT
public:
    explicit CFormSizesDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The edit box of a row (0..8) and field, for tests and layout.
    QLineEdit* Edit(int row, FormSizeField field) const { return edits[row * 3 + field]; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnEditChange(int index);
    void TransferToBoxes();

    int createdWidth;
    int createdHeight;
    FormSizesEdit edit;
    std::array<QLineEdit*, FormSizeTextCount> edits{};
    bool transferring = false;
};
