/*
 * Exercises report documents end to end: creating, saving and reopening them as RTF or plain text,
 * refusing files that are too large, damaged, changed while read or not ordinary, keeping profile
 * and window state, printing from the command line and listing recent files. Each fixture test
 * runs under a shown MDI frame with a report document template and a memory profile installed as
 * the report profile; dialogs and message boxes are answered by hooks queued before the call that
 * shows them. Long reports are checked on both of the view's paths, the lines stored as printed or
 * read and the rich text built from them only on request, and the file bytes must be the same
 * either way.
 */
#include "reports/ReportDoc.h"
#include "app/core/CommandIds.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "reports/PageSetupDlg.h"
#include "reports/ReportFileLines.h"
#include "reports/ReportFrame.h"
#include "reports/ReportPrintJob.h"
#include "reports/ReportProfile.h"
#include "reports/ReportShell.h"
#include "reports/ReportView.h"
#include "reports/RichTextDocument.h"
#include "reports/core/PageSetup.h"
#include "reports/core/ReportFileProbe.h"
#include "reports/core/ReportFonts.h"
#include "reports/core/ReportShowCmd.h"
#include "reports/core/RtfReader.h"
#include "reports/core/RtfWriter.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to any
// expected content instead of stopping the test.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT ends only this helper, not the calling test, since a fatal gtest assertion returns
// from the current function.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class ReportDocTest : public testing::Test
{
protected:
    // The shown frame is made main window before the template, so the documents the template opens
    // have a frame for their child windows; the report profile and the show state are
    // process-wide, so each test points the one at its own store and resets the other.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        frame = std::make_unique<CMDIFrameWnd>();
        AfxSetMainWnd(frame.get());
        frame->resize(1000, 700);
        frame->show();
        reports = MakeReportDocTemplate();
        ReportProfile() = &profile;
        ReportShowCmdState() = ReportShowState{};
    }
    // The template goes first and deletions deferred with deleteLater are delivered while the
    // frame still exists; only then is the frame destroyed, and the profile pointer is cleared so
    // nothing writes into this test's store once it is gone.
    void TearDown() override
    {
        reports.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frame.reset();
        ReportProfile() = nullptr;
    }

    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    // Opens a file through the template as the Open command would; null means the open failed or
    // gave a document that is not a report.
    CReportDoc* Open(const QString& path)
    {
        return dynamic_cast<CReportDoc*>(reports->OpenDocumentFile(FromQ(path)));
    }

    QTemporaryDir dir;
    MemoryProfileStore profile;
    std::unique_ptr<CMDIFrameWnd> frame;
    std::unique_ptr<CDocTemplate> reports;
    CMessageBoxHook boxes;
    CModalDialogHook dialogs;
};

// A new report is rich text and flagged new. Text in two faces, with colours and an underline, is
// saved; the model taken before saving must equal the one read from the reopened file, whose title
// now comes from the file name.
TEST_F(ReportDocTest, SavedReportReopensWithItsTextAndStyles)
{
    auto* doc = dynamic_cast<CReportDoc*>(reports->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsRtf);
    EXPECT_TRUE(doc->NewReport);
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("Parlowen Report - RTF Document"));

    QTextCursor cursor(doc->Text());
    QTextCharFormat title;
    title.setFontFamilies({QStringLiteral("Arial")});
    title.setFontPointSize(14);
    title.setFontWeight(QFont::Bold);
    title.setForeground(QColor(0, 0, 120));
    cursor.insertText(QStringLiteral("Tender for Café Ölmühle"), title);
    QTextCharFormat row;
    row.setFontFamilies({QStringLiteral("Courier New")});
    row.setFontPointSize(11);
    cursor.insertBlock(QTextBlockFormat(), row);
    cursor.insertText(QStringLiteral("1   Bricks      € 12.50"), row);
    QTextCharFormat red = row;
    red.setForeground(QColor(255, 0, 0));
    red.setFontUnderline(true);
    cursor.insertText(QStringLiteral(" over budget"), red);
    // The model is taken before saving, so the comparison after reopening also shows that saving
    // changed nothing in it.
    const RichDocument written = RichDocumentFromQt(*doc->Text());

    const QString path = Path("Harbour.trf");
    ASSERT_TRUE(doc->OnSaveDocument(FromQ(path)));
    EXPECT_TRUE(ReadFile(path).startsWith("{\\rtf1\\ansi"));
    EXPECT_EQ(boxes.Count(), 0) << "a rich-text report is saved without questions";
    doc->OnCloseDocument();
    EXPECT_EQ(profile.GetProfileString("HeaderFont", "FaceName", ""), "Arial") << "closing saves the fonts";

    CReportDoc* again = Open(path);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsRtf);
    EXPECT_FALSE(again->NewReport);
    EXPECT_EQ(again->GetTitle(), QStringLiteral("Harbour.trf - RTF Document"));
    EXPECT_EQ(RichDocumentFromQt(*again->Text()), written);
}

// The file is written a paragraph at a time straight from the text; it must
// give the bytes of the whole document model written at once, whatever the
// text holds.
TEST(ReportFileBytes, TheTextWrittenParagraphByParagraphGivesTheBytesOfTheWholeModel)
{
    auto format = [](const char* face, double points, QColor colour = QColor()) {
        QTextCharFormat f;
        f.setFontFamilies({QString::fromUtf8(face)});
        f.setFontPointSize(points);
        if (colour.isValid()) f.setForeground(colour);
        return f;
    };
    const QTextCharFormat row = format("Courier New", 11);
    // The cases cover an empty text, characters outside ASCII including a surrogate pair and an
    // unpaired high surrogate, a line separator and an object character inside a paragraph, the
    // RTF specials brace and backslash, a negative tab stop, empty paragraphs and alignment.
    const struct
    {
        const char* name;
        std::function<void(QTextCursor&)> fill;
    } cases[] = {
        {"empty", [](QTextCursor&) {}},
        {"accents, a pair of surrogates, a lone one, a line break and an object",
         [&](QTextCursor& c) {
             c.insertText(QStringLiteral("Caf\u00e9 \u20ac 12,50 \U0001F9F1 brick"), row);
             c.insertText(QString(QChar(0xD800)) + QStringLiteral(" lone") + QChar(QChar::LineSeparator) +
                              QStringLiteral("next") + QChar(QChar::ObjectReplacementCharacter) +
                              QStringLiteral("\tend {braces} \\ back"),
                          format("Arial", 9, QColor(0, 120, 0)));
         }},
        {"empty lines, alignment and tab stops",
         [&](QTextCursor& c) {
             QTextBlockFormat centred;
             centred.setAlignment(Qt::AlignHCenter);
             centred.setTabPositions(
                 {QTextOption::Tab(48, QTextOption::LeftTab), QTextOption::Tab(-5, QTextOption::LeftTab)});
             c.setBlockFormat(centred);
             c.insertText(QStringLiteral("Title"), format("Arial", 14, QColor(0, 0, 120)));
             c.insertBlock(QTextBlockFormat(), row);
             c.insertBlock(QTextBlockFormat(), format("Lucida Console", 6));
             c.insertText(QStringLiteral("a\tb"), row);
         }},
        {"more faces than the room kept for the tables",
         [&](QTextCursor& c) {
             // Every face name is different while i % 5 gives sizes 8 to 12 and i % 256 repeats
             // the red level after 256 lines, so the font table grows with all 600 faces and the
             // file passes 40000 bytes; the ';' in each name is the character that ends a name in
             // an RTF font table, which the round trip must survive.
             for (int i = 0; i < 600; ++i) {
                 if (i) c.insertBlock(QTextBlockFormat(), row);
                 const QByteArray face = "Face number " + QByteArray::number(i) + " with a long name;x";
                 c.insertText(QStringLiteral("line %1").arg(i),
                              format(face.constData(), 8 + i % 5, QColor(i % 256, 0, 0)));
             }
         }},
    };
    for (const auto& k : cases) {
        QTextDocument text;
        QTextCursor cursor(&text);
        k.fill(cursor);
        const std::string whole = WriteRtf(RichDocumentFromQt(text));
        EXPECT_EQ(RtfOf(text), whole) << k.name;
        if (std::string(k.name).starts_with("more faces")) {
            EXPECT_GT(whole.size(), 40000u);
        }
        // Reading the bytes back and writing them again must give the same bytes, so the reader
        // keeps everything the writer puts in.
        const RtfReadResult back = ReadRtf(whole);
        ASSERT_TRUE(back.Ok) << k.name;
        EXPECT_EQ(WriteRtf(back.Document), whole) << k.name << ": read back and written again";
    }
}

// A report of 100,000 styled lines writes more than the reader once took;
// what the program saves it opens again. A file beyond the limit gets the
// message and nothing else, before any of it is read.
TEST_F(ReportDocTest, ALargeSavedReportReopensAndAFileOverTheLimitGetsOnlyTheMessage)
{
    // Each line is "Line n", the filler repeated 11 times and a green price, so 100000 lines take
    // the file past 64 MiB (64 << 20, 67108864 bytes).
    constexpr int Lines = 100000;
    // The documents alone: the file is what is tried here, not a window's layout.
    CReportDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    QTextCharFormat row;
    row.setFontFamilies({QStringLiteral("Courier New")});
    row.setFontPointSize(11);
    QTextCharFormat money = row;
    money.setForeground(QColor(0, 120, 0));
    const QString filler =
        QStringLiteral(" Portland cement 42.5N in 50 kg bags, grey, delivered to site").repeated(11);
    QTextCursor cursor(doc.Text());
    // The edit block makes the 200000 insertions one edit of the text.
    cursor.beginEditBlock();
    for (int i = 1; i <= Lines; ++i) {
        if (i > 1) cursor.insertBlock(QTextBlockFormat(), row);
        cursor.insertText(QStringLiteral("Line %1").arg(i) + filler, row);
        cursor.insertText(QStringLiteral(" R 12.50"), money);
    }
    cursor.endEditBlock();

    const QString path = Path("Large.trf");
    ASSERT_TRUE(doc.OnSaveDocument(FromQ(path)));
    EXPECT_GT(QFileInfo(path).size(), qint64(64) << 20);

    CReportDoc again;
    ASSERT_TRUE(again.OnOpenDocument(FromQ(path)));
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_TRUE(again.IsRtf);
    ASSERT_EQ(again.Text()->blockCount(), Lines);
    EXPECT_TRUE(again.Text()->firstBlock().text().startsWith(QStringLiteral("Line 1 Portland")));
    EXPECT_TRUE(again.Text()->lastBlock().text().startsWith(QStringLiteral("Line 100000 Portland")));
    EXPECT_TRUE(again.Text()->lastBlock().text().endsWith(QStringLiteral(" R 12.50")));

    // Sparse: the size is there without the bytes.
    const QString huge = Path("Huge.trf");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(MaxReportFileBytes) + 1));
    }
    // The open must fail on the size alone: null, exactly one message and no document added to the
    // template.
    const int documents = reports->GetDocumentCount();
    EXPECT_EQ(Open(huge), nullptr);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("This file is too large to be opened as a report."));
    EXPECT_EQ(reports->GetDocumentCount(), documents);
}

// With MaxFileBytes at 4096, 20 lines of 16 characters, 320 in all, fit. Adding 400 lines of 9
// characters brings the plain text to 3920 characters, and with the markup the file would pass
// 4096, so the save fails with a message, creates no file and leaves the text as edited.
TEST_F(ReportDocTest, AReportIsNeverSavedLargerThanAReportFileOpens)
{
    CReportDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.MaxFileBytes = 4096;
    QTextCursor cursor(doc.Text());
    cursor.insertText(QStringLiteral("Cement 50kg bag\n").repeated(20));
    const QString fits = Path("Fits.trf");
    ASSERT_TRUE(doc.OnSaveDocument(FromQ(fits)));
    CReportDoc again;
    // The reader is given the same limit, showing that a file saved under it also opens under it.
    again.MaxFileBytes = doc.MaxFileBytes;
    ASSERT_TRUE(again.OnOpenDocument(FromQ(fits)));
    EXPECT_EQ(again.Text()->toPlainText(), doc.Text()->toPlainText());

    // Past the limit: the message, no file, and the report as it was.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("Sand 1m3\n").repeated(400));
    const QString tooLarge = Path("TooLarge.trf");
    EXPECT_FALSE(doc.OnSaveDocument(FromQ(tooLarge)));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("This report is too large to be saved")))
        << boxes.Last().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tooLarge));
    EXPECT_TRUE(doc.Text()->toPlainText().endsWith(QStringLiteral("Sand 1m3\n")));
    // Over an older file the old file stays whole.
    EXPECT_FALSE(doc.OnSaveDocument(FromQ(fits)));
    ASSERT_TRUE(again.OnOpenDocument(FromQ(fits)));
    EXPECT_FALSE(again.Text()->toPlainText().contains(QStringLiteral("Sand")));
}

// Each case writes the same CRLF text file anew and opens it as a text document. No to the first
// question keeps it text; Yes leads to a second question captioned "WARNING !!" with Yes and No
// buttons and the stop icon, and only Yes to both saves RTF.
TEST_F(ReportDocTest, TextReportAsksBeforeItBecomesRichTextWhenSaved)
{
    struct Case
    {
        std::vector<int> answers;
        bool rtf;
    } cases[] = {{{IDNO}, false}, {{IDYES, IDNO}, false}, {{IDYES, IDYES}, true}};
    int n = 0;
    for (const auto& c : cases) {
        const QString path = Path("listing.trf");
        // A saved text report keeps the CRLF line ends but not the accented byte as read: the
        // expected bytes show it written in a different, two-byte form.
        WriteFile(path, "Seq  Item        Price\r\n1    Caf\xE9 bricks  12.50\r\n");
        CReportDoc* doc = Open(path);
        ASSERT_NE(doc, nullptr);
        EXPECT_FALSE(doc->IsRtf);
        EXPECT_EQ(doc->GetTitle(), QStringLiteral("listing.trf - Text Document"));
        EXPECT_EQ(doc->Text()->toPlainText(),
                  QStringLiteral("Seq  Item        Price\n1    Café bricks  12.50\n"));

        boxes.Clear();
        for (int a : c.answers)
            boxes.Answer(a);
        // Each case saves to its own name, saved0 to saved2, so an earlier case's file cannot pass
        // a later check.
        const QString saved = Path(("saved" + std::to_string(n++) + ".trf").c_str());
        ASSERT_TRUE(doc->OnSaveDocument(FromQ(saved)));
        ASSERT_EQ(boxes.Count(), int(c.answers.size()));
        EXPECT_EQ(boxes.Records()[0].text.toStdString(),
                  "Do you wish to convert this TEXT document to Rich\nText Format (RTF) for use with Graphic "
                  "objects ?");
        if (c.answers.size() > 1) {
            EXPECT_EQ(boxes.Records()[1].caption, QStringLiteral("WARNING !!"));
            EXPECT_EQ(boxes.Records()[1].flags, unsigned(MB_YESNO | MB_ICONSTOP));
        }
        EXPECT_EQ(doc->IsRtf, c.rtf);
        const QByteArray bytes = ReadFile(saved);
        if (c.rtf)
            EXPECT_TRUE(bytes.startsWith("{\\rtf1")) << bytes.toStdString();
        else
            EXPECT_EQ(bytes, QByteArray("Seq  Item        Price\r\n1    Caf\xC3\xA9 bricks  12.50\r\n"));
        doc->OnCloseDocument();
    }
}

// The file starts with a fixed eight-byte signature followed by zeros, a UTF-16 name and filler;
// opening it shows one message and gives a document flagged both WordDocument and IsRtf.
TEST_F(ReportDocTest, WordDocumentOpensInactiveAndIsNeverWrittenOver)
{
    const QString path = Path("letter.doc");
    QByteArray word("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    word += QByteArray(300, '\0');
    word += QByteArray("W\0o\0r\0d\0D\0o\0c\0u\0m\0e\0n\0t\0", 24);
    word += QByteArray(500, '\x7F');
    WriteFile(path, word);

    CReportDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(
        boxes.Last().text.startsWith(QStringLiteral("This is a Microsoft Word document. To load, either\n")));
    EXPECT_TRUE(doc->WordDocument);
    EXPECT_TRUE(doc->IsRtf);
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("letter.doc - Inactive Word Document"));

    // Save goes to Save As; cancelling it writes nothing.
    dialogs.Push([](QDialog* d) { d->reject(); });
    // The save command on this document opens a file dialog instead of writing; rejecting it
    // writes nothing, and saving straight to the original path is refused with a read-only
    // message, leaving its bytes as they were.
    doc->OnCmdMsg(ID_FILE_SAVE, nullptr);
    EXPECT_EQ(dialogs.Count(), 1) << "Save asks for another name";
    EXPECT_FALSE(doc->OnSaveDocument(FromQ(path)));
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("read-only")));
    EXPECT_EQ(ReadFile(path), word);

    const QString copy = Path("letter.trf");
    dialogs.Push([copy](QDialog* d) {
        static_cast<QFileDialog*>(d)->selectFile(copy);
        d->accept();
    });
    // Save As writes RTF to the chosen copy and leaves the original untouched.
    doc->OnCmdMsg(ID_FILE_SAVE_AS, nullptr);
    EXPECT_TRUE(ReadFile(copy).startsWith("{\\rtf1"));
    EXPECT_EQ(ReadFile(path), word);

    // The copy stays an inactive report: saving again asks for a name, and
    // only the original is refused.
    EXPECT_TRUE(doc->WordDocument);
    EXPECT_TRUE(doc->OnSaveDocument(FromQ(copy)));
    EXPECT_FALSE(doc->OnSaveDocument(FromQ(path)));
    EXPECT_EQ(ReadFile(path), word);

    CReportDoc* again = Open(path);
    ASSERT_NE(again, nullptr);
    // Changing the header font before closing would give a write at close for an ordinary report,
    // as the first test shows; here the write count stays the same.
    TheReportFonts().HeaderFont.Height -= 2;
    const int writes = profile.WriteCount();
    again->OnCloseDocument();
    EXPECT_EQ(profile.WriteCount(), writes) << "a word-processor document saves no font settings";
}

// Each of the three opens fails with one message that starts with the file's path and carries the
// exclamation icon, found by masking the flags with MB_ICONMASK; the two damaged files, a
// truncated RTF and a long truncated RTF of 20000 paragraphs, are also called incomplete.
TEST_F(ReportDocTest, DamagedOrMissingFilesFailToOpenWithAMessageAndSaveNoFonts)
{
    const QString damaged = Path("damaged.trf");
    WriteFile(damaged, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 half a report");
    // A long one is read as lines.
    const QString longDamaged = Path("long damaged.trf");
    WriteFile(longDamaged, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 " +
                               QByteArray("a line of the report\\par\n").repeated(20000));
    // Each message names the file, with the warning's icon.
    for (const QString& path : {damaged, longDamaged, Path("missing.trf")}) {
        boxes.Clear();
        EXPECT_EQ(Open(path), nullptr) << path.toStdString();
        ASSERT_EQ(boxes.Count(), 1) << path.toStdString();
        EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Cannot open the file %1.\n").arg(path)))
            << boxes.Last().text.toStdString();
        EXPECT_EQ(boxes.Last().flags & MB_ICONMASK, UINT(MB_ICONEXCLAMATION)) << path.toStdString();
        if (path != Path("missing.trf")) {
            EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("incomplete")))
                << boxes.Last().text.toStdString();
        }
    }
    // /dev/zero can be read without ever reaching an end, so it is refused by its kind with a
    // message of its own, and after all four failures the template holds no document and the
    // profile no write.
    boxes.Clear();
    // A device is no report file, whatever it would give.
    EXPECT_EQ(Open(QStringLiteral("/dev/zero")), nullptr);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text,
              QStringLiteral("Cannot open the file /dev/zero.\nIt is not an ordinary file."));
    EXPECT_EQ(reports->GetDocumentCount(), 0);
    EXPECT_EQ(profile.WriteCount(), 0) << "a failed open saves no font settings";
}

// A stored value of 3 still lets the frame open maximized. Restoring it puts it at the frame's
// top-left corner and sets the show state to 1, which closing writes; the next frame opens
// maximized again, its state reads 3, and closing writes 3.
TEST_F(ReportDocTest, ReportFrameAlwaysOpensMaximizedAndKeepsTheUsersLastShowState)
{
    profile.WriteProfileInt("Settings", "ReportShowCmd", 3);
    reports->OpenDocumentFile(nullptr);
    auto* frameWnd = dynamic_cast<CReportFrame*>(frame->MDIGetActive());
    ASSERT_NE(frameWnd, nullptr);
    EXPECT_TRUE(frameWnd->isMaximized());
    frameWnd->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(frameWnd->pos(), QPoint(0, 0));
    EXPECT_EQ(ReportShowCmdState().ShowCmd, 1);
    frameWnd->OnClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(profile.GetProfileInt("Settings", "ReportShowCmd", 0), 1) << "restored, then closed";

    reports->OpenDocumentFile(nullptr);
    auto* next = dynamic_cast<CReportFrame*>(frame->MDIGetActive());
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isMaximized()) << "the next report still opens maximized";
    EXPECT_EQ(ReportShowCmdState().ShowCmd, 3);
    next->OnClose();
    EXPECT_EQ(profile.GetProfileInt("Settings", "ReportShowCmd", 0), 3);
}

// A changed report asks on close: Cancel keeps the document, No closes it without saving, and
// after the deferred deletions no child frame remains.
TEST_F(ReportDocTest, CloseAsksToSaveAChangedReportAndCancelKeepsItOpen)
{
    CDocument* doc = reports->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(true);
    boxes.Answer(IDCANCEL);
    EXPECT_TRUE(frame->DispatchCommand(ID_FILE_CLOSE));
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(reports->GetDocumentCount(), 1);

    boxes.Answer(IDNO);
    frame->DispatchCommand(ID_FILE_CLOSE);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(reports->GetDocumentCount(), 0);
    EXPECT_TRUE(frame->GetChildFrames().empty());
}

// A main frame with its own store stands in as main window; the report menu shows while a report
// frame is active and goes once every report is closed and deleted. The fixture's frame is made
// main window again before main, a local, is destroyed.
TEST_F(ReportDocTest, AReportWindowBringsTheReportMenuBar)
{
    CTenderApp app;
    MemoryProfileStore store;
    auto main = std::make_unique<CMainFrame>(&store);
    AfxSetMainWnd(main.get());
    main->show();
    reports->OpenDocumentFile(nullptr);
    ASSERT_NE(dynamic_cast<CReportFrame*>(main->MDIGetActive()), nullptr);
    EXPECT_TRUE(main->ShowsReportMenu());
    reports->CloseAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main->ShowsReportMenu());
    AfxSetMainWnd(frame.get());
}

// With no arguments nothing opens; a path alone opens that report and the shell goes on. /pt with
// a path and a printer name prints through the factory, which receives that name, returns Printed
// and closes the report it opened.
TEST_F(ReportDocTest, CommandLineOpensAReportOrPrintsItAndEnds)
{
    const QString path = Path("cmd.trf");
    WriteFile(path, "Line for the printer\r\n");

    EXPECT_EQ(ProcessReportShellCommand(ParseReportCommandLine({}), reports.get(), nullptr),
              ReportShellResult::GoOn);
    EXPECT_EQ(reports->GetDocumentCount(), 0) << "no command opens nothing";

    EXPECT_EQ(ProcessReportShellCommand(ParseReportCommandLine({FromQ(path)}), reports.get(), nullptr),
              ReportShellResult::GoOn);
    ASSERT_EQ(reports->GetDocumentCount(), 1);
    EXPECT_EQ(reports->GetDocuments()[0]->GetPathName(), FromQ(path));
    reports->CloseAllDocuments();

    PageSetup setup;
    setup.HeaderText = "File: &f";
    setup.PageSel = 1;
    const QString pdf = Path("cmd.pdf");
    std::string asked = "?";
    const ReportShellResult result =
        ProcessReportShellCommand(ParseReportCommandLine({"/pt", FromQ(path), "Office Laser"}), reports.get(),
                                  &setup, [&](const std::string& name) {
                                      asked = name;
                                      auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
                                      p->setOutputFormat(QPrinter::PdfFormat);
                                      p->setOutputFileName(pdf);
                                      return p;
                                  });
    EXPECT_EQ(result, ReportShellResult::Printed);
    EXPECT_EQ(asked, "Office Laser");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(reports->GetDocumentCount(), 0) << "the printed report is closed";
    QProcess text;
    // The page setup's header "File: &f" comes out in the PDF's text as "File: " followed by the
    // report's path, so &f is replaced by the path.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("Line for the printer")));
    EXPECT_TRUE(printed.contains(QStringLiteral("File: ") + path));

    // A report the user has open, printed from the command line (handed on
    // by a later start), stays open.
    ASSERT_NE(Open(path), nullptr);
    // /p also uses the page setup and the factory; the report already open is printed and the
    // document count stays at 1.
    EXPECT_EQ(ProcessReportShellCommand(ParseReportCommandLine({"/p", FromQ(path)}), reports.get(), &setup,
                                        [&](const std::string&) {
                                            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
                                            p->setOutputFormat(QPrinter::PdfFormat);
                                            p->setOutputFileName(pdf);
                                            return p;
                                        }),
              ReportShellResult::Printed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(reports->GetDocumentCount(), 1);
}

// LoadReportSettings makes the given store the report profile and fills the global page setup,
// where the header, unset in the store, takes "File: &f". Saving with nothing changed writes
// nothing; a new footer and show state are then written under PageSetup/Footer and
// Settings/ReportShowCmd.
TEST_F(ReportDocTest, StartUpLoadsThePageSetupAndExitSavesWhatChanged)
{
    MemoryProfileStore store;
    store.WriteProfileString("PageSetup", "CompanyName", "Harbour Builders");
    LoadReportSettings(store);
    EXPECT_EQ(ReportProfile(), &store);
    EXPECT_EQ(AppPageSetup().CompanyLine, "Harbour Builders");
    EXPECT_EQ(AppPageSetup().HeaderText, "File: &f");
    const int writes = store.WriteCount();
    SaveReportSettings();
    EXPECT_EQ(store.WriteCount(), writes);
    AppPageSetup().FooterText = "Sheet &p";
    ReportShowCmdState().ShowCmd = 3;
    SaveReportSettings();
    EXPECT_EQ(store.GetProfileString("PageSetup", "Footer", ""), "Sheet &p");
    EXPECT_EQ(store.GetProfileInt("Settings", "ReportShowCmd", 0), 3);
    // The page setup is global, so it is reset to a default PageSetup through its base type to
    // keep this test's values out of later tests.
    static_cast<PageSetup&>(AppPageSetup()) = PageSetup{};
}

// Six lines go through AddReportLine with style codes, -1 for the blank one; the styles take
// effect only on ApplyPendingStyles, so the model is read after it. The total line, code 6, is
// red, the code 19 title is larger than the code 4 rows, and the saved file reopens into the same
// model.
TEST_F(ReportDocTest, EngineReportSavedAndReopenedLooksTheSame)
{
    auto* doc = dynamic_cast<CReportDoc*>(reports->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CReportView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    const struct
    {
        const char* text;
        int style;
    } lines[] = {
        {"Client List\r\n", 19},
        {"\r\n", -1},
        {"Seq  Name          Town\r\n", 2},
        {"1    Harbour Ltd   Cape Town\r\n", 4},
        {"2    Caf\x82 Corner   Durban\r\n", 4},
        {"Total: 2\r\n", 6},
    };
    int index = 0;
    for (const auto& l : lines)
        view->AddReportLine(l.text, index++, l.style);
    view->ApplyPendingStyles();
    const RichDocument shown = RichDocumentFromQt(*doc->Text());
    ASSERT_GE(shown.Paragraphs.size(), 6u);
    ASSERT_FALSE(shown.Paragraphs[5].Runs.empty());
    EXPECT_EQ(shown.Paragraphs[5].Runs[0].Style.Colour, TextColour::Rgb(255, 0, 0))
        << "the total line is red";
    EXPECT_GT(shown.Paragraphs[0].Runs[0].Style.HalfPoints, shown.Paragraphs[3].Runs[0].Style.HalfPoints)
        << "the title is larger";

    const QString path = Path("clients.trf");
    ASSERT_TRUE(doc->OnSaveDocument(FromQ(path)));
    doc->OnCloseDocument();
    CReportDoc* again = Open(path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(RichDocumentFromQt(*again->Text()), shown);
    EXPECT_TRUE(again->Text()->toPlainText().contains(QStringLiteral("Durban")));
}

// A long print is saved from its lines as they arrived, with no text made
// for it: the file holds the bytes the text would give, for lines of every
// style code, blank lines, tabs, accented and malformed text, after the
// widest line changed the report's font.
TEST_F(ReportDocTest, ALongPrintSavedFromItsLinesWritesTheBytesItsTextWould)
{
    // print opens a new report and adds a blank line, a line of 300 '=' and 2000 lines cycling
    // through 6 texts and 12 style codes; as 12 is a multiple of 6 each text meets only two codes,
    // e.g. the first text with -1 and 5. It returns a pair of nulls when no report view is made.
    auto print = [&] {
        auto* doc = dynamic_cast<CReportDoc*>(reports->OpenDocumentFile(nullptr));
        auto* view = doc ? dynamic_cast<CReportView*>(doc->GetFirstView()) : nullptr;
        if (!view) return std::pair<CReportDoc*, CReportView*>(nullptr, nullptr);
        const int styles[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 19};
        const char* texts[] = {"Caf\xc3\xa9 \xe2\x80\x94 50 m\xc2\xb2",
                               "",
                               "|12\tBricks | $8.50|",
                               "Z\xc3\xbcrich \xe6\x9d\xb1\xe4\xba\xac",
                               "bad \xff\xfe bytes",
                               "Total: 2"};
        view->AddReportLine("\r\n", 0, -1);
        view->AddReportLine(std::string(300, '=') + "\r\n", 1, 3);
        for (int i = 0; i < 2000; ++i)
            view->AddReportLine(std::string(texts[i % std::size(texts)]) + "\r\n", i + 2,
                                styles[i % std::size(styles)]);
        view->ApplyPendingStyles();
        return std::pair(doc, view);
    };
    auto [doc, view] = print();
    ASSERT_NE(view, nullptr);
    // ShowsStoredLines means the view still shows the stored lines and no text has been built;
    // saving must leave it so and clear the modified flag.
    ASSERT_TRUE(view->ShowsStoredLines());
    const QString fromLines = Path("lines.trf"), fromText = Path("text.trf");
    ASSERT_TRUE(doc->OnSaveDocument(FromQ(fromLines)));
    EXPECT_TRUE(view->ShowsStoredLines()) << "saving needs no text";
    EXPECT_FALSE(doc->IsModified());
    const QByteArray streamed = ReadFile(fromLines);
    // StoredRtf gives the whole file at once from the lines, and it must equal the bytes the save
    // wrote in pieces.
    const std::optional<std::string> whole = view->StoredRtf();
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(QByteArray::fromStdString(*whole), streamed) << "written in pieces or at once, the same bytes";

    // One byte over the limit: the message, and the file saved before stays.
    doc->MaxFileBytes = std::size_t(streamed.size()) - 1;
    // With the limit at the file's size minus one, e.g. 499999 for a 500000-byte file, the save
    // fails and the file saved before is kept byte for byte; the limit is put back afterwards.
    EXPECT_FALSE(doc->OnSaveDocument(FromQ(fromLines)));
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("This report is too large to be saved")));
    EXPECT_EQ(ReadFile(fromLines), streamed);
    doc->MaxFileBytes = MaxReportFileBytes;

    // CompleteLines builds the text, and saving through it to another file must give the same
    // bytes as the save from the lines.
    view->CompleteLines();
    ASSERT_TRUE(doc->OnSaveDocument(FromQ(fromText)));
    const QByteArray written = ReadFile(fromText);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(streamed, written);

    // A line the text would split in two is saved through the text.
    auto [split, splitView] = print();
    ASSERT_NE(splitView, nullptr);
    // This line holds a character the text takes as a paragraph break, so it is one stored line
    // but two paragraphs of text; the view still shows stored lines, and the saved file must
    // reopen into the same model as the split document's text.
    splitView->AddReportLine("one\xe2\x80\xa9two\r\n", 3000, 3);
    splitView->ApplyPendingStyles();
    ASSERT_TRUE(splitView->ShowsStoredLines());
    ASSERT_TRUE(split->OnSaveDocument(FromQ(fromLines)));
    CReportDoc* again = Open(fromLines);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(RichDocumentFromQt(*again->Text()), RichDocumentFromQt(*split->Text()));
}

// A long report saved and opened again is shown from its lines as the
// print was: the same lines in the same formats, the same first and last
// screens, and not changed by being opened; its text is made only when
// asked for, and then holds what the file holds.
TEST_F(ReportDocTest, ALongReportReopensFromItsLinesAsItWasSaved)
{
    auto* doc = dynamic_cast<CReportDoc*>(reports->OpenDocumentFile(nullptr));
    auto* view = doc ? dynamic_cast<CReportView*>(doc->GetFirstView()) : nullptr;
    ASSERT_NE(view, nullptr);
    const char* texts[] = {"Caf\xc3\xa9 \xe2\x80\x94 50 m\xc2\xb2", "", "|12\tBricks | $8.50|", "Total: 2",
                           "Z\xc3\xbcrich \xe6\x9d\xb1\xe4\xba\xac"};
    view->AddReportLine("\r\n", 0, -1);
    constexpr int Lines = 8000;
    for (int i = 0; i < Lines; ++i) {
        const int style = i % 21 - 1; // every code from -1 to 19
        view->AddReportLine(std::to_string(i) + " " + texts[i % std::size(texts)] + "\r\n", i + 1, style);
        if (i % 13 == 0) view->AddReportLine("\r\n", i + 1, style);
    }
    view->AddReportLine("The last line\r\n", Lines + 1, 4);
    view->ApplyPendingStyles();
    ASSERT_TRUE(view->ShowsStoredLines());
    // screens grabs the edit's first and last screen: focus is cleared first so both views are
    // grabbed without it, Ctrl+End reaches the end and Ctrl+Home goes back, leaving the view at
    // the top.
    auto screens = [](CReportView* v) {
        v->Edit()->clearFocus();
        QCoreApplication::processEvents();
        const QImage first = v->Edit()->viewport()->grab().toImage();
        QTest::keyClick(v->Edit(), Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        const QImage last = v->Edit()->viewport()->grab().toImage();
        QTest::keyClick(v->Edit(), Qt::Key_Home, Qt::ControlModifier);
        return std::pair(first, last);
    };
    const auto printed = screens(view);
    const QString path = Path("long.trf");
    ASSERT_TRUE(doc->OnSaveDocument(FromQ(path)));
    // The file is at least FileLinesFromBytes long, so reopening it takes the line path, as the
    // next checks expect.
    ASSERT_GE(QFileInfo(path).size(), qint64(doc->FileLinesFromBytes));
    const std::optional<std::string> saved = view->StoredRtf();
    ASSERT_TRUE(saved.has_value());

    CReportDoc* again = Open(path);
    auto* reopened = again ? dynamic_cast<CReportView*>(again->GetFirstView()) : nullptr;
    ASSERT_NE(reopened, nullptr);
    ASSERT_TRUE(reopened->ShowsStoredLines());
    EXPECT_FALSE(again->IsModified());
    // The reopened lines are compared one by one, then as a whole through StoredRtf, then on
    // screen.
    ASSERT_EQ(reopened->StoredLines().Count(), view->StoredLines().Count());
    for (std::size_t i = 0; i < view->StoredLines().Count(); ++i)
        ASSERT_EQ(reopened->StoredLines().LineText(i), view->StoredLines().LineText(i)) << i;
    EXPECT_EQ(reopened->StoredRtf(), saved) << "the same lines in the same formats";
    const auto shown = screens(reopened);
    ASSERT_TRUE(reopened->ShowsStoredLines()) << "moving about needs no text";
    EXPECT_EQ(shown.first, printed.first);
    EXPECT_EQ(shown.second, printed.second);

    // The text, made when asked for, is the file's, and unchanged.
    const RichDocument text = RichDocumentFromQt(*again->Text());
    // Asking for Text() built the text, so the view no longer shows stored lines; building it
    // marks nothing modified, and its model equals what ReadRtf gives for the file.
    EXPECT_FALSE(reopened->ShowsStoredLines());
    EXPECT_FALSE(again->IsModified());
    const RtfReadResult read = ReadRtf(ReadFile(path).toStdString());
    ASSERT_TRUE(read.Ok);
    EXPECT_EQ(text, read.Document);
}

// Long files that are not the lines of a report open as before, and a long
// text file shows from its lines too; reading stops when told to.
TEST_F(ReportDocTest, ALongFileThatHoldsMoreThanLinesOpensAsAText)
{
    // 20000 paragraphs, only the one at index 5000 centred; that single format makes the RTF file
    // open as a text, while the same lines as plain text take the line path and still give the
    // same plain text with LF line ends.
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n";
    QByteArray plain;
    for (int i = 0; i < 20000; ++i) {
        const QByteArray line = "Item " + QByteArray::number(i) + " bricks and mortar";
        rtf += (i == 5000 ? "\\pard\\qc " : "\\pard ") + line + "\\par\r\n";
        plain += line + "\r\n";
    }
    rtf += "}";
    const QString rtfPath = Path("centred.rtf"), textPath = Path("long.txt");
    WriteFile(rtfPath, rtf);
    WriteFile(textPath, plain);

    CReportDoc* centred = Open(rtfPath);
    auto* centredView = centred ? dynamic_cast<CReportView*>(centred->GetFirstView()) : nullptr;
    ASSERT_NE(centredView, nullptr);
    EXPECT_FALSE(centredView->ShowsStoredLines());
    const RtfReadResult read = ReadRtf(rtf.toStdString());
    EXPECT_EQ(RichDocumentFromQt(*centred->Text()), read.Document);

    CReportDoc* text = Open(textPath);
    auto* textView = text ? dynamic_cast<CReportView*>(text->GetFirstView()) : nullptr;
    ASSERT_NE(textView, nullptr);
    EXPECT_TRUE(textView->ShowsStoredLines());
    EXPECT_FALSE(textView->IsRtf);
    EXPECT_EQ(text->Text()->toPlainText(),
              QString::fromUtf8(plain).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_FALSE(text->IsModified());

    ReportFileLines lines;
    std::string error;
    int asked = 0;
    // Ending in the empty paragraph of a text's last block, as a report file does.
    const std::string withoutCentre = rtf.chopped(1).replace("\\qc ", "").toStdString() + "\\pard\\par\r\n}";
    // The stop callback is asked as reading goes on: ++asked < 2 lets the first call go on and the
    // second stop, so the read ends as Stopped with asked at 2; with no callback the file is read
    // through.
    EXPECT_EQ(ReadRtfLines(
                  withoutCentre, lines, [&](std::size_t) { return ++asked < 2; }, error),
              FileLinesRead::Stopped);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ReadRtfLines(withoutCentre, lines, {}, error), FileLinesRead::Read);
    EXPECT_EQ(lines.Store.Count(), 20000u) << "the last paragraph is the text's final block";
    EXPECT_EQ(lines.Store.LineText(19999), "Item 19999 bricks and mortar");
}

// A text file of long lines opens as one of short lines does: a line longer
// than the first room its lines take makes the room grow in odd steps.
TEST_F(ReportDocTest, ATextFileOfLinesOfAnyLengthOpensWithEveryLine)
{
    // Each file holds about 3 MiB: lines is 3145728 divided by the length plus the CRLF, at least
    // 9, so length 1 gives 1048576 lines, 4095 and 4096 give 767, 70000 gives 44 and 1000000 gives
    // 3, raised to 9. Each line repeats one letter, cycling a to z, so a line read in the wrong
    // place shows.
    for (const int length : {1, 4095, 4096, 70000, 1000000}) {
        const int lines = std::max(9, (3 << 20) / (length + 2));
        QByteArray bytes;
        for (int i = 0; i < lines; ++i)
            bytes += QByteArray(length, char('a' + i % 26)) + "\r\n";
        const QString path = Path("lines.txt");
        WriteFile(path, bytes);
        CReportDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(FromQ(path))) << length;
        EXPECT_EQ(boxes.Count(), 0) << length;
        // The document hands the lines it read over to the caller, which checks every one.
        const std::unique_ptr<ReportFileLines> read = doc.TakeFileLines();
        ASSERT_NE(read, nullptr) << length;
        ASSERT_EQ(read->Store.Count(), std::size_t(lines)) << length;
        for (int i = 0; i < lines; ++i)
            ASSERT_EQ(read->Store.LineText(std::size_t(i)),
                      std::string(std::size_t(length), char('a' + i % 26)))
                << length << " line " << i;
    }
}

// Another program shortens a report file or writes over it while it is
// being read (cp truncates first): the open ends with a message and leaves
// no report, and the program goes on. The change comes once the file has
// been read from; the files are long, so that it comes while they are read.
TEST_F(ReportDocTest, AFileChangedWhileItIsReadGivesAMessageAndNoReport)
{
    // The RTF stops growing near 32 MiB and the text at 48 MiB, so reading lasts long enough for
    // the change to land while it runs.
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Courier New;}}\r\n";
    QByteArray plain;
    for (int i = 0; plain.size() < (48 << 20); ++i) {
        const QByteArray line = "Item " + QByteArray::number(i) + " bricks and mortar, 50 kg bags, delivered";
        if (rtf.size() < (32 << 20)) rtf += "\\pard " + line + "\\par\r\n";
        plain += line + "\r\n";
    }
    rtf += "\\pard\\par\r\n}";
    // shorten cuts the file to half its size with ftruncate; otherwise a single Z is written three
    // bytes past the middle, keeping the size, so only the content and the times show the change.
    struct Case
    {
        const char* name;
        const QByteArray& bytes;
        bool shorten; // else written over at the same size
    } cases[] = {{"short.trf", rtf, true}, {"short.txt", plain, true}, {"over.trf", rtf, false}};
    for (const Case& c : cases) {
        const QString path = Path(c.name);
        WriteFile(path, c.bytes);
        // Its times long past, so that any write now changes them.
        const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), past, 0), 0);
        // An inotify watch for IN_ACCESS wakes the other thread at the first read of the file, so
        // the change comes after reading has started; if it waits 20 seconds or cannot open the
        // file, changed stays false and the ASSERT after join reports it.
        const int watch = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_ACCESS), 0);
        bool changed = false;
        std::thread other([&] {
            pollfd read = {watch, POLLIN, 0};
            if (poll(&read, 1, 20000) != 1) return;
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
            if (fd < 0) return;
            changed = c.shorten ? ftruncate(fd, c.bytes.size() / 2) == 0
                                : pwrite(fd, "Z", 1, c.bytes.size() / 2 + 3) == 1;
            ::close(fd);
        });
        const int documents = reports->GetDocumentCount();
        const int before = boxes.Count();
        EXPECT_EQ(Open(path), nullptr) << c.name;
        // The thread is joined before changed is read, as it is written on that thread.
        other.join();
        ::close(watch);
        ASSERT_TRUE(changed) << c.name;
        ASSERT_EQ(boxes.Count(), before + 1) << c.name;
        EXPECT_EQ(boxes.Last().text,
                  QStringLiteral("Cannot open the file %1.\nThe file was changed by another "
                                 "program while it was being read. Open it again.")
                      .arg(path))
            << c.name;
        EXPECT_EQ(reports->GetDocumentCount(), documents) << c.name;
        // Each file is removed once checked, as they run to tens of megabytes.
        QFile::remove(path);
    }
}

// An editor saves by writing a new file and renaming it over the old one;
// done while the old one is read, the old one is still read whole and
// unchanged, and opens as it was.
TEST_F(ReportDocTest, AFileReplacedByRenameWhileItIsReadOpensAsItWas)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Courier New;}}\r\n";
    QByteArray plain;
    for (int i = 0; plain.size() < (24 << 20); ++i) {
        const QByteArray line = "Item " + QByteArray::number(i) + " bricks and mortar, 50 kg bags, delivered";
        if (rtf.size() < (16 << 20)) rtf += "\\pard " + line + "\\par\r\n";
        plain += line + "\r\n";
    }
    rtf += "\\pard\\par\r\n}";
    // Both a report and a text file are replaced while they are read: at the first read the editor
    // thread renames a short file over the path.
    for (const auto& [name, bytes] : {std::pair("renamed.trf", &rtf), std::pair("renamed.txt", &plain)}) {
        const QString path = Path(name);
        WriteFile(path, *bytes);
        // The short file is written anew each round, since the rename moves it away.
        const QString saved = Path("saved by the editor");
        WriteFile(saved, "Another report\r\n");
        const int watch = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_ACCESS), 0);
        bool renamed = false;
        std::thread editor([&] {
            pollfd read = {watch, POLLIN, 0};
            if (poll(&read, 1, 20000) != 1) return;
            renamed =
                ::rename(QFile::encodeName(saved).constData(), QFile::encodeName(path).constData()) == 0;
        });
        const int before = boxes.Count();
        CReportDoc* doc = Open(path);
        editor.join();
        ::close(watch);
        ASSERT_TRUE(renamed) << name;
        // No message comes: the open read the old file whole, as its first stored line shows,
        // though the path now names the other file.
        EXPECT_EQ(boxes.Count(), before) << name << ": " << boxes.Last().text.toStdString();
        ASSERT_NE(doc, nullptr) << name;
        auto* view = dynamic_cast<CReportView*>(doc->GetFirstView());
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->ShowsStoredLines()) << name;
        EXPECT_EQ(view->StoredLines().LineText(0), "Item 0 bricks and mortar, 50 kg bags, delivered") << name;
        doc->OnCloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// 400 CRLF lines open as a text report whose view shares the document's QTextDocument. The preview
// must lay out at least 3 pages, take at least 3/4 of the screen's width and 8/10 of its height,
// and show its toolbar at least at its preferred width when that fits on the screen.
TEST_F(ReportDocTest, ReportViewShowsTheDocumentsTextAndPreviewsItPageByPage)
{
    const QString path = Path("long.trf");
    QByteArray lines;
    for (int i = 1; i <= 400; ++i)
        lines += "Item " + QByteArray::number(i) + " bricks and mortar\r\n";
    WriteFile(path, lines);
    CReportDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CReportView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->TextDocument(), doc->Text());
    EXPECT_FALSE(view->IsRtf);

    int previewPages = 0;
    dialogs.Push([&](QDialog* d) {
        auto* preview = d->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(preview, nullptr);
        // updatePreview and processEvents come before pageCount, so the pages are laid out when
        // they are counted.
        preview->updatePreview();
        QCoreApplication::processEvents();
        previewPages = preview->pageCount();
        // Most of the screen, its toolbar whole.
        const QSize room = d->screen()->availableGeometry().size();
        EXPECT_GE(d->width(), room.width() * 3 / 4) << d->width();
        EXPECT_GE(d->height(), room.height() * 8 / 10) << d->height();
        const auto* tools = d->findChild<QToolBar*>();
        ASSERT_NE(tools, nullptr);
        if (tools->sizeHint().width() < room.width()) {
            EXPECT_GE(tools->width(), tools->sizeHint().width()) << "a tool is folded away";
        }
        d->reject();
    });
    EXPECT_TRUE(view->OnCmdMsg(ID_FILE_PRINT_PREVIEW, nullptr));
    EXPECT_GE(previewPages, 3);
    EXPECT_EQ(TheReportFonts().ClosingViewIsRtf, 0);
}

// A printed PDF is named after the report: its title, which for a report
// read from a file is the file's name.
TEST_F(ReportDocTest, APdfCarriesTheReportsTitle)
{
    const QString path = Path("Harbour Works.trf");
    WriteFile(path, "Item 1 bricks\r\n");
    // For the opened file and then a new report, the PDF's Title read with pdfinfo must equal the
    // document's title, which for the file begins with its name and otherwise with the default
    // report name.
    for (CReportDoc* doc : {Open(path), dynamic_cast<CReportDoc*>(reports->OpenDocumentFile(nullptr))}) {
        ASSERT_NE(doc, nullptr);
        auto* view = dynamic_cast<CReportView*>(doc->GetFirstView());
        ASSERT_NE(view, nullptr);
        const QString pdf = Path("titled.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        ASSERT_TRUE(ReportPrintJob::ForView(*view).PrintTo(printer));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        ASSERT_TRUE(info.waitForFinished(30000));
        const QString shown = QString::fromUtf8(info.readAllStandardOutput());
        const QRegularExpression title(QStringLiteral("(?m)^Title:\\s*(.*)$"));
        EXPECT_EQ(title.match(shown).captured(1).trimmed(), doc->GetTitle());
        EXPECT_TRUE(doc->GetTitle().startsWith(doc->GetPathName().empty()
                                                   ? QStringLiteral("Parlowen Report")
                                                   : QStringLiteral("Harbour Works.trf")))
            << doc->GetTitle().toStdString();
    }
}

// Runs without the fixture, with its own app, main frame on a memory store and template. Saving a
// new report puts its path first in the recent files; opening ./given.trf from the command line,
// with the working folder set to the temporary one, keeps the absolute path, puts it first and
// writes it to the profile as File1.
TEST(ReportRecentFiles, ReportsSavedOrOpenedFromTheCommandLineHeadTheRecentFiles)
{
    QTemporaryDir dir;
    CTenderApp app;
    MemoryProfileStore store;
    CMainFrame main(&store);
    AfxSetMainWnd(&main);
    auto reports = MakeReportDocTemplate();

    auto* doc = dynamic_cast<CReportDoc*>(reports->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    const std::string saved = FromQ(dir.filePath(QStringLiteral("saved.trf")));
    ASSERT_TRUE(doc->OnSaveDocument(saved));
    ASSERT_EQ(main.RecentFiles().Count(), 1);
    EXPECT_EQ(main.RecentFiles().Path(0), saved);

    // Named relative to the folder the program was started in.
    const QString given = dir.filePath(QStringLiteral("given.trf"));
    WriteFile(given, "A line\r\n");
    const QString startFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_EQ(ProcessReportShellCommand(ParseReportCommandLine({"./given.trf"}), reports.get(), nullptr),
              ReportShellResult::GoOn);
    // The working folder is restored before the checks that can end the test early.
    QDir::setCurrent(startFolder);
    ASSERT_EQ(reports->GetDocumentCount(), 2);
    const QFileInfo opened(ToQ(reports->GetDocuments()[1]->GetPathName()));
    EXPECT_TRUE(opened.isAbsolute()) << "kept as a full path";
    EXPECT_EQ(opened.canonicalFilePath(), QFileInfo(given).canonicalFilePath());
    ASSERT_EQ(main.RecentFiles().Count(), 2);
    EXPECT_EQ(main.RecentFiles().Path(0), FromQ(opened.filePath()));
    EXPECT_EQ(store.GetProfileString("Recent File List", "File1", ""), FromQ(opened.filePath()));

    reports->CloseAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // main is a local about to be destroyed, so it stops being the main window first.
    AfxSetMainWnd(nullptr);
}

} // namespace

// A report opened from a file gets its own window icon, differing from the application's at 16
// pixels, and Save As starts its file dialog in the file's folder.
TEST_F(ReportDocTest, AReportFromAFileSavesAsInItsOwnFolderAndShowsItsOwnIcon)
{
    {
        QFile f(Path("tender.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Tender for the harbour wall\n");
    }
    CReportDoc* doc = Open(Path("tender.txt"));
    ASSERT_NE(doc, nullptr);
    CMDIChildWnd* window = frame->MDIGetActive();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_FALSE(window->windowIcon().pixmap(16).toImage() ==
                 QApplication::windowIcon().pixmap(16).toImage());

    QString startedIn;
    dialogs.Push([&](QDialog* d) {
        // If another kind of dialog shows, startedIn stays empty and the check after it fails.
        if (auto* files = qobject_cast<QFileDialog*>(d)) startedIn = files->directory().absolutePath();
        d->reject();
    });
    frame->DispatchCommand(ID_FILE_SAVE_AS);
    EXPECT_EQ(startedIn, QDir(dir.path()).absolutePath());
}

// Save As proposes the report's name, without what its window adds to the
// title, and a text file's name as a report file.
TEST_F(ReportDocTest, SaveAsProposesTheReportsNameWithoutTheWindowsAddition)
{
    WriteFile(Path("tender.txt"), "Tender for the harbour wall\n");
    // A new report proposes its title with the window's suffix cut and .trf added; the text file
    // tender.txt proposes tender.trf.
    struct Case
    {
        CReportDoc* doc;
        const char* title;
        const char* proposed;
    } cases[] = {
        {dynamic_cast<CReportDoc*>(reports->OpenDocumentFile(nullptr)), "Parlowen Report - RTF Document",
         "Parlowen Report.trf"},
        {Open(Path("tender.txt")), "tender.txt - Text Document", "tender.trf"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.doc, nullptr) << c.title;
        EXPECT_EQ(c.doc->GetTitle(), QString::fromLatin1(c.title));
        QString proposed;
        dialogs.Push([&](QDialog* d) {
            // value(0) gives an empty string when nothing is selected, so proposed stays empty and
            // the check fails.
            if (auto* files = qobject_cast<QFileDialog*>(d))
                proposed = QFileInfo(files->selectedFiles().value(0)).fileName();
            d->reject();
        });
        c.doc->OnFileSaveAs();
        EXPECT_EQ(proposed, QString::fromLatin1(c.proposed)) << c.title;
    }
}
