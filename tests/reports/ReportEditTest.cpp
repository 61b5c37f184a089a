/*
 * Drives a report view's editing through the frame's command dispatch: find and replace through
 * the view's finder and its modeless dialog, paste filtered down to text and rich text, and the
 * enabled state of the edit commands. Each test starts from a new document holding "Cement
 * bag\nsand BAG\nbaggage bag". The expected selection starts count offsets in that text: "bag" at
 * 7, "BAG" at 16, the "bag" of "baggage" at 20 and the last "bag" at 28. A command's enabled state
 * is read only after its UI is refreshed, and message boxes are caught by a hook and counted
 * instead of shown.
 */
#include "reports/FindReplaceDlg.h"
#include "reports/ReportFinder.h"
#include "reports/ReportView.h"

#include "app/core/CommandIds.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

struct ReportEdit : ::testing::Test
{
    CMDIFrameWnd frame;
    std::unique_ptr<CDocTemplate> reports = MakeDocTemplate<CDocument, CMDIChildWnd, CReportView>(301);
    // Catches message boxes so that a failed search records its caption and text instead of
    // blocking the test; Count and Last are checked after the searches.
    CMessageBoxHook boxes;
    CReportView* view = nullptr;

    void SetUp() override
    {
        frame.resize(900, 600);
        frame.show();
        // Each edit command gets an action on the frame, because Enabled reads an action's state
        // by id after UpdateCommandUI.
        for (UINT id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CLEAR,
                        ID_EDIT_SELECT_ALL, ID_EDIT_FIND, ID_EDIT_REPLACE, ID_EDIT_REPEAT})
            frame.NewCommandAction(id, QStringLiteral("command"));
        // Opens a document without a file; its first view must be a CReportView, since every test
        // edits through it.
        CDocument* doc = reports->OpenDocumentFile(nullptr);
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CReportView*>(doc->GetFirstView());
        ASSERT_NE(view, nullptr);
        view->Edit()->setPlainText(QStringLiteral("Cement bag\nsand BAG\nbaggage bag"));
    }
    // Closes every document the template opened, so each test starts with its own view and finder.
    void TearDown() override { reports->CloseAllDocuments(); }

    // Refreshes the command's UI before reading the action, so the result follows the current
    // selection and clipboard rather than an earlier update.
    bool Enabled(UINT id)
    {
        frame.UpdateCommandUI(id);
        return frame.CommandAction(id)->isEnabled();
    }
    QString Text() const { return view->Edit()->toPlainText(); }
    QString Selected() const { return view->Edit()->textCursor().selectedText(); }
    int SelectionStart() const { return view->Edit()->textCursor().selectionStart(); }
    // Anchors at from and moves the cursor to to; Select(0, 6) selects "Cement".
    void Select(int from, int to)
    {
        QTextCursor c = view->Edit()->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        view->Edit()->setTextCursor(c);
    }
    // Builds search options; the defaults give a case-blind downward search that also matches
    // inside words.
    static FindOptions Find(const char* what, bool matchCase = false, bool wholeWord = false,
                            bool down = true)
    {
        FindOptions o;
        o.What = QString::fromLatin1(what);
        o.MatchCase = matchCase;
        o.WholeWord = wholeWord;
        o.Down = down;
        return o;
    }
};

TEST_F(ReportEdit, FindSelectsEachMatchInTurnAndGoesOnFromTheTop)
{
    CReportFinder& finder = *view->Finder();
    // Case-sensitive, the "BAG" at 16 is skipped; with whole words, the "bag" inside "baggage" at
    // 20 is skipped. Each list ends by wrapping past the end (or past the top, going up) back to
    // the first match it found.
    struct Case
    {
        FindOptions options;
        std::vector<int> starts; // where the successive searches land
    } cases[] = {
        {Find("bag"), {7, 16, 20, 28, 7}},
        {Find("bag", true), {7, 20, 28, 7}},
        {Find("bag", false, true), {7, 16, 28, 7}},
        {Find("bag", true, true, false), {28, 7, 28}}, // upwards from the top: round to the last one
    };
    // Every case starts with the cursor at the top, so the downward searches land on the first
    // match, while the upward one wraps round to the last match at 28.
    for (const auto& c : cases) {
        view->Edit()->moveCursor(QTextCursor::Start);
        for (size_t i = 0; i < c.starts.size(); ++i) {
            EXPECT_TRUE(finder.FindNext(c.options));
            EXPECT_EQ(SelectionStart(), c.starts[i]) << c.options.What.toStdString() << " search " << i;
            EXPECT_EQ(Selected().toLower(), "bag");
        }
    }
    // Searches that find something show no box.
    EXPECT_EQ(boxes.Count(), 0);

    Select(0, 6);
    // "gravel" is absent, so FindNext returns false and shows one box naming the string, and the
    // selection "Cement" is left in place.
    EXPECT_FALSE(finder.FindNext(Find("gravel")));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, "Cannot find the string \"gravel\".");
    EXPECT_EQ(Selected(), "Cement") << "the selection stays";
    // Case-sensitive, "BAGGAGE" does not match "baggage", so a second box follows.
    EXPECT_FALSE(finder.FindNext(Find("BAGGAGE", true)));
    EXPECT_EQ(boxes.Count(), 2);
}

TEST_F(ReportEdit, ReplaceAllCountsItsReplacementsAndIsOneUndo)
{
    CReportFinder& finder = *view->Finder();
    FindOptions o = Find("bag");
    // Four matches: "bag", "BAG", the start of "baggage" and the last "bag". Each is replaced by
    // lowercase "bags", because the replacement text is inserted as given.
    o.With = QStringLiteral("bags");
    EXPECT_EQ(finder.ReplaceAll(o), 4) << "a replacement holding the text is not replaced again";
    EXPECT_EQ(Text(), "Cement bags\nsand bags\nbagsgage bags");
    EXPECT_EQ(boxes.Count(), 0);
    // The whole replace-all is undone in one step, back to the original three lines.
    ASSERT_TRUE(Enabled(ID_EDIT_UNDO));
    frame.DispatchCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), "Cement bag\nsand BAG\nbaggage bag");

    // Case-sensitive whole words leave out "BAG" and the "bag" in "baggage", so only the matches
    // at 7 and 28 become "sack".
    o = Find("bag", true, true);
    o.With = QStringLiteral("sack");
    EXPECT_EQ(finder.ReplaceAll(o), 2);
    EXPECT_EQ(Text(), "Cement sack\nsand BAG\nbaggage sack");

    // A string not in the text makes ReplaceAll return 0 and show the same box as FindNext, and it
    // changes nothing.
    o.What = QStringLiteral("gravel");
    EXPECT_EQ(finder.ReplaceAll(o), 0);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, "Cannot find the string \"gravel\".");
    EXPECT_EQ(Text(), "Cement sack\nsand BAG\nbaggage sack");
}

TEST_F(ReportEdit, TheReplaceDialogFindsReplacesAndRepeats)
{
    ASSERT_TRUE(Enabled(ID_EDIT_REPLACE));
    // Replace opens the finder's dialog in its "Replace" form, modeless, so the editor stays
    // usable beside it.
    frame.DispatchCommand(ID_EDIT_REPLACE);
    CFindReplaceDlg* dialog = view->Finder()->Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), "Replace");
    // The controls are found by object name, and the test stops at once if any is missing.
    auto* what = dialog->findChild<QLineEdit*>("FindWhat");
    auto* with = dialog->findChild<QLineEdit*>("ReplaceWith");
    auto* findNext = dialog->findChild<QPushButton*>("FindNext");
    auto* replace = dialog->findChild<QPushButton*>("Replace");
    auto* replaceAll = dialog->findChild<QPushButton*>("ReplaceAll");
    ASSERT_TRUE(what && with && findNext && replace && replaceAll);
    EXPECT_FALSE(findNext->isEnabled()) << "nothing to find yet";

    view->Edit()->moveCursor(QTextCursor::Start);
    what->setText("BAG");
    with->setText("sack");
    QTest::mouseClick(replace, Qt::LeftButton); // not on a match yet: it finds one first
    EXPECT_EQ(Text(), "Cement bag\nsand BAG\nbaggage bag");
    EXPECT_EQ(SelectionStart(), 7);
    // The second click replaces the selected "bag" at 7 and selects the next match. "BAG" now
    // starts at 17, because "sack" is one character longer than "bag".
    QTest::mouseClick(replace, Qt::LeftButton);
    EXPECT_EQ(Text(), "Cement sack\nsand BAG\nbaggage bag");
    EXPECT_EQ(SelectionStart(), 17) << "the next match is selected";

    // Find Next (F3) repeats the dialog's search.
    frame.DispatchCommand(ID_EDIT_REPEAT);
    // The "bag" of "baggage", at 20 before the first replacement, is now at 21.
    EXPECT_EQ(SelectionStart(), 21);

    // Replace All takes the three remaining case-blind matches and shows no box.
    QTest::mouseClick(replaceAll, Qt::LeftButton);
    EXPECT_EQ(Text(), "Cement sack\nsand sack\nsackgage sack");
    EXPECT_EQ(boxes.Count(), 0);

    // Find shows the same dialog without the replacement, on the selected word.
    Select(0, 6);
    // Find reuses the same dialog in a find-only form and fills Find What from the selected text.
    frame.DispatchCommand(ID_EDIT_FIND);
    EXPECT_EQ(dialog->windowTitle(), "Find");
    EXPECT_FALSE(with->isVisible());
    EXPECT_FALSE(replaceAll->isVisible());
    EXPECT_EQ(what->text(), "Cement");
    // Searching upwards from the selection at 0 wraps round past the end and back to "Cement", the
    // only match.
    dialog->findChild<QRadioButton*>("Up")->setChecked(true);
    QTest::mouseClick(findNext, Qt::LeftButton);
    EXPECT_EQ(SelectionStart(), 0) << "upwards from the top goes round to the only match";
    // Cancel hides the dialog.
    QTest::mouseClick(dialog->findChild<QPushButton*>("Cancel"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ReportEdit, PasteTakesTextAndRichTextButNoPictures)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // An 8 by 8 picture alone on the clipboard leaves Paste disabled. Neither the command nor the
    // editor's own paste() inserts anything.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    clipboard->setImage(picture);
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE)) << "a picture alone";
    view->Edit()->moveCursor(QTextCursor::End);
    frame.DispatchCommand(ID_EDIT_PASTE);
    view->Edit()->paste();
    EXPECT_EQ(Text(), "Cement bag\nsand BAG\nbaggage bag");

    // Walks every fragment of every block and reports whether any fragment is an image.
    auto hasImage = [this] {
        for (QTextBlock b = view->TextDocument()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat()) return true;
        return false;
    };
    // Each case resets the text to "Cement" before setting new clipboard data, so the expected
    // text is always "Cement" followed by what should be pasted.
    struct Case
    {
        const char* name;
        std::function<QMimeData*()> data;
        QString pasted;
        bool bold; // the word "Bold" keeps its weight
    } cases[] = {
        {"plain text",
         [] {
             auto* d = new QMimeData;
             d->setText(" and ties");
             return d;
         },
         " and ties", false},
        {"formatted text with a picture",
         [] {
             auto* d = new QMimeData;
             // The picture must be dropped, while the bold run and the words are kept.
             d->setHtml("<p><b>Bold</b><img src=\"file:///etc/hostname\"> mortar</p>");
             return d;
         },
         "Bold mortar", true},
        {"RTF",
         [] {
             auto* d = new QMimeData;
             // RTF arrives as data of type text/rtf, and its bold group must come through as bold.
             d->setData("text/rtf", "{\\rtf1\\ansi {\\b Bold} lime}");
             return d;
         },
         "Bold lime", true},
        {"formatted text that is only a picture, beside its text",
         [] {
             auto* d = new QMimeData;
             // HTML that holds nothing but a picture falls back to the plain text set beside it.
             d->setHtml("<img src=\"x.png\">");
             d->setText("x.png");
             return d;
         },
         "x.png", false},
    };
    for (const auto& c : cases) {
        view->Edit()->setPlainText("Cement");
        view->Edit()->moveCursor(QTextCursor::End);
        clipboard->setMimeData(c.data());
        ASSERT_TRUE(Enabled(ID_EDIT_PASTE)) << c.name;
        frame.DispatchCommand(ID_EDIT_PASTE);
        EXPECT_EQ(Text(), "Cement" + c.pasted) << c.name;
        EXPECT_FALSE(hasImage()) << c.name;
        if (c.bold) {
            QTextCursor at(view->TextDocument());
            // The format at a position is that of the character before it. "Bold" starts at 6,
            // after "Cement", so position 8 follows its "o".
            at.setPosition(8); // inside "Bold"
            EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold) << c.name;
        }
    }
    // Clears the clipboard so that later tests do not see the last case's data.
    clipboard->clear();
}

TEST_F(ReportEdit, EditCommandsFollowTheSelection)
{
    view->Edit()->moveCursor(QTextCursor::Start);
    // With no selection, cut, copy and clear are disabled, while select all and find stay on
    // because there is text.
    for (UINT id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_CLEAR})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(ID_EDIT_SELECT_ALL));
    EXPECT_TRUE(Enabled(ID_EDIT_FIND));

    // Selecting "Cement " enables them. Clearing that selection leaves the text starting at "bag",
    // and undo restores it.
    Select(0, 7);
    for (UINT id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_CLEAR})
        EXPECT_TRUE(Enabled(id)) << id;
    frame.DispatchCommand(ID_EDIT_CLEAR);
    EXPECT_EQ(Text(), "bag\nsand BAG\nbaggage bag");
    frame.DispatchCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), "Cement bag\nsand BAG\nbaggage bag");

    frame.DispatchCommand(ID_EDIT_SELECT_ALL);
    EXPECT_EQ(Selected().size(), Text().size());
    frame.DispatchCommand(ID_EDIT_CLEAR);
    EXPECT_TRUE(Text().isEmpty());
    // Once the text is empty there is nothing to select or search, so both commands turn off.
    EXPECT_FALSE(Enabled(ID_EDIT_SELECT_ALL));
    EXPECT_FALSE(Enabled(ID_EDIT_FIND));
}

} // namespace
