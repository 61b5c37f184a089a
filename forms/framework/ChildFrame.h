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

    // The form's kept size (its table entry), else the size it opened with.
    QSize OwnSize() const override;
    // What the form's view needs to show its buttons and the top of its grid.
    QSize MinimumUsableSize() const override;

private:
    int sizeSlot = -1; // the TableEntry that keeps this form's size
};
