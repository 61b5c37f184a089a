// The windows as a window manager frames them: on an X server of their own
// with a window manager, under a scale factor of 2 that makes the screen
// small, each window stands on the screen with its frame. The offscreen
// platform draws no frames, so this program runs its own cases again on such
// a server (skipped where the server or the window manager is not installed).

#include "app/core/ProfileStore.h"
#include "app/core/WindowPlacement.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/WindowFrame.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const char* const FramedRun = "PARLOWEN_FRAMED_RUN";

QString Describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Waits until the window manager has framed the window and it has settled.
// The waits end as soon as their condition holds; they are long only so that
// a machine busy with the other tests still gets there.
bool Framed(QWidget& window)
{
    if (!QTest::qWaitFor([&] { return !WindowFrameMargins(window).isNull(); }, 30000)) return false;
    QTest::qWait(500);
    return true;
}

// Skipped unless this run is the one on the framing server.
#define ONLY_ON_THE_FRAMING_SERVER()                                                                         \
    if (!qEnvironmentVariableIsSet(FramedRun)) GTEST_SKIP() << "run by Framed.WindowsStandOnTheScreen"

TEST(FramedRun, TheMainWindowStandsOnTheScreenWithItsFrame)
{
    ONLY_ON_THE_FRAMING_SERVER();
    CTenderApp app;
    MemoryProfileStore store;
    CMainFrame frame(&store);
    frame.InitialShowWindow(ShowCommand::ShowNormal);
    ASSERT_TRUE(Framed(frame));
    const QRect area = frame.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(WindowOuterGeometry(frame)))
        << Describe(WindowOuterGeometry(frame)).toStdString() << " on " << Describe(area).toStdString();
}

TEST(FramedRun, HelpFromADialogStandsOnTheScreenBesideIt)
{
    ONLY_ON_THE_FRAMING_SERVER();
    QTemporaryDir dir;
    QFile index(dir.path() + "/index.html");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("<html><body><p>Contents</p></body></html>");
    index.close();
    CHelpWindow::SetPageRoot(dir.path());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.resize(360, 380);
    dialog.show();
    ASSERT_TRUE(Framed(dialog));
    ASSERT_TRUE(ShowHelp(0));
    CHelpWindow* help = CHelpWindow::Instance();
    ASSERT_TRUE(Framed(*help));
    EXPECT_TRUE(area.contains(WindowOuterGeometry(*help)))
        << Describe(WindowOuterGeometry(*help)).toStdString() << " on " << Describe(area).toStdString();
    EXPECT_FALSE(WindowOuterGeometry(*help).intersects(WindowOuterGeometry(dialog)))
        << Describe(WindowOuterGeometry(*help)).toStdString() << " over "
        << Describe(WindowOuterGeometry(dialog)).toStdString();
    help->close();
}

TEST(Framed, WindowsStandOnTheScreen)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString manager = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    if (xvfb.isEmpty() || manager.isEmpty() || xprop.isEmpty())
        GTEST_SKIP() << "Xvfb, openbox and xprop are needed";

    // A server started beside others may lose its display to one of them:
    // it is started again, on another.
    QProcess server;
    QProcess windowManager;
    QTemporaryDir home;
    QProcessEnvironment env;
    QString managerSaid;
    bool managed = false;
    for (int attempt = 0; attempt < 3 && !managed; ++attempt) {
        windowManager.kill();
        windowManager.waitForFinished(5000);
        server.kill();
        server.waitForFinished(5000);
        server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp")});
        if (!server.waitForStarted() || !QTest::qWaitFor([&] { return server.canReadLine(); }, 10000)) continue;
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(server.readLine()).trimmed());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        windowManager.setProcessEnvironment(env);
        windowManager.setProcessChannelMode(QProcess::MergedChannels);
        windowManager.start(manager, {QStringLiteral("--sm-disable")});
        if (!windowManager.waitForStarted()) continue;
        // The window manager is up once it names itself on the root window.
        managed = QTest::qWaitFor(
            [&] {
                if (windowManager.state() != QProcess::Running) return false;
                QProcess ask;
                ask.setProcessEnvironment(env);
                ask.start(xprop, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
                ask.waitForFinished(2000);
                return ask.readAllStandardOutput().contains("window id");
            },
            30000);
        managerSaid += QString::fromLocal8Bit(windowManager.readAll());
    }
    ASSERT_TRUE(managed) << "no X server with a window manager: " << managerSaid.toStdString();

    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    env.insert(QString::fromLatin1(FramedRun), QStringLiteral("1"));
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FramedRun.*")});
    ASSERT_TRUE(run.waitForStarted());
    ASSERT_TRUE(run.waitForFinished(180000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 2 tests"))) << output.toStdString();

    windowManager.terminate();
    windowManager.waitForFinished(5000);
    server.terminate();
    server.waitForFinished(5000);
}

} // namespace
