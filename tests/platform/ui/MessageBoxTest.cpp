/*
 * Tests the hooks that stand in for message boxes and modal dialogs, and the file dialog helpers
 * built on them. A CMessageBoxHook records each AfxMessageBox call while it is alive and answers
 * it from its queue, then from its responder, then with the flags' default button; hooks nest, and
 * the newest one answers. A CModalDialogHook runs queued handlers on each dialog shown modally, so
 * a test can read, fill and close it; a dialog still open after its handler counts as cancelled.
 * The file dialog and placement tests use that hook to reach the QFileDialog and the dialog
 * geometry.
 */
#include "platform/ui/MessageBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(MessageBoxHook, RecordsEveryBoxAndAnswersFromItsQueueThenByDefault)
{
    CMessageBoxHook boxes;
    // Queued answers are used first, one per box, in order.
    boxes.Answer(IDNO);
    EXPECT_EQ(AfxMessageBox("OK to continue ?", MB_YESNO | MB_ICONQUESTION, "Final Check"), IDNO);
    // The queue is now empty, so this box gets its default: MB_DEFBUTTON2 on OK/Cancel picks
    // IDCANCEL.
    EXPECT_EQ(AfxMessageBox(std::string("Operation Cancelled !!"), MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Records()[0].caption, "Final Check");
    EXPECT_EQ(boxes.Records()[0].text, "OK to continue ?");
    EXPECT_EQ(boxes.Records()[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(boxes.Records()[0].answer, IDNO);
    // Without a caption the application's name.
    EXPECT_EQ(boxes.Last().caption, QCoreApplication::applicationName().isEmpty()
                                        ? QString("Error")
                                        : QCoreApplication::applicationName());
}

TEST(MessageBoxHook, AResponderAnswersWhenTheQueueIsEmpty)
{
    CMessageBoxHook boxes;
    // The responder is asked only after the queue is used up: the first box takes the queued
    // IDCANCEL, and the next two go to the responder.
    boxes.SetResponder([](const MessageBoxRecord& r) { return r.text.contains("delete") ? IDYES : IDNO; });
    boxes.Answer(IDCANCEL);
    EXPECT_EQ(AfxMessageBox("delete it?", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(AfxMessageBox("delete it?", MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(AfxMessageBox("keep it?", MB_YESNOCANCEL), IDNO);
}

TEST(MessageBoxHook, TheNewestHookAnswersAndTheOuterOneReturnsAfterIt)
{
    CMessageBoxHook outer;
    {
        // While inner lives it takes every box, so outer records only the box shown after inner's
        // scope ends.
        CMessageBoxHook inner;
        AfxMessageBox("inner");
        EXPECT_EQ(inner.Count(), 1);
    }
    AfxMessageBox("outer");
    ASSERT_EQ(outer.Count(), 1);
    EXPECT_EQ(outer.Last().text, "outer");
}

TEST(MessageBoxHook, TheDefaultButtonFollowsTheFlags)
{
    struct Case
    {
        UINT flags;
        int expected;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONSTOP, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_YESNO | MB_DEFBUTTON3, IDYES}, // no third button: the first
    };
    // The expected answer is the button picked by MB_DEFBUTTONn, counted within the flags' button
    // set.
    for (const auto& c : cases)
        EXPECT_EQ(DefaultMessageBoxAnswer(c.flags), c.expected) << std::hex << c.flags;
}

TEST(MessageBoxHook, TheRealBoxShowsTheButtonsIconAndTextAsked)
{
    CMessageBoxHook boxes;
    // Pass-through lets the real QMessageBox open, where the dialog hook catches it; the final
    // Count check shows the box hook records nothing in this mode.
    boxes.SetPassThrough(true);
    CModalDialogHook dialogs;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString defaultText;
    QWidget owner;
    QPixmap picture(16, 16);
    picture.fill(Qt::darkGreen);
    owner.setWindowIcon(QIcon(picture));
    // Runs against the open QMessageBox, collects what it shows, then clicks No so that
    // MessageBoxOwned returns IDNO.
    dialogs.Push([&](QDialog* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        icon = box->icon();
        defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        EXPECT_EQ(box->text(), "Are You Sure ?");
        EXPECT_EQ(box->windowTitle(), "WARNING !!");
        // Not a window to maximise, and with its owner's icon.
        EXPECT_FALSE(box->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_FALSE(box->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_TRUE(box->windowFlags() & Qt::WindowCloseButtonHint);
        // Equal minimum and maximum sizes mean the box cannot be resized.
        EXPECT_EQ(box->minimumSize(), box->maximumSize());
        // Equal cache keys show the box carries the owner's own icon, not merely a similar image.
        EXPECT_EQ(box->windowIcon().cacheKey(), owner.windowIcon().cacheKey());
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(MessageBoxOwned(&owner, "Are You Sure ?", "WARNING !!", MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2),
              IDNO);
    EXPECT_EQ(buttons.size(), 2);
    // MB_ICONSTOP maps to the Critical icon, and MB_DEFBUTTON2 on Yes/No makes No the default
    // button.
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(defaultText.contains("No"));
    EXPECT_EQ(boxes.Count(), 0);
}

// A dialog whose OnInitDialog fills the edit before any hook handler sees it, and whose OnOK
// refuses to close while the edit is empty; the tests use it to check what DoModal returns.
class NameDialog : public CDialog
{
public:
    NameDialog()
    {
        edit = new QLineEdit(this);
        edit->setObjectName("name");
        setWindowTitle("Name");
    }
    bool OnInitDialog() override
    {
        edit->setText("initial");
        return true;
    }
    void OnOK() override
    {
        if (edit->text().isEmpty()) return; // refuses to close
        CDialog::OnOK();
    }
    QLineEdit* edit;
};

TEST(ModalDialogHook, AHandlerFillsTheShownDialogAndAcceptsIt)
{
    CModalDialogHook dialogs;
    QString seen;
    dialogs.Push([&](QDialog* d) {
        // The edit is found by the object name set in the constructor; the handler runs while the
        // dialog is shown, after OnInitDialog.
        auto* edit = d->findChild<QLineEdit*>("name");
        seen = edit->text();
        EXPECT_TRUE(d->isVisible());
        edit->setText("Supplier");
        d->accept();
    });
    NameDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(seen, "initial");
    EXPECT_EQ(dialog.edit->text(), "Supplier");
    // The hook also records each dialog it saw, with its window title.
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Last().title, "Name");
}

TEST(ModalDialogHook, ADialogLeftOpenOrUnansweredIsCancelled)
{
    CModalDialogHook dialogs;
    // Only the first DoModal uses this handler; the second finds the queue empty, so its dialog is
    // left unanswered.
    dialogs.Push([](QDialog* d) {
        d->findChild<QLineEdit*>("name")->clear();
        d->accept(); // refused by OnOK: stays open
    });
    NameDialog refused;
    // accept went through OnOK, which kept the dialog open, so DoModal reports cancel.
    EXPECT_EQ(refused.DoModal(), IDCANCEL);
    NameDialog unanswered;
    EXPECT_EQ(unanswered.DoModal(), IDCANCEL);
    EXPECT_EQ(dialogs.Count(), 2);
}

TEST(ModalDialogHook, EndDialogGivesItsOwnCode)
{
    CModalDialogHook dialogs;
    // EndDialog's code passes straight through DoModal instead of being mapped to IDOK or
    // IDCANCEL.
    dialogs.Push([](QDialog* d) { static_cast<CDialog*>(d)->EndDialog(IDYES); });
    NameDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDYES);
}

TEST(FileDialogs, AnswerThroughTheModalHookAndTakeMfcFilters)
{
    // MFC filters are name|pattern pairs ended by ||; each pair becomes one Qt entry, and the
    // entries are joined by ;;.
    EXPECT_EQ(ToQtFilter("Tender Report Files (*.trf)|*.trf|All Files (*.*)|*.*||"),
              "Tender Report Files (*.trf);;All Files (*.*)");
    // A name without a parenthesised pattern gets one appended, and ;-separated patterns become
    // space-separated.
    EXPECT_EQ(ToQtFilter("Databases|*.mdb;*.MDB||"), "Databases (*.mdb *.MDB)");

    QTemporaryDir dir;
    const QString existing = dir.path() + "/week.trf";
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    CModalDialogHook dialogs;
    dialogs.Push([&](QDialog* d) {
        auto* fd = qobject_cast<QFileDialog*>(d);
        ASSERT_NE(fd, nullptr);
        fd->selectFile(existing);
        d->accept();
    });
    FileDialogOptions options{"Open", "Tender Report Files (*.trf)|*.trf||", ".trf", {}, true};
    // The handler selects an existing file, so Open returns its full path unchanged.
    EXPECT_EQ(PromptForOpenFileName(nullptr, options), existing);

    dialogs.Push([&](QDialog* d) {
        auto* fd = qobject_cast<QFileDialog*>(d);
        fd->setDirectory(dir.path());
        fd->selectFile("new report");
        d->accept();
    });
    // The typed name has no extension, so Save appends the default one: new report becomes new
    // report.trf in the chosen folder.
    EXPECT_EQ(PromptForSaveFileName(nullptr, options), dir.path() + "/new report.trf");

    // Cancel gives no name.
    EXPECT_TRUE(PromptForOpenFileName(nullptr, options).isEmpty());
}

// The desktop's own dialog is not refused; each kind of file starts where
// the user last chose one of that kind, unless a name with a folder is given.
TEST(FileDialogs, TakeTheDesktopsDialogAndStartInTheLastFolderOfTheirKind)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("tenders"));
    const QString tenders = dir.filePath(QStringLiteral("tenders"));
    const FileDialogOptions reports{"Save As", "Tender Report Files (*.trf)|*.trf||", ".trf", {}, false};
    const FileDialogOptions databases{"Open", "Databases|*.mdb||", ".mdb", {}, true};

    CModalDialogHook dialogs;
    dialogs.Push([&](QDialog* d) {
        auto* fd = qobject_cast<QFileDialog*>(d);
        // The option stays off, so the desktop's own dialog is used where one exists.
        EXPECT_FALSE(fd->testOption(QFileDialog::DontUseNativeDialog));
        fd->setDirectory(tenders);
        fd->selectFile(QStringLiteral("harbour"));
        d->accept();
    });
    // This save makes tenders the last folder for .trf files.
    ASSERT_EQ(PromptForSaveFileName(nullptr, reports), tenders + QStringLiteral("/harbour.trf"));

    QString started, startedOther, startedNamed;
    // note queues a handler that records the folder the next file dialog opened in and then
    // rejects that dialog.
    const auto note = [&dialogs](QString& where) {
        dialogs.Push([&where](QDialog* d) {
            where = qobject_cast<QFileDialog*>(d)->directory().absolutePath();
            d->reject();
        });
    };
    note(started);
    PromptForOpenFileName(nullptr, {"Open", "Tender Report Files (*.trf)|*.trf||", ".trf", {}, true});
    EXPECT_EQ(started, tenders) << "the Open of a report starts where the last report was saved";
    note(startedOther);
    PromptForOpenFileName(nullptr, databases);
    EXPECT_NE(startedOther, tenders) << "another kind of file keeps its own folder";
    note(startedNamed);
    FileDialogOptions named = reports;
    // An initial name with a folder overrides the remembered folder, so the dialog opens in
    // dir.path() and not in tenders.
    named.initialName = dir.filePath(QStringLiteral("Bridge.trf"));
    PromptForSaveFileName(nullptr, named);
    EXPECT_EQ(startedNamed, dir.path());
}

// A dialog without a parent opens over the window it belongs to; one that
// places itself stays where it put itself.
TEST(Dialogs, ADialogOpensCentredOverItsOwnerUnlessItPlacesItself)
{
    QWidget owner;
    owner.setGeometry(100, 50, 600, 500);
    owner.show();
    owner.activateWindow();
    // Waiting for activation makes the owner the active window before the parentless dialog opens.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    CModalDialogHook dialogs;
    QPoint centre, placed;
    dialogs.Push([&](QDialog* d) { centre = d->frameGeometry().center(); });
    CDialog free;
    free.resize(200, 100);
    free.DoModal();
    // A tolerance of 4 in Manhattan distance allows small frame and rounding differences between
    // the two centres.
    EXPECT_LE((centre - owner.frameGeometry().center()).manhattanLength(), 4)
        << centre.x() << "," << centre.y();

    // The file dialogs too, which Qt leaves at the screen's corner.
    dialogs.Push([&](QDialog* d) { centre = d->frameGeometry().center(); });
    PromptForOpenFileName(&owner, {"Open", "Tender Report Files (*.trf)|*.trf||", ".trf", {}, true});
    EXPECT_LE((centre - owner.frameGeometry().center()).manhattanLength(), 4)
        << centre.x() << "," << centre.y();

    // A dialog moved before DoModal keeps that position, here 310,72.
    dialogs.Push([&](QDialog* d) { placed = d->pos(); });
    CDialog fixed;
    fixed.resize(200, 100);
    fixed.move(310, 72);
    fixed.DoModal();
    EXPECT_EQ(placed, QPoint(310, 72));
}

} // namespace
