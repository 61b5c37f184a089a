// What `cmake --install` gives the desktop: the program's entry, opening and
// printing report files, their MIME type and the icons, in a prefix of its own.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Outcome of one external command. exitCode stays -1 when the command never started or did not
// exit normally, and output holds stdout and stderr merged.
struct ToolRun
{
    bool started = false;
    int exitCode = -1;
    QString output;
};

// Starts the program and allows 30 s to start and 120 s to finish. The exit code counts only after
// a normal exit, so a crash reads as -1.
ToolRun RunTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ToolRun run;
    run.started = process.waitForStarted(30000);
    if (!run.started) return run;
    process.waitForFinished(120000);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

// Gives an empty string when the file cannot be opened, so later content checks fail instead of
// throwing.
QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The program of an entry's Exec value: its first argument, unquoted as the
// desktop entry rules say (string escapes first, then the quoting).
QString ExecProgram(QString exec)
{
    // Backslash string escapes are undone first, then quoting. Unquoted "/usr/bin/p %f" yields
    // "/usr/bin/p", and quoted "\"/a b/bin/p\" %f" yields "/a b/bin/p".
    exec.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    if (!exec.startsWith(QLatin1Char('"'))) return exec.section(QLatin1Char(' '), 0, 0);
    QString program;
    for (qsizetype i = 1; i < exec.size() && exec[i] != QLatin1Char('"'); ++i) {
        // Inside quotes a backslash takes the next character literally, so \" adds a quote instead
        // of ending the program.
        if (exec[i] == QLatin1Char('\\') && i + 1 < exec.size()) ++i;
        program += exec[i];
    }
    return program;
}

// One install for the suite, into a prefix whose name needs the entry's quoting.
class DesktopInstall : public ::testing::Test
{
protected:
    // Installs once for the whole suite. If either variable is missing or the temporary directory
    // failed, install stays unstarted, and SetUp fails every test with a message.
    static void SetUpTestSuite()
    {
        root = std::make_unique<QTemporaryDir>();
        const char* binary = std::getenv("PARLOWEN_BINARY_DIR");
        const char* cmake = std::getenv("CMAKE_COMMAND");
        if (!binary || !cmake || !root->isValid()) return;
        // The space in the prefix name forces the entry's Exec value to quote the program path.
        prefix = root->filePath(QStringLiteral("home prefix"));
        install = RunTool(QString::fromLocal8Bit(cmake),
                          {QStringLiteral("--install"), QString::fromLocal8Bit(binary),
                           QStringLiteral("--prefix"), prefix});
    }
    // Removes the temporary directory, and with it everything the suite installed.
    static void TearDownTestSuite() { root.reset(); }

    // Runs before each test and stops it unless the variables are set and the shared install
    // exited with 0.
    void SetUp() override
    {
        ASSERT_TRUE(std::getenv("PARLOWEN_BINARY_DIR") && std::getenv("CMAKE_COMMAND"))
            << "run by ctest, which names the build and cmake";
        ASSERT_TRUE(install.started);
        ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();
    }

    // A path under the prefix's share folder; an empty path gives the share folder itself.
    static QString Share(const QString& path)
    {
        return QDir(prefix).filePath(QStringLiteral("share/") + path);
    }
    static QString Entry() { return Share(QStringLiteral("applications/parlowen.desktop")); }
    static QString Program() { return QDir(prefix).filePath(QStringLiteral("bin/parlowen")); }

    // Inline statics, so the install and its prefix are shared by every test in the suite.
    static inline std::unique_ptr<QTemporaryDir> root;
    static inline QString prefix;
    static inline ToolRun install;
};

} // namespace

TEST_F(DesktopInstall, GivesAValidEntryThatStartsTheInstalledProgramToOpenAndPrintReports)
{
    EXPECT_TRUE(QFileInfo(Program()).isExecutable());
    const ToolRun validate = RunTool(QStringLiteral("desktop-file-validate"), {Entry()});
    ASSERT_TRUE(validate.started)
        << "desktop-file-validate is missing: scripts/setup installs desktop-file-utils";
    EXPECT_EQ(validate.exitCode, 0) << validate.output.toStdString();
    // Empty output means the validator gave no warnings either, not just a zero exit.
    EXPECT_TRUE(validate.output.isEmpty()) << validate.output.toStdString(); // no warnings either

    const QStringList lines = ReadText(Entry()).split(QLatin1Char('\n'));
    for (const char* line : {"Icon=parlowen", "MimeType=application/x-parlowen-report;", "Actions=Print;",
                             "[Desktop Action Print]"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
    // The program by its installed path: a ~/.local prefix is often not on the PATH.
    const QStringList execs = lines.filter(QRegularExpression(QStringLiteral("^Exec=")));
    // One Exec for the main entry and one for the Print action, in that order; mid(5) strips
    // "Exec=".
    ASSERT_EQ(execs.size(), 2);
    for (const QString& exec : execs)
        EXPECT_EQ(ExecProgram(exec.mid(5)), Program()) << exec.toStdString();
    EXPECT_TRUE(execs[0].endsWith(QStringLiteral(" %f"))) << execs[0].toStdString();
    EXPECT_TRUE(execs[1].endsWith(QStringLiteral(" /p %f"))) << execs[1].toStdString();

    // The install built the prefix's caches: *.trf is a report, which the entry opens.
    ASSERT_TRUE(QFile::exists(Share(QStringLiteral("mime/packages/parlowen.xml"))));
    // globs2 and mimeinfo.cache are caches that the install builds for a real prefix.
    const QString globs = ReadText(Share(QStringLiteral("mime/globs2")));
    EXPECT_TRUE(globs.contains(QStringLiteral("application/x-parlowen-report:*.trf"))) << globs.toStdString();
    const QString handlers = ReadText(Share(QStringLiteral("applications/mimeinfo.cache")));
    EXPECT_TRUE(handlers.contains(QStringLiteral("application/x-parlowen-report=parlowen.desktop;")))
        << handlers.toStdString();
}

TEST_F(DesktopInstall, GivesBothIconsInTheThemeSizesAndTheDocumentIconIsItsOwn)
{
    // Each of the two icons needs a scalable SVG and a PNG at each listed size.
    for (const char* icon : {"apps/parlowen", "mimetypes/application-x-parlowen-report"}) {
        EXPECT_TRUE(
            QFile::exists(Share(QStringLiteral("icons/hicolor/scalable/%1.svg").arg(QLatin1String(icon)))))
            << icon;
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QImage image(
                Share(QStringLiteral("icons/hicolor/%1x%1/%2.png").arg(size).arg(QLatin1String(icon))));
            // A missing file loads as a null image with no valid size, so it fails this comparison
            // too.
            EXPECT_EQ(image.size(), QSize(size, size)) << icon << " " << size;
        }
    }
    const QImage program(Share(QStringLiteral("icons/hicolor/48x48/apps/parlowen.png")));
    const QImage report(
        Share(QStringLiteral("icons/hicolor/48x48/mimetypes/application-x-parlowen-report.png")));
    EXPECT_NE(program, report) << "a report file looks like a report, not like the program";
}

TEST_F(DesktopInstall, AFileManagerOffersTheProgramForReportFiles)
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    // Skipped, not failed, where gio is not installed.
    if (gio.isEmpty()) GTEST_SKIP() << "gio is missing: scripts/setup installs libglib2.0-bin";
    // The desktop of a user with no choices of their own, who has the prefix's
    // data before the system's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The prefix's share folder comes before the system one, while user data and config point at
    // empty temporary paths, so no choices of the user intervene.
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), Share(QString()) + QStringLiteral(":/usr/share"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root->filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root->filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), root->filePath(QStringLiteral("config-dirs")));
    const QString report = root->filePath(QStringLiteral("some.trf"));
    {
        QFile file(report);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Only the .trf name ties this file to the report type.
        file.write("Tender report\r\n");
    }

    const ToolRun type = RunTool(
        gio, {QStringLiteral("info"), QStringLiteral("-a"), QStringLiteral("standard::content-type"), report},
        environment);
    ASSERT_TRUE(type.started);
    EXPECT_TRUE(type.output.contains(QStringLiteral("standard::content-type: application/x-parlowen-report")))
        << type.output.toStdString();
    const ToolRun handler =
        RunTool(gio, {QStringLiteral("mime"), QStringLiteral("application/x-parlowen-report")}, environment);
    EXPECT_EQ(handler.exitCode, 0) << handler.output.toStdString();
    EXPECT_TRUE(handler.output.startsWith(
        QStringLiteral("Default application for “application/x-parlowen-report”: parlowen.desktop")))
        << handler.output.toStdString();
}

TEST_F(DesktopInstall, AStagedInstallLeavesTheCachesToThePackage)
{
    // Already checked to be non-null by SetUp before this test body runs.
    const char* cmake = std::getenv("CMAKE_COMMAND");
    QTemporaryDir stage;
    ASSERT_TRUE(stage.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // DESTDIR stages the install under the temporary directory while the files still name /usr.
    environment.insert(QStringLiteral("DESTDIR"), stage.path());
    const ToolRun staged =
        RunTool(QString::fromLocal8Bit(cmake),
                {QStringLiteral("--install"), QString::fromLocal8Bit(std::getenv("PARLOWEN_BINARY_DIR")),
                 QStringLiteral("--prefix"), QStringLiteral("/usr")},
                environment);
    ASSERT_EQ(staged.exitCode, 0) << staged.output.toStdString();
    const QDir share(stage.filePath(QStringLiteral("usr/share")));
    EXPECT_TRUE(QFile::exists(share.filePath(QStringLiteral("mime/packages/parlowen.xml"))));
    // A staged install must not build the caches, which are left to whatever installs the package.
    EXPECT_FALSE(QFile::exists(share.filePath(QStringLiteral("mime/globs2"))));
    EXPECT_FALSE(QFile::exists(share.filePath(QStringLiteral("applications/mimeinfo.cache"))));
    // The entry names where the package puts the program, not the stage.
    EXPECT_TRUE(ReadText(share.filePath(QStringLiteral("applications/parlowen.desktop")))
                    .contains(QStringLiteral("\nExec=/usr/bin/parlowen %f\n")));
}

// The start-up notice, About and Customer Care send the user to the README.
TEST_F(DesktopInstall, ShipsTheReadme)
{
    const char* source = std::getenv("PARLOWEN_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "run by ctest, which names the source tree";
    const QString shipped = ReadText(Share(QStringLiteral("doc/parlowen/README.md")));
    EXPECT_FALSE(shipped.isEmpty());
    // The shipped README must match the source tree's README exactly.
    EXPECT_EQ(shipped, ReadText(QDir(QString::fromLocal8Bit(source)).filePath(QStringLiteral("README.md"))));
}
