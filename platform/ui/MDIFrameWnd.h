#pragma once
// The main window: a QMainWindow with a QMdiArea as its central widget, the
// end of the command route and the owner of the command bindings.
//
// Title: SetTitle sets the window's text. With SetAddToTitle(true) the text
// is composed again whenever the active child frame or its document's title
// changes: the title, " - " and the active document's title (while that frame
// is not maximized). Off by default, so that text the program adds to the
// window title itself stays.
// Closing: OnClose (the base asks every document to save, closes them all and
// lets the window close); a derived OnClose that does not call the base keeps
// the window open.

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include "platform/ui/CmdTarget.h"
#include "platform/ui/Message.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <map>
#include <vector>

class QAction;
class QKeySequence;
class QMdiArea;
class QMenu;
class QTimer;
class CDocument;
class CMDIChildWnd;
class CView;

class CMDIFrameWnd : public QMainWindow, public CMessageTarget, public CCmdTarget
{
    Q_OBJECT
public:
    explicit CMDIFrameWnd(QWidget* parent = nullptr);
    ~CMDIFrameWnd() override;

    QMdiArea* MdiArea() const { return mdiArea; }
    CMDIChildWnd* MDIGetActive() const;
    CView* GetActiveView() const;
    CDocument* GetActiveDocument() const;
    std::vector<CMDIChildWnd*> GetChildFrames() const;

    // Commands. A triggered action runs its command only when its update
    // handler, asked again at that moment, leaves it enabled.
    void BindCommand(UINT id, QAction* action);
    // A new action owned by the frame, bound to id and added to the frame so
    // that its shortcut works even outside a menu.
    QAction* NewCommandAction(UINT id, const QString& text, const QKeySequence& shortcut);
    QAction* NewCommandAction(UINT id, const QString& text);
    QAction* CommandAction(UINT id) const;
    // Runs the command's handler on the route; false when none handles it.
    bool DispatchCommand(UINT id);
    // Runs the update handlers of every bound command (the idle pass), or of one.
    void UpdateCommandUI();
    void UpdateCommandUI(UINT id);
    void UpdateCommandUI(QMenu* menu);
    // Asks for an idle pass soon (coalesced).
    void DelayUpdateCommandUI();

    // Active view, its document, active child frame, this frame, the application.
    std::vector<CCmdTarget*> CommandRoute() const;
    LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Title.
    const QString& GetTitle() const { return title; }
    void SetTitle(const QString& newTitle);
    void SetAddToTitle(bool on);
    virtual void OnUpdateFrameTitle();
    // The name of a maximized window leaves the title once another window is active.
    void DropMaximizedChildTitle();

    virtual void OnClose();
    // Closing through the base OnClose: documents saved and closed, frame hides.
    void AcceptClose() { closeAccepted = true; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HookMenus();
    void RunIdle();
    void UpdateBound(UINT id, const std::vector<QPointer<QAction>>& actions,
                     const std::vector<CCmdTarget*>& route);

    QMdiArea* mdiArea;
    QTimer* idleTimer;
    std::map<UINT, std::vector<QPointer<QAction>>> bindings;
    std::vector<QPointer<QMenu>> hookedMenus;
    bool menusMayHaveChanged = true;
    bool actionsGone = false;
    QString title;
    bool addToTitle = false;
    bool closeAccepted = false;
    QPointer<CMDIChildWnd> lastActive;
};
