#pragma once
// A child frame: the QMdiSubWindow that holds one view in the main frame's
// MDI area. Made by a CDocTemplate.
//
// PreCreateWindow runs before the frame is placed, with the geometry the
// framework proposes (cascaded, three quarters of the MDI area), and may
// change position, size and the maximize and minimize boxes. ActivateFrame
// shows and activates it (SW_SHOWNORMAL, SW_SHOWMAXIMIZED, ...; -1 keeps the
// maximized state of the previously active frame). Closing it (title bar,
// close(), WM_CLOSE) calls OnClose, whose base asks the document
// (CanCloseFrame) and then closes the document or destroys this frame alone.
// The view is deleted at once; a view that closes its own frame from one of
// its handlers posts WM_CLOSE to the frame instead, so that it is not deleted
// while its handler still runs.

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include "platform/ui/CmdTarget.h"
#include "platform/ui/Message.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QSize>

class CDocument;
class CView;

enum : int
{
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_RESTORE = 9,
};

struct CREATESTRUCT
{
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    bool maximizeBox = true;
    bool minimizeBox = true;
};

class CMDIChildWnd : public QMdiSubWindow, public CMessageTarget, public CCmdTarget
{
    Q_OBJECT
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    virtual bool PreCreateWindow(CREATESTRUCT& cs) { return true; }
    virtual void ActivateFrame(int showCmd = -1);
    virtual void OnSize(UINT type, int cx, int cy) {}
    virtual void OnClose();

    // OnDestroy pass over the frame's tree, then the view is deleted (the
    // document learns it has one view less) and the frame leaves the MDI area
    // and is deleted once the event loop runs.
    void DestroyWindow();

    CView* GetActiveView() const;
    CDocument* GetActiveDocument() const;
    // The caption: the document's title, with ":n" when it has several
    // frames, and the modified marker ("[*]", shown "*") of a changed one.
    virtual void OnUpdateFrameTitle();

    LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    bool IsBeingDestroyed() const { return destroying; }

    // The size Window > Cascade gives the frame: the size it was created
    // with, unless the frame keeps one of its own.
    virtual QSize OwnSize() const { return createdSize; }
    // The least size at which the frame's window can be used (empty: any);
    // Window > Tile makes a tile no smaller.
    virtual QSize MinimumUsableSize() const { return {}; }
    // Places the frame for Window > Cascade or Tile; the view's OnSize sees
    // IsBeingArranged meanwhile, since such a size is not the user's choice.
    void SetArrangedGeometry(const QRect& geometry);
    bool IsBeingArranged() const { return arranging; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class CDocTemplate;
    void ApplyCreateStruct(const CREATESTRUCT& cs);
    QPointer<CView> view;
    QSize createdSize;
    bool arranging = false;
    bool destroying = false;
};

// A window's title as its title bar shows it: the "[*]" marker as "*" while
// the window is modified, else nothing.
QString ShownTitle(const QWidget& window);
