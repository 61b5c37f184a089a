/*
 * A view's base widget, which removes itself from its document when deleted and turns each resize
 * into OnSize.
 */
#include "platform/ui/View.h"

#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"

#include <QResizeEvent>

CView::CView(QWidget* parent) : QWidget(parent) {}

CView::~CView()
{
    if (document) document->RemoveView(this);
}

CMDIChildWnd* CView::GetParentFrame() const
{
    // Nearest enclosing child frame; null when there is none.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<CMDIChildWnd*>(w)) return frame;
    return nullptr;
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0);
}

void CView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnSize(SIZE_RESTORED, event->size().width(), event->size().height());
}
