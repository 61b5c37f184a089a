#pragma once
// The command line's report command, carried out during start-up.

#include "reports/core/ReportCommandLine.h"

#include <functional>
#include <memory>
#include <string>

class CDocTemplate;
class PageSetup;
class ProfileStore;
class QPrinter;

// Start-up, before the command line's command: the report windows keep
// their settings in the store from now on, and the page setup is loaded.
void LoadReportSettings(ProfileStore& store);
// Exit: the page setup and the report window's show state are saved.
void SaveReportSettings();

// The report document template (resource 301): CReportDoc in a CReportFrame
// shown by a CReportView.
std::unique_ptr<CDocTemplate> MakeReportDocTemplate();

// The printer of a print command: the named one, or the default printer
// for an empty name.
using ReportPrinterFactory = std::function<std::unique_ptr<QPrinter>(const std::string& printerName)>;

enum class ReportShellResult
{
    GoOn,    // start-up goes on
    Printed, // the program ends: its work is done
    Failed,  // the program ends with an error status; the message was shown
};

// Open: the report opens in its window; Failed when it cannot be opened.
// Print and PrintTo: the report is opened unseen, printed with the page setup
// and closed; Printed, or Failed when it could not be opened or printed.
ReportShellResult ProcessReportShellCommand(const ReportShellCommand& command, CDocTemplate* reportTemplate,
                                            const PageSetup* setup,
                                            const ReportPrinterFactory& makePrinter = {});
