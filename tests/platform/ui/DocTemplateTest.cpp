/*
 * Tests how a document template builds, names and tears down a document with its child frame and
 * view. TestDoc, TestView, TestFrame and Part push each lifecycle step into the shared events
 * vector, so tests can compare exact sequences, and failNew makes new-document creation fail.
 * SetUp shows a plain MDI main frame sized 1000 by 700 and makes a template from these types and a
 * description string. The boxes hook answers and records message boxes, so a test sets its answer
 * before the action that asks. Tests check event order, titles, geometry, document counts, save
 * prompts and main-window titles.
 */
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> events;
// Reset in SetUp so a failure set in one test does not reach the next.
bool failNew = false;

class TestDoc : public CDocument
{
public:
    TestDoc() { events.push_back("doc"); }
    ~TestDoc() override { events.push_back("~doc"); }
    bool OnNewDocument() override
    {
        events.push_back("new");
        // The base call still runs first, so on failure the document, frame and view all exist and
        // must be torn down.
        return CDocument::OnNewDocument() && !failNew;
    }
    bool OnOpenDocument(const std::string& path) override
    {
        events.push_back("open " + path);
        return CDocument::OnOpenDocument(path);
    }
    bool OnSaveDocument(const std::string& path) override
    {
        events.push_back("save " + path);
        return CDocument::OnSaveDocument(path);
    }
    void OnCloseDocument() override
    {
        // Records how many views are still attached when closing; the close test expects 1, so
        // closing comes before the view is destroyed.
        events.push_back(std::string("close views=") + std::to_string(GetViews().size()));
        CDocument::OnCloseDocument();
    }
};

// A child of the view that, like a grid, saves when destroyed and tells its
// owner.
class Part : public QWidget, public CMessageTarget
{
public:
    // The cast gives null for an owner that is not a message target; with a TestView owner the
    // message reaches the view, as "view got 1133" shows.
    explicit Part(QWidget* owner) : QWidget(owner), owner(dynamic_cast<CMessageTarget*>(owner)) {}
    LRESULT onMessage(UINT, WPARAM, LPARAM) override { return 0; }
    void OnDestroy() override
    {
        events.push_back("part destroy");
        // Sent while the part is being destroyed; the close test expects the view to receive it
        // after its own "view destroy" and before "~view".
        SendMessage(owner, 1133, 0);
    }
    CMessageTarget* owner;
};

class TestView : public CView
{
public:
    TestView()
    {
        events.push_back("view");
        // Owned through its Qt parent, so it is destroyed with the view.
        new Part(this);
    }
    ~TestView() override { events.push_back("~view"); }
    void OnInitialUpdate() override
    {
        events.push_back(std::string("initial update doc=") + (GetDocument() ? "yes" : "no"));
    }
    void OnSize(UINT, int cx, int cy) override { lastSize = QSize(cx, cy); }
    void OnDestroy() override { events.push_back("view destroy"); }
    LRESULT onMessage(UINT msg, WPARAM, LPARAM) override
    {
        events.push_back("view got " + std::to_string(msg));
        return 0;
    }
    QSize lastSize;
};

class TestFrame : public CMDIChildWnd
{
public:
    // Keeps the framework's proposal for the test, then forces a 400 by 300 window at the origin
    // without a maximize button.
    bool PreCreateWindow(CREATESTRUCT& cs) override
    {
        events.push_back("frame precreate");
        proposed = cs;
        cs.x = 0;
        cs.y = 0;
        cs.cx = 400;
        cs.cy = 300;
        cs.maximizeBox = false;
        return true;
    }
    void ActivateFrame(int) override
    {
        events.push_back("activate");
        // Ignores the passed show command and always shows normally, after recording the call.
        CMDIChildWnd::ActivateFrame(SW_SHOWNORMAL);
    }
    CREATESTRUCT proposed;
};

class DocTemplateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        events.clear();
        failNew = false;
        frame = std::make_unique<CMDIFrameWnd>();
        AfxSetMainWnd(frame.get());
        frame->resize(1000, 700);
        frame->show();
        // The tests show that this string's document name gives numbered titles such as "Test
        // Doc1" and drives the save prompt text.
        docTemplate = MakeDocTemplate<TestDoc, TestFrame, TestView>(
            301, "\nTest Doc\nTest\nTest Files (*.tst)\n.tst\nTest.Doc\nTest Doc");
    }
    void TearDown() override
    {
        docTemplate.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frame.reset();
    }

    std::unique_ptr<CMDIFrameWnd> frame;
    std::unique_ptr<CDocTemplate> docTemplate;
    CMessageBoxHook boxes;
};

TEST_F(DocTemplateTest, OpeningANewDocumentBuildsDocumentFrameAndViewInOrder)
{
    CDocument* doc = docTemplate->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    // Document first, then the frame, then the view inside it; OnNewDocument runs only once the
    // view exists, then initial update with the document attached, then activation.
    EXPECT_EQ(events, (std::vector<std::string>{"doc", "frame precreate", "view", "new",
                                                "initial update doc=yes", "activate"}));
    EXPECT_EQ(doc->GetTitle(), "Test Doc1");
    ASSERT_EQ(docTemplate->GetDocuments(), std::vector<CDocument*>{doc});

    auto* child = frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetActiveDocument(), doc);
    EXPECT_EQ(frame->GetActiveView(), doc->GetFirstView());
    EXPECT_EQ(child->geometry(), QRect(0, 0, 400, 300));
    EXPECT_FALSE(child->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(child->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(ShownTitle(*child), "Test Doc1");
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 1);
    // The framework's proposal is inside the area, before the frame changed it.
    auto* testFrame = static_cast<TestFrame*>(child);
    EXPECT_GT(testFrame->proposed.cx, 0);
    EXPECT_GT(testFrame->proposed.cy, 0);
    // Retried because the view's size arrives through the event loop after the frame shows.
    QTRY_VERIFY(static_cast<TestView*>(doc->GetFirstView())->lastSize.isValid());
}

TEST_F(DocTemplateTest, EnumeratesItsOpenDocumentsAndNumbersTheirTitles)
{
    CDocument* first = docTemplate->OpenDocumentFile(nullptr);
    CDocument* second = docTemplate->OpenDocumentFile(nullptr);
    EXPECT_EQ(docTemplate->GetDocuments(), (std::vector<CDocument*>{first, second}));
    EXPECT_EQ(docTemplate->GetDocumentCount(), 2);
    // Numbering goes on per template, so the second untitled document is "Test Doc2", and it
    // becomes the active one.
    EXPECT_EQ(second->GetTitle(), "Test Doc2");
    EXPECT_EQ(frame->GetActiveDocument(), second);
}

TEST_F(DocTemplateTest, ATemplateWithoutDocumentNameTitlesUntitled)
{
    // Without a description string the title falls back to "Untitled".
    auto plain = MakeDocTemplate<TestDoc, TestFrame, TestView>(302);
    CDocument* doc = plain->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "Untitled");
}

TEST_F(DocTemplateTest, AFailedNewDocumentLeavesNothingOpen)
{
    failNew = true;
    EXPECT_EQ(docTemplate->OpenDocumentFile(nullptr), nullptr);
    EXPECT_EQ(docTemplate->GetDocumentCount(), 0);
    // The sub-window is removed by deferred deletion, so pending deletes are flushed before the
    // list is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty());
    // The view goes before the document.
    auto view = std::find(events.begin(), events.end(), "~view");
    auto doc = std::find(events.begin(), events.end(), "~doc");
    ASSERT_NE(view, events.end());
    ASSERT_NE(doc, events.end());
    EXPECT_LT(view, doc);
}

TEST_F(DocTemplateTest, OpeningAFileGivesItsNameAsTitle)
{
    CDocument* doc = docTemplate->OpenDocumentFile("/tmp/reports/week 3.tst");
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(std::find(events.begin(), events.end(), "open /tmp/reports/week 3.tst"), events.end());
    EXPECT_EQ(doc->GetPathName(), "/tmp/reports/week 3.tst");
    // The path holds a space; the title is only its last component.
    EXPECT_EQ(doc->GetTitle(), "week 3.tst");
}

TEST_F(DocTemplateTest, ClosingTheFrameTearsDownHooksFirstThenViewThenDocument)
{
    CDocument* doc = docTemplate->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    events.clear();
    CMDIChildWnd* child = frame->MDIGetActive();
    child->close();
    // Document close runs while its one view is still attached; the view's destroy comes before
    // its child part's, the part still reaches the view, and the view is freed before the
    // document.
    EXPECT_EQ(events, (std::vector<std::string>{"close views=1", "view destroy", "part destroy",
                                                "view got 1133", "~view", "~doc"}));
    EXPECT_EQ(docTemplate->GetDocumentCount(), 0);
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty());
}

TEST_F(DocTemplateTest, AModifiedDocumentAsksBeforeItsFrameCloses)
{
    CDocument* doc = docTemplate->OpenDocumentFile(nullptr);
    doc->SetModifiedFlag();
    // Cancel vetoes the close; the later No closes without saving and drops the count to zero.
    boxes.Answer(IDCANCEL);
    frame->MDIGetActive()->close();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, "Save changes to Test Doc1?");
    EXPECT_EQ(boxes.Last().flags & MB_TYPEMASK, MB_YESNOCANCEL);
    EXPECT_EQ(docTemplate->GetDocumentCount(), 1); // Cancel keeps it open

    boxes.Answer(IDNO);
    frame->MDIGetActive()->close();
    EXPECT_EQ(docTemplate->GetDocumentCount(), 0);
}

TEST_F(DocTemplateTest, ASecondFrameOnADocumentClosesAloneAndNumbersCaptions)
{
    CDocument* doc = docTemplate->OpenDocumentFile(nullptr);
    CMDIChildWnd* second = docTemplate->CreateNewFrame(doc);
    ASSERT_NE(second, nullptr);
    // A second frame adds a second view on the same document; captions then carry ":2", and
    // closing that frame frees only its view, not the document.
    docTemplate->InitialUpdateFrame(second, doc);
    EXPECT_EQ(doc->GetViews().size(), 2u);
    EXPECT_EQ(ShownTitle(*second), "Test Doc1:2");
    events.clear();
    second->close();
    EXPECT_EQ(doc->GetViews().size(), 1u);
    EXPECT_EQ(docTemplate->GetDocumentCount(), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "~doc"), 0);
}

TEST_F(DocTemplateTest, ClosingTheMainFrameClosesEveryDocument)
{
    docTemplate->OpenDocumentFile(nullptr);
    docTemplate->OpenDocumentFile(nullptr)->SetModifiedFlag();
    boxes.Answer(IDCANCEL);
    // Closing the main frame asks about the modified document; Cancel makes close return false
    // with both documents kept.
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(docTemplate->GetDocumentCount(), 2);
    boxes.Answer(IDNO);
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(docTemplate->GetDocumentCount(), 0);
}

TEST_F(DocTemplateTest, DestroyingTheMainFrameClosesTheFormsStillOpen)
{
    docTemplate->OpenDocumentFile(nullptr);
    docTemplate->OpenDocumentFile(nullptr);
    events.clear();
    // Destroying the main frame, not closing it, still closes each open document and its view and
    // clears the main window.
    frame.reset();
    EXPECT_EQ(docTemplate->GetDocumentCount(), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "view destroy"), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "~doc"), 2);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST_F(DocTemplateTest, MainTitleKeepsWhatTheProgramAddsToIt)
{
    frame->SetTitle("Parlowen System");
    // Text the program appends to the main title must survive opening and closing child frames.
    frame->setWindowTitle(frame->windowTitle() + " - sampledb.mdb");
    docTemplate->OpenDocumentFile(nullptr);
    docTemplate->OpenDocumentFile(nullptr);
    frame->MDIGetActive()->close();
    EXPECT_EQ(frame->windowTitle(), "Parlowen System - sampledb.mdb");
}

TEST_F(DocTemplateTest, MainTitleCanNameTheActiveDocument)
{
    // With this set, the active document's title is appended after " - ", follows that document's
    // SetTitle, and goes when its frame closes.
    frame->SetAddToTitle(true);
    frame->SetTitle("Parlowen System");
    EXPECT_EQ(frame->windowTitle(), "Parlowen System");
    CDocument* doc = docTemplate->OpenDocumentFile(nullptr);
    EXPECT_EQ(frame->windowTitle(), "Parlowen System - Test Doc1");
    doc->SetTitle("Supplier");
    EXPECT_EQ(frame->windowTitle(), "Parlowen System - Supplier");
    frame->MDIGetActive()->close();
    EXPECT_EQ(frame->windowTitle(), "Parlowen System");
}

} // namespace
