#include "platform/ui/MDIFrameWnd.h"

#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WorkHold.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

const char* const CommandIdProperty = "parlowenCommandId";

// Events after which command states may have changed. Paint, timer and mouse
// move events are left out, so that an idle pass never feeds itself.
bool IsStateEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
    case QEvent::Close:
    case QEvent::MetaCall:
        return true;
    default:
        return false;
    }
}

} // namespace

CMDIFrameWnd::CMDIFrameWnd(QWidget* parent)
    : QMainWindow(parent), mdiArea(new QMdiArea(this)), idleTimer(new QTimer(this))
{
    setCentralWidget(mdiArea);
    // A window larger than the area, as under a large scale factor, stays
    // reachable.
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    idleTimer->setSingleShot(true);
    idleTimer->setInterval(0);
    connect(idleTimer, &QTimer::timeout, this, [this] { RunIdle(); });
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        auto* child = qobject_cast<CMDIChildWnd*>(window);
        if (child == lastActive) return;
        if (lastActive && lastActive->GetActiveView()) lastActive->GetActiveView()->OnActivateView(false);
        lastActive = child;
        if (child && child->GetActiveView()) child->GetActiveView()->OnActivateView(true);
        OnUpdateFrameTitle();
        DropMaximizedChildTitle();
        DelayUpdateCommandUI();
    });
    if (!AfxGetMainWnd()) AfxSetMainWnd(this);
    qApp->installEventFilter(this);
}

CMDIFrameWnd::~CMDIFrameWnd()
{
    qApp->removeEventFilter(this);
    // Qt deletes the children (the bound actions, the menus, the area and
    // its windows) only after this destructor has run: nothing they signal
    // then may reach this object any more.
    for (const auto& [id, actions] : bindings)
        for (const auto& action : actions)
            if (action) disconnect(action, nullptr, this, nullptr);
    for (const auto& menu : hookedMenus)
        if (menu) disconnect(menu, nullptr, this, nullptr);
    // Forms still open close as they would with their frames, while this
    // window is whole.
    for (CMDIChildWnd* child : GetChildFrames())
        child->DestroyWindow();
    disconnect(mdiArea, nullptr, this, nullptr);
    disconnect(idleTimer, nullptr, this, nullptr);
    if (AfxGetMainWnd() == this) AfxSetMainWnd(nullptr);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const
{
    QMdiSubWindow* window = mdiArea->activeSubWindow();
    if (!window) window = mdiArea->currentSubWindow();
    auto* child = qobject_cast<CMDIChildWnd*>(window);
    return child && !child->IsBeingDestroyed() ? child : nullptr;
}

CView* CMDIFrameWnd::GetActiveView() const
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
}

CDocument* CMDIFrameWnd::GetActiveDocument() const
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveDocument() : nullptr;
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildFrames() const
{
    std::vector<CMDIChildWnd*> frames;
    for (QMdiSubWindow* window : mdiArea->subWindowList())
        if (auto* child = qobject_cast<CMDIChildWnd*>(window); child && !child->IsBeingDestroyed())
            frames.push_back(child);
    return frames;
}

void CMDIFrameWnd::BindCommand(UINT id, QAction* action)
{
    if (!action) return;
    auto& list = bindings[id];
    if (std::find(list.begin(), list.end(), action) != list.end()) return;
    list.emplace_back(action);
    action->setProperty(CommandIdProperty, id);
    connect(action, &QObject::destroyed, this, [this] { actionsGone = true; });
    connect(action, &QAction::triggered, this, [this, id] {
        // The state shown may be older than the last change: a command the
        // route disables now is not run, whatever its button showed.
        UpdateCommandUI(id);
        if (QAction* current = CommandAction(id); current && current->isEnabled()) DispatchCommand(id);
    });
    DelayUpdateCommandUI();
}

QAction* CMDIFrameWnd::NewCommandAction(UINT id, const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, this);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    addAction(action);
    BindCommand(id, action);
    return action;
}

QAction* CMDIFrameWnd::NewCommandAction(UINT id, const QString& text)
{
    return NewCommandAction(id, text, QKeySequence());
}

QAction* CMDIFrameWnd::CommandAction(UINT id) const
{
    auto it = bindings.find(id);
    if (it == bindings.end()) return nullptr;
    for (const auto& action : it->second)
        if (action) return action;
    return nullptr;
}

std::vector<CCmdTarget*> CMDIFrameWnd::CommandRoute() const
{
    std::vector<CCmdTarget*> route;
    if (CMDIChildWnd* child = MDIGetActive()) {
        if (CView* view = child->GetActiveView()) {
            route.push_back(view);
            if (CDocument* doc = view->GetDocument()) route.push_back(doc);
        }
        route.push_back(child);
    }
    route.push_back(const_cast<CMDIFrameWnd*>(this));
    if (CWinApp* app = AfxGetApp()) route.push_back(app);
    return route;
}

bool CMDIFrameWnd::DispatchCommand(UINT id)
{
    for (CCmdTarget* target : CommandRoute())
        if (target->OnCmdMsg(id, nullptr)) {
            DelayUpdateCommandUI();
            return true;
        }
    return false;
}

namespace {

void DropGone(std::vector<QPointer<QAction>>& actions)
{
    actions.erase(std::remove_if(actions.begin(), actions.end(), [](const auto& a) { return a.isNull(); }),
                  actions.end());
}

} // namespace

void CMDIFrameWnd::UpdateCommandUI(UINT id)
{
    auto it = bindings.find(id);
    if (it == bindings.end()) return;
    DropGone(it->second);
    UpdateBound(id, it->second, CommandRoute());
}

void CMDIFrameWnd::UpdateBound(UINT id, const std::vector<QPointer<QAction>>& actions,
                               const std::vector<CCmdTarget*>& route)
{
    if (actions.empty()) return;
    CCmdUI ui(id, actions);
    for (CCmdTarget* target : route)
        if (target->OnCmdMsg(id, &ui)) break;
    // Without an Enable from an update handler a command is available exactly
    // when something on the route handles it.
    if (!ui.m_bEnableChanged) {
        const bool handled =
            std::any_of(route.begin(), route.end(), [id](CCmdTarget* t) { return t->HasCommandHandler(id); });
        ui.Enable(handled);
    }
}

void CMDIFrameWnd::UpdateCommandUI()
{
    HookMenus();
    if (actionsGone) {
        actionsGone = false;
        for (auto& [id, actions] : bindings)
            DropGone(actions);
    }
    // One route for the whole pass: no update handler changes the active form.
    // A handler binding a new command adds to the map, which leaves the
    // places of the others as they are.
    const auto route = CommandRoute();
    for (auto& [id, actions] : bindings)
        UpdateBound(id, actions, route);
}

void CMDIFrameWnd::UpdateCommandUI(QMenu* menu)
{
    if (!menu) return;
    for (QAction* action : menu->actions()) {
        const QVariant id = action->property(CommandIdProperty);
        if (id.isValid()) UpdateCommandUI(id.toUInt());
    }
}

void CMDIFrameWnd::DelayUpdateCommandUI()
{
    if (!idleTimer->isActive()) idleTimer->start();
}

void CMDIFrameWnd::HookMenus()
{
    // The window's menus are looked for again only once a widget has been
    // added somewhere inside it: the search visits every widget of every form.
    if (!menusMayHaveChanged) return;
    menusMayHaveChanged = false;
    hookedMenus.erase(
        std::remove_if(hookedMenus.begin(), hookedMenus.end(), [](const auto& m) { return m.isNull(); }),
        hookedMenus.end());
    for (QMenu* menu : findChildren<QMenu*>()) {
        if (std::find(hookedMenus.begin(), hookedMenus.end(), menu) != hookedMenus.end()) continue;
        hookedMenus.emplace_back(menu);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateCommandUI(menu); });
    }
}

void CMDIFrameWnd::RunIdle()
{
    // A modal dialog's loop is not the main window's idle time; the pass
    // follows once it has closed.
    if (QApplication::activeModalWidget()) return;
    UpdateCommandUI();
}

bool CMDIFrameWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (IsStateEvent(event->type())) DelayUpdateCommandUI();
    if (event->type() == QEvent::ChildAdded && !menusMayHaveChanged &&
        static_cast<QChildEvent*>(event)->child()->isWidgetType()) {
        for (const QObject* at = watched; at; at = at->parent())
            if (at == this) {
                menusMayHaveChanged = true;
                break;
            }
    }
    return QMainWindow::eventFilter(watched, event);
}

LRESULT CMDIFrameWnd::onMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND:
        return DispatchCommand(LOWORD(wParam)) ? 1 : 0;
    case WM_CLOSE:
        close();
        return 0;
    default:
        return 0;
    }
}

void CMDIFrameWnd::SetTitle(const QString& newTitle)
{
    title = newTitle;
    if (addToTitle)
        OnUpdateFrameTitle();
    else
        setWindowTitle(title);
}

void CMDIFrameWnd::SetAddToTitle(bool on)
{
    addToTitle = on;
    OnUpdateFrameTitle();
}

void CMDIFrameWnd::OnUpdateFrameTitle()
{
    if (!addToTitle || title.isEmpty()) return;
    QString text = title;
    CMDIChildWnd* child = MDIGetActive();
    CDocument* doc = child ? child->GetActiveDocument() : nullptr;
    if (doc && !child->isMaximized() && !doc->GetTitle().isEmpty())
        text += QStringLiteral(" - ") + doc->GetTitle();
    if (windowTitle() != text) setWindowTitle(text);
}

void CMDIFrameWnd::DropMaximizedChildTitle()
{
    // The area shows a maximized window's name in this window's title and its
    // buttons in the menu bar while it is active; they stay when a window that
    // is not maximized becomes the active one in front of it, and go here. The
    // area puts them back when the maximized window is active again.
    QMdiSubWindow* active = mdiArea->activeSubWindow();
    if (active && active->isMaximized()) return;
    for (QMdiSubWindow* window : mdiArea->subWindowList()) {
        if (!window->isMaximized()) continue;
        if (QMenuBar* bar = qobject_cast<QMenuBar*>(menuWidget())) {
            for (Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner})
                if (QWidget* buttons = bar->cornerWidget(corner)) {
                    bar->setCornerWidget(nullptr, corner);
                    buttons->hide();
                }
        }
        const QString named = QStringLiteral(" - [") + window->windowTitle() + QLatin1Char(']');
        if (windowTitle().endsWith(named)) setWindowTitle(windowTitle().chopped(named.size()));
    }
}

void CMDIFrameWnd::OnClose()
{
    const auto templates = CDocTemplate::LiveTemplates();
    for (CDocTemplate* t : templates)
        if (!t->SaveAllModified()) return;
    for (CDocTemplate* t : templates)
        t->CloseAllDocuments();
    AcceptClose();
}

void CMDIFrameWnd::closeEvent(QCloseEvent* event)
{
    if (WorkHeld()) {
        // The work under way reads the open windows' data: the close follows it.
        event->ignore();
        QPointer<CMDIFrameWnd> self(this);
        AfterWorkHold([self] {
            if (self) self->close();
        });
        return;
    }
    closeAccepted = false;
    OnClose();
    if (!closeAccepted) {
        event->ignore();
        return;
    }
    event->accept();
    // CWinApp::Run waits for the main window to close.
    if (AfxGetApp() && AfxGetMainWnd() == this) QCoreApplication::quit();
}
