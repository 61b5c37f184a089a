#pragma once
// The "Page Setup" dialog and the page setup it edits. The object holds the
// values for the whole run (the application keeps one); its window exists
// only while DoModal runs, so the object can be made before any window.
//
// Controls (object names): "CompanyLine" (1001), "HeaderText" (1000),
// "PageOffset" (1003), the radio button "PageNumber" (1002), "OK", "Cancel".

#include "reports/core/PageSetup.h"

class ProfileStore;
class QWidget;

class CPageSetupDlg : public PageSetup
{
public:
    enum
    {
        IDD = 123
    };

    explicit CPageSetupDlg(QWidget* parent = nullptr);

    // The settings store the page setup is loaded from and saved to.
    void SetProfile(ProfileStore* store) { profile = store; }
    ProfileStore* Profile() const { return profile; }

    using PageSetup::LoadSettings;
    using PageSetup::SaveSettings;
    // With the store given to SetProfile, else the report settings' store;
    // nothing without one.
    void LoadSettings();
    void SaveSettings();

    // IDOK or IDCANCEL.
    int DoModal();

private:
    ProfileStore* Store() const;
    QWidget* parent;
    ProfileStore* profile = nullptr;
};

// The page setup of the run, which every printed report uses and the Page
// Setup command edits: the application's PageSetupDialog.
CPageSetupDlg& AppPageSetup();
