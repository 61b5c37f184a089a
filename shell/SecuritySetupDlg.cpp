/*
 * Builds the shared security dialog: a password edit with OK and Cancel, the check of the typed
 * administrator password, and the recordset and grid that later show a table. OpenTable must come
 * before CreateGrid, since the grid is given raw pointers to the owned recordset and to
 * ColumnSettings. Teardown runs the other way: the pending row is dropped, the grid goes, then the
 * table closes. paintEvent draws the password prompt while PasswordStage holds and hands the table
 * stage to the subclass, and done runs CloseDown once before the window ends.
 */
#include "shell/SecuritySetupDlg.h"

#include "app/DaoErrorBox.h"
#include "forms/framework/ReadingOrder.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/UserMessageBox.h"
#include "platform/dao/Dao.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"
#include "shell/TenderApp.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

const char* const LostPasswordText =
    "If you have LOST your password then return a copy\nof the security file in "
    "this application's HOME\ndirectory to Ostrevane for decoding !!";

} // namespace

CSecuritySetupDlg::CSecuritySetupDlg(QWidget* parent, const QString& caption, int widthDlu, int heightDlu)
    : CDialog(parent)
{
    setFont(DialogFont());
    setWindowTitle(caption);
    resize(DluX(widthDlu), DluY(heightDlu));
    // The template size is kept here, and EnterPasswordStage later reuses this height with a width
    // chosen by its caller.
    CreatedWidth = width();
    CreatedHeight = height();
    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setObjectName(QStringLiteral("password"));
    PasswordEdit->setProperty("controlId", AdminPasswordEditId);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    PasswordEdit->setGeometry(DluRect(121, 14, 78, 12));
    // TypedPassword follows the edit on every change, and AdministratorPasswordAccepted reads this
    // copy rather than the edit.
    connect(PasswordEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { TypedPassword = text; });
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("IDOK"));
    OkButton->setGeometry(DluRect(51, 36, 50, 14));
    OkButton->setDefault(true);
    // accept and reject both reach the overridden done, so OK and Cancel pass through CloseDown.
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("IDCANCEL"));
    CancelButton->setGeometry(DluRect(106, 36, 50, 14));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

CSecuritySetupDlg::~CSecuritySetupDlg()
{
    // A dialog destroyed without closing still leaves nothing half-written.
    DiscardPendingRow();
    // The grid holds a raw pointer to the recordset, so it has to go before CloseTable releases
    // it.
    DestroyGrid();
    CloseTable();
}

void CSecuritySetupDlg::FillColumnSettings(bool rightsInCapitals)
{
    ColumnSettings[GridColumnSettings::Unused] = -1;
    ColumnSettings[GridColumnSettings::HintLine] = 1;
    for (int c = 0; c < GridColumnSettings::MaxColumns; ++c) {
        ColumnSettings.SetEditable(c, true);
        ColumnSettings.SetLink(c, true);
        ColumnSettings.ColumnWidth(c) = 0;
        // Rights are letters kept in capitals; the login name keeps its case.
        ColumnSettings.SetUpperCase(c, rightsInCapitals && c != 0);
    }
    ColumnSettings[GridColumnSettings::NoAutoDateTime] = 0;
}

QPushButton* CSecuritySetupDlg::AddButton(const char* text, int id, int xDlu, int yDlu, int widthDlu)
{
    auto* button = new QPushButton(QString::fromLatin1(text), this);
    button->setObjectName(QStringLiteral("button%1").arg(id));
    button->setGeometry(DluRect(xDlu, yDlu, widthDlu, 14));
    // Enter presses the button that has the focus, as Space does.
    button->setAutoDefault(true);
    // The button is made hidden and stays out of sight until something shows it.
    button->hide();
    return button;
}

bool CSecuritySetupDlg::OpenTable(const char* sql)
{
    CloseTable();
    if (!HasTheApp()) return false;
    CTenderApp& app = TheApp();
    if (!app.Database) return false;
    if (!app.Database->IsOpen() && !app.OpenDatabase()) return false;
    // The recordset is built locally and moved into the member only after Open succeeds, so a
    // failed open leaves the member empty, as CloseTable at the top made it.
    auto rs = std::make_unique<CDaoRecordset>(app.Database.get());
    try {
        rs->Open(dbOpenDynaset, sql);
    } catch (const CDaoException& e) {
        DaoErrorBox(e, MB_OK);
        CloseRecordsetQuietly(rs.get());
        return false;
    }
    recordset = std::move(rs);
    return true;
}

void CSecuritySetupDlg::CloseTable()
{
    if (!recordset) return;
    CloseRecordset(recordset.get());
    recordset.reset();
}

void CSecuritySetupDlg::CreateGrid(GridCreateParams params)
{
    DestroyGrid();
    if (!recordset) return;
    // These three values replace whatever the caller set, and the grid keeps pointers to the
    // member recordset and settings; the destructor keeps both alive until the grid is gone.
    params.owner = this;
    params.recordset = recordset.get();
    params.columnSettings = &ColumnSettings;
    grid = std::make_unique<CTableGrid>(params);
    GridWidth = grid->GridWidth();
    GridHeight = grid->GridHeight();
    // A grid made while TableShown is false starts hidden.
    grid->setVisible(TableShown);
}

void CSecuritySetupDlg::DestroyGrid()
{
    if (!grid) return;
    // Its own teardown would save a pending row: by now the dialog has
    // either saved it or chosen to drop it.
    DiscardPendingRow();
    grid.reset();
}

void CSecuritySetupDlg::DiscardPendingRow()
{
    if (!grid || !grid->IsValid()) return;
    if (grid->IsEditing()) grid->EndEditPrompt(true, 1);
    // An empty table goes back into add mode by itself: holding only its
    // defaults, that row is not inserted when the grid goes.
    grid->SaveOnClose();
}

bool CSecuritySetupDlg::EnterPasswordStage(int width)
{
    if (!HasTheApp() || !TheApp().AdministratorPasswordSet()) return false;
    move(2, 73);
    // Only the width comes from the caller; the height is the one recorded at construction.
    resize(width, CreatedHeight);
    PasswordEdit->setFocus();
    return true;
}

bool CSecuritySetupDlg::AdministratorPasswordAccepted()
{
    // Without an application, the typed password counts as wrong.
    if (HasTheApp() && TheApp().SystemPasswordMatches(FromQ(TypedPassword))) return true;
    ShowWarning(this, "Invalid Password !!", UserMessage::Icon::Exclamation);
    // WrongPasswords is never reset here, so failures add up across calls. With the limit of 3,
    // the first and second wrong tries only warn, and the third also shows the lost-password note
    // and ends the dialog.
    if (++WrongPasswords >= AdminPasswordMaxWrong) {
        MessageBoxOwned(this, QString::fromLatin1(LostPasswordText), QStringLiteral("FATAL ERROR !!"),
                        MB_OK | MB_ICONEXCLAMATION);
        // The dialog ends as Cancel, yet false is still returned to the caller.
        EndDialog(IDCANCEL);
    }
    return false;
}

void CSecuritySetupDlg::EndFromInit(int result)
{
    // Ending before the modal loop starts would leave the loop running.
    QTimer::singleShot(0, this, [this, result] { EndDialog(result); });
}

void CSecuritySetupDlg::UnableToOpenTable()
{
    ShowWarning(this, "Unable to open database table !!", UserMessage::Icon::Exclamation);
    // The end is deferred through EndFromInit, so this may be called during initialisation.
    EndFromInit(IDCANCEL);
}

void CSecuritySetupDlg::FocusGrid()
{
    // Focus moves to the grid only when it exists, is valid and is on show.
    if (grid && grid->IsValid() && TableShown) grid->FocusColumn(-1);
}

void CSecuritySetupDlg::PaintPasswordPrompt()
{
    QPainter painter(this);
    const QFont dialogFont = font();
    DrawLabel(painter, 13, 26, QStringLiteral("Enter Administrator Password : "), &dialogFont, Qt::black);
}

void CSecuritySetupDlg::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    if (PasswordStage)
        PaintPasswordPrompt();
    else
        PaintTableStage();
}

void CSecuritySetupDlg::closeEvent(QCloseEvent* event)
{
    // ClosedByUser is true while CanCloseByUser decides and stays true once the close goes
    // through. A refused close resets it, so a later end by button is not taken for the user's.
    ClosedByUser = true;
    if (!CanCloseByUser()) {
        ClosedByUser = false;
        event->ignore();
        return;
    }
    CDialog::closeEvent(event);
}

void CSecuritySetupDlg::done(int result)
{
    // Only the first call runs CloseDown; every call, the first included, passes the result on to
    // the base dialog.
    if (!closedDown) {
        closedDown = true;
        CloseDown();
    }
    CDialog::done(result);
}

bool CSecuritySetupDlg::focusNextPrevChild(bool next)
{
    // Tab goes through the grids first, then the buttons row by row.
    return FocusNextInReadingOrder(this, next) || CDialog::focusNextPrevChild(next);
}
