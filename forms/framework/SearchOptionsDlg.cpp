/*
 * A dialog of up to ColumnCriteria::Slots criterion fields, two per row, over the columns of a
 * ColumnCriteria block. Text rules, validation and storing are left to a SearchOptionsState; the
 * dialog only shows its texts, reports its messages and moves focus where it says. OnInitDialog
 * hides the unused slots and shrinks the dialog by the state's removed height. OK and Cancel both
 * validate and store the offered texts before the dialog closes.
 */
#include "forms/framework/SearchOptionsDlg.h"

#include "app/core/ValueHelpers.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/UserMessageBox.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/HelpWindow.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

// The Supplier form's page tells how every form sorts and searches.
constexpr unsigned SortAndSearchHelpContext = 98419;

CSearchOptionsDlg::CSearchOptionsDlg(QWidget* parent, ColumnCriteria& block, const std::string& title,
                                     bool hideLastColumn, const std::string& dateOrder)
    : CDialog(parent), block(block), title(title), state(block, hideLastColumn, dateOrder)
{
    setObjectName(QStringLiteral("SearchOptions"));
    setFont(DialogFont());
    SetHelpContext(this, SortAndSearchHelpContext);
    // The creation size is 213 by 248 dialog units; OnInitDialog later fixes the final size in
    // pixels.
    creationWidth = DluX(213);
    creationHeight = DluY(248);
    resize(creationWidth, creationHeight);
    for (int i = 0; i < ColumnCriteria::Slots; ++i) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("criterion%1").arg(i));
        // Even slots take the left column at 7 dialog units and odd slots the right at 110, with
        // rows 26 units apart. For example, slot 3 goes to x 110, y 22 + 26 = 48.
        field->setGeometry(DluRect(i % 2 ? 110 : 7, 22 + 26 * (i / 2), 96, 14));
        field->setMaxLength(100);
        // textEdited fires only on the user's typing, so the setText calls in ShowTexts and
        // OnFieldEdited do not re-enter OnFieldEdited.
        connect(field, &QLineEdit::textEdited, this, [this, i] { OnFieldEdited(i); });
        fields[i] = field;
    }
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("ok"));
    okButton->setGeometry(DluRect(42, 226, 40, 14));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    cancelButton->setGeometry(DluRect(87, 226, 40, 14));
    resetButton = new QPushButton(QStringLiteral("Reset All"), this);
    resetButton->setObjectName(QStringLiteral("resetAll"));
    resetButton->setGeometry(DluRect(132, 226, 40, 14));
    connect(okButton, &QPushButton::clicked, this, &CSearchOptionsDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &CSearchOptionsDlg::reject);
    connect(resetButton, &QPushButton::clicked, this, [this] { OnResetAll(); });
}

bool CSearchOptionsDlg::OnInitDialog()
{
    setWindowTitle(ToQ(SearchOptionsState::WindowTitle(title)));
    for (int i = 0; i < ColumnCriteria::Slots; ++i)
        fields[i]->setVisible(i < state.Count());
    // The height shrinks by the state's removed height, and the buttons are placed 35 pixels above
    // the new bottom, in pixels rather than dialog units.
    const int height = creationHeight - state.RemovedHeight();
    setFixedSize(creationWidth, height);
    move(345, 96);
    const int buttonTop = height - 35;
    okButton->move(65, buttonTop);
    cancelButton->move(132, buttonTop);
    resetButton->move(199, buttonTop);
    // Texts are filled only after the visibility of each slot is set.
    ShowTexts();
    return true;
}

void CSearchOptionsDlg::ShowTexts()
{
    for (int i = 0; i < ColumnCriteria::Slots; ++i)
        fields[i]->setText(ToQ(state.Text(i)));
}

void CSearchOptionsDlg::OnFieldEdited(int slot)
{
    const auto outcome = state.TextChanged(slot, FromQ(fields[slot]->text()));
    // On a rejected edit, the field is put back to the text the state holds. Then the message, if
    // any, is shown and focus moves to the slot the state names.
    if (outcome.accepted) return;
    fields[slot]->setText(ToQ(state.Text(slot)));
    if (outcome.message) ShowUserMessage(*outcome.message);
    if (outcome.focusSlot >= 0) fields[outcome.focusSlot]->setFocus();
}

bool CSearchOptionsDlg::ValidateCriterion(int slot)
{
    if (auto message = state.Validate(slot)) {
        ShowUserMessage(*message);
        return false;
    }
    return true;
}

bool CSearchOptionsDlg::ValidateOffered()
{
    if (auto failure = state.ValidateOffered()) {
        ShowUserMessage(failure->message);
        // Focus goes to the first slot that fails validation.
        fields[failure->slot]->setFocus();
        return false;
    }
    return true;
}

void CSearchOptionsDlg::OnOK()
{
    if (!ValidateOffered()) return;
    if (AfxMessageBox(QStringLiteral("OK to continue ?"), MB_YESNO | MB_ICONQUESTION,
                      QStringLiteral("Final Check ")) != IDYES) {
        // On No, focus returns to the current field, or to slot 0 when the state reports a
        // negative one.
        fields[std::max(state.CurrentField(), 0)]->setFocus();
        return;
    }
    state.StoreOffered();
    CDialog::OnOK();
}

void CSearchOptionsDlg::OnCancel()
{
    // Cancel validates too, and it stores the offered texts just as OK does, only without the
    // confirmation.
    if (!ValidateOffered()) return;
    state.StoreOffered();
    CDialog::OnCancel();
}

void CSearchOptionsDlg::OnResetAll()
{
    state.ResetAll();
    ShowTexts();
    // After a reset, every field shows the state's texts and focus starts at slot 0.
    fields[0]->setFocus();
}

void CSearchOptionsDlg::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    QPainter painter(this);
    // Built once, on the first paint.
    static const QFont noteFont = DialogNoteFont();
    DrawLabel(painter, 9, 5,
              QStringLiteral("Note : See General Help for explanation to do Range Searches !!"), &noteFont,
              QColor(120, 0, 0));
    for (int slot = 0; slot < state.Count(); ++slot) {
        // A slot whose column name is empty gets no caption.
        if (block.columnNames[slot].empty()) continue;
        const int y = 23 + SearchOptionsState::RowPitch * (slot / 2);
        // Captions are placed in pixels, at x 12 for even slots and 167 for odd ones. For example,
        // slot 2 sits at y 23 + RowPitch.
        const int x = slot % 2 ? 167 : 12;
        DrawLabel(painter, x, y, ToQ(ColumnCaption(block.columnNames[slot]) + " :"), &font(), Qt::black);
    }
}
