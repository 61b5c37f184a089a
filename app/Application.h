#pragma once
// What the forms and reports take from the running application: the open
// database, the table entries, the user's rights, the column widths and form
// sizes in use, and the state they share with the menus. The shell's
// application object is the one implementation; forms and reports reach it
// through App(), and run without one in tests (HasApp() is false).

#include "app/Bitmaps.h"
#include "app/core/Rights.h"
#include "app/core/Roles.h"
#include "app/core/Settings.h"
#include "app/core/TableEntry.h"

#include <QPixmap>

#include <array>
#include <memory>
#include <string>

class CDaoDatabase;
class CPageSetupDlg;
class QWidget;

namespace FormIndex {
// Index of FormOpen.
enum : int
{
    Supplier = 0,
    Client,
    Materials,
    Parts,
    LabourSkill,
    Plant,
    Projects,
    BillofQty,
    Sundries,
    Count,
};
} // namespace FormIndex

inline constexpr int GridColumnWidthCount = 100; // only the first 16 are used

// One-of: entry 0 the form's table alone, entry 1 grouped under its parent.
using PrintOrderFlags = std::array<int, 16>;

class CApplication
{
public:
    // Becomes App() until it goes or another is made.
    CApplication();
    virtual ~CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    std::unique_ptr<CDaoDatabase> Database; // made unopened by the constructor
    TableEntries Tables;
    std::array<int, FormIndex::Count> FormOpen{};
    int FormKind = 0; // of the form being opened
    int PrintingFlag = 0;
    std::array<std::unique_ptr<QPixmap>, ButtonBitmapCount> ButtonBitmaps;
    int AccessControlOn = 0;
    RightsStrings Rights;
    std::array<std::array<int, PrintWidthCount>, TableSlotCount> PrintColumnWidths{};
    std::array<std::array<int, GridColumnWidthCount>, TableSlotCount> GridColumnWidths{};
    // The Print Order dialog's answers, kept for the rest of the run: the
    // table combination of each two-table form, the list (1) or grid (0)
    // layout and the fixed font (1) or "Courier New" (0) of printed lists.
    std::array<PrintOrderFlags, PrintOrderIndex::Count> PrintOrderSelection{};
    int ListFormatFlag = 1;
    int FixedFontFlag = 1;
    // The tender's tax: loaded from and saved to the settings, edited by the
    // Bill List Setup dialog, read by the report engine.
    double VatPercent = 0;
    int TaxTypeSel = 1; // 1 value-added tax, 0 sales tax
    // The main window whose title shows the database; none in tests.
    QWidget* MainWindow = nullptr;

    // Opens the database of the settings when it is not open; false when it
    // cannot be opened (the user has been told).
    virtual bool OpenDatabase() = 0;
    virtual void AppendToMainTitle(QWidget* mainWindow) const = 0;
    // The rights letter, or the message that the user lacks it.
    virtual bool CheckAccess(const std::string& rights, char letter) = 0;
    // The page setup of the run: loaded at start-up, saved at shutdown.
    virtual CPageSetupDlg& ReportPageSetup() = 0;
    // The columns a dependent form's pick list shows (DependencySelectionNames
    // order); none when the run keeps no selections.
    virtual const DependencyFlags* DependencySelection(int index) const { return nullptr; }
};

// The application object of the run (the most recently made one).
CApplication& App();
bool HasApp();
