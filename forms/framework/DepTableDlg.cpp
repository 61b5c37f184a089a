/*
 * Builds and places what every table-choice dialog shares: sixteen check boxes, each of which
 * forwards its index to the subclass's OnBoxClicked, and OK and Cancel wired to accept and reject.
 * The window is sized from dialog units when it is built, and that size is recorded. LayOut,
 * called from a subclass's OnInitDialog, later hides the unnamed boxes, fixes the shorter height
 * and moves the buttons to the new bottom. The paint helpers draw the names and notes over the
 * dialog.
 */
#include "forms/framework/DepTableDlg.h"

#include "platform/ui/DialogUnits.h"
#include "forms/framework/RecordValues.h"
#include "platform/ui/Strings.h"

#include <QCheckBox>
#include <QPainter>
#include <QPushButton>

namespace {

// Box k's place in dialog units: two columns, rows 12 units apart.
QRect BoxRect(int k)
{
    // Even k go in the left column, odd k in the right. For example, box 5 sits at x 92 on row 5/2
    // = 2, at y 29 + 2*12 = 53 dlu.
    return DluRect(k % 2 == 0 ? 7 : 92, 29 + (k / 2) * 12, 16, 8);
}

} // namespace

CDepTableDlg::CDepTableDlg(QWidget* parent, const QString& title, int firstBoxId, int heightDlu)
    : CDialog(parent)
{
    setWindowTitle(title);
    setFont(DialogFont());
    resize(DluX(191), DluY(heightDlu));
    // The size as built is kept: LayOut takes its width and works out the shorter height from this
    // height, whatever the window has been resized to since.
    createdWidth = width();
    createdHeight = height();
    for (int k = 0; k < DependencyColumnCount; ++k) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("check%1").arg(firstBoxId + k));
        box->setGeometry(BoxRect(k));
        // k is captured by value, so each box reports its own index.
        connect(box, &QCheckBox::clicked, this, [this, k] { OnBoxClicked(k); });
        boxes[k] = box;
    }
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("IDOK"));
    okButton->setDefault(true);
    okButton->setGeometry(DluRect(54, 128, 40, 14));
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("IDCANCEL"));
    cancelButton->setGeometry(DluRect(97, 128, 40, 14));
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void CDepTableDlg::LayOut(int named)
{
    const DependencyDialogLayout layout = LayoutDependencyDialog(named, createdHeight);
    for (int k = 0; k < DependencyColumnCount; ++k)
        boxes[k]->setVisible(k < layout.visibleBoxes);
    // Puts the window at a fixed position in pixels, not relative to its parent.
    move(390, 72);
    setFixedSize(createdWidth, layout.height);
    const QSize buttonSize = okButton->size();
    // The buttons keep their size but sit 36 pixels above the new bottom edge, so they follow
    // whatever height the layout chose.
    okButton->setGeometry(QRect(QPoint(84, layout.height - 36), buttonSize));
    cancelButton->setGeometry(QRect(QPoint(148, layout.height - 36), buttonSize));
}

void CDepTableDlg::SetBoxStates(const DependencyStates& states)
{
    for (int k = 0; k < DependencyColumnCount; ++k)
        boxes[k]->setChecked(states[k] != 0);
}

void CDepTableDlg::PaintNames(QPainter& painter, const std::array<std::string, DependencyColumnCount>& names,
                              int named, int nameLeft) const
{
    const QFont dialogFont = font();
    for (int k = 0; k < named; ++k) {
        // An empty name leaves a gap: k still fixes each position, so the names after it keep
        // theirs.
        if (names[k].empty()) continue;
        const DependencyNamePosition at = DependencyNameAt(k, nameLeft);
        DrawLabel(painter, at.x, at.y, ToQ(names[k]), &dialogFont, Qt::black);
    }
}

void CDepTableDlg::PaintNote(QPainter& painter, int x, int y, const QString& text) const
{
    // The notes run across the dialog's width, which was made for a narrower face.
    const QFont noteFont = DialogNoteFont();
    DrawLabel(painter, x, y, text, &noteFont, QColor(120, 0, 0));
}
