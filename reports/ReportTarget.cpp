/*
 * Connects the report engine to the program's windows: a CReportTarget gives the engine its
 * settings, a progress dialog, message boxes, a wait cursor and the report views to write into.
 * Construction reads the user's regional currency and short-date formats and makes the target the
 * current one, remembering the one before it. PrintListToReport copies the settings into the
 * engine and runs the engine's print while its progress dialog exists, so ContinuePrint and the
 * message boxes reach that dialog only during the print.
 */
#include "reports/ReportTarget.h"

#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Services.h"
#include "platform/ui/WorkProgress.h"
#include "reports/ReportView.h"

#include <QApplication>
#include <QLocale>

namespace {
CReportTarget* current = nullptr;
}

CReportTarget::CReportTarget(CDocTemplate* reportTemplate) : ReportTemplate(reportTemplate), engine(*this)
{
    Currency = SystemCurrencyFormat();
    ShortDate20April2001 = SystemShortDateOf20April2001();
    // Targets nest: the newest is current, and its destructor hands current back to the one it
    // replaced.
    previous = current;
    current = this;
}

CReportTarget::~CReportTarget()
{
    // Each BeginWaitCursor pushed one override cursor, so every one still pushed is popped here.
    while (waitDepth > 0)
        EndWaitCursor();
    if (current == this) current = previous;
}

CReportTarget* CReportTarget::Current()
{
    return current;
}

void CReportTarget::TakeSettings()
{
    engine.ListFormatFlag = ListFormatFlag;
    engine.VatPercent = VatPercent;
    engine.TaxTypeSel = TaxTypeSel;
    engine.Currency = Currency;
    engine.ShortDate20April2001 = ShortDate20April2001;
}

void CReportTarget::PrintListToReport(const PrintListSpec* master, const PrintListSpec* detail)
{
    if (!master) return;
    // The hook runs before TakeSettings so that the frame's state reaches the fields the engine
    // copies.
    if (PullFrameState) PullFrameState(*this);
    TakeSettings();
    Printing = true;
    CWorkProgress steps(QApplication::activeWindow(), QStringLiteral("Printing the list into a report..."));
    progress = &steps;
    engine.PrintListToReport(*master, detail);
    // Cleared before steps is destroyed, so later calls of ContinuePrint and the message methods
    // find no dialog.
    progress = nullptr;
    Printing = false;
}

bool CReportTarget::ContinuePrint(long done, long total)
{
    // Outside a print no progress exists, and the work always goes on.
    return !progress || progress->Step(done, total);
}

CDocument* CReportTarget::GetReportDocument()
{
    auto* view = dynamic_cast<CReportView*>(engine.GetReportDocument());
    return view ? view->GetDocument() : nullptr;
}

ReportOutput* CReportTarget::FindReport(int listKind)
{
    if (!ReportTemplate) return nullptr;
    // Returns the first report view of the given list kind in any open report, or null when there
    // is none.
    for (CDocument* doc : ReportTemplate->GetDocuments())
        for (CView* v : doc->GetViews())
            if (auto* view = dynamic_cast<CReportView*>(v); view && view->ReportListKind == listKind)
                return view;
    return nullptr;
}

bool CReportTarget::AskOkCancel(const std::string& text)
{
    // The progress is ended before the modal box is shown.
    if (progress) progress->Finish();
    return AfxMessageBox(text, MB_OKCANCEL) == IDOK;
}

ReportOutput* CReportTarget::OpenNewReport()
{
    if (!ReportTemplate) return nullptr;
    CDocument* doc = ReportTemplate->OpenDocumentFile(nullptr, true);
    if (!doc) return nullptr;
    return dynamic_cast<CReportView*>(doc->GetFirstView());
}

void CReportTarget::ShowMessage(const std::string& text, const std::string& caption, ReportMessageIcon icon)
{
    if (progress) progress->Finish();
    UINT flags = MB_OK;
    switch (icon) {
    case ReportMessageIcon::Information:
        flags |= MB_ICONINFORMATION;
        break;
    case ReportMessageIcon::Warning:
        flags |= MB_ICONWARNING;
        break;
    case ReportMessageIcon::Error:
        flags |= MB_ICONERROR;
        break;
    case ReportMessageIcon::None:
        break;
    }
    AfxMessageBox(text, flags, caption);
}

void CReportTarget::BeginWaitCursor()
{
    ++waitDepth;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CReportTarget::EndWaitCursor()
{
    // An unmatched call does nothing, so the count never goes below zero and Qt's cursor stack is
    // not popped for it.
    if (waitDepth <= 0) return;
    --waitDepth;
    QApplication::restoreOverrideCursor();
}

CurrencyFormat SystemCurrencyFormat()
{
    const RegionalFormats r = GetRegionalFormats();
    CurrencyFormat f;
    f.Symbol = r.currencySymbol;
    f.DecimalPoint = r.decimalPoint.empty() ? "." : r.decimalPoint;
    f.GroupSeparator = r.groupSeparator;
    f.SymbolAfter = !r.currencySymbolFirst;
    const std::string& sample = r.currencyPositive;
    if (!f.Symbol.empty()) {
        const size_t at = sample.find(f.Symbol);
        if (at != std::string::npos) {
            // A blank (or the no-break blank) between the number and the symbol.
            const size_t next = at + f.Symbol.size();
            // Gives the length of a blank at pos: 1 for a space, 2 for the two-byte UTF-8 no-break
            // space, and false for anything else.
            auto isBlank = [&](size_t pos, size_t& length) {
                if (pos < sample.size() && sample[pos] == ' ') return (length = 1), true;
                if (pos + 1 < sample.size() && sample.compare(pos, 2, "\xc2\xa0") == 0)
                    return (length = 2), true;
                return false;
            };
            size_t length = 0;
            // With the symbol after the number the blank is looked for just before it, otherwise
            // just after: "1,00 €" gives true and "$1.00" gives false.
            if (f.SymbolAfter)
                f.SpaceBetween = (at >= 1 && sample[at - 1] == ' ') ||
                                 (at >= 2 && sample.compare(at - 2, 2, "\xc2\xa0") == 0);
            else
                f.SpaceBetween = isBlank(next, length);
        }
    }
    // A negative sample such as "($1.00)" sets NegativeInParentheses; "-$1.00" does not.
    f.NegativeInParentheses = !r.currencyNegative.empty() && r.currencyNegative.front() == '(';
    return f;
}

std::string SystemShortDateOf20April2001()
{
    // The order of the user's short date, written with two-digit day and
    // month and the full year, as the date-order test reads it.
    const std::string pattern = GetRegionalFormats().shortDateFormat;
    std::string out;
    char last = 0;
    // Each run of one letter becomes one field: "dd.MM.yyyy" and "d.M.yy" both give "20.04.2001";
    // other characters are copied as they are.
    for (char c : pattern) {
        if (c == 'd' || c == 'M' || c == 'y') {
            if (c != last) out += c == 'd' ? "20" : c == 'M' ? "04" : "2001";
        } else {
            out += c;
        }
        last = c;
    }
    // An empty pattern falls back to day/month/year.
    return out.empty() ? "20/04/2001" : out;
}
