/*
 * Implements the child frame's life cycle: it applies the creation geometry, shows and activates
 * itself, closes through its document, and tears down its view before its own deferred deletion.
 * The frame shares its state through the view pointer and the destroying flag. The destroying flag
 * makes every later close or destroy request return early. Qt's close, resize and window-state
 * events are turned into OnClose and OnSize calls. The caption is built from the document's title,
 * the view's place among the document's views and the modified marker.
 */
#include "platform/ui/MDIChildWnd.h"

#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WorkHold.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>

CMDIChildWnd::CMDIChildWnd()
{
    // Closing is ours (OnClose, DestroyWindow), never Qt's delete-on-close.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

CMDIChildWnd::~CMDIChildWnd()
{
    // Deleted without DestroyWindow (its main window went): the view still
    // leaves its document while this frame is whole.
    destroying = true;
    // The pointer is cleared before the delete, so GetActiveView and GetActiveDocument return null
    // while the view is being deleted.
    if (CView* v = view) {
        view = nullptr;
        delete v;
    }
}

CView* CMDIChildWnd::GetActiveView() const
{
    return view.data();
}

CDocument* CMDIChildWnd::GetActiveDocument() const
{
    return view ? view->GetDocument() : nullptr;
}

void CMDIChildWnd::ApplyCreateStruct(const CREATESTRUCT& cs)
{
    Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (cs.maximizeBox) flags |= Qt::WindowMaximizeButtonHint;
    if (cs.minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);
    // A zero or negative requested size becomes one pixel, e.g. cx 0 gives width 1.
    setGeometry(cs.x, cs.y, std::max(cs.cx, 1), std::max(cs.cy, 1));
    createdSize = size();
}

void CMDIChildWnd::SetArrangedGeometry(const QRect& geometry)
{
    // The flag is set only while setGeometry runs, so only the resize events it sends see
    // IsBeingArranged.
    arranging = true;
    setGeometry(geometry);
    arranging = false;
}

void CMDIChildWnd::ActivateFrame(int showCmd)
{
    QMdiArea* area = mdiArea();
    if (showCmd == -1) {
        // Like its neighbours: maximized when the active frame is.
        auto* active = area ? area->currentSubWindow() : nullptr;
        // Example: another frame is current and maximized, so the result is SW_SHOWMAXIMIZED. If
        // this frame is itself current, or no frame is, the result is SW_SHOWNORMAL.
        showCmd = active && active != this && active->isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    }
    switch (showCmd) {
    case SW_HIDE:
        hide();
        // A hidden frame is neither activated nor given focus.
        return;
    case SW_SHOWMAXIMIZED:
        showMaximized();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        showMinimized();
        break;
    case SW_SHOW:
        show();
        break;
    default: // SW_SHOWNORMAL, SW_RESTORE
        showNormal();
        break;
    }
    if (area) area->setActiveSubWindow(this);
    if (view) view->setFocus();
}

void CMDIChildWnd::OnClose()
{
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this)) return;
    if (doc && doc->m_bAutoDelete) {
        const auto& views = doc->GetViews();
        // The frame is last when no view of the document sits in another frame that is not already
        // being destroyed. Example: with views in frames A and B, closing A destroys only A.
        const bool last = std::none_of(views.begin(), views.end(), [this](CView* v) {
            CMDIChildWnd* f = v->GetParentFrame();
            return f && f != this && !f->IsBeingDestroyed();
        });
        if (last) {
            doc->OnCloseDocument(); // destroys this frame too
            return;
        }
    }
    DestroyWindow();
}

void CMDIChildWnd::DestroyWindow()
{
    // The destructor also sets this flag, and closing the document may call back here; both cases
    // end at this check.
    if (destroying) return;
    destroying = true;
    // The OnDestroy pass runs before the view is deleted, so handlers still find it.
    NotifyDestroy(this);
    hide();
    if (CView* v = view) {
        view = nullptr;
        delete v; // leaves its document, which may close with it
    }
    if (QMdiArea* area = mdiArea()) area->removeSubWindow(this);
    // This frame's own handler may be running (a close from its title bar).
    deleteLater();
    // The main frame's title and command states depend on which frame is active, and this one is
    // leaving.
    if (CMDIFrameWnd* main = AfxGetMainWnd()) {
        main->OnUpdateFrameTitle();
        main->DelayUpdateCommandUI();
    }
}

void CMDIChildWnd::OnUpdateFrameTitle()
{
    CDocument* doc = GetActiveDocument();
    if (!doc) return;
    QString text = doc->GetTitle();
    const auto& views = doc->GetViews();
    if (views.size() > 1) {
        auto it = std::find(views.begin(), views.end(), view.data());
        // The number is the view's 1-based place among the document's views, e.g. the second view
        // gives "Report:2".
        if (it != views.end()) text += QStringLiteral(":%1").arg(static_cast<int>(it - views.begin()) + 1);
    }
    // A changed document of a kind that is saved to a file shows the
    // desktop's marker: "Report*".
    if (const CDocTemplate* kind = doc->GetDocTemplate();
        kind && !kind->GetDocString(CDocTemplate::filterExt).isEmpty())
        text += QStringLiteral("[*]");
    if (windowTitle() != text) setWindowTitle(text);
    setWindowModified(doc->IsModified());
}

QString ShownTitle(const QWidget& window)
{
    QString title = window.windowTitle();
    const qsizetype marker = title.indexOf(QLatin1String("[*]"));
    // The "[*]" marker is three characters long.
    if (marker >= 0) title.replace(marker, 3, window.isWindowModified() ? QStringLiteral("*") : QString());
    return title;
}

LRESULT CMDIChildWnd::onMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_COMMAND:
        // The command id is the low word of wParam, and the result is 0 whether or not anything
        // handled it.
        if (CMDIFrameWnd* main = AfxGetMainWnd()) main->DispatchCommand(LOWORD(wParam));
        return 0;
    default:
        return 0;
    }
}

void CMDIChildWnd::closeEvent(QCloseEvent* event)
{
    // Qt never closes the frame itself; only OnClose and DestroyWindow end it.
    event->ignore();
    if (WorkHeld()) {
        // The work under way reads this window's data: the close follows it.
        QPointer<CMDIChildWnd> self(this);
        AfterWorkHold([self] {
            // Through the QPointer, the deferred close does nothing if the frame was deleted in
            // the meantime.
            if (self) self->close();
        });
        return;
    }
    if (!destroying) OnClose();
}

void CMDIChildWnd::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    const UINT type = isMinimized() ? SIZE_MINIMIZED : isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
    OnSize(type, event->size().width(), event->size().height());
}

void CMDIChildWnd::changeEvent(QEvent* event)
{
    QMdiSubWindow::changeEvent(event);
    // A state change of a hidden frame reports no OnSize.
    if (event->type() == QEvent::WindowStateChange && isVisible()) {
        const UINT type = isMinimized() ? SIZE_MINIMIZED : isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
        OnSize(type, width(), height());
    }
}
