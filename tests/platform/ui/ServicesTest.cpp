#include "platform/ui/Services.h"
#include "platform/ui/HelpWindow.h"

#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QObject>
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
    EXPECT_EQ(GetLoginName(), pw->pw_name);
}

TEST(Services, RegionalFormatsComeFromTheSystemLocale)
{
    const QLocale locale = QLocale::system();
    const RegionalFormats f = GetRegionalFormats();
    EXPECT_EQ(f.decimalPoint, locale.decimalPoint().toStdString());
    EXPECT_EQ(f.shortDateSample, locale.toString(QDate(2001, 4, 20), QLocale::ShortFormat).toStdString());
    EXPECT_EQ(GetRegionalFormats(1999, 12, 31).shortDateSample,
              locale.toString(QDate(1999, 12, 31), QLocale::ShortFormat).toStdString());
    EXPECT_FALSE(f.currencyPositive.empty());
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
    for (const auto& c : cases)
        EXPECT_EQ(IsOpenableAddress(c.address), c.openable) << c.address;
}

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
    EXPECT_EQ(catcher.opened, (QStringList{"https://example.com/list", "mailto:a@example.com"}));
}

TEST(Services, ProgramsStartDetachedWithoutAShell)
{
    EXPECT_FALSE(FindProgram("sh").empty());
    EXPECT_FALSE(IsProgramInstalled("no-such-program-parlowen"));
    EXPECT_FALSE(StartDetached("no-such-program-parlowen"));

    QTemporaryDir dir;
    // Shell syntax in an argument stays one literal file name.
    const QString name = dir.path() + "/a;b $(x) `y`";
    ASSERT_TRUE(StartDetached("touch", {name.toStdString()}));
    QTRY_VERIFY(QFile::exists(name));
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
    EXPECT_TRUE(CHelpWindow::PageFor(98419).isEmpty()); // no pages at all
    CHelpWindow window;
    EXPECT_FALSE(window.ShowContext(98419));

    write("index.html", "<html><body><p>Contents</p></body></html>");
    write("98419.html", "<html><body><p>The Supplier form</p></body></html>");
    EXPECT_EQ(CHelpWindow::PageFor(98419), dir.path() + "/98419.html");
    EXPECT_EQ(CHelpWindow::PageFor(98418), dir.path() + "/index.html");
    ASSERT_TRUE(window.ShowContext(98419));
    EXPECT_TRUE(window.toPlainText().contains("The Supplier form"));
    ASSERT_TRUE(window.ShowContext(12345));
    EXPECT_TRUE(window.toPlainText().contains("Contents"));

    EXPECT_TRUE(ShowHelp(98419));
    EXPECT_TRUE(CHelpWindow::Instance()->isVisible());
    CHelpWindow::Instance()->close();
    CHelpWindow::SetPageRoot(savedRoot);
}

} // namespace

#include "ServicesTest.moc"
