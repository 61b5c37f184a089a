/*
 * Edits one table slot's print column widths through a PrintWidthsEdit built from the
 * application's widths for that slot. Each keystroke in a box goes to that edit for checking, and
 * a rejected text is put back. OK hands the edit to Store and Cancel hands it to Cancel, both on
 * the application's widths. The constructor lays out two columns of boxes in dialog units;
 * OnInitDialog hides the boxes not needed, shrinks the dialog by the unused rows, and fills every
 * box. paintEvent draws each visible box's column caption next to it.
 */
#include "forms/framework/ColWidthSelectDlg.h"

#include "app/Application.h"
#include "app/core/ValueHelpers.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/UserMessageBox.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

// OnEditChange picks this text for an Invalid result and TooWideText for any other rejection.
const char* const InvalidText = "Invalid Number or Character !!\nRestoring to Previous Value...";
const char* const TooWideText =
    "Maximum allowed value for column width = 80 !!\nRestoring to Previous Value...";
const QString FinalCheck = QStringLiteral("Final Check ");

QRect EditRect(int k)
{
    // Even k goes in the left column and odd k in the right, with a new row every two boxes. For
    // example, k=3 gives x 102, y 18+17=35.
    return DluRect(k % 2 == 0 ? 7 : 102, 18 + 17 * (k / 2), 24, 14);
}

} // namespace

CColWidthSelectDlg::CColWidthSelectDlg(QWidget* parent, const PrintColumnNames& columnNames, int slot)
    : CDialog(parent), WidthSlot(slot), names(columnNames), edit(App().PrintColumnWidths[size_t(slot)])
{
    setObjectName(QStringLiteral("ColWidthSelectDlg"));
    setWindowTitle(QStringLiteral("Column Width Select"));
    setFont(DialogFont());
    resize(DluX(207), DluY(202));
    // The constructed size is kept so that OnInitDialog shrinks from it rather than from a size
    // already changed.
    createdWidth = width();
    createdHeight = height();
    for (int k = 0; k < PrintWidthCount; ++k) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("edit%1").arg(FirstEditId + k));
        box->setGeometry(EditRect(k));
        connect(box, &QLineEdit::textEdited, this, [this, k] { OnEditChange(k); });
        edits[size_t(k)] = box;
    }
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("IDOK"));
    okButton->setDefault(true);
    okButton->setGeometry(DluRect(62, 178, 40, 14));
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("IDCANCEL"));
    cancelButton->setGeometry(DluRect(105, 178, 40, 14));
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

ColumnPrintWidths& CColWidthSelectDlg::Widths() const
{
    return App().PrintColumnWidths[size_t(WidthSlot)];
}

bool CColWidthSelectDlg::OnInitDialog()
{
    // The title uses the table's name only when the slot is within the application's table range;
    // otherwise it is left empty.
    const std::string table =
        WidthSlot >= 0 && WidthSlot < TableSlotCount ? App().Tables[size_t(WidthSlot)].Name : "";
    setWindowTitle(ToQ("Set " + table + " Column Widths"));
    shown = PrintRowsShown(names.data(), PrintWidthCount);
    int hiddenHeight = 0;
    for (int k = 0; k < PrintWidthCount; ++k) {
        // A TableID or picture column keeps its place without a width to type.
        edits[size_t(k)]->setVisible(k < shown && !names[size_t(k)].empty());
        // Each hidden even index starts a hidden row. For example, with shown 13, k 14 and 16
        // remove 2×27=54 pixels, and 2 more come off below.
        if (k >= shown && k % 2 == 0) hiddenHeight += RowPitch;
    }
    const int height = hiddenHeight ? createdHeight - hiddenHeight - 2 : createdHeight;
    move(390, 72);
    setFixedSize(createdWidth, height);
    const QSize buttonSize = okButton->size();
    // The buttons keep their size and move to 36 pixels above the new bottom.
    okButton->setGeometry(QRect(QPoint(84, height - 36), buttonSize));
    cancelButton->setGeometry(QRect(QPoint(148, height - 36), buttonSize));
    transferring = true;
    for (int k = 0; k < PrintWidthCount; ++k)
        edits[size_t(k)]->setText(ToQ(edit.Text(k)));
    transferring = false;
    return true;
}

void CColWidthSelectDlg::OnEditChange(int k)
{
    if (transferring) return;
    // Change checks the typed text for box k; an accepted text stays as typed.
    const WidthText result = edit.Change(k, FromQ(edits[size_t(k)]->text()));
    if (result == WidthText::Accepted) return;
    ShowWarning(this, result == WidthText::Invalid ? InvalidText : TooWideText,
                UserMessage::Icon::Exclamation);
    transferring = true;
    // A rejected text is replaced by the value the edit still holds for that box.
    edits[size_t(k)]->setText(ToQ(edit.Text(k)));
    transferring = false;
}

void CColWidthSelectDlg::OnOK()
{
    // Only Yes stores the widths and closes; No leaves the dialog open.
    if (MessageBoxOwned(this, QStringLiteral("OK to continue ?"), FinalCheck, MB_YESNO) != IDYES) return;
    edit.Store(Widths());
    CDialog::OnOK();
}

void CColWidthSelectDlg::OnCancel()
{
    // Without changes the dialog closes without asking; otherwise the answer decides whether
    // Cancel puts the old widths back.
    if (edit.Changed()) {
        const bool restore = MessageBoxOwned(this, QStringLiteral("Restore To Previous Values ?"), FinalCheck,
                                             MB_YESNO) == IDYES;
        edit.Cancel(Widths(), restore);
    }
    CDialog::OnCancel();
}

void CColWidthSelectDlg::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    QPainter painter(this);
    const QFont noteFont = DialogNoteFont();
    DrawLabel(painter, 7, 7, QStringLiteral("Type in new column widths. Restart PrintList if active !!"),
              &noteFont, QColor(120, 0, 0));
    const QFont dialogFont = font();
    for (int k = 0; k < shown; ++k) {
        if (names[size_t(k)].empty()) continue;
        // The captions sit beside their boxes: x 52 for the left column and 194 for the right,
        // with rows RowPitch apart.
        const int x = k % 2 == 0 ? 52 : 194;
        const int y = 39 + RowPitch * (k / 2);
        DrawLabel(painter, x, y, ToQ(ColumnCaption(names[size_t(k)])), &dialogFont, Qt::black);
    }
}
