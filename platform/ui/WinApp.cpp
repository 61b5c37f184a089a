/*
 * Keeps the application object and main frame in file-level pointers and runs start-up, the event
 * loop and exit around the templates it owns.
 */
#include "platform/ui/WinApp.h"

#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/ApplicationStyle.h"

#include <QApplication>

namespace {
CWinApp* theApp = nullptr;
CMDIFrameWnd* theMainWnd = nullptr;
} // namespace

CWinApp* AfxGetApp()
{
    return theApp;
}

CMDIFrameWnd* AfxGetMainWnd()
{
    return theMainWnd;
}

void AfxSetMainWnd(CMDIFrameWnd* frame)
{
    theMainWnd = frame;
}

CWinApp::CWinApp()
{
    // Only the first object made becomes AfxGetApp; a later one leaves it unchanged.
    if (!theApp) theApp = this;
    CApplicationStyle::Install();
}

CWinApp::~CWinApp()
{
    // Documents are closed while their templates still exist.
    CloseAllDocuments();
    templates.clear();
    if (theApp == this) theApp = nullptr;
}

int CWinApp::Run()
{
    if (InitInstance() && AfxGetMainWnd() && AfxGetMainWnd()->isVisible()) {
        // The main window's close ends the loop (see CMDIFrameWnd::closeEvent),
        // not the last message box of start-up.
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::exec();
    }
    // Reached also when start-up fails or leaves no visible main window, so the exit code always
    // comes from ExitInstance.
    return ExitInstance();
}

void CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate)
{
    if (docTemplate) templates.push_back(std::move(docTemplate));
}

bool CWinApp::SaveAllModified()
{
    for (const auto& t : templates)
        if (!t->SaveAllModified()) return false;
    return true;
}

void CWinApp::CloseAllDocuments()
{
    for (const auto& t : templates)
        t->CloseAllDocuments();
}
