/*
 * Pins the report child's window to the origin before creation. On activation it sets the icon
 * from the document template's resource id and loads the stored show state when a report profile
 * exists. Visible restores and maximizes are recorded in that state, and the state is saved on
 * close.
 */
#include "reports/ReportFrame.h"

#include "app/Bitmaps.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"
#include "reports/ReportProfile.h"
#include "reports/core/ReportShowCmd.h"

CReportFrame::CReportFrame() = default;

bool CReportFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.x = 0;
    cs.y = 0;
    return CMDIChildWnd::PreCreateWindow(cs);
}

void CReportFrame::ActivateFrame(int)
{
    if (CDocument* doc = GetActiveDocument(); doc && doc->GetDocTemplate())
        setWindowIcon(ResourceIcon(int(doc->GetDocTemplate()->GetResourceId())));
    if (ReportProfile()) LoadReportShowCmd(*ReportProfile());
    // Whatever was asked for or stored, a report shows maximized.
    CMDIChildWnd::ActivateFrame(SW_SHOWMAXIMIZED);
}

void CReportFrame::OnSize(UINT type, int cx, int cy)
{
    CMDIChildWnd::OnSize(type, cx, cy);
    // Only size changes of a visible frame are recorded; a minimize leaves the recorded state as
    // it was.
    if (!isVisible()) return;
    if (type == SIZE_RESTORED)
        ReportShowCmdState().ShowCmd = SW_SHOWNORMAL;
    else if (type == SIZE_MAXIMIZED)
        ReportShowCmdState().ShowCmd = SW_SHOWMAXIMIZED;
}

void CReportFrame::OnClose()
{
    if (ReportProfile()) SaveReportShowCmd(*ReportProfile());
    CMDIChildWnd::OnClose();
}
