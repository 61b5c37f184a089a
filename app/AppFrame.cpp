/*
 * Gives the program's main window as a CAppFrame; null when it is not one.
 */
#include "app/AppFrame.h"

#include "platform/ui/WinApp.h"

CAppFrame* AppFrame()
{
    return dynamic_cast<CAppFrame*>(AfxGetMainWnd());
}
