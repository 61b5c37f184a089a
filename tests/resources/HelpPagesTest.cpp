// The help pages against the program: every help context the code names
// has a page of its own in the resources, and the index leads to every page.

#include "platform/ui/HelpWindow.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <cstdlib>

// The resource macro declares a function of its own, which may not stand in a namespace.
static void LoadHelpPages()
{
    Q_INIT_RESOURCE(help);
}

namespace {

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The context numbers the program's code names: its help-context constants
// and the numbers written straight into a help call.
QSet<unsigned> ContextsInCode(const QString& root)
{
    static const QRegularExpression named(QStringLiteral("HelpContext\\w*\\s*=\\s*(\\d+)"));
    static const QRegularExpression called(QStringLiteral("ShowHelp\\((\\d+)u?\\)"));
    QSet<unsigned> contexts;
    for (const char* folder : {"app", "forms", "platform", "reports", "shell"}) {
        QDirIterator it(root + '/' + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString text = ReadText(it.next());
            for (const QRegularExpression* re : {&named, &called})
                for (auto m = re->globalMatch(text); m.hasNext();)
                    contexts.insert(m.next().captured(1).toUInt());
        }
    }
    contexts.remove(0); // the index
    return contexts;
}

struct HelpPages : ::testing::Test
{
    QString source;
    void SetUp() override
    {
        LoadHelpPages();
        const char* root = std::getenv("PARLOWEN_SOURCE_DIR");
        ASSERT_NE(root, nullptr) << "run by ctest, which names the source tree";
        source = QString::fromLocal8Bit(root);
    }
};

TEST_F(HelpPages, EveryContextTheCodeNamesHasAPageOfItsOwn)
{
    const QSet<unsigned> contexts = ContextsInCode(source);
    // The forms' and the security, notice and column dialogs' contexts at the least.
    for (unsigned known : {98418u, 98419u, 98420u, 98421u, 98422u, 98423u, 98424u, 98425u, 98439u, 98440u,
                           98454u, 98455u, 98457u, 98461u})
        EXPECT_TRUE(contexts.contains(known)) << known << " is no longer found in the code";
    for (unsigned context : contexts) {
        EXPECT_EQ(CHelpWindow::PageFor(context), QStringLiteral(":/help/%1.html").arg(context)) << context;
        CHelpWindow window;
        ASSERT_TRUE(window.ShowContext(context));
        EXPECT_FALSE(window.documentTitle().isEmpty()) << context;
    }
}

TEST_F(HelpPages, TheIndexLinksEveryPageAndEveryLinkLeadsToOne)
{
    const QDir folder(source + QStringLiteral("/resources/help"));
    const QStringList files = folder.entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_GT(files.size(), 14);
    const QString index = ReadText(QStringLiteral(":/help/index.html"));
    QSet<QString> linked;
    static const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
    for (auto m = link.globalMatch(index); m.hasNext();)
        linked.insert(m.next().captured(1));
    for (const QString& file : files) {
        // Built into the program, not only lying in the source tree.
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/help/") + file)) << file.toStdString();
        if (file != QStringLiteral("index.html")) {
            EXPECT_TRUE(linked.contains(file)) << file.toStdString() << " is not in the index";
        }
    }
    for (const QString& target : linked)
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/help/") + target)) << target.toStdString();

    // One page tells how reports are printed, previewed, saved and mailed.
    QTextBrowser reports;
    reports.setSource(QUrl(QStringLiteral("qrc:/help/reports.html")));
    const QString text = reports.toPlainText();
    for (const char* word : {"Print Preview", "Print", "Save", "e-mail"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(word))) << word;
}

} // namespace
