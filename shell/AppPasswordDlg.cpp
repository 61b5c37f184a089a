#include "shell/AppPasswordDlg.h"

#include "platform/ui/DialogUnits.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"
#include "shell/TenderApp.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CAppPasswordDlg::CAppPasswordDlg(QWidget* parent) : CDialog(parent)
{
    setObjectName(QStringLiteral("AppPassword"));
    setFont(DialogFont());
    setWindowTitle(QStringLiteral("Application Password Control"));
    resize(DluX(206), DluY(57));
    WindowWidth = width();
    WindowHeight = height();
    auto* label = new QLabel(QStringLiteral("Enter Application Password : "), this);
    label->move(DluX(7), DluY(17));
    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setObjectName(QStringLiteral("password"));
    PasswordEdit->setProperty("controlId", AppPasswordEditId);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    PasswordEdit->setGeometry(DluRect(105, 14, 94, 12));
    connect(PasswordEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { TypedPassword = text; });
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setGeometry(DluRect(51, 36, 50, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    cancel->setGeometry(DluRect(106, 36, 50, 14));
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

bool CAppPasswordDlg::OnInitDialog()
{
    move(2, 73);
    resize(WindowWidth, WindowHeight);
    PasswordEdit->setFocus();
    return true;
}

void CAppPasswordDlg::OnOK()
{
    if (HasTheApp() && TheApp().AppPasswordMatches(FromQ(TypedPassword))) {
        EndDialog(IDOK);
        return;
    }
    MessageBoxOwned(this, QStringLiteral("Invalid Password !!"), QStringLiteral("WARNING"),
                    MB_OK | MB_ICONEXCLAMATION);
    if (++FailedTries >= AppPasswordMaxFailures) EndDialog(IDCANCEL);
}
