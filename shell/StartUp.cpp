// The run of the program: the start-up sequence that ends on the Supplier
// form, and the shutdown.
#include "shell/TenderApp.h"

#include "app/core/WindowPlacement.h"
#include "forms/framework/ChildFrame.h"
#include "forms/masterdata/ClientDoc.h"
#include "forms/masterdata/ClientView.h"
#include "forms/masterdata/MaterialsDoc.h"
#include "forms/masterdata/MaterialsView.h"
#include "forms/masterdata/PartsDoc.h"
#include "forms/masterdata/PartsView.h"
#include "forms/masterdata/PlantDoc.h"
#include "forms/masterdata/PlantView.h"
#include "forms/masterdata/SkillDoc.h"
#include "forms/masterdata/SkillView.h"
#include "forms/masterdata/SupplierDoc.h"
#include "forms/masterdata/SupplierView.h"
#include "forms/tender/BillofQtyDoc.h"
#include "forms/tender/BillofQtyView.h"
#include "forms/tender/ProjectsDoc.h"
#include "forms/tender/ProjectsView.h"
#include "forms/tender/SundriesDoc.h"
#include "forms/tender/SundriesView.h"
#include "reports/PageSetupDlg.h"
#include "reports/ReportProfile.h"
#include "reports/ReportShell.h"
#include "reports/core/ReportFonts.h"
#include "shell/LaterStarts.h"
#include "shell/MainFrame.h"
#include "shell/StartupProbe.h"

#include "platform/dao/CheckStop.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/EndSignals.h"
#include "platform/ui/WaitCursor.h"

#include <QCoreApplication>
#include <QThread>

#include <unistd.h>

#include <cstdio>

namespace {

std::unique_ptr<EndSignals> endSignals;
// Set once the start-up is through: the event loop that runs next is the run's own.
bool runLoopNext = false;
bool endingOnSignal = false;

// A logout, a shutdown or the terminal ends the run as a close of the main
// window does, without its questions: nobody may be there to answer them.
void EndOnSignal()
{
    if (endingOnSignal || !HasTheApp()) return;
    endingOnSignal = true;
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()); frame && frame->isVisible()) {
        frame->SaveSettings(frame->CurrentPlacement());
        frame->SaveFormAndColumnSettings();
    }
    if (runLoopNext && QThread::currentThread()->loopLevel() == 1) {
        // exit, not quit: quit would ask every window to close first.
        QCoreApplication::exit(0);
        return;
    }
    // Inside a dialog or the start-up, the code waiting there would go on
    // as if the dialog had been answered: the run ends here, with the same
    // end (the check's copy removed, the database closed).
    // The notifier that called this must outlive the call.
    (void)endSignals.release();
    const int code = TheApp().ExitInstance();
    std::fflush(nullptr);
    ::_exit(code);
}

} // namespace

bool CTenderApp::InitInstance()
{
    // A check and a statement stop at once, whatever the main thread is
    // doing meanwhile: the main thread reads the signal only once the
    // statement holding it has stopped.
    endSignals.reset();
    endSignals = std::make_unique<EndSignals>([](int) { EndOnSignal(); }, &dao::StopEveryStatement);
    // The report template first, then the record forms in the order the
    // application keeps them; forms not built yet are added by their parts.
    auto report = MakeReportDocTemplate();
    DocTemplates[TemplateIndex::Report] = report.get();
    AddDocTemplate(std::move(report));
    auto supplier = MakeDocTemplate<CSupplierDoc, CChildFrame, CSupplierView>(DocTemplateId::Supplier);
    DocTemplates[TemplateIndex::Supplier] = supplier.get();
    AddDocTemplate(std::move(supplier));
    auto client = MakeDocTemplate<CClientDoc, CChildFrame, CClientView>(DocTemplateId::Client);
    DocTemplates[TemplateIndex::Client] = client.get();
    AddDocTemplate(std::move(client));
    auto materials = MakeDocTemplate<CMaterialsDoc, CChildFrame, CMaterialsView>(DocTemplateId::Materials);
    DocTemplates[TemplateIndex::Materials] = materials.get();
    AddDocTemplate(std::move(materials));
    auto parts = MakeDocTemplate<CPartsDoc, CChildFrame, CPartsView>(DocTemplateId::Parts);
    DocTemplates[TemplateIndex::Parts] = parts.get();
    AddDocTemplate(std::move(parts));
    auto skill = MakeDocTemplate<CSkillDoc, CChildFrame, CSkillView>(DocTemplateId::LabourSkill);
    DocTemplates[TemplateIndex::LabourSkill] = skill.get();
    AddDocTemplate(std::move(skill));
    auto plant = MakeDocTemplate<CPlantDoc, CChildFrame, CPlantView>(DocTemplateId::Plant);
    DocTemplates[TemplateIndex::Plant] = plant.get();
    AddDocTemplate(std::move(plant));
    auto projects = MakeDocTemplate<CProjectsDoc, CChildFrame, CProjectsView>(DocTemplateId::Projects);
    DocTemplates[TemplateIndex::Projects] = projects.get();
    AddDocTemplate(std::move(projects));
    auto bill = MakeDocTemplate<CBillofQtyDoc, CChildFrame, CBillofQtyView>(DocTemplateId::BillOfQty);
    DocTemplates[TemplateIndex::BillofQty] = bill.get();
    AddDocTemplate(std::move(bill));
    auto sundries = MakeDocTemplate<CSundriesDoc, CChildFrame, CSundriesView>(DocTemplateId::Sundries);
    DocTemplates[TemplateIndex::Sundries] = sundries.get();
    AddDocTemplate(std::move(sundries));

    mainFrame = std::make_unique<CMainFrame>(Profile);
    AfxSetMainWnd(mainFrame.get());
    MainWindow = mainFrame.get();
    ProfileStore& store = mainFrame->Profile();

    // A report named on the command line opens before anything else; a
    // print command prints it and ends the run.
    LoadReportSettings(store);
    const ReportShellResult shellResult = ProcessReportShellCommand(
        ParseReportCommandLine(CommandLine), DocTemplates[TemplateIndex::Report], &AppPageSetup());
    if (shellResult != ReportShellResult::GoOn) {
        // A print that did not happen must not look like success to a script.
        if (shellResult == ReportShellResult::Failed) SetExitCode(1);
        return false;
    }

    LoadButtonBitmaps(true);
    if (!ShowStartupNotice()) return false;
    mainFrame->InitialShowWindow(ShowCommand::ShowNormal);
    LoadReportFonts(store);

    CWaitCursor wait;
    struct StartUpFlag
    {
        bool& on;
        explicit StartUpFlag(bool& flag) : on(flag) { on = true; }
        ~StartUpFlag() { on = false; }
    } startUp(InStartUp);
    // A copy of the program killed during its check leaves a whole copy of
    // the database in the temporary folder.
    CDaoDatabase::RemoveLeftoverCheckCopies();
    if (!ChooseDatabase(true, true)) return false;
    CompactDatabase();
    if (!mainFrame->LoadPasswords()) return false;
    mainFrame->LoadUserAccessRights();
    mainFrame->OpenSupplierForm();
    StartupProbe::WatchFirstPaint(mainFrame->findChild<CSupplierView*>());
    if (CheckWanted) StartDatabaseCheckOncePainted();
    runLoopNext = true;
    startedUp = true;
    if (laterStarts) laterStarts->Accept();
    return true;
}

bool CTenderApp::TakeLaterStarts(CRunningCopy& copy)
{
    laterStarts = std::make_unique<CLaterStarts>(copy);
    if (!laterStarts->Listening()) {
        laterStarts.reset();
        return false;
    }
    if (startedUp) laterStarts->Accept();
    return true;
}

int CTenderApp::ExitInstance()
{
    // Later starts from now on run on their own.
    laterStarts.reset();
    startedUp = false;
    SaveReportSettings();
    WaitForDatabaseCheck();
    // The window goes before the database: its forms close their recordsets
    // on the still open connection.
    CloseAllDocuments();
    if (AfxGetMainWnd() == mainFrame.get()) AfxSetMainWnd(nullptr);
    MainWindow = nullptr;
    mainFrame.reset();
    // The store is the caller's and may go with the run: no report window
    // made afterwards reads or writes it.
    ReportProfile() = nullptr;
    ShutDownDatabase();
    LoadButtonBitmaps(false);
    runLoopNext = false;
    endSignals.reset();
    return CWinApp::ExitInstance();
}
