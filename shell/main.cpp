#include "platform/ui/Fonts.h"
#include "platform/ui/MDIFrameWnd.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(help); // the help window's pages (static library resources)
    QCoreApplication::setOrganizationName(QStringLiteral("Parlowen"));
    QCoreApplication::setApplicationName(QStringLiteral("Parlowen System"));
    RegisterFontSubstitutions();
    CMDIFrameWnd frame;
    frame.SetTitle(QStringLiteral("Parlowen System"));
    frame.resize(1024, 700);
    frame.show();
    return app.exec();
}
