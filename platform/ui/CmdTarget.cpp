/*
 * Keeps command and update handlers per id and per inclusive id range, and carries an update
 * handler's decisions to the QActions bound to one command. OnCmdMsg tries exact ids before
 * ranges, and ranges in the order they were mapped. Mapping an id again replaces its handler,
 * while ranges only append, so an earlier overlapping range wins. CCmdUI skips actions that have
 * since been destroyed.
 */
#include "platform/ui/CmdTarget.h"

#include <QAction>

CCmdUI::CCmdUI(UINT id, std::vector<QPointer<QAction>> actions) : m_nID(id), actions(std::move(actions)) {}

void CCmdUI::Enable(bool on)
{
    // Set even when every action is gone, so the flag tells that a handler decided, not that an
    // action changed.
    m_bEnableChanged = true;
    for (const auto& action : actions)
        if (action) action->setEnabled(on);
}

void CCmdUI::SetCheck(int check)
{
    for (const auto& action : actions) {
        if (!action) continue;
        // Only a nonzero check makes the action checkable, so clearing a plain action leaves it
        // plain; 2 counts as checked here.
        if (check != 0) action->setCheckable(true);
        action->setChecked(check != 0);
    }
}

void CCmdUI::SetText(const QString& text)
{
    for (const auto& action : actions)
        if (action && action->text() != text) action->setText(text);
}

void CCmdUI::SetText(const std::string& text)
{
    SetText(QString::fromStdString(text));
}

CCmdTarget::~CCmdTarget() = default;

bool CCmdTarget::OnCmdMsg(UINT id, CCmdUI* ui)
{
    if (ui) {
        if (auto it = updates.find(id); it != updates.end()) {
            it->second(ui);
            ui->m_bHandled = true;
            return true;
        }
        // Bounds are inclusive: a range of 100 to 105 takes 105, and the first range mapped that
        // covers the id answers.
        for (const auto& range : updateRanges)
            if (id >= range.first && id <= range.last) {
                range.handler(ui);
                ui->m_bHandled = true;
                return true;
            }
        return false;
    }
    if (auto it = commands.find(id); it != commands.end()) {
        // A copy: the handler may remap or destroy its own target.
        auto handler = it->second;
        handler();
        return true;
    }
    for (const auto& range : commandRanges)
        if (id >= range.first && id <= range.last) {
            // Copied for the same reason as the single-id handler above.
            auto handler = range.handler;
            handler(id);
            return true;
        }
    return false;
}

bool CCmdTarget::HasCommandHandler(UINT id) const
{
    if (commands.count(id)) return true;
    for (const auto& range : commandRanges)
        if (id >= range.first && id <= range.last) return true;
    return false;
}

void CCmdTarget::MapCommand(UINT id, std::function<void()> handler)
{
    commands[id] = std::move(handler);
}

void CCmdTarget::MapCommandRange(UINT first, UINT last, std::function<void(UINT)> handler)
{
    commandRanges.push_back({first, last, std::move(handler)});
}

void CCmdTarget::MapUpdateCommandUI(UINT id, std::function<void(CCmdUI*)> handler)
{
    updates[id] = std::move(handler);
}

void CCmdTarget::MapUpdateCommandUIRange(UINT first, UINT last, std::function<void(CCmdUI*)> handler)
{
    updateRanges.push_back({first, last, std::move(handler)});
}
