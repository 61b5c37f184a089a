#pragma once
// A probe for measuring the start-up from outside the process: with
// PARLOWEN_STARTUP_PROBE set in the environment, the start-up notice is
// taken as answered Continue, and once the Supplier form the start-up opens
// has painted, the program writes "supplier form painted" on its standard
// output and quits; with it set to "stay" it goes on running, as for a
// user, once it has said so. Without the variable nothing changes.

class QWidget;

namespace StartupProbe {

bool Active();
bool Stays();
// Watches the first paint of the form's window (nothing when not active).
void WatchFirstPaint(QWidget* form);

} // namespace StartupProbe
