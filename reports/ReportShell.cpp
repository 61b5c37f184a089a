/*
 * Wires the report windows into start-up and exit, and carries out the command line's report
 * command. LoadReportSettings registers the settings store before the page setup loads.
 * SaveReportSettings writes the page setup and, when a store was given, the window's show state.
 * ProcessReportShellCommand turns the named file into a full path. It then either opens it in its
 * window, or opens it unseen, prints it through a ReportPrintJob on the given or a default
 * printer, and closes it again unless the user already had it open.
 */
#include "reports/ReportShell.h"

#include "app/Application.h"
#include "app/core/Roles.h"
#include "platform/ui/DocTemplate.h"
#include "reports/PageSetupDlg.h"
#include "reports/ReportDoc.h"
#include "reports/ReportFrame.h"
#include "reports/ReportPrintJob.h"
#include "reports/ReportProfile.h"
#include "reports/ReportView.h"
#include "reports/core/ReportShowCmd.h"

#include <QPrinter>

#include <algorithm>
#include <filesystem>
#include <vector>

void LoadReportSettings(ProfileStore& store)
{
    // The store is registered first, so the page setup's loading can already reach it.
    ReportProfile() = &store;
    AppPageSetup().LoadSettings();
}

void SaveReportSettings()
{
    AppPageSetup().SaveSettings();
    if (ProfileStore* store = ReportProfile()) SaveReportShowCmd(*store);
}

std::unique_ptr<CDocTemplate> MakeReportDocTemplate()
{
    return MakeDocTemplate<CReportDoc, CReportFrame, CReportView>(ReportTemplateId, ReportDocString);
}

ReportShellResult ProcessReportShellCommand(const ReportShellCommand& command, CDocTemplate* reportTemplate,
                                            const PageSetup* setup, const ReportPrinterFactory& makePrinter)
{
    if (command.Command == ReportShellCommand::Nothing || !reportTemplate) return ReportShellResult::GoOn;
    if (HasApp()) App().FormKind = FormKind::Report;
    // A name given relative to the shell's folder is kept as a full path: the
    // header prints it and the recent files must find it from anywhere.
    std::error_code error;
    // For example, "sub/../r.rpt" given in /home/u becomes /home/u/r.rpt; when absolute fails, the
    // name is used as given.
    std::string file = std::filesystem::absolute(command.File, error).lexically_normal().string();
    if (error) file = command.File;
    // A report that cannot be opened has shown its message: start-up ends.
    if (command.Command == ReportShellCommand::Open)
        return reportTemplate->OpenDocumentFile(file) ? ReportShellResult::GoOn : ReportShellResult::Failed;

    // A report the user has open stays open once printed.
    const std::vector<CDocument*> open = reportTemplate->GetDocuments();
    auto* doc = dynamic_cast<CReportDoc*>(reportTemplate->OpenDocumentFile(file, false));
    if (!doc) return ReportShellResult::Failed;
    // The documents listed before the call tell whether this open created the document or found
    // one already open.
    const bool openedHere = std::find(open.begin(), open.end(), doc) == open.end();
    const std::string printerName = command.Command == ReportShellCommand::PrintTo ? command.Printer : "";
    std::unique_ptr<QPrinter> printer;
    // A factory, when given, picks the printer; if it returns none, the print fails.
    if (makePrinter) {
        printer = makePrinter(printerName);
    } else {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!printerName.empty()) printer->setPrinterName(QString::fromStdString(printerName));
    }
    const bool printed =
        printer && ReportPrintJob(ReportPrintJob::SourceOf(*doc, setup), nullptr).PrintTo(*printer);
    if (openedHere) doc->OnCloseDocument();
    return printed ? ReportShellResult::Printed : ReportShellResult::Failed;
}
