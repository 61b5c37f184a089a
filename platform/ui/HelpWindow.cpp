#include "platform/ui/HelpWindow.h"

#include <QFile>
#include <QPointer>
#include <QUrl>

namespace {
QString pageRoot = QStringLiteral(":/help");
QPointer<CHelpWindow> shared;
} // namespace

CHelpWindow::CHelpWindow(QWidget* parent) : QTextBrowser(parent)
{
    setWindowTitle(QStringLiteral("Help"));
    setOpenExternalLinks(false);
    resize(640, 480);
}

void CHelpWindow::SetPageRoot(const QString& root)
{
    pageRoot = root;
}

QString CHelpWindow::PageRoot()
{
    return pageRoot;
}

QString CHelpWindow::PageFor(unsigned context)
{
    const QString page = pageRoot + QStringLiteral("/%1.html").arg(context);
    if (QFile::exists(page)) return page;
    const QString index = pageRoot + QStringLiteral("/index.html");
    return QFile::exists(index) ? index : QString();
}

bool CHelpWindow::ShowContext(unsigned context)
{
    const QString page = PageFor(context);
    if (page.isEmpty()) return false;
    setSearchPaths({pageRoot});
    setSource(page.startsWith(':') ? QUrl(QStringLiteral("qrc") + page) : QUrl::fromLocalFile(page));
    return true;
}

CHelpWindow* CHelpWindow::Instance()
{
    if (!shared) {
        shared = new CHelpWindow(nullptr);
        shared->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return shared;
}

bool ShowHelp(unsigned context)
{
    CHelpWindow* window = CHelpWindow::Instance();
    if (!window->ShowContext(context)) return false;
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}
