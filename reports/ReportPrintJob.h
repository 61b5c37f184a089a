#pragma once
// The report view's Print and Print Preview commands: the print dialog, the
// landscape question for a report wider than a portrait page, then the pages
// through ReportPrinter.
// While a preview is open the application's PrintingFlag is set, which
// disables Page Setup.

#include "reports/ReportPrinter.h"

class CReportDoc;
class CReportView;
class PageSetup;
class QPrinter;
class QWidget;

class ReportPrintJob
{
public:
    ReportPrintJob(ReportPrintSource source, QWidget* parent);

    // Print dialog, question, print. False when nothing was printed.
    bool Print();
    // Question, then the preview window.
    bool Preview();
    // Without the print dialog (the command line's print).
    bool PrintTo(QPrinter& printer);

    // A report document printed in the default fonts; "&f" stands for its
    // path, or its title when it has none.
    static ReportPrintSource SourceOf(const CReportDoc& document, const PageSetup* setup);

    // The report a view shows, in the view's print fonts, with the run's
    // page setup.
    static ReportPrintJob ForView(const CReportView& view);

    // The printer setup: the printer and paper chosen become the run's choice,
    // which later prints and previews start from. False when cancelled.
    static bool PrintSetup(QWidget* parent);

    // A line wider than the portrait page it goes on: "Continue ?" False: No.
    bool ConfirmOrientation(QPrinter& printer) const;

private:
    bool PrintPages(QPrinter& printer);

    ReportPrintSource source;
    QWidget* parent;
};
