#pragma once
// A main frame that keeps the form-change notices it receives, with what a
// dependent form would read at that moment. For the window tests only.

#include "app/core/MessageIds.h"
#include "shell/MainFrame.h"

#include <functional>
#include <string>
#include <vector>

class NoticeFrame : public CMainFrame
{
public:
    using CMainFrame::CMainFrame;
    LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg >= WM_REFRESH_BILLOFQTY && msg <= WM_REFRESH_PROJECTS) {
            notices.push_back({msg, wParam, lParam});
            if (onNotice) readAtNotice.push_back(onNotice());
        }
        return CMainFrame::onMessage(msg, wParam, lParam);
    }
    struct Notice
    {
        UINT msg;
        WPARAM sender;
        LPARAM lParam;
    };
    std::vector<Notice> notices;
    std::function<std::string()> onNotice;
    std::vector<std::string> readAtNotice;
};
