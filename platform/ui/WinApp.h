#pragma once
// The application object's base: the list of document templates, the last
// object on the command route, and the run of the program:
//   Run(): InitInstance; when it succeeds, the event loop until the main
//   window has closed; ExitInstance in every case; its result is the exit code.
// There is one CWinApp at a time (AfxGetApp); the main window is the first
// CMDIFrameWnd made, or the one SetMainWnd names (AfxGetMainWnd).

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include "platform/ui/CmdTarget.h"

#include <memory>
#include <vector>

class CDocTemplate;
class CMDIFrameWnd;

class CWinApp : public CCmdTarget
{
public:
    CWinApp();
    ~CWinApp() override;

    virtual bool InitInstance() { return true; }
    virtual int ExitInstance() { return exitCode; }
    int Run();

    void AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate);
    const std::vector<std::unique_ptr<CDocTemplate>>& GetDocTemplates() const { return templates; }
    // Every document of every template: "Save changes?" for each modified one.
    bool SaveAllModified();
    void CloseAllDocuments();

    // What Run() returns when InitInstance ends the run early: a step that
    // did not happen must not look like success to a script.
    void SetExitCode(int code) { exitCode = code; }

private:
    std::vector<std::unique_ptr<CDocTemplate>> templates;
    int exitCode = 0;
};

CWinApp* AfxGetApp();
CMDIFrameWnd* AfxGetMainWnd();
void AfxSetMainWnd(CMDIFrameWnd* frame);
