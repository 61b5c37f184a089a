#pragma once
// What the forms and reports take from the program's main window: the
// grid-line mode of printed lists, the list being printed, printing a list
// into a report, keeping the form sizes and column widths, and the Report
// menu's recent files. The shell's main frame is the one implementation.

#include "app/core/GridLineMode.h"
#include "app/core/OwnMarkup.h"
#include "app/core/PrintList.h"
#include "platform/ui/MDIFrameWnd.h"

#include <string>

class CAppFrame : public CMDIFrameWnd
{
public:
    explicit CAppFrame(QWidget* parent = nullptr) : CMDIFrameWnd(parent) {}

    ::GridLineMode GridLineMode; // printed lists only; every run starts dotted
    int ListKind = -1;
    // Set by a print so that a new report opens without asking; the engine clears it.
    int SkipReportPrompt = 0;
    // Set by the last Bill of Quantities form opened in the run.
    ::OwnMarkupFlags OwnMarkupFlags{};
    // The tender print's switches, set by the Bill List Setup dialog; not saved.
    int AddProjectMarkup = 0;
    int AddTax = 0;
    int IncludeComponentList = 1;

    // A form's print hands over its filled print job after setting ListKind.
    virtual void PrintListToReport(const PrintListSpec* master, const PrintListSpec* detail = nullptr) = 0;
    virtual void SaveFormAndColumnSettings() = 0;
    // A report file opened or saved goes to the top of the Report menu's list.
    virtual void AddToRecentFileList(const std::string& path) = 0;
};

// The main window when it is the program's; none in tests that make no frame.
CAppFrame* AppFrame();
