#pragma once
// The run of the program: the start-up sequence that ends on the Supplier
// form, and the shutdown. The application object keeps the state; this
// class, the framework's application, owns the main window.

#include "platform/ui/WinApp.h"

#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class CTenderApp;
class ProfileStore;

class CTenderWinApp : public CWinApp
{
public:
    // arguments: the command line without the program's name. profile: where
    // the settings go (none: the program's settings file).
    CTenderWinApp(CTenderApp& app, std::vector<std::string> arguments, ProfileStore* profile = nullptr);
    ~CTenderWinApp() override;

    // false ends the program; the main window is then destroyed unclosed, so
    // nothing is written to the settings.
    bool InitInstance() override;
    int ExitInstance() override;

    CMainFrame* MainFrame() const { return mainFrame.get(); }

private:
    CTenderApp& app;
    std::vector<std::string> arguments;
    ProfileStore* profile;
    std::unique_ptr<CMainFrame> mainFrame;
};
