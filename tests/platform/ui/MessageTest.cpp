/*
 * Tests the Windows-style message layer over Qt widgets. SendMessage calls a target's onMessage at
 * once and returns its result. PostMessage queues a delivery for the event loop, in posting order.
 * DestroyWindow and NotifyDestroy call OnDestroy. Recorder logs each delivery as name:msg:wParam
 * into a shared vector, so each test checks the order by comparing that log.
 */
#include "platform/ui/Message.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records what it receives into a shared log, and can send or post from
// inside its handler.
class Recorder : public QWidget, public CMessageTarget
{
public:
    Recorder(std::string name, std::vector<std::string>& log, QWidget* parent = nullptr)
        : QWidget(parent), name(std::move(name)), log(log)
    {
    }

    LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        log.push_back(name + ":" + std::to_string(msg) + ":" + std::to_string(wParam));
        if (onReceive) onReceive(msg);
        // Answering with twice wParam lets the tests tell results apart: 21 gives 42.
        return static_cast<LRESULT>(wParam * 2);
    }
    void OnDestroy() override
    {
        log.push_back(name + ":destroy");
        if (onDestroy) onDestroy();
    }

    std::string name;
    std::vector<std::string>& log;
    std::function<void(UINT)> onReceive;
    std::function<void()> onDestroy;
};

void ProcessPosted()
{
    // sendPostedEvents delivers the queued posts; processEvents then handles anything else still
    // pending.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TEST(MessageLayer, SendIsHandledBeforeItReturnsAndGivesTheAnswer)
{
    std::vector<std::string> log;
    Recorder a("a", log);
    // WM_USER is 1024, so WM_USER + 100 is logged as 1124.
    const LRESULT answer = SendMessage(&a, WM_USER + 100, 21, 0);
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(log, std::vector<std::string>{"a:1124:21"});
    // A null target is accepted and answers 0.
    EXPECT_EQ(SendMessage(nullptr, WM_USER, 1, 0), 0);
}

TEST(MessageLayer, PostRunsAfterTheCurrentHandlerInPostingOrder)
{
    std::vector<std::string> log;
    Recorder a("a", log);
    Recorder b("b", log);
    a.onReceive = [&](UINT msg) {
        if (msg != 1) return;
        PostMessage(&b, 2, 1);
        PostMessage(&a, 3, 2);
        SendMessage(&b, 4, 3); // a send inside a handler is still immediate
        PostMessage(&b, 5, 4);
        log.push_back("a:handler end");
    };
    SendMessage(&a, 1, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1:0", "b:4:3", "a:handler end"}));
    ProcessPosted();
    // Posts run after the handler that made them, in posting order across both targets: b:2, then
    // a:3, then b:5.
    EXPECT_EQ(log, (std::vector<std::string>{"a:1:0", "b:4:3", "a:handler end", "b:2:1", "a:3:2", "b:5:4"}));
}

TEST(MessageLayer, PostToATargetDestroyedMeanwhileIsDropped)
{
    std::vector<std::string> log;
    auto doomed = std::make_unique<Recorder>("doomed", log);
    Recorder kept("kept", log);
    EXPECT_TRUE(PostMessage(doomed.get(), 10, 1));
    EXPECT_TRUE(PostMessage(&kept, 11, 2));
    // Deleting the widget before the loop runs drops its posted message, while the other post
    // still arrives.
    doomed.reset();
    ProcessPosted();
    EXPECT_EQ(log, std::vector<std::string>{"kept:11:2"});
}

TEST(MessageLayer, PostNeedsAWindowTarget)
{
    struct Plain : CMessageTarget
    {
        LRESULT onMessage(UINT, WPARAM, LPARAM) override { return 0; }
    } plain;
    // Both a target that is not a widget and null make PostMessage return false.
    EXPECT_FALSE(PostMessage(&plain, 1));
    EXPECT_FALSE(PostMessage(nullptr, 1));
}

TEST(MessageLayer, WordHelpersSplitAndJoinParameters)
{
    const LPARAM l = MAKELPARAM(30, 7); // GridAction 30 at focus column 7
    EXPECT_EQ(LOWORD(l), 30u);
    EXPECT_EQ(HIWORD(l), 7u);
    const WPARAM w = MAKEWPARAM(0xFFFF, 0x1234);
    EXPECT_EQ(LOWORD(w), 0xFFFFu);
    EXPECT_EQ(HIWORD(w), 0x1234u);
}

TEST(MessageLayer, DestroyWindowTellsParentsFirstWhileChildrenCanStillReachTheirOwner)
{
    std::vector<std::string> log;
    auto* owner = new Recorder("owner", log);
    auto* grid = new Recorder("grid", log, owner);
    auto* cell = new Recorder("cell", log, grid);
    // A grid saving on destruction asks its owner, which must still answer.
    grid->onDestroy = [&] { SendMessage(owner, 1133, 7); };
    cell->onDestroy = [&] { SendMessage(grid, 1124, 1); };
    DestroyWindow(owner);
    // Each OnDestroy runs after its parent's: owner, then grid, then cell. The grid's send to the
    // owner, already told of its destruction, is still answered.
    EXPECT_EQ(log, (std::vector<std::string>{"owner:destroy", "grid:destroy", "owner:1133:7", "cell:destroy",
                                             "grid:1124:1"}));
}

TEST(MessageLayer, OnDestroyRunsOnceEvenWhenNotifiedTwice)
{
    std::vector<std::string> log;
    Recorder w("w", log);
    NotifyDestroy(&w);
    // A second notice for the same widget is ignored.
    NotifyDestroy(&w);
    EXPECT_EQ(log, std::vector<std::string>{"w:destroy"});
}

} // namespace
