#include "app/core/Version.h"
#include "platform/ui/Fonts.h"
#include "shell/TenderApp.h"

#include <QApplication>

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
    CTenderApp app;
    app.SetCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    return app.Run();
}
