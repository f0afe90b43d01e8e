#pragma once

class Host;

// frmMain's unload handler and the unloading of frmMain: EXIT and closing the
// window through the system both end here.
void UnloadMainForm(Host& host);

// True when no window of the host is loaded any more: the process ends.
bool AllFormsUnloaded(const Host& host);
