/*
 * Smoke-tests the main frame window and the application run. One test builds, shows, grabs and
 * closes a CMDIFrameWnd directly and checks that its MDI area is the central widget. The others
 * drive CWinApp::Run through small subclasses and check that Run returns ExitInstance's value,
 * both after the main window closes and when InitInstance fails. AfxSetMainWnd is cleared at the
 * end of each path, so no later test finds a pointer to a destroyed window.
 */
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// The main window as the program starts it: shown offscreen, titled, with an
// MDI area, and closed cleanly.
TEST(MainWindowSmoke, StartsShowsItsMdiAreaAndCloses)
{
    CMDIFrameWnd frame;
    AfxSetMainWnd(&frame);
    frame.SetTitle("Parlowen System");
    frame.resize(1024, 700);
    frame.show();
    // Exposure is awaited first, so the visibility checks and the grab run on a window the
    // platform has mapped.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_EQ(frame.windowTitle(), "Parlowen System");
    ASSERT_NE(frame.MdiArea(), nullptr);
    EXPECT_EQ(frame.centralWidget(), frame.MdiArea());
    EXPECT_TRUE(frame.MdiArea()->isVisible());

    const QPixmap shot = frame.grab();
    EXPECT_FALSE(shot.isNull());
    // PARLOWEN_SCREENSHOT=path saves what the window shows.
    if (const char* path = std::getenv("PARLOWEN_SCREENSHOT")) {
        EXPECT_TRUE(shot.save(path));
    }

    EXPECT_TRUE(frame.close());
    EXPECT_FALSE(frame.isVisible());
    AfxSetMainWnd(nullptr);
}

} // namespace

namespace {

class SmokeApp : public CWinApp
{
public:
    bool InitInstance() override
    {
        frame = std::make_unique<CMDIFrameWnd>();
        AfxSetMainWnd(frame.get());
        frame->SetTitle("Parlowen System");
        frame->show();
        // The user closes the window once the loop runs.
        QTimer::singleShot(0, frame.get(), [this] { frame->close(); });
        return true;
    }
    int ExitInstance() override
    {
        exited = true;
        AfxSetMainWnd(nullptr);
        frame.reset();
        // A distinctive code: the test expects Run to hand back exactly this 7.
        return 7;
    }
    std::unique_ptr<CMDIFrameWnd> frame;
    bool exited = false;
};

class FailingApp : public CWinApp
{
public:
    bool InitInstance() override { return false; }
    int ExitInstance() override { return 3; }
};

TEST(MainWindowSmoke, TheRunEndsWhenTheMainWindowClosesAndExitInstanceGivesTheCode)
{
    SmokeApp app;
    EXPECT_EQ(app.Run(), 7);
    EXPECT_TRUE(app.exited);
    // Turns quitting on last window close back on, so tests after this one start with it set.
    QApplication::setQuitOnLastWindowClosed(true);
}

TEST(MainWindowSmoke, AFailedStartRunsNoLoopAndStillExits)
{
    FailingApp app;
    EXPECT_EQ(app.Run(), 3);
}

} // namespace
