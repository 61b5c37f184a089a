#pragma once
// The frame of every record form: opens at the top-left corner of the main
// window's client area in the size the application keeps for the form being
// opened, cannot be maximised, and is always shown normal.

#include "platform/ui/MDIChildWnd.h"

class CChildFrame : public CMDIChildWnd
{
    Q_OBJECT
public:
    CChildFrame() = default;

    bool PreCreateWindow(CREATESTRUCT& cs) override;
    void ActivateFrame(int showCmd = -1) override;
};
