#include "platform/ui/HelpWindow.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QUrl>
#include <QVariant>

namespace {
QString pageRoot = QStringLiteral(":/help");
QPointer<CHelpWindow> shared;
const char* const ContextProperty = "helpContext";

// Swallows the next click (press, release and double click alike) and shows
// the page of the window it was meant for.
class ContextHelpMode : public QObject
{
public:
    bool active = false;
    bool swallowRelease = false;

    void Enter()
    {
        if (active) return;
        active = true;
        QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    }
    void Leave()
    {
        if (!active) return;
        active = false;
        QApplication::restoreOverrideCursor();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!active || !watched->isWidgetType()) break;
            Leave();
            swallowRelease = true;
            ShowHelp(HelpContextOf(static_cast<QWidget*>(watched)));
            return true;
        case QEvent::MouseButtonRelease:
            if (!swallowRelease) break;
            swallowRelease = false;
            return true;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (active && key->key() == Qt::Key_Escape) {
                Leave();
                return true;
            }
            if (key->key() != Qt::Key_F1 || !watched->isWidgetType()) break;
            // Reached only where no F1 command took the key first.
            if (key->modifiers() == Qt::NoModifier)
                ShowHelp(HelpContextOf(static_cast<QWidget*>(watched)));
            else if (key->modifiers() == Qt::ShiftModifier)
                Enter();
            else
                break;
            return true;
        }
        default:
            break;
        }
        return false;
    }
};

QPointer<ContextHelpMode> helpKeys;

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

void CHelpWindow::StandBy(QWidget* modal)
{
    if (modal == this) modal = nullptr;
    if (modal == owner && (modal || !parentWidget())) return;
    if (owner) owner->removeEventFilter(this);
    owner = modal;
    const QRect place = geometry();
    setParent(modal, Qt::Window);
    setGeometry(place);
    if (modal) modal->installEventFilter(this);
}

bool CHelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The dialog is closing: the page stays open on its own, rather than
    // going with the dialog.
    if (watched == owner && event->type() == QEvent::Hide) {
        const bool shown = isVisible();
        StandBy(nullptr);
        if (shown) show();
    }
    return QTextBrowser::eventFilter(watched, event);
}

void CHelpWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

bool ShowHelp(unsigned context)
{
    CHelpWindow* window = CHelpWindow::Instance();
    if (!window->ShowContext(context)) return false;
    window->StandBy(QApplication::activeModalWidget());
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

void SetHelpContext(QWidget* window, unsigned context)
{
    window->setProperty(ContextProperty, context);
}

unsigned HelpContextOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QVariant context = w->property(ContextProperty);
        if (context.isValid()) return context.toUInt();
    }
    return 0;
}

void InstallHelpKeys()
{
    if (helpKeys) return;
    helpKeys = new ContextHelpMode;
    helpKeys->setParent(qApp);
    qApp->installEventFilter(helpKeys);
}

void EnterContextHelp()
{
    InstallHelpKeys();
    helpKeys->Enter();
}

bool InContextHelp()
{
    return helpKeys && helpKeys->active;
}
