#pragma once
// "Setup User Access Control": after the administrator's password, the
// ACCESSCONTROL table (one row per login name, one rights column per form)
// in a five-row grid. Rights are read at start-up only, so every closing
// tells the user to restart.

#include "shell/SecuritySetupDlg.h"

inline constexpr int AccessControlGridId = 32858;

class CAccessControlDlg : public CSecuritySetupDlg
{
    Q_OBJECT
public:
    explicit CAccessControlDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void OnEditRecord();
    void OnAddRecord();
    void OnCancelEdits();
    void OnDeleteRecord();
    void OnHelp();

    static constexpr int VisibleRows = 5;
    static constexpr int StageWidthDifference = 190;
    const QPoint TablePosition{200, 85};
    const QPoint GridPosition{11, 54};

    QPushButton* EditButton = nullptr;
    QPushButton* CancelEditsButton = nullptr;
    QPushButton* AddRecordButton = nullptr;
    QPushButton* DeleteButton = nullptr;

protected:
    void CloseDown() override;
    bool CanCloseByUser() override;
    void PaintTableStage() override;

private:
    void ShowTable();
    void MakeGrid();

    int storedWidth = 0;
};
