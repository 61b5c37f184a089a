/*
 * Tests command routing and update handlers in the MDI frame, using handlers that each push a tag
 * into the shared calls vector so a test can see which one ran. SetUp builds the application and
 * main frame, adds one menu action per command id through the frame, shows it, and makes a
 * template whose document and view also map commands. Tests trigger actions or call
 * DispatchCommand and UpdateCommandUI, then read each action's enabled, checked and text state.
 * Other tests drive idle passes, menus, a modal dialog, teardown and an accelerator. TearDown
 * frees the template, flushes deferred deletes, then frees the frame and the application, in that
 * order.
 */
#include "platform/ui/Dialog.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each id sets up a different mix of handlers: ID_EVERYWHERE has one at all four levels,
// ID_FRAME_ONLY only on the frame, ID_NOBODY none at all, the two modes share range handlers, and
// the last has only a view handler plus a frame update handler.
enum : UINT
{
    ID_EVERYWHERE = 40001, // handled by view, document, frame and application
    ID_FRAME_ONLY = 40002,
    ID_NOBODY = 40003,
    ID_MODE_A = 40004,
    ID_MODE_B = 40005,
    ID_VIEW_WITH_FRAME_UPDATE = 40006,
};

// Global so the capture-less lambdas can reach it; SetUp clears it because it outlives each test.
std::vector<std::string> calls;

class RouteDoc : public CDocument
{
public:
    RouteDoc()
    {
        MapCommand(ID_EVERYWHERE, [] { calls.push_back("doc"); });
    }
};

class RouteView : public CView
{
public:
    RouteView()
    {
        MapCommand(ID_EVERYWHERE, [] { calls.push_back("view"); });
        MapCommand(ID_VIEW_WITH_FRAME_UPDATE, [] { calls.push_back("view"); });
    }
};

class RouteApp : public CWinApp
{
public:
    RouteApp()
    {
        MapCommand(ID_EVERYWHERE, [] { calls.push_back("app"); });
    }
};

class MainFrame : public CMDIFrameWnd
{
public:
    MainFrame()
    {
        MapCommand(ID_EVERYWHERE, [] { calls.push_back("frame"); });
        MapCommand(ID_FRAME_ONLY, [] { calls.push_back("frame only"); });
        // The range handler gets the triggered id, so triggering ID_MODE_B stores it in mode and
        // the next update pass moves the check from A to B.
        MapCommandRange(ID_MODE_A, ID_MODE_B, [this](UINT id) { mode = id; });
        // Runs once for each id in the range per pass, so updates counts the calls, which the idle
        // tests use to detect passes.
        MapUpdateCommandUIRange(ID_MODE_A, ID_MODE_B, [this](CCmdUI* ui) {
            ui->SetCheck(ui->m_nID == mode);
            ++updates;
        });
        // Enable state and text both follow frameOnlyEnabled, so a test flips the flag and then
        // checks the action after the next pass.
        MapUpdateCommandUI(ID_FRAME_ONLY, [this](CCmdUI* ui) {
            ui->Enable(frameOnlyEnabled);
            ui->SetText(frameOnlyEnabled ? QStringLiteral("&On") : QStringLiteral("&Off"));
        });
        // Sets only the check, so the enable state of this command still comes from whether any
        // handler is on the route.
        MapUpdateCommandUI(ID_VIEW_WITH_FRAME_UPDATE, [](CCmdUI* ui) { ui->SetCheck(1); });
    }
    UINT mode = ID_MODE_A;
    bool frameOnlyEnabled = true;
    int updates = 0;
};

class CommandTest : public testing::Test
{
protected:
    void SetUp() override
    {
        calls.clear();
        app = std::make_unique<RouteApp>();
        frame = std::make_unique<MainFrame>();
        AfxSetMainWnd(frame.get());
        menu = frame->menuBar()->addMenu("&Test");
        // Actions are made by the frame so that CommandAction(id) finds them later; ID_NOBODY is
        // included to show that an unhandled command gets disabled.
        for (UINT id :
             {ID_EVERYWHERE, ID_FRAME_ONLY, ID_NOBODY, ID_MODE_A, ID_MODE_B, ID_VIEW_WITH_FRAME_UPDATE})
            menu->addAction(frame->NewCommandAction(id, QString::number(id)));
        frame->show();
        docTemplate = MakeDocTemplate<RouteDoc, CMDIChildWnd, RouteView>(303);
    }
    void TearDown() override
    {
        docTemplate.reset();
        // Flushes windows scheduled for deferred deletion while the frame they live in still
        // exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frame.reset();
        app.reset();
    }
    QAction* Action(UINT id) { return frame->CommandAction(id); }

    std::unique_ptr<RouteApp> app;
    std::unique_ptr<MainFrame> frame;
    std::unique_ptr<CDocTemplate> docTemplate;
    QMenu* menu = nullptr;
};

TEST_F(CommandTest, ACommandGoesToTheFirstHandlerOnTheRoute)
{
    // Without a form: frame before application.
    Action(ID_EVERYWHERE)->trigger();
    // With no document open the frame comes before the application, so only "frame" is recorded.
    EXPECT_EQ(calls, std::vector<std::string>{"frame"});

    CDocument* doc = docTemplate->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    calls.clear();
    Action(ID_EVERYWHERE)->trigger();
    Action(ID_FRAME_ONLY)->trigger();
    // Once a view is open it takes ID_EVERYWHERE ahead of document, frame and application;
    // ID_FRAME_ONLY passes the view and document and reaches the frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"view", "frame only"}));

    // DispatchCommand returns false when no handler exists; a WM_COMMAND message for a handled id
    // returns 1.
    EXPECT_FALSE(frame->DispatchCommand(ID_NOBODY));
    EXPECT_EQ(SendMessage(frame.get(), WM_COMMAND, ID_FRAME_ONLY, 0), 1);
}

TEST_F(CommandTest, UpdateHandlersEnableCheckAndRenameCommands)
{
    frame->UpdateCommandUI();
    EXPECT_TRUE(Action(ID_EVERYWHERE)->isEnabled()); // handled, no update handler
    EXPECT_FALSE(Action(ID_NOBODY)->isEnabled());    // nobody handles it
    EXPECT_TRUE(Action(ID_MODE_A)->isChecked());
    EXPECT_FALSE(Action(ID_MODE_B)->isChecked());
    EXPECT_EQ(Action(ID_FRAME_ONLY)->text(), "&On");

    frame->frameOnlyEnabled = false;
    // Triggered before the pass, so the pass sees the new mode and the flag that is now off.
    Action(ID_MODE_B)->trigger();
    frame->UpdateCommandUI();
    EXPECT_FALSE(Action(ID_FRAME_ONLY)->isEnabled());
    EXPECT_EQ(Action(ID_FRAME_ONLY)->text(), "&Off");
    EXPECT_FALSE(Action(ID_MODE_A)->isChecked());
    EXPECT_TRUE(Action(ID_MODE_B)->isChecked());
}

TEST_F(CommandTest, AnUpdateHandlerThatOnlyChecksLeavesEnablingToTheRoute)
{
    frame->UpdateCommandUI();
    // Only the view handles it, and no view is open.
    EXPECT_FALSE(Action(ID_VIEW_WITH_FRAME_UPDATE)->isEnabled());
    EXPECT_TRUE(Action(ID_VIEW_WITH_FRAME_UPDATE)->isChecked());
    // Opening a document brings a view onto the route, so the next pass enables the command.
    docTemplate->OpenDocumentFile(nullptr);
    frame->UpdateCommandUI();
    EXPECT_TRUE(Action(ID_VIEW_WITH_FRAME_UPDATE)->isEnabled());
}

TEST_F(CommandTest, AnActionWhoseCommandIsDisabledMeanwhileDoesNotRun)
{
    frame->UpdateCommandUI();
    ASSERT_TRUE(Action(ID_FRAME_ONLY)->isEnabled());
    frame->frameOnlyEnabled = false; // no idle pass yet
    // Trigger checks the command's current state rather than the last pass, so the handler does
    // not run and the action is disabled there and then.
    Action(ID_FRAME_ONLY)->trigger();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(Action(ID_FRAME_ONLY)->isEnabled());
    EXPECT_TRUE(frame->DispatchCommand(ID_FRAME_ONLY)); // the program itself may still run it
}

TEST_F(CommandTest, UpdateHandlersRunBeforeTheMenuShows)
{
    frame->UpdateCommandUI();
    frame->frameOnlyEnabled = false;
    EXPECT_TRUE(Action(ID_FRAME_ONLY)->isEnabled());
    // Opening the menu runs the update handlers, so the action is disabled without an explicit
    // UpdateCommandUI call.
    menu->popup(QPoint(10, 10));
    EXPECT_FALSE(Action(ID_FRAME_ONLY)->isEnabled());
    menu->hide();
}

// Menus are looked for only when widgets were added to the window: one added
// after the first pass, and a menu inside it, are still updated before they
// show, and an action that went leaves the others of its command working.
TEST_F(CommandTest, MenusAddedLaterAndTheirSubmenusAreUpdatedBeforeTheyShow)
{
    frame->UpdateCommandUI();
    // A second pass so that the menu search has already run before the new menu is added.
    frame->UpdateCommandUI();
    QMenu* later = frame->menuBar()->addMenu("&Later");
    QMenu* sub = later->addMenu("&Sub");
    // An action for the same command that is created and then deleted must not stop the other
    // actions of that command from updating.
    delete frame->NewCommandAction(ID_FRAME_ONLY, "Gone");
    QAction* again = frame->NewCommandAction(ID_FRAME_ONLY, "Again");
    sub->addAction(again);
    frame->UpdateCommandUI();
    ASSERT_TRUE(again->isEnabled());
    frame->frameOnlyEnabled = false;
    sub->popup(QPoint(10, 10));
    EXPECT_FALSE(again->isEnabled());
    EXPECT_FALSE(Action(ID_FRAME_ONLY)->isEnabled());
    EXPECT_EQ(again->text(), "&Off");
    sub->hide();
}

TEST_F(CommandTest, UpdateHandlersRunOnIdleAfterInputAndThenRest)
{
    // QTRY_VERIFY spins the event loop until the condition holds; the key click is input, which
    // leads to another pass.
    QTRY_VERIFY(frame->updates > 0); // the first idle pass after start
    frame->frameOnlyEnabled = false;
    QTest::keyClick(frame.get(), Qt::Key_Shift);
    QTRY_VERIFY(!Action(ID_FRAME_ONLY)->isEnabled());

    // Without events no further passes run.
    QTest::qWait(50);
    const int settled = frame->updates;
    QTest::qWait(100);
    EXPECT_EQ(frame->updates, settled);
}

TEST_F(CommandTest, NoIdlePassRunsWhileAModalDialogIsOpen)
{
    QTRY_VERIFY(frame->updates > 0);
    QTest::qWait(20);
    // The hook runs the pushed callback once the dialog shows; the callback sends input, waits,
    // and counts passes before closing it.
    CModalDialogHook dialogs;
    int duringDialog = -1;
    dialogs.Push([&](QDialog* d) {
        const int before = frame->updates;
        QTest::keyClick(d, Qt::Key_Shift);
        QTest::qWait(50);
        duringDialog = frame->updates - before;
        d->accept();
    });
    QDialog dialog(frame.get());
    RunModal(dialog);
    EXPECT_EQ(duringDialog, 0);
    const int after = frame->updates;
    QTest::keyClick(frame.get(), Qt::Key_Shift);
    QTRY_VERIFY(frame->updates > after);
}

TEST_F(CommandTest, WhatTheFrameLeavesBehindAsItGoesNoLongerReachesIt)
{
    // Qt deletes the frame's children (bound actions, menus, the area) after
    // the frame's own destructor: by then none of them may call into it.
    frame->UpdateCommandUI(); // the menus are hooked
    QObject* const gone = frame.get();
    int stillConnected = 0;
    for (QObject* child : std::vector<QObject*>{Action(ID_EVERYWHERE), menu, frame->MdiArea()})
        QObject::connect(child, &QObject::destroyed, [gone, &stillConnected](QObject* self) {
            if (QObject::disconnect(self, nullptr, gone, nullptr)) ++stillConnected;
        });
    frame.reset();
    EXPECT_EQ(stillConnected, 0);
}

TEST_F(CommandTest, AnAcceleratorRunsItsCommand)
{
    QAction* action = frame->NewCommandAction(ID_FRAME_ONLY, "Frame", QKeySequence(Qt::CTRL | Qt::Key_K));
    ASSERT_NE(action, nullptr);
    // The window must be active for the shortcut to fire, so the test waits for that before
    // sending Ctrl+K.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    QTest::keyClick(frame.get(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(calls, std::vector<std::string>{"frame only"});
}

} // namespace
