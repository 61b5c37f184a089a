// The windows as a window manager frames them: on an X server of their own
// with a window manager, under a scale factor of 2 that makes the screen
// small, each window stands on the screen with its frame. The offscreen
// platform draws no frames, so this program runs its own cases again on such
// a server (skipped where the server or the window manager is not installed).

#include "app/core/ProfileStore.h"
#include "app/core/WindowPlacement.h"
#include "platform/ui/HelpWindow.h"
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
bool Framed(QWidget& window)
{
    if (!QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, 5000)) return false;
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
    EXPECT_TRUE(area.contains(frame.frameGeometry()))
        << Describe(frame.frameGeometry()).toStdString() << " on " << Describe(area).toStdString();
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
    EXPECT_TRUE(area.contains(help->frameGeometry()))
        << Describe(help->frameGeometry()).toStdString() << " on " << Describe(area).toStdString();
    EXPECT_FALSE(help->frameGeometry().intersects(dialog.frameGeometry()))
        << Describe(help->frameGeometry()).toStdString() << " over "
        << Describe(dialog.frameGeometry()).toStdString();
    help->close();
}

TEST(Framed, WindowsStandOnTheScreen)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString manager = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    if (xvfb.isEmpty() || manager.isEmpty() || xprop.isEmpty())
        GTEST_SKIP() << "Xvfb, openbox and xprop are needed";

    QProcess server;
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
    ASSERT_TRUE(server.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.canReadLine(); }, 10000)) << "the X server did not start";
    const QString display = QStringLiteral(":") + QString::fromLatin1(server.readLine()).trimmed();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    QTemporaryDir home;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    QProcess windowManager;
    windowManager.setProcessEnvironment(env);
    windowManager.start(manager, {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(windowManager.waitForStarted());
    // The window manager is up once it names itself on the root window.
    const bool managed = QTest::qWaitFor(
        [&] {
            QProcess ask;
            ask.setProcessEnvironment(env);
            ask.start(xprop, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            ask.waitForFinished(2000);
            return ask.readAllStandardOutput().contains("window id");
        },
        10000);
    ASSERT_TRUE(managed) << "the window manager did not start";

    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    env.insert(QString::fromLatin1(FramedRun), QStringLiteral("1"));
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FramedRun.*")});
    ASSERT_TRUE(run.waitForStarted());
    ASSERT_TRUE(run.waitForFinished(60000));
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
