/*
 * Drives the page setup dialog and the report print job through hooks that answer modal dialogs
 * and message boxes in place of a user, then checks what reached an in-memory profile, what the
 * dialog keeps and which files a print produces. Each dialog test pushes one handler onto the
 * dialog hook before calling DoModal, so the handler runs while the dialog is open and ends it
 * with OK, Cancel or the close box. The print tests queue message box answers first, print to PDF
 * files in a temporary folder, and read the page layout that print, setup and preview dialogs
 * offer, following it from one job to the next.
 */
#include "reports/PageSetupDlg.h"
#include "app/core/CommandIds.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "reports/ReportPrintJob.h"
#include "shell/TenderApp.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Each test starts with the dialog bound to an empty in-memory profile and its settings loaded, so
// every value shown is a default and any write the profile counts comes from the test's own
// actions.
class PageSetupDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The profile is bound before the settings are loaded, and the tests later count writes to
        // this same store.
        dialog.SetProfile(&profile);
        dialog.LoadSettings();
    }

    // Finds a child of type W by object name, the names the tests use for controls such as
    // HeaderText, PageOffset or OK.
    template <class W> static W* Control(QDialog* d, const char* name)
    {
        return d->findChild<W*>(QString::fromUtf8(name));
    }

    // selectAll comes first so the typed keys replace the whole text rather than being inserted
    // into it, and keyClicks sends real key events, so the edit's own checks and change handling
    // run as they would for a user.
    static void Type(QDialog* d, const char* name, const char* text)
    {
        QLineEdit* e = Control<QLineEdit>(d, name);
        e->selectAll();
        QTest::keyClicks(e, QString::fromUtf8(text));
    }

    MemoryProfileStore profile;
    CPageSetupDlg dialog;
    // dialogs holds handlers run in order as modal dialogs open; boxes records every message box
    // and returns the answers queued on it.
    CModalDialogHook dialogs;
    CMessageBoxHook boxes;
};

// The loaded defaults are a header of "File: &f" and no page number chosen; OK with nothing
// changed leaves the write count at zero.
TEST_F(PageSetupDlgTest, OkWithoutChangesWritesNothing)
{
    dialogs.Push([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Page Setup"));
        EXPECT_EQ(Control<QLineEdit>(d, "HeaderText")->text(), QStringLiteral("File: &f"));
        EXPECT_FALSE(Control<QRadioButton>(d, "PageNumber")->isChecked());
        Control<QPushButton>(d, "OK")->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(profile.WriteCount(), 0);
}

// A label with an & mnemonic needs a buddy, the control its shortcut moves to, or Qt shows the &
// as text. The footer label leads to the PageNumber radio button, not to a text field.
TEST_F(PageSetupDlgTest, LabelMnemonicsLeadToTheirControls)
{
    dialogs.Push([](QDialog* d) {
        const struct
        {
            const char* label;
            const char* control;
        } pairs[] = {{"&C-Type:", "CompanyLine"}, {"&Header:", "HeaderText"}, {"&Footer:", "PageNumber"}};
        for (const auto& p : pairs) {
            QLabel* label = nullptr;
            for (QLabel* l : d->findChildren<QLabel*>())
                if (l->text() == QString::fromUtf8(p.label)) label = l;
            ASSERT_NE(label, nullptr) << p.label;
            ASSERT_NE(label->buddy(), nullptr) << p.label << " would show its '&'";
            EXPECT_EQ(label->buddy()->objectName(), QString::fromUtf8(p.control)) << p.label;
        }
        Control<QPushButton>(d, "Cancel")->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// Clicking the checked radio button unchecks it again. Although it ends where it started, PageSel
// is still written, and as 1: the default 9 passed to GetProfileInt would come back only if the
// key were missing.
TEST_F(PageSetupDlgTest, RadioButtonIsASwitchAndTwoClicksStillWritePageSel)
{
    dialogs.Push([](QDialog* d) {
        auto* radio = Control<QRadioButton>(d, "PageNumber");
        radio->click();
        EXPECT_TRUE(radio->isChecked());
        radio->click();
        EXPECT_FALSE(radio->isChecked());
        Control<QPushButton>(d, "OK")->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(profile.Has("PageSetup", "PageSel"));
    EXPECT_EQ(profile.GetProfileInt("PageSetup", "PageSel", 9), 1);
}

// Cancel puts the header back to the stored "File: &f" and writes nothing, yet the offset typed
// before Cancel, 10, stays in PageOffset.
TEST_F(PageSetupDlgTest, CancelRestoresTheStoredTextsButKeepsATypedOffset)
{
    dialogs.Push([](QDialog* d) {
        Type(d, "HeaderText", "Tender &p");
        Type(d, "PageOffset", "10");
        Control<QPushButton>(d, "Cancel")->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.HeaderText, "File: &f");
    EXPECT_EQ(dialog.PageOffset, 10);
    EXPECT_EQ(profile.WriteCount(), 0);
}

// The message comes while typing, before OK is pressed, so the range check runs on the edit
// itself; ASSERT_GE allows more than one box. OK is then refused and the dialog stays visible, and
// only after typing 5 does OK close it with IDOK and keep 5.
TEST_F(PageSetupDlgTest, OffsetOutsideItsRangeIsRefusedAndKeepsTheDialogOpen)
{
    dialogs.Push([this](QDialog* d) {
        Type(d, "PageOffset", "101");
        ASSERT_GE(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().text, QStringLiteral("Please enter an integer between 0 and 100."));
        Control<QPushButton>(d, "OK")->click();
        EXPECT_TRUE(d->isVisible()) << "OK is refused while the offset is wrong";
        Type(d, "PageOffset", "5");
        Control<QPushButton>(d, "OK")->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.PageOffset, 5);
}

// Closing with the window's close box returns IDCANCEL, yet unlike Cancel it writes the typed
// company line to the profile under CompanyName and keeps it in CompanyLine.
TEST_F(PageSetupDlgTest, CloseBoxSavesTheChanges)
{
    dialogs.Push([](QDialog* d) {
        Type(d, "CompanyLine", "Harbour Builders");
        d->close();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(profile.GetProfileString("PageSetup", "CompanyName", ""), "Harbour Builders");
    EXPECT_EQ(dialog.CompanyLine, "Harbour Builders");
}

// Builds a print source over the wide or the narrow text with the shared page setup and the
// default report fonts; the wide text runs 300 W characters together, which is enough to draw the
// landscape question on a portrait page.
class ReportPrintJobTest : public testing::Test
{
protected:
    ReportPrintSource Source(bool wide)
    {
        ReportPrintSource s;
        s.Text = wide ? &wideText : &narrowText;
        s.FileName = QStringLiteral("Wide.trf");
        s.Setup = &setup;
        s.HeaderFont = ReportPrinter::DefaultHeaderFont();
        s.BodyFont = ReportPrinter::DefaultBodyFont();
        return s;
    }
    QTextDocument wideText{QStringLiteral("A wide report ") + QString(300, QLatin1Char('W'))};
    QTextDocument narrowText{QStringLiteral("A narrow report")};
    PageSetup setup;
    CMessageBoxHook boxes;
    CModalDialogHook dialogs;
    QTemporaryDir dir;
};

// Each row queues its answer before printing. PrintTo returns whether it printed, and the PDF
// exists only then, so answering No leaves no file, while a landscape page or the narrow text
// prints without any question.
TEST_F(ReportPrintJobTest, WideReportOnAPortraitPageAsksForLandscapeAndNoPrintsNothing)
{
    struct Case
    {
        bool wide;
        QPageLayout::Orientation orientation;
        int answer; // 0: no question
        bool printed;
    } cases[] = {
        {true, QPageLayout::Portrait, IDNO, false},
        {true, QPageLayout::Portrait, IDYES, true},
        {true, QPageLayout::Landscape, 0, true},
        {false, QPageLayout::Portrait, 0, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case prints to its own file, so an earlier case's PDF cannot satisfy a later check;
        // n is incremented inside arg, so the case messages count from 1, e.g. the third case
        // writes wide2.pdf and reports 3.
        const QString pdf = dir.filePath(QStringLiteral("wide%1.pdf").arg(n++));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageOrientation(c.orientation);
        // Clearing first makes Count and Last refer to this case alone.
        boxes.Clear();
        if (c.answer) boxes.Answer(c.answer);
        EXPECT_EQ(ReportPrintJob(Source(c.wide), nullptr).PrintTo(printer), c.printed) << n;
        EXPECT_EQ(boxes.Count(), c.answer ? 1 : 0) << n;
        if (c.answer) {
            EXPECT_EQ(
                boxes.Last().text,
                QStringLiteral(
                    "This document too large for normal A4 !!\nSet for LANDSCAPE print !!\nContinue ?"));
            EXPECT_EQ(boxes.Last().caption, QStringLiteral("WARNING"));
        }
        EXPECT_EQ(QFile::exists(pdf), c.printed) << n;
    }
}

// While the preview is open the handler sees PrintingFlag set and the page setup command disabled;
// once the preview is rejected Preview still returns true and the flag is back at 0.
TEST_F(ReportPrintJobTest, PreviewDisablesPageSetupWhileItIsOpen)
{
    CTenderApp app;
    bool flagDuringPreview = false;
    bool pageSetupEnabled = true;
    dialogs.Push([&](QDialog* d) {
        EXPECT_NE(dynamic_cast<QPrintPreviewDialog*>(d), nullptr);
        flagDuringPreview = TheApp().PrintingFlag != 0;
        pageSetupEnabled = TheApp().OnUpdateFilePageSetup();
        d->reject();
    });
    EXPECT_TRUE(ReportPrintJob(Source(false), nullptr).Preview());
    EXPECT_TRUE(flagDuringPreview);
    EXPECT_FALSE(pageSetupEnabled);
    EXPECT_EQ(TheApp().PrintingFlag, 0);
}

// The first preview starts on a portrait page, so the wide report asks once; the landscape chosen
// inside it is where the second preview starts, which asks nothing; that preview switches back to
// portrait, so the third asks again and its No makes Preview return false.
TEST_F(ReportPrintJobTest, OrientationChosenInAPreviewHoldsForTheRunsLaterPrints)
{
    // choose yields a handler that sets the given orientation on the preview's own printer and
    // closes the preview.
    const auto choose = [](QPageLayout::Orientation o) {
        return [o](QDialog* d) {
            static_cast<QPrintPreviewDialog*>(d)->printer()->setPageOrientation(o);
            d->reject();
        };
    };
    boxes.Answer(IDYES);
    dialogs.Push(choose(QPageLayout::Landscape));
    EXPECT_TRUE(ReportPrintJob(Source(true), nullptr).Preview());
    EXPECT_EQ(boxes.Count(), 1) << "a portrait page asks about the wide report";

    boxes.Clear();
    dialogs.Push(choose(QPageLayout::Portrait));
    EXPECT_TRUE(ReportPrintJob(Source(true), nullptr).Preview());
    EXPECT_EQ(boxes.Count(), 0) << "the page is landscape already";

    boxes.Answer(IDNO);
    EXPECT_FALSE(ReportPrintJob(Source(true), nullptr).Preview());
    EXPECT_EQ(boxes.Count(), 1) << "back on a portrait page";
}

// enabled routes a command update through OnCmdMsg with a CCmdUI holding one QAction and reads
// whether the action ended enabled; with PrintingFlag at 1, as during a preview, the command is
// disabled.
TEST_F(ReportPrintJobTest, PrintSetupChoosesThePageTheNextPrintsStartFrom)
{
    CTenderApp app;
    const auto enabled = [&app] {
        QAction action;
        CCmdUI ui(ID_FILE_PRINT_SETUP, {&action});
        EXPECT_TRUE(app.OnCmdMsg(ID_FILE_PRINT_SETUP, &ui));
        return action.isEnabled();
    };
    EXPECT_TRUE(enabled());
    app.PrintingFlag = 1;
    EXPECT_FALSE(enabled()) << "not while a preview is open";
    app.PrintingFlag = 0;

    // before keeps the layout the setup dialog first offered, so the test can put it back at the
    // end and leave later tests the page they expect.
    QPageLayout before;
    dialogs.Push([&](QDialog* d) {
        auto* setup = qobject_cast<QPrintDialog*>(d);
        ASSERT_NE(setup, nullptr);
        EXPECT_EQ(d->windowTitle(), "Print Setup");
        before = setup->printer()->pageLayout();
        setup->printer()->setPageSize(QPageSize(QPageSize::A5));
        setup->printer()->setPageOrientation(QPageLayout::Landscape);
        d->accept();
    });
    // With a null CCmdUI, OnCmdMsg runs the command rather than updating it, and exactly one
    // dialog is shown.
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_PRINT_SETUP, nullptr));
    EXPECT_EQ(dialogs.Count(), 1);

    // The next print starts on that page: the wide report needs no question.
    const QString pdf = dir.filePath(QStringLiteral("setup.pdf"));
    QPageLayout offered;
    dialogs.Push([&](QDialog* d) {
        auto* print = static_cast<QPrintDialog*>(d);
        offered = print->printer()->pageLayout();
        print->printer()->setOutputFileName(pdf);
        d->QDialog::accept(); // the file chosen above, not the dialog's own field
    });
    // Print offers the A5 landscape page chosen in the setup, so the wide report prints without
    // the landscape question.
    EXPECT_TRUE(ReportPrintJob(Source(true), nullptr).Print());
    EXPECT_EQ(offered.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(offered.pageSize().id(), QPageSize::A5);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_TRUE(QFile::exists(pdf));

    // A cancelled setup changes nothing; then the run's first page comes back.
    dialogs.Push([](QDialog* d) {
        static_cast<QPrintDialog*>(d)->printer()->setPageOrientation(QPageLayout::Portrait);
        d->reject();
    });
    // A rejected setup returns false and its portrait choice is dropped: the next preview of the
    // wide report still starts landscape and asks nothing.
    EXPECT_FALSE(ReportPrintJob::PrintSetup(nullptr));
    dialogs.Push([](QDialog* d) { d->reject(); });
    EXPECT_TRUE(ReportPrintJob(Source(true), nullptr).Preview());
    EXPECT_EQ(boxes.Count(), 0) << "still landscape";
    dialogs.Push([&](QDialog* d) {
        // The last setup restores the layout that was offered first.
        static_cast<QPrintDialog*>(d)->printer()->setPageLayout(before);
        d->accept();
    });
    EXPECT_TRUE(ReportPrintJob::PrintSetup(nullptr));
}

// Rejecting the print dialog makes Print return false after exactly one dialog.
TEST_F(ReportPrintJobTest, CancelledPrintDialogPrintsNothing)
{
    dialogs.Push([](QDialog* d) { d->reject(); });
    EXPECT_FALSE(ReportPrintJob(Source(false), nullptr).Print());
    EXPECT_EQ(dialogs.Count(), 1);
}

} // namespace
