#pragma once
// Command routing. A command id (menu item, toolbar button, accelerator) is
// bound to QActions by the main frame (CMDIFrameWnd::BindCommand) and handled
// by the first object on the route that maps it:
//   active view -> its document -> active child frame -> main frame -> application.
// Before a menu shows, and on idle after input, every bound command's state is
// brought up to date: the first update handler on the route decides; without
// one a command is enabled when some object on the route handles it, else it
// is greyed.
//
//   MapCommand(ID_OPEN_FORM, [this] { OnOpenForm(); });
//   MapUpdateCommandUI(ID_OPEN_FORM, [this](CCmdUI* ui) { ui->Enable(!formOpen); });

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include "platform/ui/Message.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;

class CCmdUI
{
public:
    CCmdUI(UINT id, std::vector<QPointer<QAction>> actions);

    void Enable(bool on = true);
    void SetCheck(int check = 1); // 0 clear, 1 checked (2, indeterminate, shows checked)
    void SetText(const QString& text);
    void SetText(const std::string& text);

    UINT m_nID;
    bool m_bEnableChanged = false; // an update handler called Enable
    bool m_bHandled = false;       // an update handler ran

private:
    std::vector<QPointer<QAction>> actions;
};

class CCmdTarget
{
public:
    virtual ~CCmdTarget();

    // This object's own handlers (the main frame walks the route).
    // ui == nullptr: runs the command handler, true when there is one.
    // ui != nullptr: runs the update handler, true when there is one.
    virtual bool OnCmdMsg(UINT id, CCmdUI* ui);
    virtual bool HasCommandHandler(UINT id) const;

protected:
    void MapCommand(UINT id, std::function<void()> handler);
    void MapCommandRange(UINT first, UINT last, std::function<void(UINT)> handler);
    void MapUpdateCommandUI(UINT id, std::function<void(CCmdUI*)> handler);
    void MapUpdateCommandUIRange(UINT first, UINT last, std::function<void(CCmdUI*)> handler);

private:
    struct Range
    {
        UINT first;
        UINT last;
        std::function<void(UINT)> handler;
    };
    struct UpdateRange
    {
        UINT first;
        UINT last;
        std::function<void(CCmdUI*)> handler;
    };
    std::map<UINT, std::function<void()>> commands;
    std::vector<Range> commandRanges;
    std::map<UINT, std::function<void(CCmdUI*)>> updates;
    std::vector<UpdateRange> updateRanges;
};
