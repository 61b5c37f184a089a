#pragma once
// What the two security setup dialogs (passwords, user access control) have
// in common: the administrator's password is asked first, unless none is
// set, and only then is one security table of the database shown in a grid
// where the administrator edits it. The grid is made when the table is
// shown, so nothing of the table reaches a window before the password.

#include "forms/framework/TableGrid.h"
#include "forms/framework/core/GridColumnSettings.h"
#include "platform/ui/Dialog.h"

#include <QPoint>
#include <QString>

#include <memory>

class CDaoRecordset;
class QLineEdit;
class QPushButton;

inline constexpr int AdminPasswordEditId = 1136;
inline constexpr int SecurityHelpButtonId = 1144;
inline constexpr int AdminPasswordMaxWrong = 3;

class CSecuritySetupDlg : public CDialog
{
    Q_OBJECT
public:
    ~CSecuritySetupDlg() override;

    int WrongPasswords = 0;
    int CreatedWidth = 0;
    int CreatedHeight = 0;
    int GridWidth = 0;
    int GridHeight = 0;
    bool TableUnavailable = false;
    bool PasswordStage = true;
    bool TableShown = false;
    QString TypedPassword;

    QLineEdit* PasswordEdit = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;
    CTableGrid* Grid() const { return grid.get(); }
    CDaoRecordset* Recordset() const { return recordset.get(); }

protected:
    // The dialog of the given template size (dialog units) and caption,
    // with its password edit, OK and Cancel in their template places.
    CSecuritySetupDlg(QWidget* parent, const QString& caption, int widthDlu, int heightDlu);

    // Opens the table's recordset on the application's database (opening
    // the database when it is closed); a database error is shown. False,
    // with no recordset, when either fails.
    bool OpenTable(const char* sql);
    void CloseTable();
    // Every column editable, asked about and sized by type; with
    // rightsInCapitals every column but the first takes capitals.
    void FillColumnSettings(bool rightsInCapitals);
    // Makes the grid over the open recordset with the dialog's settings
    // block, replacing any grid there was; none when there is no recordset.
    void CreateGrid(GridCreateParams params);
    // The grid goes without saving: owners end its modes first.
    void DestroyGrid();
    // Ends a pending add or edit without saving it.
    void DiscardPendingRow();

    // The password stage's OK: true when the typed password is the
    // administrator's; otherwise the user is told, and the third wrong one
    // ends the dialog as Cancel.
    bool AdministratorPasswordAccepted();
    // The password stage's place, at the given width; false when no
    // administrator password is set (OnInitDialog then runs OK at once).
    bool EnterPasswordStage(int width);
    // Ends the dialog from OnInitDialog, once its modal loop runs.
    void EndFromInit(int result);
    void UnableToOpenTable();
    void PaintPasswordPrompt();
    void FocusGrid();
    QPushButton* AddButton(const char* text, int id, int xDlu, int yDlu, int widthDlu);

    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

    // Every way of closing ends here once, before the window goes.
    virtual void CloseDown() = 0;
    // The closing of the window by its close button; true lets it close.
    virtual bool CanCloseByUser() { return true; }
    virtual void PaintTableStage() {}

    GridColumnSettings ColumnSettings;
    bool ClosedByUser = false;

private:
    std::unique_ptr<CDaoRecordset> recordset;
    std::unique_ptr<CTableGrid> grid;
    bool closedDown = false;
};
