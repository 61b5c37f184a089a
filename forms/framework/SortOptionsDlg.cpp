/*
 * Builds the Sort Options dialog's widgets in dialog units and edits the sort criteria through a
 * SortOptionsState bound to the caller's block. A click on a column or direction box goes to the
 * state. The direction handlers and Reset All then redraw every box from the block through
 * ShowState, so the boxes show what the state decided. OnInitDialog hides the column boxes past
 * state.Count(), shortens the dialog by the state's removed height and moves the buttons to the
 * new bottom. Column captions and the precedence note are painted in paintEvent rather than held
 * as labels.
 */
#include "forms/framework/SortOptionsDlg.h"

#include "app/core/ValueHelpers.h"
#include "forms/framework/RecordValues.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/HelpWindow.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

// The Supplier form's page tells how every form sorts and searches.
constexpr unsigned SortAndSearchHelpContext = 98419;

CSortOptionsDlg::CSortOptionsDlg(QWidget* parent, ColumnCriteria& block, const std::string& title,
                                 bool hideLastColumn)
    : CDialog(parent), block(block), title(title), state(block, hideLastColumn)
{
    setObjectName(QStringLiteral("SortOptions"));
    setFont(DialogFont());
    SetHelpContext(this, SortAndSearchHelpContext);
    creationWidth = DluX(171);
    creationHeight = DluY(152);
    resize(creationWidth, creationHeight);

    auto* ascendingText = new QLabel(QStringLiteral("Ascending :"), this);
    ascendingText->move(DluX(7), DluY(17));
    auto* descendingText = new QLabel(QStringLiteral("Descending :"), this);
    descendingText->move(DluX(79), DluY(17));
    ascendingBox = new QCheckBox(this);
    ascendingBox->setObjectName(QStringLiteral("ascending"));
    ascendingBox->setGeometry(DluRect(50, 17, 16, 8));
    descendingBox = new QCheckBox(this);
    descendingBox->setObjectName(QStringLiteral("descending"));
    descendingBox->setGeometry(DluRect(128, 17, 16, 8));
    for (int i = 0; i < ColumnCriteria::Slots; ++i) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("column%1").arg(i));
        // Boxes sit two to a line: even slots at x 7, odd slots at x 82, and line i/2 twelve units
        // lower each time, so slot 3 lands at (82, 43).
        box->setGeometry(DluRect(i % 2 ? 82 : 7, 31 + 12 * (i / 2), 16, 8));
        connect(box, &QCheckBox::clicked, this, [this, i] { OnColumnClicked(i); });
        columnBoxes[i] = box;
    }
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("ok"));
    okButton->setGeometry(DluRect(21, 130, 40, 14));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    cancelButton->setGeometry(DluRect(66, 130, 40, 14));
    resetButton = new QPushButton(QStringLiteral("Reset All"), this);
    resetButton->setObjectName(QStringLiteral("resetAll"));
    resetButton->setGeometry(DluRect(111, 130, 40, 14));

    connect(ascendingBox, &QCheckBox::clicked, this, [this] { OnAscendingClicked(); });
    connect(descendingBox, &QCheckBox::clicked, this, [this] { OnDescendingClicked(); });
    connect(okButton, &QPushButton::clicked, this, &CSortOptionsDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &CSortOptionsDlg::reject);
    connect(resetButton, &QPushButton::clicked, this, [this] { OnResetAll(); });
}

bool CSortOptionsDlg::OnInitDialog()
{
    setWindowTitle(ToQ(SortOptionsState::WindowTitle(title)));
    for (int i = 0; i < ColumnCriteria::Slots; ++i)
        columnBoxes[i]->setVisible(i < state.Count());
    // The dialog shrinks by the height the state drops for hidden columns. The button moves below
    // are in pixels, not dialog units, counted up from that new height.
    const int height = creationHeight - state.RemovedHeight();
    setFixedSize(creationWidth, height);
    move(407, 96);
    const int buttonTop = height - 35;
    okButton->move(31, buttonTop);
    cancelButton->move(98, buttonTop);
    resetButton->move(165, buttonTop);
    ShowState();
    return true;
}

// Reads the block, not the boxes, so a click the state turned down or changed shows as the state
// left it. The two direction boxes always show opposite checks.
void CSortOptionsDlg::ShowState()
{
    for (int i = 0; i < ColumnCriteria::Slots; ++i)
        columnBoxes[i]->setChecked(block.sortSelected[i]);
    ascendingBox->setChecked(block.ascending);
    descendingBox->setChecked(!block.ascending);
}

void CSortOptionsDlg::OnColumnClicked(int slot)
{
    // No ShowState follows here: only the clicked box's own check is passed on, and the other
    // boxes stay as they are.
    state.SetColumn(slot, columnBoxes[slot]->isChecked());
}

void CSortOptionsDlg::OnAscendingClicked()
{
    state.ClickAscending(ascendingBox->isChecked());
    ShowState();
}

void CSortOptionsDlg::OnDescendingClicked()
{
    state.ClickDescending(descendingBox->isChecked());
    ShowState();
}

void CSortOptionsDlg::OnResetAll()
{
    state.ResetAll();
    ShowState();
}

void CSortOptionsDlg::OnOK()
{
    // Only Yes closes the dialog through CDialog::OnOK. No leaves it open with every box as set.
    if (AfxMessageBox(QStringLiteral("OK to continue ?"), MB_YESNO | MB_ICONQUESTION,
                      QStringLiteral("Final Check ")) == IDYES)
        CDialog::OnOK();
}

void CSortOptionsDlg::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    QPainter painter(this);
    // Built once, on the first paint, and shared by every instance of the dialog.
    static const QFont noteFont = DialogNoteFont();
    DrawLabel(painter, 8, 7, QStringLiteral("NB : Selection order determines order precedence !!"), &noteFont,
              QColor(120, 0, 0));
    for (int slot = 0; slot < state.Count(); ++slot) {
        // A slot with an empty column name gets no caption, though its box stays visible.
        if (block.columnNames[slot].empty()) continue;
        // Captions go beside their boxes: slot 5 is drawn at x 148, y 52 + 19 * 2 = 90.
        const int y = 52 + 19 * (slot / 2);
        const int x = slot % 2 ? 148 : 36;
        DrawLabel(painter, x, y, ToQ(ColumnCaption(block.columnNames[slot])), &font(), Qt::black);
    }
}
