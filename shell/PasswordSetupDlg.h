#pragma once
// "Setup System & Application Passwords": after the administrator's
// password, the one row of the PASSWORD table in a single-record grid. The
// administrator's password is also the database password and the security
// file's, so a change of it in the table changes all three together or none.
// Passwords reach the table only as hashes, and the grid never shows one.

#include "shell/SecuritySetupDlg.h"
#include "shell/core/AccessRights.h"

#include <optional>
#include <string>

inline constexpr int PasswordGridId = 32857;

class CPasswordSetupDlg : public CSecuritySetupDlg
{
    Q_OBJECT
public:
    explicit CPasswordSetupDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    void OnEditRecord();
    // Ends the grid's mode with the save prompt and applies a saved change of
    // the administrator's password; false when the mode did not end or the
    // change failed (the row then has its old password back).
    bool OnCancelEdits();
    void OnHelp();

    static constexpr int StageExtraWidth = 90;
    const QPoint TablePosition{200, 85};
    const QPoint GridPosition{10, 45};

    PasswordSetupColumns Columns;
    int ApplicationColumn = -1;
    // The stored texts of the password and date columns as first shown.
    std::string FirstShownPassword;
    std::string FirstShownDate;
    bool ReadBackAccessOn = false;
    bool RowEdited = false;
    bool RowRestored = false;

    QPushButton* EditButton = nullptr;
    QPushButton* CancelEditsButton = nullptr;

protected:
    void CloseDown() override;

private:
    bool OpenPasswordTable();
    void ShowTable();
    void MakeGrid();
    void KeepFirstShownValues();
    void ReadBack();
    // The typed passwords in the row about to be written become hashes; a
    // system password the security file could not give back is refused.
    void BeforeUpdate();
    bool ApplySystemPassword(const std::string& newPassword);
    void RestoreRow();

    // The administrator's password (as typed) that the last save wrote, until
    // it has been applied to the database.
    std::optional<std::string> pendingSystemPassword; // written by the save under way
    std::optional<std::string> savedSystemPassword;   // its save succeeded
    // Set by a successful change: the new administrator's password.
    std::string changedSystemPassword;
};
