/*
 * Shows HTML help pages, chosen by a numeric context, in one shared QTextBrowser window. Contexts
 * are stored as a widget property and found by walking up to the widget's window. An
 * application-wide event filter installed by InstallHelpKeys handles the keys: F1 shows the page
 * for the widget receiving the key, and Shift+F1 starts a mode in which the next click picks the
 * widget. ShowHelp loads the page, parents the window to any active modal dialog (StandBy) so that
 * the dialog does not block it, and places it beside the window being explained.
 */
#include "platform/ui/HelpWindow.h"

#include "platform/ui/WindowFrame.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <QVariant>

namespace {
// A Qt resource path by default; SetPageRoot may point it elsewhere.
QString pageRoot = QStringLiteral(":/help");
// This becomes null if the window is deleted, and Instance then makes a new one.
QPointer<CHelpWindow> shared;
const char* const ContextProperty = "helpContext";

// Swallows the next click (press, release and double click alike) and shows
// the page of the window it was meant for.
class ContextHelpMode : public QObject
{
public:
    bool active = false;
    // The press was taken, so its release must be taken too; otherwise the widget gets a release
    // without a press.
    bool swallowRelease = false;

    void Enter()
    {
        if (active) return;
        active = true;
        // Enter and Leave each act only on a change of active, so the override cursor is pushed
        // and restored in pairs.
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
            // The filter on qApp sees events for every object; only a widget target counts as the
            // click.
            if (!active || !watched->isWidgetType()) break;
            Leave();
            swallowRelease = true;
            // A widget with no context anywhere up to its window gives 0.
            ShowHelp(HelpContextOf(static_cast<QWidget*>(watched)));
            return true;
        case QEvent::MouseButtonRelease:
            if (!swallowRelease) break;
            swallowRelease = false;
            return true;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Escape ends the mode and goes no further.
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
            // F1 and Shift+F1 are consumed, so the widget never sees them.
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
    // Placed before the window manager frames it, it takes its frame to be
    // like that of the window it explains; its own may be deeper.
    KeepOnScreen(*this);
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
    // Context 42 gives ":/help/42.html". If that is missing, index.html is used; if neither exists
    // the result is empty and ShowContext fails.
    const QString page = pageRoot + QStringLiteral("/%1.html").arg(context);
    if (QFile::exists(page)) return page;
    const QString index = pageRoot + QStringLiteral("/index.html");
    return QFile::exists(index) ? index : QString();
}

bool CHelpWindow::ShowContext(unsigned context)
{
    const QString page = PageFor(context);
    if (page.isEmpty()) return false;
    // Relative links inside a page resolve from the page root.
    setSearchPaths({pageRoot});
    // ":/help/42.html" becomes "qrc:/help/42.html"; any other path becomes a file URL.
    setSource(page.startsWith(':') ? QUrl(QStringLiteral("qrc") + page) : QUrl::fromLocalFile(page));
    return true;
}

CHelpWindow* CHelpWindow::Instance()
{
    if (!shared) {
        shared = new CHelpWindow(nullptr);
        // Closing only hides the window, so the same instance serves the next request.
        shared->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return shared;
}

void CHelpWindow::StandBy(QWidget* modal)
{
    if (modal == this) modal = nullptr;
    // With no modal, the window is reparented only if it still has a parent.
    if (modal == owner && (modal || !parentWidget())) return;
    if (owner) owner->removeEventFilter(this);
    owner = modal;
    // setParent hides the window and may move it; the saved geometry puts it back where it was.
    const QRect place = geometry();
    setParent(modal, Qt::Window);
    setGeometry(place);
    // Watching the dialog lets its Hide return the window to standing alone.
    if (modal) modal->installEventFilter(this);
}

QRect CHelpWindow::PlaceOuter(const QRect& area, QSize outer, const QRect& clear)
{
    outer = outer.boundedTo(area.size());
    // With nothing to keep clear, the window is centred: in an area from (0,0) to (1919,1079), a
    // 640x480 window starts at (639,299).
    if (!clear.isValid())
        return OnArea(QRect(area.center() - QPoint(outer.width() / 2, outer.height() / 2), outer), area);
    // The room on each side of the window to keep clear, and the place there.
    struct Side
    {
        QSize room;
        QRect place;
    };
    // Tried in this order: right, left, below, above. Placements to the right or left align with
    // the clear rectangle's top; those below or above align with its left.
    const Side sides[] = {
        {QSize(area.right() - clear.right(), area.height()),
         QRect(QPoint(clear.right() + 1, clear.top()), outer)},
        {QSize(clear.left() - area.left(), area.height()),
         QRect(QPoint(clear.left() - outer.width(), clear.top()), outer)},
        {QSize(area.width(), area.bottom() - clear.bottom()),
         QRect(QPoint(clear.left(), clear.bottom() + 1), outer)},
        {QSize(area.width(), clear.top() - area.top()),
         QRect(QPoint(clear.left(), clear.top() - outer.height()), outer)},
    };
    for (const Side& side : sides)
        if (side.room.width() >= outer.width() && side.room.height() >= outer.height())
            return OnArea(side.place, area);
    // No side has room for the whole window: it is made smaller to stand
    // beside, where it keeps at least a third of its width and height.
    const Side* roomiest = nullptr;
    long long most = 0;
    for (const Side& side : sides) {
        const QSize fits = outer.boundedTo(side.room);
        const long long size = 1LL * fits.width() * fits.height();
        // Room 300x1080 for a 600x450 window fits 300x450. That passes the third-of-size test (200
        // and 150) and scores 135000; the largest score wins.
        if (fits.width() >= outer.width() / 3 && fits.height() >= outer.height() / 3 && size > most) {
            roomiest = &side;
            most = size;
        }
    }
    if (roomiest) {
        const QSize fits = outer.boundedTo(roomiest->room);
        QRect place(roomiest->place.topLeft(), fits);
        // The left and above placements are moved so the shrunk window still ends at the clear
        // rectangle's edge.
        if (roomiest == &sides[1]) place.moveLeft(clear.left() - fits.width());
        if (roomiest == &sides[3]) place.moveTop(clear.top() - fits.height());
        return OnArea(place, area);
    }
    // When no side keeps a third of the window, each full-size placement is pulled onto the area,
    // and the one covering the clear rectangle least is chosen; ties keep the earlier side.
    QRect best;
    long long leastCovered = -1;
    for (const Side& side : sides) {
        const QRect placed = OnArea(side.place, area);
        const QRect covered = placed.intersected(clear);
        const long long size = covered.isEmpty() ? 0 : 1LL * covered.width() * covered.height();
        if (leastCovered == -1 || size < leastCovered) {
            best = placed;
            leastCovered = size;
        }
    }
    return best;
}

void CHelpWindow::PlaceBeside(const QWidget* explained)
{
    // A hidden window to explain is ignored, and the help window is then centred.
    if (explained == this || (explained && !explained->isVisible())) explained = nullptr;
    const QRect clear = explained ? WindowOuterGeometry(*explained) : QRect();
    // Until a window manager has framed this window, its frame is taken to
    // be as wide as that of the window it explains.
    QMargins frame = WindowFrameMargins(*this);
    if (frame.isNull() && explained) frame = WindowFrameMargins(*explained);
    const QScreen* screen = explained ? explained->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect now = WindowOuterGeometry(*this);
    // A visible help window that does not overlap the window it explains only stays on the area;
    // otherwise it is placed anew.
    const bool keep = isVisible() && !(clear.isValid() && now.intersects(clear));
    const QRect outer = keep ? OnArea(now, area) : PlaceOuter(area, size().grownBy(frame), clear);
    // Placement works on the outer frame; setGeometry takes the inner rectangle, so the frame
    // margins are removed again.
    const QRect inner = outer.marginsRemoved(frame);
    if (inner != geometry()) setGeometry(inner);
}

bool CHelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The dialog is closing: the page stays open on its own, rather than
    // going with the dialog.
    if (watched == owner && event->type() == QEvent::Hide) {
        // Read before StandBy, whose setParent hides the window.
        const bool shown = isVisible();
        StandBy(nullptr);
        if (shown) show();
    }
    return QTextBrowser::eventFilter(watched, event);
}

void CHelpWindow::keyPressEvent(QKeyEvent* event)
{
    // Only an unmodified Escape closes the window, and close only hides it.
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
    QWidget* modal = QApplication::activeModalWidget();
    window->StandBy(modal);
    // Without a modal dialog, the window is placed beside the active window.
    window->PlaceBeside(modal ? modal : QApplication::activeWindow());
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
    // The walk stops at the widget's window, so contexts never cross top-level windows; the
    // nearest set property wins.
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QVariant context = w->property(ContextProperty);
        if (context.isValid()) return context.toUInt();
    }
    return 0;
}

void InstallHelpKeys()
{
    // The filter is installed once; as a child of qApp it is deleted with the application.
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
