/*
 * Builds the fixed-size dialog that asks for the name of a database to create from the template.
 * The caller runs it and reads the typed text back through Name, which returns the edit's text
 * exactly as typed.
 */
#include "shell/NewDatabaseDlg.h"

#include "platform/ui/DialogUnits.h"
#include "shell/core/NewDatabaseName.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CNewDatabaseDlg::CNewDatabaseDlg(QWidget* parent, const QString& name) : CDialog(parent)
{
    setObjectName(QStringLiteral("NewDatabaseDlg"));
    setWindowTitle(QStringLiteral("Create a New Database From Template"));
    setFont(DialogFont());
    setFixedSize(DluX(225), DluY(55));
    auto* label = new QLabel(QStringLiteral("Enter Name of Database to Create :"), this);
    label->setGeometry(DluRect(7, 9, 120, 8));
    NameEdit = new QLineEdit(name, this);
    // The edit's object name carries NameEditId, giving "edit1145", so it can be looked up by that
    // id.
    NameEdit->setObjectName(QStringLiteral("edit%1").arg(NameEditId));
    NameEdit->setGeometry(DluRect(127, 7, 91, 13));
    // A typed ".mdb" is allowed for, beyond the name itself.
    NameEdit->setMaxLength(int(MaxNewDatabaseName) + 4);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    // OK is the default button, so Enter in the name field accepts the dialog.
    ok->setDefault(true);
    ok->setGeometry(DluRect(60, 32, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    cancel->setGeometry(DluRect(115, 32, 50, 14));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString CNewDatabaseDlg::Name() const
{
    return NameEdit->text();
}
