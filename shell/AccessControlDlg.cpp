/*
 * Runs the user access setup in two stages inside one dialog: the administrator password first,
 * then the ACCESSCONTROL grid with its record buttons. The constructor builds the buttons and
 * opens the table. OnInitDialog either reports the table as unavailable or enters the password
 * stage at a reduced width. Each OK press then moves one step, from password to table and from
 * table to closing. ShowTable widens the window, makes the grid and lays the buttons out in one
 * row. Each button handler puts the focus back on the grid, and CloseDown drops the grid and the
 * table before telling the user to restart.
 */
#include "shell/AccessControlDlg.h"

#include "forms/framework/RecordValues.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

// One help topic serves both the dialog's help context and its Help button.
constexpr unsigned AccessControlHelpContext = 98440;
const char* const RestartText =
    "You must restart the application before these changes\nwill come into effect,";

} // namespace

CAccessControlDlg::CAccessControlDlg(QWidget* parent)
    : CSecuritySetupDlg(parent, QStringLiteral("Setup User Access Control"), 328, 58)
{
    setObjectName(QStringLiteral("AccessControlDlg"));
    SetHelpContext(this, AccessControlHelpContext);
    EditButton = AddButton("Edit Record.", 1140, 7, 6, 50);
    CancelEditsButton = AddButton("Cancel Edits", 1141, 62, 6, 50);
    AddRecordButton = AddButton("Add Record", 1143, 7, 21, 50);
    DeleteButton = AddButton("Delete Record", 1142, 61, 21, 55);
    HelpButton = AddButton("Help", SecurityHelpButtonId, 161, 36, 50);
    connect(EditButton, &QPushButton::clicked, this, [this] { OnEditRecord(); });
    connect(CancelEditsButton, &QPushButton::clicked, this, [this] { OnCancelEdits(); });
    connect(AddRecordButton, &QPushButton::clicked, this, [this] { OnAddRecord(); });
    connect(DeleteButton, &QPushButton::clicked, this, [this] { OnDeleteRecord(); });
    connect(HelpButton, &QPushButton::clicked, this, [this] { OnHelp(); });

    FillColumnSettings(true);
    // A failure to open the table is only remembered here; OnInitDialog reports it once the dialog
    // runs.
    TableUnavailable = !OpenTable("SELECT * FROM ACCESSCONTROL");
}

bool CAccessControlDlg::OnInitDialog()
{
    if (TableUnavailable) {
        UnableToOpenTable();
        return true;
    }
    // The password stage is narrower than the created width by StageWidthDifference, and ShowTable
    // adds that width back.
    storedWidth = CreatedWidth - StageWidthDifference;
    // When EnterPasswordStage returns false, OnOK runs at once.
    if (!EnterPasswordStage(storedWidth)) OnOK();
    return true;
}

void CAccessControlDlg::MakeGrid()
{
    GridCreateParams params;
    params.gridId = AccessControlGridId;
    params.x = GridPosition.x();
    params.y = GridPosition.y();
    params.visibleRows = VisibleRows;
    params.wholeCaptions = true;
    CreateGrid(params);
}

void CAccessControlDlg::ShowTable()
{
    // The grid fits its columns to the dialog's width as it is made.
    resize(storedWidth + StageWidthDifference, CreatedHeight);
    MakeGrid();
    move(TablePosition);
    resize(storedWidth + StageWidthDifference, GridHeight + CreatedHeight);
    PasswordEdit->hide();
    if (Grid()) Grid()->show();
    // Buttons run left to right from x 12 with 6 pixels between them: a 50-pixel Add button ends
    // at 62, so Edit starts at 68.
    int x = 12;
    const int y = 24;
    for (QPushButton* button : {AddRecordButton, EditButton, CancelEditsButton, DeleteButton, HelpButton}) {
        button->move(x, y);
        button->show();
        x += button->width() + 6;
    }
    const QSize okSize = OkButton->size();
    OkButton->move(StageWidthDifference - 22, height() - 31);
    CancelButton->setGeometry(width() - StageWidthDifference - 52, height() - 31, okSize.width(),
                              okSize.height());
    update();
    FocusGrid();
}

void CAccessControlDlg::OnOK()
{
    // A refused password keeps the password stage. The first accepted press only shows the table,
    // so the dialog can close only on a later press.
    if (PasswordStage) {
        if (!AdministratorPasswordAccepted()) return;
        PasswordStage = false;
    }
    if (!TableShown) {
        TableShown = true;
        ShowTable();
        return;
    }
    // Closing with a row being edited asks whether to save it; Cancel, or a
    // save that failed, keeps the dialog and the typed values.
    if (Grid() && Grid()->IsEditing() && !Grid()->EndEditPrompt(true, 0)) return;
    EndDialog(IDOK);
}

void CAccessControlDlg::OnCancel()
{
    // Cancel clears TableShown and drops any unsaved new row without asking.
    TableShown = false;
    DiscardPendingRow();
    EndDialog(IDCANCEL);
}

bool CAccessControlDlg::CanCloseByUser()
{
    // A close from the window frame asks about the row being edited only while the table is shown.
    if (!TableShown || !Grid() || !Grid()->IsEditing()) return true;
    return Grid()->EndEditPrompt(true, 0);
}

void CAccessControlDlg::CloseDown()
{
    DestroyGrid();
    CloseTable();
    AfxMessageBox(QString::fromLatin1(RestartText), MB_OK);
}

void CAccessControlDlg::PaintTableStage()
{
    QPainter painter(this);
    const QFont dialogFont = font();
    DrawLabel(painter, 13, 5, QStringLiteral("[R=Read. E=Edit. C=Capture. D=Delete. NONE=No Access]"),
              &dialogFont, QColor(120, 0, 0));
}

void CAccessControlDlg::OnEditRecord()
{
    if (Grid()) Grid()->BeginEdit();
    FocusGrid();
}

void CAccessControlDlg::OnAddRecord()
{
    if (Grid()) Grid()->BeginAdd();
    FocusGrid();
}

void CAccessControlDlg::OnCancelEdits()
{
    // The focus goes back to the grid whatever the answer to the prompt.
    if (Grid()) Grid()->EndEditPrompt(true, 0);
    FocusGrid();
}

void CAccessControlDlg::OnDeleteRecord()
{
    if (Grid()) Grid()->DeleteRow();
    FocusGrid();
}

void CAccessControlDlg::OnHelp()
{
    ShowHelp(AccessControlHelpContext);
    FocusGrid();
}
