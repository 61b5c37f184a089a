/*
 * A dialog in which the user ticks which table combinations to print and, for some forms, flips
 * two switches: list or grid format, and fixed font or not. The constructor looks up the form's
 * setup by command, which gives the row texts, whether the switches show, and the selection to
 * edit. That selection is the app's shared one when found, else the dialog's own. Box clicks go
 * through PrintOrderEdit, and PushToControls then sets every box and switch from the selection and
 * the two choices. OnInitDialog loads the app's flags, hides unused rows and shrinks the dialog.
 * OnOK writes the flags back only after a Yes.
 */
#include "forms/framework/PrintOrderDlg.h"

#include "app/Application.h"
#include "forms/framework/RecordValues.h"

#include "platform/ui/DialogUnits.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"

#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

// The table name of a role, or an empty string when there is no app.
std::string TableEntryName(int role)
{
    return HasApp() ? App().Tables[TableSlotOf(role)].Name : std::string();
}

} // namespace

// A negative row count becomes 0, and one above PrintOrderRowCount becomes PrintOrderRowCount.
CPrintOrderDlg::CPrintOrderDlg(QWidget* parent, int command, int rows)
    : CDialog(parent), rowCount(std::clamp(rows, 0, static_cast<int>(PrintOrderRowCount))),
      formCommand(command)
{
    setObjectName(QStringLiteral("PrintOrderDlg"));
    setWindowTitle(QStringLiteral("Select Table Print Order"));
    setFont(DialogFont());
    resize(DluX(231), DluY(254));
    // The created size is kept so that OnInitDialog can work out the shrunk height from it.
    createdWidth = width();
    createdHeight = height();

    selection = &ownSelection;
    if (const PrintOrderForm* form = FindPrintOrderForm(command)) {
        switchesShown = form->switchesShown;
        rowTexts = PrintOrderRowTexts(TableEntryName(form->ownRole), TableEntryName(form->parentRole));
        if (HasApp()) selection = &App().PrintOrderSelection[form->selectionIndex];
    }
    // The edit is made only after the selection has been chosen, because it is built on it.
    edit = std::make_unique<PrintOrderEdit>(*selection);

    formatSwitch = new QRadioButton(QStringLiteral("On = List Print Format. Off = Grid Print Format."), this);
    formatSwitch->setObjectName(QStringLiteral("radio%1").arg(FormatSwitchId));
    // The switches' texts run to the dialog's edge, made for a narrower face.
    const QFont switchFont = DialogNoteFont();
    // Each switch spans from DluX(57) to 4 pixels short of the dialog's right edge.
    const int switchWidth = createdWidth - DluX(57) - 4;
    formatSwitch->setFont(switchFont);
    formatSwitch->setGeometry(DluX(57), DluY(15), switchWidth, DluY(10));
    // With auto-exclusive off, the two radio buttons act as independent toggles. A click flips the
    // choice (0 means on), and PushToControls sets the checked state from that choice.
    formatSwitch->setAutoExclusive(false);
    connect(formatSwitch, &QRadioButton::clicked, this, [this] {
        ListFormatChoice = ListFormatChoice == 0 ? 1 : 0;
        PushToControls();
    });
    fontSwitch = new QRadioButton(QStringLiteral("Off = \"Courier New\" Default Fixed Font."), this);
    fontSwitch->setObjectName(QStringLiteral("radio%1").arg(FontSwitchId));
    fontSwitch->setFont(switchFont);
    fontSwitch->setGeometry(DluX(57), DluY(25), switchWidth, DluY(10));
    fontSwitch->setAutoExclusive(false);
    connect(fontSwitch, &QRadioButton::clicked, this, [this] {
        FixedFontChoice = FixedFontChoice == 0 ? 1 : 0;
        PushToControls();
    });

    // A box is made for every row. Those at or past rowCount are hidden later in OnInitDialog.
    for (int k = 0; k < PrintOrderRowCount; ++k) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("check%1").arg(FirstBoxId + k));
        box->setGeometry(DluRect(7, 37 + 12 * k, 16, 8));
        connect(box, &QCheckBox::clicked, this, [this, k] { OnBoxClicked(k); });
        boxes[k] = box;
    }
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("IDOK"));
    okButton->setDefault(true);
    okButton->setGeometry(DluRect(76, 232, 40, 14));
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("IDCANCEL"));
    cancelButton->setGeometry(DluRect(119, 232, 40, 14));
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

CPrintOrderDlg::~CPrintOrderDlg() = default;

bool CPrintOrderDlg::OnInitDialog()
{
    const int listFormat = HasApp() ? App().ListFormatFlag : 1;
    const int fixedFont = HasApp() ? App().FixedFontFlag : 1;
    // A nonzero app flag gives choice 0, the switch on. With no app, both switches start on.
    ListFormatChoice = listFormat ? 0 : 1;
    FixedFontChoice = fixedFont ? 0 : 1;

    int hidden = 0;
    // Each hidden row takes RowHeight off the height. With 2 rows hidden the height is
    // createdHeight - 2*RowHeight - 2; with none hidden it stays createdHeight.
    for (int k = 0; k < PrintOrderRowCount; ++k) {
        boxes[k]->setVisible(k < rowCount);
        if (k >= rowCount) hidden += RowHeight;
    }
    formatSwitch->setVisible(switchesShown);
    fontSwitch->setVisible(switchesShown);
    const int height = hidden > 0 ? createdHeight - hidden - 2 : createdHeight;
    move(405, 72);
    setFixedSize(createdWidth, height);
    const QSize buttonSize = okButton->size();
    // The buttons keep their size and sit 36 pixels above the new bottom.
    okButton->setGeometry(QRect(QPoint(116, height - 36), buttonSize));
    cancelButton->setGeometry(QRect(QPoint(180, height - 36), buttonSize));
    PushToControls();
    return true;
}

void CPrintOrderDlg::PushToControls()
{
    for (int k = 0; k < PrintOrderRowCount; ++k)
        boxes[k]->setChecked((*selection)[k] != 0);
    formatSwitch->setChecked(ListFormatChoice == 0);
    fontSwitch->setChecked(FixedFontChoice == 0);
}

void CPrintOrderDlg::OnBoxClicked(int row)
{
    // Every control is refreshed after the edit handles the click, not only the clicked box.
    edit->Click(row);
    PushToControls();
}

void CPrintOrderDlg::OnOK()
{
    // Unless the answer is Yes, the dialog stays open and the flags are not written.
    if (AfxMessageBox(QStringLiteral("OK to continue ?"), MB_YESNO | MB_ICONQUESTION,
                      QStringLiteral("Final Check")) != IDYES)
        return;
    if (HasApp()) {
        App().ListFormatFlag = ListFormatChoice == 0 ? 1 : 0;
        App().FixedFontFlag = FixedFontChoice == 0 ? 1 : 0;
    }
    CDialog::OnOK();
}

void CPrintOrderDlg::OnCancel()
{
    edit->Cancel();
    CDialog::OnCancel();
}

void CPrintOrderDlg::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    QPainter painter(this);
    const QColor note(120, 0, 0);
    const QString heading = QStringLiteral("Select the table combinations to print :");
    // With the switches shown, the heading sits at the top above their labels; otherwise it is
    // lower, at y 23.
    if (switchesShown) {
        DrawLabel(painter, 10, 24, QStringLiteral("Primary Table :"), nullptr, Qt::black);
        DrawLabel(painter, 10, 40, QStringLiteral("Small Fonts :"), nullptr, Qt::black);
        DrawLabel(painter, 8, 5, heading, nullptr, note);
    } else {
        DrawLabel(painter, 8, 23, heading, nullptr, note);
    }
    for (int i = 0; i < rowCount; ++i) {
        if (rowTexts[i].empty()) continue;
        // Rows with empty text are skipped. Rows from index 4 on are drawn one pixel lower.
        DrawLabel(painter, 35, 62 + RowHeight * i + (i >= 4 ? 1 : 0), ToQ(rowTexts[i]), nullptr, Qt::black);
    }
}
