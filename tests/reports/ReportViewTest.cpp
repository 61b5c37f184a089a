/*
 * Tests the report window: a shown MDI frame, a document template that makes CReportView windows,
 * and a CReportTarget that prints list specs into new report documents. Each test either prints a
 * list through the target or feeds lines straight to a view with AddReportLine, then calls
 * ApplyPendingStyles (or lets events run) before it checks block formats, the process-wide
 * TheReportFonts() settings and the message boxes that CMessageBoxHook recorded. Long reports are
 * first shown from stored lines and reach the QTextDocument only through CompleteLines, an edit or
 * a request for the text, so many tests compare the stored-lines view with the text view. Printing
 * tests render to PDF files with QPrinter and read them back with the pdffonts and pdftotext
 * command-line tools.
 */
#include "reports/ReportView.h"
#include "app/core/CommandIds.h"
#include "reports/FindReplaceDlg.h"
#include "reports/PageSetupDlg.h"
#include "reports/ReportClipboard.h"
#include "reports/ReportFinder.h"
#include "reports/ReportPrintJob.h"
#include "reports/ReportTarget.h"
#include "reports/core/ReportLineStyle.h"
#include "reports/core/ReportLineWidth.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MessageBox.h"

#include "app/core/Settings.h"
#include "core/GroupedMaterials.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontDialog>
#include <QFontInfo>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>

namespace {

// Fixture giving each test a fresh shown frame, document template and print target; boxes records
// every message box shown during the test and returns whatever answer was queued with Answer.
struct ReportWindow : ::testing::Test
{
    // Shown at 1000x700 in SetUp, so views get a real viewport width for the wide-report
    // measurements.
    std::unique_ptr<CMDIFrameWnd> frame;
    std::unique_ptr<CDocTemplate> reports;
    // Built from reports.get(), so it must be destroyed before the template (see TearDown).
    std::unique_ptr<CReportTarget> target;
    CMessageBoxHook boxes;

    // The fonts are reset first because ReportFonts is shared by the whole process and earlier
    // tests change it; for example a wide report leaves DisplayFont.Height at -7.
    void SetUp() override
    {
        TheReportFonts() = ReportFonts();
        frame = std::make_unique<CMDIFrameWnd>();
        frame->resize(1000, 700);
        frame->show();
        reports = MakeDocTemplate<CDocument, CMDIChildWnd, CReportView>(301);
        target = std::make_unique<CReportTarget>(reports.get());
        // US currency format, so printed money reads as "$8.50" and the text checks below can
        // match it exactly.
        target->Currency = CurrencyFormat::UnitedStates();
        target->ShortDate20April2001 = "04/20/2001";
    }
    // Order matters: documents are closed while their template still exists, and the target, which
    // holds the template's raw pointer, goes before the template; the frame that hosts the child
    // windows goes last.
    void TearDown() override
    {
        reports->CloseAllDocuments();
        target.reset();
        reports.reset();
        frame.reset();
    }

    // A null document gives a null view, so tests can pass OpenDocumentFile's result straight in
    // and then ASSERT_NE; a first view of another class also gives null.
    CReportView* ViewOf(CDocument* doc)
    {
        return doc ? dynamic_cast<CReportView*>(doc->GetFirstView()) : nullptr;
    }

    // Sample tables built fresh for each test instance; GroupedMaterials combines them into a
    // grouped print spec.
    MemoryRows suppliers = Suppliers();
    MemoryRows materials = Materials();

    PrintListSpec GroupedMaterials() { return ::GroupedMaterials(materials, suppliers); }

    // Prints the grouped materials list as list kind 2 with the report question skipped, so no
    // OK/Cancel box is shown. It returns the view of the newest document; when a print is refused,
    // no document is added, so this is the earlier report's view; it is null only when no document
    // exists at all.
    CReportView* PrintMaterials()
    {
        PrintListSpec spec = GroupedMaterials();
        target->Engine().ListKind = 2;
        target->Engine().SkipReportPrompt = 1;
        target->PrintListToReport(&spec, nullptr);
        if (reports->GetDocumentCount() == 0) return nullptr;
        return ViewOf(reports->GetDocuments().back());
    }

    // Linear scan for the first block whose whole text equals text; it returns an invalid block
    // when there is none, which callers turn into an ASSERT. Duplicate lines resolve to the first
    // one.
    static const QTextBlock BlockOf(CReportView* view, const QString& text)
    {
        for (QTextBlock b = view->TextDocument()->firstBlock(); b.isValid(); b = b.next())
            if (b.text() == text) return b;
        return {};
    }
    // QTextCursor::charFormat reports the character before the cursor, so the cursor is moved one
    // character into the block to read its first character's format.
    static QTextCharFormat FormatOf(const QTextBlock& block)
    {
        QTextCursor c(block);
        c.movePosition(QTextCursor::NextCharacter);
        return c.charFormat();
    }
    // Compares faces by the first family name only; a format with no families gives an empty
    // string, which then fails the face checks.
    static QString Face(const QTextCharFormat& f)
    {
        const QStringList families = f.fontFamilies().toStringList();
        return families.isEmpty() ? QString() : families.front();
    }
};

// The clipboard is set before the print to prove that the engine's lines reach the view directly
// and not by a paste.
TEST_F(ReportWindow, APrintOpensAReportHoldingTheEngineLinesStyledByCode)
{
    QApplication::clipboard()->setText(QStringLiteral("what the user copied"));
    CReportView* view = PrintMaterials();
    ASSERT_NE(view, nullptr);
    // The view keeps the list kind it printed, while the engine's ListKind is reset to -1 once the
    // print returns.
    EXPECT_EQ(view->ReportListKind, 2);
    EXPECT_EQ(target->Engine().ListKind, -1);
    QCoreApplication::processEvents(); // the styles follow once the print has returned
    EXPECT_FALSE(view->StylesPending);

    const QString text = view->TextDocument()->toPlainText();
    // The text starts with an empty block, hence the leading "\n" before the first base line.
    EXPECT_TRUE(text.startsWith(QStringLiteral("\nSupplier :\nSupplierRef :    \tS01\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("|1   |M100    |Cement 50kg     |     $8.50|\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("LISTPRICE  TOTAL :  $0.35\n")));
    // The lines never passed through the clipboard.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("what the user copied"));

    // Expected look of one printed line: face, boldness and an explicit colour, or none.
    struct Case
    {
        const char* line;
        const char* face;
        bool bold;
        QColor colour; // invalid: automatic
    } cases[] = {
        {"Supplier :", "Arial", true, {}},
        {"SupplierRef :    \tS01", "Arial", true, {}},
        {"|Seq |Material|Description     |UnitCost  |", "Lucida Console", false, {}}, // no bold on Lucida
        {"|1   |M100    |Cement 50kg     |     $8.50|", "Lucida Console", false, {}},
        {"|----|--------|----------------|----------|", "Lucida Console", false, {}},
        {"LISTPRICE  TOTAL :  $53.50", "Arial", true, QColor(255, 0, 0)},
    };
    // Each line is found by its exact text and checked on its first character only.
    for (const auto& c : cases) {
        const QTextBlock block = BlockOf(view, QString::fromStdString(c.line));
        ASSERT_TRUE(block.isValid()) << c.line;
        const QTextCharFormat f = FormatOf(block);
        EXPECT_EQ(Face(f), QString::fromLatin1(c.face)) << c.line;
        EXPECT_EQ(f.fontWeight() == QFont::Bold, c.bold) << c.line;
        if (c.colour.isValid())
            EXPECT_EQ(f.foreground().color(), c.colour) << c.line;
        else
            EXPECT_EQ(f.foreground().style(), Qt::NoBrush) << c.line;
    }
    // Base lines are 11 pixels, the report's own lines 8.
    EXPECT_DOUBLE_EQ(FormatOf(BlockOf(view, QStringLiteral("Supplier :"))).fontPointSize(),
                     11 * 1440 / view->logicalDpiY() / 20.0);
    EXPECT_DOUBLE_EQ(FormatOf(BlockOf(view, QStringLiteral("|1   |M100    |Cement 50kg     |     $8.50|")))
                         .fontPointSize(),
                     8 * 1440 / view->logicalDpiY() / 20.0);
    // The substitutes give the report's faces a fixed pitch.
    const QFontInfo info(
        FormatOf(BlockOf(view, QStringLiteral("|1   |M100    |Cement 50kg     |     $8.50|"))).font());
    EXPECT_TRUE(info.fixedPitch()) << info.family().toStdString();
}

// Adds one line for each style code and checks the format that the code gives. Style 12 has no
// name and is expected to look like AsInserted (Lucida Console, 8 pixels), while Title is the only
// 19-pixel case.
TEST_F(ReportWindow, EveryStyleCodeGivesItsLinesTheirFormat)
{
    CReportView* view = ViewOf(reports->OpenDocumentFile(nullptr));
    ASSERT_NE(view, nullptr);
    const int dpi = view->logicalDpiY();
    // Same pixel-to-point conversion as the first test, with integer division before the /20.0.
    auto points = [dpi](int pixels) { return pixels * 1440 / dpi / 20.0; };
    struct Case
    {
        const char* line;
        int style;
        const char* face;
        bool bold;
        QColor colour; // invalid: automatic
        double size;
    } cases[] = {
        {"rule", ReportLineStyle::AsInserted, "Lucida Console", false, {}, points(8)},
        {"base", ReportLineStyle::Base, "Arial", true, {}, points(11)},
        {"base again", ReportLineStyle::Base, "Arial", true, {}, points(11)},
        {"memo", ReportLineStyle::BaseNotBold, "Arial", false, {}, points(11)},
        {"header", ReportLineStyle::Header, "Lucida Console", false, {}, points(8)},
        {"row end", ReportLineStyle::RowLast, "Lucida Console", false, {}, points(8)},
        {"row", ReportLineStyle::RowOther, "Lucida Console", false, {}, points(8)},
        {"unchanged", ReportLineStyle::Unchanged, "Lucida Console", false, {}, points(8)},
        {"subtotal", ReportLineStyle::Red, "Arial", true, QColor(255, 0, 0), points(11)},
        {"total", ReportLineStyle::DarkBlue, "Arial", true, QColor(0, 0, 120), points(11)},
        {"green", ReportLineStyle::DarkGreen, "Arial", true, QColor(0, 120, 0), points(11)},
        {"other code", 12, "Lucida Console", false, {}, points(8)},
        {"title", ReportLineStyle::Title, "Arial", true, {}, points(19)},
        // A line holding a line break is two blocks of one style.
        {"first half\nsecond half", ReportLineStyle::Red, "Arial", true, QColor(255, 0, 0), points(11)},
    };
    // The index passed with each line is its position in the report.
    int index = 0;
    for (const auto& c : cases)
        view->AddReportLine(std::string(c.line) + "\r\n", index++, c.style);
    // Formats are applied here synchronously rather than in the deferred pass that a print
    // triggers through the event loop.
    view->ApplyPendingStyles();
    for (const auto& c : cases) {
        // Splitting on '\n' checks both blocks of the "first half\nsecond half" case, which must
        // share the Red format.
        for (const QString& part : QString::fromLatin1(c.line).split(u'\n')) {
            const QTextBlock block = BlockOf(view, part);
            ASSERT_TRUE(block.isValid()) << c.line;
            const QTextCharFormat f = FormatOf(block);
            EXPECT_EQ(Face(f), QString::fromLatin1(c.face)) << c.line;
            EXPECT_EQ(f.fontWeight() == QFont::Bold, c.bold) << c.line;
            // No grid-line mode is set here, so no style may underline.
            EXPECT_FALSE(f.fontUnderline()) << c.line;
            EXPECT_DOUBLE_EQ(f.fontPointSize(), c.size) << c.line;
            if (c.colour.isValid())
                EXPECT_EQ(f.foreground().color(), c.colour) << c.line;
            else
                EXPECT_EQ(f.foreground().style(), Qt::NoBrush) << c.line;
        }
    }
}

// Formats are held per block, not per displayed line, so a wrapped table row must keep one face
// and colour across all of its wrapped pieces.
TEST_F(ReportWindow, StylesStayOnTheirLinesWhenLinesWrap)
{
    // A window so narrow that every table line wraps into several displayed lines.
    frame->resize(260, 400);
    CReportView* view = PrintMaterials();
    ASSERT_NE(view, nullptr);
    // 120 pixels is far narrower than a 43-character table row, so every row wraps into several
    // displayed lines.
    view->resize(120, 300);
    // Lets the pending styles and the relayout after the resize run before the formats are read.
    QCoreApplication::processEvents();
    const QTextCharFormat subtotal = FormatOf(BlockOf(view, QStringLiteral("LISTPRICE  TOTAL :  $0.35")));
    EXPECT_EQ(subtotal.foreground().color(), QColor(255, 0, 0));
    const QTextCharFormat row =
        FormatOf(BlockOf(view, QStringLiteral("|1   |M200    |Wall tie        |     $0.35|")));
    EXPECT_EQ(Face(row), QStringLiteral("Lucida Console"));
    EXPECT_EQ(row.foreground().style(), Qt::NoBrush);
}

// A second print of the same list kind while the first report is open must be refused with one
// warning box, leaving the open report's text untouched.
TEST_F(ReportWindow, ASecondPrintOfTheSameKindIsRefused)
{
    ASSERT_NE(PrintMaterials(), nullptr);
    QCoreApplication::processEvents();
    // Text captured after the deferred styles have run, so the comparison at the end sees only
    // changes that the refused print would make.
    const QString before = ViewOf(reports->GetDocuments().front())->TextDocument()->toPlainText();
    // Cleared so that only the boxes from the second print are counted.
    boxes.Clear();
    PrintMaterials();
    EXPECT_EQ(reports->GetDocumentCount(), 1);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().caption, QStringLiteral("Open Printout Found !!"));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Operation Cancelled !!\nClose previous Printout First !!"));
    // Only the icon bits of the flags are compared, so button flags do not matter.
    EXPECT_EQ(boxes.Last().flags & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(ViewOf(reports->GetDocuments().front())->TextDocument()->toPlainText(), before);
}

// Without SkipReportPrompt set, the print asks its question first; the queued IDCANCEL answers it,
// so two boxes appear (the question, then the cancellation notice) and no document opens.
TEST_F(ReportWindow, CancelAtTheQuestionOpensNoReport)
{
    boxes.Answer(IDCANCEL);
    PrintListSpec spec = GroupedMaterials();
    target->Engine().ListKind = 0;
    target->PrintListToReport(&spec, nullptr);
    EXPECT_EQ(reports->GetDocumentCount(), 0);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Records()[0].text,
              QStringLiteral("Press \"Cancel\" to abort, or \"OK\" to open report."));
    EXPECT_EQ(boxes.Records()[1].text, QStringLiteral("Operation cancelled !!."));
}

// Opening the first view fills the shared fonts with the run's defaults, and the document is
// titled as an RTF document.
TEST_F(ReportWindow, ANewViewSetsTheDefaultFontsOfTheRun)
{
    CReportView* view = ViewOf(reports->OpenDocumentFile(nullptr));
    ASSERT_NE(view, nullptr);
    const ReportFonts& fonts = TheReportFonts();
    EXPECT_EQ(fonts.DisplayFont.FaceName, "Lucida Console");
    EXPECT_EQ(fonts.DisplayFont.Height, -8);
    EXPECT_EQ(fonts.DisplayFont.CharSet, 255);
    EXPECT_EQ(fonts.PrintFont.Height, -25);
    EXPECT_EQ(fonts.HeaderFont.FaceName, "Arial");
    EXPECT_EQ(fonts.HeaderFont.Height, -34);
    EXPECT_EQ(fonts.HeaderFont.Weight, 700);
    // The mirror font stays unset until the mirror command switches it on.
    EXPECT_FALSE(fonts.MirrorFont.IsSet());
    EXPECT_EQ(fonts.ClosingViewIsRtf, 1);
    EXPECT_EQ(view->GetDocument()->GetTitle().endsWith(QStringLiteral(" - RTF Document")), true);
}

// CModalDialogHook hands each modal dialog to the next queued handler; since none is queued before
// OnMirrorDisplayFont, that command must finish without one.
TEST_F(ReportWindow, MirrorAndPrinterFontCommands)
{
    CReportView* view = ViewOf(reports->OpenDocumentFile(nullptr));
    ASSERT_NE(view, nullptr);
    ReportFonts& fonts = TheReportFonts();
    // Switching the mirror on rebuilds the mirror font from the display font, without a dialog.
    CModalDialogHook dialogs;
    view->OnMirrorDisplayFont();
    EXPECT_EQ(fonts.MirrorState, 1);
    EXPECT_EQ(fonts.MirrorFont.FaceName, fonts.DisplayFont.FaceName);
    // Heights are negative, so a smaller value here is a larger font.
    EXPECT_LT(fonts.MirrorFont.Height, fonts.DisplayFont.Height); // scaled up to the printer
    EXPECT_TRUE(view->MirrorFontObject.has_value());

    // Choosing a printer font switches the mirror off.
    dialogs.Push([](QDialog* d) {
        auto* fd = qobject_cast<QFontDialog*>(d);
        QFont f(QStringLiteral("Liberation Mono"));
        f.setPixelSize(10);
        fd->setCurrentFont(f);
        d->accept();
    });
    view->OnSelectPrinterFont();
    EXPECT_EQ(fonts.MirrorState, 0);
    EXPECT_EQ(fonts.PrintFont.FaceName, "Liberation Mono");
    // The view's body font follows the newly stored printer font at once.
    EXPECT_EQ(view->BodyFont().family(), QStringLiteral("Liberation Mono"));
}

// The printer-font dialog opens on the stored font as it is, and a style
// chosen alone keeps the stored size.
TEST_F(ReportWindow, ThePrinterFontDialogOpensOnTheStoredFontAndBoldAloneKeepsItsSize)
{
    CReportView* view = ViewOf(reports->OpenDocumentFile(nullptr));
    ASSERT_NE(view, nullptr);
    ReportFonts& fonts = TheReportFonts();
    // Kept to compare sizes and faces, and to restore the shared fonts at the end.
    const ReportFontSetting stored = fonts.PrintFont;
    // Preconditions: the stored printer font starts as normal weight and upright, so any boldness
    // seen later comes from the dialog.
    ASSERT_EQ(stored.Weight, 400);
    ASSERT_EQ(stored.Italic, 0);
    CModalDialogHook dialogs;
    QFont opened;
    dialogs.Push([&](QDialog* d) {
        auto* fd = qobject_cast<QFontDialog*>(d);
        // Records the font the dialog opened on, before anything is changed in it.
        opened = fd->currentFont();
        QFont bold = opened;
        // Only the style name changes, so the chosen font keeps the size the dialog opened with.
        bold.setStyleName(QStringLiteral("Bold"));
        fd->setCurrentFont(bold);
        d->accept();
    });
    view->OnSelectPrinterFont();
    EXPECT_FALSE(opened.italic()) << opened.styleName().toStdString();
    EXPECT_FALSE(opened.bold()) << opened.styleName().toStdString();
    // 25 units of a 360-dpi page are 5 points.
    EXPECT_EQ(opened.pointSize(), 5);
    EXPECT_EQ(fonts.PrintFont.Weight, 700);
    EXPECT_EQ(fonts.PrintFont.Italic, 0);
    // The size stored after OK equals the size stored before, not a value re-derived from the
    // dialog's point size.
    EXPECT_EQ(fonts.PrintFont.Height, stored.Height);
    // The stored face is the family the stored setting actually resolves to on this system, which
    // can differ from the name first stored.
    EXPECT_EQ(fonts.PrintFont.FaceName, QFontInfo(view->FontFromSetting(stored)).family().toStdString());
    // Puts the shared printer font back for the rest of this test's teardown.
    fonts.PrintFont = stored;
}

// The fonts a view's report prints in, as pdffonts names them.
QString PrintedFonts(const CReportView& view)
{
    // The directory and the PDF are deleted when this returns, after pdffonts has already read the
    // file.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    EXPECT_TRUE(ReportPrintJob::ForView(view).PrintTo(printer));
    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), {pdf});
    // If pdffonts is missing or runs past 30 seconds, this expectation fails and the list comes
    // back empty.
    EXPECT_TRUE(pdffonts.waitForFinished(30000));
    QStringList names;
    for (const QString& line : QString::fromUtf8(pdffonts.readAllStandardOutput()).split('\n').mid(2))
        if (!line.isEmpty()) names << line.section(' ', 0, 0).section('+', -1);
    names.sort();
    return names.join(' ');
}

// Accepting the header-font dialog unchanged must keep the stored header font exactly and print
// the same fonts as before; choosing another face must store that face.
TEST_F(ReportWindow, HeaderFontOkWithoutAChangeKeepsTheStoredFontAndThePrintedHeader)
{
    CReportView* view = PrintMaterials();
    ASSERT_NE(view, nullptr);
    // Sets a page header for the test so the header font is actually printed, and restores the
    // previous header text even when an ASSERT returns early.
    struct HeaderText
    {
        std::string kept = AppPageSetup().HeaderText;
        HeaderText() { AppPageSetup().HeaderText = "File: &f"; }
        ~HeaderText() { AppPageSetup().HeaderText = kept; }
    } header;
    ReportFonts& fonts = TheReportFonts();
    const ReportFontSetting stored = fonts.HeaderFont;
    ASSERT_EQ(stored.FaceName, "Arial");
    ASSERT_EQ(stored.Weight, 700);
    // Applies the report's styles before printing, so the printed fonts are the styled ones.
    view->ApplyPendingStyles();
    const QString printedBefore = PrintedFonts(*view);
    // The bold header face must appear in the PDF for the later comparison to mean anything.
    EXPECT_TRUE(printedBefore.contains(QStringLiteral("Bold"))) << printedBefore.toStdString();

    CModalDialogHook dialogs;
    QFont opened;
    dialogs.Push([&](QDialog* d) {
        opened = qobject_cast<QFontDialog*>(d)->currentFont();
        d->accept();
    });
    // The queued handler reads the dialog's starting font and accepts it without a change.
    view->OnSelectHeaderFont();
    // The dialog opens on the installed face standing in for Arial, in bold.
    EXPECT_EQ(opened.family(), QStringLiteral("Liberation Sans"));
    EXPECT_TRUE(opened.bold());
    EXPECT_EQ(fonts.HeaderFont, stored);
    // Compared as std::string so a failure prints both font lists readably.
    EXPECT_EQ(PrintedFonts(*view).toStdString(), printedBefore.toStdString());

    // A font chosen in the dialog is the one stored.
    dialogs.Push([](QDialog* d) {
        // A plain 12-point serif, so the stored weight must leave 700.
        QFont serif(QStringLiteral("Liberation Serif"), 12);
        qobject_cast<QFontDialog*>(d)->setCurrentFont(serif);
        d->accept();
    });
    view->OnSelectHeaderFont();
    EXPECT_EQ(fonts.HeaderFont.FaceName, "Liberation Serif");
    EXPECT_NE(fonts.HeaderFont.Weight, 700);
}

// A 400-character row makes MaxLineWidth exceed TooWideLimit: the first box must say the printout
// is far too wide, the display font shrinks from height -8 to -7, and the last box suggests
// Preview.
TEST_F(ReportWindow, AFarTooWideReportIsToldOnceAndGetsTheSmallerFont)
{
    CReportView* view = ViewOf(reports->OpenDocumentFile(nullptr));
    ASSERT_NE(view, nullptr);
    std::string wide(400, 'W');
    view->AddReportLine(wide + "\r\n", 0, ReportLineStyle::RowLast);
    // Cleared after the line is added, so only the boxes raised by applying the styles are
    // counted.
    boxes.Clear();
    view->ApplyPendingStyles();
    ASSERT_GT(view->MaxLineWidth, view->TooWideLimit);
    ASSERT_GE(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Records()[0].text.startsWith(QStringLiteral("This printout is far too wide for\n")));
    EXPECT_TRUE(view->WideReport);
    EXPECT_EQ(TheReportFonts().DisplayFont.Height, -7);
    EXPECT_EQ(boxes.Last().text,
              QStringLiteral("If this document is too large for normal view,\nthen use \"Preview\" "
                             "from the \"Report\" menu !!"));
}

// Each case prints one line of the given number of columns into a view narrower than every case,
// and checks which face and height the display font ends with, whether the report counts as very
// wide, and which boxes are shown. Starting in Lucida Console, 107 and 143 columns keep height -8,
// 151 and 192 drop to -7 and are very wide, and 260 also gets the too-wide message; starting in
// Courier New, 107 columns stay in Courier at -11, while 151 and 192 switch to Lucida Console at
// -8.
TEST_F(ReportWindow, LineWidthsAreMeasuredOnTheScaleOfTheWideReportLimits)
{
    // A rule or a row of so many columns, in a report window narrower than all of them.
    auto line = [](int columns, bool rule) {
        const std::string row = "|1   |M100    |Cement 50kg     |     $8.50|";
        std::string text;
        while (static_cast<int>(text.size()) < columns)
            text += rule ? std::string(1, '=') : row;
        return text.substr(0, static_cast<size_t>(columns));
    };
    const QString tooWide = QStringLiteral("This printout is far too wide for\n");
    const QString hint = QStringLiteral("If this document is too large for normal view,");
    struct Case
    {
        int columns;
        bool rule;
        bool courier;     // the report starts in Courier New
        const char* face; // afterwards
        int height;
        bool veryWide;
        bool tooWideMessage;
    } cases[] = {
        {107, true, false, "Lucida Console", -8, false, false},
        {143, false, false, "Lucida Console", -8, false, false},
        {151, true, false, "Lucida Console", -7, true, false},
        {192, true, false, "Lucida Console", -7, true, false},
        {192, false, false, "Lucida Console", -7, true, false},
        {260, true, false, "Lucida Console", -7, true, true},
        {260, false, false, "Lucida Console", -7, true, true},
        {107, true, true, "Courier New", -11, false, false},
        {107, false, true, "Courier New", -11, false, false},
        {151, false, true, "Lucida Console", -8, false, false},
        {192, true, true, "Lucida Console", -8, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + (c.rule ? " rule" : " row") + (c.courier ? " courier" : ""));
        // Reset in each case, since every case changes the shared display font.
        TheReportFonts() = ReportFonts();
        // A zero flag is the case where the report starts in Courier New.
        target->FixedFontFlag = c.courier ? 0 : 1;
        target->Engine().ListKind = 2;
        CReportView* view = ViewOf(reports->OpenDocumentFile(nullptr));
        ASSERT_NE(view, nullptr);
        // 500 pixels wide keeps the viewport under 107 columns of 6 pixels (642), which the next
        // check asserts, so every case counts as wide.
        view->GetParentFrame()->resize(500, 400);
        QCoreApplication::processEvents();
        ASSERT_LT(view->Edit()->viewport()->width(), 107 * 6);
        ASSERT_EQ(Face(view->CurrentFormat), c.courier ? "Courier New" : "Lucida Console");
        // Added as RowLast so the line is set in the report's own font, which is the font being
        // measured.
        view->AddReportLine(line(c.columns, c.rule) + "\r\n", 0, ReportLineStyle::RowLast);
        // Only the boxes from ApplyPendingStyles are counted.
        boxes.Clear();
        view->ApplyPendingStyles();
        EXPECT_TRUE(view->WideReport);
        EXPECT_EQ(view->VeryWideReport, c.veryWide);
        EXPECT_EQ(Face(view->CurrentFormat), QString::fromLatin1(c.face));
        EXPECT_EQ(TheReportFonts().DisplayFont.FaceName, c.face);
        EXPECT_EQ(TheReportFonts().DisplayFont.Height, c.height);
        bool toldTooWide = false, hinted = false;
        for (const auto& box : boxes.Records()) {
            toldTooWide = toldTooWide || box.text.startsWith(tooWide);
            hinted = hinted || box.text.startsWith(hint);
        }
        EXPECT_EQ(toldTooWide, c.tooWideMessage);
        // The Preview hint is expected exactly when the report ends in Lucida Console.
        EXPECT_EQ(hinted, std::string(c.face) == "Lucida Console");
        // Closing before the next case lets it open a fresh view.
        reports->CloseAllDocuments();
    }
    // The two-byte é counts as one column, and the whole line is expected to measure three columns
    // of 6 pixels.
    EXPECT_EQ(MeasureReportLine("\t|\xC3\xA9=\r\n", false), 3 * 6); // columns, not bytes
}

// With solid grid lines the report's own format and its header and row lines are underlined, while
// the dashed separator and the base lines are not.
TEST_F(ReportWindow, SolidLinesUnderlineTheReportAndItsRowsButNotTheOtherRowLines)
{
    target->Engine().GridLineMode.Set(GridLine::Solid);
    CReportView* view = PrintMaterials();
    ASSERT_NE(view, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->UnderlineRows);
    // Each case names one line and its expected underline and weight; an empty line text stands
    // for the separator of dashes.
    struct Case
    {
        const char* line;
        bool underlined;
        bool bold;
    } cases[] = {
        {"|Seq |Material|Description     |UnitCost  |", true, false}, // 2: no bold on Lucida Console
        {"|1   |M100    |Cement 50kg     |     $8.50|", true, false}, // 3
        {"", false, false},                                           // 4, see below
        {"MATERIALS FROM SUPPLIER :", false, true},                   // 0: the base format
    };
    // Each case is taken by value, so the empty marker can be replaced in this copy without
    // touching the table.
    for (auto c : cases) {
        // The '-' line between groups has the full width outside the dotted mode.
        const std::string dashes(107, '-');
        if (!*c.line) c.line = dashes.c_str();
        const QTextBlock block = BlockOf(view, QString::fromLatin1(c.line));
        ASSERT_TRUE(block.isValid()) << c.line;
        EXPECT_EQ(FormatOf(block).fontUnderline(), c.underlined) << c.line;
        EXPECT_EQ(FormatOf(block).fontWeight() == QFont::Bold, c.bold) << c.line;
    }
    // The report's own format, which lines of style -1 keep, is underlined.
    EXPECT_TRUE(view->CurrentFormat.fontUnderline());
}

// With the fixed font off, list lines use Courier New at 11 pixels; the header is bold there,
// unlike on Lucida Console, and the rows are not.
TEST_F(ReportWindow, WithoutTheFixedFontListsPrintInCourierNewWithBoldHeaders)
{
    target->FixedFontFlag = 0;
    CReportView* view = PrintMaterials();
    ASSERT_NE(view, nullptr);
    QCoreApplication::processEvents();
    const QTextCharFormat header =
        FormatOf(BlockOf(view, QStringLiteral("|Seq |Material|Description     |UnitCost  |")));
    EXPECT_EQ(Face(header), QStringLiteral("Courier New"));
    EXPECT_EQ(header.fontWeight(), QFont::Bold);
    const QTextCharFormat row =
        FormatOf(BlockOf(view, QStringLiteral("|1   |M100    |Cement 50kg     |     $8.50|")));
    EXPECT_EQ(Face(row), QStringLiteral("Courier New"));
    EXPECT_NE(row.fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(row.fontPointSize(), 11 * 1440 / view->logicalDpiY() / 20.0);
}

// A print far longer than a screen is shown from the lines it arrived in,
// read-only; once something needs the text, every line goes in, in order,
// with the format its style gives in a short print, after the font choice
// the widest line made.
TEST_F(ReportWindow, ALongPrintIsShownFromItsLinesAndGoesIntoTheTextWhenNeeded)
{
    // Ten style codes cycled over the lines, including the unnamed code 12.
    const int styles[] = {ReportLineStyle::AsInserted,  ReportLineStyle::Base,
                          ReportLineStyle::BaseNotBold, ReportLineStyle::Header,
                          ReportLineStyle::RowLast,     ReportLineStyle::RowOther,
                          ReportLineStyle::Red,         ReportLineStyle::DarkBlue,
                          ReportLineStyle::Title,       12};
    const std::string wide(400, 'W');
    // Puts a 400-character row first to force the smaller font, then lines numbered from index 1
    // whose text names their style, and applies the styles.
    auto print = [&](CReportView* view, int lines) {
        view->AddReportLine(wide + "\r\n", 0, ReportLineStyle::RowLast);
        for (int i = 0; i < lines; ++i) {
            const int style = styles[i % std::size(styles)];
            view->AddReportLine("line " + std::to_string(i) + " style " + std::to_string(style) + "\r\n",
                                i + 1, style);
        }
        view->ApplyPendingStyles();
    };
    CReportView* shortPrint = ViewOf(reports->OpenDocumentFile(nullptr));
    ASSERT_NE(shortPrint, nullptr);
    // Ten lines are few enough for the text to be filled at once.
    print(shortPrint, int(std::size(styles)));
    ASSERT_FALSE(shortPrint->ShowsStoredLines()) << "a short print goes in at once";
    std::map<int, QTextCharFormat> formatOf;
    // Starts after the wide line and stops at the first empty block; each block's userState holds
    // its style code, so the map collects one reference format per code.
    for (QTextBlock b = shortPrint->TextDocument()->begin().next(); b.isValid() && !b.text().isEmpty();
         b = b.next())
        formatOf[b.userState()] = FormatOf(b);
    // Ten distinct codes must give ten entries; a missing user state would collapse entries.
    ASSERT_EQ(formatOf.size(), std::size(styles));
    // The widest line took the report to the smaller font: the lines set in
    // the report's font have it, the others keep their own.
    const double smaller = 7 * 1440 / shortPrint->logicalDpiY() / 20.0;
    for (const int style :
         std::initializer_list<int>{ReportLineStyle::AsInserted, ReportLineStyle::Header,
                                    ReportLineStyle::RowLast, ReportLineStyle::RowOther, 12})
        EXPECT_DOUBLE_EQ(formatOf[style].fontPointSize(), smaller) << style;
    EXPECT_EQ(Face(formatOf[ReportLineStyle::Base]), QStringLiteral("Arial"));

    // Enough lines for the view to keep them stored instead of writing them into the text.
    constexpr int Lines = 5000;
    CReportView* view = ViewOf(reports->OpenDocumentFile(nullptr));
    ASSERT_NE(view, nullptr);
    print(view, Lines);
    ASSERT_TRUE(view->ShowsStoredLines());
    EXPECT_TRUE(view->Edit()->isReadOnly());
    // While the lines are stored, the edit's document holds at most its one initial block.
    EXPECT_LE(view->Edit()->document()->blockCount(), 1) << "the window holds no text of the lines";
    // The report counts as modified even though its text has not been built yet.
    EXPECT_TRUE(view->GetDocument()->IsModified());
    ASSERT_TRUE(view->WideReport) << "the widest line changes the report's font";
    EXPECT_EQ(TheReportFonts().DisplayFont.Height, -7) << "and its size";
    // The horizontal range comes from the stored lines' widest line, so it is scrollable before
    // any text exists.
    EXPECT_GT(view->Edit()->horizontalScrollBar()->maximum(), 0) << "the wide line can be scrolled to";
    view->CompleteLines();
    ASSERT_FALSE(view->ShowsStoredLines());
    EXPECT_FALSE(view->Edit()->isReadOnly());

    QTextDocument* text = view->Edit()->document();
    EXPECT_EQ(text, view->TextDocument());
    // The wide line is block 0, then 5000 line blocks, then the trailing empty block from the last
    // "\r\n".
    ASSERT_EQ(text->blockCount(), Lines + 2); // the wide line first, an empty block last
    QTextBlock b = text->begin().next();
    for (int i = 0; i < Lines; ++i, b = b.next()) {
        const int style = styles[i % std::size(styles)];
        ASSERT_EQ(b.text().toStdString(), "line " + std::to_string(i) + " style " + std::to_string(style));
        ASSERT_EQ(b.userState(), style) << i;
        // Every line must match the format the short print gave its style, so both fill paths
        // share one style mapping.
        ASSERT_EQ(FormatOf(b), formatOf[style]) << "line " << i;
    }
    EXPECT_TRUE(text->isModified());
    // Filling the text from the stored lines leaves nothing to undo.
    EXPECT_FALSE(text->isUndoAvailable());
}

// The stored lines stand where the text puts them: scrolled to the end or
// the middle, by the keys or by the thumb with the caret left at the start,
// the window draws the lines there, and once they are in the text it shows
// the same picture at the same place, however far a long text is laid out
// yet. Lines of every style code and blank lines after each, so that every
// height counts.
TEST_F(ReportWindow, TheStoredLinesWhereverScrolledDrawWhatTheTextShowsThere)
{
    // Eleven style codes, every one with its own height, so any height difference between stored
    // lines and text would shift the picture.
    const int styles[] = {ReportLineStyle::AsInserted,
                          ReportLineStyle::Base,
                          ReportLineStyle::BaseNotBold,
                          ReportLineStyle::Header,
                          ReportLineStyle::RowLast,
                          ReportLineStyle::RowOther,
                          ReportLineStyle::Red,
                          ReportLineStyle::DarkBlue,
                          ReportLineStyle::DarkGreen,
                          ReportLineStyle::Title,
                          12};
    // Ways of reaching the scrolled position: Ctrl+End, or setting the scroll bar to its end or to
    // its middle.
    enum class Scroll { EndKey, ThumbAtEnd, ThumbInMiddle };
    struct Case
    {
        const char* name;
        int lines;
        Scroll scroll;
    } cases[] = {{"Ctrl+End", 3000, Scroll::EndKey},
                 {"the thumb at the end", 60000, Scroll::ThumbAtEnd},
                 {"the thumb in the middle", 60000, Scroll::ThumbInMiddle}};
    // Each case opens its own view and closes it at the end of the iteration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CReportView* view = ViewOf(reports->OpenDocumentFile(nullptr));
        ASSERT_NE(view, nullptr);
        // An empty first line at index 0, so line i of the loop has index i + 1.
        view->AddReportLine("\r\n", 0, ReportLineStyle::AsInserted);
        for (int i = 0; i < c.lines; ++i) {
            const int style = styles[i % std::size(styles)];
            // Lines come in runs of eleven that alternate filled and blank: i = 0..10 are filled,
            // 11..21 blank, 22..32 filled.
            const bool blank = (i / std::size(styles)) % 2 == 1;
            view->AddReportLine(
                blank ? "\r\n" : "|" + std::to_string(i) + "\tCaf\xc3\xa9 " + std::to_string(style) + "\r\n",
                i + 1, style);
        }
        // Index lines + 1 is the last, which the bottom check looks for.
        view->AddReportLine("The last line\r\n", c.lines + 1, ReportLineStyle::RowLast);
        view->ApplyPendingStyles();
        ASSERT_TRUE(view->ShowsStoredLines());
        // Without focus no caret is drawn, so the two grabs can be compared pixel for pixel.
        view->Edit()->clearFocus();
        QCoreApplication::processEvents();

        QScrollBar* bar = view->Edit()->verticalScrollBar();
        if (c.scroll == Scroll::EndKey) {
            QTest::keyClick(view->Edit(), Qt::Key_End, Qt::ControlModifier);
        } else {
            bar->setValue(c.scroll == Scroll::ThumbAtEnd ? bar->maximum() : bar->maximum() / 2);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(view->ShowsStoredLines()) << "moving about needs no text";
        ASSERT_GT(bar->value(), 0);
        const ReportLinesLayout* layout = view->StoredLinesLayout();
        if (c.scroll != Scroll::ThumbInMiddle) {
            EXPECT_EQ(bar->value(), bar->maximum());
            // The last visible pixel row in document coordinates; LineAt maps it to a stored line
            // index.
            const int bottom = bar->value() + view->Edit()->viewport()->height() - 1;
            EXPECT_EQ(layout->LineAt(bottom), std::size_t(c.lines + 1)) << "the last line is at the bottom";
        }
        // Picture drawn from the stored lines, compared later with the one drawn from the text.
        const QImage stored = view->Edit()->viewport()->grab().toImage();
        const int scrolled = bar->value();
        const int storedHeight = bar->maximum();

        // Once the text exists, the scroll bar must keep the same value and range, and the
        // viewport must draw the same pixels.
        view->CompleteLines();
        ASSERT_FALSE(view->ShowsStoredLines());
        view->Edit()->clearFocus();
        EXPECT_EQ(bar->value(), scrolled) << "the same line at the top";
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->value(), scrolled) << "and still there as the text is laid out on";
        // Forces layout of the whole document, so the range below is the final text height and not
        // an estimate from a partial layout.
        view->TextDocument()->documentLayout()->documentSize(); // laid out to its end
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->maximum(), storedHeight) << "the text is as high as the stored lines";
        EXPECT_EQ(bar->value(), scrolled);
        QCoreApplication::processEvents();
        // The last layout pass must finish before the grab, hence the extra processEvents above.
        EXPECT_EQ(view->Edit()->viewport()->grab().toImage(), stored);
        reports->CloseAllDocuments();
    }
}

// Moving about the stored lines needs no text: a click places the caret on
// the line under it after the window was paged down, the keys move it and
// select, Copy takes the selection, Select All and a find select on the
// lines. Only a key that changes the text takes the lines in, and it goes
// where the caret was, in place of the selection; the text asked for holds
// every line; closing the window before loses nothing else.
TEST_F(ReportWindow, TheStoredLinesTakeClicksKeysFindsAndCopiesAndOnlyAnEditMakesTheText)
{
    // Makes a view of 3000 RowLast lines "row i of bricks", which are kept as stored lines.
    auto print = [&] {
        CReportView* view = ViewOf(reports->OpenDocumentFile(nullptr));
        for (int i = 0; i < 3000; ++i)
            view->AddReportLine("row " + std::to_string(i) + " of bricks\r\n", i, ReportLineStyle::RowLast);
        view->ApplyPendingStyles();
        return view;
    };
    CReportView* typed = print();
    ASSERT_TRUE(typed->ShowsStoredLines());
    QWidget* viewport = typed->Edit()->viewport();
    QScrollBar* bar = typed->Edit()->verticalScrollBar();
    // Three page downs scroll away from the top, so the click test also checks the scroll offset.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(typed->Edit(), Qt::Key_PageDown);
    const int scrolled = bar->value();
    ASSERT_GT(scrolled, 0);
    // A point two 'W' widths and an 8-pixel margin into the viewport, 30 pixels down; its line
    // comes from the stored layout at the scrolled height.
    const QPoint at(8 + 2 * QFontMetrics(typed->StoredLineFormat(0).font()).horizontalAdvance('W'), 30);
    const std::size_t line = typed->StoredLinesLayout()->LineAt(scrolled + at.y());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    ASSERT_TRUE(typed->ShowsStoredLines()) << "a click needs no text";
    EXPECT_EQ(bar->value(), scrolled);
    // A click places caret and anchor on the same place, so nothing is selected.
    const ReportLinePlace clicked = typed->StoredCaret();
    EXPECT_EQ(clicked.Line, line);
    EXPECT_GT(clicked.Column, 0);
    EXPECT_EQ(typed->StoredAnchor(), clicked);

    // The keys that move about, each with the place it leaves the caret at.
    const int length = int(QStringLiteral("row %1 of bricks").arg(line).size());
    // Each key press starts from the place the previous case left; anchor and caret must agree
    // after each, since no Shift is held.
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        ReportLinePlace caret;
    } moves[] = {
        {Qt::Key_Right, {}, {line, clicked.Column + 1}},
        {Qt::Key_Home, {}, {line, 0}},
        {Qt::Key_End, {}, {line, length}},
        {Qt::Key_Right, {}, {line + 1, 0}},
        {Qt::Key_Left, {}, {line, length}},
        {Qt::Key_Down, {}, {line + 1, length}}, // the same x, in a fixed-pitch face
        {Qt::Key_Home, Qt::ControlModifier, {0, 0}},
        {Qt::Key_Right, Qt::ControlModifier, {0, 4}},
        {Qt::Key_End, Qt::ControlModifier, {2999, 18}},
        {Qt::Key_Up, {}, {2998, 18}},
    };
    for (const Case& c : moves) {
        QTest::keyClick(typed->Edit(), c.key, c.modifiers);
        EXPECT_EQ(typed->StoredCaret(), c.caret) << c.key << " " << int(c.modifiers);
        EXPECT_EQ(typed->StoredAnchor(), c.caret) << c.key;
    }
    EXPECT_EQ(bar->value(), bar->maximum()) << "the caret kept in view";
    QTest::keyClick(typed->Edit(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(typed->Edit(), Qt::Key_PageDown);
    EXPECT_GT(typed->StoredCaret().Line, 10u);
    EXPECT_GT(bar->value(), 0);
    QTest::keyClick(typed->Edit(), Qt::Key_PageUp);
    // Page up from the page below returns to the first lines at the same x, here column 0.
    EXPECT_LE(typed->StoredCaret().Line, 1u) << "back a page";
    EXPECT_EQ(typed->StoredCaret().Column, 0) << "at the same x";
    EXPECT_EQ(bar->value(), 0);

    // A selection by Shift and by the mouse, copied as the text would be.
    bar->setValue(scrolled);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::keyClick(typed->Edit(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(typed->Edit(), Qt::Key_End, Qt::ShiftModifier);
    // Shift+Down then Shift+End selects from the click column to the end of the clicked line, and
    // the whole next line.
    const QString expected = QStringLiteral("row %1 of bricks").arg(line).mid(clicked.Column) + "\n" +
                             QStringLiteral("row %1 of bricks").arg(line + 1);
    QApplication::clipboard()->clear();
    QTest::keyClick(typed->Edit(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    // The copy also carries RTF, not only plain text.
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/rtf")));
    QApplication::clipboard()->clear();
    // Registers the Copy command so its enabled state and dispatch can be tested through the
    // frame.
    frame->NewCommandAction(ID_EDIT_COPY, QStringLiteral("command"));
    frame->UpdateCommandUI(ID_EDIT_COPY);
    EXPECT_TRUE(frame->CommandAction(ID_EDIT_COPY)->isEnabled());
    ASSERT_TRUE(frame->DispatchCommand(ID_EDIT_COPY));
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    // A drag: press at the click point, a move with the left button held (button NoButton, buttons
    // LeftButton), then release below.
    const QPoint below(at.x() + 40, at.y() + 60);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QMouseEvent drag(QEvent::MouseMove, below, viewport->mapToGlobal(below), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &drag);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, below);
    // The anchor stays where the press was and the caret follows the mouse to a later line.
    EXPECT_EQ(typed->StoredAnchor(), clicked);
    EXPECT_GT(typed->StoredCaret().Line, clicked.Line);
    ASSERT_TRUE(typed->ShowsStoredLines()) << "a selection needs no text";

    // A typed key takes the lines in and replaces the selection with itself.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::keyClick(typed->Edit(), Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(typed->Edit(), QStringLiteral("!"));
    ASSERT_FALSE(typed->ShowsStoredLines());
    EXPECT_EQ(bar->value(), scrolled);
    QTextDocument* text = typed->Edit()->document();
    EXPECT_EQ(text->findBlockByNumber(int(line)).text(),
              QStringLiteral("row %1 of bricks").arg(line).left(clicked.Column) + "!");
    // The last line sits just before the trailing empty block.
    EXPECT_EQ(text->lastBlock().previous().text(), QStringLiteral("row 2999 of bricks"));

    // The commands on the report's text are there while its lines are shown;
    // Select All and a find select on the lines.
    CReportView* found = print();
    // Something on the clipboard, so Paste has content to be enabled for.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    for (const UINT id : {ID_EDIT_FIND, ID_EDIT_REPLACE, ID_EDIT_SELECT_ALL, ID_EDIT_PASTE, ID_EDIT_UNDO})
        frame->NewCommandAction(id, QStringLiteral("command"));
    auto enabled = [&](UINT id) {
        frame->UpdateCommandUI(id);
        return frame->CommandAction(id)->isEnabled();
    };
    for (const UINT id : {ID_EDIT_FIND, ID_EDIT_REPLACE, ID_EDIT_SELECT_ALL, ID_EDIT_PASTE})
        EXPECT_TRUE(enabled(id)) << id;
    // Undo stays disabled because nothing has been typed.
    EXPECT_FALSE(enabled(ID_EDIT_UNDO));
    ASSERT_TRUE(frame->DispatchCommand(ID_EDIT_SELECT_ALL));
    EXPECT_EQ(found->StoredAnchor(), ReportLinePlace{});
    EXPECT_EQ(found->StoredCaret(), (ReportLinePlace{2999, 18}));
    ASSERT_TRUE(frame->DispatchCommand(ID_EDIT_FIND));
    EXPECT_TRUE(found->ShowsStoredLines());
    // Each find sets the caret to from with the keys and expects the match's start, or the default
    // place when nothing should be found.
    struct Find
    {
        const char* what;
        bool matchCase, wholeWord, down;
        ReportLinePlace from, found;
    } finds[] = {
        {"row 2999", false, false, true, {}, {2999, 0}},
        {"ROW 12 ", false, false, true, {}, {12, 0}},
        {"ROW 12 ", true, false, true, {}, {}},
        {"row 1", false, true, true, {5, 0}, {1, 0}}, // once round, a whole word
        {"of", false, false, false, {3, 2}, {2, 6}},  // up from inside a line
        {"bricks", false, false, false, {0, 0}, {2999, 12}},
    };
    for (const Find& f : finds) {
        FindOptions options;
        options.What = QString::fromUtf8(f.what);
        options.MatchCase = f.matchCase;
        options.WholeWord = f.wholeWord;
        options.Down = f.down;
        // The default place marks a find that must fail.
        const bool expectFound = !(f.found == ReportLinePlace{});
        // Start each find from its own place.
        QTest::keyClick(found->Edit(), Qt::Key_Home, Qt::ControlModifier);
        for (std::size_t i = 0; i < f.from.Line; ++i)
            QTest::keyClick(found->Edit(), Qt::Key_Down);
        for (int i = 0; i < f.from.Column; ++i)
            QTest::keyClick(found->Edit(), Qt::Key_Right);
        ASSERT_EQ(found->StoredCaret(), f.from) << f.what;
        const int boxesBefore = boxes.Count();
        EXPECT_EQ(found->Finder()->FindNext(options), expectFound) << f.what;
        if (expectFound) {
            EXPECT_EQ(found->StoredAnchor(), f.found) << f.what;
            // Compared ignoring case, since the case-insensitive finds select text that differs in
            // case from What.
            EXPECT_EQ(found->SelectedLinesText().toLower(), options.What.toLower()) << f.what;
        } else {
            // A failed find reports itself with exactly one box.
            EXPECT_EQ(boxes.Count(), boxesBefore + 1) << f.what;
        }
    }
    EXPECT_TRUE(found->ShowsStoredLines()) << "finding needs no text";
    // A Replace changes the text: it takes the lines in, the match still selected.
    FindOptions replace;
    replace.What = QStringLiteral("row 2999");
    replace.With = QStringLiteral("last row");
    ASSERT_TRUE(found->Finder()->FindNext(replace));
    found->Finder()->ReplaceOne(replace);
    EXPECT_FALSE(found->ShowsStoredLines());
    EXPECT_EQ(found->Edit()->document()->findBlockByNumber(2999).text(),
              QStringLiteral("last row of bricks"));

    CReportView* asked = print();
    ASSERT_TRUE(asked->ShowsStoredLines());
    // Asking the document for its text builds it from the stored lines.
    EXPECT_TRUE(asked->TextDocument()->toPlainText().endsWith(QStringLiteral("row 2999 of bricks\n")));
    EXPECT_FALSE(asked->ShowsStoredLines());

    CReportView* closed = print();
    ASSERT_TRUE(closed->ShowsStoredLines());
    // Closing the stored-lines view must leave only it gone: of the four views opened here, three
    // documents remain.
    closed->GetDocument()->OnCloseDocument();
    QCoreApplication::processEvents();
    EXPECT_EQ(reports->GetDocumentCount(), 3u);
}

// An edit that would take the lines into the text can be given up while
// they go in: Cancel leaves the lines shown as they were, the key not
// typed, and the next edit takes every line in once.
TEST_F(ReportWindow, CancelWhileTheLinesGoIntoTheTextKeepsThemShownAndTheNextEditTakesThemOnce)
{
    CReportView* view = ViewOf(reports->OpenDocumentFile(nullptr));
    constexpr int Lines = 40000; // enough for the progress
    for (int i = 0; i < Lines; ++i)
        view->AddReportLine("row " + std::to_string(i) + " of bricks\r\n", i, ReportLineStyle::RowLast);
    view->ApplyPendingStyles();
    ASSERT_TRUE(view->ShowsStoredLines());
    // Zero makes the progress dialog show at once, so the timer below finds it.
    view->PreparingProgressAfterMs = 0;
    QTest::mouseClick(view->Edit()->viewport(), Qt::LeftButton, {}, QPoint(40, 30));
    const ReportLinePlace caret = view->StoredCaret();
    bool cancelled = false;
    // The zero-time timer fires from the event processing that happens while the lines go in,
    // finds the progress dialog and cancels it.
    QTimer::singleShot(0, view, [&] {
        if (auto* progress = view->findChild<QProgressDialog*>()) {
            EXPECT_EQ(progress->labelText(), QStringLiteral("Preparing the report text..."));
            progress->cancel();
            cancelled = true;
        }
    });
    QTest::keyClicks(view->Edit(), QStringLiteral("!"));
    // Fails if no progress dialog appeared during the edit.
    ASSERT_TRUE(cancelled);
    ASSERT_TRUE(view->ShowsStoredLines());
    EXPECT_EQ(view->StoredCaret(), caret);
    EXPECT_EQ(view->StoredLines().Count(), std::size_t(Lines));

    QTest::keyClicks(view->Edit(), QStringLiteral("?"));
    ASSERT_FALSE(view->ShowsStoredLines());
    QTextDocument* text = view->Edit()->document();
    // The 40000 lines plus the trailing empty block, with no duplicates left by the cancelled
    // attempt.
    ASSERT_EQ(text->blockCount(), Lines + 1);
    QString line = QStringLiteral("row %1 of bricks").arg(caret.Line);
    // The "?" goes in at the caret's column on the caret's line; the cancelled "!" appears
    // nowhere.
    EXPECT_EQ(text->findBlockByNumber(int(caret.Line)).text(), line.insert(caret.Column, QLatin1Char('?')));
    EXPECT_EQ(text->firstBlock().text(), QStringLiteral("row 0 of bricks"));
    EXPECT_EQ(text->lastBlock().previous().text(), QStringLiteral("row 39999 of bricks"));
}

// A selection on a long report's stored lines is copied straight from them:
// the same plain text its text would give, and rich text that pastes back
// as the same lines in the same formats. The copy can be given up, and then
// the clipboard keeps what it held.
TEST_F(ReportWindow, ACopyOfTheStoredLinesIsTheTextsCopyAndCanBeGivenUp)
{
    CReportView* view = ViewOf(reports->OpenDocumentFile(nullptr));
    ASSERT_NE(view, nullptr);
    constexpr int Lines = 33000; // enough for the progress
    for (int i = 0; i < Lines; ++i) {
        const int style = i % 21 - 1;
        view->AddReportLine(i % 7 == 3 ? "Caf\xc3\xa9\xc2\xa0"
                                         "\xf0\x9f\x98\x80 row " +
                                             std::to_string(i) + "\r\n"
                                       : "row " + std::to_string(i) + "\tof bricks\r\n",
                            i, style);
    }
    view->ApplyPendingStyles();
    ASSERT_TRUE(view->ShowsStoredLines());
    QWidget* edit = view->Edit();
    // From inside line 3, past its wide character, to inside the last line.
    QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(edit, Qt::Key_Down);
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(edit, Qt::Key_Right);
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
    const ReportLinePlace anchor = view->StoredAnchor();
    ASSERT_EQ(anchor.Line, 3u);
    // A column of at least 7 puts the anchor after the wide character, so the copy starts in the
    // middle of it only if columns were miscounted.
    ASSERT_GE(anchor.Column, 7) << "past the wide character";
    QClipboard* clipboard = QApplication::clipboard();

    clipboard->setText(QStringLiteral("what the user copied"));
    view->PreparingProgressAfterMs = 0;
    bool cancelled = false;
    // Cancels the copy's progress dialog as soon as it appears.
    QTimer::singleShot(0, view, [&] {
        if (auto* progress = view->findChild<QProgressDialog*>()) {
            EXPECT_EQ(progress->labelText(), QStringLiteral("Copying the report text..."));
            progress->cancel();
            cancelled = true;
        }
    });
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(cancelled);
    // A cancelled copy must not replace what the clipboard held.
    EXPECT_EQ(clipboard->text(), QStringLiteral("what the user copied"));

    // A long delay so that no progress dialog interrupts this copy.
    view->PreparingProgressAfterMs = 1000;
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    const QString copied = clipboard->text();
    const QByteArray rtf = clipboard->mimeData()->data(QStringLiteral("text/rtf"));
    ASSERT_FALSE(rtf.isEmpty());
    ASSERT_TRUE(view->ShowsStoredLines()) << "a copy needs no text";

    // The text's own copy of the same selection.
    ASSERT_TRUE(view->CompleteLines());
    QTextEdit* text = view->Edit();
    text->copy();
    EXPECT_EQ(copied, clipboard->text());
    const QString third = QStringLiteral("Caf\u00e9 \U0001F600 row 3").mid(anchor.Column);
    EXPECT_TRUE(copied.startsWith(third + QStringLiteral("\nrow 4\tof bricks\n")))
        << copied.left(40).toStdString();
    // The last line stops one character short, hence "brick": Shift+Left moved the caret back from
    // the end.
    EXPECT_TRUE(copied.endsWith(QStringLiteral("\nrow %1\tof brick").arg(Lines - 1)))
        << copied.right(40).toStdString();

    // Only the RTF part is pasted, into a new document with the view's default font, so sizes
    // given in the RTF are compared on the same base.
    QMimeData rich;
    rich.setData(QStringLiteral("text/rtf"), rtf);
    QTextDocument pasted;
    pasted.setDefaultFont(text->document()->defaultFont());
    QTextCursor at(&pasted);
    ASSERT_TRUE(ReportClipboard::Paste(at, &rich, false));
    ASSERT_EQ(pasted.blockCount(), Lines - 3);
    const QTextCursor selection = text->textCursor();
    // Samples every 997th line, which visits many different style codes of the 21-code cycle.
    for (int line = 3; line < Lines; line += 997) {
        const QTextBlock from = text->document()->findBlockByNumber(line);
        const QTextBlock into = pasted.findBlockByNumber(line - 3);
        // Ends-with because the first pasted line starts at the anchor column.
        EXPECT_TRUE(from.text().endsWith(into.text())) << line;
        const QTextCharFormat a = FormatOf(from), b = FormatOf(into);
        EXPECT_EQ(Face(a), Face(b)) << line;
        EXPECT_EQ(a.fontWeight(), b.fontWeight()) << line;
        EXPECT_EQ(a.fontItalic(), b.fontItalic()) << line;
        EXPECT_EQ(a.fontUnderline(), b.fontUnderline()) << line;
        // RTF gives sizes in half points.
        EXPECT_NEAR(a.font().pointSizeF(), b.font().pointSizeF(), 0.25) << line;
    }
    // Leaves the clipboard empty so later tests do not see this large copy.
    clipboard->clear();
}

// Runs a command-line tool and returns its output lines; when the tool does not finish within 60
// seconds the list is empty, form feeds are removed and empty lines are dropped.
QStringList PdfTool(const QString& tool, const QStringList& arguments)
{
    QProcess p;
    p.start(tool, arguments);
    if (!p.waitForFinished(60000)) return {};
    // Page breaks aside.
    return QString::fromUtf8(p.readAllStandardOutput())
        .remove(QLatin1Char('\f'))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A long print still shown from its lines prints straight from them, its
// text never made: the same lines, in order, in the same faces and styles as
// the text would print them.
TEST_F(ReportWindow, ALongPrintPrintsFromItsLinesInTheFontsItsTextWould)
{
    CReportView* view = ViewOf(reports->OpenDocumentFile(nullptr));
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 3000; ++i) {
        // The same 21-code style cycle as the copy test; every ninth line (i % 9 == 8) is blank,
        // which also checks that blank lines take their place without printing a number.
        const int style = i % 21 - 1;
        view->AddReportLine(i % 9 == 8 ? std::string("\r\n")
                                       : "|" + std::to_string(i) + "\tCaf\xc3\xa9 style " +
                                             std::to_string(style) + "\r\n",
                            i, style);
    }
    view->ApplyPendingStyles();
    ASSERT_TRUE(view->ShowsStoredLines());
    QTemporaryDir dir;
    // Landscape keeps the lines from wrapping, so each printed line carries one number.
    auto print = [&](const char* name) {
        const QString pdf = dir.filePath(QString::fromUtf8(name));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageOrientation(QPageLayout::Landscape);
        EXPECT_TRUE(ReportPrintJob::ForView(*view).PrintTo(printer));
        return pdf;
    };
    const QString fromLines = print("lines.pdf");
    EXPECT_TRUE(view->ShowsStoredLines()) << "printing needs no text";
    view->CompleteLines();
    const QString fromText = print("text.pdf");

    // Like PrintedFonts but deduplicated, so the two PDFs compare by the set of faces.
    auto fonts = [](const QString& pdf) {
        QStringList faces;
        for (const QString& line : PdfTool(QStringLiteral("pdffonts"), {pdf}).mid(2))
            faces << line.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('+'), -1);
        faces.sort();
        faces.removeDuplicates();
        return faces;
    };
    const QStringList faces = fonts(fromLines);
    EXPECT_GE(faces.size(), 3) << faces.join(QLatin1Char(' ')).toStdString()
                               << ": plain, bold and the title's";
    EXPECT_EQ(faces, fonts(fromText));
    // Every line once, in order, as the text prints them.
    auto numbers = [](const QString& pdf) {
        std::vector<int> found;
        const QRegularExpression number(QStringLiteral("\\|(\\d+)"));
        for (const QString& line : PdfTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}))
            for (auto it = number.globalMatch(line); it.hasNext();)
                found.push_back(it.next().captured(1).toInt());
        return found;
    };
    std::vector<int> expected;
    for (int i = 0; i < 3000; ++i)
        if (i % 9 != 8) expected.push_back(i);
    EXPECT_EQ(numbers(fromLines), expected);
    EXPECT_EQ(numbers(fromText), expected);
}

// The landscape question looks at the printed page: a listing whose lines do
// not fit a portrait page's width in the font they print in is asked about on
// A4 and Letter (No prints nothing), one that fits is not, and a landscape
// page never is.
TEST_F(ReportWindow, TheLandscapeQuestionComesWhenALineDoesNotFitThePortraitPage)
{
    using F = ReportFieldType;
    // Fourteen columns, wide enough not to fit a portrait page with the default print widths.
    MemoryRows materialsTable(
        {TextField("Materials", "MaterialRef", 15), TextField("Materials", "Supplier", 50),
         TextField("Materials", "Description", 60), TextField("Materials", "Unit", 10),
         TypedField("Materials", "ListPrice", F::Currency), TypedField("Materials", "Discount", F::Double),
         TypedField("Materials", "SettlmDiscnt", F::Double), TypedField("Materials", "NetPrice", F::Currency),
         TypedField("Materials", "Markup", F::Double), TypedField("Materials", "UnitCost", F::Currency),
         TypedField("Materials", "StockOnHand", F::Long), TypedField("Materials", "StockOnOrder", F::Long),
         TypedField("Materials", "PriceDate", F::Long), TypedField("Materials", "TableID", F::Long)},
        {{T("M100"), T("Acme Bricks"), T("Cement 50kg"), T("bag"), Money(9.5), Num(0.1, F::Double),
          Num(0.02, F::Double), Money(8.5), Num(0.15, F::Double), Money(9.78), Long(40), Long(0),
          Long(832564), Long(12)}});
    MemoryRows supplierTable({TextField("Supplier", "SupplName", 50),
                              TextField("Supplier", "ContactName", 40),
                              TypedField("Supplier", "TableID", F::Long)},
                             {{T("Acme Bricks"), T("J. Mason"), Long(10)}});
    // The Materials list prints in Courier New when the fixed font is off.
    target->FixedFontFlag = 0;
    // Prints one list kind from the given rows with the given column widths, skipping the report
    // question, and returns the new view with its styles applied.
    auto list = [&](MemoryRows& rows, const std::string& widths, int kind) {
        PrintListSpec spec;
        spec.MainSet = &rows;
        // Widths are parsed from a comma list into the spec's width slots.
        ReadNumberList(widths, spec.MainWidths, PrintWidthSlots);
        // Rows are rewound so that the print starts at the first record.
        rows.MoveFirst();
        target->Engine().ListKind = kind;
        target->Engine().SkipReportPrompt = 1;
        target->PrintListToReport(&spec, nullptr);
        CReportView* view = ViewOf(reports->GetDocuments().back());
        if (view) view->ApplyPendingStyles();
        return view;
    };
    const QString question =
        QStringLiteral("This document too large for normal A4 !!\nSet for LANDSCAPE print !!\nContinue ?");
    QTemporaryDir dir;
    struct Case
    {
        QPageSize::PageSizeId page;
        QPageLayout::Orientation orientation;
        bool wideAsked, narrowAsked;
    } cases[] = {
        {QPageSize::A4, QPageLayout::Portrait, true, false},
        {QPageSize::Letter, QPageLayout::Portrait, true, false},
        {QPageSize::A4, QPageLayout::Landscape, false, false},
        {QPageSize::Letter, QPageLayout::Landscape, false, false},
    };
    // Numbers the PDF files and labels the failure messages across both lists.
    int n = 0;
    for (const bool wide : {true, false}) {
        // The wide list uses the Materials slot's default print widths; the narrow one uses three
        // short widths.
        CReportView* view =
            wide ? list(materialsTable, ColumnWidthNames[TableSlotOf(TableRole::Materials)].PrintDefault,
                        ListKind::Materials)
                 : list(supplierTable, "4,20,15", ListKind::Supplier);
        ASSERT_NE(view, nullptr);
        for (const auto& c : cases) {
            const QString pdf = dir.filePath(QStringLiteral("list%1.pdf").arg(n++));
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(c.page));
            printer.setPageOrientation(c.orientation);
            boxes.Clear();
            // No is the answer to the landscape question, which must abandon the print: PrintTo
            // returns false and no PDF file is written.
            boxes.Answer(IDNO);
            const bool asked = wide ? c.wideAsked : c.narrowAsked;
            EXPECT_EQ(ReportPrintJob::ForView(*view).PrintTo(printer), !asked) << n;
            EXPECT_EQ(boxes.Count(), asked ? 1 : 0) << n;
            if (asked) { EXPECT_EQ(boxes.Last().text, question); }
            EXPECT_EQ(QFile::exists(pdf), !asked) << n;
        }
        // Closed so that the next list kind prints into a fresh report.
        reports->CloseAllDocuments();
    }
}

} // namespace
