/*
 * Builds the Bill List Setup dialog in dialog units. The values live in the public fields, and the
 * controls only mirror them. ReadControls copies the controls into the fields, each handler
 * adjusts the fields, and PushToControls writes them back. OnInitDialog loads the fields from the
 * application and the main window, and StoreValues writes them back on both OK and Cancel.
 */
#include "forms/tender/BillListSetupDlg.h"

#include "app/AppFrame.h"
#include "app/Application.h"
#include "app/core/ValueHelpers.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/UserMessageBox.h"
#include "forms/framework/core/CellValidation.h"
#include "forms/tender/core/TenderSetup.h"

#include "platform/ui/DialogUnits.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The object name "check" plus the control id lets the checkbox be found by name.
QCheckBox* MakeCheck(QWidget* parent, int id, const char* caption, int x, int y, int w, int h)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QStringLiteral("check%1").arg(id));
    box->setGeometry(DluRect(x, y, w, h));
    return box;
}


} // namespace

CBillListSetupDlg::CBillListSetupDlg(QWidget* parent) : CDialog(parent)
{
    setObjectName(QStringLiteral("BillListSetupDlg"));
    setWindowTitle(QStringLiteral("Bill List Setup"));
    setFont(DialogFont());
    resize(DluX(187), DluY(124));
    // Kept so OnInitDialog can fix the dialog at its created size.
    createdWidth = width();
    createdHeight = height();

    taxPercent = new QLineEdit(this);
    taxPercent->setObjectName(QStringLiteral("edit%1").arg(TaxPercentId));
    taxPercent->setGeometry(DluRect(16, 25, 40, 12));
    taxPercent->setMaxLength(TaxPercentMaxChars);
    // textEdited fires only on user edits, not on setText, so restoring the text in
    // OnChangeTaxPercent does not re-enter this handler.
    connect(taxPercent, &QLineEdit::textEdited, this, [this] { OnChangeTaxPercent(); });
    auto* caption = new QLabel(QStringLiteral("Percentage Tax Selected."), this);
    caption->setGeometry(DluRect(63, 29, 84, 8));

    fixedFont = new QRadioButton(QStringLiteral("Off = \"Courier New\" Default Fixed Font."), this);
    fixedFont->setObjectName(QStringLiteral("radio%1").arg(FixedFontId));
    // Wide enough for its full stop in the faces that stand in for the dialog font.
    fixedFont->setGeometry(DluRect(16, 45, 146, 10));
    // An auto-exclusive radio that stands alone could not be unchecked; this lets it work as an
    // on/off switch.
    fixedFont->setAutoExclusive(false);
    connect(fixedFont, &QRadioButton::clicked, this, [this] { OnFixedFont(); });

    includeComponents = MakeCheck(this, IncludeComponentsId, "Include Component List.", 16, 57, 92, 10);
    markup = MakeCheck(this, MarkupId, "Add Project Markup.", 16, 70, 81, 10);
    tax = MakeCheck(this, TaxId, "Add Tax.", 16, 82, 45, 10);
    // These three checks carry no rule, so a click only copies the controls into the fields.
    for (QCheckBox* box : {includeComponents, markup, tax})
        connect(box, &QCheckBox::clicked, this, [this] { ReadControls(); });
    vat = MakeCheck(this, VatId, "VAT", 99, 70, 30, 10);
    connect(vat, &QCheckBox::clicked, this, [this] { OnVat(); });
    gst = MakeCheck(this, GstId, "GST", 99, 82, 31, 10);
    connect(gst, &QCheckBox::clicked, this, [this] { OnGst(); });

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("IDOK"));
    okButton->setDefault(true);
    okButton->setGeometry(DluRect(41, 104, 50, 14));
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("IDCANCEL"));
    cancelButton->setGeometry(DluRect(95, 104, 50, 14));
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

CBillListSetupDlg::~CBillListSetupDlg() = default;

bool CBillListSetupDlg::OnInitDialog()
{
    move(470, 72);
    setFixedSize(createdWidth, createdHeight);
    // Without an application, the percentage shows 0, the fixed font is on and VAT is chosen.
    // Without a main window, the three print flags stay false.
    TaxPercentText = FormatAmount(HasApp() ? App().VatPercent : 0.0);
    if (CAppFrame* frame = AppFrame()) {
        MarkupOn = frame->AddProjectMarkup != 0;
        TaxOn = frame->AddTax != 0;
        IncludeComponents = frame->IncludeComponentList != 0;
    }
    const bool fixed = HasApp() ? App().FixedFontFlag != 0 : true;
    FontRadio = fixed ? 0 : 1;
    Vat = HasApp() ? App().TaxTypeSel != 0 : true;
    Gst = !Vat;
    PushToControls();
    return true;
}

// FontRadio: checked gives 0. Unchecked turns 0 into 1. Unchecked leaves -1 (never set) as -1.
void CBillListSetupDlg::ReadControls()
{
    MarkupOn = markup->isChecked();
    TaxOn = tax->isChecked();
    IncludeComponents = includeComponents->isChecked();
    TaxPercentText = FromQ(taxPercent->text());
    Gst = gst->isChecked();
    Vat = vat->isChecked();
    // A cleared radio reads as not checked; the value says which.
    if (fixedFont->isChecked())
        FontRadio = 0;
    else if (FontRadio == 0)
        FontRadio = 1;
}

void CBillListSetupDlg::PushToControls()
{
    markup->setChecked(MarkupOn);
    tax->setChecked(TaxOn);
    includeComponents->setChecked(IncludeComponents);
    // The edit is only rewritten when its text differs, so one already showing the value is left
    // alone.
    if (FromQ(taxPercent->text()) != TaxPercentText) taxPercent->setText(ToQ(TaxPercentText));
    gst->setChecked(Gst);
    vat->setChecked(Vat);
    fixedFont->setChecked(FontRadio == 0);
}

void CBillListSetupDlg::OnChangeTaxPercent()
{
    // Saved before ReadControls overwrites the field, so a rejected entry can be rolled back. For
    // example, "14.5" followed by a typed "x" warns and restores "14.5". A valid entry is kept
    // trimmed in the field but not in the edit.
    const std::string previous = TaxPercentText;
    ReadControls();
    TaxPercentText = TrimSpaces(TaxPercentText);
    if (IsTaxPercentText(TaxPercentText)) return;
    ShowWarning("Invalid Number or Character !!\nRestoring to Previous Value...",
                UserMessage::Icon::Exclamation);
    TaxPercentText = previous;
    taxPercent->setText(ToQ(TaxPercentText));
    PushToControls();
}

void CBillListSetupDlg::OnVat()
{
    ReadControls();
    // VAT and GST are kept opposite: clearing VAT turns GST on, and checking it turns GST off.
    Gst = !Vat;
    PushToControls();
}

void CBillListSetupDlg::OnGst()
{
    ReadControls();
    Vat = !Gst;
    PushToControls();
}

void CBillListSetupDlg::OnFixedFont()
{
    // The one radio button is an on/off switch: each click turns it over.
    const int before = FontRadio;
    ReadControls();
    FontRadio = before == 0 ? 1 : 0;
    PushToControls();
}

bool CBillListSetupDlg::StoreValues()
{
    ReadControls();
    // The percentage is only written when it parses; the other values are written back whatever it
    // holds.
    const std::optional<double> percent = ParseTaxPercent(TaxPercentText);
    if (HasApp()) {
        if (percent) App().VatPercent = *percent;
        App().TaxTypeSel = Vat ? 1 : 0;
        App().FixedFontFlag = FontRadio == 0 ? 1 : 0;
    }
    if (CAppFrame* frame = AppFrame()) {
        frame->AddProjectMarkup = MarkupOn ? 1 : 0;
        frame->AddTax = TaxOn ? 1 : 0;
        frame->IncludeComponentList = IncludeComponents ? 1 : 0;
    }
    return percent.has_value();
}

void CBillListSetupDlg::OnOK()
{
    // A percentage that is no number would print a tax the user never set.
    if (!StoreValues()) {
        ShowWarning("Invalid Tax Percentage !!\nEnter a number, for example 14.00",
                    UserMessage::Icon::Exclamation);
        // Focus and selection put the user straight back on the bad text to retype it.
        taxPercent->setFocus();
        taxPercent->selectAll();
        return;
    }
    CDialog::OnOK();
}

void CBillListSetupDlg::OnCancel()
{
    // Cancel keeps the user's choices too; an unparsable percentage is silently left unchanged.
    StoreValues();
    CDialog::OnCancel();
}

void CBillListSetupDlg::paintEvent(QPaintEvent* event)
{
    // The two note lines are painted in dark red over the base painting.
    CDialog::paintEvent(event);
    QPainter painter(this);
    const QColor note(120, 0, 0);
    DrawLabel(painter, 20, 5, QStringLiteral("Setup the Tender or Bill of Quantities document by"), nullptr, note);
    DrawLabel(painter, 20, 17, QStringLiteral("making the appropriate selection below."), nullptr, note);
}
