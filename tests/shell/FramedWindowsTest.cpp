// The windows as a window manager frames them: on an X server of their own
// with a window manager, a 1024x768 screen under a scale factor of 2 (512x384
// of the program's pixels), each window stands on the screen with its frame
// and its buttons in reach. The offscreen platform draws no frames, so this
// program runs its own cases again on such a server (skipped where the server
// or the window manager is not installed).

#include "app/core/ProfileStore.h"
#include "app/core/Settings.h"
#include "app/core/WindowPlacement.h"
#include "forms/framework/TableGrid.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowFrame.h"
#include "shell/ColPropertiesDlg.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

const char* const FramedRun = "PARLOWEN_FRAMED_RUN";

QString Describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Waits until the window manager has framed the window and it has settled.
// Once its frame is known the window is fitted to the screen again, and the
// window manager answers that move in its own time, so settled means standing
// still for half a second rather than half a second gone by. The waits end as
// soon as their condition holds; they are long only so that a machine busy
// with the other tests still gets there.
bool Framed(QWidget& window)
{
    if (!QTest::qWaitFor([&] { return !WindowFrameMargins(window).isNull(); }, 30000)) return false;
    QRect last = WindowOuterGeometry(window);
    QElapsedTimer still;
    still.start();
    return QTest::qWaitFor(
        [&] {
            if (const QRect now = WindowOuterGeometry(window); now != last) {
                last = now;
                still.restart();
            }
            return still.elapsed() >= 500;
        },
        30000);
}

// The window's frame lies on the screen, and each button stands whole inside
// the window, clear of the others.
void ExpectInReach(QWidget& window, const QList<QAbstractButton*>& buttons)
{
    const QRect area = window.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(WindowOuterGeometry(window)))
        << window.windowTitle().toStdString() << ": " << Describe(WindowOuterGeometry(window)).toStdString()
        << " on " << Describe(area).toStdString();
    ASSERT_FALSE(buttons.isEmpty()) << window.windowTitle().toStdString();
    for (QAbstractButton* b : buttons) {
        const QRect place(b->mapTo(&window, QPoint(0, 0)), b->size());
        EXPECT_TRUE(b->isVisible() && window.rect().contains(place))
            << window.windowTitle().toStdString() << ": " << b->text().toStdString() << " at "
            << Describe(place).toStdString() << " in " << Describe(window.rect()).toStdString();
        for (QAbstractButton* other : buttons) {
            if (other != b && other->isVisible()) {
                EXPECT_FALSE(QRect(other->mapTo(&window, QPoint(0, 0)), other->size()).intersects(place))
                    << b->text().toStdString() << " under " << other->text().toStdString();
            }
        }
    }
}

// A window standing in for the main window the dialogs are shown from.
struct FramedOwner : QWidget
{
    FramedOwner()
    {
        resize(300, 200);
        show();
    }
};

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

TEST(FramedRun, TheOpenDialogStandsOnTheScreenWithOpenAndCancelInReach)
{
    ONLY_ON_THE_FRAMING_SERVER();
    FramedOwner owner;
    ASSERT_TRUE(Framed(owner));
    QTemporaryDir dir;
    CModalDialogHook dialogs;
    bool shown = false;
    dialogs.Push([&](QDialog* d) {
        ASSERT_TRUE(Framed(*d));
        shown = true;
        auto* box = d->findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        ExpectInReach(*d, box->buttons());
    });
    // As Select Database asks for a database.
    FileDialogOptions options;
    options.filter = QStringLiteral("Database Files (*.mdb)|*.mdb|");
    options.defaultExt = QStringLiteral(".mdb");
    options.initialName = dir.path() + QStringLiteral("/*.mdb");
    options.mustExist = true;
    EXPECT_TRUE(PromptForOpenFileName(&owner, options).isEmpty());
    EXPECT_TRUE(shown);
}

TEST(FramedRun, TheColumnPropertiesDialogFitsTheScreenAndItsGridScrolls)
{
    ONLY_ON_THE_FRAMING_SERVER();
    CTenderApp app;
    TestDatabase data;
    data.AddTable("Materials", {{"MaterialRef", dbText, 15},
                                {"Description", dbText, 60},
                                {"UnitCost", dbCurrency, 8},
                                {"Unit", dbText, 10},
                                RoleField(12)});
    data.AddRow("Materials", {"M1", "Brick", "2", "each", "12"});
    data.Close();
    app.Database->Open(data.Path(), true);
    ASSERT_TRUE(CColPropertiesDlg::CreateConfigTable(*app.Database));
    std::array<int, MaxColumnEntries> widths{};
    ColPropertiesSetup setup;
    setup.database = app.Database.get();
    setup.targetName = "Materials";
    setup.gridWidths = widths.data();
    FramedOwner owner;
    ASSERT_TRUE(Framed(owner));
    auto editor = std::make_unique<CColPropertiesDlg>(&owner, setup);
    ASSERT_TRUE(editor->RefillConfig(true));
    editor->OnInitDialog();
    editor->show();
    ASSERT_TRUE(Framed(*editor));
    QList<QAbstractButton*> buttons;
    for (int id : {int(ColPropId::PrintSettings), int(ColPropId::AddColumn), int(ColPropId::EditColumn),
                   int(ColPropId::DeleteColumn), int(ColPropId::CancelEdits), int(ColPropId::Help), int(IDOK),
                   int(IDCANCEL)})
        buttons << editor->Button(id);
    ExpectInReach(*editor, buttons);
    ASSERT_NE(editor->Grid(), nullptr);
    EXPECT_TRUE(editor->rect().contains(editor->Grid()->geometry()))
        << Describe(editor->Grid()->geometry()).toStdString();
    // Fewer columns at a time than the dialog shows on a large screen, the
    // others a scroll away.
    EXPECT_TRUE(editor->Grid()->ColumnsScroll());
    editor.reset();
    app.Database->Close();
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
    // Fixed in size as the program's dialogs are: its frame has no grip for
    // resizing, which Help's has.
    dialog.setFixedSize(140, 200);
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

// The main window's size is kept with the scale factor of its pixels: the
// same size on the screen comes back at another scale, and settings that do
// not name a scale (older runs') are taken in this run's pixels.
TEST(FramedRun, TheMainWindowKeepsItsSizeOnTheScreenBetweenScales)
{
    ONLY_ON_THE_FRAMING_SERVER();
    CTenderApp app;
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    struct Case
    {
        const char* kept;
        int keptScale; // 0: not kept
        QSize shown;
    } cases[] = {
        {"0,1,-1,-1,-1,-1,40,40,840,640", 100, QSize(400, 300)},
        {"0,1,-1,-1,-1,-1,20,20,420,320", 200, QSize(400, 300)},
        {"0,1,-1,-1,-1,-1,20,20,420,320", 0, QSize(400, 300)},
    };
    for (const Case& c : cases) {
        MemoryProfileStore store;
        store.WriteProfileString(SettingsName::SettingsSection, SettingsName::PlacementEntry, c.kept);
        if (c.keptScale)
            store.WriteProfileInt(SettingsName::SettingsSection, SettingsName::PlacementScaleEntry,
                                  c.keptScale);
        CMainFrame frame(&store);
        frame.InitialShowWindow(ShowCommand::ShowNormal);
        ASSERT_TRUE(Framed(frame));
        EXPECT_EQ(frame.size(), c.shown) << c.kept << " at " << c.keptScale;
        frame.SaveSettings(frame.CurrentPlacement());
        EXPECT_EQ(store.GetProfileInt(SettingsName::SettingsSection, SettingsName::PlacementScaleEntry, 0),
                  200);
        WindowPlacement kept;
        ASSERT_TRUE(ParsePlacement(
            store.GetProfileString(SettingsName::SettingsSection, SettingsName::PlacementEntry, ""), kept));
        // What a run at scale 1 makes of it: twice the pixels.
        const WindowPlacement atOne = PlacementAtScale(kept, 200, 100);
        EXPECT_EQ(atOne.Right - atOne.Left, 2 * c.shown.width()) << c.kept;
        EXPECT_EQ(atOne.Bottom - atOne.Top, 2 * c.shown.height()) << c.kept;
        frame.hide();
    }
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
                            QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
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
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 5 tests"))) << output.toStdString();

    windowManager.terminate();
    windowManager.waitForFinished(5000);
    server.terminate();
    server.waitForFinished(5000);
}

} // namespace
