/*
 * Prints reports to PDF through ReportPrinter and reads the files back with the pdftotext and
 * pdfinfo tools. The tests check headers and footers, page numbers, ranges and copies, wrapping,
 * tab widths, placement across printer resolutions, very long reports, and that a cancelled print
 * leaves earlier files alone. The fixture holds one QTextDocument and a PageSetup loaded from an
 * empty profile, and Source joins them with a fixed report path into the input each ReportPrinter
 * takes. Begin lays a report out and counts its pages, which FillToPages uses to size a report to
 * an exact page count before the real Print; a final test converts a rich document model to a
 * QTextDocument and back.
 */
#include "reports/ReportPrinter.h"
#include "reports/RichTextDocument.h"
#include "reports/core/PageSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// The text of each page of a PDF, as pdftotext reads it.
QStringList PdfPages(const QString& pdf)
{
    // Runs pdftotext in layout mode, writing to standard output. A timeout after 30 seconds or a
    // failing exit code gives an empty list.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    // pdftotext ends each page with a form feed, so splitting leaves an empty piece after the last
    // page, which is then dropped.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

class ReportPrint : public testing::Test
{
protected:
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    // The header prints this path through the "File: &f" template, so tests look for it on each
    // page.
    QString reportPath = QStringLiteral("/home/estimator/Tenders/Harbour Works.trf");
    PageSetup setup;
    QTextDocument text;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        MemoryProfileStore profile;
        setup.LoadSettings(profile); // "File: &f", "Page: &p", no footer
    }

    std::unique_ptr<QPrinter> PdfPrinter(QPageLayout::Orientation orientation = QPageLayout::Portrait)
    {
        // Makes an A4 PDF printer at high resolution writing into the temporary folder; each call
        // gives a fresh printer for the same file name.
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageOrientation(orientation);
        return printer;
    }

    ReportPrintSource Source(bool rtf)
    {
        ReportPrintSource s;
        // The source points at the fixture's document and page setup instead of holding its own
        // text.
        s.Text = &text;
        s.IsRtf = rtf;
        s.FileName = reportPath;
        s.Setup = &setup;
        s.HeaderFont = ReportPrinter::DefaultHeaderFont();
        s.BodyFont = ReportPrinter::DefaultBodyFont();
        return s;
    }

    void CheckEveryLinePrintedOnce(const ReportPrintSource& source, int lines);

    // Fills the report with numbered lines until it prints on exactly `pages` pages.
    void FillToPages(bool rtf, int pages)
    {
        auto printer = PdfPrinter();
        // Grows the report four lines at a time, starting from 20. If one step jumps past the
        // wanted page count, the helper fails, because no line count then gives exactly that many
        // pages.
        for (int lines = 20;; lines += 4) {
            QString body;
            for (int i = 1; i <= lines; ++i)
                body += QStringLiteral("Item %1 bricks and mortar\n").arg(i);
            text.setPlainText(body);
            // Rich reports get 11-point Courier New over the whole text, so their pages are
            // counted in the font they will print in.
            if (rtf) {
                QTextCursor all(&text);
                all.select(QTextCursor::Document);
                QTextCharFormat f;
                f.setFontFamilies({QStringLiteral("Courier New")});
                f.setFontPointSize(11);
                all.mergeCharFormat(f);
            }
            ReportPrinter probe(Source(rtf));
            // Begin lays out the pages, which gives PageCount; this probe is never printed.
            ASSERT_EQ(probe.Begin(*printer), ReportPrinter::Status::Ready);
            if (probe.PageCount() == pages) return;
            ASSERT_LT(probe.PageCount(), pages) << "no line count gives " << pages << " pages";
        }
    }
};

TEST_F(ReportPrint, ThreePageRichReportPrintsHeaderOnEveryPageAndFooterWithOffsetWhenSwitchedOn)
{
    // PageSel 0 switches the page footer on, and PageOffset 10 numbers the three pages 11, 12 and
    // 13.
    setup.PageSel = 0;
    setup.PageOffset = 10;
    FillToPages(true, 3);
    auto printer = PdfPrinter();
    ReportPrinter job(Source(true));
    ASSERT_EQ(job.Print(*printer), ReportPrinter::Status::Ready);
    EXPECT_EQ(job.PageCount(), 3);

    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 3);
    int lastItemSeen = 0;
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(pages[p].contains(QStringLiteral("File: ") + reportPath)) << pages[p].toStdString();
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Page: %1").arg(p + 11))) << pages[p].toStdString();
        // Every line appears once, in order, across the pages.
        for (int i = lastItemSeen + 1;; ++i) {
            if (!pages[p].contains(QStringLiteral("Item %1 bricks").arg(i))) break;
            lastItemSeen = i;
        }
    }
    // The last line found is in the PDF and the one after it is not, so nothing was printed past
    // it.
    EXPECT_TRUE(PdfPages(pdf).join(QString()).contains(QStringLiteral("Item %1 bricks").arg(lastItemSeen)));
    EXPECT_FALSE(
        PdfPages(pdf).join(QString()).contains(QStringLiteral("Item %1 bricks").arg(lastItemSeen + 1)));
    // Three pages of these lines hold more than 60 of them.
    EXPECT_GT(lastItemSeen, 60);
}

// A print to a file stopped half-way writes no file: neither a partial one
// where none was, nor one in place of an older file, which stays whole; the
// folder holds no leftover. A whole print then takes the name.
TEST_F(ReportPrint, ACancelledPrintToAFileLeavesNoFileAndAnOlderFileWhole)
{
    // Runs all four combinations of text or rich report, with or without an older file, each in an
    // emptied folder.
    for (const bool rtf : {false, true}) {
        for (const bool older : {false, true}) {
            SCOPED_TRACE(testing::Message() << "rtf " << rtf << ", older file " << older);
            QDir(dir.path()).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(dir.path()));
            FillToPages(rtf, 3);
            if (older) {
                QFile old(pdf);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write("the older file");
                // Gives the older file its own permissions, which a later whole print over it must
                // keep.
                old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
            }
            auto printer = PdfPrinter();
            ReportPrinter job(Source(rtf));
            // Stopped at its first step: after a text report's first page, a
            // rich report's first piece.
            job.SetProgress([](int, int) { return false; });
            // The callback refuses to go on, so the print ends Cancelled while the printer still
            // names the target file.
            ASSERT_EQ(job.Print(*printer), ReportPrinter::Status::Cancelled);
            EXPECT_EQ(printer->outputFileName(), pdf);
            // Hidden files are listed too, so a leftover temporary file would show up.
            const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
            if (older) {
                EXPECT_EQ(left, QStringList{QStringLiteral("report.pdf")});
                QFile old(pdf);
                ASSERT_TRUE(old.open(QIODevice::ReadOnly));
                EXPECT_EQ(old.readAll(), QByteArray("the older file"));
            } else {
                EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
            }

            // A second, uncancelled print with the same printer must write the whole three-page
            // file under the name and leave nothing else in the folder.
            ReportPrinter whole(Source(rtf));
            ASSERT_EQ(whole.Print(*printer), ReportPrinter::Status::Ready);
            EXPECT_EQ(PdfPages(pdf).size(), 3);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QStringLiteral("report.pdf")});
            // The mask leaves out Qt's User bits, which depend on who runs the test.
            if (older) {
                EXPECT_EQ(QFileInfo(pdf).permissions() & 0x7077, // owner, group and others
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
            }
        }
    }
}

TEST_F(ReportPrint, PageRangeAndCopiesArePrinted)
{
    setup.PageSel = 0;
    FillToPages(true, 3);
    auto printer = PdfPrinter();
    // Pages 2 to 3 in two collated copies give a four-page PDF in the order 2, 3, 2, 3, told apart
    // by their footers.
    printer->setPrintRange(QPrinter::PageRange);
    printer->setFromTo(2, 3);
    printer->setCopyCount(2);
    printer->setCollateCopies(true);
    ReportPrinter job(Source(true));
    ASSERT_EQ(job.Print(*printer), ReportPrinter::Status::Ready);
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 4);
    const char* footers[] = {"Page: 2", "Page: 3", "Page: 2", "Page: 3"};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pages[i].contains(QString::fromUtf8(footers[i]))) << i;
}

TEST_F(ReportPrint, DefaultPageSetupPrintsNoFooterAndEmptyTemplatesNoDecoration)
{
    // A one-line report under the default setup shows the file line in its header and no page
    // footer.
    text.setPlainText(QStringLiteral("Only line"));
    {
        auto printer = PdfPrinter();
        ReportPrinter job(Source(true));
        job.Print(*printer);
        const QStringList pages = PdfPages(pdf);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_TRUE(pages[0].contains(QStringLiteral("File: ") + reportPath));
        EXPECT_FALSE(pages[0].contains(QStringLiteral("Page")));
    }
    // With the header template empty and a company line set, the company name prints twice and no
    // file line appears.
    setup.HeaderText.clear();
    setup.CompanyLine = "Harbour Builders Ltd";
    auto printer = PdfPrinter();
    ReportPrinter job(Source(true));
    job.Print(*printer);
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].count(QStringLiteral("Harbour Builders Ltd")), 2)
        << "above the rule and on the footer line";
    EXPECT_FALSE(pages[0].contains(QStringLiteral("File:")));
}

TEST_F(ReportPrint, TextReportPrintsEveryLineIncludingALastOneWithoutLineEnd)
{
    setup.PageSel = 0;
    FillToPages(false, 3);
    // The extra line is appended after the last line end, so it has none of its own.
    text.setPlainText(text.toPlainText() + QStringLiteral("Closing line without end"));
    auto printer = PdfPrinter();
    ReportPrinter job(Source(false));
    ASSERT_EQ(job.Print(*printer), ReportPrinter::Status::Ready);
    const QStringList pages = PdfPages(pdf);
    // The PDF must have as many pages as the printer counted, and the footers number the pages
    // from 1.
    ASSERT_EQ(pages.size(), job.PageCount());
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages.back().contains(QStringLiteral("Closing line without end")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Item 1 bricks")));
    for (int p = 0; p < pages.size(); ++p)
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Page: %1").arg(p + 1))) << p;
}

TEST_F(ReportPrint, LongTextLinesWrapAtBlanksAndOverlongLinesAreRefused)
{
    QString words;
    // Sixty zero-padded words make one line wider than the page. The padding gives every word the
    // same length, so no word is found inside another.
    for (int i = 0; i < 60; ++i)
        words += QStringLiteral("word%1 ").arg(i, 2, 10, QLatin1Char('0'));
    text.setPlainText(words.trimmed());
    auto printer = PdfPrinter();
    ReportPrinter job(Source(false));
    ASSERT_EQ(job.Print(*printer), ReportPrinter::Status::Ready);
    const QString printed = PdfPages(pdf).join(QString());
    for (int i = 0; i < 60; ++i)
        EXPECT_TRUE(printed.contains(QStringLiteral("word%1").arg(i, 2, 10, QLatin1Char('0')))) << i;
    EXPECT_GT(printed.count(QLatin1Char('\n')), 2) << "the line was wrapped";

    // A line one character longer than MaxTextLine with no blank in it cannot be wrapped, so Begin
    // refuses it.
    text.setPlainText(QString(ReportPrinter::MaxTextLine + 1, QLatin1Char('x')));
    ReportPrinter tooLong(Source(false));
    EXPECT_EQ(tooLong.Begin(*printer), ReportPrinter::Status::LinesTooLong);
}

TEST_F(ReportPrint, BodyKeepsItsPlaceOnPaperAtAnyPrinterResolution)
{
    text.setPlainText(QStringLiteral("x"));
    // Two printers at 360 and 1200 dots per inch. Dividing each decoration position by its
    // resolution gives inches, and the two results must agree within a hundredth.
    QPrinter low(QPrinter::ScreenResolution);
    low.setOutputFormat(QPrinter::PdfFormat);
    low.setOutputFileName(pdf);
    low.setResolution(360);
    QPrinter high(QPrinter::HighResolution);
    high.setOutputFormat(QPrinter::PdfFormat);
    high.setOutputFileName(pdf);
    high.setResolution(1200);
    ReportPrinter a(Source(true)), b(Source(true));
    a.Begin(low);
    b.Begin(high);
    const auto da = a.DecorationOf(1), db = b.DecorationOf(1);
    EXPECT_NEAR(da.L / 360.0, db.L / 1200.0, 0.01);
    EXPECT_NEAR(da.BodyBottom / 360.0, db.BodyBottom / 1200.0, 0.01);
    // 10.5 inches is 3780 dots at 360 dpi and 12600 at 1200.
    EXPECT_NEAR(da.BodyBottom / 360.0, 10.5, 0.01) << "15120 twips";
}

int PdfPageCount(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    // Reads the "Pages:" line of pdfinfo's output; -1 means the tool failed, timed out or printed
    // no count.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return -1;
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A long report, some of whose lines wrap, printed at a resolution where one
// layout of the whole text would run far past what Qt's text layout can
// count: every line is printed once, in order, on the pages it counted,
// from its text and from the lines it was stored in.
TEST_F(ReportPrint, AHundredThousandLineReportPrintsEveryLineOnThePagesItCounts)
{
    constexpr int Lines = 100000;
    std::vector<std::string> lines;
    lines.reserve(Lines);
    QString body;
    body.reserve(Lines * 30);
    for (int i = 1; i <= Lines; ++i) {
        std::string line = "Line " + std::to_string(i) + " bricks";
        // Every seventh line gets a long tail, so some lines wrap onto more than one printed line.
        if (i % 7 == 0)
            line +=
                " and mortar for the harbour wall, delivered in three loads to the site office and signed "
                "for by the foreman on duty that day, then stacked";
        body += QString::fromStdString(line) + QLatin1Char('\n');
        lines.push_back(std::move(line));
    }
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Courier New")});
    // 6-point Courier New, laid over the whole text document in one pass and reported as the
    // format of every stored line in the other.
    f.setFontPointSize(6);
    for (const bool fromLines : {false, true}) {
        SCOPED_TRACE(fromLines ? "from the lines" : "from the text");
        ReportPrintSource source = Source(true);
        QTextDocument empty;
        // From the lines, the document stays empty and LineCount and LineAt supply each line with
        // the shared format. Otherwise the same lines fill the fixture's document.
        if (fromLines) {
            source.Text = &empty;
            source.LineCount = lines.size();
            source.LineAt = [&](std::size_t i) {
                return std::pair<std::string_view, const QTextCharFormat*>(lines[i], &f);
            };
        } else {
            text.setPlainText(body);
            QTextCursor all(&text);
            all.select(QTextCursor::Document);
            all.mergeCharFormat(f);
        }
        CheckEveryLinePrintedOnce(source, Lines);
    }
}

void ReportPrint::CheckEveryLinePrintedOnce(const ReportPrintSource& source, int lines)
{
    auto printer = PdfPrinter();
    // At 7200 dots per inch, pdfinfo's page count for the PDF must still match the count the
    // printer reported.
    printer->setResolution(7200);
    ReportPrinter job(source);
    ASSERT_EQ(job.Print(*printer), ReportPrinter::Status::Ready);
    EXPECT_EQ(PdfPageCount(pdf), job.PageCount());

    QProcess p;
    // Plain pdftotext output, without layout, is enough to read the line numbers in order; the
    // longer timeout covers the large file.
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString printed = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression line(QStringLiteral("Line (\\d+) bricks"));
    int expected = 1;
    // Each "Line N bricks" found must carry the next number, so a lost, repeated or swapped line
    // stops the check at its first mismatch. The final count must equal the number of lines.
    for (auto it = line.globalMatch(printed); it.hasNext();) {
        const int n = it.next().captured(1).toInt();
        ASSERT_EQ(n, expected) << "lines lost, repeated or out of order";
        ++expected;
    }
    EXPECT_EQ(expected - 1, lines);
}

// x of a word on the first page, in points, from pdftotext's word boxes.
double WordX(const QString& pdf, const QString& word)
{
    QProcess p;
    // pdftotext -bbox writes each word as a word element with its box, and the first element whose
    // text is the word gives its xMin. It returns -1 when the tool times out or the word is not
    // found.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000)) return -1;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // The word goes into the pattern as it is, so it must contain no regular expression
    // characters.
    const QRegularExpression box(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>") + word +
                                 QStringLiteral("</word>"));
    const auto m = box.match(html);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

TEST_F(ReportPrint, TabStopsKeepTheirWidthOnPaper)
{
    // QTextDocument tab distances are in screen pixels, so half the screen's logical DPI is half
    // an inch on screen. On paper that must come out as 36 points.
    const double screenDpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    QTextOption option = text.defaultTextOption();
    option.setTabStopDistance(screenDpi / 2); // half an inch on the screen
    text.setDefaultTextOption(option);
    QTextCursor c(&text);
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Courier New")});
    f.setFontPointSize(10);
    c.insertText(QStringLiteral("Seq\tItem"), f);
    QTextBlockFormat stops;
    // The second paragraph sets its own stop at one inch of screen pixels, which must print as 72
    // points.
    stops.setTabPositions({QTextOption::Tab(screenDpi, QTextOption::LeftTab)}); // one inch
    c.insertBlock(stops, f);
    c.insertText(QStringLiteral("Nr\tPrice"), f);
    auto printer = PdfPrinter();
    ReportPrinter(Source(true)).Print(*printer);
    const double seq = WordX(pdf, QStringLiteral("Seq"));
    const double item = WordX(pdf, QStringLiteral("Item"));
    // A missing word gives -1, so both positions must be positive before distances are compared.
    ASSERT_GT(seq, 0);
    ASSERT_GT(item, 0);
    EXPECT_NEAR(item - seq, 36.0, 2.0) << "half an inch";
    EXPECT_NEAR(WordX(pdf, QStringLiteral("Price")) - WordX(pdf, QStringLiteral("Nr")), 72.0, 2.0)
        << "an inch";
}

TEST_F(ReportPrint, TextReportTabsAdvanceToHalfInchStops)
{
    // The second line's first column ends well past the first stop, whatever
    // fixed-pitch face stands in for the print font.
    text.setPlainText(QStringLiteral("Seq\tItem\nA longer entry\tPrice"));
    auto printer = PdfPrinter();
    ReportPrinter(Source(false)).Print(*printer);
    const double seq = WordX(pdf, QStringLiteral("Seq"));
    // "Item" sits at the first half-inch stop, 36 points past the start of "Seq".
    EXPECT_NEAR(WordX(pdf, QStringLiteral("Item")) - seq, 36.0, 1.0);
    EXPECT_NEAR(WordX(pdf, QStringLiteral("Price")) - seq, 72.0, 1.0) << "past the first stop: the next one";
}

TEST(RichTextDocument, ModelSurvivesTheTextDocument)
{
    // The model has a centred, bold, coloured title, a paragraph with two tab stops and two
    // differently styled runs, and an empty paragraph, with non-ASCII characters in the text.
    RichDocument model;
    TextStyle title;
    title.Face = "Arial";
    title.HalfPoints = 28;
    title.Bold = true;
    title.Colour = TextColour::Rgb(0, 0, 120);
    TextStyle row;
    row.Face = "Courier New";
    row.HalfPoints = 22;
    row.Underline = true;
    TextStyle red = row;
    red.Colour = TextColour::Rgb(255, 0, 0);
    red.Italic = true;
    TextParagraph p1;
    p1.Runs = {{"Tender – Café", title}};
    p1.Alignment = TextAlignment::Centre;
    p1.MarkStyle = title;
    TextParagraph p2;
    p2.Runs = {{"1\tBricks\t", row}, {"€ 12.50", red}};
    p2.TabStops = {720, 2880};
    p2.MarkStyle = row;
    TextParagraph p3;
    p3.MarkStyle = row;
    model.Paragraphs = {p1, p2, p3};

    // Converting to a QTextDocument and back must give an equal model with one block per
    // paragraph. The empty third paragraph makes the plain text end with a line end.
    QTextDocument document;
    RichDocumentToQt(model, document);
    EXPECT_EQ(document.blockCount(), 3);
    EXPECT_EQ(RichDocumentFromQt(document), model);
    EXPECT_EQ(PlainTextOf(document), QStringLiteral("Tender – Café\n1\tBricks\t€ 12.50\n"));
}

} // namespace
