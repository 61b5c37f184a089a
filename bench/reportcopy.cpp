// Copying the whole of the 100,000-row Supplier listing reopened from its
// report file (Select All, Ctrl+C) against a QPlainTextEdit copying the same
// text, the two in turns; medians and the ratio are printed, and the memory
// the copy takes at its peak, holds on the clipboard and gives back once the
// clipboard is cleared, against the text. A figure past its goal prints
// MISSED and the run ends with 1.
//
//     build/bench_reportcopy [--rounds=N]    (offscreen when there is no display)
#include "bench/BenchSupport.h"
#include "bench/ReportWindow.h"
#include "bench/SupplierListing.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"
#include "reports/ReportDoc.h"
#include "reports/ReportView.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Key(QWidget* to, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(to, &press);
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int rounds = bench::Rounds(argc, argv, 5);
    int missed = 0;
    auto check = [&](const char* what, double value, double goal, const char* unit) {
        if (!bench::CheckGoal(what, value, goal, unit)) ++missed;
    };

    QTemporaryDir dir;
    CMessageBoxHook boxes; // the wide-report hint must not wait for a click
    SupplierListing listing;
    ReportWindow window;
    const std::string trf = FromQ(dir.filePath(QStringLiteral("listing.trf")));
    std::size_t textBytes = 0;
    QString whole; // the text a copy of all of it gives
    {
        PrintListSpec spec = listing.Spec();
        window.target->Engine().ListKind = 0;
        window.target->Engine().SkipReportPrompt = 1;
        window.target->PrintListToReport(&spec, nullptr);
        QCoreApplication::processEvents(); // the print's lines are shown once it has returned
        CReportView* view = window.View();
        const ReportLineStore& lines = view->StoredLines();
        textBytes = view->StoredTextBytes();
        for (std::size_t i = 0; i < lines.Count(); ++i) {
            if (i) whole += QLatin1Char('\n');
            const std::string_view line = lines.LineText(i);
            whole += QString::fromUtf8(line.data(), qsizetype(line.size()));
        }
        view->GetDocument()->OnSaveDocument(trf);
        window.Close();
    }
    window.reports->OpenDocumentFile(trf);
    CReportView* view = window.View();

    if (!view || !view->ShowsStoredLines()) {
        std::printf("the reopened report is not shown from its lines: MISSED\n");
        return 1;
    }
    std::printf("the %d-row listing reopened: %.1f MB of text\n", SupplierListing::Rows, textBytes / 1e6);
    Key(view->Edit(), Qt::Key_A, Qt::ControlModifier);
    QClipboard* clipboard = QGuiApplication::clipboard();

    // The memory first, before the peer's text is made.
    {
        clipboard->clear();
        ResetPeak();
        const long before = StatusKb("VmRSS:");
        Key(view->Edit(), Qt::Key_C, Qt::ControlModifier);
        const long peak = StatusKb("VmHWM:");
        if (clipboard->text() != whole) {
            std::printf("the clipboard does not hold the report's text: MISSED\n");
            ++missed;
        }
        ResetPeak();
        const long asked = StatusKb("VmRSS:");
        check("copy's peak memory, times the text", (peak - before) * 1e3 / double(textBytes), 2, "x");
        check("  held on the clipboard, times the text", (asked - before) * 1e3 / double(textBytes), 2, "x");
        clipboard->clear();
        ResetPeak();
        check("  kept once the clipboard is cleared, times the text",
              (StatusKb("VmRSS:") - before) * 1e3 / double(textBytes), 0.1, "x");
        if (!view->ShowsStoredLines()) {
            std::printf("the copy made the report's text: MISSED\n");
            ++missed;
        }
    }

    QPlainTextEdit peer;
    peer.resize(1200, 800);
    peer.setPlainText(whole);
    peer.show();
    peer.selectAll();
    QCoreApplication::processEvents();
    {
        clipboard->clear();
        ResetPeak();
        const long before = StatusKb("VmRSS:");
        peer.copy();
        const long peak = StatusKb("VmHWM:");
        ResetPeak();
        std::printf("%-58s %9.2fx\n", "the peer's copy: peak memory, times the text",
                    (peak - before) * 1e3 / double(textBytes));
        std::printf("%-58s %9.2fx\n", "  held on the clipboard, times the text",
                    (StatusKb("VmRSS:") - before) * 1e3 / double(textBytes));
        clipboard->clear();
    }

    const bench::Results results =
        bench::RunComparisons({{"copy all: reopened report vs QPlainTextEdit",
                                [&](bench::Stopwatch& w) {
                                    w.Untimed([&] { clipboard->clear(); });
                                    Key(view->Edit(), Qt::Key_C, Qt::ControlModifier);
                                },
                                [&](bench::Stopwatch& w) {
                                    w.Untimed([&] { clipboard->clear(); });
                                    peer.copy();
                                },
                                2.0, "report", "QPlainTextEdit"}},
                              rounds, 1);
    missed += results.missed;
    clipboard->clear();
    std::printf("%s\n", bench::LoadAverage().c_str());
    return missed ? 1 : 0;
}
