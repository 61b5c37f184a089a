// The 100,000-row Supplier listing as a long report: reopening its saved
// report file against printing it afresh, each until its first screen is
// painted; a click, Ctrl+Home, Ctrl+End and Page Down on the reopened lines,
// each step's time and the memory after them; and printing it to a
// PDF file from its stored lines against a QPainter drawing the same lines
// page by page in the same font, on the same A4 landscape pages. The two
// sides of a figure run in turns; medians and ratios are printed, and the
// memory of the reopened report and the peak of the print against the text.
// A figure past its goal prints MISSED and the run ends with 1.
//
//     build/bench_reportpdf [--rounds=N] [reopen|pdf]    (offscreen when there is no display)
#include "bench/BenchSupport.h"
#include "bench/ReportWindow.h"
#include "bench/SupplierListing.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"
#include "reports/ReportDoc.h"
#include "reports/ReportPrintJob.h"
#include "reports/ReportTarget.h"
#include "reports/ReportView.h"
#include "reports/core/ReportEngine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int Rows = SupplierListing::Rows;

struct Bench : ReportWindow
{
    QTemporaryDir dir;
    CMessageBoxHook boxes; // the wide-report hint must not wait for a click
    SupplierListing listing;
    std::string trf = FromQ(dir.filePath(QStringLiteral("listing.trf")));
    QString pdf = dir.filePath(QStringLiteral("listing.pdf"));
    std::size_t textBytes = 0;

    ~Bench() { Close(); } // the reports go before the folder holding their files
    static CReportView* Painted(CReportView* view)
    {
        QCoreApplication::processEvents();
        if (view) view->Edit()->viewport()->repaint();
        return view;
    }
    CReportView* Print()
    {
        PrintListSpec spec = listing.Spec();
        target->Engine().ListKind = 0;
        target->Engine().SkipReportPrompt = 1;
        target->PrintListToReport(&spec, nullptr);
        return Painted(View());
    }
    CReportView* Reopen()
    {
        reports->OpenDocumentFile(trf);
        return Painted(View());
    }
    std::unique_ptr<QPrinter> PdfPrinter() const
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageOrientation(QPageLayout::Landscape);
        return printer;
    }
};

// The stored lines drawn page by page in one font, nothing else on the page.
void PaintLines(const ReportLineStore& lines, const QFont& font, QPrinter& printer)
{
    QPainter painter(&printer);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    const qreal pageHeight = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    qreal y = 0;
    for (std::size_t i = 0; i < lines.Count(); ++i) {
        if (y + metrics.height() > pageHeight) {
            printer.newPage();
            y = 0;
        }
        const std::string_view text = lines.LineText(i);
        if (!text.empty())
            painter.drawText(QPointF(0, y + metrics.ascent()),
                             QString::fromUtf8(text.data(), qsizetype(text.size())));
        y += metrics.height();
    }
}

void Key(CReportView* view, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(view->Edit(), &press);
    view->Edit()->viewport()->repaint();
}

// A left click inside the window's text, pressed and released.
void Click(CReportView* view, QPoint at)
{
    QWidget* viewport = view->Edit()->viewport();
    const QPointF global = viewport->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &release);
    viewport->repaint();
}

double TimeMs(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int rounds = bench::Rounds(argc, argv, 3);
    // One part alone: the reopened report, or the PDF.
    const std::string only = argc > 1 && argv[argc - 1][0] != '-' ? argv[argc - 1] : "";
    Bench b;
    int missed = 0;
    auto check = [&](const char* what, double value, double goal, const char* unit) {
        if (!bench::CheckGoal(what, value, goal, unit)) ++missed;
    };

    // The report file the reopen reads: the listing saved from its lines.
    {
        CReportView* view = b.Print();
        b.textBytes = view->StoredTextBytes();
        view->GetDocument()->OnSaveDocument(b.trf);
        b.Close();
    }
    std::printf("the %d-row listing: %.1f MB of text, a report file of %.1f MB\n", Rows, b.textBytes / 1e6,
                QFile(ToQ(b.trf)).size() / 1e6);

    // Memory first, while the process has held little else.
    {
        ResetPeak();
        const long before = StatusKb("VmRSS:");
        CReportView* view = b.Reopen();
        const long after = StatusKb("VmRSS:"), peak = StatusKb("VmHWM:");
        if (!view || !view->ShowsStoredLines()) {
            std::printf("the reopened report is not shown from its lines: MISSED\n");
            ++missed;
        }
        check("reopened report's memory, times the text", (after - before) * 1e3 / double(b.textBytes), 2,
              "x");
        check("  its peak while opening, times the text", (peak - before) * 1e3 / double(b.textBytes), 2,
              "x");
        // The first click into it, and the two ends, each with the window painted.
        if (view) {
            check("  a first click into it", TimeMs([&] { Click(view, QPoint(60, 120)); }), 100, " ms");
            check("  then Ctrl+Home", TimeMs([&] { Key(view, Qt::Key_Home, Qt::ControlModifier); }), 100,
                  " ms");
            check("  then Ctrl+End", TimeMs([&] { Key(view, Qt::Key_End, Qt::ControlModifier); }), 100,
                  " ms");
            QCoreApplication::processEvents();
            check("  its memory after them, times the text",
                  (StatusKb("VmRSS:") - before) * 1e3 / double(b.textBytes), 2, "x");
            if (!view->ShowsStoredLines()) {
                std::printf("the click or a key made the report's text: MISSED\n");
                ++missed;
            }
        }
        b.Close();
    }

    std::vector<bench::Comparison> comparisons;
    if (only != "pdf")
        comparisons.push_back({"first screen: reopened file vs fresh print",
                               [&](bench::Stopwatch& w) {
                                   w.Untimed([&] { b.Close(); });
                                   b.Reopen();
                               },
                               [&](bench::Stopwatch& w) {
                                   w.Untimed([&] { b.Close(); });
                                   b.Print();
                               },
                               1.5, "reopen", "print"});
    if (only != "reopen")
        comparisons.push_back({"PDF from the stored lines vs QPainter lines",
                               [&](bench::Stopwatch& w) {
                                   CReportView* view = nullptr;
                                   std::unique_ptr<QPrinter> printer;
                                   w.Untimed([&] {
                                       b.Close();
                                       view = b.Print();
                                       printer = b.PdfPrinter();
                                   });
                                   ReportPrintJob::ForView(*view).PrintTo(*printer);
                                   w.Untimed([&] { printer.reset(); });
                               },
                               [&](bench::Stopwatch& w) {
                                   CReportView* view = nullptr;
                                   std::unique_ptr<QPrinter> printer;
                                   QFont font;
                                   w.Untimed([&] {
                                       b.Close();
                                       view = b.Print();
                                       printer = b.PdfPrinter();
                                       font = view->StoredLineFormat(view->StoredLines().Count() / 2)
                                                  .font()
                                                  .resolve(view->Edit()->document()->defaultFont());
                                   });
                                   PaintLines(view->StoredLines(), font, *printer);
                                   w.Untimed([&] { printer.reset(); });
                               },
                               2.0, "report", "painter"});
    const bench::Results results = bench::RunComparisons(comparisons, rounds, 0);
    missed += results.missed;

    // Moving about the reopened lines, and the print's peak.
    {
        b.Close();
        CReportView* view = b.Reopen();
        std::vector<double> end, down;
        for (int i = 0; i < 5; ++i) {
            Key(view, Qt::Key_Home, Qt::ControlModifier);
            end.push_back(TimeMs([&] { Key(view, Qt::Key_End, Qt::ControlModifier); }));
            Key(view, Qt::Key_Home, Qt::ControlModifier);
            down.push_back(TimeMs([&] { Key(view, Qt::Key_PageDown, {}); }));
        }
        std::sort(end.begin(), end.end());
        std::sort(down.begin(), down.end());
        check("Ctrl+End on the reopened report", end[end.size() / 2], 100, " ms");
        check("Page Down on the reopened report", down[down.size() / 2], 100, " ms");
        if (!view->ShowsStoredLines()) {
            std::printf("moving about the reopened report made its text: MISSED\n");
            ++missed;
        }
        b.Close();
        if (only == "reopen") return missed ? 1 : 0;
        view = b.Print();
        auto printer = b.PdfPrinter();
        ResetPeak();
        const long before = StatusKb("VmRSS:");
        ReportPrintJob::ForView(*view).PrintTo(*printer);
        const long peak = StatusKb("VmHWM:");
        check("print to PDF, peak memory times the text", (peak - before) * 1e3 / double(b.textBytes), 2,
              "x");
        if (!view->ShowsStoredLines()) {
            std::printf("the print made the report's text: MISSED\n");
            ++missed;
        }
    }
    return missed ? 1 : 0;
}
