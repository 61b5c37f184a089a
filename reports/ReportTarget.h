#pragma once
// The report engine's place in the program: it finds or opens the report the
// engine writes into, asks and tells the user, and hands the engine the
// user's regional formats and the application's report switches. The main
// frame owns one and forwards PrintListToReport and GetReportDocument to it.

#include "reports/core/ReportEngine.h"

#include <functional>

class CDocTemplate;
class CWorkProgress;
class CDocument;
class CReportView;

class CReportTarget : public ReportHost
{
public:
    explicit CReportTarget(CDocTemplate* reportTemplate = nullptr);
    ~CReportTarget() override;
    CReportTarget(const CReportTarget&) = delete;
    CReportTarget& operator=(const CReportTarget&) = delete;

    // The newest target alive; a new report view takes its ListKind over.
    static CReportTarget* Current();

    void SetReportTemplate(CDocTemplate* reportTemplate) { ReportTemplate = reportTemplate; }
    ReportEngine& Engine() { return engine; }

    // The application's switches a print and a new report view read; the
    // main frame copies them in before it forwards a print.
    int ListFormatFlag = 1;
    int FixedFontFlag = 1;
    double VatPercent = 0;
    int TaxTypeSel = 1;
    // Copies the main frame's report state (ListKind, grid-line mode, markup
    // and tax switches, the application's flags) into the target and its
    // engine; run before a print and when a report view is made.
    std::function<void(CReportTarget&)> PullFrameState;
    // Gives the main frame its ListKind back once a report view took it over.
    std::function<void(int)> PushFrameListKind;
    bool Printing = false; // inside PrintListToReport
    // The user's regional formats, read from the system when the target is made.
    CurrencyFormat Currency;
    std::string ShortDate20April2001;

    void PrintListToReport(const PrintListSpec* master, const PrintListSpec* detail);
    // The report to write into: an open report of the requested kind, else a
    // new one (after the question unless SkipReportPrompt is set); null on Cancel.
    CDocument* GetReportDocument();

    // ReportHost
    ReportOutput* FindReport(int listKind) override;
    bool AskOkCancel(const std::string& text) override;
    ReportOutput* OpenNewReport() override;
    void ShowMessage(const std::string& text, const std::string& caption, ReportMessageIcon icon) override;
    // A print that goes on for over a second shows its progress with Cancel.
    bool ContinuePrint(long done, long total) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

private:
    void TakeSettings();

    CDocTemplate* ReportTemplate = nullptr;
    ReportEngine engine;
    CReportTarget* previous = nullptr;
    int waitDepth = 0;
    CWorkProgress* progress = nullptr; // while a print runs
};

// The user's currency format and the sample short date of 20 April 2001, from
// the system's regional settings.
CurrencyFormat SystemCurrencyFormat();
std::string SystemShortDateOf20April2001();
