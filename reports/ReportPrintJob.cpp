#include "reports/ReportPrintJob.h"

#include "app/Application.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WindowFrame.h"
#include "platform/ui/WorkProgress.h"
#include "reports/PageSetupDlg.h"
#include "reports/ReportDoc.h"
#include "reports/ReportView.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>

#include <algorithm>
#include <optional>

namespace {

// Clears the application's PrintingFlag when the print or preview ends.
class PrintingFlagGuard
{
public:
    explicit PrintingFlagGuard(bool set)
    {
        if (set && HasApp()) App().PrintingFlag = 1;
    }
    ~PrintingFlagGuard()
    {
        if (HasApp()) App().PrintingFlag = 0;
    }
};

// The printer and page the user last chose in the print dialog or the
// preview: later prints and previews of the run start from them, and the
// landscape question asks about the orientation chosen there.
struct RunPrinterChoice
{
    QString PrinterName;
    std::optional<QPageLayout> Layout;
};

RunPrinterChoice& RunPrinter()
{
    static RunPrinterChoice choice;
    return choice;
}

void UseRunPrinter(QPrinter& printer)
{
    const RunPrinterChoice& choice = RunPrinter();
    // An empty name would turn the printer into a PDF file.
    if (!choice.PrinterName.isEmpty()) printer.setPrinterName(choice.PrinterName);
    if (choice.Layout) printer.setPageLayout(*choice.Layout);
}

void KeepRunPrinter(const QPrinter& printer)
{
    RunPrinterChoice& choice = RunPrinter();
    if (printer.outputFormat() == QPrinter::NativeFormat) choice.PrinterName = printer.printerName();
    choice.Layout = printer.pageLayout();
}

// Most of the screen, so that a page can be read, and no narrower than its
// toolbar, so that none of its tools is folded away.
void SizeForPreview(QPrintPreviewDialog& preview, QWidget* owner)
{
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize room = RoomOnScreen(owner);
    QSize wanted(room.width() * 3 / 4, room.height() * 9 / 10);
    if (const QToolBar* tools = preview.findChild<QToolBar*>()) {
        const QMargins margins =
            preview.contentsMargins() + (preview.layout() ? preview.layout()->contentsMargins() : QMargins());
        wanted.setWidth(
            std::max(wanted.width(), tools->sizeHint().width() + margins.left() + margins.right()));
    }
    preview.resize(wanted.boundedTo(room));
    KeepOnScreen(preview);
}

} // namespace

ReportPrintJob::ReportPrintJob(ReportPrintSource src, QWidget* owner) : source(std::move(src)), parent(owner)
{
}

namespace {

// What a printed report is called: its title, or the name of its file.
QString TitleOf(const CDocument& document)
{
    if (!document.GetTitle().isEmpty()) return document.GetTitle();
    return QFileInfo(ToQ(document.GetPathName())).fileName();
}

} // namespace

ReportPrintSource ReportPrintJob::SourceOf(const CReportDoc& document, const PageSetup* setup)
{
    ReportPrintSource s;
    s.Text = document.Text();
    s.IsRtf = document.IsRtf;
    s.FileName = document.GetPathName().empty() ? document.GetTitle() : ToQ(document.GetPathName());
    s.Title = TitleOf(document);
    s.Setup = setup;
    s.HeaderFont = ReportPrinter::DefaultHeaderFont();
    s.BodyFont = ReportPrinter::DefaultBodyFont();
    return s;
}

namespace {

// The report fonts keep printer heights of a 360-dpi page as pixel sizes.
QFont PrinterFont(QFont font)
{
    if (font.pixelSize() > 0) font.setPointSizeF(font.pixelSize() / 5.0);
    return font;
}

} // namespace

ReportPrintJob ReportPrintJob::ForView(const CReportView& view)
{
    ReportPrintSource s;
    // A long report still shown from its lines prints from them.
    if (!view.StoredLinesToPrint(s.Text, s.LineCount, s.LineAt)) s.Text = view.TextDocument();
    s.IsRtf = view.IsRtf;
    if (const CDocument* doc = view.GetDocument()) {
        s.FileName = doc->GetPathName().empty() ? doc->GetTitle() : ToQ(doc->GetPathName());
        s.Title = TitleOf(*doc);
    }
    s.Setup = &AppPageSetup();
    s.HeaderFont = PrinterFont(view.HeaderFontForPrint());
    s.BodyFont = PrinterFont(view.BodyFont());
    return ReportPrintJob(std::move(s), const_cast<CReportView*>(&view));
}

bool ReportPrintJob::ConfirmOrientation(QPrinter& printer) const
{
    if (printer.pageLayout().orientation() == QPageLayout::Landscape) return true;
    if (ReportPrinter(source).FitsPageWidth(printer)) return true;
    return AfxMessageBox("This document too large for normal A4 !!\nSet for LANDSCAPE print !!\nContinue ?",
                         MB_YESNO, "WARNING") == IDYES;
}

bool ReportPrintJob::PrintPages(QPrinter& printer)
{
    CWaitCursor wait;
    ReportPrinter pages(source);
    CWorkProgress progress(parent, QStringLiteral("Printing the report..."));
    pages.SetProgress([&progress](int done, int total) { return progress.Step(done, total); });
    const ReportPrinter::Status status = pages.Print(printer);
    progress.Finish();
    switch (status) {
    case ReportPrinter::Status::Ready:
        return true;
    case ReportPrinter::Status::Cancelled:
        wait.Restore();
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
            AfxMessageBox(QStringLiteral("Printing was cancelled: %1 was not written.")
                              .arg(QFileInfo(printer.outputFileName()).fileName()));
        else
            AfxMessageBox(
                "Printing was cancelled: the pages printed so far have gone to the printer, the rest of "
                "the report has not.");
        return false;
    case ReportPrinter::Status::LinesTooLong:
        wait.Restore();
        AfxMessageBox("Lines are too long !!");
        return false;
    case ReportPrinter::Status::NoPrinter:
        wait.Restore();
        AfxMessageBox("The report cannot be printed: the printer is not available.");
        return false;
    }
    return false;
}

bool ReportPrintJob::Print()
{
    PrintingFlagGuard flag(false);
    QPrinter printer(QPrinter::HighResolution);
    UseRunPrinter(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (RunModal(dialog) != QDialog::Accepted) return false;
    KeepRunPrinter(printer);
    if (!ConfirmOrientation(printer)) return false;
    return PrintPages(printer);
}

bool ReportPrintJob::PrintSetup(QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    UseRunPrinter(printer);
    // The print dialog in its setup form: printer, paper and orientation, no
    // pages to choose, and nothing is printed when it closes.
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
    if (RunModal(dialog) != QDialog::Accepted) return false;
    KeepRunPrinter(printer);
    return true;
}

bool ReportPrintJob::PrintTo(QPrinter& printer)
{
    PrintingFlagGuard flag(false);
    if (!ConfirmOrientation(printer)) return false;
    return PrintPages(printer);
}

bool ReportPrintJob::Preview()
{
    QPrinter printer(QPrinter::HighResolution);
    UseRunPrinter(printer);
    if (!ConfirmOrientation(printer)) return false;
    // Only a text report can have lines too long to print; rich text wraps.
    if (!source.IsRtf) {
        ReportPrinter probe(source);
        if (probe.Begin(printer) == ReportPrinter::Status::LinesTooLong) {
            AfxMessageBox("Lines are too long !!");
            return false;
        }
    }
    PrintingFlagGuard flag(true);
    QPrintPreviewDialog preview(&printer, parent);
    SizeForPreview(preview, parent);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [this](QPrinter* target) {
        CWaitCursor wait;
        ReportPrinter pages(source);
        CWorkProgress progress(parent, QStringLiteral("Preparing the preview..."));
        // A preview cut short shows the pages made so far.
        pages.SetProgress([&progress](int done, int total) { return progress.Step(done, total); });
        pages.Print(*target);
    });
    RunModal(preview);
    KeepRunPrinter(printer);
    return true;
}
