#pragma once
// "Setup Dependency Table Displays": which columns of a parent table a
// form's pick list shows. A click writes into the selection at once; Cancel
// puts back the flags the dialog found, OK keeps them after a final check.
// The forms read their selection when they next open.

#include "forms/framework/DepTableDlg.h"

class CDepTableDisplayDlg : public CDepTableDlg
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 133,
        FirstBoxId = 1061,
    };

    // caption: empty keeps the dialog's own; selection is edited in place.
    CDepTableDisplayDlg(QWidget* parent, const std::string& caption, DependencyStates& selection,
                        const DependencyColumns& columns);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void OnBoxClicked(int k) override;

private:
    std::string caption;
    std::array<std::string, DependencyColumnCount> captions{};
    DependencyDisplayEdit edit;
};
