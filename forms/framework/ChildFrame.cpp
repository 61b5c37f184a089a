#include "forms/framework/ChildFrame.h"

#include "app/Application.h"
#include "app/Bitmaps.h"
#include "forms/framework/RecordFormView.h"
#include "forms/framework/core/FormSizes.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"

#include <QMdiArea>

bool CChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (HasApp()) {
        const CApplication& app = App();
        sizeSlot = FormSizeSlot(app.FormKind);
        if (sizeSlot >= 0) {
            // A size cleared to 0 in the Form Sizes dialog would open the form
            // too small to be seen; the proposed size stands in for it.
            if (app.Tables[sizeSlot].FormWidth > 0) cs.cx = app.Tables[sizeSlot].FormWidth;
            if (app.Tables[sizeSlot].FormHeight > 0) cs.cy = app.Tables[sizeSlot].FormHeight;
        }
    }
    cs.x = 0;
    cs.y = 0;
    cs.maximizeBox = false;
    return CMDIChildWnd::PreCreateWindow(cs);
}

void CChildFrame::ActivateFrame(int)
{
    // A form's window shows its template's icon, as the form's menu entry does.
    if (CDocument* doc = GetActiveDocument(); doc && doc->GetDocTemplate())
        setWindowIcon(ResourceIcon(int(doc->GetDocTemplate()->GetResourceId())));
    CMDIChildWnd::ActivateFrame(SW_SHOWNORMAL);
    // A size kept by an older run, or typed into the Form Sizes dialog, may
    // be too small to show the form; it opens at least as large as it needs.
    QSize least = MinimumUsableSize();
    if (QMdiArea* area = mdiArea()) least = least.boundedTo(area->viewport()->size());
    if (width() < least.width() || height() < least.height()) resize(size().expandedTo(least));
}

QSize CChildFrame::OwnSize() const
{
    if (HasApp() && sizeSlot >= 0) {
        const auto& entry = App().Tables[sizeSlot];
        if (entry.FormWidth > 0 && entry.FormHeight > 0) return {entry.FormWidth, entry.FormHeight};
    }
    return CMDIChildWnd::OwnSize();
}

QSize CChildFrame::MinimumUsableSize() const
{
    auto* form = dynamic_cast<CRecordFormView*>(GetActiveView());
    if (!form) return {};
    // The frame's title bar and borders come on top of the view.
    const QSize decoration = widget() ? size() - widget()->size() : QSize();
    return form->MinimumFormSize() + decoration.expandedTo(QSize(0, 0));
}
