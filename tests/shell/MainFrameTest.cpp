/*
 * Tests the main window (CMainFrame): its menus, toolbar, command enabling and checking, form
 * opening under access rights, the four ways a report file is reached, window placement and the
 * settings it writes. Each fixture test builds a CTenderApp, an in-memory profile store, the frame
 * over that store, and hooks that record and answer message boxes and modal dialogs. Small
 * document classes that succeed, fail, throw or only keep a path are turned into templates with
 * MakeDocTemplate. A test puts a template into the app's slot before it dispatches the command
 * that needs it. It closes its documents and flushes deferred deletes before the template or the
 * temporary folder it made goes out of scope.
 */
#include "shell/MainFrame.h"

#include "app/core/CommandIds.h"
#include "forms/framework/ChildFrame.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"
#include "platform/ui/View.h"
#include "reports/ReportShell.h"
#include "reports/ReportView.h"
#include "shell/TenderApp.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Has nothing of its own; it is used where a test only needs a document and its frame and view to
// come into being, as for the supplier form.
class PlainDoc : public CDocument
{
};
// A document whose building fails, as when its tables cannot be opened.
class BrokenDoc : public CDocument
{
public:
    bool OnNewDocument() override { return false; }
};
// A document that fails with an exception once its frame and view are made.
class ThrowingDoc : public CDocument
{
public:
    // The exception's text is what the frame is expected to show in its message box when a form
    // fails this way.
    bool OnNewDocument() override { throw std::runtime_error("The Client table cannot be read."); }
};
// Keeps the path it is given and reports success without reading the file, so any path, even one
// that does not exist, opens as a report with this template.
class ReportDoc : public CDocument
{
public:
    bool OnOpenDocument(const std::string& path) override
    {
        SetPathName(path);
        return true;
    }
};
class PlainView : public CView
{
};

// The app is declared first, so it is built before the frame and destroyed after it. The store
// comes before the frame because the frame is built on a pointer to it.
class MainFrameTest : public testing::Test
{
protected:
    // Only the supplier slot is filled here; a test that needs the report or another template puts
    // it into the app itself.
    MainFrameTest()
    {
        app.DocTemplates[TemplateIndex::Supplier] = supplier.get();
        frame.show();
    }
    // Closes every document while the templates still exist. The members are destroyed after this
    // body, templates first, so their windows are gone before the frame is.
    ~MainFrameTest() override
    {
        for (auto* t : {supplier.get(), report.get(), broken.get()})
            t->CloseAllDocuments();
    }

    // Refreshes the action from the app's current state first, so the answer follows whatever the
    // test changed just before.
    bool Enabled(UINT id)
    {
        frame.UpdateCommandUI(id);
        return frame.CommandAction(id)->isEnabled();
    }
    bool Checked(UINT id)
    {
        frame.UpdateCommandUI(id);
        return frame.CommandAction(id)->isChecked();
    }

    CTenderApp app;
    MemoryProfileStore store;
    CMainFrame frame{&store};
    CMessageBoxHook boxes;
    CModalDialogHook dialogs;
    // The three numbers are passed as they stand to MakeDocTemplate; the tests only rely on which
    // document, frame and view classes each template makes.
    std::unique_ptr<CDocTemplate> supplier = MakeDocTemplate<PlainDoc, CChildFrame, PlainView>(302);
    std::unique_ptr<CDocTemplate> report = MakeDocTemplate<ReportDoc, CMDIChildWnd, PlainView>(301);
    std::unique_ptr<CDocTemplate> broken = MakeDocTemplate<BrokenDoc, CChildFrame, PlainView>(303);
};

TEST_F(MainFrameTest, CarriesTheMenusToolbarAndPrompts)
{
    QStringList titles;
    for (QAction* a : frame.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"&Report", "&View", "Data&base Forms", "&Setups", "Se&curity",
                                   "Select &Database", "Con&fig Database", "&Window", "&Help"}));
    // Index 6 is "Con&fig Database" in the title list checked above. It must carry no icon and
    // must follow the command's enabled state like any other command action.
    QAction* config = frame.menuBar()->actions()[6];
    EXPECT_TRUE(config->icon().isNull());
    frame.UpdateCommandUI(ID_CONFIG_DATABASE);
    EXPECT_FALSE(config->isEnabled()) << "bound to the Config Database command";

    // One entry per toolbar action in order; a zero marks a separator. Every other entry must be
    // the very action the frame keeps for that command id, not a copy of it.
    const UINT buttons[] = {57600, 57601, 57603, 57612, 32774, 0,     57635, 57634, 57637, 57607,
                            32944, 0,     32781, 32789, 32800, 32797, 32812, 32815, 32806, 32809,
                            32935, 0,     57664, 57669, 0,     32846, 32847, 32853, 0,     32932};
    const auto actions = frame.ToolBar()->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(buttons)));
    for (int i = 0; i < actions.size(); ++i) {
        if (buttons[i] == 0)
            EXPECT_TRUE(actions[i]->isSeparator()) << i;
        else
            EXPECT_EQ(actions[i], frame.CommandAction(buttons[i])) << buttons[i];
    }
    EXPECT_EQ(frame.ToolBar()->iconSize(), QSize(16, 17));

    // Status tip and tool tip are compared exactly, so stray spaces and full stops in the stored
    // texts are part of what is checked.
    struct Case
    {
        UINT id;
        const char* prompt;
        const char* tip;
    } prompts[] = {
        {32781, "Open Supplier Form", "Open Supplier"},
        {32806, "Open Plant & Equipment Form", "Open Plant & Equipment"},
        {32935, "Open Project Sundries Form.", "Open Project Sundries."},
        {32848, "Print All Dotted Table Grid Lines.", " Print All Dotted Grid Lines."},
        {32944, "Select Special Characters From CharMap", "Select Special CharMap Chars."},
    };
    for (const auto& p : prompts) {
        EXPECT_EQ(frame.CommandAction(p.id)->statusTip(), p.prompt) << p.id;
        EXPECT_EQ(frame.CommandAction(p.id)->toolTip(), p.tip) << p.id;
    }
    // The doubled space in this text is kept as written.
    EXPECT_EQ(frame.CommandAction(32851)->text(), "Print Grid Col And  &Header Separator Lines Only.");
    EXPECT_EQ(frame.CommandAction(ID_FILE_OPEN)->shortcuts().value(0), QKeySequence("Ctrl+O"));
    EXPECT_EQ(frame.CommandAction(ID_EDIT_PASTE)->shortcuts(),
              QList<QKeySequence>({QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")}));
    EXPECT_EQ(frame.GetTitle(), "Parlowen System");
}

// The modes behave as a radio group in which choosing the mode already set falls back to Dotted.
// Solid chosen twice leaves Dotted checked, and None followed by Col Only leaves only Col Only
// checked.
TEST_F(MainFrameTest, ChoosingTheSetGridLineModeReturnsToDotted)
{
    EXPECT_TRUE(Checked(ID_GRIDLINES_DOTTED));
    frame.DispatchCommand(ID_GRIDLINES_SOLID);
    EXPECT_TRUE(frame.GridLineMode.IsSet(GridLine::Solid));
    EXPECT_TRUE(Checked(ID_GRIDLINES_SOLID));
    EXPECT_FALSE(Checked(ID_GRIDLINES_DOTTED));
    frame.DispatchCommand(ID_GRIDLINES_SOLID);
    EXPECT_TRUE(Checked(ID_GRIDLINES_DOTTED));
    frame.DispatchCommand(ID_GRIDLINES_DOTTED);
    EXPECT_TRUE(Checked(ID_GRIDLINES_DOTTED));
    frame.DispatchCommand(ID_GRIDLINES_NONE);
    frame.DispatchCommand(ID_GRIDLINES_COL_ONLY);
    EXPECT_TRUE(Checked(ID_GRIDLINES_COL_ONLY));
    EXPECT_FALSE(Checked(ID_GRIDLINES_NONE));
}

TEST_F(MainFrameTest, AFormOpensOnceUnderItsReadRight)
{
    // With access control on, Rights[1] decides the supplier form. "EC" lacks the R, so the form
    // is refused with a notice dialog and nothing opens.
    app.AccessControlOn = 1;
    app.Rights[1] = "EC"; // Supplier, without R
    frame.DispatchCommand(ID_SUPPLIER);
    EXPECT_EQ(app.FormOpen[FormIndex::Supplier], 0);
    EXPECT_TRUE(frame.MdiArea()->subWindowList().isEmpty());
    ASSERT_EQ(dialogs.Count(), 1) << "the access-refused notice";
    EXPECT_EQ(dialogs.Last().className, "CNoticeDlg");
    EXPECT_TRUE(Enabled(ID_SUPPLIER)) << "the form stays openable";

    app.Rights[1] = "R";
    app.TitleSuffix = " - prices.mdb";
    // The stored widths "55,66" must be read before the form reads them: index 1 of the first
    // table's grid widths comes out as 66.
    store.WriteProfileString("pricesWidthSel", "SupplTableColWidths", "55,66");
    frame.OpenSupplierForm();
    EXPECT_EQ(app.FormOpen[FormIndex::Supplier], 1);
    EXPECT_EQ(app.FormKind, FormKind::Supplier);
    EXPECT_EQ(app.GridColumnWidths[0][1], 66) << "widths are loaded before the form reads them";
    EXPECT_EQ(app.PrintColumnWidths[0][3], 35);
    ASSERT_EQ(frame.MdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(frame.windowTitle().contains(" - prices.mdb")) << frame.windowTitle().toStdString();
    // Once the form is open its command greys out, and a direct call to the handler still opens no
    // second window.
    EXPECT_FALSE(Enabled(ID_SUPPLIER));
    frame.OnSupplier();
    EXPECT_EQ(frame.MdiArea()->subWindowList().size(), 1) << "at most once";
}

TEST_F(MainFrameTest, FormsWithoutAWindowAreGreyedAndAFailedFormStaysOpenable)
{
    EXPECT_TRUE(Enabled(ID_SUPPLIER));
    // These templates are left empty by the fixture, so each of these commands has no window to
    // open and must be greyed.
    for (UINT id :
         {ID_CLIENT, ID_MATERIALS, ID_PARTS, ID_PROJECTS, ID_BILLOFQTY, ID_PLANT, ID_SKILL, ID_SUNDRIES,
          ID_CONFIG_DATABASE, ID_SETUP_DEPENDENCY_DISPLAYS, ID_SETUP_PRINT_COLUMN_WIDTHS})
        EXPECT_FALSE(Enabled(id)) << id;
    // The database choice needs no form window: it is offered from the start.
    for (UINT id : {ID_OPEN_DATABASE, ID_CREATE_DATABASE})
        EXPECT_TRUE(Enabled(id)) << id;

    // The broken template fills the slot, so the command is enabled. The failed opening leaves
    // FormOpen at zero, so the form can still be opened again.
    app.DocTemplates[TemplateIndex::Client] = broken.get();
    EXPECT_TRUE(Enabled(ID_CLIENT));
    frame.OnClient();
    EXPECT_EQ(app.FormOpen[FormIndex::Client], 0);
    EXPECT_TRUE(Enabled(ID_CLIENT));

    // A failure that throws takes its half-built window with it and is told.
    auto throwing = MakeDocTemplate<ThrowingDoc, CChildFrame, PlainView>(303);
    app.DocTemplates[TemplateIndex::Client] = throwing.get();
    frame.OnClient();
    EXPECT_EQ(app.FormOpen[FormIndex::Client], 0);
    EXPECT_EQ(throwing->GetDocumentCount(), 0);
    EXPECT_TRUE(frame.MdiArea()->subWindowList().isEmpty());
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, "The Client table cannot be read.");
    EXPECT_TRUE(Enabled(ID_CLIENT));
    // The throwing template is local to this test and the fixture's destructor does not close it,
    // so the app is left without a pointer to it.
    app.DocTemplates[TemplateIndex::Client] = nullptr;
}

TEST_F(MainFrameTest, ReportsOpenNewAndFromAFile)
{
    // With no report template in the app, New has nothing to make.
    EXPECT_FALSE(Enabled(ID_FILE_NEW));
    app.DocTemplates[TemplateIndex::Report] = report.get();
    EXPECT_TRUE(Enabled(ID_FILE_NEW));
    EXPECT_FALSE(Enabled(ID_FILE_SEND_MAIL)) << "no report open";
    frame.DispatchCommand(ID_FILE_NEW);
    EXPECT_EQ(app.FormKind, FormKind::Report);
    EXPECT_EQ(report->GetDocumentCount(), 1);

    QTemporaryDir dir;
    const QString path = dir.filePath("tender.trf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("text");
    file.close();
    QString filters;
    // The hook answers the Open dialog: it notes the name filters and accepts with the file
    // chosen, as a user would.
    dialogs.Push([&](QDialog* d) {
        auto* fd = qobject_cast<QFileDialog*>(d);
        ASSERT_NE(fd, nullptr);
        filters = fd->nameFilters().join(";;");
        fd->selectFile(path);
        static_cast<QDialog*>(fd)->accept();
    });
    frame.DispatchCommand(ID_FILE_OPEN);
    EXPECT_TRUE(filters.contains("Tender Report Files (*.trf)")) << filters.toStdString();
    ASSERT_EQ(report->GetDocumentCount(), 2);
    EXPECT_EQ(report->GetDocuments()[1]->GetPathName(), path.toStdString());

    // The file heads the recent files of the Report menu and the settings.
    QAction* first = frame.CommandAction(ID_FILE_MRU_FILE1);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->text(), "&1 " + path);
    EXPECT_EQ(store.GetProfileString("Recent File List", "File1", ""), path.toStdString());
    frame.DispatchCommand(ID_FILE_MRU_FILE1);
    EXPECT_EQ(report->GetDocumentCount(), 2) << "the file is open already";
}

TEST_F(MainFrameTest, TheMenuBarIsTheReportsWhileAReportIsActive)
{
    // Reads the bar again each time, since the bar's contents change with the active window.
    const auto titles = [this] {
        QStringList t;
        for (QAction* a : frame.menuBar()->actions())
            t << a->text();
        return t;
    };
    const QStringList mainBar = titles();
    const QStringList reportBar{"&Report", "&Edit", "Text &Fonts", "&View", "&Window", "&Help"};

    app.DocTemplates[TemplateIndex::Report] = report.get();
    frame.DispatchCommand(ID_FILE_NEW);
    QMdiSubWindow* reportWindow = frame.MdiArea()->activeSubWindow();
    ASSERT_NE(reportWindow, nullptr);
    EXPECT_TRUE(frame.ShowsReportMenu());
    EXPECT_EQ(titles(), reportBar);

    // The report's commands are the frame's actions, in the report's order.
    const auto items = [](QAction* menuAction) {
        std::vector<UINT> ids;
        for (QAction* a : menuAction->menu()->actions())
            ids.push_back(a->isSeparator() ? 0 : a->property("parlowenCommandId").toUInt());
        return ids;
    };
    std::vector<UINT> file = items(frame.menuBar()->actions()[0]);
    // The recent-file ids are removed by range because their number depends on the list. The
    // separators around them stay, which is why three zeros sit together in the expected list.
    file.erase(std::remove_if(file.begin(), file.end(),
                              [](UINT id) { return id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + 10; }),
               file.end());
    EXPECT_EQ(file, std::vector<UINT>({57600, 57601, 57602, 57603, 57604, 0, 57607, 57609, 32771, 57606, 0,
                                       57612, 0, 0, /* recent files */ 0, 57665}));
    EXPECT_EQ(items(frame.menuBar()->actions()[1]),
              std::vector<UINT>({57643, 57644, 0, 57635, 57634, 57637, 57632, 0, 57642, 0, 57636, 57641}));
    EXPECT_EQ(items(frame.menuBar()->actions()[2]), std::vector<UINT>({32774, 32772, 32776, 32773}));
    // The Edit menu's first entry must be the frame's own Undo action, not one the report made for
    // itself.
    EXPECT_EQ(frame.menuBar()->actions()[1]->menu()->actions()[0], frame.CommandAction(ID_EDIT_UNDO));
    EXPECT_EQ(frame.CommandAction(ID_SELECT_HEADER_FONT)->text(), "Select &Header/Footer Font");
    EXPECT_EQ(frame.CommandAction(ID_EDIT_REPEAT)->shortcuts().value(0), QKeySequence("F3"));

    // A record form takes the frame's own menu back; the report brings its own again.
    supplier->OpenDocumentFile(nullptr);
    EXPECT_FALSE(frame.ShowsReportMenu());
    EXPECT_EQ(titles(), mainBar);
    frame.MdiArea()->setActiveSubWindow(reportWindow);
    EXPECT_EQ(titles(), reportBar);

    // Nothing active: the frame's own menu.
    supplier->CloseAllDocuments();
    report->CloseAllDocuments();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame.MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(titles(), mainBar);
}

TEST_F(MainFrameTest, ARecentFileThatNoLongerOpensLeavesTheList)
{
    class FailingReport : public CDocument
    {
    public:
        bool OnOpenDocument(const std::string&) override { return false; }
    };
    // Every file this template opens fails to open.
    auto failing = MakeDocTemplate<FailingReport, CMDIChildWnd, PlainView>(301);
    app.DocTemplates[TemplateIndex::Report] = failing.get();
    frame.AddToRecentFileList("/gone/old.trf");
    frame.AddToRecentFileList("/gone/older.trf");
    ASSERT_EQ(frame.RecentFiles().Count(), 2);
    // The later addition heads the list, so index 0 is older.trf and index 1 is old.trf. Choosing
    // the second entry fails, which removes old.trf and leaves only older.trf with the second menu
    // entry hidden.
    frame.DispatchCommand(ID_FILE_MRU_FILE1 + 1);
    ASSERT_EQ(frame.RecentFiles().Count(), 1);
    EXPECT_EQ(frame.RecentFiles().Path(0), "/gone/older.trf");
    EXPECT_FALSE(frame.CommandAction(ID_FILE_MRU_FILE1 + 1)->isVisible());
}

TEST_F(MainFrameTest, ReportFilesDroppedOnTheWindowOpenAsReports)
{
    auto reports = MakeReportDocTemplate();
    app.DocTemplates[TemplateIndex::Report] = reports.get();
    QTemporaryDir dir;
    auto file = [&](const char* name, const char* text) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    };
    const QString report = file("tender.trf", "{\\rtf1\\ansi Dropped tender\\par}");
    const QString notes = file("NOTES.TXT", "Site notes\r\n");
    const QString database = file("prices.mdb", "not a report");
    // A Qt event starts accepted, so the enter event is marked ignored before it is sent. Any
    // acceptance must then come from the frame. The drop itself is sent only when the enter was
    // accepted, as a real drag would.
    auto drop = [&](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        enter.ignore();
        QApplication::sendEvent(&frame, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&frame, &dropped);
        return true;
    };

    // Neither another kind of file nor a web address is taken.
    EXPECT_FALSE(drop({QUrl::fromLocalFile(database), QUrl(QStringLiteral("https://example.com/bid.trf"))}));
    EXPECT_EQ(reports->GetDocumentCount(), 0);

    // Of three files the .trf and the .TXT open, in the order they were dragged, and the .mdb is
    // skipped without spoiling the rest. The RTF is read, so its plain text shows its words.
    ASSERT_TRUE(
        drop({QUrl::fromLocalFile(report), QUrl::fromLocalFile(database), QUrl::fromLocalFile(notes)}));
    ASSERT_EQ(reports->GetDocumentCount(), 2);
    EXPECT_EQ(ToQ(reports->GetDocuments()[0]->GetPathName()), report);
    EXPECT_EQ(ToQ(reports->GetDocuments()[1]->GetPathName()), notes);
    auto* view = dynamic_cast<CReportView*>(reports->GetDocuments()[0]->GetFirstView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->TextDocument()->toPlainText().contains(QStringLiteral("Dropped tender")));
    EXPECT_EQ(app.FormKind, FormKind::Report);
    reports->CloseAllDocuments();
    // The closed report windows are deleted here, while the local template and folder still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A file dropped on an open report opens as a report as it would elsewhere in
// the window, rather than its address being typed into the report; dragged
// text still pastes where it is dropped.
TEST_F(MainFrameTest, FilesDroppedOnAReportOpenAndTextDroppedOnItPastes)
{
    auto reports = MakeReportDocTemplate();
    app.DocTemplates[TemplateIndex::Report] = reports.get();
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.trf"));
    const QString second = dir.filePath(QStringLiteral("second.trf"));
    for (const QString& path : {first, second}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1\\ansi Tender " + QFileInfo(path).baseName().toLatin1() + "\\par}");
    }
    app.FormKind = FormKind::Report;
    ASSERT_NE(reports->OpenDocumentFile(FromQ(first)), nullptr);
    auto* view = dynamic_cast<CReportView*>(reports->GetDocuments()[0]->GetFirstView());
    ASSERT_NE(view, nullptr);
    QCoreApplication::processEvents();
    // As a file manager drags a file: its address as a link and as text.
    auto drop = [&](QMimeData& data, QWidget* target) {
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        enter.ignore();
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return false;
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return true;
    };
    // The link and the text both carry the address. The view has to choose the link and open it,
    // leaving the text out of the report.
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(second)});
    file.setText(QUrl::fromLocalFile(second).toString());
    EXPECT_TRUE(drop(file, view->Edit()->viewport()));
    ASSERT_EQ(reports->GetDocumentCount(), 2);
    EXPECT_EQ(ToQ(reports->GetDocuments()[1]->GetPathName()), second);
    EXPECT_FALSE(view->TextDocument()->toPlainText().contains(QStringLiteral("second")));
    EXPECT_FALSE(reports->GetDocuments()[0]->IsModified());

    // Neither is a file that is not a report typed in.
    const QString database = dir.filePath(QStringLiteral("prices.mdb"));
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(database)});
    other.setText(database);
    // A file that is not a report is refused outright, not pasted as its address, and the report
    // stays unchanged.
    EXPECT_FALSE(drop(other, view->Edit()->viewport()));
    EXPECT_FALSE(view->TextDocument()->toPlainText().contains(QStringLiteral("prices")));
    EXPECT_FALSE(reports->GetDocuments()[0]->IsModified());

    // Text alone has no link, so it is pasted where it is dropped and marks the report as changed.
    QMimeData text;
    text.setText(QStringLiteral("Site visit on Monday"));
    EXPECT_TRUE(drop(text, view->Edit()->viewport()));
    EXPECT_TRUE(view->TextDocument()->toPlainText().contains(QStringLiteral("Site visit on Monday")));
    EXPECT_TRUE(reports->GetDocuments()[0]->IsModified());
    EXPECT_EQ(reports->GetDocumentCount(), 2);

    // A form's edit cell takes no address either.
    ASSERT_TRUE(frame.DispatchCommand(ID_SUPPLIER));
    CView* form = frame.GetActiveView();
    ASSERT_NE(form, nullptr);
    // A line edit put on the form stands for one of its edit cells. Dropping the report already
    // open there brings that report up instead of typing its address into the cell.
    auto* cell = new QLineEdit(form);
    cell->show();
    EXPECT_TRUE(drop(file, cell));
    EXPECT_EQ(reports->GetDocumentCount(), 2) << "open already: it comes up";
    EXPECT_EQ(frame.GetActiveView(), reports->GetDocuments()[1]->GetFirstView());
    EXPECT_EQ(cell->text(), QString());
    reports->CloseAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The ways a report file is reached from the main window.
struct ReportWaysIn
{
    CMainFrame& frame;
    CDocTemplate* reports;
    CModalDialogHook& dialogs;

    // Parses the path as if it were the program's only argument and carries the command out
    // against the report template.
    void CommandLine(const QString& path)
    {
        ProcessReportShellCommand(ParseReportCommandLine({FromQ(path)}), reports, nullptr);
    }
    void Menu(const QString& path)
    {
        // Calls QDialog's accept by qualified name, so QFileDialog's own override is not run and
        // the dialog closes with the path just as it was selected.
        dialogs.Push([path](QDialog* d) {
            auto* files = qobject_cast<QFileDialog*>(d);
            ASSERT_NE(files, nullptr);
            files->selectFile(path);
            files->QDialog::accept();
        });
        frame.DispatchCommand(ID_FILE_OPEN);
    }
    void Recent(const QString& path)
    {
        // A path added last heads the list, so the first recent entry is always this path.
        frame.AddToRecentFileList(FromQ(path));
        frame.DispatchCommand(ID_FILE_MRU_FILE1);
    }
    void Drop(const QString& path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        enter.ignore();
        QApplication::sendEvent(&frame, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&frame, &dropped);
    }
    // Each way comes with a label for the failure messages. The lambdas hold this object, so the
    // ReportWaysIn must outlive any use of the list.
    std::vector<std::pair<const char*, std::function<void(const QString&)>>> All()
    {
        return {{"command line", [this](const QString& p) { CommandLine(p); }},
                {"Report > Open", [this](const QString& p) { Menu(p); }},
                {"recent files", [this](const QString& p) { Recent(p); }},
                {"drop", [this](const QString& p) { Drop(p); }}};
    }
};

// Opens the pipe's other end once a few seconds have gone, so that an open
// left waiting on it ends (and shows) rather than holding the test for good.
class PipeWatchdog
{
public:
    // Waits up to five seconds for Finish. If Finish has not come, it opens the pipe's write end
    // without blocking. That succeeds only while a reader is waiting in open, which then returns,
    // and it records that it stepped in.
    explicit PipeWatchdog(std::string pipe)
        : thread([this, pipe = std::move(pipe)] {
              std::unique_lock lock(mutex);
              if (wake.wait_for(lock, std::chrono::seconds(5), [this] { return done; })) return;
              const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
              if (fd >= 0) ::close(fd);
              steppedIn = true;
          })
    {
    }
    // True when the open had to be set free.
    bool Finish()
    {
        {
            // The flag is set under the lock so the waiting thread cannot miss it between checking
            // the condition and going to sleep.
            std::lock_guard lock(mutex);
            done = true;
        }
        wake.notify_all();
        thread.join();
        // Read after the join, so the thread's write to it is seen.
        return steppedIn;
    }

private:
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false, steppedIn = false;
    std::thread thread;
};

// A pipe, a folder or a device named like a report is refused with the
// program's message on every way in, and never waited on.
TEST_F(MainFrameTest, OnlyAnOrdinaryFileOpensAsAReportOnEveryWayIn)
{
    auto reports = MakeReportDocTemplate();
    app.DocTemplates[TemplateIndex::Report] = reports.get();
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.trf"));
    // A named pipe, a folder and a link to a character device, each given a report's extension.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("dir.trf"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString device = dir.filePath(QStringLiteral("device.trf"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const std::pair<QString, QString> files[] = {{pipe, QStringLiteral("It is not an ordinary file.")},
                                                 {folder, QStringLiteral("It is a folder, not a file.")},
                                                 {device, QStringLiteral("It is not an ordinary file.")}};
    ReportWaysIn ways{frame, reports.get(), dialogs};
    // Four ways by three files, less the folder through the dialog, makes eleven attempts. Each
    // gets a fresh watchdog and an empty box list, so each must show exactly its own message and
    // leave no document.
    for (const auto& [way, open] : ways.All())
        for (const auto& [path, why] : files) {
            // The open dialog goes into a folder rather than give it.
            if (path == folder && std::string(way) == "Report > Open") continue;
            const std::string which = std::string(way) + ": " + FromQ(path);
            boxes.Clear();
            PipeWatchdog watchdog(FromQ(pipe));
            open(path);
            EXPECT_FALSE(watchdog.Finish()) << which << ": the open waited on the pipe";
            ASSERT_EQ(boxes.Count(), 1) << which;
            // The message names the file and then, on a second line, the reason listed for that
            // kind of file.
            EXPECT_EQ(boxes.Last().text, QStringLiteral("Cannot open the file %1.\n%2").arg(path, why))
                << which;
            EXPECT_EQ(reports->GetDocumentCount(), 0) << which;
        }
    // Every handler pushed for the Open dialog must have been used, so each menu attempt really
    // showed the dialog.
    EXPECT_EQ(dialogs.PendingHandlers(), 0);
}

// However a report file is reached again, and under whatever name, the
// document open for it comes up; no second copy of it is made.
TEST_F(MainFrameTest, AReportFileOpenAlreadyComesUpRatherThanOpeningTwice)
{
    auto reports = MakeReportDocTemplate();
    app.DocTemplates[TemplateIndex::Report] = reports.get();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dropme.trf"));
    const QString other = dir.filePath(QStringLiteral("other.trf"));
    for (const QString& p : {path, other}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1\\ansi Tender\\par}");
    }
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("sub"))));
    // Four names for one file: its own path, one through sub and back, a symbolic link and a hard
    // link.
    const QString dotted = dir.filePath(QStringLiteral("sub/../dropme.trf"));
    const QString symlink = dir.filePath(QStringLiteral("link.trf"));
    ASSERT_TRUE(QFile::link(path, symlink));
    const QString hardLink = dir.filePath(QStringLiteral("hard.trf"));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(hardLink).constData()), 0);

    ReportWaysIn ways{frame, reports.get(), dialogs};
    ways.Drop(path);
    ASSERT_EQ(reports->GetDocumentCount(), 1);
    CDocument* doc = reports->GetDocuments()[0];
    auto* view = dynamic_cast<CReportView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    // Typed text marks the document, so a second copy, or a reading of the file again, would show
    // up as the text being lost.
    view->Edit()->textCursor().insertText(QStringLiteral("typed "));
    CMDIChildWnd* window = view->GetParentFrame();
    for (const auto& [way, open] : ways.All())
        for (const QString& name : {path, dotted, symlink, hardLink}) {
            const std::string which = std::string(way) + ": " + FromQ(name);
            // Dropping the other file first makes its window active, so each attempt has to bring
            // the first report's window back up itself. Four ways by four names makes sixteen
            // attempts.
            ways.Drop(other);
            ASSERT_EQ(reports->GetDocumentCount(), 2) << which;
            ASSERT_NE(frame.MDIGetActive(), window) << which;
            boxes.Clear();
            open(name);
            EXPECT_EQ(reports->GetDocumentCount(), 2) << which;
            EXPECT_EQ(frame.MDIGetActive(), window) << which;
            EXPECT_EQ(boxes.Count(), 0) << which;
            EXPECT_TRUE(view->TextDocument()->toPlainText().startsWith(QStringLiteral("typed ")));
        }
    EXPECT_EQ(dialogs.PendingHandlers(), 0);
    reports->CloseAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A report whose file another program replaced since it was read is read
// again when it is opened again: at once while it has no changes of its own,
// over them only when the user says so.
TEST_F(MainFrameTest, AReportReplacedByAnotherProgramIsReadAgainWhenOpenedAgain)
{
    auto reports = MakeReportDocTemplate();
    app.DocTemplates[TemplateIndex::Report] = reports.get();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("harbour.trf"));
    // Writes a new file and renames it over the report, so the path is replaced by another file,
    // as a program saving through a temporary file does.
    const auto replace = [&](const char* text) {
        const QString next = dir.filePath(QStringLiteral("next.trf"));
        QFile f(next);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        ASSERT_EQ(::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()), 0);
    };
    const auto shown = [&] {
        auto* view = dynamic_cast<CReportView*>(reports->GetDocuments().at(0)->GetFirstView());
        return view ? view->TextDocument()->toPlainText() : QString();
    };
    replace("Tender one\r\n");
    ReportWaysIn ways{frame, reports.get(), dialogs};
    ways.CommandLine(path);
    ASSERT_EQ(reports->GetDocumentCount(), 1);
    EXPECT_TRUE(shown().startsWith(QStringLiteral("Tender one")));

    // Opening the same unchanged file again asks nothing. Once the file is replaced and the report
    // has no changes of its own, it is read again silently.
    ways.CommandLine(path);
    EXPECT_EQ(boxes.Count(), 0) << "the same file comes up as it is";
    replace("Tender two\r\n");
    ways.CommandLine(path);
    ASSERT_EQ(reports->GetDocumentCount(), 1);
    EXPECT_TRUE(shown().startsWith(QStringLiteral("Tender two")));
    EXPECT_EQ(boxes.Count(), 0) << "nothing of the user's is lost";

    // With changes of the user's: asked; No keeps them, Yes reads the file.
    dynamic_cast<CReportView*>(reports->GetDocuments().at(0)->GetFirstView())
        ->Edit()
        ->textCursor()
        .insertText(QStringLiteral("typed "));
    replace("Tender three\r\n");
    // No comes first: after Yes the report matches the file and a later opening would ask nothing.
    // Both answers must ask once and keep a single document; only Yes shows "Tender three".
    for (const int answer : {IDNO, IDYES}) {
        boxes.Clear();
        boxes.Answer(answer);
        ways.CommandLine(path);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_TRUE(
            boxes.Last().text.startsWith(QStringLiteral("harbour.trf has been changed by another program")))
            << boxes.Last().text.toStdString();
        ASSERT_EQ(reports->GetDocumentCount(), 1);
        EXPECT_EQ(shown().startsWith(QStringLiteral("Tender three")), answer == IDYES)
            << shown().toStdString();
    }
    reports->CloseAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A changed report says so in its title, as desktop programs mark it.
TEST_F(MainFrameTest, AChangedReportShowsTheModifiedMarkerInItsTitle)
{
    auto reports = MakeReportDocTemplate();
    app.DocTemplates[TemplateIndex::Report] = reports.get();
    CDocument* doc = reports->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    CMDIChildWnd* window = doc->GetFirstView()->GetParentFrame();
    // Cleared first so the title starts without the marker. Typing sets it, both as the star in
    // the shown title and as the window's modified flag, and clearing the flag removes it.
    doc->SetModifiedFlag(false);
    EXPECT_EQ(ShownTitle(*window), QStringLiteral("Parlowen Report - RTF Document"));
    dynamic_cast<CReportView*>(doc->GetFirstView())->Edit()->textCursor().insertText(QStringLiteral("typed"));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(ShownTitle(*window), QStringLiteral("Parlowen Report - RTF Document*"));
    EXPECT_TRUE(window->isWindowModified());
    doc->SetModifiedFlag(false);
    EXPECT_FALSE(window->isWindowModified());
    reports->CloseAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The desktop's standard keys, shown in the menus, each on one command only.
TEST_F(MainFrameTest, StandardKeysAreShownAndNoKeyServesTwoCommands)
{
    // The shown text follows a tab in the action's text. A null text means the key is checked but
    // not how it is shown.
    struct Case
    {
        UINT id;
        QKeySequence key;
        const char* shown;
    } cases[] = {
        {ID_EDIT_SELECT_ALL, QKeySequence(Qt::CTRL | Qt::Key_A), "Ctrl+A"},
        {ID_EDIT_REDO, QKeySequence(Qt::CTRL | Qt::Key_Y), "Ctrl+Y"},
        {ID_APP_EXIT, QKeySequence(Qt::CTRL | Qt::Key_Q), "Ctrl+Q"},
        {ID_WINDOW_CLOSE, QKeySequence(Qt::CTRL | Qt::Key_F4), nullptr},
    };
    for (const Case& c : cases) {
        QAction* action = frame.CommandAction(c.id);
        ASSERT_NE(action, nullptr) << c.id;
        EXPECT_TRUE(action->shortcuts().contains(c.key)) << c.id;
        if (c.shown) {
            EXPECT_TRUE(action->text().endsWith(QStringLiteral("\t") + c.shown))
                << action->text().toStdString();
        }
    }
    // Keyed by the key's text. A key met again passes only if it comes with the same action text,
    // so one command showing in two places is allowed but two commands sharing a key fail.
    std::map<QString, QString> taken;
    for (QAction* action : frame.findChildren<QAction*>())
        for (const QKeySequence& key : action->shortcuts()) {
            const auto [at, fresh] = taken.emplace(key.toString(), action->text());
            EXPECT_TRUE(fresh || at->second == action->text())
                << key.toString().toStdString() << ": " << at->second.toStdString() << " and "
                << action->text().toStdString();
        }

    // Ctrl+F4 closes the active window.
    auto reports = MakeReportDocTemplate();
    app.DocTemplates[TemplateIndex::Report] = reports.get();
    CDocument* doc = reports->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    // Unmodified, so the close asks nothing. The deferred deletion is flushed before the document
    // count is read.
    doc->SetModifiedFlag(false);
    frame.CommandAction(ID_WINDOW_CLOSE)->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(reports->GetDocumentCount(), 0);
}

// A drag that offers a move, and proposes it, is taken as a copy: the
// program only reads the file, and a drag source honouring a move would
// remove it. One that offers only a move is not taken at all.
TEST_F(MainFrameTest, ADroppedFileIsTakenAsACopyNeverAsAMove)
{
    auto reports = MakeReportDocTemplate();
    app.DocTemplates[TemplateIndex::Report] = reports.get();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tender.trf"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1\\ansi Tender\\par}");
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    reports->OpenDocumentFile(nullptr);
    auto* view = dynamic_cast<CReportView*>(reports->GetDocuments()[0]->GetFirstView());
    ASSERT_NE(view, nullptr);
    QCoreApplication::processEvents();
    struct Case
    {
        Qt::DropActions offered;
        Qt::DropAction taken;
    } cases[] = {{Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction},
                 {Qt::MoveAction | Qt::LinkAction, Qt::LinkAction},
                 {Qt::MoveAction, Qt::IgnoreAction}};
    // On the window itself, and on a report's text within it.
    for (QWidget* target : {static_cast<QWidget*>(&frame), view->Edit()->viewport()})
        for (const Case& c : cases) {
            const int before = reports->GetDocumentCount();
            // Shift makes the proposed action a move, as the assertion checks. What is accepted is
            // then decided by the receiver alone.
            QDragEnterEvent enter(QPoint(10, 10), c.offered, &data, Qt::LeftButton, Qt::ShiftModifier);
            ASSERT_EQ(enter.proposedAction(), Qt::MoveAction);
            enter.ignore();
            QApplication::sendEvent(target, &enter);
            QDragMoveEvent move(QPoint(10, 10), c.offered, &data, Qt::LeftButton, Qt::ShiftModifier);
            move.ignore();
            QApplication::sendEvent(target, &move);
            QDropEvent dropped(QPointF(10, 10), c.offered, &data, Qt::LeftButton, Qt::ShiftModifier);
            dropped.ignore();
            QApplication::sendEvent(target, &dropped);
            // The expected action for each case: copy when copy is offered, link when only move
            // and link are offered, and nothing when only a move is offered.
            const bool taken = c.taken != Qt::IgnoreAction;
            for (QDropEvent* e :
                 {static_cast<QDropEvent*>(&enter), static_cast<QDropEvent*>(&move), &dropped}) {
                EXPECT_EQ(e->isAccepted(), taken) << int(c.offered) << " type " << int(e->type());
                if (taken) {
                    EXPECT_EQ(e->dropAction(), c.taken) << int(c.offered) << " type " << int(e->type());
                }
            }
            // Only the first accepted drop adds a document, going from one to two. Every later
            // drop of the same file brings up the open one, and an ignored drop adds none.
            EXPECT_EQ(reports->GetDocumentCount(), before + (taken && before == 1 ? 1 : 0));
            EXPECT_TRUE(QFileInfo::exists(path));
        }
    reports->CloseAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MainFrameTest, SettingsAreSavedEvenWhenTheCloseIsCancelled)
{
    // These values have to reach the store even though the close below is cancelled.
    app.DbPath = "/data/Tender/prices.mdb";
    app.TitleSuffix = " - prices.mdb";
    app.VatPercent = 15;
    app.Tables[0].FormWidth = 800;
    app.DocTemplates[TemplateIndex::Report] = report.get();
    frame.OnReportNew();
    report->GetDocuments()[0]->SetModifiedFlag(true);
    // Cancel answers the save question for the modified report, so the frame stays open.
    boxes.SetResponder([](const MessageBoxRecord&) { return IDCANCEL; });
    frame.close();
    EXPECT_TRUE(frame.isVisible()) << "the close was cancelled";
    EXPECT_EQ(store.GetProfileString("DataBasePathName", "SelectedDBPath", ""), "/data/Tender/prices.mdb");
    // The VAT of 15 is written with two decimals, and the first table's form width goes under the
    // supplier form's key.
    EXPECT_EQ(store.GetProfileString("ValueAddedTax", "VATSelected", ""), "15.00");
    EXPECT_EQ(store.GetProfileInt("WindowSizes", "SupplFormWdth", 0), 800);
    EXPECT_TRUE(store.Has("pricesWidthSel", "SundriesTableColWidths"));
    EXPECT_TRUE(store.Has("Settings", "FrameWndPos"));
    // Cleared so that closing the documents in the fixture's destructor asks nothing.
    report->GetDocuments()[0]->SetModifiedFlag(false);
}

TEST_F(MainFrameTest, AFirstRunGivesTheDefaultsAndTheDefaultPlace)
{
    // The store is empty, so showing the window loads the first run's values: these sizes, tax
    // type and dependency selection, and the path checked as it stands.
    frame.hide();
    frame.InitialShowWindow(ShowCommand::ShowNormal);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_FALSE(frame.isMaximized());
    EXPECT_EQ(app.Tables[0].FormWidth, 792);
    EXPECT_EQ(app.Tables[0].FormHeight, 435);
    EXPECT_EQ(app.TaxTypeSel, 1);
    EXPECT_EQ(app.DbPath, "abcx");
    EXPECT_EQ(app.DependencySelections[0][5], 1);
}

TEST(MainFramePlacement, TheWindowComesBackAsItWasClosed)
{
    CTenderApp app;
    struct Case
    {
        const char* name;
        unsigned closedAs;
        bool maximizedBefore;
        bool maximized;
        bool minimized;
    } cases[] = {
        {"normal", ShowCommand::ShowNormal, false, false, false},
        {"maximised", ShowCommand::ShowMaximized, false, true, false},
        {"minimised", ShowCommand::ShowMinimized, false, false, false},
        {"minimised from maximised", ShowCommand::ShowMinimized, true, true, false},
    };
    // A fresh store for each case. The first frame closes in its own scope, writing its placement,
    // before the next frame reads it.
    for (const auto& c : cases) {
        MemoryProfileStore store;
        {
            CMainFrame first(&store);
            first.setGeometry(40, 50, 700, 500);
            first.show();
            if (c.closedAs == ShowCommand::ShowMaximized || c.maximizedBefore) first.showMaximized();
            // Minimised from normal comes back normal, while minimised from maximised comes back
            // maximised; never minimised. The normal size of 700 by 500 survives in every case.
            if (c.closedAs == ShowCommand::ShowMinimized)
                first.setWindowState(first.windowState() | Qt::WindowMinimized);
            first.close();
        }
        CMainFrame next(&store);
        next.InitialShowWindow(ShowCommand::ShowNormal);
        EXPECT_EQ(next.isMaximized(), c.maximized) << c.name;
        EXPECT_EQ(next.isMinimized(), c.minimized) << c.name;
        EXPECT_EQ(next.normalGeometry().size(), QSize(700, 500)) << c.name;
        next.hide();
    }

    // Started with a minimised show command, it starts minimised.
    MemoryProfileStore store;
    {
        CMainFrame first(&store);
        first.show();
        first.close();
    }
    CMainFrame next(&store);
    // An explicit minimised show command overrides the stored normal state.
    next.InitialShowWindow(ShowCommand::ShowMinimized);
    EXPECT_TRUE(next.isMinimized());
}

TEST(MainFramePlacement, AWindowLargerThanTheScreenOpensFittedIntoIt)
{
    // Also run under a scale factor of 2, where the default size alone is
    // larger than the screen.
    CTenderApp app;
    // The available area leaves out the screen's reserved parts. The whole outer frame,
    // decorations included, must fit inside it.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        const char* name;
        const char* stored; // none: the first run's default size
    } cases[] = {
        {"default", nullptr},
        {"stored larger than the screen", "0,1,-1,-1,-1,-1,10,10,4010,3010"},
        {"stored partly right of and below the screen", "0,1,-1,-1,-1,-1,5000,4000,5300,4200"},
    };
    for (const auto& c : cases) {
        MemoryProfileStore store;
        if (c.stored) store.WriteProfileString("Settings", "FrameWndPos", c.stored);
        CMainFrame frame(&store);
        frame.InitialShowWindow(ShowCommand::ShowNormal);
        const QRect outer = frame.frameGeometry();
        EXPECT_TRUE(area.contains(outer))
            << c.name << ": " << outer.x() << "," << outer.y() << " " << outer.width() << "x"
            << outer.height() << " on " << area.width() << "x" << area.height();
        frame.hide();
    }
    // One that fits keeps its place and size.
    MemoryProfileStore store;
    // Half the area, set 10 and 20 in from its corner, fits, so it must come back exactly.
    const QRect fits(area.left() + 10, area.top() + 20, area.width() / 2, area.height() / 2);
    store.WriteProfileString("Settings", "FrameWndPos",
                             QStringLiteral("0,1,-1,-1,-1,-1,%1,%2,%3,%4")
                                 .arg(fits.left())
                                 .arg(fits.top())
                                 .arg(fits.left() + fits.width())
                                 .arg(fits.top() + fits.height())
                                 .toStdString());
    CMainFrame frame(&store);
    frame.InitialShowWindow(ShowCommand::ShowNormal);
    EXPECT_EQ(frame.geometry(), fits);
    frame.hide();
}

TEST_F(MainFrameTest, SetupFormSizesNeedsTheTableMapOfTheOpenDatabase)
{
    EXPECT_FALSE(Enabled(ID_SETUP_FORM_SIZES)) << "no database open";
    const std::filesystem::path sample = BuiltDatabasePath();
    // The test is skipped rather than failed when the sample database has not been built.
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << "the sample database is built with the project";
    app.Database->Open(sample.string(), false, true);
    EXPECT_TRUE(Enabled(ID_SETUP_FORM_SIZES));
    // Opening the database loads its table map, in which entry 10 is Sundries. That is what
    // enables the command.
    EXPECT_EQ(app.Tables[10].Name, "Sundries");
    // The hook closes the dialog at once; the test only checks that it opened, with its title.
    dialogs.Push([](QDialog* d) { d->reject(); });
    frame.DispatchCommand(ID_SETUP_FORM_SIZES);
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Last().title, "Setup Form Sizes");
    app.Database->Close();
}

TEST_F(MainFrameTest, SpecialCharactersStartTheCharacterMapOrSayItIsMissing)
{
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    QTemporaryDir dir;
    // PATH is reduced to an empty folder, so no character map can be found and the program has to
    // say so.
    setenv("PATH", dir.path().toLocal8Bit().constData(), 1);
    frame.DispatchCommand(ID_CHARMAP);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, "No character map is installed !!\nSpecial characters cannot be selected.");

    const QString marker = dir.filePath("started");
    // A script under the name the program looks for, which only leaves a marker file. Its
    // appearing shows the program started it.
    QFile script(dir.filePath("gucharmap"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\n: > '%1'\n").arg(marker).toLocal8Bit());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    frame.DispatchCommand(ID_CHARMAP);
    const bool started = QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000);
    // PATH is restored before the checks, and the box count staying at one shows the second run
    // raised no message.
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_TRUE(started);
    EXPECT_EQ(boxes.Count(), 1);
}

} // namespace

TEST_F(MainFrameTest, AFormOpensNormalOverAMaximisedReportAndTheWindowMenuListsBoth)
{
    app.DocTemplates[TemplateIndex::Report] = report.get();
    // As with a report named on the command line: the report first, maximised.
    CDocument* reportDoc = report->OpenDocumentFile(nullptr);
    ASSERT_NE(reportDoc, nullptr);
    QMdiSubWindow* reportWindow = frame.MdiArea()->activeSubWindow();
    // Maximised as when a report is named at start-up. The form opened over it must still come up
    // normal.
    static_cast<CMDIChildWnd*>(reportWindow)->ActivateFrame(SW_SHOWMAXIMIZED);
    ASSERT_TRUE(reportWindow->isMaximized());
    app.FormKind = FormKind::Supplier;
    CDocument* form = supplier->OpenDocumentFile(nullptr);
    ASSERT_NE(form, nullptr);
    QMdiSubWindow* formWindow = frame.MdiArea()->activeSubWindow();
    ASSERT_NE(formWindow, reportWindow);
    EXPECT_FALSE(formWindow->isMaximized());

    // The Window menu names every open window and brings the one chosen up.
    QMenu* windows = frame.findChild<QMenu*>(QStringLiteral("WindowMenu"));
    ASSERT_NE(windows, nullptr);
    frame.MdiArea()->setActiveSubWindow(reportWindow);
    // The menu is rebuilt each time it is about to show. Two rounds check the window entries are
    // made again, not added a second time.
    for (int shown = 0; shown < 2; ++shown) { // made again each time, not added twice
        emit windows->aboutToShow();
        QStringList listed;
        for (QAction* a : windows->actions())
            if (a->text().startsWith('&') && a->text().at(1).isDigit()) listed << a->text();
        EXPECT_EQ(listed, QStringList({"&1 " + ShownTitle(*reportWindow), "&2 " + ShownTitle(*formWindow)}));
    }
    QAction* formItem = nullptr;
    for (QAction* a : windows->actions())
        if (a->text() == "&2 " + ShownTitle(*formWindow)) formItem = a;
    ASSERT_NE(formItem, nullptr);
    // The report is the active window, so the form's entry is unchecked. Choosing it activates the
    // form without maximising it.
    EXPECT_FALSE(formItem->isChecked());
    formItem->trigger();
    EXPECT_EQ(frame.MdiArea()->activeSubWindow(), formWindow);
    EXPECT_FALSE(formWindow->isMaximized());
}

TEST_F(MainFrameTest, TheWindowMenuShowsAWindowTitleAsWritten)
{
    app.FormKind = FormKind::Supplier;
    ASSERT_NE(supplier->OpenDocumentFile(nullptr), nullptr);
    frame.MdiArea()->activeSubWindow()->setWindowTitle(QStringLiteral("Plant & Equipment List Form"));
    QMenu* windows = frame.findChild<QMenu*>(QStringLiteral("WindowMenu"));
    ASSERT_NE(windows, nullptr);
    emit windows->aboutToShow();
    // The title holds an &, which must show as written. The numbered mnemonic "&1 " reads as "1 "
    // once the marks are taken out.
    QStringList shown; // as the menu draws them, mnemonic marks taken out
    for (QAction* a : windows->actions())
        if (a->isCheckable()) shown << a->iconText();
    EXPECT_EQ(shown.join('|').toStdString(), "1 Plant & Equipment List Form");
}

TEST_F(MainFrameTest, TheSecurityDialogsAreRefusedWhileAFormIsOpen)
{
    for (UINT id : {ID_SETUP_PASSWORDS, ID_SETUP_USER_ACCESS}) {
        // The command stays enabled; the refusal only comes when it is chosen. With a form counted
        // as open, choosing it gives the message and opens no dialog.
        EXPECT_TRUE(Enabled(id)) << id;
        app.FormOpen[FormIndex::Materials] = 1;
        boxes.Clear();
        frame.CommandAction(id)->trigger();
        ASSERT_EQ(boxes.Count(), 1) << id;
        EXPECT_EQ(boxes.Last().text.toStdString(),
                  "Some database forms are open !!\nClose all the forms before continuing !!");
        EXPECT_EQ(dialogs.Count(), 0);
        // Reset each round, so the next command starts with no form open.
        app.FormOpen[FormIndex::Materials] = 0;
    }
}

TEST(MainFrameLifetime, GoesWithFormsAndWindowsOfOthersStillOpen)
{
    // Closing the forms as the frame goes activates the windows left, one of
    // them not the program's own: the frame must not answer that any more.
    CTenderApp app;
    MemoryProfileStore store;
    auto frame = std::make_unique<CMainFrame>(&store);
    auto forms = MakeDocTemplate<PlainDoc, CChildFrame, PlainView>(302);
    auto reports = MakeDocTemplate<ReportDoc, CMDIChildWnd, PlainView>(301);
    app.DocTemplates[TemplateIndex::Supplier] = forms.get();
    app.DocTemplates[TemplateIndex::Report] = reports.get();
    frame->show();
    // A sub-window holding a plain label, so one of the three windows is not a program document.
    QMdiSubWindow* foreign = frame->MdiArea()->addSubWindow(new QLabel(QStringLiteral("not a form")));
    foreign->show();
    frame->DispatchCommand(ID_FILE_NEW);
    frame->DispatchCommand(ID_SUPPLIER);
    ASSERT_EQ(frame->MdiArea()->subWindowList().size(), 3);
    // Destroying the frame with all three windows open must not crash. It must close both
    // documents.
    frame.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(forms->GetDocumentCount(), 0);
    EXPECT_EQ(reports->GetDocumentCount(), 0);
}
