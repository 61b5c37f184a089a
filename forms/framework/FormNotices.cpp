/*
 * Sends change notices to the main frame while the named form is open, and keeps each distinct
 * notice so a rollback can send it again.
 */
#include "forms/framework/FormNotices.h"

#include "app/Application.h"

#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/WinApp.h"

#include <algorithm>

void CFormNotices::Send(int formIndex, UINT msg, WPARAM sender, LPARAM lParam)
{
    if (!HasApp() || !App().FormOpen[formIndex]) return;
    SendMessage(AfxGetMainWnd(), msg, sender, lParam);
    const Notice notice{formIndex, msg, sender, lParam};
    // A notice sent several times is kept once, so a rollback resends it once.
    if (std::find(sent.begin(), sent.end(), notice) == sent.end()) sent.push_back(notice);
}

void CFormNotices::ResendAfterRollback()
{
    const auto notices = std::move(sent);
    sent.clear();
    // A form that has closed since the first send gets nothing.
    for (const auto& n : notices)
        if (HasApp() && App().FormOpen[n.formIndex]) SendMessage(AfxGetMainWnd(), n.msg, n.sender, n.lParam);
}
