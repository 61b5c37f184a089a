/*
 * The main MDI frame window of the program. It builds one action per command id from static tables
 * of menu text, status prompts, toolbar pictures and shortcut keys. From those actions it
 * assembles two menu bars and swaps them whenever a child window is activated: the report bar
 * while a report is active, the main bar otherwise. Handlers mapped by id open the database forms
 * and reports, guard the security dialogs, arrange the children and show help. Settings, window
 * placement, column widths and recent files go through a ProfileStore. A CReportTarget copies the
 * frame's list kind, grid-line mode and markup flags into the report engine, and the frame reads
 * them back after each print.
 */
#include "shell/MainFrame.h"

#include "app/Bitmaps.h"
#include "app/core/CommandIds.h"
#include "forms/framework/FormSizesDlg.h"
#include "forms/framework/UserMessageBox.h"
#include "forms/framework/core/FormSizes.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Services.h"
#include "platform/ui/Strings.h"
#include "platform/ui/View.h"
#include "platform/ui/WindowFrame.h"
#include "reports/ReportFrame.h"
#include "reports/ReportTarget.h"
#include "shell/AccessControlDlg.h"
#include "shell/IniProfileStore.h"
#include "shell/PasswordSetupDlg.h"
#include "shell/TenderApp.h"
#include "shell/core/WindowArrangement.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

// Runs first in the constructor, before CreateCommands loads pictures from paths such as
// ":/toolbar/new.png".
static void InitFrameResources()
{
    // The pictures live in a static library; naming them keeps them linked.
    Q_INIT_RESOURCE(frame);
}

// OnCharMap passes this same name both to IsProgramInstalled and to StartDetached, so the check
// and the launch always name the same program.
const char* CMainFrame::CharMapProgram = "gucharmap";

// One row per database form. It ties a command id to the slots it uses in the app's FormOpen
// flags, Rights strings and DocTemplates, and to the FormKind value that OpenForm sets before the
// form's document is built.
struct CMainFrame::FormCommand
{
    // Command id that MapFrameCommands maps to OpenForm for this row.
    UINT Id;
    int Form;     // FormOpen index
    int Rights;   // Rights index
    int Kind;     // FormKind
    int Template; // DocTemplates index
};

// The OnUpdateXxx and OnXxx handlers index this array by position, 0 for Supplier through 8 for
// Sundries. Reordering the rows changes which form each of those handlers serves, while
// MapFrameCommands goes by each row's Id.
const CMainFrame::FormCommand CMainFrame::FormCommands[9] = {
    {ID_SUPPLIER, FormIndex::Supplier, RightsIndex::Supplier, FormKind::Supplier, TemplateIndex::Supplier},
    {ID_CLIENT, FormIndex::Client, RightsIndex::Client, FormKind::Client, TemplateIndex::Client},
    {ID_MATERIALS, FormIndex::Materials, RightsIndex::Materials, FormKind::Materials,
     TemplateIndex::Materials},
    {ID_PARTS, FormIndex::Parts, RightsIndex::Parts, FormKind::Parts, TemplateIndex::Parts},
    {ID_SKILL, FormIndex::LabourSkill, RightsIndex::LabourSkill, FormKind::LabourSkill,
     TemplateIndex::LabourSkill},
    {ID_PLANT, FormIndex::Plant, RightsIndex::Plant, FormKind::Plant, TemplateIndex::Plant},
    {ID_PROJECTS, FormIndex::Projects, RightsIndex::Projects, FormKind::Projects, TemplateIndex::Projects},
    {ID_BILLOFQTY, FormIndex::BillofQty, RightsIndex::BillOfQty, FormKind::BillOfQty,
     TemplateIndex::BillofQty},
    {ID_SUNDRIES, FormIndex::Sundries, RightsIndex::Sundries, FormKind::Sundries, TemplateIndex::Sundries},
};

namespace {

// One row of the table that CreateCommands turns into one QAction for its id.
struct CommandText
{
    UINT id;
    const char* text;   // menu text; empty for toolbar- and key-only commands
    // CreateCommands splits this at its first newline: "Create a new report\nNew Report" gives the
    // status tip "Create a new report" and the tool tip "New Report".
    const char* prompt; // status-bar prompt, "\n", tool tip
    const char* icon;   // toolbar picture, or none
};

// Rows with empty text (ID_EDIT_REPEAT, ID_CHARMAP, ID_WINDOW_CLOSE and the help ids) are placed
// on no menu by CreateMenus. CreateCommands gives each of them the tool-tip half of its prompt as
// action text, so ID_EDIT_REPEAT is named "Find Next".
const CommandText CommandTexts[] = {
    {ID_FILE_NEW, "&New\tCtrl+N", "Create a new report\nNew Report", "new"},
    {ID_FILE_OPEN, "&Open...\tCtrl+O", "Open an existing report\nOpen Report", "open"},
    {ID_FILE_CLOSE, "&Close", "Close the active report; asks to save it\nClose", nullptr},
    {ID_FILE_SAVE, "&Save\tCtrl+S", "Save the active report\nSave", "save"},
    {ID_FILE_SAVE_AS, "Save &As...", "Save the active report under a new name\nSave As", nullptr},
    {ID_FILE_PRINT, "&Print...\tCtrl+P", "Print the active report\nPrint", "print"},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view",
     "Show the pages of the report as they will print\nPrint Preview", nullptr},
    {ID_FILE_PAGE_SETUP, "Page Se&tup...",
     "Set the margins, header and footer of printed reports\nPage Setup", nullptr},
    {ID_FILE_PRINT_SETUP, "P&rint Setup...", "Choose the printer and the paper reports print on\nPrint Setup",
     nullptr},
    {ID_FILE_SEND_MAIL, "Send &e-mail....", "Send the active report by e-mail\nSend e-mail", "mail"},
    {ID_SELECT_TEXT_FONT, "Select &Text Font...", "Select the font of the selected text\nSelect Text Font",
     "font"},
    {ID_SELECT_PRINTER_FONT, "Select &Printer Font...",
     "Select the font text reports print in\nSelect Printer Font", nullptr},
    {ID_SELECT_HEADER_FONT, "Select &Header/Footer Font",
     "Select the font of the printed page header and footer\nSelect Header/Footer Font", nullptr},
    {ID_MIRROR_DISPLAY_FONT, "&Mirror Display Font",
     "Show text reports in the font they print in\nMirror Display Font", nullptr},
    {ID_EDIT_UNDO, "&Undo\tCtrl+Z", "Undo the last action\nUndo", nullptr},
    {ID_EDIT_REDO, "&Redo\tCtrl+Y", "Do again what was undone last\nRedo", nullptr},
    {ID_EDIT_CUT, "Cu&t\tCtrl+X", "Cut the selection and put it on the clipboard\nCut", "cut"},
    {ID_EDIT_COPY, "&Copy\tCtrl+C", "Copy the selection and put it on the clipboard\nCopy", "copy"},
    {ID_EDIT_PASTE, "&Paste\tCtrl+V", "Insert the clipboard contents\nPaste", "paste"},
    {ID_EDIT_CLEAR, "&Delete", "Delete the selection\nDelete", nullptr},
    {ID_EDIT_SELECT_ALL, "Select &All\tCtrl+A", "Select the whole report\nSelect All", nullptr},
    {ID_EDIT_FIND, "&Find...\tCtrl+F", "Find text in the report\nFind", nullptr},
    {ID_EDIT_REPLACE, "R&eplace...\tCtrl+H", "Replace text in the report with other text\nReplace", nullptr},
    {ID_EDIT_REPEAT, "", "Find the next place of the text last searched for\nFind Next", nullptr},
    {ID_CHARMAP, "", "Select Special Characters From CharMap\nSelect Special CharMap Chars.", "charmap"},
    {ID_APP_EXIT, "E&xit\tCtrl+Q", "Quit the application; asks to save reports\nExit", nullptr},
    {ID_VIEW_TOOLBAR, "&Toolbar", "Show or hide the toolbar\nToggle Toolbar", nullptr},
    {ID_VIEW_STATUS_BAR, "&Status Bar", "Show or hide the status bar\nToggle Status Bar", nullptr},
    {ID_SUPPLIER, "Su&pplier", "Open Supplier Form\nOpen Supplier", "supplier"},
    {ID_CLIENT, "&Client", "Open Client Form\nOpen Client", "client"},
    {ID_MATERIALS, "&Materials", "Open Materials Form\nOpen Materials", "materials"},
    {ID_PARTS, "Material &SubComponents", "Open Material SubComponents Form\nOpen Material SubComponents",
     "parts"},
    {ID_PROJECTS, "Clie&nt Projects", "Open Projects Form\nOpen Projects", "projects"},
    {ID_BILLOFQTY, "Bill of &Quantities", "Open Bill of Quantities Form\nOpen Bill of Quantities",
     "billofqty"},
    {ID_PLANT, "Plant and &Equipment", "Open Plant & Equipment Form\nOpen Plant & Equipment", "plant"},
    {ID_SKILL, "&Labour Skill", "Open Labour Skill Form\nOpen Labour Skill", "skill"},
    {ID_SUNDRIES, "&Project Sundries", "Open Project Sundries Form.\nOpen Project Sundries.", "sundries"},
    {ID_SETUP_FORM_SIZES, "Setup &Form Sizes ", "Setup Form Sizes\nSetup Form Sizes", "formsizes"},
    {ID_SETUP_DEPENDENCY_DISPLAYS, "Setup Dependency &Table Displays",
     "Setup Dependency Table Displays\nSetup Dependency Table Displays", "dependency"},
    {ID_SETUP_PRINT_COLUMN_WIDTHS, "Setup Col.&Widths For PrintList..",
     "Set Column Widths For PrintLists.\nSet Col.Widths For PrintLists.", "printwidths"},
    {ID_GRIDLINES_DOTTED, "Print &All Dotted Lines For Table Grids.",
     "Print All Dotted Table Grid Lines.\n Print All Dotted Grid Lines.", nullptr},
    {ID_GRIDLINES_SOLID, "Print All &Solid Lines For Table Grids.",
     "Print All Solid Table Grids Lines.\nPrint All Solid Grid Lines.", nullptr},
    {ID_GRIDLINES_COL_AND_HEADER, "Print Grid Col And  &Header Separator Lines Only.",
     "Print Only The Grid Col. And Header Separator Lines.\nPrint Only Col. and Hdr.Separator Lines.",
     nullptr},
    {ID_GRIDLINES_COL_ONLY, "Print Grid &Col Separator Lines Only.",
     "Print Only The Grid Col. Separator Lines.\nPrint Only Col.Separator Lines.", nullptr},
    {ID_GRIDLINES_NONE, "&Disable Printing Of All Grid Lines.",
     "Disable Printing Of All The Grid Table Lines.\nDisable Printing Grid Lines.", nullptr},
    {ID_SETUP_PASSWORDS, "Setup &Passwords.", "Setup the System and Application Passwords.\nSetup Passwords.",
     nullptr},
    {ID_SETUP_USER_ACCESS, "Setup User &Access Control.",
     "Setup the Database Access Control for each User.\nSetup the Access Control List.", nullptr},
    {ID_OPEN_DATABASE, "&Open existing database.", "Open a new database.\nOpen a new database.", nullptr},
    {ID_CREATE_DATABASE, "&Create a new database.",
     "Create a new database from template.\nCreate new template database.", nullptr},
    {ID_CONFIG_DATABASE, "Con&fig Database",
     "Reconfigure the Table Column Properties.\nReconfig Column Properties", "configdb"},
    {ID_WINDOW_NEW, "&New Window", "Open another window for the active report\nNew Window", nullptr},
    {ID_WINDOW_CASCADE, "&Cascade", "Arrange the windows so they overlap\nCascade Windows", nullptr},
    {ID_WINDOW_TILE_HORZ, "&Tile", "Arrange the windows as tiles that do not overlap\nTile Windows", nullptr},
    {ID_WINDOW_CLOSE, "", "Close the active window\nClose Window", nullptr},
    {ID_WINDOW_ARRANGE, "&Arrange Icons", "Arrange the icons of minimised windows\nArrange Icons", nullptr},
    {ID_HELP_FINDER, "&Help Topics", "List the help topics\nHelp Topics", nullptr},
    {ID_APP_ABOUT, "&About the Parlowen Application...",
     "Show the program's information, version and copyright\nAbout", "about"},
    {ID_CONTEXT_HELP, "", "Show help for the button, menu or window clicked next\nHelp", "contexthelp"},
    {ID_HELP, "", "Show help for the current task\nHelp", nullptr},
    {ID_DEFAULT_HELP, "", "Show help for the current task\nHelp", nullptr},
};

// Pairs each grid-line menu id with the GridLine mode it selects. MapFrameCommands maps the click
// to GridLineMode.Choose and the check mark to GridLineMode.IsSet for the same mode, and
// CreateCommands makes each of these actions checkable.
struct GridLineCommand
{
    UINT id;
    GridLine mode;
};
const GridLineCommand GridLineCommands[] = {
    {ID_GRIDLINES_DOTTED, GridLine::Dotted},
    {ID_GRIDLINES_SOLID, GridLine::Solid},
    {ID_GRIDLINES_COL_AND_HEADER, GridLine::ColumnAndHeader},
    {ID_GRIDLINES_COL_ONLY, GridLine::ColumnOnly},
    {ID_GRIDLINES_NONE, GridLine::None},
};

// A key sequence to add to a command's action. An id may appear in several rows, and each row adds
// one more sequence.
struct Accelerator
{
    UINT id;
    QKeyCombination keys;
};
// Ids that have no row in CommandTexts, such as ID_NEXT_PANE and ID_PREV_PANE, get a textless
// action created for them in CreateCommands. Undo ends up on both Ctrl+Z and Alt+Backspace, and
// Redo on both Ctrl+Y and Ctrl+Shift+Z, in table order.
const Accelerator Accelerators[] = {
    {ID_FILE_NEW, Qt::CTRL | Qt::Key_N},
    {ID_FILE_OPEN, Qt::CTRL | Qt::Key_O},
    {ID_FILE_SAVE, Qt::CTRL | Qt::Key_S},
    {ID_FILE_PRINT, Qt::CTRL | Qt::Key_P},
    {ID_EDIT_UNDO, Qt::CTRL | Qt::Key_Z},
    {ID_EDIT_CUT, Qt::CTRL | Qt::Key_X},
    {ID_EDIT_COPY, Qt::CTRL | Qt::Key_C},
    {ID_EDIT_PASTE, Qt::CTRL | Qt::Key_V},
    {ID_EDIT_UNDO, Qt::ALT | Qt::Key_Backspace},
    {ID_EDIT_CUT, Qt::SHIFT | Qt::Key_Delete},
    {ID_EDIT_COPY, Qt::CTRL | Qt::Key_Insert},
    {ID_EDIT_PASTE, Qt::SHIFT | Qt::Key_Insert},
    {ID_NEXT_PANE, QKeyCombination(Qt::Key_F6)},
    {ID_PREV_PANE, Qt::SHIFT | Qt::Key_F6},
    {ID_CONTEXT_HELP, Qt::SHIFT | Qt::Key_F1},
    {ID_HELP, QKeyCombination(Qt::Key_F1)},
    {ID_EDIT_FIND, Qt::CTRL | Qt::Key_F},
    {ID_EDIT_REPLACE, Qt::CTRL | Qt::Key_H},
    {ID_EDIT_REPEAT, QKeyCombination(Qt::Key_F3)},
    {ID_EDIT_REDO, Qt::CTRL | Qt::Key_Y},
    {ID_EDIT_REDO, Qt::CTRL | Qt::SHIFT | Qt::Key_Z},
    {ID_EDIT_SELECT_ALL, Qt::CTRL | Qt::Key_A},
    {ID_APP_EXIT, Qt::CTRL | Qt::Key_Q},
    {ID_WINDOW_CLOSE, Qt::CTRL | Qt::Key_F4},
};

} // namespace

// profile may be null. The frame then creates and owns an IniProfileStore, and store points at
// whichever store is in use for the frame's whole life.
CMainFrame::CMainFrame(ProfileStore* profile)
{
    InitFrameResources();
    if (profile) {
        store = profile;
    } else {
        // ownStore keeps the created store alive exactly as long as the frame. A store passed in
        // is not owned, and OnClose and the recent-file code still write to it, so it has to
        // outlive the frame.
        ownStore = std::make_unique<IniProfileStore>();
        store = ownStore.get();
    }
    setObjectName(QStringLiteral("MainFrame"));
    // F1 and Shift+F1 reach the modal dialogs too, which the frame's own
    // shortcuts do not.
    InstallHelpKeys();
    SetTitle(QString::fromLatin1(ProductTitle));
    // The picture the desktop's launcher shows for the program.
    setWindowIcon(ResourceIcon(ProgramIconId));
    // And every window of the program that has none of its own, message
    // boxes and dialogs among them.
    QApplication::setWindowIcon(windowIcon());
    // Default size only. InitialShowWindow replaces it with a stored placement when one is valid,
    // and FitIntoScreen pulls it onto the screen.
    resize(1024, 740);
    // Lets report files be dropped on the frame itself; drags over other widgets of this window
    // are handled in eventFilter.
    setAcceptDrops(true);
    // Forms cannot be maximised: activating one (a new form, one chosen in
    // the Window menu) over a maximised report leaves it normal.
    MdiArea()->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);

    // The recent list is read before CreateMenus, whose closing UpdateRecentFileMenu call fills
    // the slot entries from it.
    recentFiles.Load(*store);
    // Commands come first: the menus, the toolbar and the command maps below all look up by id the
    // actions this call creates.
    CreateCommands();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    MapFrameCommands();
    // Creates the target that PrintListToReport and GetReportDocument go through; its callbacks
    // capture this frame.
    InitReportTarget();
}

// menuSwap holds the activation connection made at the end of CreateMenus.
CMainFrame::~CMainFrame()
{
    // The base closes the forms still open, and the area activates the
    // windows left in turn: by then the menu bars to swap are gone.
    disconnect(menuSwap);
}

// ---------------------------------------------------------------- commands

void CMainFrame::CreateCommands()
{
    // Builds one action per table row. The prompt before the first newline becomes the status tip
    // (and the What's This text), and the part after it becomes the tool tip. With no newline the
    // whole prompt serves as both.
    for (const auto& c : CommandTexts) {
        const QString prompt = QString::fromLatin1(c.prompt);
        const qsizetype split = prompt.indexOf(QLatin1Char('\n'));
        QString text = QString::fromLatin1(c.text);
        // Empty menu text falls back to the tool-tip half, e.g. ID_CHARMAP's action text becomes
        // "Select Special CharMap Chars.".
        if (text.isEmpty()) text = split >= 0 ? prompt.mid(split + 1) : prompt;
        QAction* action = NewCommandAction(c.id, text);
        action->setStatusTip(split >= 0 ? prompt.left(split) : prompt);
        action->setWhatsThis(action->statusTip()); // what context help shows for the item
        action->setToolTip(split >= 0 ? prompt.mid(split + 1) : prompt);
        // The picture name picks a resource, e.g. "new" loads ":/toolbar/new.png"; rows whose icon
        // is null keep no picture.
        if (c.icon) action->setIcon(QIcon(QStringLiteral(":/toolbar/%1.png").arg(QLatin1String(c.icon))));
    }
    // One action per recent-file slot, with ids from ID_FILE_MRU_FILE1 on. Their text and
    // visibility are set later by UpdateRecentFileMenu.
    for (int i = 0; i < RecentFileList::MaxFiles; ++i)
        NewCommandAction(ID_FILE_MRU_FILE1 + i, QString())->setStatusTip(QStringLiteral("Open this report"));
    // Checkable, so the check state set by the update handlers mapped in MapFrameCommands shows on
    // the menu items.
    for (const auto& g : GridLineCommands)
        CommandAction(g.id)->setCheckable(true);
    CommandAction(ID_VIEW_TOOLBAR)->setCheckable(true);
    CommandAction(ID_VIEW_STATUS_BAR)->setCheckable(true);

    // Sequences are appended to any the action already has, so an id listed twice in Accelerators
    // ends with both. An id with no action yet gets a textless one just to carry its keys.
    for (const auto& a : Accelerators) {
        QAction* action = CommandAction(a.id);
        if (!action) action = NewCommandAction(a.id, QString());
        QList<QKeySequence> keys = action->shortcuts();
        keys.append(QKeySequence(a.keys));
        action->setShortcuts(keys);
    }
}

void CMainFrame::CreateMenus()
{
    // Both lambdas look actions up by id, so they rely on CreateCommands having run first.
    auto add = [this](QMenu* menu, UINT id) { menu->addAction(CommandAction(id)); };
    auto menu = [this](const char* title) { return new QMenu(QString::fromLatin1(title), this); };

    // A disabled placeholder, shown by UpdateRecentFileMenu only while the recent list is empty.
    noRecentFile = new QAction(QStringLiteral("Recent File"), this);
    noRecentFile->setEnabled(false);
    // Used for both the main and the report Report menu, so the same placeholder and slot actions
    // appear in two menus, and one update serves both.
    auto addRecentFiles = [&](QMenu* m) {
        m->addAction(noRecentFile);
        for (int i = 0; i < RecentFileList::MaxFiles; ++i)
            add(m, ID_FILE_MRU_FILE1 + i);
    };

    QMenu* report = menu("&Report");
    add(report, ID_FILE_NEW);
    add(report, ID_FILE_OPEN);
    report->addSeparator();
    addRecentFiles(report);
    report->addSeparator();
    add(report, ID_APP_EXIT);

    QMenu* view = menu("&View");
    add(view, ID_VIEW_TOOLBAR);
    add(view, ID_VIEW_STATUS_BAR);

    // The order here is only the order shown. Every entry is found by id, so it need not follow
    // FormCommands.
    QMenu* forms = menu("Data&base Forms");
    for (UINT id : {ID_SUPPLIER, ID_CLIENT, ID_MATERIALS, ID_PARTS, ID_PROJECTS, ID_BILLOFQTY, ID_PLANT,
                    ID_SKILL, ID_SUNDRIES})
        add(forms, id);

    QMenu* setups = menu("&Setups");
    // The five grid-line entries are the checkable ones from GridLineCommands; their checks follow
    // GridLineMode.
    for (UINT id : {ID_SETUP_FORM_SIZES, ID_SETUP_DEPENDENCY_DISPLAYS, ID_SETUP_PRINT_COLUMN_WIDTHS,
                    ID_GRIDLINES_DOTTED, ID_GRIDLINES_SOLID, ID_GRIDLINES_COL_AND_HEADER,
                    ID_GRIDLINES_COL_ONLY, ID_GRIDLINES_NONE})
        add(setups, id);

    QMenu* security = menu("Se&curity");
    add(security, ID_SETUP_PASSWORDS);
    add(security, ID_SETUP_USER_ACCESS);

    QMenu* database = menu("Select &Database");
    add(database, ID_OPEN_DATABASE);
    add(database, ID_CREATE_DATABASE);

    // On the menu bar itself the command shows its text, not its toolbar picture.
    auto* config = new QAction(QStringLiteral("Con&fig Database"), this);
    // Bound to ID_CONFIG_DATABASE through BindCommand. This gives the main bar a text-only entry
    // for the command whose pictured action sits on the toolbar.
    config->setObjectName(QStringLiteral("ConfigDatabaseMenu"));
    config->setStatusTip(CommandAction(ID_CONFIG_DATABASE)->statusTip());
    BindCommand(ID_CONFIG_DATABASE, config);

    QMenu* window = menu("&Window");
    window->setObjectName(QStringLiteral("WindowMenu"));
    for (UINT id : {ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE})
        add(window, id);
    // The window list is rebuilt each time the menu is about to open, so it lists the children as
    // they are at that moment.
    connect(window, &QMenu::aboutToShow, this, [this, window] { UpdateWindowList(window); });

    QMenu* help = menu("&Help");
    add(help, ID_HELP_FINDER);
    help->addSeparator();
    add(help, ID_APP_ABOUT);

    // The bar shown while no report window is active. Its entries are menu actions, so ShowMenuBar
    // can swap whole bars by replacing the bar's action list.
    mainMenuBar = {report->menuAction(),
                   view->menuAction(),
                   forms->menuAction(),
                   setups->menuAction(),
                   security->menuAction(),
                   database->menuAction(),
                   config,
                   window->menuAction(),
                   help->menuAction()};

    // The report window's own bar: its file, edit and font commands.
    QMenu* reportFile = menu("&Report");
    for (UINT id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS})
        add(reportFile, id);
    reportFile->addSeparator();
    for (UINT id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PAGE_SETUP, ID_FILE_PRINT_SETUP})
        add(reportFile, id);
    reportFile->addSeparator();
    add(reportFile, ID_FILE_SEND_MAIL);
    reportFile->addSeparator();
    addRecentFiles(reportFile);
    reportFile->addSeparator();
    add(reportFile, ID_APP_EXIT);

    QMenu* edit = menu("&Edit");
    add(edit, ID_EDIT_UNDO);
    add(edit, ID_EDIT_REDO);
    edit->addSeparator();
    for (UINT id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CLEAR})
        add(edit, id);
    edit->addSeparator();
    add(edit, ID_EDIT_SELECT_ALL);
    edit->addSeparator();
    add(edit, ID_EDIT_FIND);
    add(edit, ID_EDIT_REPLACE);

    QMenu* fonts = menu("Text &Fonts");
    for (UINT id :
         {ID_SELECT_TEXT_FONT, ID_SELECT_PRINTER_FONT, ID_SELECT_HEADER_FONT, ID_MIRROR_DISPLAY_FONT})
        add(fonts, id);

    // View, Window and Help are the same menu objects as on the main bar, so their contents and
    // the window list are shared by both bars.
    reportMenuBar = {reportFile->menuAction(), edit->menuAction(),   fonts->menuAction(),
                     view->menuAction(),       window->menuAction(), help->menuAction()};

    // Starts on the main bar; the connection below switches bars on every subwindow activation.
    ShowMenuBar(false);
    UpdateRecentFileMenu();
    // As the frame swaps a child's own menu in: the report's while a report is active.
    menuSwap = connect(MdiArea(), &QMdiArea::subWindowActivated, this,
                       [this](QMdiSubWindow* window) { ShowMenuBar(IsReportWindow(window)); });
}

// Removes the entries the last call added, a separator and one action per window, then appends a
// separator and one numbered, checkable entry per subwindow in creation order. The active window's
// entry is checked.
void CMainFrame::UpdateWindowList(QMenu* menu)
{
    for (QAction* action : windowListActions) {
        menu->removeAction(action);
        action->deleteLater();
    }
    windowListActions.clear();
    const QList<QMdiSubWindow*> windows = MdiArea()->subWindowList(QMdiArea::CreationOrder);
    // With no subwindows the menu ends at its fixed items and no trailing separator is added.
    if (windows.isEmpty()) return;
    windowListActions.push_back(menu->addSeparator());
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        // Children already being torn down are skipped before numbering, so the numbers stay
        // consecutive.
        if (auto* child = qobject_cast<CMDIChildWnd*>(window); child && child->IsBeingDestroyed()) continue;
        ++number;
        // Only 1 to 9 get an '&' mnemonic: the third entry reads "&3 " and has 3 as its access
        // key, while the tenth reads "10 ".
        const QString prefix =
            number < 10 ? QStringLiteral("&%1 ").arg(number) : QStringLiteral("%1 ").arg(number);
        // A title's own '&' ("Plant & Equipment") is shown, not taken as a mnemonic.
        QString title = ShownTitle(*window);
        QAction* action = menu->addAction(prefix + title.replace(u'&', QStringLiteral("&&")));
        action->setCheckable(true);
        action->setChecked(window == MdiArea()->activeSubWindow());
        // The QPointer becomes null if the window is destroyed before its entry is clicked, and
        // the handler then does nothing.
        QPointer<QMdiSubWindow> target(window);
        connect(action, &QAction::triggered, this, [this, target] {
            if (!target) return;
            if (target->isMinimized()) target->showNormal();
            // A form comes up normal even over a maximised report.
            MdiArea()->setActiveSubWindow(target);
            target->raise();
        });
        windowListActions.push_back(action);
    }
}

// Help context of the active child's active view, or 0 when there is no active child or no view.
// ID_HELP and ID_DEFAULT_HELP pass this to ShowHelp.
unsigned CMainFrame::ActiveHelpContext() const
{
    CMDIChildWnd* child = MDIGetActive();
    CView* view = child ? child->GetActiveView() : nullptr;
    return view ? HelpContextOf(view) : 0;
}

// True for a CReportFrame, or for an MDI child whose active document came from the app's Report
// template. It is false for forms, for a null window and when there is no app or no report
// template.
bool CMainFrame::IsReportWindow(QMdiSubWindow* window) const
{
    if (qobject_cast<CReportFrame*>(window)) return true;
    auto* child = qobject_cast<CMDIChildWnd*>(window);
    CDocument* doc = child ? child->GetActiveDocument() : nullptr;
    CDocTemplate* report = HasTheApp() ? TheApp().DocTemplates[TemplateIndex::Report] : nullptr;
    return doc && report && doc->GetDocTemplate() == report;
}

// Replaces the bar's actions with the report or main list. When the wanted list is already shown,
// as on activating another window of the same kind, it returns without clearing and rebuilding the
// bar.
void CMainFrame::ShowMenuBar(bool report)
{
    QMenuBar* bar = menuBar();
    const QList<QAction*>& wanted = report ? reportMenuBar : mainMenuBar;
    if (bar->actions() == wanted) return;
    // clear only takes the actions off the bar. The menus are children of the frame and are added
    // back on the next swap.
    bar->clear();
    bar->addActions(wanted);
}

// True while the report bar is the one shown, judged by comparing the bar's action list.
bool CMainFrame::ShowsReportMenu() const
{
    return menuBar()->actions() == reportMenuBar;
}

void CMainFrame::CreateToolBar()
{
    toolBar = new QToolBar(QStringLiteral("Toolbar"), this);
    toolBar->setObjectName(QStringLiteral("Toolbar%1").arg(AFX_IDW_TOOLBAR));
    toolBar->setIconSize(QSize(16, 17));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    // A 0 in buttons below stands for a separator, so a command whose id is 0 could not be placed
    // on this toolbar.
    const UINT separator = 0;
    const UINT buttons[] = {ID_FILE_NEW,
                            ID_FILE_OPEN,
                            ID_FILE_SAVE,
                            ID_FILE_SEND_MAIL,
                            ID_SELECT_TEXT_FONT,
                            separator,
                            ID_EDIT_CUT,
                            ID_EDIT_COPY,
                            ID_EDIT_PASTE,
                            ID_FILE_PRINT,
                            ID_CHARMAP,
                            separator,
                            ID_SUPPLIER,
                            ID_CLIENT,
                            ID_MATERIALS,
                            ID_PARTS,
                            ID_PROJECTS,
                            ID_BILLOFQTY,
                            ID_PLANT,
                            ID_SKILL,
                            ID_SUNDRIES,
                            separator,
                            ID_APP_ABOUT,
                            ID_CONTEXT_HELP,
                            separator,
                            ID_SETUP_FORM_SIZES,
                            ID_SETUP_DEPENDENCY_DISPLAYS,
                            ID_SETUP_PRINT_COLUMN_WIDTHS,
                            separator,
                            ID_CONFIG_DATABASE};
    // Actions are shared with the menus, so a button's enabled and checked state follows the same
    // update handlers.
    for (UINT id : buttons) {
        if (id == separator)
            toolBar->addSeparator();
        else
            toolBar->addAction(CommandAction(id));
    }
    addToolBar(Qt::TopToolBarArea, toolBar);
}

void CMainFrame::CreateStatusBar()
{
    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar%1").arg(AFX_IDW_STATUS_BAR));
    // The lock-key panes keep their place; the platform does not say which
    // lock keys are on, so they stay blank as when the keys are off.
    for (const char* pane : {"CAP", "NUM", "SCRL"}) {
        // The lock-key panes are permanent widgets on the right, so temporary messages never cover
        // them.
        auto* label = new QLabel(statusBar);
        label->setObjectName(QString::fromLatin1(pane));
        // Each pane is as wide as "SCRL " in the pane's font, so all three match the widest label.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("SCRL ")));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusBar->addPermanentWidget(label);
    }
    setStatusBar(statusBar);
    statusBar->showMessage(QStringLiteral("Ready"));
    // Whenever the message becomes empty, for instance when a status tip is cleared, the bar shows
    // "Ready" again.
    connect(statusBar, &QStatusBar::messageChanged, this, [this](const QString& message) {
        if (message.isEmpty()) statusBar->showMessage(QStringLiteral("Ready"));
    });
}

void CMainFrame::MapFrameCommands()
{
    // Each row is captured by address into the static FormCommands array, which lives for the
    // whole run.
    for (const auto& f : FormCommands) {
        const FormCommand* form = &f;
        MapCommand(f.Id, [this, form] { OpenForm(*form); });
    }
    MapUpdateCommandUI(ID_SUPPLIER, [this](CCmdUI* ui) { OnUpdateSupplier(ui); });
    MapUpdateCommandUI(ID_CLIENT, [this](CCmdUI* ui) { OnUpdateClient(ui); });
    MapUpdateCommandUI(ID_MATERIALS, [this](CCmdUI* ui) { OnUpdateMaterials(ui); });
    MapUpdateCommandUI(ID_PARTS, [this](CCmdUI* ui) { OnUpdateParts(ui); });
    MapUpdateCommandUI(ID_SKILL, [this](CCmdUI* ui) { OnUpdateSkill(ui); });
    MapUpdateCommandUI(ID_PLANT, [this](CCmdUI* ui) { OnUpdatePlant(ui); });
    MapUpdateCommandUI(ID_PROJECTS, [this](CCmdUI* ui) { OnUpdateProjects(ui); });
    MapUpdateCommandUI(ID_BILLOFQTY, [this](CCmdUI* ui) { OnUpdateBillofQty(ui); });
    MapUpdateCommandUI(ID_SUNDRIES, [this](CCmdUI* ui) { OnUpdateSundries(ui); });

    // Looked up on every call, so New, Open and the recent entries become enabled once the app has
    // a report template, and stay greyed while it has none.
    auto reportTemplate = [] { return HasTheApp() ? TheApp().DocTemplates[TemplateIndex::Report] : nullptr; };
    MapCommand(ID_FILE_NEW, [this] { OnReportNew(); });
    MapCommand(ID_FILE_OPEN, [this] { OnReportOpen(); });
    MapUpdateCommandUI(ID_FILE_NEW,
                       [reportTemplate](CCmdUI* ui) { ui->Enable(reportTemplate() != nullptr); });
    MapUpdateCommandUI(ID_FILE_OPEN,
                       [reportTemplate](CCmdUI* ui) { ui->Enable(reportTemplate() != nullptr); });
    // The range covers every slot id; OnOpenRecentFile turns the id into a slot number by
    // subtracting ID_FILE_MRU_FILE1.
    MapCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + RecentFileList::MaxFiles - 1,
                    [this](UINT id) { OnOpenRecentFile(id); });
    MapUpdateCommandUIRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + RecentFileList::MaxFiles - 1,
                            [reportTemplate](CCmdUI* ui) { ui->Enable(reportTemplate() != nullptr); });
    MapCommand(ID_FILE_SEND_MAIL, [this] { OnFileSendMail(); });
    MapUpdateCommandUI(ID_FILE_SEND_MAIL, [this](CCmdUI* ui) { OnUpdateSendMail(ui); });

    for (const auto& g : GridLineCommands) {
        const GridLine mode = g.mode;
        // mode is copied into each lambda. Choose changes the frame's GridLineMode, which
        // PullFrameState later passes to the report engine.
        MapCommand(g.id, [this, mode] { GridLineMode.Choose(mode); });
        MapUpdateCommandUI(g.id,
                           [this, mode](CCmdUI* ui) { ui->SetCheck(GridLineMode.IsSet(mode) ? 1 : 0); });
    }

    MapCommand(ID_SETUP_FORM_SIZES, [this] { OnSetupFormSizes(); });
    // Form sizes, database config and print column widths are enabled only while LoadTableMap
    // returns true, and it is called on every update.
    MapUpdateCommandUI(ID_SETUP_FORM_SIZES, [this](CCmdUI* ui) { OnUpdateTableMapCommands(ui); });
    MapCommand(ID_CONFIG_DATABASE, [this] { OnConfigDatabase(); });
    MapUpdateCommandUI(ID_CONFIG_DATABASE, [this](CCmdUI* ui) { OnUpdateTableMapCommands(ui); });

    MapCommand(ID_SETUP_DEPENDENCY_DISPLAYS, [this] { OnSetupDependencyDisplays(); });
    MapUpdateCommandUI(ID_SETUP_DEPENDENCY_DISPLAYS,
                       [this](CCmdUI* ui) { OnUpdateSetupDependencyDisplays(ui); });
    MapCommand(ID_SETUP_PRINT_COLUMN_WIDTHS, [this] { OnPrintColumnWidths(); });
    MapUpdateCommandUI(ID_SETUP_PRINT_COLUMN_WIDTHS, [this](CCmdUI* ui) { OnUpdateTableMapCommands(ui); });
    MapCommand(ID_OPEN_DATABASE, [this] { OnOpenDatabase(); });
    MapCommand(ID_CREATE_DATABASE, [this] { OnCreateDatabase(); });

    MapCommand(ID_SETUP_PASSWORDS, [this] { OnSetupPasswords(); });
    MapCommand(ID_SETUP_USER_ACCESS, [this] { OnSetupUserAccess(); });

    MapCommand(ID_CHARMAP, [this] { OnCharMap(); });
    MapCommand(ID_APP_EXIT, [this] { close(); });
    MapCommand(ID_APP_ABOUT, [] {
        if (HasTheApp()) TheApp().OnAppAbout();
    });

    // Toggles from the current visibility. The check uses isVisibleTo(this), so it keeps showing
    // the setting even while the frame itself is minimised or hidden.
    MapCommand(ID_VIEW_TOOLBAR, [this] { toolBar->setVisible(!toolBar->isVisible()); });
    MapUpdateCommandUI(ID_VIEW_TOOLBAR,
                       [this](CCmdUI* ui) { ui->SetCheck(toolBar->isVisibleTo(this) ? 1 : 0); });
    MapCommand(ID_VIEW_STATUS_BAR, [this] { statusBar->setVisible(!statusBar->isVisible()); });
    MapUpdateCommandUI(ID_VIEW_STATUS_BAR,
                       [this](CCmdUI* ui) { ui->SetCheck(statusBar->isVisibleTo(this) ? 1 : 0); });

    MapCommand(ID_WINDOW_NEW, [this] { OnNewWindow(); });
    // New Window is enabled only when the active document came from the report template; forms get
    // no second window.
    MapUpdateCommandUI(ID_WINDOW_NEW, [this, reportTemplate](CCmdUI* ui) {
        CDocument* doc = GetActiveDocument();
        ui->Enable(doc && doc->GetDocTemplate() && doc->GetDocTemplate() == reportTemplate());
    });
    MapCommand(ID_WINDOW_CLOSE, [this] {
        if (QMdiSubWindow* active = MdiArea()->activeSubWindow()) active->close();
    });
    MapUpdateCommandUI(ID_WINDOW_CLOSE,
                       [this](CCmdUI* ui) { ui->Enable(MdiArea()->activeSubWindow() != nullptr); });
    MapCommand(ID_WINDOW_CASCADE, [this] { ArrangeChildren(false); });
    MapCommand(ID_WINDOW_TILE_HORZ, [this] { ArrangeChildren(true); });
    MapCommand(ID_WINDOW_ARRANGE, [this] { OnArrangeIcons(); });
    // Cascade, Tile and Arrange Icons are enabled while there is at least one subwindow, visible
    // or not.
    auto anyChild = [this](CCmdUI* ui) { ui->Enable(!MdiArea()->subWindowList().isEmpty()); };
    MapUpdateCommandUI(ID_WINDOW_CASCADE, anyChild);
    MapUpdateCommandUI(ID_WINDOW_TILE_HORZ, anyChild);
    MapUpdateCommandUI(ID_WINDOW_ARRANGE, anyChild);

    MapCommand(ID_HELP_FINDER, [] { ShowHelp(0); });
    MapCommand(ID_HELP, [this] { ShowHelp(ActiveHelpContext()); });
    MapCommand(ID_DEFAULT_HELP, [this] { ShowHelp(ActiveHelpContext()); });
    // Shift+F1 and the toolbar's context-help button both reach this through ID_CONTEXT_HELP.
    MapCommand(ID_CONTEXT_HELP, [] { EnterContextHelp(); });
}

// ---------------------------------------------------------------- security

bool CMainFrame::NoFormOpenForSecurity()
{
    // With no app it returns false. It returns true only when every FormOpen flag is zero;
    // otherwise it warns the user and returns false, so the password and access dialogs open only
    // with all forms closed.
    if (!HasTheApp()) return false;
    const auto& open = TheApp().FormOpen;
    if (std::none_of(open.begin(), open.end(), [](int flag) { return flag != 0; })) return true;
    AfxMessageBox("Some database forms are open !!\nClose all the forms before continuing !!",
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void CMainFrame::OnSetupPasswords()
{
    if (!NoFormOpenForSecurity()) return;
    CPasswordSetupDlg dialog(this);
    dialog.DoModal();
}

void CMainFrame::OnSetupUserAccess()
{
    if (!NoFormOpenForSecurity()) return;
    CAccessControlDlg dialog(this);
    dialog.DoModal();
}

// ---------------------------------------------------------------- forms

bool CMainFrame::FormCanOpen(const FormCommand& form) const
{
    // A form opens one copy at a time: its FormOpen flag keeps it greyed until it is cleared.
    if (!HasTheApp()) return false;
    const CTenderApp& app = TheApp();
    // A form whose window the program does not have yet stays greyed.
    return !app.FormOpen[form.Form] && app.DocTemplates[form.Template] != nullptr;
}

// Checks that the form can open and that the user has 'R' access under the form's rights, marks it
// open, sets FormKind for the document about to be built, loads the stored column widths, then
// asks the form's template for a new document. Success appends to the main title.
void CMainFrame::OpenForm(const FormCommand& form)
{
    if (!FormCanOpen(form)) return;
    CTenderApp& app = TheApp();
    const std::string rights = app.Rights[form.Rights];
    if (!app.CheckAccess(rights, 'R')) return;
    // The flag is set before building, so a form that is still being built already counts as open;
    // the failure path below clears it again.
    app.FormOpen[form.Form] = 1;
    app.FormKind = form.Kind;
    LoadColumnWidths();
    CDocTemplate* forms = app.DocTemplates[form.Template];
    // The documents that existed before are remembered, so that on an exception only the ones this
    // call made are closed.
    const std::vector<CDocument*> before = forms->GetDocuments();
    CDocument* document = nullptr;
    try {
        document = forms->OpenDocumentFile(nullptr);
    } catch (const std::exception& e) {
        // What was half built goes too: a window left behind with its flag
        // clear would let the form open a second time.
        for (CDocument* made : forms->GetDocuments())
            if (std::find(before.begin(), before.end(), made) == before.end()) made->OnCloseDocument();
        AfxMessageBox(QString::fromUtf8(e.what()), MB_OK | MB_ICONEXCLAMATION, QStringLiteral("ERROR"));
    }
    // A form that could not be built must stay openable.
    if (!document) {
        app.FormOpen[form.Form] = 0;
        return;
    }
    app.AppendToMainTitle(this);
}

// Index 0 is the Supplier row of FormCommands; each update handler below uses its own row's
// position.
void CMainFrame::OnUpdateSupplier(CCmdUI* ui)
{
    ui->Enable(FormCanOpen(FormCommands[0]));
}
void CMainFrame::OnUpdateClient(CCmdUI* ui)
{
    ui->Enable(FormCanOpen(FormCommands[1]));
}
void CMainFrame::OnUpdateMaterials(CCmdUI* ui)
{
    ui->Enable(FormCanOpen(FormCommands[2]));
}
void CMainFrame::OnUpdateParts(CCmdUI* ui)
{
    ui->Enable(FormCanOpen(FormCommands[3]));
}
void CMainFrame::OnUpdateSkill(CCmdUI* ui)
{
    ui->Enable(FormCanOpen(FormCommands[4]));
}
void CMainFrame::OnUpdatePlant(CCmdUI* ui)
{
    ui->Enable(FormCanOpen(FormCommands[5]));
}
void CMainFrame::OnUpdateProjects(CCmdUI* ui)
{
    ui->Enable(FormCanOpen(FormCommands[6]));
}
void CMainFrame::OnUpdateBillofQty(CCmdUI* ui)
{
    ui->Enable(FormCanOpen(FormCommands[7]));
}
void CMainFrame::OnUpdateSundries(CCmdUI* ui)
{
    ui->Enable(FormCanOpen(FormCommands[8]));
}

// Calls LoadTableMap on each update, so the enabled state follows whether the table map can be
// loaded at that moment.
void CMainFrame::OnUpdateTableMapCommands(CCmdUI* ui)
{
    ui->Enable(LoadTableMap());
}

// Same row index as OnUpdateSupplier; MapFrameCommands maps the form ids straight to OpenForm.
void CMainFrame::OnSupplier()
{
    OpenForm(FormCommands[0]);
}
void CMainFrame::OnClient()
{
    OpenForm(FormCommands[1]);
}
void CMainFrame::OnMaterials()
{
    OpenForm(FormCommands[2]);
}
void CMainFrame::OnParts()
{
    OpenForm(FormCommands[3]);
}
void CMainFrame::OnSkill()
{
    OpenForm(FormCommands[4]);
}
void CMainFrame::OnPlant()
{
    OpenForm(FormCommands[5]);
}
void CMainFrame::OnProjects()
{
    OpenForm(FormCommands[6]);
}
void CMainFrame::OnBillofQty()
{
    OpenForm(FormCommands[7]);
}
void CMainFrame::OnSundries()
{
    OpenForm(FormCommands[8]);
}

// ---------------------------------------------------------------- reports

void CMainFrame::OnReportNew()
{
    // With no app or no report template nothing happens, matching the greyed command.
    CDocTemplate* report = HasTheApp() ? TheApp().DocTemplates[TemplateIndex::Report] : nullptr;
    if (!report) return;
    // FormKind is set to Report before the template builds the document, as OpenForm does for
    // forms.
    TheApp().FormKind = FormKind::Report;
    report->OpenDocumentFile(nullptr);
}

void CMainFrame::OnReportOpen()
{
    CDocTemplate* report = HasTheApp() ? TheApp().DocTemplates[TemplateIndex::Report] : nullptr;
    if (!report) return;
    FileDialogOptions options;
    options.caption = QStringLiteral("Open");
    // Filter in the '|'-separated form: a label, then its pattern, with the pairs ended by "||".
    options.filter = QStringLiteral("Tender Report Files (*.trf)|*.trf|All Files (*.*)|*.*||");
    options.defaultExt = QStringLiteral(".trf");
    options.mustExist = true;
    const QString path = PromptForOpenFileName(this, options);
    // A cancelled dialog gives an empty path and opens nothing.
    if (path.isEmpty()) return;
    // Only a file that actually opened is added to the recent list.
    if (report->OpenDocumentFile(FromQ(path))) AddToRecentFileList(FromQ(path));
}

void CMainFrame::OnOpenRecentFile(UINT id)
{
    // e.g. ID_FILE_MRU_FILE1 + 2 gives slot 2, the third entry; a slot at or beyond the list's
    // current count does nothing.
    const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    CDocTemplate* report = HasTheApp() ? TheApp().DocTemplates[TemplateIndex::Report] : nullptr;
    if (!report || index >= recentFiles.Count()) return;
    const std::string path = recentFiles.Path(index);
    if (report->OpenDocumentFile(path)) {
        // Going through AddToRecentFileList also saves the list and refreshes both Report menus.
        AddToRecentFileList(path);
        return;
    }
    // A file that no longer opens leaves the list, as its entry would only fail again.
    recentFiles.Remove(index);
    recentFiles.Save(*store);
    UpdateRecentFileMenu();
}

// Keeps only local files whose suffix, compared in lower case, is trf, rtf or txt:
// "C:/a/Quote.TRF" is kept, while a web URL or "b.doc" is not. Null data or data without URLs
// gives an empty list.
QStringList CMainFrame::DroppedReportFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == u"trf" || suffix == u"rtf" || suffix == u"txt") files.append(path);
    }
    return files;
}

namespace {

// The program only reads a dropped file: it takes it as a copy, or as a link
// where no copy is offered, never as a move, after which a drag source would
// remove the user's file. False when neither is offered.
bool AcceptAsCopy(QDropEvent* event)
{
    const Qt::DropActions offered = event->possibleActions();
    const Qt::DropAction taken = offered & Qt::CopyAction   ? Qt::CopyAction
                                 : offered & Qt::LinkAction ? Qt::LinkAction
                                                            : Qt::IgnoreAction;
    if (taken == Qt::IgnoreAction) {
        event->ignore();
        return false;
    }
    event->setDropAction(taken);
    event->accept();
    return true;
}

} // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags carrying at least one report file are accepted; anything else is left unaccepted
    // here.
    if (!DroppedReportFiles(event->mimeData()).isEmpty()) AcceptAsCopy(event);
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event)
{
    // Checked again on every move event, since each move event is accepted or refused on its own.
    if (!DroppedReportFiles(event->mimeData()).isEmpty()) AcceptAsCopy(event);
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QStringList files = DroppedReportFiles(event->mimeData());
    CDocTemplate* report = HasTheApp() ? TheApp().DocTemplates[TemplateIndex::Report] : nullptr;
    // Nothing opens unless the drop holds report files, a report template exists and the drop can
    // be taken as a copy or a link.
    if (files.isEmpty() || !report || !AcceptAsCopy(event)) return;
    activateWindow();
    for (const QString& path : files) {
        // FormKind is set to Report before each file is opened, as in OnReportNew.
        TheApp().FormKind = FormKind::Report;
        report->OpenDocumentFile(FromQ(path));
    }
}

// Does two jobs: a one-time refit once the platform's window frame margins are known, and routing
// report-file drags over child widgets of this window into the frame's own drag and drop handling.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // fitWhenFramed is set by InitialShowWindow. The first of these events after the frame margins
    // become non-zero clears it and schedules one FitIntoScreen.
    if (watched == this && fitWhenFramed &&
        (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Paint ||
         type == QEvent::WindowActivate) &&
        !WindowFrameMargins(*this).isNull()) {
        fitWhenFramed = false;
        // Queued behind the current event by a zero timer, and run only if the frame is still
        // shown normal.
        QTimer::singleShot(0, this, [this] {
            if (!isMaximized() && !isMinimized() && isVisible()) FitIntoScreen();
        });
    }
    // Drag events aimed at another widget inside this window. When they carry report files they
    // are handled here and consumed by returning true; otherwise they pass on unchanged.
    if ((type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) && watched != this &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
        // DragEnter and DragMove events are QDropEvent subclasses, so this cast holds for all
        // three types tested above.
        auto* drop = static_cast<QDropEvent*>(event);
        if (!DroppedReportFiles(drop->mimeData()).isEmpty()) {
            if (type == QEvent::Drop)
                dropEvent(drop);
            else
                AcceptAsCopy(drop);
            return true;
        }
    }
    return CMDIFrameWnd::eventFilter(watched, event);
}

// Adds the path, writes the list to the store at once and refreshes the menu entries.
void CMainFrame::AddToRecentFileList(const std::string& path)
{
    recentFiles.Add(path);
    recentFiles.Save(*store);
    UpdateRecentFileMenu();
}

// Shows slot i only while i is below the list's count: with 2 files, slots 0 and 1 show their menu
// text and the rest hide. The placeholder shows only when the list is empty.
void CMainFrame::UpdateRecentFileMenu()
{
    for (int i = 0; i < RecentFileList::MaxFiles; ++i) {
        QAction* action = CommandAction(ID_FILE_MRU_FILE1 + i);
        action->setVisible(i < recentFiles.Count());
        if (i < recentFiles.Count()) action->setText(ToQ(recentFiles.MenuText(i)));
    }
    noRecentFile->setVisible(recentFiles.Count() == 0);
}

// ---------------------------------------------------------------- tools

void CMainFrame::OnCharMap()
{
    // A missing program gets a warning instead of a launch attempt.
    if (!IsProgramInstalled(CharMapProgram)) {
        ShowWarning("No character map is installed !!\nSpecial characters cannot be selected.",
                    UserMessage::Icon::Exclamation);
        return;
    }
    // A start that fails is passed over, as the user can simply try again.
    StartDetached(CharMapProgram);
}

void CMainFrame::OnSetupFormSizes()
{
    CFormSizesDlg dialog(this);
    dialog.DoModal();
}

// Opens one more frame on the active document through its own template; with no document or no
// template nothing happens.
void CMainFrame::OnNewWindow()
{
    CDocument* document = GetActiveDocument();
    if (!document || !document->GetDocTemplate()) return;
    CDocTemplate* t = document->GetDocTemplate();
    if (CMDIChildWnd* frame = t->CreateNewFrame(document)) t->InitialUpdateFrame(frame, document);
}

// Collects the visible, non-minimised subwindows in stacking order, restoring a maximised one
// first, with the size each wants. Tiling asks a CMDIChildWnd for its minimum usable size and
// cascading for its own size, while other windows give their current size. TileBoxes or
// CascadeBoxes then lay these out in the viewport.
void CMainFrame::ArrangeChildren(bool tile)
{
    std::vector<QMdiSubWindow*> windows;
    std::vector<WindowSize> sizes;
    for (QMdiSubWindow* window : MdiArea()->subWindowList(QMdiArea::StackingOrder)) {
        if (!window->isVisible() || window->isMinimized()) continue;
        if (window->isMaximized()) window->showNormal();
        auto* child = qobject_cast<CMDIChildWnd*>(window);
        // Windows that are not CMDIChildWnd keep their current size in both layouts.
        const QSize size = !child ? window->size() : tile ? child->MinimumUsableSize() : child->OwnSize();
        windows.push_back(window);
        sizes.push_back({size.width(), size.height()});
    }
    const QSize area = MdiArea()->viewport()->size();
    const WindowSize areaSize{area.width(), area.height()};
    // The step of the staircase new frames open on.
    const int step = 24;
    const std::vector<WindowBox> boxes =
        tile ? TileBoxes(sizes, areaSize) : CascadeBoxes(sizes, areaSize, step);
    // Reads one box per collected window: boxes[i] belongs to windows[i].
    for (size_t i = 0; i < windows.size(); ++i) {
        const QRect box(boxes[i].x, boxes[i].y, boxes[i].width, boxes[i].height);
        // CMDIChildWnd children take their box through SetArrangedGeometry; plain subwindows get
        // setGeometry.
        if (auto* child = qobject_cast<CMDIChildWnd*>(windows[i]))
            child->SetArrangedGeometry(box);
        else
            windows[i]->setGeometry(box);
    }
    // Stacking order lists the topmost window last, so the window that was on top is made active
    // again.
    if (!windows.empty()) MdiArea()->setActiveSubWindow(windows.back());
}

// Lines minimised children up along the bottom of the viewport from left to right, in creation
// order. A child that would pass the right edge starts again at x = 0: with a 500-wide area and
// 160-wide icons, x runs 0, 160, 320, then 480 + 160 > 500 sets x back to 0.
void CMainFrame::OnArrangeIcons()
{
    const QRect area = MdiArea()->viewport()->rect();
    int x = 0;
    for (QMdiSubWindow* child : MdiArea()->subWindowList()) {
        if (!child->isMinimized()) continue;
        const QSize size = child->size();
        // The x > 0 test lets a first icon wider than the area stay at x = 0 rather than being
        // moved back again.
        if (x + size.width() > area.width() && x > 0) x = 0;
        child->move(x, area.height() - size.height());
        x += size.width();
    }
}

// These wrappers return false, or do nothing, when there is no app.
bool CMainFrame::LoadTableMap()
{
    return HasTheApp() && TheApp().LoadTableMap(this);
}
bool CMainFrame::IsTableMapLoaded() const
{
    return HasTheApp() && TheApp().IsTableMapLoaded();
}
bool CMainFrame::LoadPasswords()
{
    return HasTheApp() && TheApp().LoadPasswords(this);
}
void CMainFrame::LoadUserAccessRights()
{
    if (HasTheApp()) TheApp().LoadUserAccessRights();
}
// ---------------------------------------------------------------- settings

bool CMainFrame::LoadSettings(WindowPlacement& placement)
{
    CTenderApp& app = TheApp();
    AppSettings s;
    s.TaxTypeSel = app.TaxTypeSel;
    s.VatPercent = app.VatPercent;
    s.DbPath = app.DbPath;
    // Form sizes travel through the settings too and are put back into app.Tables by SetFormSizes.
    s.Forms = FormSizesOf(app.Tables);
    s.DependencySelections = app.DependencySelections;
    const bool havePlacement = LoadAppSettings(*store, s, placement);
    // Settings of older runs give no scale: their pixels are taken as this run's.
    placement = PlacementAtScale(placement, s.PlacementScale, ScalePercent());
    app.TaxTypeSel = s.TaxTypeSel;
    app.VatPercent = s.VatPercent;
    app.DbPath = s.DbPath;
    SetFormSizes(app.Tables, s.Forms);
    app.DependencySelections = s.DependencySelections;
    return havePlacement;
}

// Form sizes are not written here; SaveFormAndColumnSettings writes them. The current scale is
// stored with the placement, for LoadSettings to rescale from.
void CMainFrame::SaveSettings(const WindowPlacement& placement)
{
    const CTenderApp& app = TheApp();
    AppSettings s;
    s.TaxTypeSel = app.TaxTypeSel;
    s.VatPercent = app.VatPercent;
    s.DbPath = app.DbPath;
    s.DependencySelections = app.DependencySelections;
    s.PlacementScale = ScalePercent();
    SaveAppSettings(*store, s, placement);
}

int CMainFrame::ScalePercent() const
{
    // The window's pixels are the scale factor's: the placement is kept with
    // it, so that a size means the same on the screen in the next run.
    return static_cast<int>(std::lround(devicePixelRatioF() * 100));
}

// Copies the first GridWidthCount grid widths and the print widths of every table slot.
// LoadColumnWidths copies the same ranges back, so both sides use the same slot and width counts.
static ColumnWidths ColumnWidthsOf(const CTenderApp& app)
{
    ColumnWidths w;
    for (int slot = 0; slot < TableSlotCount; ++slot) {
        std::copy_n(app.GridColumnWidths[slot].begin(), GridWidthCount, w.Grid[slot].begin());
        w.Print[slot] = app.PrintColumnWidths[slot];
    }
    return w;
}

// The current widths go in as the starting point, the store's entries for app.TitleSuffix are read
// over them, and the result is copied back into the app. OpenForm calls this before a form's
// document is built.
void CMainFrame::LoadColumnWidths()
{
    CTenderApp& app = TheApp();
    ColumnWidths w = ColumnWidthsOf(app);
    ::LoadColumnWidths(*store, app.TitleSuffix, w);
    for (int slot = 0; slot < TableSlotCount; ++slot) {
        std::copy_n(w.Grid[slot].begin(), GridWidthCount, app.GridColumnWidths[slot].begin());
        app.PrintColumnWidths[slot] = w.Print[slot];
    }
}

void CMainFrame::SaveFormAndColumnSettings()
{
    const CTenderApp& app = TheApp();
    // Every record form's resize comes here: the file is kept once, not per value.
    ProfileWrites writes(*store);
    // Both saves run while writes is alive, inside its scope.
    SaveFormSizes(*store, FormSizesOf(app.Tables));
    SaveColumnWidths(*store, app.TitleSuffix, ColumnWidthsOf(app));
}

// Uses the normal geometry when it is valid, so a maximised or minimised frame is saved with its
// restore size; otherwise it takes the current geometry. Right and bottom are computed as left
// plus width, e.g. left 10 and width 800 give right 810.
WindowPlacement CMainFrame::CurrentPlacement() const
{
    QRect normal = normalGeometry();
    if (!normal.isValid()) normal = geometry();
    const unsigned showCmd = isMinimized()   ? ShowCommand::ShowMinimized
                             : isMaximized() ? ShowCommand::ShowMaximized
                                             : ShowCommand::ShowNormal;
    return PlacementForClosing(showCmd, isMaximized(), normal.left(), normal.top(),
                               normal.left() + normal.width(), normal.top() + normal.height());
}

// Loads the settings and placement, applies a stored rectangle only if it is non-empty, fits it to
// the screen, then shows the frame with the command InitialShowCommand chooses from the stored
// placement and the caller's showCmd.
void CMainFrame::InitialShowWindow(unsigned showCmd)
{
    WindowPlacement placement;
    const bool havePlacement = LoadSettings(placement);
    const unsigned shown = InitialShowCommand(havePlacement, placement, showCmd);
    // e.g. Left 100 and Right 100 give zero width, so the rectangle is skipped and the default
    // 1024 by 740 size stays.
    if (havePlacement && placement.Right > placement.Left && placement.Bottom > placement.Top)
        setGeometry(placement.Left, placement.Top, placement.Right - placement.Left,
                    placement.Bottom - placement.Top);
    FitIntoScreen();
    // Set before showing, so that eventFilter refits once if the frame margins only appear after
    // the window is shown.
    fitWhenFramed = true;
    ShowWithCommand(shown);
    // Where the platform frames a window as it shows it, the frame's edges are known now.
    if (!isMaximized() && !isMinimized() && isVisible()) FitIntoScreen();
}

void CMainFrame::FitIntoScreen()
{
    // A size stored on a bigger screen, or the default under a large scale
    // factor, would open with the frame's edges out of reach.
    const QRect inner = geometry();
    const QMargins frame = WindowFrameMargins(*this);
    // Takes the screen under the window's centre, else the primary screen; with no screen at all
    // nothing changes.
    const QScreen* screen = QGuiApplication::screenAt(inner.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // Once the margins are known this fit already allows for them, so the later refit from
    // eventFilter is no longer needed.
    if (!frame.isNull()) fitWhenFramed = false;
    // The available area is shrunk by the frame margins, so that OnArea places the inner geometry
    // with its frame edges still inside the screen.
    const QRect area = screen->availableGeometry().marginsRemoved(frame);
    const QRect wanted = OnArea(inner, area);
    if (wanted != inner) setGeometry(wanted);
}

// Maps a show command onto Qt: the three minimise variants minimise, Show and ShowNA show without
// changing state, ShowMaximized maximises, Hide hides, and any other value, ShowNormal among them,
// shows normal.
void CMainFrame::ShowWithCommand(unsigned showCmd)
{
    switch (showCmd) {
    case ShowCommand::Hide:
        hide();
        break;
    case ShowCommand::ShowMinimized:
    case ShowCommand::Minimize:
    case ShowCommand::ShowMinNoActive:
        showMinimized();
        break;
    case ShowCommand::ShowMaximized:
        showMaximized();
        break;
    case ShowCommand::Show:
    case ShowCommand::ShowNA:
        show();
        break;
    default:
        showNormal();
        break;
    }
}

void CMainFrame::OnClose()
{
    // Saved before the close is asked for, so a cancelled close keeps them too.
    SaveSettings(CurrentPlacement());
    // Form sizes and column widths are written in one batch through SaveFormAndColumnSettings.
    SaveFormAndColumnSettings();
    CMDIFrameWnd::OnClose();
}

// ---------------------------------------------------------------- report engine

void CMainFrame::InitReportTarget()
{
    // The target reaches the frame only through these two callbacks. PushFrameListKind stores a
    // list kind the target hands back, and PullFrameState copies the frame's and the app's report
    // settings into the target and its engine.
    reportTarget = std::make_unique<CReportTarget>();
    reportTarget->PushFrameListKind = [this](int kind) { ListKind = kind; };
    reportTarget->PullFrameState = [this](CReportTarget& target) {
        ReportEngine& engine = target.Engine();
        // The report template is looked up on each pull and is null when there is no app or no
        // template.
        target.SetReportTemplate(HasTheApp() ? TheApp().DocTemplates[TemplateIndex::Report] : nullptr);
        engine.ListKind = ListKind;
        engine.GridLineMode = GridLineMode;
        // Copies OwnMarkup::Count flags one by one, from the frame's container into the engine's
        // array.
        for (int i = 0; i < OwnMarkup::Count; ++i)
            engine.OwnMarkupFlags[i] = OwnMarkupFlags[static_cast<size_t>(i)];
        engine.SkipReportPrompt = SkipReportPrompt;
        engine.AddProjectMarkup = AddProjectMarkup;
        engine.AddTax = AddTax;
        engine.IncludeComponentList = IncludeComponentList;
        // Without an app, the target's list format, font, VAT and tax values stay as they were.
        if (HasTheApp()) {
            target.ListFormatFlag = TheApp().ListFormatFlag;
            target.FixedFontFlag = TheApp().FixedFontFlag;
            target.VatPercent = TheApp().VatPercent;
            target.TaxTypeSel = TheApp().TaxTypeSel;
        }
    };
}

void CMainFrame::PrintListToReport(const PrintListSpec* master, const PrintListSpec* detail)
{
    reportTarget->PrintListToReport(master, detail);
    // A new report view took ListKind over; the prompt switch holds for one print.
    ListKind = reportTarget->Engine().ListKind;
    SkipReportPrompt = reportTarget->Engine().SkipReportPrompt;
}

// Pulls the frame's state into the target first, so the engine works with the current list kind,
// grid lines and markup flags, then copies ListKind and SkipReportPrompt back as PrintListToReport
// does.
CDocument* CMainFrame::GetReportDocument()
{
    reportTarget->PullFrameState(*reportTarget);
    CDocument* doc = reportTarget->GetReportDocument();
    ListKind = reportTarget->Engine().ListKind;
    SkipReportPrompt = reportTarget->Engine().SkipReportPrompt;
    return doc;
}
