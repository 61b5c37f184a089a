#pragma once
// "Application Password Control": the application password, typed at
// start-up. The fourth wrong password closes it as Cancel.

#include "platform/ui/Dialog.h"

#include <QString>

class QLineEdit;

inline constexpr int AppPasswordEditId = 1137;
inline constexpr int AppPasswordMaxFailures = 4;

class CAppPasswordDlg : public CDialog
{
    Q_OBJECT
public:
    explicit CAppPasswordDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    QString TypedPassword;
    int WindowWidth = 0;
    int WindowHeight = 0;
    int FailedTries = 0;
    QLineEdit* PasswordEdit = nullptr;
};
