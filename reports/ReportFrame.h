#pragma once
// The report's child window: it opens at the top left of the main window's
// client area and always maximized; it follows the user's restores and
// maximizes in "ReportShowCmd" and writes that when it closes.

#include "platform/ui/MDIChildWnd.h"

class CReportFrame : public CMDIChildWnd
{
    Q_OBJECT
public:
    CReportFrame();

    bool PreCreateWindow(CREATESTRUCT& cs) override;
    void ActivateFrame(int showCmd = -1) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnClose() override;
};
