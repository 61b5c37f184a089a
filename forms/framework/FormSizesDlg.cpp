/*
 * Edits each record form's width, height and row offset in a grid of line edits, three per
 * FormSizeRows entry, through a FormSizesEdit loaded from the application's tables. The edit
 * checks each change; if it refuses one, the user is warned and every box is rewritten from the
 * edit. OK and Cancel both take the current sizes from the tables, let the edit write into them
 * and store them back. OK then warns that the form must be restarted. Painting draws the notes and
 * each row's name, narrowing a name that would crowd its box.
 */
#include "forms/framework/FormSizesDlg.h"

#include "app/Application.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/UserMessageBox.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {
const char* InvalidText = "Invalid Number or Character !!\nRestoring to Previous Value...";
const char* RestartText = "The Form must be restarted before these changes\nwill become effective !!";
} // namespace

CFormSizesDlg::CFormSizesDlg(QWidget* parent) : CDialog(parent), edit(FormSizesOf(App().Tables))
{
    setObjectName(QStringLiteral("FormSizesDlg"));
    setWindowTitle(QStringLiteral("Setup Form Sizes"));
    setFont(DialogFont());
    // The fixed size is recorded below, and OnInitDialog resizes back to it each time.
    setFixedSize(DluX(243), DluY(226));
    createdWidth = width();
    createdHeight = height();

    struct Heading
    {
        const char* text;
        int x;
    } headings[] = {{"Width :", 82}, {"Height :", 127}, {"Row Offset :", 170}};
    for (const auto& h : headings) {
        auto* label = new QLabel(QString::fromLatin1(h.text), this);
        label->move(DluX(h.x), DluY(26));
    }

    for (std::size_t row = 0; row < FormSizeRows.size(); ++row) {
        const FormSizeRow& r = FormSizeRows[row];
        const int ids[3] = {r.WidthId, r.HeightId, r.RowOffsetId};
        const int xs[3] = {81, 126, 170};
        for (int field = 0; field < 3; ++field) {
            // The boxes are numbered row by row, as Edit(row, field) reads them. For example, row
            // 2's height box (field 1) is 2*3 + 1 = 7.
            const int index = static_cast<int>(row) * 3 + field;
            auto* box = new QLineEdit(this);
            box->setObjectName(QStringLiteral("edit%1").arg(ids[field]));
            box->setGeometry(DluRect(xs[field], r.Y, 40, 14));
            // textChanged also fires on setText, which is why TransferToBoxes raises the
            // transferring flag.
            connect(box, &QLineEdit::textChanged, this, [this, index] { OnEditChange(index); });
            edits[index] = box;
        }
    }

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    ok->setGeometry(DluRect(70, 202, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    cancel->setGeometry(DluRect(125, 202, 50, 14));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool CFormSizesDlg::OnInitDialog()
{
    const CApplication& app = App();
    move(310, 72);
    resize(createdWidth, createdHeight);
    // The edit is reloaded from the tables each time the dialog opens, not only when it is built.
    edit.Load(FormSizesOf(app.Tables));
    TransferToBoxes();
    return true;
}

void CFormSizesDlg::TransferToBoxes()
{
    // Without the flag, each setText below would be checked by OnEditChange as if the user had
    // typed it.
    transferring = true;
    for (int i = 0; i < FormSizeTextCount; ++i)
        edits[i]->setText(ToQ(edit.Text(i)));
    transferring = false;
}

void CFormSizesDlg::OnEditChange(int index)
{
    if (transferring) return;
    // When Change refuses the text, the user is warned and every box is rewritten from the edit's
    // texts, which replaces the refused entry.
    if (edit.Change(index, FromQ(edits[index]->text()))) return;
    ShowWarning(this, InvalidText, UserMessage::Icon::Exclamation);
    TransferToBoxes();
}

void CFormSizesDlg::OnOK()
{
    CApplication& app = App();
    FormSizes sizes = FormSizesOf(app.Tables);
    // The edit writes its values into a copy of the tables' sizes, which is then stored back into
    // the tables.
    edit.Ok(sizes);
    SetFormSizes(app.Tables, sizes);
    CDialog::OnOK();
    // The dialog has closed by now, so the restart warning is owned by the parent window.
    MessageBoxOwned(parentWidget(), QString::fromLatin1(RestartText), QStringLiteral("WARNING "), MB_OK);
}

void CFormSizesDlg::OnCancel()
{
    CApplication& app = App();
    FormSizes sizes = FormSizesOf(app.Tables);
    // Cancel also stores sizes back: the edit's Cancel writes into them the values it found when
    // loaded.
    edit.Cancel(sizes);
    SetFormSizes(app.Tables, sizes);
    CDialog::OnCancel();
}

void CFormSizesDlg::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    QPainter painter(this);
    // The dialog's own 8-point face: the notes and names must fit beside the boxes.
    const QFont dialogFont = font();
    const QColor note(120, 0, 0);
    DrawLabel(painter, 7, 7, QStringLiteral("NB: These settings are only used when the table structure has"),
              &dialogFont, note);
    DrawLabel(painter, 29, 19, QStringLiteral("been changed, or for for big screen setup !!"), &dialogFont,
              note);

    const CApplication& app = App();
    // Left of the margin the notes keep: the longest name reached its box.
    // A name that would still come close to its box is drawn narrower.
    const int room = DluX(81) - 4 - 6;
    for (const auto& label : FormSizeLabels(TableNamesOf(app.Tables), FormSizesOf(app.Tables))) {
        const QString text = ToQ(label.Text);
        QFont face = dialogFont;
        const int width = QFontMetrics(face).horizontalAdvance(text);
        // The stretch is a percentage. For example, a name 140 px wide gets 112*100/140 = 80, and
        // one 130 px wide gets 86. It never goes below 80, so a very long name can still reach its
        // box.
        if (width > room) face.setStretch(std::max(80, room * 100 / width));
        DrawLabel(painter, 4, label.Y, text, &face, Qt::black);
    }
}
