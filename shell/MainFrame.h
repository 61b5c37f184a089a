#pragma once
// The program's main window: menus, toolbar and status bar, the commands
// that are not about one record (opening the forms and reports, the
// grid-line modes of printed lists, the setup commands), and the settings
// kept for the next run.

#include "app/AppFrame.h"
#include "app/core/GridLineMode.h"
#include "app/core/PrintList.h"
#include "app/core/ProfileStore.h"
#include "app/core/Settings.h"
#include "app/core/WindowPlacement.h"
#include "forms/framework/core/DependencyColumn.h"
#include "shell/core/RecentFileList.h"

#include <QList>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <string>

class CDocument;
class CReportDoc;
class CReportTarget;
class QDragEnterEvent;
class QDropEvent;
class QMdiSubWindow;
class QMimeData;
class QStatusBar;
class QToolBar;
class CDependentView;
class CView;

class CMainFrame : public CAppFrame
{
    Q_OBJECT
public:
    // Settings go to the given store, or to the program's settings file.
    explicit CMainFrame(ProfileStore* store = nullptr);
    ~CMainFrame() override;

    // --- members other parts of the program use ---
    std::string DependencyDialogCaption;
    const ::DependencyColumns* DependencyColumns = nullptr; // the active form's document's descriptors
    DependencyFlags* DependencySelectionTarget = nullptr;
    // The table chooser's one-of flags, by TableSlot, for a form with two parent tables.
    std::array<int, 16> DependencyTableChoice{};
    std::array<int, 16> PrintTableSelection{1};

    // The list-to-report engine (reports/ReportTarget).
    void PrintListToReport(const PrintListSpec* master, const PrintListSpec* detail = nullptr) override;
    CDocument* GetReportDocument();
    CReportTarget& Reports() { return *reportTarget; }

    QToolBar* ToolBar() const { return toolBar; }
    ProfileStore& Profile() { return *store; }

    // --- settings ---
    // Reads the application-wide settings into the application object; true
    // when a window placement was kept.
    bool LoadSettings(WindowPlacement& placement);
    // The first show, with the show command the program was started with.
    void InitialShowWindow(unsigned showCmd);
    // The grid and print column widths of the database in use.
    void LoadColumnWidths();
    void SaveFormAndColumnSettings() override;
    void SaveSettings(const WindowPlacement& placement);
    // The scale factor of the window's pixels, in percent.
    int ScalePercent() const;
    // The placement of the window as it is now, as it is kept.
    WindowPlacement CurrentPlacement() const;
    void OnClose() override;

    // --- form and report commands ---
    void OnSupplier();
    void OnClient();
    void OnMaterials();
    void OnParts();
    void OnSkill();
    void OnPlant();
    void OnProjects();
    void OnBillofQty();
    void OnSundries();
    // Enabled while the form is closed and its window exists in the program.
    void OnUpdateSupplier(CCmdUI* ui);
    void OnUpdateClient(CCmdUI* ui);
    void OnUpdateMaterials(CCmdUI* ui);
    void OnUpdateParts(CCmdUI* ui);
    void OnUpdateSkill(CCmdUI* ui);
    void OnUpdatePlant(CCmdUI* ui);
    void OnUpdateProjects(CCmdUI* ui);
    void OnUpdateBillofQty(CCmdUI* ui);
    void OnUpdateSundries(CCmdUI* ui);
    // Send e-mail: offered only where the desktop can send mail, enabled
    // while a report is open; the active report, else the first one.
    void OnUpdateSendMail(CCmdUI* ui);
    void OnFileSendMail();
    CReportDoc* ReportToMail() const;
    // Decided at the first menu update and kept for the run.
    static bool MailCanBeSent();
    static void ForgetMailAvailability();
    // Setup Form Sizes: while the table-role map of the open database loads.
    void OnUpdateTableMapCommands(CCmdUI* ui);
    // Start-up and a change of database: exactly the Supplier command.
    void OpenSupplierForm() { OnSupplier(); }
    void OnReportNew();
    void OnReportOpen();
    void AddToRecentFileList(const std::string& path) override;
    const RecentFileList& RecentFiles() const { return recentFiles; }
    // True while the menu bar is the report window's (a report is the active child).
    bool ShowsReportMenu() const;
    void OnCharMap();
    void OnSetupFormSizes();
    // Config Database: the column-properties editor on a table the user
    // picks, after the administrator password, while no form is open and no
    // other copy of the program has the database open.
    void OnConfigDatabase();
    // The table Config Database offered last (one entry set).
    std::array<int, 16> ConfigTableSelection{1};
    // The security dialogs, refused while any record form is open.
    void OnSetupPasswords();
    void OnSetupUserAccess();

    // Setup Dependency Table Displays: the active record view when it is a
    // form whose lists show parent columns, recorded among the open views;
    // with prepare, the selection, descriptors and caption of the parent
    // table the user edits (asked first when the form has two).
    CView* SelectDependencyColumns(bool prepare);
    void OnSetupDependencyDisplays();
    void OnUpdateSetupDependencyDisplays(CCmdUI* ui);

    // Setup Col.Widths For PrintList: the table chooser, then its widths,
    // until the widths are kept or the chooser is cancelled.
    void OnPrintColumnWidths();
    // "Seq" and the table's column names in table order (empty for TableID
    // and long-binary columns), 17 in all.
    bool LoadColumnNames(const std::string& tableName, std::array<std::string, PrintWidthCount>& names);

    // Select Database: another database, or a new one made from the
    // template; both refused while any record form is open.
    void OnOpenDatabase();
    void OnCreateDatabase();

    // The form-change notices: a form that saved rows another open form
    // shows asks that form, through this window, to requery them.
    LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnRefreshBillView(WPARAM sender, LPARAM rewritten);
    LRESULT OnRefreshMaterialsView(WPARAM sender, LPARAM unused);
    LRESULT OnRefreshPartsView(WPARAM sender, LPARAM unused);
    LRESULT OnRefreshProjectsView(WPARAM sender, LPARAM unused);
    // The form recorded in the entry, while it is open and not closing.
    CDependentView* OpenView(int slot) const;

    // The table-role map and the user's security, kept by the application.
    bool LoadTableMap();
    bool IsTableMapLoaded() const;
    bool LoadPasswords();
    void LoadUserAccessRights();

    // The character-map program the special-characters command starts.
    static const char* CharMapProgram;

    // The report files (.trf, .rtf, .txt) among dropped things, as local paths.
    static QStringList DroppedReportFiles(const QMimeData* data);

protected:
    // Report files dropped on the window open as reports, also where a form
    // or report inside it would take the drag as text.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct FormCommand;
    static const FormCommand FormCommands[9];
    void OpenForm(const FormCommand& form);
    bool FormCanOpen(const FormCommand& form) const;
    // False, with the message, while any record form is open.
    bool NoFormOpenForSecurity();

    void InitReportTarget();
    void CreateCommands();
    void CreateMenus();
    void ShowMenuBar(bool report);
    bool IsReportWindow(QMdiSubWindow* window) const;
    // F1's page: the active form's, the index (0) where none has one.
    unsigned ActiveHelpContext() const;
    void CreateToolBar();
    void CreateStatusBar();
    void MapFrameCommands();
    void ShowWithCommand(unsigned showCmd);
    // Runs a change notice; the form that was active stays so.
    LRESULT KeepingTheActiveForm(const std::function<LRESULT()>& notice);
    // The window no larger than the available part of its screen, and on it,
    // with its frame: a window manager adds the frame some time after the
    // window is shown, and the window is fitted again once it has one.
    void FitIntoScreen();
    bool fitWhenFramed = false;
    void OnNewWindow();
    // Window > Cascade and Tile: every window keeps a size it can be used at.
    void ArrangeChildren(bool tile);
    void OnArrangeIcons();
    void OnOpenRecentFile(UINT id);
    void UpdateRecentFileMenu();

    std::unique_ptr<CReportTarget> reportTarget;
    std::unique_ptr<ProfileStore> ownStore;
    ProfileStore* store;
    QToolBar* toolBar = nullptr;
    QStatusBar* statusBar = nullptr;
    RecentFileList recentFiles;
    QAction* noRecentFile = nullptr;
    // The Window menu's list of the open windows, made again each time it opens.
    void UpdateWindowList(QMenu* menu);
    std::vector<QAction*> windowListActions;
    QList<QAction*> mainMenuBar;
    QList<QAction*> reportMenuBar;
    QMetaObject::Connection menuSwap;
};
