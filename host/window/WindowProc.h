#pragma once

class Host;

// While the alpha background is up, frmMain's window procedure makes
// frmStartUp follow every move of frmMain and keeps it directly below
// frmMain and on its desktop, hides it while frmMain is minimised, and applies the taskbar
// setting again when the window is restored.
void SubclassMainWindow(Host& host);
void RestoreMainWindowProc(Host& host);
