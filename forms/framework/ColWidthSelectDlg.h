#pragma once
// "Column Width Select": the 17 print column widths of one table, in
// characters, beside its column names ("Seq" first). Each typed width is
// checked at once (digits only, at most 80); OK stores them after a final
// check, Cancel after changes asks whether to put the old ones back.

#include "forms/framework/core/PrintWidths.h"
#include "platform/ui/Dialog.h"

class QLineEdit;
class QPushButton;

class CColWidthSelectDlg : public CDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 137,
        FirstEditId = 1109,
        RowPitch = 27,
    };

    // slot: the TableSlot whose widths (the application's) are edited.
    CColWidthSelectDlg(QWidget* parent, const PrintColumnNames& names, int slot);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    QLineEdit* Edit(int k) const { return edits[size_t(k)]; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnEditChange(int k);
    ColumnPrintWidths& Widths() const;

    int createdWidth;
    int createdHeight;
    int shown = 0;
    int WidthSlot;
    PrintColumnNames names;
    PrintWidthsEdit edit;
    std::array<QLineEdit*, PrintWidthCount> edits{};
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    bool transferring = false;
};
