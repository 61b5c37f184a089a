#include "shell/TenderWinApp.h"

#include "forms/framework/ChildFrame.h"
#include "forms/framework/SupplierDoc.h"
#include "forms/framework/SupplierView.h"
#include "reports/PageSetupDlg.h"
#include "reports/ReportShell.h"
#include "reports/core/ReportFonts.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"
#include "shell/core/WindowPlacement.h"

#include "platform/ui/DocTemplate.h"
#include "platform/ui/WaitCursor.h"

CTenderWinApp::CTenderWinApp(CTenderApp& app, std::vector<std::string> arguments, ProfileStore* profile)
    : app(app), arguments(std::move(arguments)), profile(profile)
{
}

CTenderWinApp::~CTenderWinApp()
{
    if (AfxGetMainWnd() == mainFrame.get()) AfxSetMainWnd(nullptr);
}

bool CTenderWinApp::InitInstance()
{
    // The report template first, then the record forms in the order the
    // application keeps them; forms not built yet are added by their parts.
    auto report = MakeReportDocTemplate();
    app.DocTemplates[TemplateIndex::Report] = report.get();
    AddDocTemplate(std::move(report));
    auto supplier = MakeDocTemplate<CSupplierDoc, CChildFrame, CSupplierView>(302);
    app.DocTemplates[TemplateIndex::Supplier] = supplier.get();
    AddDocTemplate(std::move(supplier));

    mainFrame = std::make_unique<CMainFrame>(profile);
    AfxSetMainWnd(mainFrame.get());
    app.MainWindow = mainFrame.get();
    ProfileStore& store = mainFrame->Profile();

    // A report named on the command line opens before anything else; a
    // print command prints it and ends the run.
    LoadReportSettings(store);
    if (!ProcessReportShellCommand(ParseReportCommandLine(arguments), app.DocTemplates[TemplateIndex::Report],
                                   &AppPageSetup()))
        return false;

    app.LoadButtonBitmaps(true);
    if (!app.ShowStartupNotice()) return false;
    mainFrame->InitialShowWindow(ShowCommand::ShowNormal);
    LoadReportFonts(store);

    CWaitCursor wait;
    if (!app.ChooseDatabase(true, true)) return false;
    app.CompactDatabase();
    if (!mainFrame->LoadPasswords()) return false;
    mainFrame->LoadUserAccessRights();
    mainFrame->OpenSupplierForm();
    return true;
}

int CTenderWinApp::ExitInstance()
{
    SaveReportSettings();
    // The window goes before the database: its forms close their recordsets
    // on the still open connection.
    CloseAllDocuments();
    if (AfxGetMainWnd() == mainFrame.get()) AfxSetMainWnd(nullptr);
    app.MainWindow = nullptr;
    mainFrame.reset();
    app.ShutDownDatabase();
    app.LoadButtonBitmaps(false);
    return CWinApp::ExitInstance();
}
