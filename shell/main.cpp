#include "platform/ui/Fonts.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    Q_INIT_RESOURCE(help); // the help window's pages (static library resources)
    QCoreApplication::setOrganizationName(QStringLiteral("Parlowen"));
    QCoreApplication::setApplicationName(QStringLiteral("Parlowen System"));
    RegisterFontSubstitutions();
    CTenderApp app;
    CMainFrame frame;
    app.MainWindow = &frame;
    frame.InitialShowWindow(ShowCommand::ShowNormal);
    return qtApp.exec();
}
