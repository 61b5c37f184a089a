#pragma once
// How the user last left a report window (1 restored, 3 maximized), kept in
// "Settings"/"ReportShowCmd". Report windows always open maximized; the value
// only follows the user's restores and maximizes.

#include "app/core/ProfileStore.h"

struct ReportShowState
{
    int ShowCmd = 1;
    int Saved = 1; // the value last read or written
};

// The one state of the run.
ReportShowState& ReportShowCmdState();

// Reads the stored value, with the current one as the default.
void LoadReportShowCmd(ProfileStore& profile, ReportShowState& state = ReportShowCmdState());
// Writes the value only when it differs from the one last read or written.
void SaveReportShowCmd(ProfileStore& profile, ReportShowState& state = ReportShowCmdState());
