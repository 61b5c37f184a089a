#pragma once
// "Bill List Setup": the tender print's options, shown before every print of
// the Bill of Quantities form: the tax percentage and type, the fixed default
// font, and whether the print adds the component list, the project markup
// and the tax. The values are the application's and the main window's; the
// dialog reads them as it opens and writes them back as it closes, on Cancel
// too (Cancel only stops the print).

#include "platform/ui/Dialog.h"

#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CBillListSetupDlg : public CDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 138,
        FixedFontId = 1127,
        TaxPercentId = 1128,
        IncludeComponentsId = 1129,
        MarkupId = 1130,
        TaxId = 1131,
        VatId = 1168,
        GstId = 1169,
        TaxPercentMaxChars = 6,
    };

    explicit CBillListSetupDlg(QWidget* parent);
    ~CBillListSetupDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    QLineEdit* TaxPercentEdit() const { return taxPercent; }
    QRadioButton* FixedFontRadio() const { return fixedFont; }
    QCheckBox* IncludeComponentsCheck() const { return includeComponents; }
    QCheckBox* MarkupCheck() const { return markup; }
    QCheckBox* TaxCheck() const { return tax; }
    QCheckBox* VatCheck() const { return vat; }
    QCheckBox* GstCheck() const { return gst; }

    // The controls' values, as the data exchange keeps them.
    bool MarkupOn = false;
    bool TaxOn = false;
    bool IncludeComponents = false;
    std::string TaxPercentText;
    bool Gst = false;
    bool Vat = false;
    int FontRadio = -1; // 0 checked

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ReadControls();
    void PushToControls();
    void OnChangeTaxPercent();
    void OnVat();
    void OnGst();
    void OnFixedFont();
    // Writes the values back; false when the percentage is no number (kept as it was).
    bool StoreValues();

    int createdWidth;
    int createdHeight;
    QLineEdit* taxPercent = nullptr;
    QRadioButton* fixedFont = nullptr;
    QCheckBox* includeComponents = nullptr;
    QCheckBox* markup = nullptr;
    QCheckBox* tax = nullptr;
    QCheckBox* vat = nullptr;
    QCheckBox* gst = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
