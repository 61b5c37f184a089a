#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/WinApp.h"

#include <QMdiArea>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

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
