// What `cmake --install` gives the desktop: the program's entry, opening and
// printing report files, their MIME type and the icons, in a prefix of its own.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct ToolRun
{
    bool started = false;
    int exitCode = -1;
    QString output;
};

ToolRun RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolRun run;
    run.started = process.waitForStarted(30000);
    if (!run.started) return run;
    process.waitForFinished(120000);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(DesktopInstall, GivesAValidEntryThatOpensAndPrintsReportFiles)
{
    const char* binary = std::getenv("PARLOWEN_BINARY_DIR");
    const char* cmake = std::getenv("CMAKE_COMMAND");
    ASSERT_TRUE(binary && cmake) << "run by ctest, which names the build and cmake";
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());

    const ToolRun install =
        RunTool(QString::fromLocal8Bit(cmake), {QStringLiteral("--install"), QString::fromLocal8Bit(binary),
                                                QStringLiteral("--prefix"), prefix.path()});
    ASSERT_TRUE(install.started);
    ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();

    const QDir share(prefix.filePath(QStringLiteral("share")));
    EXPECT_TRUE(QFileInfo(prefix.filePath(QStringLiteral("bin/parlowen"))).isExecutable());
    const QString entry = share.filePath(QStringLiteral("applications/parlowen.desktop"));
    const ToolRun validate = RunTool(QStringLiteral("desktop-file-validate"), {entry});
    ASSERT_TRUE(validate.started)
        << "desktop-file-validate is missing: scripts/setup installs desktop-file-utils";
    EXPECT_EQ(validate.exitCode, 0) << validate.output.toStdString();
    EXPECT_TRUE(validate.output.isEmpty()) << validate.output.toStdString(); // no warnings either

    const QStringList lines = ReadText(entry).split(QLatin1Char('\n'));
    for (const char* line : {"Exec=parlowen %f", "Icon=parlowen", "MimeType=application/x-parlowen-report;",
                             "Actions=Print;", "[Desktop Action Print]", "Exec=parlowen /p %f"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;

    EXPECT_TRUE(QFile::exists(share.filePath(QStringLiteral("icons/hicolor/scalable/apps/parlowen.svg"))));
    EXPECT_TRUE(QFile::exists(share.filePath(
        QStringLiteral("icons/hicolor/scalable/mimetypes/application-x-parlowen-report.svg"))));

    // The install built the prefix's MIME cache from the type: *.trf is a report.
    ASSERT_TRUE(QFile::exists(share.filePath(QStringLiteral("mime/packages/parlowen.xml"))));
    const QString globs = ReadText(share.filePath(QStringLiteral("mime/globs2")));
    EXPECT_TRUE(globs.contains(QStringLiteral("application/x-parlowen-report:*.trf"))) << globs.toStdString();
}
