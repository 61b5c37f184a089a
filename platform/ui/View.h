#pragma once
// A view: the widget that shows a document inside its child frame.
// OnInitialUpdate runs once, after the frame and view exist and before the
// frame is shown; OnSize follows every resize (also the first one). The view
// is deleted before its document.

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include "platform/ui/CmdTarget.h"
#include "platform/ui/Message.h"

#include <QWidget>

class CDocument;
class CMDIChildWnd;

enum : UINT
{
    SIZE_RESTORED = 0,
    SIZE_MINIMIZED = 1,
    SIZE_MAXIMIZED = 2,
};

class CView : public QWidget, public CMessageTarget, public CCmdTarget
{
    Q_OBJECT
public:
    explicit CView(QWidget* parent = nullptr);
    ~CView() override;

    CDocument* GetDocument() const { return document; }
    CMDIChildWnd* GetParentFrame() const;

    virtual void OnInitialUpdate(); // the base calls OnUpdate(nullptr, 0)
    virtual void OnUpdate(CView* sender, LPARAM hint) {}
    virtual void OnSize(UINT type, int cx, int cy) {}
    virtual void OnActivateView(bool activate) {}

    LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) override { return 0; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class CDocument;
    CDocument* document = nullptr;
};
