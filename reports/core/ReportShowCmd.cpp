/*
 * Keeps the report window's show command in one process-wide state and moves it to and from the
 * profile, writing it only when it changed since the last load or save.
 */
#include "reports/core/ReportShowCmd.h"

namespace {
constexpr const char* Section = "Settings";
constexpr const char* Entry = "ReportShowCmd";
} // namespace

ReportShowState& ReportShowCmdState()
{
    static ReportShowState state;
    return state;
}

void LoadReportShowCmd(ProfileStore& profile, ReportShowState& state)
{
    state.ShowCmd = profile.GetProfileInt(Section, Entry, state.ShowCmd);
    state.Saved = state.ShowCmd;
}

void SaveReportShowCmd(ProfileStore& profile, ReportShowState& state)
{
    if (state.ShowCmd == state.Saved) return;
    profile.WriteProfileInt(Section, Entry, state.ShowCmd);
    state.Saved = state.ShowCmd;
}
