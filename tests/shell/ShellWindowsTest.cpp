/*
 * Tests the shell's windows: button bitmaps, the startup notice, About, the notice dialogs and
 * help pages. Most tests build a CTenderApp and answer its modal dialogs through a
 * CModalDialogHook, whose handlers must be pushed before the call that shows the dialog. A
 * CMessageBoxHook catches and records message boxes. Tests that open help pages first load the
 * help resources with Q_INIT_RESOURCE.
 */
#include "app/Bitmaps.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/SearchOptionsDlg.h"
#include "forms/framework/SortOptionsDlg.h"
#include "forms/masterdata/ClientView.h"
#include "forms/masterdata/PlantView.h"
#include "forms/masterdata/SkillView.h"
#include "forms/masterdata/SupplierView.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/MessageBox.h"
#include "shell/AboutDlg.h"
#include "shell/NoticeDlg.h"
#include "shell/StartupNoticeDlg.h"
#include "shell/TenderApp.h"
#include "support/PaintedTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

TEST(ShellWindows, ButtonPicturesTakeTheButtonFaceColour)
{
    CTenderApp app;
    app.LoadButtonBitmaps(true);
    // With true, every slot below LoadedButtonBitmaps must hold a non-null picture, while slots 28
    // and 29 stay empty.
    for (int slot = 0; slot < LoadedButtonBitmaps; ++slot) {
        ASSERT_TRUE(app.ButtonBitmaps[slot]) << slot;
        EXPECT_FALSE(app.ButtonBitmaps[slot]->isNull()) << slot;
    }
    EXPECT_FALSE(app.ButtonBitmaps[28]);
    EXPECT_FALSE(app.ButtonBitmaps[29]);
    EXPECT_EQ(app.ButtonBitmaps[2]->size(), QSize(74, 23));
    EXPECT_EQ(app.ButtonBitmaps[18]->size(), QSize(18, 18));
    // The colour passed in replaces the picture's face colour, so pixel (1,1) comes back as
    // exactly that colour.
    const QImage mapped = LoadMappedBitmap(163, QColor(10, 200, 30)).toImage();
    EXPECT_EQ(QColor(mapped.pixel(1, 1)), QColor(10, 200, 30));
    // Loading with false empties the slots again.
    app.LoadButtonBitmaps(false);
    EXPECT_FALSE(app.ButtonBitmaps[0]);
}

TEST(ShellWindows, PageSetupIsGreyedWhilePrinting)
{
    CTenderApp app;
    EXPECT_TRUE(app.OnUpdateFilePageSetup());
    // Any non-zero PrintingFlag greys Page Setup.
    app.PrintingFlag = 1;
    EXPECT_FALSE(app.OnUpdateFilePageSetup());
}

TEST(ShellWindows, StartupNoticeContinueExitAndEsc)
{
    CTenderApp app;
    CModalDialogHook dialogs;
    dialogs.Push(
        [](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("Continue"), Qt::LeftButton); });
    EXPECT_TRUE(app.ShowStartupNotice());
    // A double click on Exit still ends the notice with false.
    dialogs.Push([](QDialog* d) { QTest::mouseDClick(d->findChild<QPushButton*>("Exit"), Qt::LeftButton); });
    EXPECT_FALSE(app.ShowStartupNotice());
    // Escape counts as Exit.
    dialogs.Push([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_FALSE(app.ShowStartupNotice());
    // Continue is the default button and has the focus: Enter continues.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        dialogs.Push([key](QDialog* d) {
            auto* button = d->findChild<QPushButton*>("Continue");
            EXPECT_TRUE(button->isDefault());
            ASSERT_EQ(d->focusWidget(), button);
            // The key goes to the focused widget, so it is the default button that takes it.
            QTest::keyClick(d->focusWidget(), key);
        });
        EXPECT_TRUE(app.ShowStartupNotice()) << key;
    }
    // Each button shows when it has the focus, although its picture fills
    // its face: Tab takes the focus from Continue to Exit, and both change.
    dialogs.Push([](QDialog* d) {
        auto* proceed = d->findChild<QPushButton*>("Continue");
        auto* exit = d->findChild<QPushButton*>("Exit");
        ASSERT_EQ(d->focusWidget(), proceed);
        // The window must be active before grabbing, or neither button would draw its focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        const QImage proceedFocused = proceed->grab().toImage();
        const QImage exitPlain = exit->grab().toImage();
        // TabFocusReason moves the focus as Tab would, and both grabs must then differ from the
        // first ones.
        exit->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(d->focusWidget(), exit);
        EXPECT_NE(proceed->grab().toImage(), proceedFocused);
        EXPECT_NE(exit->grab().toImage(), exitPlain);
        // Escape closes the dialog, so this call returns false.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_FALSE(app.ShowStartupNotice());
}

// The texts that send the user to the README say where it is.
TEST(ShellWindows, CustomerCareAndAboutNameWhereTheReadmeIs)
{
    // Run from the build tree, as the tests are: the copy beside the program.
    EXPECT_TRUE(QFileInfo::exists(CAboutDlg::ReadmeLocation())) << CAboutDlg::ReadmeLocation().toStdString();
    CTenderApp app;
    CModalDialogHook dialogs;
    CMessageBoxHook boxes;
    // Customer Care opens a message box, which the box hook catches rather than the dialog hook;
    // Continue then closes the notice.
    dialogs.Push([](QDialog* d) {
        QTest::mouseClick(d->findChild<QPushButton*>("CustCare"), Qt::LeftButton);
        QTest::mouseClick(d->findChild<QPushButton*>("Continue"), Qt::LeftButton);
    });
    EXPECT_TRUE(app.ShowStartupNotice());
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.contains(CAboutDlg::ReadmeLocation())) << boxes.Last().text.toStdString();

    // About names it by its full path, within the box its lines stand in.
    const QString place = CAboutDlg::ReadmeLocation();
    EXPECT_TRUE(QFileInfo(place).isAbsolute()) << place.toStdString();
    CAboutDlg about;
    about.OnInitDialog();
    const QGroupBox* box = about.findChild<QGroupBox*>();
    ASSERT_NE(box, nullptr);
    bool named = false;
    // Each painted text that holds the path must end at least 4 pixels inside the group box's
    // right edge.
    for (const PaintedItem& item : OwnPainting(about))
        if (item.text.contains(place)) {
            named = true;
            EXPECT_LE(item.rect.right(), box->geometry().right() - 4) << item.text.toStdString();
        }
    EXPECT_TRUE(named);
}

TEST(ShellWindows, DatabaseNotFoundNoticeHelpClosesAsOk)
{
    Q_INIT_RESOURCE(help);
    CModalDialogHook dialogs;
    dialogs.Push([](QDialog* d) {
        auto* notice = qobject_cast<CNoticeDlg*>(d);
        EXPECT_EQ(notice->windowTitle(), "Parlowen System");
        // The notice opens at a fixed place.
        EXPECT_EQ(notice->pos(), QPoint(220, 172));
        QTest::mouseClick(notice->HelpButton, Qt::LeftButton);
    });
    CNoticeDlg notice(nullptr, NoticeMode::DatabaseNotFound);
    const int created = notice.WindowHeight;
    EXPECT_EQ(notice.DoModal(), IDOK);
    // Help shrinks the window by 120 from its height at construction and closes the notice as OK,
    // after opening its own help page.
    EXPECT_EQ(notice.WindowHeight, created - 120);
    EXPECT_TRUE(CHelpWindow::Instance()->source().toString().endsWith("98455.html"));
}

TEST(ShellWindows, AccessRefusedNoticeClosesOnEveryButton)
{
    Q_INIT_RESOURCE(help);
    CModalDialogHook dialogs;
    // Three handlers are queued for the three dialogs below, taken in turn.
    for (const char* button : {"OK", "Cancel", "Help"})
        dialogs.Push(
            [button](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>(button), Qt::LeftButton); });
    // Help closes the dialog as OK does, after opening its help page.
    for (int expected : {IDOK, IDCANCEL, IDOK}) {
        CNoticeDlg notice(nullptr, NoticeMode::AccessRefused);
        EXPECT_EQ(notice.DoModal(), expected);
    }
    EXPECT_TRUE(CHelpWindow::Instance()->source().toString().endsWith("98454.html"));
    // Every queued handler was used.
    EXPECT_EQ(dialogs.PendingHandlers(), 0);
}

TEST(ShellWindows, AboutLogoKeepsItsWordInsideThePicture)
{
    // The word is drawn in the logo colour on the face; any of it in the last columns means the
    // picture cuts it off.
    for (int id : {155, 167}) {
        const QColor face(192, 192, 192);
        const QImage logo = LoadMappedBitmap(id, face).toImage();
        ASSERT_FALSE(logo.isNull()) << id;
        // The last four columns of either logo must be plain face colour.
        for (int x = logo.width() - 4; x < logo.width(); ++x)
            for (int y = 0; y < logo.height(); ++y)
                ASSERT_EQ(QColor(logo.pixel(x, y)).rgb(), face.rgb()) << id << " at " << x << "," << y;
    }
}

TEST(ShellWindows, AboutLogoFollowsTheButtonFace)
{
    // The logo is chosen by the button face colour: these two greys give two different bitmaps.
    EXPECT_EQ(CAboutDlg::LogoBitmapFor(QColor(192, 192, 192)), 167);
    EXPECT_EQ(CAboutDlg::LogoBitmapFor(QColor(239, 239, 239)), 155);
    CTenderApp app;
    CModalDialogHook dialogs;
    dialogs.Push([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Parlowen System");
        QTest::mouseClick(d->findChild<QPushButton*>("OK"), Qt::LeftButton);
    });
    app.OnAppAbout();
    EXPECT_EQ(dialogs.Count(), 1);
}

TEST(ShellWindows, AboutBoxNamesTheVersionTheBuildDeclares)
{
    // The source tree comes from the environment so the test can read the version the build file
    // declares.
    const char* source = std::getenv("PARLOWEN_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "run by ctest, which names the source tree";
    QFile lists(QDir(QString::fromLocal8Bit(source)).filePath(QStringLiteral("CMakeLists.txt")));
    ASSERT_TRUE(lists.open(QIODevice::ReadOnly));
    // The capture takes the digits and dots after VERSION, and the About box must show them after
    // "Version ".
    const QRegularExpressionMatch declared =
        QRegularExpression(QStringLiteral(R"(project\(parlowen\s+VERSION\s+([0-9.]+))"))
            .match(QString::fromUtf8(lists.readAll()));
    ASSERT_TRUE(declared.hasMatch());
    EXPECT_EQ(CAboutDlg::VersionLine(), QStringLiteral("Version ") + declared.captured(1));
}

TEST(ShellWindows, EveryHelpContextTheWindowsOpenHasAPageOfItsOwn)
{
    Q_INIT_RESOURCE(help);
    struct Case
    {
        unsigned context;
        const char* says;
    } cases[] = {
        {CSupplierView::HelpContext, "Ranges are written with a tilde"},
        {CClientView::HelpContext, "Client"},
        {CPlantView::HelpContext, "Plant BillList"},
        {CSkillView::HelpContext, "Labour BillList"},
        {AccessRefusedHelpContext, "You are not cleared for this operation"},
        {DatabaseNotFoundHelpContext, "The database file could not be found"},
        {0, "Parlowen System"}, // Help Topics: the index
    };
    CHelpWindow window;
    for (const auto& c : cases) {
        const QString page = CHelpWindow::PageFor(c.context);
        // The index (context 0) is not checked against the numbered page name.
        if (c.context != 0) {
            EXPECT_EQ(page, QStringLiteral(":/help/%1.html").arg(c.context));
        }
        // Each page must load and contain its phrase.
        ASSERT_TRUE(window.ShowContext(c.context)) << c.context;
        EXPECT_TRUE(window.toPlainText().contains(QString::fromLatin1(c.says))) << c.context;
    }
}

// The sort and search dialogs of every form are told of on the Supplier
// form's page: F1 in them opens it, not the index.
TEST(ShellWindows, F1InTheSortAndSearchDialogsOpensTheSupplierFormsPage)
{
    Q_INIT_RESOURCE(help);
    // F1 only reaches the help window once the help keys are installed.
    InstallHelpKeys();
    ColumnCriteria block;
    // One column name is enough to build both dialogs.
    block.columnNames[0] = "SupplName";
    CSortOptionsDlg sort(nullptr, block, "SupplierSort Options", false);
    CSearchOptionsDlg search(nullptr, block, "SupplierSearch Options", false, std::string());
    for (QDialog* dialog : {static_cast<QDialog*>(&sort), static_cast<QDialog*>(&search)}) {
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTest::keyClick(dialog, Qt::Key_F1);
        CHelpWindow* help = CHelpWindow::Instance();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible()) << dialog->objectName().toStdString();
        // Both dialogs must open the Supplier form's page, not the index.
        EXPECT_EQ(help->source().fileName(), QStringLiteral("%1.html").arg(CSupplierView::HelpContext))
            << dialog->objectName().toStdString();
        // Closing help before the second dialog means its visibility there proves the second F1
        // opened it again.
        help->close();
        dialog->hide();
    }
}
