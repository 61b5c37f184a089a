#include "reports/ReportShell.h"

#include "platform/ui/DocTemplate.h"
#include "reports/PageSetupDlg.h"
#include "reports/ReportDoc.h"
#include "reports/ReportFrame.h"
#include "reports/ReportPrintJob.h"
#include "reports/ReportProfile.h"
#include "reports/ReportView.h"
#include "reports/core/ReportShowCmd.h"
#include "shell/TenderApp.h"
#include "shell/core/Roles.h"

#include <QPrinter>

void LoadReportSettings(ProfileStore& store)
{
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

bool ProcessReportShellCommand(const ReportShellCommand& command, CDocTemplate* reportTemplate,
                               const PageSetup* setup, const ReportPrinterFactory& makePrinter)
{
    if (command.Command == ReportShellCommand::Nothing || !reportTemplate) return true;
    if (HasTheApp()) TheApp().FormKind = FormKind::Report;
    if (command.Command == ReportShellCommand::Open) {
        reportTemplate->OpenDocumentFile(command.File);
        return true;
    }

    auto* doc = dynamic_cast<CReportDoc*>(reportTemplate->OpenDocumentFile(command.File, false));
    if (!doc) return false;
    const std::string printerName = command.Command == ReportShellCommand::PrintTo ? command.Printer : "";
    std::unique_ptr<QPrinter> printer;
    if (makePrinter) {
        printer = makePrinter(printerName);
    } else {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!printerName.empty()) printer->setPrinterName(QString::fromStdString(printerName));
    }
    if (printer) ReportPrintJob(ReportPrintJob::SourceOf(*doc, setup), false, nullptr).PrintTo(*printer);
    doc->OnCloseDocument();
    return false;
}
