#include "forms/framework/ChildFrame.h"

#include "app/Application.h"
#include "forms/framework/core/FormSizes.h"

bool CChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (HasApp()) {
        const CApplication& app = App();
        const int slot = FormSizeSlot(app.FormKind);
        if (slot >= 0) {
            // A size cleared to 0 in the Form Sizes dialog would open the form
            // too small to be seen; the proposed size stands in for it.
            if (app.Tables[slot].FormWidth > 0) cs.cx = app.Tables[slot].FormWidth;
            if (app.Tables[slot].FormHeight > 0) cs.cy = app.Tables[slot].FormHeight;
        }
    }
    cs.x = 0;
    cs.y = 0;
    cs.maximizeBox = false;
    return CMDIChildWnd::PreCreateWindow(cs);
}

void CChildFrame::ActivateFrame(int)
{
    CMDIChildWnd::ActivateFrame(SW_SHOWNORMAL);
}
