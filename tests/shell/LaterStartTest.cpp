// A later start of the program while a copy runs, as a file manager makes
// it: the running copy takes its command line, and the later start ends.
// Every test has a runtime folder of its own, so copies of parallel tests
// never meet.
#include "RunningProgram.h"

#include "platform/ui/RunningCopy.h"
#include "reports/ReportDoc.h"
#include "shell/LaterStarts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

// A report file of a few lines.
QString WriteReport(const QDir& folder, const QString& name, const QString& line)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write((line + QStringLiteral("\r\n")).toUtf8());
    return path;
}

// The program as a user starts it, on folders of the test's own.
class Start
{
public:
    Start(const QTemporaryDir& home, const QString& runtime, const QStringList& arguments,
          const QString& folder = {}, const char* probe = nullptr)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("PARLOWEN_STARTUP_PROBE"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (probe) env.insert(QStringLiteral("PARLOWEN_STARTUP_PROBE"), QString::fromLatin1(probe));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        if (!folder.isEmpty()) process.setWorkingDirectory(folder);
        process.start(QString::fromStdString(BuildFolder() + "/parlowen"), arguments);
        process.waitForStarted();
    }
    ~Start()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    // The exit code once it ended, the events of this process going on
    // meanwhile; -1 when it is still running after the time.
    int WaitForEnd(int ms = 60000)
    {
        if (!QTest::qWaitFor([this] { return process.state() == QProcess::NotRunning; }, ms)) return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    bool WaitForOutput(const QByteArray& text, int ms = 120000)
    {
        return QTest::qWaitFor(
                   [&] {
                       said += process.readAllStandardOutput();
                       return said.contains(text) || process.state() == QProcess::NotRunning;
                   },
                   ms) &&
               said.contains(text);
    }
    QProcess process;
    QByteArray said;
};

// A runtime folder as the session makes it, named in this process's
// environment while the object lives.
class RuntimeFolder
{
public:
    RuntimeFolder() : old(qgetenv("XDG_RUNTIME_DIR"))
    {
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    }
    ~RuntimeFolder() { qputenv("XDG_RUNTIME_DIR", old); }
    QString Path() const { return dir.path(); }

private:
    QTemporaryDir dir;
    QByteArray old;
};

// What a copy killed while it ran leaves: its socket file, with nobody on it.
void LeaveDeadSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));
}

std::vector<CDocument*> Reports(CTenderApp& app)
{
    return app.DocTemplates[TemplateIndex::Report]->GetDocuments();
}

} // namespace

TEST(LaterStart, RequestsNameTheFileByItsFullPath)
{
    const ReportShellCommand open = ParseReportCommandLine({"Harbour.trf"});
    const QStringList request = LaterStartRequest(open);
    ASSERT_GE(request.size(), 4);
    EXPECT_EQ(request[0], QStringLiteral("open"));
    EXPECT_EQ(request[1], QDir::current().filePath(QStringLiteral("Harbour.trf")));
    const ReportShellCommand taken = LaterStartCommand(request);
    EXPECT_EQ(taken.Command, ReportShellCommand::Open);
    EXPECT_EQ(taken.File, request[1].toStdString());

    const ReportShellCommand printTo =
        LaterStartCommand(LaterStartRequest(ParseReportCommandLine({"/pt", "/r/a.trf", "Office"})));
    EXPECT_EQ(printTo.Command, ReportShellCommand::PrintTo);
    EXPECT_EQ(printTo.File, "/r/a.trf");
    EXPECT_EQ(printTo.Printer, "Office");
    EXPECT_EQ(LaterStartCommand(LaterStartRequest(ParseReportCommandLine({}))).Command,
              ReportShellCommand::Nothing);
    // A name that is not a full path is none the running copy opens.
    EXPECT_EQ(LaterStartCommand({QStringLiteral("open"), QStringLiteral("a.trf"), QString()}).Command,
              ReportShellCommand::Nothing);
}

// The running copy, here in the test, takes over the socket a killed copy
// left. A later start with a report hands it over and ends at once: the
// report opens here, one document per file, and the window comes to the
// front; a print is printed here and its outcome is the later start's.
TEST(LaterStart, ALaterStartHandsItsReportToTheRunningCopyAndEnds)
{
    RuntimeFolder runtime;
    QTemporaryDir home;
    QDir folder(home.path());
    const QString harbour =
        WriteReport(folder, QStringLiteral("Harbour.trf"), QStringLiteral("Harbour works"));
    const QString bridge = WriteReport(folder, QStringLiteral("Bridge.trf"), QStringLiteral("Bridge works"));

    CRunningCopy copy(QStringLiteral("parlowen"));
    ASSERT_FALSE(copy.SocketPath().isEmpty());
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(runtime.Path() + QStringLiteral("/parlowen")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    LeaveDeadSocket(copy.SocketPath());
    copy.Lock();
    EXPECT_FALSE(copy.HandOver({QStringLiteral("show")}).has_value());
    RunningProgram program;
    ASSERT_TRUE(program.app.TakeLaterStarts(copy));
    copy.Unlock();
    program.frame->showMinimized();
    QCoreApplication::processEvents();

    {
        // By its name in the folder it was started in, as a file manager does.
        Start later(home, runtime.Path(), {QStringLiteral("Harbour.trf")}, home.path());
        EXPECT_EQ(later.WaitForEnd(), 0);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Reports(program.app).size() == 1; }, 10000));
    EXPECT_EQ(Reports(program.app)[0]->GetPathName(), harbour.toStdString());
    EXPECT_FALSE(program.frame->isMinimized());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == program.frame; }, 5000));

    {
        Start later(home, runtime.Path(), {bridge});
        EXPECT_EQ(later.WaitForEnd(), 0);
        Start again(home, runtime.Path(), {harbour});
        EXPECT_EQ(again.WaitForEnd(), 0);
        // A bare start brings the running copy up and opens nothing.
        Start bare(home, runtime.Path(), {});
        EXPECT_EQ(bare.WaitForEnd(), 0);
    }
    QTest::qWait(500);
    ASSERT_EQ(Reports(program.app).size(), 2u);
    EXPECT_EQ(Reports(program.app)[1]->GetPathName(), bridge.toStdString());
    EXPECT_EQ(program.boxes.Count(), 0);

    // A printer that is not there: the running copy says so, and the later
    // start fails as a copy of its own would.
    {
        Start print(home, runtime.Path(), {QStringLiteral("/pt"), bridge, QStringLiteral("NoSuchPrinter58")});
        EXPECT_EQ(print.WaitForEnd(), 1);
    }
    ASSERT_GE(program.boxes.Count(), 1);
    EXPECT_TRUE(program.boxes.Last().text.contains(QStringLiteral("printer")))
        << program.boxes.Last().text.toStdString();
    EXPECT_EQ(Reports(program.app).size(), 2u);
}

// Without a running copy the program starts as before; a later start then
// hands its report to it and ends, and the report is the running copy's.
TEST(LaterStart, TheFirstStartRunsAndTakesTheLaterStartsReport)
{
    QTemporaryDir runtime;
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    QTemporaryDir home;
    const QString harbour =
        WriteReport(QDir(home.path()), QStringLiteral("Harbour.trf"), QStringLiteral("Harbour"));

    Start first(home, runtime.path(), {}, {}, "stay");
    ASSERT_TRUE(first.WaitForOutput("supplier form painted\n")) << first.said.toStdString();
    {
        Start later(home, runtime.path(), {harbour});
        EXPECT_EQ(later.WaitForEnd(), 0);
    }
    // The report heads the running copy's recent files, which it keeps.
    const QString settings = home.filePath(QStringLiteral("config/Parlowen/Parlowen System.ini"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QFile file(settings);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains(harbour.toUtf8());
        },
        20000));
    // As a logout ends it; a pid of 0 would end the whole test run.
    const qint64 pid = first.process.processId();
    ASSERT_GT(pid, 0) << "the running copy ended: " << first.said.toStdString();
    ::kill(pid_t(pid), SIGTERM);
    EXPECT_EQ(first.WaitForEnd(), 0);
    EXPECT_FALSE(QFileInfo::exists(runtime.path() + QStringLiteral("/parlowen/running-offscreen")))
        << "the socket goes with the copy";
}
