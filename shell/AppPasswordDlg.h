#pragma once
// "Application Password Control": the application password, typed at
// start-up. The fourth wrong password closes it as Cancel. The same dialog
// asks the administrator password before the database's structure may
// change; there the third wrong password closes it.

#include "platform/ui/Dialog.h"

#include <QString>

class QLineEdit;

inline constexpr int AppPasswordEditId = 1137;
inline constexpr int AppPasswordMaxFailures = 4;
inline constexpr int AdminPasswordMaxFailures = 3;

enum class PasswordKind
{
    Application,
    Administrator,
};

class CAppPasswordDlg : public CDialog
{
    Q_OBJECT
public:
    explicit CAppPasswordDlg(QWidget* parent = nullptr, PasswordKind kind = PasswordKind::Application);

    bool OnInitDialog() override;
    void OnOK() override;

    PasswordKind Kind;
    QString TypedPassword;
    int WindowWidth = 0;
    int WindowHeight = 0;
    int FailedTries = 0;
    QLineEdit* PasswordEdit = nullptr;
};
