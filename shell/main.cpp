#include "app/core/Version.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/RunningCopy.h"
#include "reports/core/ReportCommandLine.h"
#include "shell/LaterStarts.h"
#include "shell/TenderApp.h"

#include <QApplication>

#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    Q_INIT_RESOURCE(help); // the help window's pages (static library resources)
    SetApplicationNames();
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ProgramVersion));
    // The desktop finds the launcher, and its icon, for the program's windows.
    QGuiApplication::setDesktopFileName(QStringLiteral("parlowen"));
    RegisterFontSubstitutions();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const ReportShellCommand command = ParseReportCommandLine(arguments);
    // One running copy per user and display: a later start hands its command
    // line to it and ends with its answer.
    CRunningCopy runningCopy(QStringLiteral("parlowen"));
    runningCopy.Lock();
    if (const std::optional<int> answer = runningCopy.HandOver(LaterStartRequest(command))) return *answer;
    CTenderApp app;
    app.SetCommandLine(arguments);
    // A print ends the run once printed: it does not become the running copy.
    if (command.Command != ReportShellCommand::Print && command.Command != ReportShellCommand::PrintTo)
        app.TakeLaterStarts(runningCopy);
    runningCopy.Unlock();
    return app.Run();
}
