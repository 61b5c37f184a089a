/*
 * Shows the password prompt in either its application or its administrator form and checks each
 * typed password through the application object. The edit copies its text into TypedPassword as
 * the user types. OnOK checks that text with the matching method of TheApp(): a match ends the
 * dialog with IDOK, and a mismatch warns the user and counts the failure. Reaching the limit for
 * the kind ends the dialog with IDCANCEL.
 */
#include "shell/AppPasswordDlg.h"

#include "forms/framework/UserMessageBox.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"
#include "shell/TenderApp.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CAppPasswordDlg::CAppPasswordDlg(QWidget* parent, PasswordKind kind) : CDialog(parent), Kind(kind)
{
    const bool admin = kind == PasswordKind::Administrator;
    setObjectName(admin ? QStringLiteral("AdminPassword") : QStringLiteral("AppPassword"));
    setFont(DialogFont());
    setWindowTitle(admin ? QStringLiteral("Administrator Password Control")
                         : QStringLiteral("Application Password Control"));
    resize(DluX(206), DluY(57));
    // The constructed size is kept so OnInitDialog can restore it after moving the window.
    WindowWidth = width();
    WindowHeight = height();
    auto* label = new QLabel(admin ? QStringLiteral("Enter Administrator Password : ")
                                   : QStringLiteral("Enter Application Password : "),
                             this);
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
    const std::string typed = FromQ(TypedPassword);
    const bool admin = Kind == PasswordKind::Administrator;
    // Without an application object no password can match, so each try counts as a failure.
    if (HasTheApp() && (admin ? TheApp().SystemPasswordMatches(typed) : TheApp().AppPasswordMatches(typed))) {
        EndDialog(IDOK);
        return;
    }
    ShowWarning(this, "Invalid Password !!", UserMessage::Icon::Exclamation);
    // With the administrator limit of 3, the first two failures keep the dialog open and the third
    // ends it. The administrator form shows the lost-password message first.
    if (++FailedTries < (admin ? AdminPasswordMaxFailures : AppPasswordMaxFailures)) return;
    if (admin)
        MessageBoxOwned(
            this,
            QStringLiteral("If you have LOST your password then return a copy\nof the security file in "
                           "this application's HOME\ndirectory to Ostrevane for decoding !!"),
            QStringLiteral("FATAL ERROR !!"), MB_OK | MB_ICONEXCLAMATION);
    EndDialog(IDCANCEL);
}
