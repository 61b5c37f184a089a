/*
 * Tests that CChildFrame opens a form window at the top-left corner of the MDI area, sized from
 * the application's table entry for its form kind, with no maximize button, and that it stays
 * shown normal. Kinds that have no entry, or an entry width of zero, use the default size: three
 * quarters of the viewport, at least 320 by 240. The fixture gives each slot its own size, so a
 * kind read from the wrong slot fails. The URL notice test checks that the dialog closes itself
 * after its delay.
 */
#include "forms/framework/ChildFrame.h"
#include "forms/framework/UrlOpenDlg.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "shell/TenderApp.h"

#include <QElapsedTimer>
#include <QMdiArea>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PlainDoc : public CDocument
{
};
class PlainView : public CView
{
};

class ChildFrameTest : public testing::Test
{
protected:
    ChildFrameTest()
    {
        frame.resize(1400, 1000);
        frame.show();
        // Slot n gets 300+10n by 200+10n, so every slot's size is different.
        for (int slot = 0; slot < TableSlotCount; ++slot) {
            app.Tables[slot].FormWidth = 300 + slot * 10;
            app.Tables[slot].FormHeight = 200 + slot * 10;
        }
    }

    // FormKind is set before the document opens because the frame is created while the document
    // opens; the frame is reached through the document's first view.
    CMDIChildWnd* Open(int formKind)
    {
        app.FormKind = formKind;
        CDocument* doc = forms->OpenDocumentFile(nullptr);
        EXPECT_NE(doc, nullptr);
        return doc ? doc->GetFirstView()->GetParentFrame() : nullptr;
    }

    CTenderApp app;
    CMDIFrameWnd frame;
    std::unique_ptr<CDocTemplate> forms = MakeDocTemplate<PlainDoc, CChildFrame, PlainView>(302);
};

TEST_F(ChildFrameTest, AFormOpensAtTheTopLeftInTheSizeOfItsEntry)
{
    // Kinds map to slots 0 to 6, then to 10 and 11; slots 7 to 9 belong to no kind shown here.
    struct Case
    {
        int kind;
        int slot;
    } cases[] = {
        {FormKind::Supplier, 0}, {FormKind::Client, 1},      {FormKind::Materials, 2},
        {FormKind::Parts, 3},    {FormKind::LabourSkill, 4}, {FormKind::Plant, 5},
        {FormKind::Projects, 6}, {FormKind::Sundries, 10},   {FormKind::BillOfQty, 11},
    };
    for (const auto& c : cases) {
        CMDIChildWnd* child = Open(c.kind);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->size(), QSize(app.Tables[c.slot].FormWidth, app.Tables[c.slot].FormHeight))
            << c.kind;
        EXPECT_EQ(child->pos(), QPoint(0, 0)) << c.kind;
        EXPECT_FALSE(child->windowFlags() & Qt::WindowMaximizeButtonHint) << c.kind;
    }
}

TEST_F(ChildFrameTest, AnyOtherKindKeepsTheProposedSizeAtTheCorner)
{
    CMDIChildWnd* first = Open(FormKind::Report);
    ASSERT_NE(first, nullptr);
    const QSize area = frame.MdiArea()->viewport()->size();
    // The default is three quarters of the MDI viewport in each direction, at least 320 by 240.
    EXPECT_EQ(first->size(),
              QSize(std::max(area.width() * 3 / 4, 320), std::max(area.height() * 3 / 4, 240)));
    EXPECT_EQ(first->pos(), QPoint(0, 0));
}

TEST_F(ChildFrameTest, ASizeClearedToZeroKeepsTheProposedOne)
{
    app.Tables[0].FormWidth = 0;
    CMDIChildWnd* child = Open(FormKind::Supplier);
    ASSERT_NE(child, nullptr);
    const QSize area = frame.MdiArea()->viewport()->size();
    EXPECT_EQ(child->width(), std::max(area.width() * 3 / 4, 320));
    // Only the zero width falls back; the height still comes from the entry.
    EXPECT_EQ(child->height(), app.Tables[0].FormHeight);
}

TEST_F(ChildFrameTest, AFormIsAlwaysShownNormal)
{
    CMDIChildWnd* child = Open(FormKind::Supplier);
    ASSERT_NE(child, nullptr);
    // -1 is a show command outside the named ones; every command must still leave the window
    // visible, not maximized and not minimized.
    for (int cmd : {int(SW_SHOWMAXIMIZED), int(SW_SHOWMINIMIZED), -1}) {
        child->ActivateFrame(cmd);
        EXPECT_FALSE(child->isMaximized()) << cmd;
        EXPECT_FALSE(child->isMinimized()) << cmd;
        EXPECT_TRUE(child->isVisible()) << cmd;
    }
}

// The default delay of 1700 ms is shortened to 200 and set back afterwards. The handler waits up
// to 5000 ms for the dialog to hide itself, and at least 150 ms must pass, which allows for timer
// slack.
TEST(UrlOpenDlg, TheNoticeClosesByItselfAfterItsDelay)
{
    EXPECT_EQ(CUrlOpenDlg::Delay(), 1700);
    CUrlOpenDlg::SetDelay(200);
    CModalDialogHook dialogs;
    bool closedAlone = false;
    qint64 shownFor = 0;
    dialogs.Push([&](QDialog* d) {
        QElapsedTimer clock;
        clock.start();
        closedAlone = QTest::qWaitFor([d] { return !d->isVisible(); }, 5000);
        shownFor = clock.elapsed();
    });
    CUrlOpenDlg notice;
    const int result = notice.DoModal();
    CUrlOpenDlg::SetDelay(UrlNoticeDelayMs);
    EXPECT_TRUE(closedAlone);
    EXPECT_EQ(result, IDOK);
    EXPECT_GE(shownFor, 150);
    EXPECT_EQ(dialogs.Count(), 1);
}

} // namespace
