/*
 * Tests the desktop services layer: the login name, locale formats, opening web and mail
 * addresses, starting programs, and the help window. Address opening is checked by sending Qt's
 * URL handlers to a catcher, so nothing reaches a real browser; program starts run a harmless
 * command inside a temporary folder. The help tests point CHelpWindow at a temporary page root,
 * restore the previous root afterwards, and check which page is chosen, what is shown, and where
 * the window stands beside the window it explains.
 */
#include "platform/ui/Services.h"
#include "platform/ui/HelpWindow.h"

#include <QApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QObject>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

TEST(Services, LoginNameIsTheEffectiveUsersName)
{
    const passwd* pw = getpwuid(geteuid());
    ASSERT_NE(pw, nullptr);
    // Compared with the effective user's passwd entry.
    EXPECT_EQ(GetLoginName(), pw->pw_name);
}

TEST(Services, RegionalFormatsComeFromTheSystemLocale)
{
    const QLocale locale = QLocale::system();
    const RegionalFormats f = GetRegionalFormats();
    EXPECT_EQ(f.decimalPoint, locale.decimalPoint().toStdString());
    // Without arguments the sample date is 20 April 2001; the three-argument form formats the date
    // it is given.
    EXPECT_EQ(f.shortDateSample, locale.toString(QDate(2001, 4, 20), QLocale::ShortFormat).toStdString());
    EXPECT_EQ(GetRegionalFormats(1999, 12, 31).shortDateSample,
              locale.toString(QDate(1999, 12, 31), QLocale::ShortFormat).toStdString());
    EXPECT_FALSE(f.currencyPositive.empty());
    // Negative amounts must be written differently from positive ones.
    EXPECT_NE(f.currencyNegative, f.currencyPositive);
}

TEST(Services, OnlyWebAndMailAddressesAreOpened)
{
    struct Case
    {
        const char* address;
        bool openable;
    } cases[] = {
        {"http://www.example.com/prices", true},
        {"https://example.com", true},
        {"HTTPS://example.com/a?b=c", true},
        {"mailto:tenders@example.com", true},
        {"www.example.com", false}, // the caller completes it first
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"http://", false},
        {"mailto:", false},
        {"", false},
        {"/usr/bin/xterm", false},
    };
    // Only http, https and mailto with something after the scheme pass, with the scheme in any
    // case; bare hosts, other schemes, empty text and paths are refused.
    for (const auto& c : cases)
        EXPECT_EQ(IsOpenableAddress(c.address), c.openable) << c.address;
}

// Receives URLs in place of the desktop; Q_OBJECT in a .cpp file is why ServicesTest.moc is
// included at the end.
class UrlCatcher : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl& url) { opened << url.toString(); }

public:
    QStringList opened;
};

TEST(Services, OpenAddressHandsOnlyAllowedAddressesToTheDesktop)
{
    UrlCatcher catcher;
    for (const char* scheme : {"http", "https", "mailto", "file"})
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    EXPECT_TRUE(OpenAddress("https://example.com/list"));
    EXPECT_TRUE(OpenAddress("mailto:a@example.com"));
    EXPECT_FALSE(OpenAddress("file:///etc/passwd"));
    for (const char* scheme : {"http", "https", "mailto", "file"})
        QDesktopServices::unsetUrlHandler(scheme);
    // Only the two allowed addresses arrived, in call order.
    EXPECT_EQ(catcher.opened, (QStringList{"https://example.com/list", "mailto:a@example.com"}));
}

TEST(Services, ProgramsStartDetachedWithoutAShell)
{
    // FindProgram looks an executable up by name, and sh is expected on any system that runs these
    // tests.
    EXPECT_FALSE(FindProgram("sh").empty());
    EXPECT_FALSE(IsProgramInstalled("no-such-program-parlowen"));
    EXPECT_FALSE(StartDetached("no-such-program-parlowen"));

    QTemporaryDir dir;
    // Shell syntax in an argument stays one literal file name.
    const QString name = dir.path() + "/a;b $(x) `y`";
    ASSERT_TRUE(StartDetached("touch", {name.toStdString()}));
    // The program runs detached, so the file appears later; QTRY_VERIFY polls until it does or
    // times out.
    QTRY_VERIFY(QFile::exists(name));
    // One file only: the semicolon, $(x) and backticks were never run by a shell.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(HelpWindow, ShowsTheContextsPageOrTheIndex)
{
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    const QString savedRoot = CHelpWindow::PageRoot();
    CHelpWindow::SetPageRoot(dir.path());
    // With no pages in the root, PageFor gives an empty name and ShowContext fails.
    EXPECT_TRUE(CHelpWindow::PageFor(98419).isEmpty()); // no pages at all
    CHelpWindow window;
    EXPECT_FALSE(window.ShowContext(98419));

    write("index.html", "<html><body><p>Contents</p></body></html>");
    write("98419.html", "<html><body><p>The Supplier form</p></body></html>");
    EXPECT_EQ(CHelpWindow::PageFor(98419), dir.path() + "/98419.html");
    // A context with no page of its own falls back to index.html.
    EXPECT_EQ(CHelpWindow::PageFor(98418), dir.path() + "/index.html");
    ASSERT_TRUE(window.ShowContext(98419));
    EXPECT_TRUE(window.toPlainText().contains("The Supplier form"));
    ASSERT_TRUE(window.ShowContext(12345));
    EXPECT_TRUE(window.toPlainText().contains("Contents"));

    // ShowHelp shows the shared Instance window.
    EXPECT_TRUE(ShowHelp(98419));
    EXPECT_TRUE(CHelpWindow::Instance()->isVisible());
    CHelpWindow::Instance()->close();
    CHelpWindow::SetPageRoot(savedRoot);
}

// The help window's outer rectangle beside the window it explains, on a
// 1600x1000 screen.
TEST(HelpWindow, StandsOnTheScreenBesideTheWindowItExplains)
{
    const QRect area(0, 0, 1600, 1000);
    const QSize help(642, 500);
    struct Case
    {
        const char* name;
        QRect clear;
        QRect expected;
    } cases[] = {
        {"room on the right", QRect(100, 100, 400, 300), QRect(500, 100, 642, 500)},
        {"room on the left only", QRect(900, 600, 400, 300), QRect(258, 500, 642, 500)},
        {"room below only", QRect(0, 0, 1500, 400), QRect(0, 400, 642, 500)},
        {"made narrower beside", QRect(400, 100, 1000, 800), QRect(0, 100, 400, 500)},
        {"no room beside: least covered", QRect(20, 20, 1560, 960), QRect(20, 500, 642, 500)},
        {"nothing to stand beside: centred", QRect(), QRect(478, 249, 642, 500)},
    };
    for (const Case& c : cases) {
        // Example, left only: the clear rect spans x 900 to 1300 and y 600 to 900. The 300 pixels
        // on the right are too narrow, so x = 900 - 642 = 258. y = 600 would overrun 1000, so it
        // is lifted to 1000 - 500 = 500.
        const QRect placed = CHelpWindow::PlaceOuter(area, help, c.clear);
        EXPECT_EQ(placed, c.expected) << c.name;
        // Every placement stays inside the screen area.
        EXPECT_TRUE(area.contains(placed)) << c.name;
    }
    // A window larger than the screen is made to fit it.
    EXPECT_EQ(CHelpWindow::PlaceOuter(QRect(0, 0, 800, 500), QSize(1300, 980), QRect()),
              QRect(0, 0, 800, 500));
}

TEST(HelpWindow, HelpFromAModalDialogStandsBesideIt)
{
    QTemporaryDir dir;
    QFile index(dir.path() + "/index.html");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("<html><body><p>Contents</p></body></html>");
    index.close();
    const QString savedRoot = CHelpWindow::PageRoot();
    CHelpWindow::SetPageRoot(dir.path());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setGeometry(area.center().x() - 100, area.top() + 80, 200, 150);
    dialog.show();
    // Checked so that a modal dialog really is active when help is asked for.
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    ASSERT_TRUE(ShowHelp(0));
    CHelpWindow* help = CHelpWindow::Instance();
    EXPECT_TRUE(area.contains(help->frameGeometry()));
    // The help window must fit on the screen without covering the dialog.
    EXPECT_FALSE(help->frameGeometry().intersects(dialog.frameGeometry()));
    dialog.hide();
    help->close();
    CHelpWindow::SetPageRoot(savedRoot);
}

} // namespace

#include "ServicesTest.moc"
