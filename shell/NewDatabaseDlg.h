#pragma once
// "Create a New Database From Template": the name of the database to make.

#include "platform/ui/Dialog.h"

class QLineEdit;

class CNewDatabaseDlg : public CDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 144,
        NameEditId = 1145,
    };

    explicit CNewDatabaseDlg(QWidget* parent, const QString& name = {});

    QString Name() const;
    QLineEdit* NameEdit = nullptr;
};
