/*
 * Gives CPageSetupDlg a window. DoModal builds PageSetupWindow on the stack over the object's
 * values, and that window is destroyed when the call returns. Controls are placed in dialog units,
 * and each keystroke in the three edits runs SaveAndValidate, which copies every control into the
 * page setup and checks the offset. OK saves the settings to the store and closes only if
 * validation passes, Cancel reloads them from the store, and the close box saves. Store() picks
 * the store given to SetProfile or falls back to the report settings' store. AppPageSetup returns
 * the application's page setup, or a process-wide one when there is no application.
 */
#include "reports/PageSetupDlg.h"

#include "app/Application.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"
#include "reports/ReportProfile.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The dialog window over a CPageSetupDlg's values. Every edit is taken into
// the values at once, so an offset typed before Cancel is kept.
class PageSetupWindow : public CDialog
{
public:
    PageSetupWindow(CPageSetupDlg& setup, QWidget* parent) : CDialog(parent), setup(setup)
    {
        setWindowTitle(QStringLiteral("Page Setup"));
        setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
        // The window cannot be resized, and every geometry below uses the same dialog units.
        setFixedSize(DluX(195), DluY(103));
        Label("C-Type = Any Title or Company Name.", 7, 7, 150);
        QLabel* companyLabel = Label("&C-Type:", 7, 23, 28);
        company = Edit("CompanyLine", 37, 20, 106, 12);
        QLabel* headerLabel = Label("&Header:", 7, 40, 28);
        header = Edit("HeaderText", 37, 38, 106, 13);
        Label("Page Offset:", 7, 61, 44);
        offset = Edit("PageOffset", 52, 57, 40, 14);
        Label("= Add offset to printed page-", 96, 57, 99);
        Label("numbers.", 102, 64, 60);
        QLabel* footerLabel = Label("&Footer:", 7, 82, 28);
        pageNumber = new QRadioButton(QStringLiteral("Toggle Page Number Display In Footer."), this);
        pageNumber->setObjectName(QStringLiteral("PageNumber"));
        // With auto-exclusive off, a click flips the lone radio button on and off like a check
        // box; an exclusive one could only be switched on.
        pageNumber->setAutoExclusive(false);
        pageNumber->setGeometry(DluRect(37, 81, 140, 10));
        // A label's mnemonic leads to the control beside it; without a buddy
        // the label would show its '&'.
        companyLabel->setBuddy(company);
        headerLabel->setBuddy(header);
        footerLabel->setBuddy(pageNumber);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("OK"));
        ok->setDefault(true);
        ok->setGeometry(DluRect(147, 20, 42, 14));
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("Cancel"));
        cancel->setGeometry(DluRect(147, 38, 42, 14));

        connect(ok, &QPushButton::clicked, this, [this] { accept(); });
        connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
        // clicked arrives after the button has already flipped, and OnTogglePageNumber then sets
        // its state again from the page setup.
        connect(pageNumber, &QRadioButton::clicked, this, [this] { OnTogglePageNumber(); });
        for (QLineEdit* e : {company, header, offset})
            connect(e, &QLineEdit::textEdited, this, [this] { SaveAndValidate(); });
    }

    bool OnInitDialog() override
    {
        FillControls();
        setup.LoadSettings();
        return true;
    }

    void OnOK() override
    {
        setup.SaveSettings();
        // SaveSettings writes before the check, so the store gets the values as they stood after
        // the last accepted edit, and the dialog stays open when the offset is refused.
        if (SaveAndValidate()) CDialog::OnOK();
    }

    void OnCancel() override
    {
        // Reloading replaces the in-memory values with the stored ones, undoing edits taken in
        // since the last save.
        setup.LoadSettings();
        CDialog::OnCancel();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The close box saves, then ends the dialog as a cancel.
        setup.SaveSettings();
        CDialog::closeEvent(event);
    }

private:
    CPageSetupDlg& setup;
    QLineEdit* company;
    QLineEdit* header;
    QLineEdit* offset;
    QRadioButton* pageNumber;

    QLabel* Label(const char* text, int x, int y, int cx)
    {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setGeometry(DluRect(x, y, cx, 10));
        return label;
    }

    QLineEdit* Edit(const char* name, int x, int y, int cx, int cy)
    {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromUtf8(name));
        edit->setGeometry(DluRect(x, y, cx, cy));
        return edit;
    }

    void FillControls()
    {
        company->setText(ToQ(setup.CompanyLine));
        header->setText(ToQ(setup.HeaderText));
        offset->setText(QString::number(setup.PageOffset));
        // PageSel 0 means page numbers are shown in the footer, and SaveAndValidate writes -1 for
        // off.
        pageNumber->setChecked(setup.PageSel == 0);
    }

    // All controls into the values, in the dialog's order; a page offset
    // that is no number from 0 to 100 stops the transfer with a message.
    bool SaveAndValidate()
    {
        setup.CompanyLine = FromQ(company->text());
        setup.HeaderText = FromQ(header->text());
        // The text fields and the toggle are stored even when the offset check then fails; only
        // PageOffset keeps its old value.
        setup.PageSel = pageNumber->isChecked() ? 0 : -1;
        bool isNumber = false;
        // trimmed() lets " 5 " pass as 5, while "5a" or an empty field fails toInt, so clearing
        // the field while typing brings up the message.
        const int value = offset->text().trimmed().toInt(&isNumber);
        if (!isNumber) {
            AfxMessageBox("Please enter an integer.", MB_OK | MB_ICONEXCLAMATION);
            offset->setFocus();
            return false;
        }
        // Both bounds themselves are accepted.
        if (value < MinPageOffset || value > MaxPageOffset) {
            AfxMessageBox(QStringLiteral("Please enter an integer between %1 and %2.")
                              .arg(MinPageOffset)
                              .arg(MaxPageOffset),
                          MB_OK | MB_ICONEXCLAMATION);
            offset->setFocus();
            return false;
        }
        setup.PageOffset = value;
        return true;
    }

    void OnTogglePageNumber()
    {
        setup.TogglePageNumber();
        // Refilling all four controls from the values also puts back the last accepted offset if
        // the field holds a refused one.
        FillControls();
    }
};

} // namespace

CPageSetupDlg::CPageSetupDlg(QWidget* parent) : parent(parent) {}

ProfileStore* CPageSetupDlg::Store() const
{
    // With no SetProfile call this returns ReportProfile(), and when that is null, LoadSettings
    // and SaveSettings do nothing.
    return profile ? profile : ReportProfile();
}

void CPageSetupDlg::LoadSettings()
{
    if (ProfileStore* store = Store()) PageSetup::LoadSettings(*store);
}

void CPageSetupDlg::SaveSettings()
{
    if (ProfileStore* store = Store()) PageSetup::SaveSettings(*store);
}

CPageSetupDlg& AppPageSetup()
{
    if (HasApp()) return App().ReportPageSetup();
    // Without the application object (tests, tools) one for the process.
    static CPageSetupDlg setup;
    return setup;
}

int CPageSetupDlg::DoModal()
{
    // The window works on *this by reference, so edits taken in while it ran remain in the object
    // after it closes.
    PageSetupWindow window(*this, parent);
    return window.DoModal();
}
